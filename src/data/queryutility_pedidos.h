#ifndef QUERYUTILITY_PEDIDOS_H
#define QUERYUTILITY_PEDIDOS_H

#include "data/queryutility_geral.h"
#include "data/quitacao.h"

namespace QueryUtility {

    // Orders (pedido) and order lines (pedido_detalhe). Times are epoch seconds.
    // The arguments left unnamed are kept for the callers' shape and not written.
    int InsertPedido(const QString &userEntrada, const QString &userCaixa,
                            const QString &userCozinha, const QString &userEntrega,
                            int idEndereco, double desconto, double entrega, double total,
                            qint64 horario, qint64 limite, int status, int pagamento,
                            double troco, int idCliente, const QString &,
                            const QString &userAdmin, int idMesa, int, int idEntrada,
                            int idCaixa, int, int embalagem, const QString &obsFinal, int,
                            const QString &nickname, const QString &cpf,
                            const QString &correlationId, const QJsonDocument &dadosUser);
    bool UpdatePedido(int idPedido, double desconto, double servico, double total,
                             int pagamento, int status, int idCaixa, const QString &userCaixa,
                             double voucher, double couvert);
    // UpdatePedido (cover charge 0) only while the order is still a
    // consignment (payment 8), the time kept in horario_quitacao: JaFeita when
    // another station closed it first.
    Quitacao FecharConsignadoSe(int idPedido, double desconto, double servico, double total,
                                int pagamento, int status, int idCaixa, const QString &userCaixa,
                                double voucher);
    bool UpdatePedidoCliente(int idPedido, double desconto, double servico, double total,
                                    int pagamento, int status, int idCaixa,
                                    const QString &userCaixa, double voucher, int idCliente,
                                    int idEndereco, double couvert = 0);
    bool UpdatePedidoCpf(int idPedido, const QString &cpf);
    // What comes off an open bill (its discount and its voucher, the voucher
    // booked in the discount too), as a partial payment was computed with it.
    bool GravarAbatimentosConta(int idPedido, double desconto, double voucher);
    bool UpdatePedidoPagamento(int idPedido, int pagamento);
    bool UpdatePedidoPagamentoCaixa(int idPedido, int idCaixa, const QString &userCaixa,
                                           int pagamento);
    // UpdatePedidoPagamentoCaixa only while the order is still on account
    // (payment 64) and not cancelled, the time kept in horario_quitacao:
    // JaFeita when another station paid or cancelled it first.
    Quitacao PagarContaSe(int idPedido, int idCaixa, const QString &userCaixa, int pagamento);
    // What a settlement took off an order, added to what its bill already
    // took off (its discount, which may hold a voucher) and kept apart in
    // desconto_quitacao.
    bool SomarDescontoPedido(int idPedido, double desconto);
    // Who settled an order (user_caixa) and when (horario_quitacao, 0 for an
    // order settled without it); *ok, when given, false when the read failed.
    QuemPagou LerQuemPagouPedido(int idPedido, bool *ok = nullptr);
    bool UpdatePedidoStatusEntrada(int idPedido, int status, int idEntrada);
    bool UpdatePedidoStatus(int idPedido, int status);
    bool UpdatePedidoCaixa(int idPedido, int idCaixa, const QString &userCaixa);
    bool UpdatePedidoUsuarios(const QString &userEntrada, int idPedido, int status,
                                     qint64 limite, const QString &userEntrega, double);
    // One batch: the status at each position goes to the order at the same position.
    bool UpdatePedidosStatus(const QVariantList &status, const QVariantList &ids);
    // The status of the order with this external id: CANC. REQ. (8192) through
    // RequisicaoCancelamento (no money moves; a cancelled order stays so);
    // never a cancel, which goes through cancelarPedido.
    bool UpdateStatusCorrelationId(const QString &correlationId, int status);

    // Nine parallel lists, one line per position of the first.
    bool InsertDetalhe(const QVariantList &idPedido, const QVariantList &idCardapio,
                              const QVariantList &hora, const QVariantList &qtde,
                              const QVariantList &obs, const QVariantList &preco,
                              const QVariantList &fracao, const QVariantList &comanda,
                              const QVariantList &idUsuario);
    // `model` holds the order's lines: column 2 `hora`, column 10 `id_pedidodetalhe`.
    // Quantity 0 deletes; units added are launched now and the line's value
    // follows its quantity (LinhasPedido::mudarQuantidade).
    bool UpdateDetalhe(int row, QSqlQueryModel *model, int qtde, const QString &obs);
    bool UpdateDetalhesGrupo(int row, QSqlQueryModel *model, int qtde,
                                    const QString &obs);

    // Writes only an order's total, rounded to cents, on the default connection
    // (inside the caller's transaction when it has one). Discount, service, cover,
    // cashier, status and the comanda name stay as they are.
    bool gravarTotalPedido(int idPedido, double total);

} // namespace QueryUtility

#endif
