/*
 * Reads and updates the order headers of a table with prepared statements on the default
 * connection. The two updates return whether the statement ran, so an id that matches no order
 * still gives true. None of the functions starts a transaction, so a caller that needs several
 * changes to stand or fall together must open one.
 */
#include "orders/pedidosmesa.h"

#include "core/relogio.h"
#include "data/leituramodelo.h"

#include <QSqlQuery>
#include <QSqlQueryModel>

void lerPedidosMesa(int idMesa, QSqlQueryModel *model)
{
    QSqlQuery query;
    // Callers read these columns by position: 0 is the id, 1 the total and 2 the status.
    query.prepare(QStringLiteral("select id_pedido, total,status from pedido where id_mesa=:idmesa"));
    query.bindValue(QStringLiteral(":idmesa"), idMesa);
    executarNoModelo(query, model);
}

bool atualizaPedidoMesa(int idPedido, int numMesa, int status, const QString &usuario)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "update pedido set status=:status,user_entrada=:userentrada,"
        " user_entrega=:userentrega,horario=:horario,limite=:limite where id_pedido=:idpedido"));
    query.bindValue(QStringLiteral(":status"), status);
    query.bindValue(QStringLiteral(":horario"), Relogio::agoraSegundos());
    query.bindValue(QStringLiteral(":limite"), Relogio::agoraSegundos());
    // Qt binds a null QString as SQL NULL, so an empty non-null string is stored instead.
    query.bindValue(QStringLiteral(":userentrada"), usuario.isNull() ? QStringLiteral("") : usuario);
    // Table 7 gives "Mesa 7", the same form MudarMesa writes when orders change table.
    query.bindValue(QStringLiteral(":userentrega"),
                    QStringLiteral("%1 %2").arg(QStringLiteral("Mesa")).arg(numMesa));
    query.bindValue(QStringLiteral(":idpedido"), idPedido);
    return query.exec();
}

bool atualizaTotalPedido(int idPedido, double total, bool embalagem, const QString &obsfinal)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "update pedido set total=:total, embalagem=:embalagem, obsfinal=:obsfinal"
        " where id_pedido=:idpedido"));
    query.bindValue(QStringLiteral(":total"), total);
    query.bindValue(QStringLiteral(":idpedido"), idPedido);
    query.bindValue(QStringLiteral(":embalagem"), embalagem ? 1 : 0);
    query.bindValue(QStringLiteral(":obsfinal"), obsfinal.isNull() ? QStringLiteral("") : obsfinal);
    return query.exec();
}
