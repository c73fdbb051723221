#ifndef ENTREGAONLINE_H
#define ENTREGAONLINE_H

// The online ordering service's calls for delivery areas: the distance from
// the store to an address, and a served neighbourhood's switch and fee.
// Synchronous, over the service's one transport (apinetwork.h), each bounded
// by its time limit; with no service host, or for store 0, nothing is sent.

#include <QJsonDocument>
#include <QString>

// Distance Matrix reply for origin -> destination; the empty document when
// there is no reply. `chave` is the store's distance key (loja.facebook): it
// never goes to the log.
QJsonDocument getDistance(const QString &chave, const QString &origem, const QString &destino);

// Geocoding reply for an address; the empty document when there is no reply.
// Nothing calls it yet.
QJsonDocument getGeocode(const QString &chave, const QString &endereco);

// Switches a neighbourhood on ("ON") or off ("OFF") on the service; true only
// when the reply's "status" is the boolean true.
bool statusBairro(int idPizzaria, const QString &bairro, const QString &status);

// Sends a neighbourhood's fee; true only when the reply's "status" is true.
bool updateTaxa(int idPizzaria, const QString &bairro, double valor);

#endif
