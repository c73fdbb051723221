#ifndef IFOOD_PEDIDOPOS_H
#define IFOOD_PEDIDOPOS_H

// The values an order document of iFood's POS API (version 3.0) gives a store
// order, before anything is written.

#include "ifood/pedidoifood.h"

namespace PedidoPos {

// "deliveryMethod"."mode", "DELIVERY" when empty.
QString modo(const QJsonObject &pedido);

// "yyyy-MM-ddTHH:mm:ssZ" read as local time, in epoch seconds; `padrao` when
// missing or not in that form.
qint64 lerHorario(const QString &texto, qint64 padrao);

// A scheduled order takes its times from the document (the import's start,
// and start + the waiting time, stand in for missing ones); any other starts
// at the import with the waiting time of its kind.
PedidoIfood::Horarios horarios(const QJsonObject &pedido, qint64 inicioImportacao,
                               int tempoEntrega, int tempoBalcao);

// iFood's own fee inside "totalPrice": what it holds beyond the items'
// "subTotal" and the delivery fee; 0 when the document gives no subtotal.
double taxaIfood(const QJsonObject &pedido, double totalPreco, double taxaEntrega);

struct Pagamento {
    int modo = 0;
    double troco = 0;
    QString codigo;   // card brand code of the last payment
};
Pagamento pagamento(const QJsonArray &pagamentos);

// Fourteen ":"-separated fields ending in ":"; a ":" inside a field becomes
// "-"; characters above U+00FF are left out.
QString obsFinal(const QJsonObject &pedido);

// Items and their sub-items matched by code; false at the first that matches
// nothing, with no line built.
bool montarLinhas(const QJsonArray &itens, qint64 inicio, QList<PedidoIfood::Linha> *linhas);

} // namespace PedidoPos

#endif
