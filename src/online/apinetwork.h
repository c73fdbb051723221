#ifndef APINETWORK_H
#define APINETWORK_H

// The one transport to the online ordering service's REST API: one request
// per call, answered synchronously (a local event loop, so the program's
// timers keep running) within a time limit. The result is the reply body as
// JSON; an empty document when the request failed, timed out, got an HTTP
// error or a body that is not JSON.

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

QJsonDocument apiNetworkGet(const QString &caminho);
QJsonDocument apiNetworkPut(const QJsonObject &corpo, const QString &caminho);
QJsonDocument apiNetworkPost(const QJsonObject &corpo, const QString &caminho);

namespace ApiOnline {

constexpr int kLimiteMs = 10000;

// Base address of the service: PDV_ONLINE_URL when set, otherwise "https://"
// and the station's service host (gOnlineHost); the local development
// address when that host is "localhost"; empty when there is no host.
QString urlBase();

// The request behind the three calls; `corpo` null sends no body.
QJsonDocument requisitar(const QByteArray &metodo, const QString &caminho,
                         const QJsonObject *corpo, int limiteMs = kLimiteMs);

} // namespace ApiOnline

#endif
