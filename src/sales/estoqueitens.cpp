/*
 * Moves the stock of one price line in two steps: a read that finds its stock row, then an update
 * relative to the quantity stored at that moment.
 */
#include "sales/estoqueitens.h"

#include "sales/registro.h"

#include <QSqlError>
#include <QSqlQuery>

bool ControlarEstoqueItens(int idPreco, double quantidade, bool devolver)
{
    QSqlQuery leitura;
    leitura.prepare(QStringLiteral("select id_estoque, quant from estoque where id_preco=:id"));
    leitura.bindValue(QStringLiteral(":id"), idPreco);
    if (!leitura.exec()) {
        qCDebug(lcVendas) << "ControlarEstoqueItens" << leitura.lastError().text();
        return false;
    }
    if (!leitura.next())
        return true;

    QSqlQuery update;
    update.prepare(QStringLiteral(
        "update estoque set quant=greatest(quant + :quant, 0) where id_estoque=:id"));
    // The sign carries the direction: with 3 in stock, taking 5 binds -5 and stores greatest(-2,
    // 0) = 0, while giving 5 back stores 8.
    update.bindValue(QStringLiteral(":quant"), devolver ? quantidade : -quantidade);
    update.bindValue(QStringLiteral(":id"), leitura.value(0).toInt());
    if (!update.exec()) {
        qCDebug(lcVendas) << "ControlarEstoqueItens" << update.lastError().text();
        return false;
    }
    return true;
}
