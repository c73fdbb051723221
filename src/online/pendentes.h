#ifndef ONLINE_PENDENTES_H
#define ONLINE_PENDENTES_H

// Calls into the online ordering service's client that this build does not
// hold yet. Each writes "pendente: <name>" and reports that nothing was done.

#include <QString>

// Tells the service the new status of one of its orders (its online id) with
// the order's final information; true when the service accepted it.
bool updateOrderStatus(int idPedidoOnline, int status, const QString &infoFinal);

#endif
