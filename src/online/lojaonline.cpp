/*
 * Reports the store's state and waiting times to the service and reads its id and state back. The
 * writes put the store id in the JSON body and become a bool through statusVerdadeiro; the reads
 * put their arguments in the path and return the reply as it came. Both waiting times share one
 * helper and differ in path and key.
 */
#include "online/lojaonline.h"

#include "online/apinetwork.h"
#include "online/registro.h"
#include "online/respostaonline.h"

#include <QJsonObject>

using ApiOnline::lojaConhecida;
using ApiOnline::statusVerdadeiro;

bool atualizaStatusApi(int idLoja, int status)
{
    qCDebug(lcOnline) << "atualizaStatusApi " << idLoja << status;
    if (!lojaConhecida(idLoja, "atualizaStatusApi"))
        return false;
    QJsonObject corpo;
    corpo.insert(QStringLiteral("id_pizzaria"), idLoja);
    // 1 alone means open: 0, 2 or -1 report the store closed.
    corpo.insert(QStringLiteral("status"),
                 status == 1 ? QStringLiteral("OPEN") : QStringLiteral("CLOSED"));
    return statusVerdadeiro(apiNetworkPut(corpo, QStringLiteral("/merchants/status")));
}

namespace {

// Common part of updateWait and updateTakeOff: `chave` is the body key that carries the minutes,
// and `chamada` names the call in the log. The minutes are sent as given, with no range check.
bool tempo(const char *chamada, const QString &caminho, const QString &chave, int idLoja,
           int minutos)
{
    if (!lojaConhecida(idLoja, chamada))
        return false;
    QJsonObject corpo;
    corpo.insert(QStringLiteral("id"), idLoja);
    corpo.insert(chave, minutos);
    const QJsonDocument resposta = apiNetworkPut(corpo, caminho);
    // The whole reply is logged before it is judged, so a refusal can be read in full.
    qCDebug(lcOnline) << chamada << resposta.toJson(QJsonDocument::Compact);
    return statusVerdadeiro(resposta);
}

} // namespace

bool updateWait(int idLoja, int espera)
{
    return tempo("updateWait", QStringLiteral("/merchants/wait"), QStringLiteral("espera"), idLoja,
                 espera);
}

bool updateTakeOff(int idLoja, int takeoff)
{
    return tempo("updateTakeOff", QStringLiteral("/merchants/takeoff"), QStringLiteral("takeoff"),
                 idLoja, takeoff);
}

QJsonDocument getIdMerchant(const QString &login, const QString &digest)
{
    // One arg call fills both places in a single pass. With two chained calls, a percent sign and
    // digit inside the login could be taken for the digest's place. No store check is possible, as
    // this is the call that finds the store id.
    return apiNetworkGet(QStringLiteral("/merchants/getid/%1/%2")
                             .arg(ApiOnline::segmentoUrl(login), ApiOnline::segmentoUrl(digest)));
}

QJsonDocument getStatusMerchant(int idLoja)
{
    if (!lojaConhecida(idLoja, "getStatusMerchant"))
        return QJsonDocument();
    return apiNetworkGet(QStringLiteral("/merchants/getstatus/%1").arg(idLoja));
}
