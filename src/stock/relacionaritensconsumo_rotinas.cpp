// Recipes screen: the routines that write quantity rows and recipe lines.

#include "stock/relacionaritensconsumo.h"

#include "stock/registro.h"

#include <QSet>
#include <QSortFilterProxyModel>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

// A non-zero id rewrites the quantity of that row and leaves its consumable alone; idcons is
// stored only when id is 0 and a new row is inserted. True means the statement ran, even if the
// update matched no row.
bool RelacionarItensConsumo::GravaQuantidadeConsumivel(int id, double qtde, int idcons)
{
    QSqlQuery query;
    if (id != 0) {
        query.prepare(QStringLiteral("update quant_ingrediente set quant=:qtde where id_quantingr=:id"));
        query.bindValue(QStringLiteral(":id"), id);
    } else {
        query.prepare(QStringLiteral(
            "insert into quant_ingrediente set quant=:qtde, id_consumivel=:idcons"));
        query.bindValue(QStringLiteral(":idcons"), idcons);
    }
    // Rounded to three decimals: 0.12345 becomes 123.45, then 123, and is bound as 0.123. Both
    // statements carry :qtde, so one binding serves either branch.
    query.bindValue(QStringLiteral(":qtde"), double(qRound64(qtde * 1000.0)) / 1000.0);
    if (!query.exec()) {
        qCDebug(lcEstoque) << "GravaQuantidadeConsumivel" << query.lastError().text() << id << qtde
                           << idcons;
        return false;
    }
    return true;
}

// True means the pair is free to be added. Only the rows relacao holds now are compared, so an
// empty model gives true. GravarRelIngredientes passes quantity row ids as idingrediente.
bool RelacionarItensConsumo::VerificaIngrediente(int idpreco, int idingrediente,
                                                 QSqlQueryModel *relacao)
{
    for (int r = 0; r < relacao->rowCount(); ++r) {
        if (relacao->index(r, 9).data().toInt() == idpreco
            && relacao->index(r, 3).data().toInt() == idingrediente) {
            qCDebug(lcEstoque) << "VerificaIngrediente: já relacionado" << idpreco << idingrediente;
            return false;
        }
    }
    return true;
}

namespace {

// The pairs (price line, quantity row) already in the table for these products.
bool paresExistentes(const QList<int> &produtos, QSet<QPair<int, int>> *pares)
{
    // An empty list would build "in ()", which is not valid SQL, so it counts as success with no
    // pairs.
    if (produtos.isEmpty())
        return true;
    // One placeholder per product: three products give :p0,:p1,:p2.
    QStringList marcadores;
    for (int i = 0; i < produtos.size(); ++i)
        marcadores << QStringLiteral(":p%1").arg(i);
    QSqlQuery query;
    query.prepare(QStringLiteral("select id_preco, id_quantingr from relacaoconsumiveis"
                                 " where id_preco in (%1)")
                      .arg(marcadores.join(QLatin1Char(','))));
    for (int i = 0; i < produtos.size(); ++i)
        query.bindValue(marcadores.at(i), produtos.at(i));
    if (!query.exec()) {
        qCDebug(lcEstoque) << "GravarRelIngredientes" << query.lastError().text();
        return false;
    }
    while (query.next())
        pares->insert({query.value(0).toInt(), query.value(1).toInt()});
    return true;
}

} // namespace

// Every selected product with every selected quantity row, in that order,
// except the pairs the table already holds; all in one transaction.
bool RelacionarItensConsumo::GravarRelIngredientes(QModelIndexList *list_produtos,
                                                   QSqlQueryModel *produtos,
                                                   QSortFilterProxyModel *sortProd,
                                                   QModelIndexList *list_ingredientes,
                                                   QSqlQueryModel *ingredientes,
                                                   QSortFilterProxyModel *sortLista,
                                                   QSqlQueryModel *relacao)
{
    // The selected indexes belong to the proxies, whose rows can differ from the source rows once
    // sorted or filtered, so each goes through mapToSource before its id is read.
    QList<int> idsProduto;
    for (const QModelIndex &indice : *list_produtos)
        idsProduto << produtos->index(sortProd->mapToSource(indice).row(), 0).data().toInt();
    QList<int> idsQuant;
    for (const QModelIndex &indice : *list_ingredientes)
        idsQuant << ingredientes->index(sortLista->mapToSource(indice).row(), 2).data().toInt();

    // The table is asked as well as relacao, which may not hold each stored pair. A failed read
    // stops here, before anything is written.
    QSet<QPair<int, int>> existentes;
    if (!paresExistentes(idsProduto, &existentes))
        return false;
    QVariantList precos;
    QVariantList quants;
    for (int produto : qAsConst(idsProduto)) {
        for (int quant : qAsConst(idsQuant)) {
            if (!VerificaIngrediente(produto, quant, relacao) || produto == 0 || quant == 0
                || existentes.contains({produto, quant}))
                continue;
            // Remembering the pair also drops repeats within the selection: products 5 and 6 with
            // quantity rows 8 and 8 give (5,8) and (6,8) once each.
            existentes.insert({produto, quant});
            precos << produto;
            quants << quant;
        }
    }
    if (precos.isEmpty())
        return true;

    QSqlDatabase db = QSqlDatabase::database();
    db.transaction();
    // Uses the default connection, the same one db opened the transaction on.
    QSqlQuery query;
    query.prepare(QStringLiteral("insert into relacaoconsumiveis (id_preco, id_quantingr)values"
                                 " (:id_preco, :id_consumivel) "));
    // execBatch pairs the two lists by position, so they must stay equal in length and order.
    query.bindValue(QStringLiteral(":id_preco"), precos);
    query.bindValue(QStringLiteral(":id_consumivel"), quants);
    // The commit is tried only if the whole batch went through.
    const bool ok = query.execBatch() && db.commit();
    qCDebug(lcEstoque) << "GravarRelIngredientes" << query.lastError().text();
    if (!ok)
        db.rollback();
    return ok;
}

// The row starts with quantity 0; GravaQuantidadeConsumivel can set the amount later, given the
// new row's id.
bool RelacionarItensConsumo::InserirNovaQuant(int id)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("insert into quant_ingrediente (id_consumivel, quant)values (:id, 0) "));
    query.bindValue(QStringLiteral(":id"), id);
    return query.exec();
}
