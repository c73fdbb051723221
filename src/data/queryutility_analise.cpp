#include "data/queryutility_analise.h"

#include "core/dinheiro.h"
#include "data/leituramodelo.h"
#include "data/queryutility_apoio.h"
#include "data/queryutility_caixa.h"

#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {

const QString kDiaSemana = QStringLiteral(
    "case from_unixtime(%1,'%w') when 0 then 'Domingo' when 1 then 'Segunda'"
    " when 2 then 'Terça' when 3 then 'Quarta' when 4 then 'Quinta' when 5 then 'Sexta'"
    " when 6 then 'Sábado' end as 'Dia da Semana'");

void vincularPeriodo(QSqlQuery &query, const QueryUtility::PeriodoAnalise &p)
{
    query.bindValue(QStringLiteral(":ini"), p.inicio);
    query.bindValue(QStringLiteral(":fim"), p.fim);
}

// The period's days as "yyyy-MM-dd", for the tables kept by date.
QString diaLocal(qint64 segundos)
{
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

// The cash sessions opened in the period (of the cashier with this login
// name, when given), one row each with its sales: those its count wrote, or
// an open session's so far, as the cash review shows them.
QString sessoesDoPeriodo(const QString &caixa)
{
    using namespace QueryUtility;
    return QStringLiteral(
               "(select fechamentocaixa.hor_abertura, usuario.nome, %1 as aberta, %2 as cartao,"
               " %3 as dinheiro, %4 as pix from fechamentocaixa left join usuario"
               " on fechamentocaixa.id_usuario = usuario.id_usuario"
               " where fechamentocaixa.hor_abertura between :ini and :fim%5) sessao")
        .arg(sessaoAbertaSql(), vendasSessaoSql(3, QStringLiteral("venda_cartao")),
             vendasSessaoSql(1, QStringLiteral("venda_dinheiro")),
             vendasSessaoSql(2, QStringLiteral("vendapix")),
             caixa.isEmpty() ? QString() : QStringLiteral(" and usuario.username = :caixa"));
}

void vincularSessoes(QSqlQuery &query, const QueryUtility::PeriodoAnalise &p, const QString &caixa)
{
    vincularPeriodo(query, p);
    if (!caixa.isEmpty())
        query.bindValue(QStringLiteral(":caixa"), caixa);
}

} // namespace

QueryUtility::PeriodoAnalise QueryUtility::periodoAnalise(const QDate &primeiro, const QDate &ultimo)
{
    PeriodoAnalise p;
    p.inicio = QDateTime(primeiro, QTime(0, 0, 0)).toSecsSinceEpoch();
    p.fim = ultimo < primeiro ? p.inicio - 1 : QDateTime(ultimo, QTime(23, 59, 59)).toSecsSinceEpoch();
    return p;
}

QString QueryUtility::condicaoPedidoVendido(const QString &tabela)
{
    return QStringLiteral("%1.status in (1,2,4,8,16,64,256,512,1024)").arg(tabela);
}

QString QueryUtility::condicaoVendaAPrazo(const QString &tabela)
{
    return QStringLiteral("(%1.pagamento in (8,64) or coalesce(%1.horario_quitacao,0)>0)")
        .arg(tabela);
}

QString QueryUtility::descontoDoPedido(const QString &tabela)
{
    return QStringLiteral("(%1.desconto+case when coalesce(%1.id_mesa,0)>0 and %2"
                          " then %1.voucher else 0 end)")
        .arg(tabela, condicaoVendaAPrazo(tabela));
}

QString QueryUtility::devidoNaConta(const QString &tabela)
{
    return QStringLiteral("(%1.total+%1.servico+%1.entrega+coalesce(%1.couvert,0)-%2"
                          "-coalesce((select sum(pago_conta.valor) from formapagto pago_conta"
                          " where pago_conta.id_pedido=%1.id_pedido),0))")
        .arg(tabela, descontoDoPedido(tabela));
}

namespace {

// What the bill came to, and what the payments of its own day paid of it.
QString valorDaConta(const QString &t)
{
    return QStringLiteral("(%1.total+%1.entrega+%1.servico+%1.couvert-%2)")
        .arg(t, QueryUtility::descontoDoPedido(t));
}

QString pagoNoDia(const QString &t)
{
    return QStringLiteral("(select coalesce(sum(pago_dia.valor),0) from formapagto pago_dia"
                          " where pago_dia.id_pedido=%1.id_pedido"
                          " and from_unixtime(pago_dia.data,'%Y-%m-%d')"
                          "=from_unixtime(%1.horario,'%Y-%m-%d'))")
        .arg(t);
}

} // namespace

QString QueryUtility::aReceberNoDia(const QString &tabela)
{
    return QStringLiteral("case when %1 then greatest(%2-%3,0) else 0 end")
        .arg(condicaoVendaAPrazo(tabela), valorDaConta(tabela), pagoNoDia(tabela));
}

