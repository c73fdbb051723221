/*
 * Reads the figures of the analysis screens: payments, orders, totals, averages, cash closings,
 * withdrawals, expenses, changes and sales by item. Most methods build one statement from shared
 * SQL fragments, bind the period and either fill a query model or return a struct. The helpers
 * come in pairs that must agree: a fragment that adds a placeholder under a condition has a binder
 * that tests the same condition. Order figures go by the status the order had on its own day, and
 * payment figures by condicaoPagamentoVendido, so that different methods count the same things.
 */
#include "data/queryutility_analise.h"

#include "core/dinheiro.h"
#include "data/leituramodelo.h"
#include "data/queryutility_apoio.h"
#include "data/queryutility_caixa.h"

#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTimeZone>

namespace {

// The weekday of a date.
const QString kDiaSemana = QStringLiteral(
    "case dayofweek(%1) when 1 then 'Domingo' when 2 then 'Segunda'"
    " when 3 then 'Terça' when 4 then 'Quarta' when 5 then 'Quinta' when 6 then 'Sexta'"
    " when 7 then 'Sábado' end as 'Dia da Semana'");

// For statements that compare times in epoch seconds. `between` includes both ends, so two
// adjoining periods must not share a second or a row at that second counts in both.
void vincularPeriodo(QSqlQuery &query, const QueryUtility::PeriodoAnalise &p)
{
    query.bindValue(QStringLiteral(":ini"), p.inicio);
    query.bindValue(QStringLiteral(":fim"), p.fim);
}

// The period's days as "yyyy-MM-dd", for the tables kept by date.
QString diaLocal(qint64 segundos)
{
    // The date is taken in the local time zone. The time of day is dropped, so a period from 18:00
    // to 02:00 of the next day covers both days whole in the tables read this way.
    return QDateTime::fromSecsSinceEpoch(segundos).date().toString(QStringLiteral("yyyy-MM-dd"));
}

double soma(QSqlQuery &query, const char *tag)
{
    return ApoioConsulta::primeiroValor(query, tag).toDouble();
}

double somaPorDia(const QString &sql, const QueryUtility::PeriodoAnalise &p, const char *tag)
{
    if (p.fim < p.inicio)
        return 0;
    QSqlQuery query;
    query.prepare(sql);
    query.bindValue(QStringLiteral(":ini"), diaLocal(p.inicio));
    query.bindValue(QStringLiteral(":fim"), diaLocal(p.fim));
    return soma(query, tag);
}

// The payments that count (condicaoPagamentoVendido) of the period, of the
// cashier with this login name when given, summed by the station's day
// (days since 1970-01-01), kind, brand and the `por` columns (g); their
// brand joined (`bandeira`). Summed before the brand is looked up, so that
// the look-up is made per sum, not per payment.
QString pagamentosAgrupados(const QueryUtility::PeriodoAnalise &p, const QString &caixa,
                            const QString &por = QString(), const QString &somas = QString())
{
    using namespace QueryUtility;
    // `por` goes into both the select and the group by, so it has to start with a comma, as in ",
    // pg.id_caixa"; `somas` goes into the select alone and must be an aggregate. The left join
    // keeps payments without a brand, such as cash, with null brand columns. A :caixa placeholder
    // exists only when `caixa` is given, and vincularCaixa binds it under the same test.
    return QStringLiteral(
               "(select %1 as dia, pg.modopagto, pg.id_bandeira%2%3, sum(pg.valor) as valor"
               " from formapagto pg where pg.data between :ini and :fim and %4%5"
               " group by dia, pg.modopagto, pg.id_bandeira%2) g"
               " left join bandeira_cartaocredito bandeira on g.id_bandeira=bandeira.id_bandeira")
        .arg(diaDaEstacao(QStringLiteral("pg.data"), p), por, somas,
             condicaoPagamentoVendido(QStringLiteral("pg")),
             caixa.isEmpty() ? QString()
                             : QStringLiteral(" and pg.id_caixa in (select pelo_caixa.id_usuario"
                                              " from usuario pelo_caixa"
                                              " where pelo_caixa.username = :caixa)"));
}

// What the cash sessions' list counts of those sums: cash, PIX and card by
// their brand, as the cash review sums them.
const QString kDinheiro = QStringLiteral("case when g.modopagto=1 then g.valor else 0 end");
// Needs both aliases of pagamentosAgrupados, g and bandeira. A payment without a brand has a null
// code, fails the comparison and counts as 0.
QString pix()
{
    return QStringLiteral("case when bandeira.codigo='PIX' and %1 then g.valor else 0 end")
        .arg(QueryUtility::condicaoPagoNaLoja(QStringLiteral("g")));
}
// Like pix(), an expression for one grouped sum, to be wrapped in sum() by the statement that uses
// it.
QString cartao()
{
    return QStringLiteral("case when %1 then g.valor else 0 end")
        .arg(QueryUtility::condicaoCartao(QStringLiteral("g"), QStringLiteral("bandeira")));
}

// A day of those sums as a date.
const QString kDataDoDia = QStringLiteral("date_add('1970-01-01', interval g.dia day)");

// Goes with pagamentosAgrupados and must be given the same `caixa`, or the placeholders in the
// text and the bound values no longer match.
void vincularCaixa(QSqlQuery &query, const QueryUtility::PeriodoAnalise &p, const QString &caixa)
{
    vincularPeriodo(query, p);
    if (!caixa.isEmpty())
        query.bindValue(QStringLiteral(":caixa"), caixa);
}

} // namespace

