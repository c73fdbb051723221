/*
 * Keeps a usable iFood access token for the configured API generation. On the merchant API,
 * iFood_getToken loads the client id's row when it is given no token, measures the expiry times
 * held in gIfoodTokenValidade and gIfoodRefreshValidade, and either keeps the token or runs the
 * refresh grant, whose result goes to the globals and the table. On the POS API a countdown
 * decides when the password grant is asked again. Merchant failures show in gIfoodEstado, beside
 * the returned token.
 */
#include "ifood/token.h"

#include "core/globais.h"
#include "core/relogio.h"
#include "core/segredo.h"
#include "core/xmljson.h"
#include "ifood/lojas.h"
#include "ifood/registro.h"
#include "ifood/transporte.h"

#include <QJsonObject>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrlQuery>

using namespace TransporteIfood;

namespace {

// Written with a space, whereas lerExpiracao expects a "T": the round trip relies on the database
// giving the column back as a date-time value, which Qt turns into ISO text.
const char *const kFormatoBanco = "yyyy-MM-dd HH:mm:ss";
// Seconds taken off a token's life so that it is renewed before iFood ends it: an expiresIn of
// 3600 counts as 3000.
const qint64 kFolgaToken = 600;
const qint64 kValidadeRefresh = 7 * 24 * 3600;

// A stored expiry read back as text: 19 characters "yyyy-MM-ddThh:mm:ss",
// anything else with milliseconds; an unreadable text gives an invalid time.
QDateTime lerExpiracao(const QString &texto)
{
    if (texto.size() == 19)
        return QDateTime::fromString(texto, QStringLiteral("yyyy-MM-ddThh:mm:ss"));
    return QDateTime::fromString(texto, QStringLiteral("yyyy-MM-ddThh:mm:ss.000"));
}

// The columns admit no NULL on older schemas: an empty secret is stored as "".
QString guardado(const QString &segredo)
{
    const QString g = Segredo::guardar(segredo);
    return g.isNull() ? QStringLiteral("") : g;
}

// Positive for a time ahead, negative for one gone by, 0 when the time is unknown; iFood_getToken
// uses the sign to tell an expired pair from one it knows nothing about.
qint64 segundosAte(const QDateTime &momento)
{
    return momento.isValid() ? Relogio::agora().secsTo(momento) : 0;
}

// The refresh grant with the stored pair's refresh token (`linha`): the new
// token, stored; `token` when iFood refused or gave none.
QString renovarMerchant(const QString &token, const QString &clientId, const QString &clientSecret,
                        const QJsonDocument &linha)
{
    const QString refresh = lerJsonString(QStringLiteral("refreshToken"), linha);
    const QJsonDocument resposta =
        iFood_Token4(refresh, clientId, clientSecret, QStringLiteral("refresh_token"));
    qCDebug(lcIfood) << "ifood_newSession" << chavesLog(resposta);
    // An "error" that is not an object gives an empty one here; the test for a missing accessToken
    // still catches that reply.
    const QJsonObject erro = resposta.object().value(QStringLiteral("error")).toObject();
    const QString novo = lerJsonString(QStringLiteral("accessToken"), resposta);
    if (!erro.isEmpty() || novo.isEmpty()) {
        // Refused, or no answer that holds a token: keep the stored pair.
        gIfoodEstado = 6;
        return token;
    }
    const QString novoRefresh = lerJsonString(QStringLiteral("refreshToken"), resposta);
    // Without a numeric expiresIn the life is 0 and the expiry falls 600 s in the past, so the
    // next iFood_getToken renews again.
    const int vida = resposta.object().value(QStringLiteral("expiresIn")).toInt(0);
    const QDateTime agora = Relogio::agora();
    gIfoodTokenValidade = agora.addSecs(vida - kFolgaToken);
    gIfoodRefreshValidade = agora.addSecs(kValidadeRefresh);
    // The same `agora` goes to the row, so both copies of the expiry agree. A failed write only
    // sets the state; the new token is still returned.
    if (!iFood_gravarToken(clientId, vida, novo, novoRefresh, agora))
        gIfoodEstado = 8;
    return novo;
}

} // namespace

QString lerJsonString(const QString &chave, const QJsonDocument &doc)
{
    return lerJsonTexto(chave, doc.object());
}

// The client id travels in the query and in the body alike. Without a valid address the query is
// left off and enviar returns an empty document, sending nothing.
QJsonDocument getUserCode(const QString &clientId)
{
    QUrl url(urlIfood(ApiIfood::Merchant, QStringLiteral("authentication/v1.0/oauth/userCode")),
             QUrl::TolerantMode);
    const QByteArray form = formulario({{QStringLiteral("clientId"), clientId}});
    if (url.isValid())
        url.setQuery(QString::fromLatin1(form), QUrl::StrictMode);
    QNetworkRequest req(url);
    req.setHeader(QNetworkRequest::ContentTypeHeader,
                  QStringLiteral("application/x-www-form-urlencoded"));
    const RespostaIfood r = enviar(req, QByteArrayLiteral("POST"), form);
    qCDebug(lcIfood) << "getUserCode error>" << r.textoErro;
    qCDebug(lcIfood) << "getUserCode>" << textoLog(r.documento);
    return r.documento;
}