QString QueryUtility::recebidoAlemNoDia(const QString &tabela)
{
    return QStringLiteral("case when %1 then greatest(%3-%2,0) else 0 end")
        .arg(condicaoVendaAPrazo(tabela), valorDaConta(tabela), pagoNoDia(tabela));
}

double QueryUtility::LerRecebidoContas(const PeriodoAnalise &p, bool *ok)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
                      "select coalesce(sum(recebido.valor),0) from formapagto recebido"
                      " inner join pedido conta on conta.id_pedido=recebido.id_pedido"
                      " where recebido.data between :ini and :fim and %1 and %2"
                      " and from_unixtime(recebido.data,'%Y-%m-%d')"
                      ">from_unixtime(conta.horario,'%Y-%m-%d')")
                      .arg(condicaoVendaAPrazo(QStringLiteral("conta")),
                           condicaoPedidoVendido(QStringLiteral("conta"))));
    vincularPeriodo(query, p);
    const bool lido = query.exec() && query.next();
    if (!lido)
        ApoioConsulta::registrarFalha(query, "LerRecebidoContas");
    if (ok)
        *ok = lido;
    return lido ? query.value(0).toDouble() : 0;
}

QString QueryUtility::condicaoPagamentoVendido(const QString &pagamento)
{
    // A payment counts unless its order is there and not sold.
    return QStringLiteral("not exists (select 1 from pedido vendido where vendido.id_pedido=%1.id_pedido"
                          " and not (%2))")
        .arg(pagamento, condicaoPedidoVendido(QStringLiteral("vendido")));
}

namespace {

// The filters of the order list after "where"; the iFood cancellation
// (32384) shares bits with other statuses: the "Cancelados" choice (32)
// takes it, the others never do.
QString condicaoPedidos(const QueryUtility::FiltroAnalise &f)
{
    QString sql = QStringLiteral(
        "horario between :ini and :fim and (pagamento & :pagto or pagamento=0)"
        " and ((status <> 32384 and status & :status) or (status = 32384 and :cancelados))");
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
    return QStringLiteral("pedido.horario>=:desde and pedido_detalhe.preco>0 and ")
        + QueryUtility::condicaoPedidoVendido();
}

void vincularPedidos(QSqlQuery &query, const QueryUtility::PeriodoAnalise &p,
                     const QueryUtility::FiltroAnalise &f)
{
    vincularPeriodo(query, p);
    query.bindValue(QStringLiteral(":pagto"), f.pagamento);
    query.bindValue(QStringLiteral(":status"), f.status);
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
                      .arg(descontoDoPedido(), condicaoPedidoVendido())
                  + condicaoPedidos(f));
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

QueryUtility::TotaisAnalise QueryUtility::LerTotaisAnalise(const PeriodoAnalise &p)
{
    TotaisAnalise t;
    QSqlQuery query;
    query.prepare(QStringLiteral(
                      "select count(*), coalesce(sum(entrega),0), coalesce(sum(%1),0),"
                      " coalesce(sum(total),0), coalesce(sum(servico),0), coalesce(sum(couvert),0),"
                      " coalesce(sum(%2),0), coalesce(sum(%3),0)"
                      " from pedido where horario between :ini and :fim and %4")
                      .arg(descontoDoPedido(), aReceberNoDia(), recebidoAlemNoDia(),
                           condicaoPedidoVendido()));
    vincularPeriodo(query, p);
    if (!query.exec() || !query.next()) {
        ApoioConsulta::registrarFalha(query, "LerTotaisAnalise");
        return t;
    }
    bool recebidoLido = false;
    const double recebido = LerRecebidoContas(p, &recebidoLido);
    t.lido = recebidoLido;
    t.pedidos = query.value(0).toInt();
    t.entregas = query.value(1).toDouble();
    t.descontos = query.value(2).toDouble();
    t.total = query.value(3).toDouble();
    t.servicos = query.value(4).toDouble();
    t.couverts = query.value(5).toDouble();
    t.aReceber = query.value(6).toDouble();
    t.recebidoContas = arredondarCentavos(query.value(7).toDouble() + recebido);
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
                           condicaoPedidoVendido(), descontoDoPedido()));
    vincularPeriodo(query, p);
    query.bindValue(QStringLiteral(":comanda"), primeiraComanda);
    MediasAnalise m;
    if (!query.exec() || !query.next()) {
        ApoioConsulta::registrarFalha(query, "LerMediasAnalise");
        return m;
    }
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

bool QueryUtility::LerPagamentosPorDia(const PeriodoAnalise &p, QVector<PagamentoDia> *linhas)
{
    linhas->clear();
    QSqlQuery query;
    query.setForwardOnly(true);
    query.prepare(QStringLiteral(
        "select from_unixtime(data,'%Y-%m-%d') as dia, modopagto, sum(valor) from formapagto"
        " where data between :ini and :fim and ")
        + condicaoPagamentoVendido()
        + QStringLiteral(" group by dia, modopagto order by dia, modopagto"));
    vincularPeriodo(query, p);
    if (!query.exec()) {
        ApoioConsulta::registrarFalha(query, "LerPagamentosPorDia");
        return false;
    }
    while (query.next())
        linhas->append({QDate::fromString(query.value(0).toString(), Qt::ISODate),
                        query.value(1).toInt(), query.value(2).toDouble()});
    return true;
}

