#ifndef QUERYUTILITY_ANALISE_H
#define QUERYUTILITY_ANALISE_H

#include "data/queryutility_geral.h"

class QSqlQuery;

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
    // An order emptied by a join into another bill is no sale either.
    QString condicaoPedidoVendido(const QString &tabela = QStringLiteral("pedido"));
    // The status part alone: what the payments' condition asks of their
    // order (money taken is never lost from its day, whatever the bill).
    QString condicaoStatusVendido(const QString &tabela = QStringLiteral("pedido"));
    // What the figures count as a sale of its day: a sold order, or one
    // cancelled (CANCELADO, CANC IFOOD) after the end of its own day, or a
    // sold one whose cancel its customer asked for (CANC. REQ., not decided
    // yet), in the status it had before (statusNoDia). Never for what the program does to
    // orders now (what is owed, dispatched, payable): a cancelled order is
    // none of that.
    QString condicaoVendidoNoDia(const QString &tabela = QStringLiteral("pedido"));
    // condicaoVendidoNoDia, less the orders emptied by a join.
    QString condicaoPedidoVendidoNoDia(const QString &tabela = QStringLiteral("pedido"));
    // The status the figures' filters see: the one before the cancel for an
    // order cancelled after its own day.
    QString statusNoDia(const QString &tabela = QStringLiteral("pedido"));
    // A sale on credit: charged to the customer's account ("Conta em aberto")
    // or consigned, still owed or settled later (horario_quitacao).
    QString condicaoVendaAPrazo(const QString &tabela = QStringLiteral("pedido"));
    // What an order's bill took off: its discount, which holds the voucher,
    // and the voucher of a table's bill charged to the account, which keeps
    // it apart.
    QString descontoDoPedido(const QString &tabela = QStringLiteral("pedido"));
    // An account paid on a later day than its sale (the station's days).
    QString quitacaoDepoisDoDia(const QString &tabela = QStringLiteral("pedido"));
    // What the sale's day counts as taken off: descontoDoPedido less what the
    // account's payment on a later day took off (desconto_quitacao), which
    // counts on the day and in the session of that payment
    // (descontoQuitadoSql); paid on its own day, the whole discount.
    QString descontoNaVenda(const QString &tabela = QStringLiteral("pedido"));
    // The discounts the payments of accounts on a later day than their sale
    // gave between `desde` and `ate` (SQL expressions), of sold orders
    // through an optional extra condition: a statement of one sum.
    QString descontoQuitadoSql(const QString &desde, const QString &ate,
                               const QString &condicao = QString());
    // What an order on the customer's account still owes, the figure its
    // bill showed when charged: total, services, delivery fee and cover, less what
    // the bill took off (descontoDoPedido) and what was paid on it.
    QString devidoNaConta(const QString &tabela = QStringLiteral("pedido"));
    // The money of a day and its sales: a payment counts on its own day (the
    // station's), a sale on the day of the sale. Where the two differ (an
    // account, a table across midnight, an advance, a payment carried onto
    // another bill) two lines reconcile them: what the day's sales did not
    // bring in that day, and what came in that day for sales of other days.
    // What a sale's bill came to: total, delivery, services and cover less
    // what it took off at the sale (descontoNaVenda).
    QString valorDaVenda(const QString &tabela = QStringLiteral("pedido"));
    // The station's day (days since 1970-01-01 in its zone) of an epoch
    // seconds expression, in SQL, for times within a day of the period.
    QString diaDaEstacao(const QString &segundos, const PeriodoAnalise &p);
    // What the payments of its own day brought in for the order `tabela`
    // (sold in the period), through an optional condition over the payment
    // (alias pago_dia).
    QString pagoNoDiaDaVenda(const QString &tabela, const PeriodoAnalise &p,
                             const QString &condicaoPagamento = QString());
    // The two columns valor_venda and pago_no_dia of an order, for a derived
    // table summed by somasNoDia (two sums: not brought in on the sale's day,
    // and the sales' value).
    QString colunasNoDia(const QString &tabela, const PeriodoAnalise &p,
                         const QString &condicaoPagamento = QString());
    QString somasNoDia(const QString &derivada);
    // The two reconciling lines from those two sums (from `coluna` on) and
    // the payments of the same period through the same filters.
    void linhasNoDia(const QSqlQuery &query, int coluna, double pagamentos, double *naoRecebido,
                     double *outrosDias);
    // The discounts the period's payments of accounts gave (descontoQuitadoSql)
    // join the sales' discounts (`descontos` gets both); what came in for
    // sales of other days is then the accounts' value before them, so that
    // the lines still add up to the money.
    void somarDescontoQuitado(double quitado, double daVenda, double *descontos,
                              double *outrosDias);
    // The payments that count in the cash session's totals, the billing and
    // the daily totals: those of sold orders, and those that belong to no
    // order. A cancelled order keeps only the money of an earlier day or a
    // signed-off session, and the negative rows that give it back: those
    // count; a waiting order's counts once the order is accepted. The condition over
    // the payment table's alias `pagamento`.
    QString condicaoPagamentoVendido(const QString &pagamento = QStringLiteral("formapagto"));
    // Money taken at the store, over the payment table's alias `pagamento`:
    // not paid online beforehand (to a marketplace), whatever its brand.
    QString condicaoPagoNaLoja(const QString &pagamento);
    // Card money taken at the store, PIX apart, over the payment table's
    // alias `pagamento` and its brand's `bandeira` (a left join): a payment of
    // a brand other than PIX, or a card payment whose brand the store does
    // not have (none given, or one deleted since), which the card figures
    // show as "Outras".
    QString condicaoCartao(const QString &pagamento, const QString &bandeira);
    // The brand's name as the card figures show it: "Outras" for such a card payment.
    QString nomeBandeira(const QString &pagamento, const QString &bandeira);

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
    // count. What the sales did not bring in on their own day is `aReceber`,
    // taken out of the day's money; what came in on a day for sales of other
    // days (before or after), or beyond a bill, is `recebidoContas`. So the
    // lines add up to the period's payments, and a day's figures never move
    // afterwards.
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
    // `pagamentos`: the period's payments that count, when already read
    // (LerPagamentosPeriodo reads them otherwise).
    TotaisAnalise LerTotaisAnalise(const PeriodoAnalise &p, const double *pagamentos = nullptr);
    // The payments that count (condicaoPagamentoVendido) made in the period.
    double LerPagamentosPeriodo(const PeriodoAnalise &p, bool *ok = nullptr);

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
    // by day (the station's day of formapagto.data) and payment kind, oldest
    // day first; taken by the cashier with this login name, when given. Of
    // each sum, what the cash sessions' list (LerFechamentosAnalise) counts as
    // cash, as card (PIX apart) and as PIX.
    struct PagamentoDia {
        QDate dia;
        int modo = 0;
        double valor = 0;
        double dinheiro = 0, pix = 0, cartao = 0;
    };
    bool LerPagamentosPorDia(const PeriodoAnalise &p, QVector<PagamentoDia> *linhas,
                             const QString &caixa = QString());

    // The cash sessions' sales by the day the money was taken (the station's
    // day of each payment): one row per day with money, of every cashier or
    // of the one with this login name. A day whose money a session not yet
    // signed off holds says "(caixa aberto)".
    void LerFechamentosAnalise(const PeriodoAnalise &p, const QString &caixa, QSqlQueryModel *model);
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