// One fixed set of fields serves different grants: grantType says which is asked, and the
// authorization code and verifier come from the globals even for a refresh. The reply is returned
// whatever its status, so the caller must look for accessToken.
QJsonDocument iFood_Token4(const QString &refreshToken, const QString &clientId,
                           const QString &clientSecret, const QString &grantType)
{
    // The items go in the body only: a query would carry the secret in the
    // request line, where proxies and server logs keep it.
    const QByteArray form = formulario({{QStringLiteral("clientId"), clientId},
                                        {QStringLiteral("clientSecret"), clientSecret},
                                        {QStringLiteral("grantType"), grantType},
                                        {QStringLiteral("authorizationCode"), gIfoodAuthCode},
                                        {QStringLiteral("authorizationCodeVerifier"), gIfoodAuthVerifier},
                                        {QStringLiteral("refreshToken"), refreshToken}});
    QNetworkRequest req = pedido(urlIfood(ApiIfood::Merchant,
                                          QStringLiteral("authentication/v1.0/oauth/token")));
    req.setRawHeader("accept", "application/json");
    req.setHeader(QNetworkRequest::ContentTypeHeader,
                  QStringLiteral("application/x-www-form-urlencoded"));
    semCache(req);
    const RespostaIfood r = enviar(req, QByteArrayLiteral("POST"), form);
    qCDebug(lcIfood) << "oauth/token " << r.nomeErro << chavesLog(r.documento);
    return r.documento;
}

// `validade` is a countdown, lowered by 30 on each call that reuses the token. From 90, two calls
// return `token` and leave 60, then 30; the third asks for the password grant. The countdown is
// not raised again here.
QString iFood_Token2(const QString &token, int &validade, const QString &clientId,
                     const QString &clientSecret, const QString &username,
                     const QString &password, const QString &host)
{
    // Tested before the countdown, so a call from another station or with iFood off does not use
    // it up.
    if (host != gHostName || !gIfoodAtivo)
        return QString();
    if (validade > 30) {
        validade -= 30;
        return token;
    }
    QUrl url(urlIfood(ApiIfood::Pos, QStringLiteral("oauth/token")), QUrl::TolerantMode);
    // The POS peer reads its grant from the query; this address is never logged.
    const QByteArray query = formulario({{QStringLiteral("client_id"), clientId},
                                         {QStringLiteral("client_secret"), clientSecret},
                                         {QStringLiteral("grant_type"), QStringLiteral("password")},
                                         {QStringLiteral("username"), username},
                                         {QStringLiteral("password"), password}});
    if (url.isValid())
        url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    QNetworkRequest req(url);
    req.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    semCache(req);
    const RespostaIfood r = enviar(req, QByteArrayLiteral("POST"),
                                   QJsonDocument(QJsonObject()).toJson());
    qCDebug(lcIfood) << "oauth/token POS" << r.nomeErro << chavesLog(r.documento);
    return lerJsonString(QStringLiteral("access_token"), r.documento);
}

QString iFood_Token2(const QString &token)
{
    // gIfoodTokenEstado goes in by reference, so the countdown carries over from call to call.
    return iFood_Token2(token, gIfoodTokenEstado, gIfoodClientId, gIfoodClientSecret, gIfoodUsuario,
                        gIfoodSenha, gIfoodHost);
}

QString iFood_getToken(const QString &token)
{
    return iFood_getToken(token, gIfoodTokenEstado, gIfoodClientId, gIfoodClientSecret,
                          gIfoodUsuario, gIfoodSenha, gIfoodHost);
}

