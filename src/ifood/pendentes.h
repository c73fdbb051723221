#ifndef IFOOD_PENDENTES_H
#define IFOOD_PENDENTES_H

// What other subsystems ask of the iFood client.

#include <QString>

// The access token to use, given the current one; empty when none can be had.
QString iFood_getToken(const QString &token);

// Asks iFood to cancel an order (its correlationid); true when accepted.
bool iFood_CancellationRequested(int codigo, const QString &motivo, const QString &idPedido,
                                 const QString &token);

// Tells iFood that the order (its correlationid) left for delivery, or that it
// is ready for pickup; true when accepted.
bool iFood_Dispatch(const QString &idPedido, const QString &token);
bool iFood_ReadyToDeliver(const QString &idPedido, const QString &token);

#endif
