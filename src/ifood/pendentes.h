#ifndef IFOOD_PENDENTES_H
#define IFOOD_PENDENTES_H

// What other subsystems ask of the iFood client.

#include <QString>
#include <QStringList>

class QJsonDocument;

// The whole product catalogue of the merchant: external codes, iFood ids and
// names, one entry per product, in the same order.
void iFood_getAllProducts(QStringList &codigos, QStringList &ids, QStringList &nomes);

// Price of a product (its external code) on the older POS API; true when accepted.
bool iFood_updatePrice2(const QString &merchantId, const QString &codigo, double preco,
                        const QString &token);
// Price change on the merchant API: an array of {"resources", "price": {"value",
// "originalValue"}, "externalCode"}; true when accepted.
bool iFood_updatePrice4(const QJsonDocument &corpo, const QString &token);

#endif
