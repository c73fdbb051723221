#ifndef IFOOD_POLLING_H
#define IFOOD_POLLING_H

// The cashier station's iFood tick: the events of the merchant API (imports,
// cancellations, one acknowledgment, the store status) or the POS API poller.
// One tick at a time, and none while the station's default connection holds
// an open transaction (a sale's save may be waiting in a dialog).

#include <QJsonDocument>
#include <QString>

class Login;
struct ResultadoCancelamento;

// The main window's step: a token from iFood_getToken, kept in gIfoodToken,
// then the tick; nothing at all when a tick is already running or a
// transaction is open.
void iFood_tickPolling(Login *login);

// The tick with a token already at hand; always 0.
int iFood_Pooling(Login *login, const QString &token);
QJsonDocument iFood_Pooling4(const QString &token, const QString &merchantIds);
// Every event is acknowledged but those of orders left for a later tick (a
// save that failed for a passing reason or of unknown outcome, iFood failing
// or not answering the order's read, a cancel not written), which iFood
// sends again; only an order refused for a reason that stays is cancelled on
// iFood, once.
bool iFood_processEvents4(Login *login, const QJsonDocument &eventos, const QString &token);
// Waits at most 10 s (or the transport's limit when lower).
bool iFoodAckV4(const QJsonDocument &registros, const QString &token);
// An order with this external id taken in the last 24 hours.
bool iFood_checkPedido(const QString &idExterno);
// CANC IFOOD (32384) cancels the order with its payment (cancelarPedidoExterno);
// CANC. REQ. (8192) makes it a request, its money untouched, unless it is
// cancelled or asked already (UpdateStatusCorrelationId). *plano, when
// given: the cancel's result, what the cashier is told.
bool iFood_cancelarPedido(const QString &idExterno, int status,
                          ResultadoCancelamento *plano = nullptr);

// The POS API poller; whether gIfoodEstado is not 0 at the end. A
// cancellation request or a cancel is acknowledged once written
// (EventosCancelamento), otherwise left to come again.
bool iFood_Pooling2V3(Login *login, const QString &token);

#endif
