/*
 * Finds which of the account's stores are active locally, reads their availability into shared
 * globals and opens or closes a store. The status path starts at iFood_statusMerchant, which goes
 * on only for the merchant API; iFood_statusLojas then fills gIfoodMerchantsCatalogo through
 * iFood_getID if it is empty and asks store by store. Each status read overwrites gIfoodDisponivel
 * and gIfoodMsgStatus, so they describe the last store read, not the whole group. The switch works
 * the other way round: iFood_setStatus and iFood_ligarLoja send their request when the API is not
 * the merchant one.
 */
#include "ifood/lojas.h"

#include "core/globais.h"
#include "data/queryutility_integracao.h"
#include "ifood/registro.h"
#include "ifood/token.h"
#include "ifood/transporte.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace TransporteIfood;

QJsonDocument iFood_getMerchants(const QString &token)
{
    return iFood_lerMerchants(token).documento;
}

RespostaIfood iFood_lerMerchants(const QString &token)
{
    QNetworkRequest req = pedido(urlIfood(ApiIfood::Merchant, QStringLiteral("merchant/v1.0/merchants")));
    semCache(req);
    req.setRawHeader("accept", "application/json");
    autorizar(req, token);
    return enviar(req, QByteArrayLiteral("GET"));
}

QString iFood_getID(const QString &token)
{
    if (token.isEmpty())
        return QString();
    const QJsonDocument resposta = iFood_getMerchants(token);
    // A null document means there is no JSON to read; an empty list is not null and simply yields
    // no ids below.
    if (resposta.isNull())
        return QString();
    const QStringList ativas = QueryUtility::LerIfoodLojas();
    const QJsonArray lojas = resposta.array();
    QString ids;
    for (int i = 0; i < lojas.size(); ++i) {
        const QJsonObject loja = lojas.at(i).toObject();
        const QString id = loja.value(QStringLiteral("id")).toString();
        qCDebug(lcIfood) << "iFood_getID id " << i << id
                         << loja.value(QStringLiteral("name")).toString();
        // Keeps the stores known to both sides: a reply of A, B, C with A and C active gives
        // "A,C".
        if (ativas.contains(id)) {
            if (!ids.isEmpty())
                ids += QLatin1Char(',');
            ids += id;
        }
    }
    return ids;
}

bool iFood_getStatus(const QString &merchantId, const QString &token)
{
    const QJsonDocument resposta = iFood_networkGet(
        urlIfood(ApiIfood::Merchant, QStringLiteral("merchant/v1.0/merchants/%1/status"), {merchantId}),
        token, false);
    qCDebug(lcIfood) << "merchantId" << merchantId;
    qCDebug(lcIfood) << "token" << autorizacaoLog(token);
    qCDebug(lcIfood) << "iFood_getStatus" << textoLog(resposta);
    const QJsonArray estados = resposta.array();
    // With several status objects the last one stays in the globals; an empty reply leaves their
    // earlier values and returns false.
    for (const QJsonValue &v : estados) {
        const QJsonObject estado = v.toObject();
        gIfoodMsgStatus = estado.value(QStringLiteral("message")).toObject()
                              .value(QStringLiteral("title")).toString();
        gIfoodDisponivel = estado.value(QStringLiteral("available")).toBool(false);
    }
    return !estados.isEmpty();
}

bool iFood_statusLojas(const QString &token)
{
    // Ids are fetched only while the cache is empty, so a store activated later is not picked up
    // here until the cache is cleared.
    if (gIfoodMerchantsCatalogo.isEmpty())
        gIfoodMerchantsCatalogo = iFood_getID(token);
    bool ok = false;
    for (const QString &id : gIfoodMerchantsCatalogo.split(QLatin1Char(','))) {
        ok = iFood_getStatus(id, token);
        // The first failed read ends the round: if the second of three stores fails, the third is
        // not asked.
        if (!ok)
            break;
    }
    return ok;
}

bool iFood_statusMerchant(const QString &token)
{
    return apiIfood() == ApiIfood::Merchant ? iFood_statusLojas(token) : false;
}

bool iFood_setStatus2(const QString &merchantId, bool disponivel, const QString &token)
{
    if (token.isEmpty())
        return false;
    QJsonObject corpo;
    if (disponivel) {
        corpo.insert(QStringLiteral("status"), QStringLiteral("AVAILABLE"));
    } else {
        corpo.insert(QStringLiteral("status"), QStringLiteral("UNAVAILABLE"));
        corpo.insert(QStringLiteral("reason"), QStringLiteral("MANUTENCAO SISTEMA"));
    }
    // iFood_networkPut reports success as 0, hence the comparison.
    return iFood_networkPut(urlIfood(ApiIfood::Pos, QStringLiteral("v1.0/merchants/%1/statuses"),
                                     {merchantId}),
                            token, QJsonDocument(corpo))
           == 0;
}

bool iFood_setStatus(const QString &merchantId, bool disponivel, const QString &token)
{
    if (apiIfood() == ApiIfood::Merchant)
        return true;
    return iFood_setStatus2(merchantId, disponivel, token);
}

bool iFood_ligarLoja(bool disponivel)
{
    if (apiIfood() != ApiIfood::Merchant) {
        // The renewed token is stored first, because iFood_setStatus2 gives up on an empty one.
        gIfoodToken = iFood_Token2(gIfoodToken, gIfoodTokenEstado, gIfoodClientId,
                                   gIfoodClientSecret, gIfoodUsuario, gIfoodSenha, gIfoodHost);
        iFood_setStatus2(gIfoodMerchantId, disponivel, gIfoodToken);
    }
    return false;
}