double QueryUtility::LerPagamentosPeriodo(const PeriodoAnalise &p, bool *ok)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select coalesce(sum(recebido.valor),0) from formapagto recebido"
                                 " where recebido.data between :ini and :fim and ")
                  + condicaoPagamentoVendido(QStringLiteral("recebido")));
    vincularPeriodo(query, p);
    // A period without payments still returns one row, with 0 from the coalesce, so 0 with `ok`
    // true means nothing was received, and 0 with `ok` false means the read failed.
    const bool lido = query.exec() && query.next();
    if (!lido)
        ApoioConsulta::registrarFalha(query, "LerPagamentosPeriodo");
    if (ok)
        *ok = lido;
    return lido ? query.value(0).toDouble() : 0;
}

namespace {

// The filters of the order list after "where"; the iFood cancellation
// (32384) shares bits with other statuses: the "Cancelados" choice (32)
// takes it, the others never do.
QString condicaoPedidos(const QueryUtility::FiltroAnalise &f)
{
    // An order cancelled after its own day goes by the status it had.
    QString sql = QStringLiteral(
        "horario between :ini and :fim and (pagamento & :pagto or pagamento=0)"
        " and ((%1 <> 32384 and %1 & :status) or (%1 = 32384 and :cancelados))")
                      .arg(QueryUtility::statusNoDia());
    // The three names are optional: an empty one adds neither a condition nor a placeholder, and
    // vincularPedidos repeats these same tests. A new filter has to be added in both functions.
    if (!f.caixa.isEmpty())
        sql += QStringLiteral(" and user_caixa = :caixa");
    if (!f.entrega.isEmpty())
        sql += QStringLiteral(" and user_entrega = :entrega");
    if (!f.entrada.isEmpty())
        sql += QStringLiteral(" and user_entrada = :entrada");
    return sql;
}

// An order line with a price, of a sold order, since :desde: the twelve
// months' sales and the unsold items are the two sides of it.
QString linhaVendidaDesde()
{
    // The table names are written out in full, so a statement using this must join pedido and
    // pedido_detalhe without aliases. It has a lower limit only, with :desde bound by the caller.
    return QStringLiteral("pedido.horario>=:desde and pedido_detalhe.preco>0 and ")
        + QueryUtility::condicaoPedidoVendidoNoDia();
}

void vincularPedidos(QSqlQuery &query, const QueryUtility::PeriodoAnalise &p,
                     const QueryUtility::FiltroAnalise &f)
{
    vincularPeriodo(query, p);
    query.bindValue(QStringLiteral(":pagto"), f.pagamento);
    query.bindValue(QStringLiteral(":status"), f.status);
    // 32384 contains bit 128 but not bit 32. A plain mask would therefore show the iFood
    // cancellation under a choice of 128 and hide it under 32, which is why it has a placeholder
    // of its own, 1 only when bit 32 is chosen.
    query.bindValue(QStringLiteral(":cancelados"), (f.status & 32) ? 1 : 0);
    if (!f.caixa.isEmpty())
        query.bindValue(QStringLiteral(":caixa"), f.caixa);
    if (!f.entrega.isEmpty())
        query.bindValue(QStringLiteral(":entrega"), f.entrega);
    if (!f.entrada.isEmpty())
        query.bindValue(QStringLiteral(":entrada"), f.entrada);
}

} // namespace

