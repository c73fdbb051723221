/*
 * Writes a single cart line in its own transaction and reports whether it was saved, refused or
 * left in doubt. The insert and the attempt's key go in together, and concluir() ends the
 * transaction.
 */
#include "orders/linhacarrinho.h"

#include "core/globais.h"
#include "data/queryutility_cart.h"
#include "orders/registro.h"

#include <QSqlDatabase>
#include <QtDebug>

ConclusaoVenda::Resultado LinhaCarrinho::inserir(int idCardapio, double quantidade,
                                                 const QString &obs, double preco,
                                                 std::shared_ptr<ConclusaoVenda> *tentativa)
{
    QSqlDatabase db = QSqlDatabase::database();
    if (!db.transaction())
        return ConclusaoVenda::Recusada;
    // A refused insert is rolled back here, before any attempt exists, so *tentativa is left
    // untouched.
    if (!QueryUtility::InsertCart(gIdUsuario, idCardapio, quantidade, obs, preco, gHostName,
                                  false)) {
        db.rollback();
        return ConclusaoVenda::Recusada;
    }
    auto conclusao = std::make_shared<ConclusaoVenda>();
    const ConclusaoVenda::Resultado resultado = conclusao->concluir(0, {});
    if (resultado == ConclusaoVenda::Incerta) {
        qCWarning(lcPedidos) << "linha do carrinho com gravação incerta, entrada" << idCardapio
                             << "tentativa" << conclusao->chave();
        // The caller may pass null, and then only the log keeps the attempt's key.
        if (tentativa)
            *tentativa = conclusao;
    }
    return resultado;
}
