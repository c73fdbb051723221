#ifndef IFOOD_TOKEN_H
#define IFOOD_TOKEN_H

// Access to iFood: the device-code start and the OAuth grants of the merchant
// API, the password grant of the POS API, and the token manager every iFood
// action asks first. The token pair is kept in table `ifood`, enciphered.

#include <QDateTime>
#include <QJsonDocument>
#include <QString>

QJsonDocument getUserCode(const QString &clientId);
QJsonDocument iFood_Token4(const QString &refreshToken, const QString &clientId,
                           const QString &clientSecret, const QString &grantType);
QString iFood_Token2(const QString &token, int &validade, const QString &clientId,
                     const QString &clientSecret, const QString &username,
                     const QString &password, const QString &host);
// The POS token with the session's settings (gIfoodTokenEstado as its
// countdown, the credentials and gIfoodHost); empty off the iFood station.
QString iFood_Token2(const QString &token);

// The access token to use now; empty when none can be had.
QString iFood_getToken(const QString &token, int &validade, const QString &clientId,
                       const QString &clientSecret, const QString &username,
                       const QString &password, const QString &host);
// The same with the session's iFood settings (gIfoodTokenEstado, gIfoodClientId,
// gIfoodClientSecret, gIfoodUsuario, gIfoodSenha, gIfoodHost).
QString iFood_getToken(const QString &token);

// A new access token now, whatever the kept one's expiry says (iFood refused
// `token`): the refresh grant on the merchant API, the password grant on the
// POS API. What iFood_getToken gives when it refreshes: `token` itself when
// the merchant API refused the grant (gIfoodEstado 6).
QString iFood_renovarToken(const QString &token);

// {"token", "tkExpiresIn", "refreshToken", "rfExpiresIn"} of the row with the
// client id; an empty object when there is not exactly one.
QJsonDocument iFood_lerToken(const QString &clientId);
// Stores a new pair; false when the statement failed or no row has the client id.
bool iFood_gravarToken(const QString &clientId, int expiresIn, const QString &accessToken,
                       const QString &refreshToken, const QDateTime &emissao);

QString lerJsonString(const QString &chave, const QJsonDocument &doc);

#endif