void QueryUtility::LerPedidosAnalise(const PeriodoAnalise &p, const FiltroAnalise &f,
                                     QSqlQueryModel *model)
{
    QSqlQuery query;
    // The columns are used by position in the model, in the order written here. Orders with
    // `pagamento` 0 pass whatever payment mask is chosen.
    query.prepare(QStringLiteral(
                      "select user_caixa, user_entrada, user_entrega, desconto, entrega, total,"
                      " pagamento, horario from pedido where ")
                  + condicaoPedidos(f) + QStringLiteral(" order by horario"));
    vincularPedidos(query, p, f);
    if (!executarSempreNoModelo(query, model))
        ApoioConsulta::registrarFalha(query, "LerPedidosAnalise");
}

QueryUtility::SomasSelecao QueryUtility::LerSomasPedidosAnalise(const PeriodoAnalise &p,
                                                                const FiltroAnalise &f)
{
    SomasSelecao s;
    QSqlQuery query;
    // What "Total em vendas" counts, through the list's filters.
    query.prepare(QStringLiteral("select coalesce(sum(pedido.total),0), coalesce(sum(%1),0),"
                                 " coalesce(sum(pedido.entrega),0), coalesce(sum(pedido.servico),0),"
                                 " coalesce(sum(pedido.couvert),0), coalesce(sum(pedido.total),0)"
                                 " from pedido where %2 and ")
                      .arg(descontoNaVenda(), condicaoPedidoVendidoNoDia())
                  + condicaoPedidos(f));
    // Both conditions apply at once: the order must count as sold and pass the list's filters. A
    // filter that selects only orders not counted as sold therefore gives sums of 0 while the list
    // still shows rows.
    vincularPedidos(query, p, f);
    if (!query.exec() || !query.next()) {
        ApoioConsulta::registrarFalha(query, "LerSomasPedidosAnalise");
        return s;
    }
    s.total = query.value(0).toDouble();
    s.descontos = query.value(1).toDouble();
    s.entregas = query.value(2).toDouble();
    s.servicos = query.value(3).toDouble();
    s.couverts = query.value(4).toDouble();
    s.vendas = query.value(5).toDouble();
    return s;
}

