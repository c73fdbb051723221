#ifndef IFOOD_LOJAS_H
#define IFOOD_LOJAS_H

// The account's merchants (stores), their availability on iFood, and the
// store switch of the POS API.

#include "ifood/transporte.h"

#include <QJsonDocument>
#include <QString>

QJsonDocument iFood_getMerchants(const QString &token);
// The same request, with its network result (an error status is a failure).
RespostaIfood iFood_lerMerchants(const QString &token);
// Ids of the account's merchants that are active in `ifood_lojas`, in the
// reply's order, joined with ","; empty without a token or on failure.
QString iFood_getID(const QString &token);
// Reads one store's status into gIfoodDisponivel and gIfoodMsgStatus; true
// when the reply held at least one status object.
bool iFood_getStatus(const QString &merchantId, const QString &token);
// The status of every cached merchant (gIfoodMerchantsCatalogo), until a read fails.
bool iFood_statusLojas(const QString &token);
// On the merchant API iFood_statusLojas; false on the POS API.
bool iFood_statusMerchant(const QString &token);
// Opens or closes the store on the POS API; false at once without a token.
bool iFood_setStatus2(const QString &merchantId, bool disponivel, const QString &token);
// The merchant API has no such switch: true without a request there.
bool iFood_setStatus(const QString &merchantId, bool disponivel, const QString &token);
// On the POS API gets a token and opens or closes gIfoodMerchantId; always false.
bool iFood_ligarLoja(bool disponivel);

#endif
