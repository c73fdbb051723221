/*
 * Moves payments, totals and promotions between the orders of two table bills and clears away what
 * is left empty. A join passes the payments to the destination order, then empties the origin,
 * which keeps the destination's id so that LerMesaDestinoConta can later find the table. The
 * methods open no transaction and take no lock on the bills themselves, so a false return leaves
 * the earlier statements for the caller to roll back. Queries run on the default connection,
 * except where LerMesaDestinoConta is given another.
 */
#include "data/queryutility_mesas.h"

#include "data/registro.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

bool executar(QSqlQuery &query, const char *oque)
{
    if (query.exec())
        return true;
    qCWarning(lcDados) << oque << query.lastError().text();
    return false;
}

} // namespace

// The sum has to be read before the update: afterwards the moved rows can no longer be told from
// the payments `destino` already had. The locking read keeps those rows as summed until the
// transaction ends.
bool QueryUtility::PassarPagamentosConta(int origem, int destino, double *passado)
{
    if (passado) {
        // The rows it moves, as last committed.
        QSqlQuery soma;
        soma.prepare(QStringLiteral(
            "select coalesce(sum(valor), 0) from formapagto where id_pedido=:origem for update"));
        soma.bindValue(QStringLiteral(":origem"), origem);
        if (!executar(soma, "PassarPagamentosConta") || !soma.next())
            return false;
        *passado = soma.value(0).toDouble();
    }
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "update formapagto set id_pedido=:destino where id_pedido=:origem"));
    query.bindValue(QStringLiteral(":destino"), destino);
    query.bindValue(QStringLiteral(":origem"), origem);
    if (!executar(query, "PassarPagamentosConta"))
        return false;
    // The bill that takes the other in counts on the day the first of the two
    // was opened, whichever goes into which: a sale never leaves its day.
    QSqlQuery dia;
    // With openings 1000 (origem) and 2000 (destino) the destination becomes 1000; the other way
    // round no row matches and it stays. An origin without an opening is ignored, while a
    // destination without one takes the origin's. Matching no row still returns true.
    dia.prepare(QStringLiteral(
        "update pedido destino inner join pedido origem on origem.id_pedido=:origem"
        " set destino.horario=origem.horario where destino.id_pedido=:destino"
        " and origem.horario>0 and (coalesce(destino.horario, 0)<=0"
        " or origem.horario<destino.horario)"));
    dia.bindValue(QStringLiteral(":origem"), origem);
    dia.bindValue(QStringLiteral(":destino"), destino);
    return executar(dia, "PassarPagamentosConta");
}

// Nothing here checks that the lines are really gone: the caller moves or deletes them first.
bool QueryUtility::EsvaziarPedidoConta(int idPedido, int destino)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "update pedido set total=0, desconto=0, voucher=0, desconto_promocao=0, merchantvalor=0,"
        " id_pedido_destino=:destino where id_pedido=:id"));
    query.bindValue(QStringLiteral(":destino"), destino);
    query.bindValue(QStringLiteral(":id"), idPedido);
    return executar(query, "EsvaziarPedidoConta");
}

int QueryUtility::LerMesaDestinoConta(int idPedido, const QSqlDatabase &db)
{
    // Follows one join only. A failed read, an order never joined and a destination whose
    // occupancy was deleted all give 0.
    QSqlQuery query(db.isValid() ? db : QSqlDatabase::database());
    query.prepare(QStringLiteral(
        "select mesa.num_mesa from pedido origem inner join pedido destino"
        " on destino.id_pedido=origem.id_pedido_destino"
        " inner join mesa on mesa.id_mesa=destino.id_mesa where origem.id_pedido=:id"));
    query.bindValue(QStringLiteral(":id"), idPedido);
    if (!executar(query, "LerMesaDestinoConta") || !query.next())
        return 0;
    return query.value(0).toInt();
}

bool QueryUtility::GravarPromocaoConta(int idPedido, double promocao)
{
    // One statement on the held row: what the bill holds besides the old
    // promotion stays, never below zero.
    QSqlQuery query;
    // desconto_promocao is assigned last because MySQL evaluates the assignments from left to
    // right, and the two before it need the old value. Voucher 15, discount 20 and old promotion
    // 5, with a new one of 8, become 18, 23 and 8.
    query.prepare(QStringLiteral(
        "update pedido set voucher=greatest(0, coalesce(voucher, 0)-desconto_promocao)+:p1,"
        " desconto=greatest(0, coalesce(desconto, 0)-desconto_promocao)+:p2,"
        " desconto_promocao=:p3"
        " where id_pedido=:id"));
    // Rounded to cents, a negative promotion counting as 0: 2.499 is stored as 2.5.
    const double valor = qRound64(qMax(0.0, promocao) * 100.0) / 100.0;
    for (const char *nome : {":p1", ":p2", ":p3"})
        query.bindValue(QLatin1String(nome), valor);
    query.bindValue(QStringLiteral(":id"), idPedido);
    return executar(query, "GravarPromocaoConta");
}

bool QueryUtility::MarcarPedidoComItens(int idPedido)
{
    QSqlQuery query;
    // The status condition leaves an order already further on as it is; that also returns true.
    query.prepare(QStringLiteral("update pedido set status=1 where id_pedido=:id and status=0"));
    query.bindValue(QStringLiteral(":id"), idPedido);
    return executar(query, "MarcarPedidoComItens");
}

bool QueryUtility::ApagarContaVazia(int idMesa, int idPedido)
{
    QSqlQuery pedido;
    // The emptiness tests sit inside the delete, so no gap opens between checking and deleting.
    // The id_mesa condition also refuses an order that belongs to another occupancy.
    pedido.prepare(QStringLiteral(
        "delete from pedido where id_pedido=:id and id_mesa=:mesa"
        " and not exists (select 1 from formapagto where formapagto.id_pedido=:pago)"
        " and not exists (select 1 from pedido_detalhe where pedido_detalhe.id_pedido=:linha)"));
    pedido.bindValue(QStringLiteral(":id"), idPedido);
    pedido.bindValue(QStringLiteral(":mesa"), idMesa);
    pedido.bindValue(QStringLiteral(":pago"), idPedido);
    pedido.bindValue(QStringLiteral(":linha"), idPedido);
    if (!executar(pedido, "ApagarContaVazia") || pedido.numRowsAffected() != 1) {
        qCWarning(lcDados) << "ApagarContaVazia: pedido" << idPedido << "não apagado";
        return false;
    }
    // Reached only once the order is gone, so an occupancy is not removed from under a bill that
    // still holds something.
    QSqlQuery mesa;
    mesa.prepare(QStringLiteral("delete from mesa where id_mesa=:id"));
    mesa.bindValue(QStringLiteral(":id"), idMesa);
    return executar(mesa, "ApagarContaVazia");
}

double QueryUtility::LerPromocaoConta(int idPedido, bool *ok)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select desconto_promocao from pedido where id_pedido=:id"));
    query.bindValue(QStringLiteral(":id"), idPedido);
    const bool lido = executar(query, "LerPromocaoConta");
    if (ok)
        *ok = lido;
    // An order that does not exist gives 0.0 with *ok true; only a failed query sets it false.
    return lido && query.next() ? query.value(0).toDouble() : 0.0;
}