void QueryUtility::LerFechamentosAnalise(const PeriodoAnalise &p, const QString &caixa,
                                         QSqlQueryModel *model)
{
    const QString dia = kDiaSemana.arg(QStringLiteral("hor_abertura"));
    QString sql;
    if (caixa.isEmpty()) {
        sql = QStringLiteral(
                  "select concat(from_unixtime(hor_abertura,'%d/%m/%Y'),"
                  " if(max(aberta),' (caixa aberto)','')) as Data, %1,"
                  " format(sum(cartao),2) as 'Venda Cartão (R$)',"
                  " format(sum(dinheiro),2) as 'Venda Dinheiro (R$)',"
                  " format(sum(pix),2) as 'Venda Pix (R$)',"
                  " format(sum(cartao)+sum(dinheiro)+sum(pix),2) as 'Total (R$)'"
                  " from %2 group by from_unixtime(hor_abertura,'%d/%m/%Y') order by min(hor_abertura)")
                  .arg(dia, sessoesDoPeriodo(caixa));
    } else {
        sql = QStringLiteral(
                  "select from_unixtime(hor_abertura,'%d/%m/%Y %H:%i') as Data, %1,"
                  " concat(nome, if(aberta,' (caixa aberto)','')) as Caixa,"
                  " format(cartao,2) as 'Venda Cartão (R$)',"
                  " format(dinheiro,2) as 'Venda Dinheiro (R$)',"
                  " format(pix,2) as 'Venda Pix (R$)',"
                  " format(cartao+dinheiro+pix,2) as 'Total (R$)'"
                  " from %2 order by hor_abertura")
                  .arg(dia, sessoesDoPeriodo(caixa));
    }
    QSqlQuery query;
    query.prepare(sql);
    vincularSessoes(query, p, caixa);
    if (!executarSempreNoModelo(query, model))
        ApoioConsulta::registrarFalha(query, "leFechamentoCaixa ");
}

// The PIX sales of the sessions listed, summed as numbers (the list's column
// is text formatted by the database).
double QueryUtility::LerPixAnalise(const PeriodoAnalise &p, const QString &caixa)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select sum(pix) from ") + sessoesDoPeriodo(caixa));
    vincularSessoes(query, p, caixa);
    return soma(query, "LerPixAnalise");
}

void QueryUtility::LerSatAnalise(const PeriodoAnalise &p, QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
                      "select from_unixtime(timestamp, '%d/%m/%Y %H:%i') as Data, %1,"
                      " desconto as 'Desconto (R$)', entrega as 'Entrega (R$)',"
                      " servico as 'Serviço (R$)', total as 'Valor (R$)',"
                      " (entrega + total - desconto - servico) as 'Total SAT (R$)'"
                      " from sat_venda left join pedido on sat_venda.pedido = pedido.id_pedido"
                      " where timestamp between :ini and :fim order by timestamp")
                      .arg(kDiaSemana.arg(QStringLiteral("timestamp"))));
    vincularPeriodo(query, p);
    if (!executarSempreNoModelo(query, model))
        ApoioConsulta::registrarFalha(query, "lesat ");
}

bool QueryUtility::LerRetiradasAnalise(const PeriodoAnalise &p, QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select retirada.data, usuario.nome, retirada.valor, retirada.descricao from retirada"
        " left join usuario on retirada.id_user=usuario.id_usuario"
        " where retirada.data between :ini and :fim order by retirada.data"));
    vincularPeriodo(query, p);
    return executarNoModelo(query, model, false, "lerRetiradas");
}

double QueryUtility::LerContasPagasAnalise(const PeriodoAnalise &p)
{
    return somaPorDia(QStringLiteral("select sum(valor) from contaspagas where data between :ini and :fim"),
                      p, "lerTotalContasPagas");
}

double QueryUtility::LerDespesasAnalise(const PeriodoAnalise &p)
{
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
    if (!caixa.isEmpty())
        sql += QStringLiteral(" and userCaixa = :caixa");
    // The change times are the station's local date and time.
    const QString formato = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    QSqlQuery query;
    query.prepare(sql);
    query.bindValue(QStringLiteral(":ini"), QDateTime::fromSecsSinceEpoch(p.inicio).toString(formato));
    query.bindValue(QStringLiteral(":fim"), QDateTime::fromSecsSinceEpoch(p.fim).toString(formato));
    if (!caixa.isEmpty())
        query.bindValue(QStringLiteral(":caixa"), caixa);
    return executarNoModelo(query, model, false, "lerAlteracoes");
}

bool QueryUtility::LerUsuariosAnalise(QSqlQueryModel *model)
{
    QSqlQuery query;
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
    query.bindValue(QStringLiteral(":desde"), desde);
    return executarNoModelo(query, model, false, "lerVendas");
}