QueryUtility::TotaisAnalise QueryUtility::LerTotaisAnalise(const PeriodoAnalise &p,
                                                           const double *pagamentos)
{
    TotaisAnalise t;
    QSqlQuery query;
    // The inner select works out the discount and the day's columns for each order, and the outer
    // one sums them in a single row. The positions read below depend on this list: somasNoDia
    // starts at column 6, and the settled discount is read from column 8, so a column added before
    // them shifts both. Its period is written into the text as numbers, while the rest uses the
    // bound :ini and :fim.
    query.prepare(QStringLiteral(
                      "select count(*), coalesce(sum(v.entrega),0), coalesce(sum(v.desconto),0),"
                      " coalesce(sum(v.total),0), coalesce(sum(v.servico),0),"
                      " coalesce(sum(v.couvert),0), %1, (%5) from"
                      " (select pedido.entrega, %2 as desconto, pedido.total, pedido.servico,"
                      " coalesce(pedido.couvert,0) as couvert, %3 from pedido"
                      " where pedido.horario between :ini and :fim and %4) v")
                      .arg(somasNoDia(QStringLiteral("v")), descontoNaVenda(),
                           colunasNoDia(QStringLiteral("pedido"), p), condicaoPedidoVendidoNoDia(),
                           descontoQuitadoSql(QString::number(p.inicio), QString::number(p.fim))));
    vincularPeriodo(query, p);
    if (!query.exec() || !query.next()) {
        ApoioConsulta::registrarFalha(query, "LerTotaisAnalise");
        return t;
    }
    // A caller that already has the payments total passes it and saves a query. Without it the
    // total is read here, and `lido` then tells whether that read worked: the order figures are
    // filled in even when it did not, so `t.lido` has to be checked.
    bool lido = pagamentos != nullptr;
    const double recebido = lido ? *pagamentos : LerPagamentosPeriodo(p, &lido);
    t.lido = lido;
    t.pedidos = query.value(0).toInt();
    t.entregas = query.value(1).toDouble();
    t.total = query.value(3).toDouble();
    t.servicos = query.value(4).toDouble();
    t.couverts = query.value(5).toDouble();
    // Both calls receive t.recebidoContas, the second after the first has worked on it, so their
    // order matters. The discount of the sold orders (column 2) is not stored directly but goes
    // through the second call together with the settled one.
    linhasNoDia(query, 6, recebido, &t.aReceber, &t.recebidoContas);
    somarDescontoQuitado(query.value(8).toDouble(), query.value(2).toDouble(), &t.descontos,
                         &t.recebidoContas);
    return t;
}

QueryUtility::MediasAnalise QueryUtility::LerMediasAnalise(const PeriodoAnalise &p,
                                                           int primeiraComanda)
{
    // The sold orders summed per table occupancy and kind first (a table's
    // people count once per order on it), then the kinds of service: an
    // address makes a phone order; otherwise a table number below the first
    // comanda a table, anything else a comanda.
    QSqlQuery query;
    // With a first comanda of 100, table number 12 counts as a table and number 100 as a comanda;
    // an order with no table and no address is a comanda too. Three orders at a table of 4 people
    // are one row with n = 3 and add 12 people. The value averaged is the total less the discount.
    // The mesa join comes after the grouping, so it is made per table and not per order.
    query.prepare(QStringLiteral(
                      "select"
                      " coalesce(sum(case when v.fone then v.n end),0),"
                      " coalesce(sum(case when v.fone then v.valor end),0),"
                      " coalesce(sum(case when %1 then v.n end),0),"
                      " coalesce(sum(case when %1 then v.valor end),0),"
                      " coalesce(sum(case when %1 then v.n*mesa.num_pessoas end),0),"
                      " coalesce(sum(case when %2 then v.n end),0),"
                      " coalesce(sum(case when %2 then v.valor end),0),"
                      " coalesce(sum(v.n),0), coalesce(sum(v.valor),0) from"
                      " (select pedido.id_mesa, pedido.id_endereco>0 as fone, count(*) as n,"
                      " sum(pedido.total-%4) as valor from pedido"
                      " where pedido.horario between :ini and :fim and %3"
                      " group by pedido.id_mesa, fone) v"
                      " left join mesa on v.id_mesa>0 and v.id_mesa=mesa.id_mesa")
                      .arg(QStringLiteral("not v.fone and v.id_mesa>0 and mesa.num_mesa<:comanda"),
                           QStringLiteral("not v.fone and (v.id_mesa=0 or mesa.num_mesa>=:comanda)"),
                           condicaoPedidoVendidoNoDia(), descontoNaVenda()));
    vincularPeriodo(query, p);
    // The placeholder occurs several times in the text, since the two conditions are repeated in
    // each sum; one bind by name fills them all.
    query.bindValue(QStringLiteral(":comanda"), primeiraComanda);
    MediasAnalise m;
    if (!query.exec() || !query.next()) {
        ApoioConsulta::registrarFalha(query, "LerMediasAnalise");
        return m;
    }
    // Set only after a row was read, so a caller can tell a failed read from a period without
    // orders, where the counts are 0 as well.
    m.lido = true;
    m.fone = query.value(0).toInt();
    m.valorFone = query.value(1).toDouble();
    m.mesa = query.value(2).toInt();
    m.valorMesa = query.value(3).toDouble();
    m.pessoasMesa = query.value(4).toLongLong();
    m.comanda = query.value(5).toInt();
    m.valorComanda = query.value(6).toDouble();
    m.geral = query.value(7).toInt();
    m.valorGeral = query.value(8).toDouble();
    return m;
}

