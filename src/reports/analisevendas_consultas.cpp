// The sales analysis's own statements over the period: orders, averages by
// kind of service, withdrawals, paid bills, expenses, cash sessions and SAT
// sales. Each keeps the bounds it has always had (inclusive, half-open or
// strict); epoch seconds are bound as 64-bit values.

#include "reports/analisevendas.h"

#include "data/leituramodelo.h"
#include "reports/registro.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {

// MySQL's %w counts the week from 0 for Sunday: epoch second 0, a Thursday in UTC, gives 4 and so
// 'Quinta'. The day is taken in the connection's time zone. arg puts the column name in place of
// each %1 and leaves %w alone, because only a percent sign followed by a digit is a marker.
const QString kDiaSemana = QStringLiteral(
    "case   when  from_unixtime(%1,'%w') =0 then 'Domingo'   when  from_unixtime(%1,'%w') =1 "
    "then 'Segunda'   when  from_unixtime(%1,'%w') =2 then 'Terça'   when  "
    "from_unixtime(%1,'%w') =3 then 'Quarta'   when  from_unixtime(%1,'%w') =4 then 'Quinta'"
    "   when  from_unixtime(%1,'%w') =5 then 'Sexta'   when  from_unixtime(%1,'%w') =6 then "
    "'Sábado' end as 'Dia da Semana'");

// First column of the first row as a number; 0 for none, NULL or a failure.
double somaUnica(QSqlQuery &query, const char *tag)
{
    if (!query.exec()) {
        qCDebug(lcRelatorios) << tag << query.lastError().text();
        return 0;
    }
    return query.next() ? query.value(0).toDouble() : 0;
}

// Sum of a statement over two dates ("yyyy-MM-dd", both inclusive).
double somaEntreDatas(const QString &sql, const QDateTime &inicio, const QDateTime &fim,
                      const char *tag)
{
    // Only the dates are bound, so the time of day in either argument has no effect: an end at
    // 23:59:59 binds just that day.
    QSqlQuery query;
    query.prepare(sql);
    query.bindValue(QStringLiteral(":inicio"), inicio.date().toString(QStringLiteral("yyyy-MM-dd")));
    query.bindValue(QStringLiteral(":fim"), fim.date().toString(QStringLiteral("yyyy-MM-dd")));
    return somaUnica(query, tag);
}

// A statement over [:inicio, :final) run into the model (empty after a
// failure); :comanda bound when the statement has it. The error text, empty
// on success, goes to the debug output.
void medias(const QString &sql, qint64 inicio, qint64 final, QSqlQueryModel *model,
            const char *tag, int comanda = -1)
{
    QSqlQuery query;
    query.prepare(sql);
    // The final second itself is excluded, so two periods that share a bound don't count an order
    // twice.
    query.bindValue(QStringLiteral(":inicio"), inicio);
    query.bindValue(QStringLiteral(":final"), final);
    // The default -1 stands for a statement without :comanda, while 0 is a valid number and is
    // bound.
    if (comanda >= 0)
        query.bindValue(QStringLiteral(":comanda"), comanda);
    executarSempreNoModelo(query, model);
    qCDebug(lcRelatorios) << tag << query.lastError().text();
}

} // namespace

