/*
 * Tells callers whether catalogue rows or price codes are in use. Each check builds its SQL from
 * fixed text and named placeholders, binds the values afterwards and needs just one fetched row
 * for its answer. Nothing is kept between calls.
 */
#include "data/queryutility_catalogo.h"

#include "data/queryutility_apoio.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

bool QueryUtility::CatalogoEmUso(NivelCatalogo nivel, const QList<int> &ids, QString *erro)
{
    // Emptied first, so text in *erro after a true answer means the read failed.
    if (erro)
        erro->clear();
    // An empty list would produce `in ()`, which is not valid SQL.
    if (ids.isEmpty())
        return false;

    QString coluna;
    QString juncao;
    // The entry level needs no join, since the order line holds id_cardapio itself. A new level
    // needs its own case, or coluna stays empty and the statement is malformed.
    switch (nivel) {
    case NivelCatalogo::Item:
        juncao = QStringLiteral(" inner join cardapio on pedido_detalhe.id_cardapio=cardapio.id_cardapio"
                                " inner join preco on cardapio.id_preco=preco.id_preco");
        coluna = QStringLiteral("preco.id_item");
        break;
    case NivelCatalogo::Preco:
        juncao = QStringLiteral(" inner join cardapio on pedido_detalhe.id_cardapio=cardapio.id_cardapio");
        coluna = QStringLiteral("cardapio.id_preco");
        break;
    case NivelCatalogo::Cardapio:
        coluna = QStringLiteral("pedido_detalhe.id_cardapio");
        break;
    case NivelCatalogo::Menu:
        juncao = QStringLiteral(" inner join cardapio on pedido_detalhe.id_cardapio=cardapio.id_cardapio");
        coluna = QStringLiteral("cardapio.id_menu");
        break;
    }

    // One placeholder per id: ids 7 and 9 give `in (:id0,:id1)`.
    QStringList marcas;
    for (int i = 0; i < ids.size(); ++i)
        marcas << QStringLiteral(":id%1").arg(i);
    QSqlQuery query;
    query.prepare(QStringLiteral("select 1 from pedido_detalhe%1 where %2 in (%3) limit 1")
                      .arg(juncao, coluna, marcas.join(QLatin1Char(','))));
    for (int i = 0; i < ids.size(); ++i)
        query.bindValue(marcas.at(i), ids.at(i));
    if (!query.exec()) {
        ApoioConsulta::registrarFalha(query, "CatalogoEmUso");
        if (erro)
            *erro = query.lastError().text();
        return true;
    }
    return query.next();
}

bool QueryUtility::CodigoPrecoEmUso(const QString &codigo, int idTamanho, int idPrecoIgnorado)
{
    QSqlQuery query;
    // `id` is the code and `id_preco` the row's key, so a row being edited does not match itself.
    query.prepare(QStringLiteral("select 1 from preco where id=:id%1 and id_preco<>:idPreco limit 1")
                      .arg(idTamanho ? QStringLiteral(" and id_tamanho=:idTam") : QString()));
    query.bindValue(QStringLiteral(":id"), ApoioConsulta::textoNaoNulo(codigo));
    if (idTamanho)
        query.bindValue(QStringLiteral(":idTam"), idTamanho);
    query.bindValue(QStringLiteral(":idPreco"), idPrecoIgnorado);
    if (!query.exec()) {
        ApoioConsulta::registrarFalha(query, "CodigoPrecoEmUso");
        return true;
    }
    return query.next();
}