bool QueryUtility::LerPagamentosPorDia(const PeriodoAnalise &p, QVector<PagamentoDia> *linhas,
                                       const QString &caixa)
{
    // Cleared before the read, so after a failure the caller holds an empty list and not the rows
    // of an earlier period.
    linhas->clear();
    QSqlQuery query;
    // Has to be set before the query runs. The rows are read once from first to last, so the
    // driver need not keep them for moving back.
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("select %1, g.modopagto, sum(g.valor), sum(%2), sum(%3), sum(%4)"
                                 " from %5 group by g.dia, g.modopagto order by g.dia, g.modopagto")
                      .arg(kDataDoDia, kDinheiro, pix(), cartao(), pagamentosAgrupados(p, caixa)));
    vincularCaixa(query, p, caixa);
    if (!query.exec()) {
        ApoioConsulta::registrarFalha(query, "LerPagamentosPorDia");
        return false;
    }
    // One entry per day and payment kind: a day with cash and card payments gives two. The last
    // three numbers split the entry's sum into cash, PIX and card.
    while (query.next())
        linhas->append({QDate::fromString(query.value(0).toString(), Qt::ISODate),
                        query.value(1).toInt(), query.value(2).toDouble(),
                        query.value(3).toDouble(), query.value(4).toDouble(),
                        query.value(5).toDouble()});
    return true;
}

void QueryUtility::LerFechamentosAnalise(const PeriodoAnalise &p, const QString &caixa,
                                         QSqlQueryModel *model)
{
    // Each day is marked when a session not yet signed off holds some of its
    // money: one of its cashier's, opened before her last payment that day.
    const QString aberto = QStringLiteral("if(max(aberta.id_usuario is not null),' (caixa aberto)','')");
    // Without a cashier the mark is appended to the date; with one it goes after the name, in an
    // extra Caixa column, so the columns after it move by one. The amounts pass through format(),
    // which returns text such as 1,234.50, not numbers to add up again. The total adds the three
    // columns shown, not all the payments of the day.
    const QString sql =
        QStringLiteral("select %1 as Data, %2,%3"
                       " format(sum(%4),2) as 'Venda Cartão (R$)',"
                       " format(sum(%5),2) as 'Venda Dinheiro (R$)',"
                       " format(sum(%6),2) as 'Venda Pix (R$)',"
                       " format(sum(%4)+sum(%5)+sum(%6),2) as 'Total (R$)'"
                       " from %7 left join usuario caixa on caixa.id_usuario=g.id_caixa"
                       " left join (select fechamentocaixa.id_usuario,"
                       " min(fechamentocaixa.hor_abertura) as desde from fechamentocaixa where %8"
                       " group by fechamentocaixa.id_usuario) aberta"
                       " on aberta.id_usuario=g.id_caixa and aberta.desde<=g.ultimo"
                       " where g.modopagto in (1,2) or (bandeira.id_bandeira is not null and %9)"
                       " group by g.dia order by g.dia")
            .arg(caixa.isEmpty()
                     ? QStringLiteral("concat(date_format(%1,'%d/%m/%Y'),%2)").arg(kDataDoDia, aberto)
                     : QStringLiteral("date_format(%1,'%d/%m/%Y')").arg(kDataDoDia),
                 kDiaSemana.arg(kDataDoDia),
                 caixa.isEmpty() ? QString()
                                 : QStringLiteral(" concat(max(caixa.nome),%1) as Caixa,").arg(aberto),
                 cartao(), kDinheiro, pix(),
                 pagamentosAgrupados(p, caixa, QStringLiteral(", pg.id_caixa"),
                                     QStringLiteral(", max(pg.data) as ultimo")),
                 sessaoAbertaSql(), condicaoPagoNaLoja(QStringLiteral("g")));
    QSqlQuery query;
    query.prepare(sql);
    vincularCaixa(query, p, caixa);
    if (!executarSempreNoModelo(query, model))
        ApoioConsulta::registrarFalha(query, "leFechamentoCaixa ");
}