// On the merchant API `validade`, user, password and host are not used. A non-empty token is
// judged by the expiry globals as they stand, so these must belong to that same token and client
// id.
QString iFood_getToken(const QString &tokenAtual, int &validade, const QString &clientId,
                       const QString &clientSecret, const QString &username,
                       const QString &password, const QString &host)
{
    if (apiIfood() == ApiIfood::Pos)
        return iFood_Token2(tokenAtual, validade, clientId, clientSecret, username, password, host);

    QString token = tokenAtual;
    QJsonDocument linha;
    bool lida = false;
    QString textoExpira, textoRfExpira;
    // The expiry globals are reloaded from the table on this path alone; a missing or ambiguous
    // row leaves both times invalid, which count as 0 seconds below.
    if (token.isEmpty()) {
        linha = iFood_lerToken(clientId);
        lida = true;
        qCDebug(lcIfood) << "readToken" << chavesLog(linha);
        token = lerJsonString(QStringLiteral("token"), linha);
        textoExpira = lerJsonString(QStringLiteral("tkExpiresIn"), linha);
        textoRfExpira = lerJsonString(QStringLiteral("rfExpiresIn"), linha);
        gIfoodTokenValidade = lerExpiracao(textoExpira);
        gIfoodRefreshValidade = lerExpiracao(textoRfExpira);
    }
    const qint64 segToken = segundosAte(gIfoodTokenValidade);
    const qint64 segRefresh = segundosAte(gIfoodRefreshValidade);
    qCDebug(lcIfood) << "token expira em " << textoExpira;
    qCDebug(lcIfood) << "rftoken expira em " << textoRfExpira;
    qCDebug(lcIfood) << segToken << "seg de validade para token";
    qCDebug(lcIfood) << "rftoken valido por " << segRefresh;

    // A live token is kept even when the refresh token has expired; state 9 then gives warning of
    // it.
    if (segToken > 0) {
        if (segRefresh < 0)
            gIfoodEstado = 9;
    } else if (segRefresh <= 0) {
        // Nothing is asked of iFood here: with no refresh token still in date, the old token is
        // returned as it is. A time of 0 means unknown and does not set 9.
        if (segRefresh < 0)
            gIfoodEstado = 9;
    } else {
        // The refresh token is held in the table, not in a global, so the row is needed even when
        // the caller brought a token. With -5 s left on the token and 86400 s on the refresh
        // token, this branch runs.
        if (!lida)
            linha = iFood_lerToken(clientId);
        token = renovarMerchant(token, clientId, clientSecret, linha);
    }
    // Comes last, so that 7 replaces a 6 or 9 set above when there is no token at all.
    if (token.isEmpty())
        gIfoodEstado = 7;
    // Runs on each merchant call, even with a kept or empty token; iFood_renovarToken leaves the
    // list alone.
    gIfoodMerchants = iFood_getID(token);
    return token;
}

QString iFood_renovarToken(const QString &token)
{
    if (apiIfood() == ApiIfood::Pos) {
        // The countdown at 0: the password grant is asked now.
        gIfoodTokenEstado = 0;
        return iFood_Token2(token);
    }
    const QString novo = renovarMerchant(token, gIfoodClientId, gIfoodClientSecret,
                                         iFood_lerToken(gIfoodClientId));
    if (novo.isEmpty())
        gIfoodEstado = 7;
    return novo;
}

QJsonDocument iFood_lerToken(const QString &clientId)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select token,tk_expire,rftoken,rftk_expire from ifood where  client_id=:id"));
    query.bindValue(QStringLiteral(":id"), clientId);
    QJsonObject obj;
    if (query.exec() && query.next()) {
        // The columns are copied out before the second next(), which moves the query off this row.
        const QString token = Segredo::revelar(query.value(0).toString());
        const QString tkExpira = query.value(1).toString();
        const QString rftoken = Segredo::revelar(query.value(2).toString());
        const QString rfExpira = query.value(3).toString();
        if (!query.next()) {
            obj.insert(QStringLiteral("token"), token);
            obj.insert(QStringLiteral("tkExpiresIn"), tkExpira);
            obj.insert(QStringLiteral("refreshToken"), rftoken);
            obj.insert(QStringLiteral("rfExpiresIn"), rfExpira);
        }
    } else if (query.lastError().isValid()) {
        qCDebug(lcIfood) << "iFood_lerToken" << query.lastError().text();
    }
    return QJsonDocument(obj);
}

bool iFood_gravarToken(const QString &clientId, int expiresIn, const QString &accessToken,
                       const QString &refreshToken, const QDateTime &emissao)
{
    // MySQL counts an update that leaves the row as it was as no change, so
    // the row is looked for first.
    QSqlQuery existe;
    existe.prepare(QStringLiteral("select count(*) from ifood where client_id=:id"));
    existe.bindValue(QStringLiteral(":id"), clientId);
    // A failed count or a count of 0 ends here: with no row, the update below would succeed
    // without storing anything and the loss would go unnoticed.
    if (!existe.exec() || !existe.next() || existe.value(0).toInt() == 0) {
        qCDebug(lcIfood) << "iFood_gravarToken: nenhuma linha do client id"
                         << existe.lastError().text();
        return false;
    }
    QSqlQuery query;
    query.prepare(QStringLiteral("update ifood set token=:token,tk_expire=:tk_expire,"
                                 "rftoken=:rftoken,rftk_expire=:rftk_expire where client_id=:id"));
    query.bindValue(QStringLiteral(":token"), guardado(accessToken));
    query.bindValue(QStringLiteral(":tk_expire"),
                    emissao.addSecs(expiresIn - kFolgaToken).toString(QLatin1String(kFormatoBanco)));
    query.bindValue(QStringLiteral(":rftoken"), guardado(refreshToken));
    query.bindValue(QStringLiteral(":rftk_expire"),
                    emissao.addSecs(kValidadeRefresh).toString(QLatin1String(kFormatoBanco)));
    query.bindValue(QStringLiteral(":id"), clientId);
    const bool ok = query.exec();
    qCDebug(lcIfood) << "iFood_gravarToken" << query.lastError().text();
    return ok;
}
