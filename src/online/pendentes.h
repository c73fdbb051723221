#ifndef ONLINE_PENDENTES_H
#define ONLINE_PENDENTES_H

// Calls into the online ordering service's client that this build does not
// hold yet. Each writes "pendente: <name>" and reports that nothing was done.

#include <QString>

// Tells the service the new status of one of its orders (its online id) with
// the order's final information; true when the service accepted it.
bool updateOrderStatus(int idPedidoOnline, int status, const QString &infoFinal);

// Reports the store open (status 1) or closed (anything else) to the service;
// nothing is sent for store 0.
void atualizaStatusApi(int idLoja, int status);

// The delivery and the counter waiting times, in minutes; true when accepted.
bool updateWait(int idLoja, int espera);
bool updateTakeOff(int idLoja, int takeoff);

#endif
