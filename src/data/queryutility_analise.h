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
    // AGEND) are left out. A sale on credit counts on its own day, paid or
    // not. The condition over the order table's alias `tabela`.
    QString condicaoPedidoVendido(const QString &tabela = QStringLiteral("pedido"));
    // A sale on credit: charged to the customer's account ("Conta em aberto")
    // or consigned, still owed or settled later (horario_quitacao).
    QString condicaoVendaAPrazo(const QString &tabela = QStringLiteral("pedido"));
    // What an order's bill took off: its discount, which holds the voucher,
    // and the voucher of a table's bill charged to the account, which keeps
    // it apart.
    QString descontoDoPedido(const QString &tabela = QStringLiteral("pedido"));
    // What an order on the customer's account still owes, the figure its
    // bill showed when charged: total, services, delivery fee and cover, less what
    // the bill took off (descontoDoPedido) and what was paid on it.
    QString devidoNaConta(const QString &tabela = QStringLiteral("pedido"));
    // Per order, for the sums of a window: what a sale on credit still owed
    // at the end of its own day (its bill less that day's payments), and
    // what that day's payments of it paid beyond its bill (an account
    // settled together with older ones). Nothing for any other order.
    QString aReceberNoDia(const QString &tabela = QStringLiteral("pedido"));
    QString recebidoAlemNoDia(const QString &tabela = QStringLiteral("pedido"));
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
    // Sums of the sold ones (condicaoPedidoVendido) among those same orders,
    // what "Total em vendas" counts: besides the values (total), what the
    // orders were paid for beyond them: delivery fees, service fees and cover
    // charges; less the discounts (descontoDoPedido). `vendas` is `total`.
    struct SomasSelecao {
        double total = 0, descontos = 0, entregas = 0, servicos = 0, couverts = 0;
        double vendas = 0;
    };
    SomasSelecao LerSomasPedidosAnalise(const PeriodoAnalise &p, const FiltroAnalise &f);

    // Sums of the period's sold orders (condicaoPedidoVendido), and their
    // count: the figures beside the payments, which count the same orders.
    // A sale on credit counts on its own day; what it still owed then is
    // `aReceber`, taken out of that day's money; what is received for it on a
    // later day is `recebidoContas` of that day. So the lines add up to the
    // period's payments, and a day's figures never move afterwards.
    struct TotaisAnalise {
        bool lido = false;
        int pedidos = 0;
        double entregas = 0, descontos = 0, total = 0, servicos = 0, couverts = 0;
        double aReceber = 0, recebidoContas = 0;
        double dinheiro() const
        {
            return total - descontos + entregas + servicos + couverts - aReceber + recebidoContas;
        }
    };
    TotaisAnalise LerTotaisAnalise(const PeriodoAnalise &p);
    // The payments made in the period for sales on credit of an earlier day.
    double LerRecebidoContas(const PeriodoAnalise &p, bool *ok = nullptr);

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
