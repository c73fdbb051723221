#ifndef LOJAONLINE_H
#define LOJAONLINE_H

// The store itself on the online ordering service: its id, its open or
// closed state and its waiting times. Synchronous, over the service's one
// transport; for store 0 nothing is sent (false, or the empty document).

#include <QJsonDocument>
#include <QString>

// Reports the store open (status 1: "OPEN") or closed (anything else:
// "CLOSED"); true when the service accepted it.
bool atualizaStatusApi(int idLoja, int status);

// The delivery and the counter waiting times, in minutes; true when accepted.
bool updateWait(int idLoja, int espera);
bool updateTakeOff(int idLoja, int takeoff);

// The store's id on the service ("id_pizzaria") for the account's login and
// password digest. Neither ever goes to the log.
QJsonDocument getIdMerchant(const QString &login, const QString &digest);

// The store's state on the service ("status").
QJsonDocument getStatusMerchant(int idLoja);

#endif
