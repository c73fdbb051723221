#ifndef QUERYUTILITY_ANALISE_H
#define QUERYUTILITY_ANALISE_H

#include "data/queryutility_geral.h"

// The sales analysis's statements. Every one takes the same period: epoch
// seconds from the first second of the first day to the last second of the
// last day, both inclusive, in the station's zone (`periodoAnalise`). Each
// figure is one set-based statement whatever the period's length.
namespace QueryUtility {

    struct PeriodoAnalise {
        qint64 inicio = 0;
        qint64 fim = -1;
    };
    // [00:00:00 of `primeiro`, 23:59:59 of `ultimo`]; an empty period when
    // `ultimo` is before `primeiro`.
    PeriodoAnalise periodoAnalise(const QDate &primeiro, const QDate &ultimo);

    // What counts as sold, for the statements of every report: an order in
    // ENTRADA, COZINHA, PRONTO, SAIU PARA ENTREGA, FINALIZADO, CONSIGNADO,
    // CARNE, DEVOLUÇÃO or AGENDAMENTO. Cancelled ones (CANCELADO, CANC. REQ.,
    // CANC IFOOD) and those still waiting to be accepted (INTEGRAÇÂO, INTEGR
    // AGEND) are left out, and so is an order charged to the customer's account
    // ("Conta em aberto") while it has no payment: it counts once the account
    // is paid. The condition over the order table's alias `tabela`.
    QString condicaoPedidoVendido(const QString &tabela = QStringLiteral("pedido"));
    // The payments that count in the cash session's totals, the billing and
    // the daily totals: those of sold orders, and those that belong to no
    // order. A cancelled order's payment is removed with its cancellation; a
    // waiting order's counts once the order is accepted. The condition over
    // the payment table's alias `pagamento`.
    QString condicaoPagamentoVendido(const QString &pagamento = QStringLiteral("formapagto"));

    // Filters of the order list; empty texts keep every order.
    struct FiltroAnalise {
        QString caixa, entrega, entrada;
        int pagamento = 255;
        int status = 32767;
    };
    // The period's orders through the filters (columns: user_caixa,
    // user_entrada, user_entrega, desconto, entrega, total, pagamento, horario).
    void LerPedidosAnalise(const PeriodoAnalise &p, const FiltroAnalise &f, QSqlQueryModel *model);
    // Sums of those same orders.
    // Besides the values (total), what the orders were paid for beyond them:
    // delivery fees, service fees and cover charges; less the discounts. And
    // the values of the sold ones among them (condicaoPedidoVendido).
    struct SomasSelecao {
        double total = 0, descontos = 0, entregas = 0, servicos = 0, couverts = 0;
        double vendas = 0;
    };
    SomasSelecao LerSomasPedidosAnalise(const PeriodoAnalise &p, const FiltroAnalise &f);

    // Sums of the period's sold orders (condicaoPedidoVendido), and their
    // count: the figures beside the payments, which count the same orders.
    struct TotaisAnalise {
        int pedidos = 0;
        double entregas = 0, descontos = 0, total = 0, servicos = 0, couverts = 0;
    };
    TotaisAnalise LerTotaisAnalise(const PeriodoAnalise &p);

    // Net value (total - desconto) and count of the sold orders of the period
    // by kind of service: phone (an address), table (a table below the first
    // comanda, with its people), comanda (a comanda or counter order without
    // table), and all of them.
    struct MediasAnalise {
        bool lido = false;
        int fone = 0, mesa = 0, comanda = 0, geral = 0;
        double valorFone = 0, valorMesa = 0, valorComanda = 0, valorGeral = 0;
        qint64 pessoasMesa = 0;
        static double media(double valor, qint64 n) { return n > 0 ? valor / n : 0; }
        double mediaFone() const { return media(valorFone, fone); }
        // A table's average is per person; tables without people give 0.
        double mediaMesa() const { return media(valorMesa, pessoasMesa); }
        double mediaComanda() const { return media(valorComanda, comanda); }
        double mediaGeral() const { return media(valorGeral, geral); }
        // The table people and one person per comanda order.
        qint64 pessoas() const { return pessoasMesa + comanda; }
    };
    MediasAnalise LerMediasAnalise(const PeriodoAnalise &p, int primeiraComanda);

    // The payments that count (condicaoPagamentoVendido) of the period summed
    // by day (the server's date of formapagto.data) and payment kind, oldest
    // day first.
    struct PagamentoDia {
        QDate dia;
        int modo = 0;
        double valor = 0;
    };
    bool LerPagamentosPorDia(const PeriodoAnalise &p, QVector<PagamentoDia> *linhas);

    // Cash sessions opened in the period: one row per day, or with a cashier's
    // login name one row per session of that cashier. A session not yet
    // signed off counts its sales so far (its payments, as the cash review
    // shows them) and its row, the day's or the cashier's, says "(caixa aberto)".
    void LerFechamentosAnalise(const PeriodoAnalise &p, const QString &caixa, QSqlQueryModel *model);
    // PIX sales of those same sessions.
    double LerPixAnalise(const PeriodoAnalise &p, const QString &caixa);
    // Fiscal-coupon rows of the period.
    void LerSatAnalise(const PeriodoAnalise &p, QSqlQueryModel *model);
    // Withdrawals of the period (data, nome, valor, descricao).
    bool LerRetiradasAnalise(const PeriodoAnalise &p, QSqlQueryModel *model);
    // Paid bills and expenses of the period's days.
    double LerContasPagasAnalise(const PeriodoAnalise &p);
    double LerDespesasAnalise(const PeriodoAnalise &p);
    // Changes to table items in the period, optionally of one cashier.
    bool LerAlteracoesAnalise(const PeriodoAnalise &p, const QString &caixa, QSqlQueryModel *model);
    // Every user, active or not (id_usuario, username, tipo).
    bool LerUsuariosAnalise(QSqlQueryModel *model);
    // Catalogue entries (ingredients aside) whose price line has no sold line
    // since `desde` (epoch seconds): what LerVendasDesde leaves out (at most
    // 200, dearest first).
    bool LerNaoVendidos(qint64 desde, QSqlQueryModel *model);
    // Items sold since `desde` (epoch seconds), by price line, largest value first.
    bool LerVendasDesde(qint64 desde, QSqlQueryModel *model);

} // namespace QueryUtility

#endif
