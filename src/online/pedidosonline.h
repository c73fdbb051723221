#ifndef PEDIDOSONLINE_H
#define PEDIDOSONLINE_H

// The online ordering service's orders: their status, and the open orders
// waiting for the store. Synchronous, over the service's one transport; for
// store 0 nothing is sent (false, or the empty document).

#include <QJsonDocument>
#include <QString>

// Status of one of the service's orders (its online id): 1 confirmed, 3 out
// for delivery or ready at the counter, 4 rejected, with the order's final
// remark; true when the service accepted it.
bool updateOrderStatus(int idPedidoOnline, int status, const QString &infoFinal);
// Status 2 for an order that could not be taken in.
bool aproveOrder(int idPedidoOnline, int status);

// Whether the service holds new orders for the store ("neworders").
QJsonDocument checkOpenOrder(int idLoja);
// checkOpenOrder's "neworders" when it is the boolean true; false without a reply.
bool checkNewOrders(int idLoja);

// The store's open orders, in the versions of the service's order document.
QJsonDocument getOpenOrdersV7(int idLoja);
QJsonDocument getOpenOrders(int idLoja);
QJsonDocument getOpenOrdersV2(int idLoja);

// A customer of the service as the order's address text
// ("name:phone:street:number:neighbourhood:complement:reference:city:::"),
// from the last entry of the reply; empty when there is none.
QString LerPLApi_Cliente(int primeiro, int segundo);

#endif
