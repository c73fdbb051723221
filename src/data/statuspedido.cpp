/*
 * Changes an order's status with one conditional update, so the check and the write cannot be
 * split by another station's change.
 */
#include "data/statuspedido.h"

#include "data/registro.h"

#include <QSqlError>
#include <QSqlQuery>

MudancaStatus mudarStatusPedidoSe(int idPedido, int esperado, int novo)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "update pedido set status=:novo where id_pedido=:id and status=:esperado"));
    query.bindValue(QStringLiteral(":novo"), novo);
    query.bindValue(QStringLiteral(":id"), idPedido);
    query.bindValue(QStringLiteral(":esperado"), esperado);
    if (!query.exec()) {
        qCWarning(lcDados) << "mudarStatusPedidoSe" << idPedido << query.lastError().text();
        return MudancaStatus::Falhou;
    }
    // No affected row gives OutroStatus, which therefore also covers an idPedido that does not
    // exist.
    return query.numRowsAffected() > 0 ? MudancaStatus::Mudou : MudancaStatus::OutroStatus;
}
