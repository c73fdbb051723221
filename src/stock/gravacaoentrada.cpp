#include "stock/gravacaoentrada.h"

#include "data/quantidadeestoque.h"
#include "stock/registro.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

bool executar(QSqlQuery &query, const char *rotulo)
{
    const bool ok = query.exec();
    qCDebug(lcEstoque) << rotulo << query.lastError().text();
    return ok;
}

QVariant centavos(double valor)
{
    return double(qRound64(valor * 100.0)) / 100.0;
}

} // namespace

bool GravacaoEntrada::atualizarItem(int idItem, const QString &descricao, int idTipo,
                                    const QString &cBarras)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("update item set item_nome=:nome, item_descricao=:nome,"
                                 " id_tipo=:idTipo, cbarras=:cbarras where id_item=:idItem"));
    query.bindValue(QStringLiteral(":nome"), descricao);
    query.bindValue(QStringLiteral(":idTipo"), idTipo);
    query.bindValue(QStringLiteral(":cbarras"), cBarras);
    query.bindValue(QStringLiteral(":idItem"), idItem);
    return executar(query, "updateItem");
}

bool GravacaoEntrada::atualizarPreco(int idPreco, int idTamanho, const QString &codigo,
                                     double venda, const QString &cBarras)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("update preco set id_tamanho=:idTam, id=:id, preco=:preco,"
                                 " cbarraspreco=:cBarras where id_preco=:idPreco"));
    query.bindValue(QStringLiteral(":idTam"), idTamanho);
    query.bindValue(QStringLiteral(":id"), codigo);
    query.bindValue(QStringLiteral(":preco"), centavos(venda));
    query.bindValue(QStringLiteral(":cBarras"), cBarras);
    query.bindValue(QStringLiteral(":idPreco"), idPreco);
    return executar(query, "updatePreco");
}

bool GravacaoEntrada::definirEstoque(int idPreco, double quant)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("update estoque set quant=:quant where id_preco=:idPreco"));
    query.bindValue(QStringLiteral(":quant"), decimal(milesimos(quant)));
    query.bindValue(QStringLiteral(":idPreco"), idPreco);
    return executar(query, "updateEstoque");
}