// A chosen cashier, courier or origin matches that name exactly; an empty
// filter keeps every order. The iFood cancellation (32384) counts as cancelled.
void AnaliseVendas::lerPedidosPeriodo(qint64 inicio, qint64 fim, const QString &caixa,
                                      const QString &entrega, const QString &entrada, int pagto,
                                      int status)
{
    // An order with pagamento 0 passes whatever the payment mask. Status 32384 is handled apart
    // because its bits would mislead the mask test: 32384 & 5983 is 5632, so it would pass as
    // delivered, and 32384 & 32 is 0, so it would be missed among the cancelled.
    QString sql = QStringLiteral(
        "SELECT user_caixa, user_entrada, user_entrega, desconto, entrega, total, pagamento, "
        "horario from pedido where horario >=:data_ini and horario <=:data_fim and "
        "(pagamento & :pagto  or pagamento=0) and ((pedido.status <> 32384 and pedido.status & "
        ":status) or (pedido.status = 32384 and :cancelados))");
    if (!caixa.isEmpty())
        sql += QStringLiteral(" and user_caixa = :caixa");
    if (!entrega.isEmpty())
        sql += QStringLiteral(" and user_entrega = :entrega");
    if (!entrada.isEmpty())
        sql += QStringLiteral(" and user_entrada = :entrada");
    // The text now holds just the name conditions in use, and the bindings below repeat the same
    // three tests. A new optional filter needs both its condition and its binding.
    queryDiario->prepare(sql);
    queryDiario->bindValue(QStringLiteral(":data_ini"), inicio);
    queryDiario->bindValue(QStringLiteral(":data_fim"), fim);
    queryDiario->bindValue(QStringLiteral(":pagto"), pagto);
    queryDiario->bindValue(QStringLiteral(":status"), status);
    // The flag is 1 for a mask containing 32, such as 32 itself or 32767, and 0 for 5983.
    queryDiario->bindValue(QStringLiteral(":cancelados"), (status & 32) ? 1 : 0);
    if (!caixa.isEmpty())
        queryDiario->bindValue(QStringLiteral(":caixa"), caixa);
    if (!entrega.isEmpty())
        queryDiario->bindValue(QStringLiteral(":entrega"), entrega);
    if (!entrada.isEmpty())
        queryDiario->bindValue(QStringLiteral(":entrada"), entrada);
    executarSempreNoModelo(*queryDiario, modelDiario);
    qCDebug(lcRelatorios) << queryDiario->lastError().text();
}

void AnaliseVendas::lerMediaGeral(qint64 inicio, qint64 final, QSqlQueryModel *model)
{
    // Gives one row with the average net value and the number of orders, whatever their status or
    // kind of service. Without orders the average is NULL and the count 0.
    medias(QStringLiteral("SELECT AVG(total-desconto), COUNT(id_pedido) FROM pedido where "
                          "horario>=:inicio and horario<:final"),
           inicio, final, model, "lerMediaGeral");
}

double AnaliseVendas::lerTotalDespesas(const QDateTime &inicio, const QDateTime &fim)
{
    return somaEntreDatas(
        QStringLiteral("select sum(valor) from despesas where dia>=:inicio and dia<=:fim "), inicio,
        fim, "lerTotalDespesas");
}

void AnaliseVendas::lerMediaComanda(int comanda, qint64 inicio, qint64 final, QSqlQueryModel *model)
{
    // Takes orders without an address whose number is comanda or higher, or whose id_mesa is 0;
    // MediaMesa takes the numbers below. With comanda 100, number 99 goes there and 100 comes
    // here. The parentheses keep the "or" within the period and address conditions. The result is
    // a count and a sum, so an average is left to the caller.
    medias(QStringLiteral("SELECT COUNT(id_pedido), SUM(total-desconto) FROM pedido left join mesa on "
                          "pedido.id_mesa=mesa.id_mesa where id_endereco=0 and horario>=:inicio and "
                          "horario<:final and (num_mesa>=:comanda or pedido.id_mesa=0)"),
           inicio, final, model, "lerMediaComanda", comanda);
}

bool AnaliseVendas::lerRetiradas(qint64 inicio, qint64 fim, QSqlQueryModel *model)
{
    // The left join keeps a withdrawal whose user isn't found, with a NULL name. Both bounds are
    // inclusive.
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "SELECT retirada.data,usuario.nome,retirada.valor,retirada.descricao from retirada left "
        "join usuario on retirada.id_user=usuario.id_usuario where retirada.data >=:data_ini and "
        "retirada.data <=:data_fim "));
    query.bindValue(QStringLiteral(":data_ini"), inicio);
    query.bindValue(QStringLiteral(":data_fim"), fim);
    // Unlike the readers that go through medias, a failure here returns false and leaves the model
    // as it was, since setQuery comes only after a successful exec.
    if (!query.exec()) {
        qCDebug(lcRelatorios) << "lerRetiradas" << query.lastError().text();
        return false;
    }
    model->setQuery(query);
    return true;
}

