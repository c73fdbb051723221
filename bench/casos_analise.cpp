/*
 * Adds the cases of the sales analysis to the benchmark's list. Some call the data layer directly;
 * others drive the real screen through a small subclass, built once and shared by the cases that
 * need it. All of them use one period, worked out from the context's dates, on both the program's
 * side and the plain side. Where a figure of the screen takes several statements, the plain side
 * runs them in turn and adds up their rows.
 */
#include "caso.h"

#include "data/queryutility_analise.h"
#include "data/queryutility_leiturapedidos.h"
#include "data/queryutility_pagamentos.h"
#include "reports/analisevendas.h"
#include "reports/textosanalise.h"

#include <QSqlQueryModel>

#include <memory>

// The sales analysis over the generated year, each figure against the plain
// statements that answer the same question: the screen's two figure routines
// as it runs them for a year, and the lists it reads.
namespace Bench {

namespace {

// Deriving from the screen gives access to its routines, period and models, so a case can run them
// without any user input.
class AnaliseAno : public AnaliseVendas
{
public:
    // The base constructor runs first and sets up the screen; the period is put in place
    // afterwards, so the later calls cover the year.
    AnaliseAno(qint64 inicio, qint64 fim) : AnaliseVendas(nullptr)
    {
        dataInicial = QDateTime::fromSecsSinceEpoch(inicio);
        dataFinal = QDateTime::fromSecsSinceEpoch(fim);
    }
    int diario()
    {
        RelatorioDiario();
        return modelDiario->rowCount();
    }
    int dias()
    {
        TotalDiario();
        int n = 0;
        // Adds up the number of days held in each entry of the summary. The total shows in the
        // rows column as a check on the length of the period.
        for (int d : resumo.dias)
            n += d;
        return n;   // days of the period
    }
    // Calls the button's slot directly, so the timed work is what a click would start.
    int itens()
    {
        on_pushButton_atualizaritens_clicked();
        return modelItensVendidos->rowCount();
    }
};

// Begins with " and " because it is always added after an existing where condition. It is asked
// for without an alias, so it goes into statements where the order table keeps its own name.
const QString kVendido = QStringLiteral(" and ") + QueryUtility::condicaoPedidoVendido();

} // namespace

void casosAnalise(QVector<Caso> &casos, const Contexto &contexto)
{
    // Built at the first call (its constructor reads today's figures), untimed.
    auto tela = std::make_shared<std::unique_ptr<AnaliseAno>>();
    // Takes whole dates rather than the context's seconds. From here on both sides use p.inicio
    // and p.fim; mixing in the context's own limits would make them count different orders.
    const QueryUtility::PeriodoAnalise p = QueryUtility::periodoAnalise(
        QDateTime::fromSecsSinceEpoch(contexto.anoAtras).date(),
        QDateTime::fromSecsSinceEpoch(contexto.fim).date());
    // Three cases carry this hook, since a name filter may leave out any of them. The pointer is
    // shared by all copies, so the first call builds the screen and later ones find it there.
    auto preparar = [tela, p]() {
        if (!*tela)
            tela->reset(new AnaliseAno(p.inicio, p.fim));
    };
    // Has no column name, so each statement that uses it must end with the column to be tested.
    const QString periodo = QStringLiteral(" between %1 and %2").arg(p.inicio).arg(p.fim);

    // The daily totals: the payments by day and kind, summed by weekday.
    const QString diasPuro = QStringLiteral("select from_unixtime(f.data,'%Y-%m-%d'), f.modopagto,"
                                            " sum(f.valor) from ")
                             + pagamentosContados + QStringLiteral(" where f.data") + periodo
                             + QStringLiteral(" and ") + condicaoPagamentosContados
                             + QStringLiteral(" group by 1, 2");
    // The summing by weekday happens in resumirDiario(), in the program's time only; the plain
    // side stops at the grouped payments. The row count is that of the payment groups, plus one if
    // the summary holds no sales, which also puts its result to use.
    Caso totais{QStringLiteral("Análise de Vendas: totais diários, um ano"),
                 [p]() {
                     QVector<QueryUtility::PagamentoDia> linhas;
                     QueryUtility::LerPagamentosPorDia(p, &linhas);
                     const ResumoDiario r = resumirDiario(
                         linhas, QDateTime::fromSecsSinceEpoch(p.inicio).date(),
                         QDateTime::fromSecsSinceEpoch(p.fim).date());
                     return linhas.size() + (r.vendas() > 0 ? 0 : 1);
                 },
                 diasPuro};
    casos << totais;

    // The daily results tab: those totals, the SAT sales and the sessions.
    Caso dias{QStringLiteral("Análise de Vendas: TotalDiario (resultados diários), um ano"),
              [tela]() { return (*tela)->dias(); }, QString()};
    // The hook runs before the calls of both sides, but after the first it only tests a pointer.
    dias.antes = preparar;
    dias.puro = [periodo, diasPuro]() {
        int linhas = executarPuro(diasPuro);
        // A sum without group by, so it adds exactly one row whatever the period.
        linhas += executarPuro(QStringLiteral(
            "select sum(pedido.total) from sat_venda inner join pedido on"
            " sat_venda.pedido=pedido.id_pedido where sat_venda.timestamp") + periodo);
        // The left join keeps SAT sales whose order is not found, which the sum above leaves out.
        linhas += executarPuro(QStringLiteral(
            "select timestamp, desconto, entrega, servico, total from sat_venda left join pedido"
            " on sat_venda.pedido=pedido.id_pedido where timestamp") + periodo);
        // The cash sessions' kinds of money by the day of each payment.
        linhas += executarPuro(QStringLiteral(
            "select from_unixtime(f.data,'%Y-%m-%d'), sum(if(f.modopagto=1, f.valor, 0)),"
            " sum(if(b.codigo='PIX', f.valor, 0)),"
            " sum(if(b.id_bandeira is not null and coalesce(b.codigo,'')!='PIX', f.valor, 0))"
            " from formapagto f left join bandeira_cartaocredito b on b.id_bandeira=f.id_bandeira"
            " where f.data") + periodo + QStringLiteral(" and (f.modopagto=1 or b.id_bandeira is not null)"
            " group by 1"));
        return linhas;
    };
    casos << dias;

    // The first tab: the period's orders with their sums, the billing and
    // averages, the items. A year lists every one of its orders.
    Caso diario{QStringLiteral("Análise de Vendas: RelatorioDiario (lista do ano), um ano"),
                [tela]() { return (*tela)->diario(); }, QString()};
    diario.antes = preparar;
    // The long sum takes from each order what was paid for it on its own day and never goes below
    // zero. With a total of 50, a delivery fee of 5 and 30 paid that day, 25 is left; with 60 paid
    // it counts 0, so an overpaid order does not lower the others.
    diario.puro = [periodo]() {
        int linhas = executarPuro(QStringLiteral(
            "select user_caixa, user_entrada, user_entrega, desconto, entrega, total, pagamento,"
            " horario from pedido where horario") + periodo);
        // With what each sale's own day paid of it, and the year's payments.
        linhas += executarPuro(QStringLiteral(
            "select count(*), sum(entrega), sum(desconto), sum(total), sum(ifoodvalor),"
            " sum(case when id_endereco>0 then total-desconto end),"
            " sum(greatest(total+entrega+servico+couvert-desconto-(select coalesce(sum(f.valor),0)"
            " from formapagto f where f.id_pedido=pedido.id_pedido and from_unixtime(f.data,'%Y-%m-%d')"
            "=from_unixtime(pedido.horario,'%Y-%m-%d')),0)) from pedido where horario")
            + periodo);
        // Every payment of the period, without the condition on sold orders; the next statement
        // applies it and splits the sum by kind and brand.
        linhas += executarPuro(QStringLiteral("select sum(f.valor) from formapagto f where f.data")
                               + periodo);
        linhas += executarPuro(QStringLiteral("select f.modopagto, f.id_bandeira, sum(f.valor) from ")
                               + pagamentosContados + QStringLiteral(" where f.data") + periodo
                               + QStringLiteral(" and ") + condicaoPagamentosContados
                               + QStringLiteral(" group by f.modopagto, f.id_bandeira"));
        linhas += executarPuro(QStringLiteral(
            "select sum(d.qtde/d.fracao), sum(d.valorItem) from pedido join pedido_detalhe d"
            " on d.id_pedido=pedido.id_pedido where pedido.horario") + periodo);
        return linhas;
    };
    casos << diario;

    // Billing: payments by kind and by card brand, and the averages by service.
    Caso faturamento{QStringLiteral("Análise de Vendas: faturamento, um ano"),
                     [p]() {
                         // Two models are emptied and their rows added. The averages come back as
                         // a structure, so they count as one row if they could be read.
                         QSqlQueryModel modos, cartoes;
                         QueryUtility::LerFaturamentoModoPagto(p.inicio, p.fim, &modos);
                         QueryUtility::LerFaturamentoByCartao(p.inicio, p.fim, &cartoes);
                         const QueryUtility::MediasAnalise m = QueryUtility::LerMediasAnalise(p, 300);
                         return esvaziar(modos) + esvaziar(cartoes) + (m.lido ? 1 : 0);
                     },
                     QString()};
    faturamento.puro = [periodo]() {
        int linhas = executarPuro(QStringLiteral("select f.modopagto, sum(f.valor) from ")
                                  + pagamentosContados + QStringLiteral(" where f.data") + periodo
                                  + QStringLiteral(" and ") + condicaoPagamentosContados
                                  + QStringLiteral(" group by f.modopagto"));
        // Narrows the payments to those with a brand and a modopagto above 1, so that the rest do
        // not form a group of their own.
        linhas += executarPuro(QStringLiteral("select f.id_bandeira, sum(f.valor) from ")
                               + pagamentosContados
                               + QStringLiteral(" where f.modopagto>1 and f.id_bandeira>0 and f.data")
                               + periodo + QStringLiteral(" and ") + condicaoPagamentosContados
                               + QStringLiteral(" group by f.id_bandeira"));
        // The two comparisons give 0 or 1 and serve as group keys: an order with id_endereco 12
        // and id_mesa 0 falls in group 1, 0.
        linhas += executarPuro(QStringLiteral(
            "select id_endereco>0, id_mesa>0, count(*), sum(total-desconto) from pedido"
            " where horario") + periodo + kVendido + QStringLiteral(" group by 1, 2"));
        return linhas;
    };
    casos << faturamento;

    // The ABC curve: the items of sold orders, against a bare scan of the lines.
    Caso curva{QStringLiteral("Análise de Vendas: curva ABC, um ano"),
               [tela]() { return (*tela)->itens(); }, QString()};
    curva.antes = preparar;
    // One statement is enough here, so sql is filled in and puro stays empty; main() then builds
    // the plain call from the text.
    curva.sql = QStringLiteral("select sum(d.qtde/d.fracao), sum(d.valorItem) from pedido"
                               " join pedido_detalhe d on d.id_pedido=pedido.id_pedido"
                               " where pedido.horario") + periodo + kVendido;
    casos << curva;

    // The period has a start but no end. Lines with a price of zero are left out, so items given
    // for free do not count as sales.
    Caso doze{QStringLiteral("Análise de Vendas: doze meses"),
              [p]() {
                  QSqlQueryModel m;
                  QueryUtility::LerVendasDesde(p.inicio, &m);
                  return esvaziar(m);
              },
              QStringLiteral("select d.id_cardapio, sum(d.qtde), sum(d.preco*d.qtde) from pedido"
                             " join pedido_detalhe d on d.id_pedido=pedido.id_pedido"
                             " where pedido.horario>=%1 and d.preco>0").arg(p.inicio)
                  + kVendido + QStringLiteral(" group by d.id_cardapio")};
    casos << doze;

    // The catalogue entries the twelve months leave out.
    Caso naoVendidos{QStringLiteral("Análise de Vendas: itens não vendidos"),
                     [p]() {
                         // The plain side collects the prices that were sold and keeps the entries
                         // that find no match. It compares by id_preco, not by entry: if entries
                         // 10 and 11 share price 7 and only 10 was sold, neither is listed. The
                         // start date is filled in before kVendido is joined on, so arg() does not
                         // touch that condition.
                         QSqlQueryModel m;
                         QueryUtility::LerNaoVendidos(p.inicio, &m);
                         return esvaziar(m);
                     },
                     QStringLiteral("select item.item_nome, menu.itemmenu, preco.preco from cardapio"
                                    " join preco on cardapio.id_preco=preco.id_preco"
                                    " join item on preco.id_item=item.id_item"
                                    " join menu on cardapio.id_menu=menu.id_menu"
                                    " left join (select distinct c.id_preco from (select distinct d.id_cardapio"
                                    " from pedido join pedido_detalhe d on d.id_pedido=pedido.id_pedido"
                                    " where pedido.horario>=%1 and d.preco>0")
                         .arg(p.inicio)
                         + kVendido
                         + QStringLiteral(") l join cardapio c on c.id_cardapio=l.id_cardapio) v"
                                          " on v.id_preco=cardapio.id_preco where menu.tipomenu!=8"
                                          " and v.id_preco is null order by preco.preco desc limit 200")};
    casos << naoVendidos;
}

}
