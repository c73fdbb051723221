#ifndef IFOOD_STATUSIFOOD_H
#define IFOOD_STATUSIFOOD_H

// Reports of an iFood order's progress back to iFood, one call per report and
// API, the dispatchers that choose the API, the dispatch-list follow-up, the
// merchant API's order read and the POS API's event acknowledgment. Each is
// one request, never retried; true when it went without a network error.

#include "ifood/transporte.h"

#include <QJsonDocument>
#include <QString>

// Merchant API (generation 4).
bool iFood_Confirmation4(const QString &idPedido, const QString &token);
bool iFood_ReadyToPickup4(const QString &idPedido, const QString &token);
bool iFood_Dispatch4(const QString &idPedido, const QString &token);
bool iFood_CancellationRequestedV4(int codigo, const QString &motivo, const QString &idPedido,
                                   const QString &token);

// POS API.
bool iFood_Confirmation2(const QString &idPedido, const QString &token);
bool iFood_Integration2(const QString &idPedido, const QString &token);
bool iFood_Integration2V3(const QString &idPedido, const QString &token);
bool iFood_Rejection2(const QString &detalhes, const QString &idPedido, const QString &token);
bool iFood_ReadyToDeliver2(const QString &idPedido, const QString &token);
bool iFood_Dispatch2(const QString &idPedido, const QString &token);
bool iFood_Delivery2(const QString &idPedido, const QString &token);
bool iFood_CancellationRequestedV3(int codigo, const QString &motivo, const QString &idPedido,
                                   const QString &token);
bool iFood_CancellationRequested2(const QString &idPedido, const QString &token);
bool iFood_ConsumerCancellationAccepted2(const QString &idPedido, const QString &token);
bool iFood_ConsumerCancellationDenied2(const QString &idPedido, const QString &token);
bool iFood_Acknowledgment2(const QJsonDocument &eventos, const QString &token);

// Dispatchers: the API of gVersaoApiIfood at the moment of the call.
bool iFood_Confirmation(const QString &idPedido, const QString &token);
bool iFood_ReadyToDeliver(const QString &idPedido, const QString &token);
bool iFood_Dispatch(const QString &idPedido, const QString &token);
bool iFood_CancellationRequested(int codigo, const QString &motivo, const QString &idPedido,
                                 const QString &token);
// False without a request on the merchant API.
bool iFood_ConsumerCancellationAccepted(const QString &idPedido, const QString &token);
bool iFood_ConsumerCancellationDenied(const QString &idPedido, const QString &token);
// Delivered: on the POS API reported with gIfoodToken; true in every case.
bool iFood_Delivery(const QString &idPedido);

// Follow-up of an order on the dispatch list: dispatched for "DELIVERY" (the
// ninth field of its summary text, or a text of fewer fields), ready for any
// other kind; false when no token could be had.
bool atualStatusIfood(const QString &idPedido, const QString &obsFinal);

// The merchant API's order document (an error reply gives its JSON body).
QJsonDocument iFood_getOrder(const QString &idPedido, const QString &token);
// The same read with how iFood answered (its status 0 when it did not).
RespostaIfood iFood_lerPedido(const QString &idPedido, const QString &token);

#endif