void AnaliseVendas::lerMediaFone(qint64 inicio, qint64 final, QSqlQueryModel *model)
{
    // An id_endereco above 0 sets these orders apart from those of lerMediaComanda and MediaMesa,
    // which require 0, so no order counts on both sides.
    medias(QStringLiteral("SELECT AVG(total-desconto), COUNT(id_pedido) FROM pedido where "
                          "id_endereco>0 and horario>=:inicio and horario<:final"),
           inicio, final, model, "lerMediaFone");
}

double AnaliseVendas::lerTotalContasPagas(const QDateTime &inicio, const QDateTime &fim)
{
    return somaEntreDatas(
        QStringLiteral("select sum(valor) from contaspagas where data>=:inicio and data<=:fim "),
        inicio, fim, "lerTotalContasPagas");
}

// With a cashier (a login name, matched exactly): one row per session with
// its 24-hour opening time; without one: one row per day.
void AnaliseVendas::leFechamentoCaixa(const QDateTime &inicio, const QDateTime &final,
                                      const QString &filtro, QSqlQueryModel *model)
{
    QString sql;
    // The two statements differ in their columns: with a cashier, the name comes third and moves
    // the amounts one place to the right. Counting from 0, Pix is column 4 by day and column 5 by
    // session.
    if (filtro.isEmpty()) {
        // A session counts for the day it was opened, even if it closes after midnight. Both
        // bounds are strict, so an opening at exactly :inicio or :final is left out. MySQL's
        // format returns text with grouped thousands, such as 1,234.50, which is for display and
        // not for adding up.
        sql = QStringLiteral(
                  "select from_unixtime(hor_abertura,'%d/%m/%Y') as Data, %1, "
                  "format(sum(venda_cartao),2) as 'Venda Cartão (R$)', "
                  "format(sum(venda_dinheiro),2) as 'Venda Dinheiro (R$)', format(sum(vendapix),2) "
                  "as 'Venda Pix (R$)',format(sum(venda_cartao)+sum(venda_dinheiro)+sum(vendapix),2) "
                  "as 'Total (R$)' from fechamentocaixa where hor_abertura > :inicio and "
                  "hor_abertura < :final group by from_unixtime(hor_abertura,'%d/%m/%Y') order by "
                  "hor_abertura asc")
                  .arg(kDiaSemana.arg(QStringLiteral("hor_abertura")));
    } else {
        sql = QStringLiteral(
                  "select from_unixtime(hor_abertura,'%d/%m/%Y %H:%i') as Data, %1, nome as Caixa, "
                  "format(venda_cartao,2) as 'Venda Cartão (R$)', format(venda_dinheiro,2) as "
                  "'Venda Dinheiro (R$)', format(vendapix,2) as 'Venda Pix (R$)',"
                  "format(venda_cartao+venda_dinheiro+vendapix,2) as 'Total (R$)' from "
                  "fechamentocaixa left join usuario on fechamentocaixa.id_usuario = "
                  "usuario.id_usuario where hor_abertura > :inicio and hor_abertura < :final and "
                  "usuario.username = :filtro order by hor_abertura asc")
                  .arg(kDiaSemana.arg(QStringLiteral("hor_abertura")));
    }
    QSqlQuery query;
    query.prepare(sql);
    query.bindValue(QStringLiteral(":inicio"), inicio.toSecsSinceEpoch());
    query.bindValue(QStringLiteral(":final"), final.toSecsSinceEpoch());
    if (!filtro.isEmpty())
        query.bindValue(QStringLiteral(":filtro"), filtro);
    executarSempreNoModelo(query, model);
    qCDebug(lcRelatorios) << "leFechamentoCaixa " << query.lastError().text();
}

// PIX sales of the sessions that the session list shows, added up from the
// stored amounts (the list's column is text formatted by the database).
double AnaliseVendas::lerTotalPix(const QDateTime &inicio, const QDateTime &final,
                                  const QString &filtro)
{
    // The strict bounds and the match on username are those of leFechamentoCaixa, so the total and
    // the list cover the same sessions; a change to one has to go into the other. Without a
    // cashier, the left join keeps sessions whose user isn't found.
    QString sql = QStringLiteral(
        "select sum(vendapix) from fechamentocaixa left join usuario on "
        "fechamentocaixa.id_usuario = usuario.id_usuario where hor_abertura > :inicio and "
        "hor_abertura < :final");
    if (!filtro.isEmpty())
        sql += QStringLiteral(" and usuario.username = :filtro");
    QSqlQuery query;
    query.prepare(sql);
    query.bindValue(QStringLiteral(":inicio"), inicio.toSecsSinceEpoch());
    query.bindValue(QStringLiteral(":final"), final.toSecsSinceEpoch());
    if (!filtro.isEmpty())
        query.bindValue(QStringLiteral(":filtro"), filtro);
    return somaUnica(query, "lerTotalPix");
}