void QueryUtility::LerSatAnalise(const PeriodoAnalise &p, QSqlQueryModel *model)
{
    QSqlQuery query;
    // `timestamp` holds epoch seconds, hence from_unixtime for the text and the plain number for
    // the period. The left join keeps a SAT sale whose order is gone, with empty amounts. For the
    // last column, a total of 100 with 5 of delivery, 10 of discount and 8 of service gives 87.
    query.prepare(QStringLiteral(
                      "select from_unixtime(timestamp, '%d/%m/%Y %H:%i') as Data, %1,"
                      " desconto as 'Desconto (R$)', entrega as 'Entrega (R$)',"
                      " servico as 'Serviço (R$)', total as 'Valor (R$)',"
                      " (entrega + total - desconto - servico) as 'Total SAT (R$)'"
                      " from sat_venda left join pedido on sat_venda.pedido = pedido.id_pedido"
                      " where timestamp between :ini and :fim order by timestamp")
                      .arg(kDiaSemana.arg(QStringLiteral("from_unixtime(timestamp)"))));
    vincularPeriodo(query, p);
    if (!executarSempreNoModelo(query, model))
        ApoioConsulta::registrarFalha(query, "lesat ");
}

bool QueryUtility::LerRetiradasAnalise(const PeriodoAnalise &p, QSqlQueryModel *model)
{
    QSqlQuery query;
    // The left join keeps a withdrawal in the list, without a name, when its user is no longer
    // registered.
    query.prepare(QStringLiteral(
        "select retirada.data, usuario.nome, retirada.valor, retirada.descricao from retirada"
        " left join usuario on retirada.id_user=usuario.id_usuario"
        " where retirada.data between :ini and :fim order by retirada.data"));
    vincularPeriodo(query, p);
    return executarNoModelo(query, model, false, "lerRetiradas");
}

double QueryUtility::LerContasPagasAnalise(const PeriodoAnalise &p)
{
    // `data` is compared with "yyyy-MM-dd" text, so bills count by whole days even when the period
    // starts or ends at another hour.
    return somaPorDia(QStringLiteral("select sum(valor) from contaspagas where data between :ini and :fim"),
                      p, "lerTotalContasPagas");
}

double QueryUtility::LerDespesasAnalise(const PeriodoAnalise &p)
{
    // Same rule as the paid bills, on the column `dia`.
    return somaPorDia(QStringLiteral("select sum(valor) from despesas where dia between :ini and :fim"),
                      p, "lerTotalDespesas");
}

bool QueryUtility::LerAlteracoesAnalise(const PeriodoAnalise &p, const QString &caixa,
                                        QSqlQueryModel *model)
{
    QString sql = QStringLiteral(
        "select dataHora as Data, userEntrada as Entrada, userCaixa as Caixa, quantOrg as Qtde,"
        " quantFinal as Nova, saldo as Saldo, item as Item, format(precoUnit,2) as 'Preço (R$)',"
        " format(valorAlt,2) as 'Total (R$)' from alteracao"
        " where dataHora between :ini and :fim");
    // The placeholder is added under the same test that binds it further down.
    if (!caixa.isEmpty())
        sql += QStringLiteral(" and userCaixa = :caixa");
    // The change times are the station's local date and time.
    const QString formato = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    QSqlQuery query;
    query.prepare(sql);
    // The bounds are turned into the same local form, largest unit first, so that comparing with
    // dataHora follows time order.
    query.bindValue(QStringLiteral(":ini"), QDateTime::fromSecsSinceEpoch(p.inicio).toString(formato));
    query.bindValue(QStringLiteral(":fim"), QDateTime::fromSecsSinceEpoch(p.fim).toString(formato));
    if (!caixa.isEmpty())
        query.bindValue(QStringLiteral(":caixa"), caixa);
    return executarNoModelo(query, model, false, "lerAlteracoes");
}

