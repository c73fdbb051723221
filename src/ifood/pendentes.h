#ifndef IFOOD_PENDENTES_H
#define IFOOD_PENDENTES_H

// What other subsystems ask of the iFood client.

#include <QString>
#include <QStringList>

class QJsonDocument;

// Asks iFood to cancel an order (its correlationid); true when accepted.
bool iFood_CancellationRequested(int codigo, const QString &motivo, const QString &idPedido,
                                 const QString &token);

// Tells iFood that the order (its correlationid) left for delivery, or that it
// is ready for pickup; true when accepted.
bool iFood_Dispatch(const QString &idPedido, const QString &token);
bool iFood_ReadyToDeliver(const QString &idPedido, const QString &token);

// Tells iFood that the order (its correlationid) was delivered; always true.
bool iFood_Delivery(const QString &token, const QString &idPedido);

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
