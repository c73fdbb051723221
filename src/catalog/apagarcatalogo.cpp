/*
 * Deletes price lines or items by running a step for each id and stopping at the first failure.
 * Both entry points go through emTransacao, which checks for use, opens the transaction and calls
 * the step. One ResultadoApagar is passed down by pointer: a step that returns false must already
 * have filled it, because emTransacao then only rolls back and returns it.
 */
#include "catalog/apagarcatalogo.h"

#include "catalog/registro.h"
#include "data/queryutility_catalogo.h"
#include "data/queryutility_estoque.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Keeps the first occurrence of each id: {7, 3, 7} gives {7, 3}.
QList<int> semRepetir(const QList<int> &ids)
{
    QList<int> unicos;
    for (int id : ids) {
        if (!unicos.contains(id))
            unicos << id;
    }
    return unicos;
}

// The statement must name its parameter :id. The result is touched only on failure, so calls can
// be chained with && and the first failing one leaves its step and message.
bool executar(const QString &sql, int id, const QString &etapa, ResultadoApagar *r)
{
    QSqlQuery query;
    query.prepare(sql);
    query.bindValue(QStringLiteral(":id"), id);
    if (query.exec())
        return true;
    r->estado = ResultadoApagar::Falha;
    r->etapa = etapa;
    r->erro = query.lastError().text();
    return false;
}

// A price line and what hangs on it.
bool apagarPreco(int idPreco, ResultadoApagar *r)
{
    const QString etapa = QStringLiteral("preco");
    // The submenu rows are found through cardapio, so they go before the cardapio rows. The recipe
    // below has the same order: quantities first, then the relacaoconsumiveis lines that lead to
    // them.
    if (!executar(QStringLiteral("delete from submenu where id_cardapio in"
                                 " (select id_cardapio from cardapio where id_preco=:id)"),
                  idPreco, etapa, r)
        || !executar(QStringLiteral("delete from cardapio where id_preco=:id"), idPreco, etapa, r))
        return false;
    if (!QueryUtility::DeleteEstoquePreco(idPreco, &r->erro)) {
        r->estado = ResultadoApagar::Falha;
        r->etapa = etapa;
        return false;
    }
    // Its own recipe: the quantities and the lines that name them.
    return executar(QStringLiteral("delete quant_ingrediente from quant_ingrediente inner join"
                                   " relacaoconsumiveis on relacaoconsumiveis.id_quantingr="
                                   "quant_ingrediente.id_quantingr where relacaoconsumiveis.id_preco=:id"),
                    idPreco, etapa, r)
        && executar(QStringLiteral("delete from relacaoconsumiveis where id_preco=:id"), idPreco,
                    etapa, r)
        && executar(QStringLiteral("delete from preco where id_preco=:id"), idPreco, etapa, r);
}

template <typename Passo>
ResultadoApagar emTransacao(QueryUtility::NivelCatalogo nivel, const QList<int> &ids, Passo passo)
{
    ResultadoApagar r;
    const QList<int> unicos = semRepetir(ids);
    if (unicos.isEmpty())
        return r;

    QString erro;
    // True covers two cases: an empty message means a row is in use, a filled one means the check
    // itself failed.
    if (QueryUtility::CatalogoEmUso(nivel, unicos, &erro)) {
        if (erro.isEmpty()) {
            r.estado = ResultadoApagar::EmUso;
        } else {
            r.estado = ResultadoApagar::Falha;
            r.etapa = QStringLiteral("preco");
            r.erro = erro;
        }
        return r;
    }

    QSqlDatabase db = QSqlDatabase::database();
    if (!db.transaction()) {
        r.estado = ResultadoApagar::Falha;
        r.etapa = QStringLiteral("preco");
        r.erro = db.lastError().text();
        return r;
    }
    for (int id : unicos) {
        // One failing id undoes the whole run: with {4, 9}, a failure at 9 also brings back what
        // was deleted for 4.
        if (!passo(id, &r)) {
            db.rollback();
            qCWarning(lcCardapio) << "apagar catálogo: desfeito em" << r.etapa << id;
            return r;
        }
    }
    if (!db.commit()) {
        r.estado = ResultadoApagar::Falha;
        r.etapa = QStringLiteral("preco");
        // Read before the rollback, which could replace the connection's last error.
        r.erro = db.lastError().text();
        db.rollback();
        return r;
    }
    qCDebug(lcCardapio) << "apagar catálogo:" << unicos.size() << "linha(s)";
    return r;
}

} // namespace

namespace ApagarCatalogo {

ResultadoApagar apagarItens(const QList<int> &idsItem)
{
    return emTransacao(QueryUtility::NivelCatalogo::Item, idsItem, [](int idItem, ResultadoApagar *r) {
        QSqlQuery precos;
        precos.prepare(QStringLiteral("select id_preco from preco where id_item=:id"));
        precos.bindValue(QStringLiteral(":id"), idItem);
        if (!precos.exec()) {
            r->estado = ResultadoApagar::Falha;
            r->etapa = QStringLiteral("preco");
            r->erro = precos.lastError().text();
            return false;
        }
        // The ids are all read before the first delete, so no delete runs while the select is
        // still being stepped through.
        QList<int> idsPreco;
        while (precos.next())
            idsPreco << precos.value(0).toInt();
        for (int idPreco : idsPreco) {
            if (!apagarPreco(idPreco, r))
                return false;
        }
        // The item goes last, since its price lines are found by id_item.
        return executar(QStringLiteral("delete from item where id_item=:id"), idItem,
                        QStringLiteral("item"), r);
    });
}

ResultadoApagar apagarPrecos(const QList<int> &idsPreco)
{
    return emTransacao(QueryUtility::NivelCatalogo::Preco, idsPreco, apagarPreco);
}

} // namespace ApagarCatalogo