bool QueryUtility::LerUsuariosAnalise(QSqlQueryModel *model)
{
    QSqlQuery query;
    // Takes no period: it lists all users, inactive ones included, since it has no condition on
    // them.
    query.prepare(QStringLiteral("select id_usuario, username, tipo from usuario order by id_usuario"));
    return executarNoModelo(query, model, false, "LerUsuariosAnalise");
}

// The entries sold since then are read once from the twelve months' lines
// (the order's time, the lines' covering index) and the catalogue is joined
// against them: the cost is that of the twelve months whatever the history
// before them (a look-up per entry walks its lines from the oldest).
bool QueryUtility::LerNaoVendidos(qint64 desde, QSqlQueryModel *model)
{
    QSqlQuery query;
    // `v` holds the prices sold since :desde, and the rows that find no match in it are the unsold
    // ones. The match is by price and not by catalogue entry, so an entry counts as sold when
    // another one with the same id_preco was sold. The test on tipomenu also drops entries without
    // a menu, because a comparison with null is not true. At most 200 rows come back, the dearest
    // first.
    query.prepare(QStringLiteral(
                      "select item.item_nome as Item, menu.itemmenu as Menu, preco.preco as 'Preço (R$)'"
                      " from cardapio left join preco on cardapio.id_preco=preco.id_preco"
                      " left join item on preco.id_item=item.id_item"
                      " left join menu on cardapio.id_menu=menu.id_menu"
                      " left join (select distinct vendido.id_preco from"
                      " (select distinct pedido_detalhe.id_cardapio from pedido"
                      " inner join pedido_detalhe on pedido_detalhe.id_pedido=pedido.id_pedido where ")
                  + linhaVendidaDesde()
                  + QStringLiteral(
                      ") linhas inner join cardapio vendido on vendido.id_cardapio=linhas.id_cardapio) v"
                      " on v.id_preco=cardapio.id_preco"
                      " where menu.tipomenu!=8 and v.id_preco is null"
                      " order by preco.preco desc, menu.tipomenu asc limit 200"));
    query.bindValue(QStringLiteral(":desde"), desde);
    return executarNoModelo(query, model, false, "lerNaoVendidos");
}

bool QueryUtility::LerVendasDesde(qint64 desde, QSqlQueryModel *model)
{
    // The lines of sold orders summed per catalogue entry first; the menu
    // tables join the sums.
    QSqlQuery query;
    // straight_join makes the server join in the order written, starting from the sums, so the
    // menu tables are looked up once per sold entry. The outer grouping by price then merges
    // entries that share one: 3 units sold under one menu and 2 under another give a single row of
    // 5. The value is price times quantity, before any discount on the order.
    query.prepare(QStringLiteral(
                      "select straight_join item.item_nome as 'Item', menu.itemmenu as 'Menu',"
                      " sum(v.qtde) as Qtde, sum(v.valor) as 'Total (R$)' from"
                      " (select pedido_detalhe.id_cardapio, sum(pedido_detalhe.qtde) as qtde,"
                      " sum(pedido_detalhe.preco*pedido_detalhe.qtde) as valor from pedido"
                      " inner join pedido_detalhe on pedido_detalhe.id_pedido=pedido.id_pedido"
                      " where ")
                  + linhaVendidaDesde()
                  + QStringLiteral(
                      " group by pedido_detalhe.id_cardapio) v"
                      " inner join cardapio on v.id_cardapio=cardapio.id_cardapio"
                      " inner join preco on cardapio.id_preco=preco.id_preco"
                      " inner join item on preco.id_item=item.id_item"
                      " inner join menu on cardapio.id_menu=menu.id_menu"
                      " group by preco.id_preco order by sum(v.valor) desc"));
    // The limit is in epoch seconds like `pedido.horario`, and an order placed exactly at that
    // second is included.
    query.bindValue(QStringLiteral(":desde"), desde);
    return executarNoModelo(query, model, false, "lerVendas");
}
