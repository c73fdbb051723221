/*
 * Reverses payments by adding rows of the opposite value, leaving the originals untouched, and
 * supplies the SQL condition that tells which payments still count. estornarPagamentos copies
 * order, mode and brand from the original, and these, with the amount, are what
 * condicaoPagamentoEmPe uses to pair the two. aberturaCaixaAberto stands apart and reads when a
 * cashier's session opened.
 */
#include "data/estornopagamento.h"

#include "core/relogio.h"
#include "data/registro.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

qint64 aberturaCaixaAberto(int idCaixa, bool *ok)
{
    if (ok)
        *ok = true;
    if (idCaixa <= 0)
        return 0;
    QSqlQuery query;
    query.prepare(QStringLiteral("select hor_abertura from fechamentocaixa where id_usuario=:id"
                                 " and id_gerente=0 order by id_fechacaixa desc limit 1"));
    query.bindValue(QStringLiteral(":id"), idCaixa);
    if (!query.exec()) {
        qCWarning(lcDados) << "caixa aberto" << idCaixa << query.lastError().text();
        if (ok)
            *ok = false;
        return 0;
    }
    // A session opened at second 0 still is one.
    return query.next() ? qMax<qint64>(1, query.value(0).toLongLong()) : 0;
}

bool estornarPagamentos(const QList<int> &idsFormaPagto, int idCaixa, QList<int> *novas)
{
    QSqlQuery estorno;
    estorno.prepare(QStringLiteral(
        "insert into formapagto (id_pedido, valor, troco, modopagto, id_bandeira, id_caixa, data,"
        " comprpix) select id_pedido, -valor, 0, modopagto, id_bandeira, :caixa, :agora, comprpix"
        " from formapagto where id_formapagto=:id"));
    for (int id : idsFormaPagto) {
        estorno.bindValue(QStringLiteral(":caixa"), idCaixa);
        estorno.bindValue(QStringLiteral(":agora"), Relogio::agoraSegundos());
        estorno.bindValue(QStringLiteral(":id"), id);
        // An id with no payment row makes the insert succeed with nothing written, hence the check
        // of the row count. Reversals already written are left for the caller to roll back.
        if (!estorno.exec() || estorno.numRowsAffected() != 1) {
            qCWarning(lcDados) << "estorno do pagamento" << id << estorno.lastError().text();
            return false;
        }
        if (novas)
            *novas << estorno.lastInsertId().toInt();
    }
    return true;
}

QString condicaoPagamentoEmPe(const QString &t)
{
    // Take two payments of 50 and one reversal of -50. The first has no earlier equal, and 1<=0
    // fails, so it is reversed; the second has one, and 1<=1 holds, so it stands. The <=> operator
    // lets rows with a null mode or brand match each other.
    return QStringLiteral(
               "(%1.valor>0 and (select count(*) from formapagto estorno where"
               " estorno.id_pedido=%1.id_pedido and estorno.modopagto<=>%1.modopagto"
               " and estorno.id_bandeira<=>%1.id_bandeira and estorno.valor<0"
               " and estorno.valor=-%1.valor)<=(select count(*) from formapagto igual where"
               " igual.id_pedido=%1.id_pedido and igual.modopagto<=>%1.modopagto"
               " and igual.id_bandeira<=>%1.id_bandeira and igual.valor=%1.valor"
               " and igual.id_formapagto<%1.id_formapagto))")
        .arg(t);
}
