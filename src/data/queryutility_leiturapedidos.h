#ifndef QUERYUTILITY_LEITURAPEDIDOS_H
#define QUERYUTILITY_LEITURAPEDIDOS_H

#include "data/queryutility_geral.h"

namespace QueryUtility {

// Readers of orders (`pedido`) and order lines (`pedido_detalhe`). Screens and
// printers read the models by column position: the column order is fixed.

    // The order list (at most the 500 newest): orders taken between `inicio` and
    // `fim` whose status shares a bit with `status`, paid with a kind of `pagto`
    // or not paid yet, whose taker, cashier and courier contain the given texts
    // and whose number, neighbourhood, customer, note (or external id, with the
    // CEP street register) contains `procura`. With `entrega`, only orders with
    // an address and orders still in ENTRADA. 33 columns with money as formatted
    // text (for display only), then the same amounts as numbers in the hidden
    // columns of `ColunaValorPedidos`. Returns the time of the call, "hh:mm".
    // Raw amounts after LerPedidos' 33 given columns; read these, never the
    // formatted ones, where the number is needed.
    // ColLinhasPedido holds assinaturaLinhasPedido() of the order's lines in
    // the delivery list (`entrega`), which the dispatch compares; null elsewhere.
    enum ColunaValorPedidos {
        ColTotalValor = 33, ColEntregaValor, ColDescontoValor, ColVoucherValor,
        ColIfoodValor, ColMerchantValor, ColServicoValor, ColCouvertValor,
        ColLinhasPedido,
        ColunasLerPedidos
    };
    // An aggregate over rows of pedido_detalhe that changes with any line
    // added, removed or edited: a list's picture of an order's lines, compared
    // with the lines as they are now.
    QString assinaturaLinhasPedido();
    QString LerPedidos(int status, const QString &entrada, const QString &caixa,
                              const QString &entrega, const QString &procura, int pagto,
                              qint64 inicio, qint64 fim, QSqlQueryModel *model, bool entregaFlag);
    // Sums over the sold orders (condicaoPedidoVendido) that LerPedidos with the
    // same arguments would list, past its limit of 500 rows: a cancelled order
    // or one not yet accepted stays in the list but out of its totals, as out
    // of the cash session's. A table order is one with an id_mesa.
    struct TotaisPedidos {
        bool lido = false;
        int pedidos = 0;
        double valores = 0, entregas = 0, descontos = 0, couverts = 0, servicos = 0;
        int pedidosSemMesa = 0;
        double valoresSemMesa = 0;
        int pessoasMesa = 0;
        double valoresMesa = 0;
        // Phone orders: those with a delivery address.
        int pedidosFone = 0;
        double valoresFone = 0;
        // The reconciling lines (LerTotaisAnalise) through the same filters:
        // what the listed sales did not bring in on their own day, and what
        // the day's payments through the filters (by their own kind and the
        // cashier who took them) brought in besides.
        double aReceber = 0, recebidoContas = 0;
    };
    TotaisPedidos LerTotaisPedidos(int status, const QString &entrada,
                                          const QString &caixa, const QString &entrega,
                                          const QString &procura, int pagto, qint64 inicio,
                                          qint64 fim, bool entregaFlag);
    // A customer's orders taken at or after `inicio`, newest first, at most 500.
    void lerPedidosbyCliente(int idCliente, qint64 inicio, QSqlQueryModel *model);
    bool LerPedido(int idPedido, QSqlQueryModel *model);
    void LerPedidosCliente(int idCliente, QSqlQueryModel *model);
    // Consignment orders of a customer, or of every customer with 0.
    void LerPedidosbyPagamento(int idCliente, QSqlQueryModel *model);
    // Orders in exactly this status (kitchen queues).
    bool LerPedidosStatus(int status, QSqlQueryModel *model);

    // Lines of an order (18 columns: 2 is the group time, 10 the line id).
    void LerItensPedido(int idPedido, QSqlQueryModel *model);
    // The first twelve columns of LerItensPedido, for one comanda.
    void LerItensPedidoComanda(int idPedido, int comanda, QSqlQueryModel *model);
    // Lines of an order whose item shares a preparation sector with `setores`,
    // each with the order's header fields: 37 columns (tickets and coupons).
    bool LerItensCupom(Login *, int idPedido, QSqlQueryModel *model, int setores);
    // Same for one comanda, with the catalogue's current price: 34 columns.
    bool LerItensComanda(Login *, int idPedido, int comanda, QSqlQueryModel *model,
                                int setores);
    // Lines added strictly after `hora`, newest first.
    bool LerItensPedidoDesde(qint64 hora, QSqlQueryModel *model);

    // Items sold in the period; main-menu items only when `categoria` is empty.
    void LerItensVendidos(qint64 inicio, qint64 fim, const QString &categoria,
                                 QSqlQueryModel *model);
    double lerDescIFOOD(qint64 inicio, qint64 fim);
    // Online-service orders stored with this external id; -1 when the read failed.
    int VerificarPedidoImportado(int idExterno);
    // An order in status INTEGRAÇÂO taken in the last 24 hours.
    bool VerificarPedidoIntegracao();

} // namespace QueryUtility

#endif
