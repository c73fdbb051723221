/*
 * Stores one order's total with a single prepared update and logs a failed statement.
 */
#include "data/totalpedido.h"

#include "data/registro.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtMath>

bool gravarTotalPedido(int idPedido, double total)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("update pedido set total=:total where id_pedido=:id"));
    // 12.346 becomes 1235 whole cents, then 12.35.
    query.bindValue(QStringLiteral(":total"), qRound64(total * 100.0) / 100.0);
    query.bindValue(QStringLiteral(":id"), idPedido);
    // Also true when no row has this id: only a failed statement gives false.
    if (query.exec())
        return true;
    qCWarning(lcDados) << "gravarTotalPedido" << idPedido << query.lastError().text();
    return false;
}
