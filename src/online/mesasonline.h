#ifndef MESASONLINE_H
#define MESASONLINE_H

// The store's tables on the online ordering service.

#include <QJsonObject>

// Sends the caller's object ("idPizzaria" and the "mesas" array) unchanged;
// true only when the reply's "status" is the boolean true (no reply within
// the transport's time limit, an HTTP error or any other answer is false).
bool updateMesas(const QJsonObject &mesas);

#endif
