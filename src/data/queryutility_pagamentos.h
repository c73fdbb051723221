#ifndef QUERYUTILITY_PAGAMENTOS_H
#define QUERYUTILITY_PAGAMENTOS_H

#include "data/queryutility_geral.h"
#include "data/quitacao.h"

namespace QueryUtility {

// Payments of orders (table `formapagto`) and instalments of instalment sales
// (table `parcelamento`). Amounts are floats, times epoch seconds.

    // One `formapagto` row per element of `valores`; the other lists must be at
    // least as long. `quantidade` is not used. True for empty lists; false at the
    // first failing row (recorded in the audit trail), the rows before it stay
    // inside the caller's transaction.
    bool GravaFormaPagto(Login *, int idPedido, int quantidade,
                                const QList<QVariant> &valores, const QList<QVariant> &trocos,
                                const QList<QVariant> &modos, const QList<QVariant> &bandeiras,
                                const QList<QVariant> &caixas, const QList<QVariant> &datas);
    // One `parcelamento` row per element of `pedidos`; same rules as GravaFormaPagto.
    bool GravaParcelamento(const QList<QVariant> &pedidos, const QList<QVariant> &clientes,
                                  const QList<QVariant> &parcelas, const QList<QVariant> &datas,
                                  const QList<QVariant> &pagos, const QList<QVariant> &numeros,
                                  const QList<QVariant> &modos);
    // Pays an instalment: its `data` becomes the time of payment.
    bool UpdateParcela(int idParcela, int status, double parcela, int modo, int idUsuario);
    // UpdateParcela (paid) only while the instalment is still unpaid: JaFeita
    // when another station paid it first.
    Quitacao PagarParcelaSe(int idParcela, double parcela, int modo, int idUsuario);
    // Who paid an instalment (the cashier's user name) and when; empty when
    // unpaid or not read (*ok, when given, false when the read failed).
    QuemPagou LerQuemPagouParcela(int idParcela, bool *ok = nullptr);
    bool UpdateParcelaPaga(int idParcela, double parcela);
    bool UpdateFormaPagtoCaixa(int idPedido, int idUsuario);

    // Payments of one order still standing (condicaoPagamentoEmPe), in the
    // order taken: modo_pagamento, nomebandeira ("Outras" for a card of a
    // brand the store does not have), valor, troco, modopagto.
    bool LerFormaPagto(int idPedido, QSqlQueryModel *model);
    // data, valor, modopagto.
    void LerPagamentosPedido(int idPedido, QSqlQueryModel *model);
    // Sum of the order's payments (*ok, when given, false when the read failed).
    double LerTotalPagoPedido(int idPedido, bool *ok = nullptr);
    // Card payments by brand, taken in the period; a card of a brand the
    // store does not have under "Outras".
    bool LerTotalBandeiras(int inicio, int final, QSqlQueryModel *model);
    // Sum per payment kind from `dia` 00:00:00 to `dia` + `dias` 23:59:59 (by payment time).
    bool LerSomaPagamentosPeriodo(const QDate &dia, QSqlQueryModel *model, int dias);
    // The billing: the payments that count (condicaoPagamentoVendido) by
    // payment kind, largest first (by payment time).
    void LerFaturamentoModoPagto(qint64 inicio, qint64 fim, QSqlQueryModel *model);
    // The same payments' gross, fee and net amount per card brand (a brand
    // the store does not have: "Outras", without a fee).
    void LerFaturamentoByCartao(qint64 inicio, qint64 fim, QSqlQueryModel *model);

    // Instalment lists. Columns: data, numparcela, cliente.nome, id_pedido, horario,
    // parcela, id_parcela, fone, celular, modopagto, id_modopag (LerCarnePeriodo adds
    // the receiving cashier's name). Search texts match the customer's name or the
    // order number and are always bound.
    bool LerCarnebyNome(const QString &texto, QSqlQueryModel *model, int pago);
    bool LerCarnePeriodo(const QDate &dia, QSqlQueryModel *model, int pago, int dias);
    bool LerCarneUntilDate(const QDate &dia, QSqlQueryModel *model, int pago, int dias);
    bool lerTotalCarne(const QString &texto, QSqlQueryModel *model);
    // From today on with an empty text; every date otherwise.
    bool LerCarne(const QString &texto, QSqlQueryModel *model, int pago);
    // The instalments of one customer (only the unpaid ones, or all), in the
    // columns, order and limit of LerCarne.
    bool LerCarneCliente(int idCliente, QSqlQueryModel *model, bool somenteAbertas);
    // Open instalments of a customer.
    bool LerParcelasCliente(int idCliente, QSqlQueryModel *model);
    // numparcela, parcela, data, pago, cliente.nome, pedido.total; the customer is
    // the one who owes the instalment.
    bool LerParcelasPedido(int idPedido, QSqlQueryModel *model);
    // parcela, pedido.total, modo_pagamento (instalment receipt).
    bool LerPagtoParcela(int idParcela, QSqlQueryModel *model);
    double LerSomaParcelasCliente(int idCliente, int pago);
    double LerDebitoCliente(int idCliente);
    // Open instalments due before today 00:00; a quiet NaN when the read fails.
    double LerSomaParcelasAtrasoCliente(int idCliente);
    // Same, for every customer not under judicial collection.
    double LerSomaParcelasAtraso();
    // Open instalments of every customer not under judicial collection.
    double LerSomaParcelasAbertas();
    // Customers with instalments overdue now (judicial collection left out), by
    // name: Data (the earliest overdue due date), Total, Cliente, Celular, Fone, id_cliente.
    bool listarClientesAtraso(QSqlQueryModel *model, const QString &nome);
    bool ListarClientesParcelamento(QSqlQueryModel *model);

} // namespace QueryUtility

#endif