void AnaliseVendas::lesat(const QDateTime &inicio, const QDateTime &final, QSqlQueryModel *model)
{
    QSqlQuery query;
    // The last column is worked out per row: with entrega 5, total 100, desconto 10 and servico 8
    // it gives 87. The weekday expression is completed for the timestamp column first and then
    // placed at %1; the date formats hold no digit markers and stay intact.
    query.prepare(QStringLiteral(
                      "SELECT FROM_UNIXTIME(timestamp, '%d/%m/%Y %H:%i') AS Data,%1,desconto AS "
                      "'Desconto (R$)',entrega AS 'Entrega (R$)',servico AS 'Serviço (R$)',total AS "
                      "'Valor (R$)',(entrega + total - desconto - servico) AS 'Total SAT (R$)' FROM "
                      "sat_venda    LEFT JOIN pedido ON sat_venda.pedido = pedido.id_pedido WHERE "
                      "timestamp > :inicio     AND timestamp < :final ORDER BY timestamp ASC")
                      .arg(kDiaSemana.arg(QStringLiteral("timestamp"))));
    query.bindValue(QStringLiteral(":inicio"), inicio.toSecsSinceEpoch());
    query.bindValue(QStringLiteral(":final"), final.toSecsSinceEpoch());
    executarSempreNoModelo(query, model);
    qCDebug(lcRelatorios) << "lesat " << query.lastError().text();
}

int AnaliseVendas::contarPedidos(qint64 inicio, qint64 fim)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "SELECT count(id_pedido) from pedido where horario >=:data_ini and horario <=:data_fim "));
    query.bindValue(QStringLiteral(":data_ini"), inicio);
    query.bindValue(QStringLiteral(":data_fim"), fim);
    // next() is reached only after a successful exec, and a failure gives 0, the same as a period
    // without orders.
    const int n = query.exec() && query.next() ? query.value(0).toInt() : 0;
    qCDebug(lcRelatorios) << query.lastError().text();
    return n;
}

void AnaliseVendas::lerTotaisPeriodo(qint64 inicio, qint64 fim, double *entrega, double *desconto,
                                     double *total)
{
    QSqlQuery query;
    // The sums are returned apart, with no discount taken from total and no condition on status.
    query.prepare(QStringLiteral("SELECT sum(entrega), sum(desconto), sum(total) from pedido where "
                                 "horario >=:data_ini and horario <=:data_fim "));
    query.bindValue(QStringLiteral(":data_ini"), inicio);
    query.bindValue(QStringLiteral(":data_fim"), fim);
    *entrega = 0;
    *desconto = 0;
    *total = 0;
    // The results were set to 0 beforehand, so a failed query leaves zeros and not the caller's
    // old values. A period without orders gives NULL sums, which also read as 0. The three
    // pointers are written in either case and must be valid.
    if (query.exec() && query.next()) {
        *entrega = query.value(0).toDouble();
        *desconto = query.value(1).toDouble();
        *total = query.value(2).toDouble();
    }
    qCDebug(lcRelatorios) << query.lastError().text() << *entrega << *desconto << *total;
}

void AnaliseVendas::MediaMesa(int comanda, qint64 inicio, qint64 final, QSqlQueryModel *model)
{
    // A missing mesa row gives a NULL num_mesa, which fails the comparison, so such orders stay
    // out of this figure. The number of people is summed along with the value, which allows an
    // average per person as well as per order.
    medias(QStringLiteral("SELECT COUNT(id_pedido), SUM(total-desconto), SUM(mesa.num_pessoas) FROM "
                          "pedido left join mesa on pedido.id_mesa=mesa.id_mesa where id_endereco=0 "
                          "and horario>=:inicio and horario<:final and num_mesa<:comanda"),
           inicio, final, model, "MediaMesa", comanda);
}
