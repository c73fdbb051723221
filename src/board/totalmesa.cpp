/*
 * Prices a table's bill from its lines and brings the stored total into line with them.
 * valorLinhasConta does the pricing for both writers: gravarTotalDasLinhas works inside its
 * caller's transaction, while corrigirTotalContaMesa compares first and opens a transaction of its
 * own only when needed. Amounts are compared in whole cents, so tiny differences between doubles
 * do not cause a write.
 */
#include "board/totalmesa.h"

#include "board/registro.h"
#include "core/dinheiro.h"
#include "data/conexao.h"
#include "data/leituramodelo.h"
#include "data/linhaspedido.h"
#include "data/queryutility_leiturapedidos.h"
#include "data/queryutility_pedidos.h"
#include "orders/itenspedido.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQueryModel>

double valorLinhasConta(int idPedido, bool *ok, int *linhas)
{
    QSqlQueryModel modelo;
    QueryUtility::LerItensPedido(idPedido, &modelo);
    // The read returns nothing, so its outcome is taken from the model's error. A result of 0 is
    // thus ambiguous: an order without lines gives 0 with *ok true, a failed read 0 with *ok
    // false.
    const bool lido = !modelo.lastError().isValid();
    if (lido)
        lerTodasLinhas(&modelo);
    if (ok)
        *ok = lido;
    if (linhas)
        *linhas = lido ? modelo.rowCount() : 0;
    return lido ? deCentavos(centavos(calculaTotalPedido(&modelo))) : 0;
}

bool gravarTotalDasLinhas(int idPedido, double *total)
{
    bool ok = false;
    const double valor = valorLinhasConta(idPedido, &ok);
    // The order of the tests matters: a failed read stops here before its 0 could be stored as the
    // total. A false result may come after line values were already written, so the caller has to
    // roll back.
    if (!ok || !LinhasPedido::regravarValores(idPedido)
        || !QueryUtility::gravarTotalPedido(idPedido, valor))
        return false;
    if (total)
        *total = valor;
    return true;
}

QueryUtility::ContaMesa corrigirTotalContaMesa(int idPedido, int idMesa, bool *mudou,
                                               double *total)
{
    using QueryUtility::ContaMesa;
    if (mudou)
        *mudou = false;
    // Looked at first without holding the bill: a total that agrees with its
    // lines needs no write, and the window never waits on another station's
    // closing or launch for it.
    double visto = 0;
    const ContaMesa vista = QueryUtility::LerTotalContaMesa(idPedido, idMesa, &visto);
    if (vista != ContaMesa::Aberta)
        return vista;
    bool lido = false;
    const double valor = valorLinhasConta(idPedido, &lido);
    // A failed read of the lines does not end the work here; it falls through to the held read
    // below, which decides.
    if (lido && centavos(valor) == centavos(visto)) {
        if (total)
            *total = valor;
        return ContaMesa::Aberta;
    }
    QSqlDatabase db = QSqlDatabase::database();
    if (!db.transaction()) {
        qCWarning(lcPainel) << "total da mesa: transação recusada" << db.lastError().text();
        return ContaMesa::NaoLida;
    }
    double gravado = 0;
    // Total and lines are both read again under the hold, because either may have changed since
    // the first look.
    const ContaMesa conta = QueryUtility::TravarTotalContaMesa(idPedido, idMesa, &gravado);
    if (conta != ContaMesa::Aberta) {
        db.rollback();
        return conta;
    }
    bool ok = false;
    const double linhas = valorLinhasConta(idPedido, &ok);
    const bool difere = ok && centavos(linhas) != centavos(gravado);
    // With lines worth 50.00 and a stored 45.00, 5000 differs from 4500 and both writes run before
    // the commit. When they agree by now, the chain goes straight to the commit, which ends the
    // transaction and releases the bill.
    ok = ok
         && (!difere
             || (LinhasPedido::regravarValores(idPedido)
                 && QueryUtility::gravarTotalPedido(idPedido, linhas)))
         && db.commit();
    if (!ok) {
        db.rollback();
        qCWarning(lcPainel) << "total da mesa não conferido, pedido" << idPedido;
        return ContaMesa::NaoLida;
    }
    if (difere)
        qCInfo(lcPainel) << "total do pedido" << idPedido << "refeito das linhas:"
                         << dinheiro(gravado) << "->" << dinheiro(linhas);
    // The results are handed over only after the commit, so a caller does not receive a total that
    // was rolled back.
    if (mudou)
        *mudou = difere;
    if (total)
        *total = linhas;
    return ContaMesa::Aberta;
}

QString textoItemMesaNaoAlterado(QueryUtility::ContaMesa conta)
{
    if (conta == QueryUtility::ContaMesa::Aberta)
        return Conexao::mensagemFalhaGravacao();
    return QueryUtility::TextoRecusaContaMesa(
        conta, QStringLiteral("O item não foi alterado: nada foi gravado."));
}
