/*
 * Sends iFood one POST for each step of an order, and reads a single order back. The per-API
 * functions go through reportar, which fills the order id into the path and counts a network
 * result of 0 as success. Above them, the dispatchers ask apiIfood() at each call, so a change of
 * API takes effect with the next report. atualStatusIfood sits on top: it refreshes gIfoodToken,
 * reads the order's kind from its summary text and picks the dispatcher. The order read skips
 * reportar and hands back the whole reply, so that its caller can tell a refusal from silence.
 */
#include "ifood/statusifood.h"

#include "core/globais.h"
#include "ifood/registro.h"
#include "ifood/token.h"
#include "ifood/transporte.h"

#include <QJsonObject>

using namespace TransporteIfood;

namespace {

// What reportar does with an empty token: Envia sends the request all the same, Recusa gives false
// before anything goes out.
enum class SemToken { Envia, Recusa };

// One report: POST of the body (empty: no body) to the path with the order id.
bool reportar(ApiIfood api, const char *caminho, const QString &idPedido, const QString &token,
              SemToken semToken, const QJsonDocument &corpo = QJsonDocument())
{
    if (semToken == SemToken::Recusa && token.isEmpty())
        return false;
    // The id takes the place of %1: with id "abc", "order/v1.0/orders/%1/confirm" ends in
    // "orders/abc/confirm". networkPost gives an error code, hence the comparison with 0.
    return networkPost(urlIfood(api, QLatin1String(caminho), {idPedido}), token, corpo) == 0;
}

// Passes ok through unchanged, so that a report can be logged and returned in one expression.
bool registrar(const char *nome, bool ok)
{
    qCDebug(lcIfood).noquote() << nome << (ok ? "ok" : "nok");
    return ok;
}

} // namespace

bool iFood_Confirmation4(const QString &idPedido, const QString &token)
{
    return registrar("iFood_Confirmation4",
                     reportar(ApiIfood::Merchant, "order/v1.0/orders/%1/confirm", idPedido, token,
                              SemToken::Envia));
}

bool iFood_ReadyToPickup4(const QString &idPedido, const QString &token)
{
    // Refused without a token and not logged here, unlike the confirmation above.
    return reportar(ApiIfood::Merchant, "order/v1.0/orders/%1/readyToPickup", idPedido, token,
                    SemToken::Recusa);
}

bool iFood_Dispatch4(const QString &idPedido, const QString &token)
{
    // Logged before the request, so this line shows an attempt and says nothing of its outcome.
    qCDebug(lcIfood) << "iFood_Dispatch4" << idPedido;
    return reportar(ApiIfood::Merchant, "order/v1.0/orders/%1/dispatch", idPedido, token,
                    SemToken::Envia);
}

bool iFood_CancellationRequestedV4(int codigo, const QString &motivo, const QString &idPedido,
                                   const QString &token)
{
    qCDebug(lcIfood) << "iFood_CancellationRequestedV4" << idPedido;
    QJsonObject corpo;
    // This API gets the code as a string, for example "501", with the text under "reason";
    // iFood_CancellationRequestedV3 sends a number and uses "details". The two bodies are not
    // interchangeable.
    corpo.insert(QStringLiteral("cancellationCode"), QString::number(codigo));
    corpo.insert(QStringLiteral("reason"), motivo);
    // reportar would refuse an empty token as well, but returning here also avoids a "nok" log
    // line for a request that was never sent.
    if (token.isEmpty())
        return false;
    return registrar("iFood_CancellationRequestedV4",
                     reportar(ApiIfood::Merchant, "order/v1.0/orders/%1/requestCancellation",
                              idPedido, token, SemToken::Recusa, QJsonDocument(corpo)));
}

bool iFood_Confirmation2(const QString &idPedido, const QString &token)
{
    return registrar("iFood_Confirmation2",
                     reportar(ApiIfood::Pos, "v1.0/orders/%1/statuses/confirmation", idPedido,
                              token, SemToken::Envia));
}

bool iFood_Integration2(const QString &idPedido, const QString &token)
{
    // The POS poller calls this after an order is saved, and also before it cancels a refused one:
    // there the cancellation goes out only if this report succeeds.
    return registrar("iFood_Integration2",
                     reportar(ApiIfood::Pos, "v1.0/orders/%1/statuses/integration", idPedido,
                              token, SemToken::Envia));
}

bool iFood_Integration2V3(const QString &idPedido, const QString &token)
{
    // The same report as iFood_Integration2 on the v3.0 path; the poller uses the v1.0 one.
    const bool ok = reportar(ApiIfood::Pos, "v3.0/orders/%1/statuses/integration", idPedido, token,
                             SemToken::Envia);
    qCDebug(lcIfood) << (ok ? "iFood_Integration2V3 OK" : "iFood_Integration2V3 NOK");
    return ok;
}

bool iFood_Rejection2(const QString &detalhes, const QString &idPedido, const QString &token)
{
    QJsonObject corpo;
    // The caller's text is the whole body; no code goes with it.
    corpo.insert(QStringLiteral("details"), detalhes);
    const bool ok = reportar(ApiIfood::Pos, "v1.0/orders/%1/statuses/rejection", idPedido, token,
                             SemToken::Recusa, QJsonDocument(corpo));
    qCDebug(lcIfood) << "iFood_Rejection2 ok";
    return ok;
}

bool iFood_ReadyToDeliver2(const QString &idPedido, const QString &token)
{
    // The POS counterpart of iFood_ReadyToPickup4, with the same refusal of an empty token.
    return reportar(ApiIfood::Pos, "v2.0/orders/%1/statuses/readyToDeliver", idPedido, token,
                    SemToken::Recusa);
}

bool iFood_Dispatch2(const QString &idPedido, const QString &token)
{
    qCDebug(lcIfood) << "iFood_Dispatch2" << idPedido;
    return reportar(ApiIfood::Pos, "v1.0/orders/%1/statuses/dispatch", idPedido, token,
                    SemToken::Envia);
}

bool iFood_Delivery2(const QString &idPedido, const QString &token)
{
    return registrar("iFood_Delivery2",
                     reportar(ApiIfood::Pos, "v1.0/orders/%1/statuses/delivery", idPedido, token,
                              SemToken::Envia));
}

bool iFood_CancellationRequestedV3(int codigo, const QString &motivo, const QString &idPedido,
                                   const QString &token)
{
    // Checked before the body is built, and like the V4 form it leaves no log line.
    if (token.isEmpty())
        return false;
    QJsonObject corpo;
    // Inserted as an int, so it goes out as a JSON number, for example 801.
    corpo.insert(QStringLiteral("cancellationCode"), codigo);
    corpo.insert(QStringLiteral("details"), motivo);
    return registrar("iFood_CancellationRequestedV3",
                     reportar(ApiIfood::Pos, "v3.0/orders/%1/statuses/cancellationRequested",
                              idPedido, token, SemToken::Recusa, QJsonDocument(corpo)));
}

bool iFood_CancellationRequested2(const QString &idPedido, const QString &token)
{
    // Sends no body: this path carries neither a code nor a reason, which the V3 form does.
    return reportar(ApiIfood::Pos, "v2.0/orders/%1/statuses/cancellationRequested", idPedido,
                    token, SemToken::Recusa);
}

bool iFood_ConsumerCancellationAccepted2(const QString &idPedido, const QString &token)
{
    // Goes out even with an empty token, as does the denial below.
    return reportar(ApiIfood::Pos, "v2.0/orders/%1/statuses/consumerCancellationAccepted",
                    idPedido, token, SemToken::Envia);
}

bool iFood_ConsumerCancellationDenied2(const QString &idPedido, const QString &token)
{
    return reportar(ApiIfood::Pos, "v2.0/orders/%1/statuses/consumerCancellationDenied", idPedido,
                    token, SemToken::Envia);
}

bool iFood_Acknowledgment2(const QJsonDocument &eventos, const QString &token)
{
    // Bypasses reportar because the path has no order id: the events are named in the body, which
    // iFood_Pooling2V3 builds as an array of {"id": ...} objects.
    return networkPost(urlIfood(ApiIfood::Pos, QStringLiteral("v1.0/events/acknowledgment")), token,
                       eventos)
           == 0;
}

bool iFood_Confirmation(const QString &idPedido, const QString &token)
{
    // Any API other than Merchant takes the POS branch, here and in the dispatchers below. The
    // token is passed on as given, so it has to suit the API in use at that moment.
    return apiIfood() == ApiIfood::Merchant ? iFood_Confirmation4(idPedido, token)
                                            : iFood_Confirmation2(idPedido, token);
}

bool iFood_ReadyToDeliver(const QString &idPedido, const QString &token)
{
    return apiIfood() == ApiIfood::Merchant ? iFood_ReadyToPickup4(idPedido, token)
                                            : iFood_ReadyToDeliver2(idPedido, token);
}

bool iFood_Dispatch(const QString &idPedido, const QString &token)
{
    return apiIfood() == ApiIfood::Merchant ? iFood_Dispatch4(idPedido, token)
                                            : iFood_Dispatch2(idPedido, token);
}

bool iFood_CancellationRequested(int codigo, const QString &motivo, const QString &idPedido,
                                 const QString &token)
{
    // Callers pass the code as an int for both APIs; each function below gives it the form its own
    // body needs.
    return apiIfood() == ApiIfood::Merchant
               ? iFood_CancellationRequestedV4(codigo, motivo, idPedido, token)
               : iFood_CancellationRequestedV3(codigo, motivo, idPedido, token);
}

bool iFood_ConsumerCancellationAccepted(const QString &idPedido, const QString &token)
{
    return apiIfood() == ApiIfood::Merchant ? false
                                            : iFood_ConsumerCancellationAccepted2(idPedido, token);
}

bool iFood_ConsumerCancellationDenied(const QString &idPedido, const QString &token)
{
    return apiIfood() == ApiIfood::Merchant ? false
                                            : iFood_ConsumerCancellationDenied2(idPedido, token);
}

bool iFood_Delivery(const QString &idPedido)
{
    // The result of iFood_Delivery2 is dropped, so the true below does not mean that iFood was
    // told; only the log shows a failed report.
    if (apiIfood() == ApiIfood::Pos)
        iFood_Delivery2(idPedido, gIfoodToken);
    return true;
}

bool atualStatusIfood(const QString &idPedido, const QString &obsFinal)
{
    const QStringList campos = obsFinal.split(QLatin1Char(':'));
    // Index 8 needs at least nine fields. "a:b:c:d:e:f:g:h:TAKEOUT:" splits into ten, the last one
    // empty, and gives "TAKEOUT", so the order is reported ready. A text with only eight fields
    // falls back to "DELIVERY" and is dispatched. An empty ninth field is not a missing one: it
    // differs from "DELIVERY" and is reported ready.
    const QString modo = campos.size() >= 9 ? campos.at(8) : QStringLiteral("DELIVERY");
    // Stored back in the global, so a renewed token serves later calls too, iFood_Delivery among
    // them.
    gIfoodToken = iFood_getToken(gIfoodToken);
    bool ok = false;
    if (!gIfoodToken.isEmpty())
        ok = modo == QLatin1String("DELIVERY") ? iFood_Dispatch(idPedido, gIfoodToken)
                                               : iFood_ReadyToDeliver(idPedido, gIfoodToken);
    qCDebug(lcIfood) << "atualStatusIfood" << (ok ? "true" : "false") << idPedido;
    return ok;
}

QJsonDocument iFood_getOrder(const QString &idPedido, const QString &token)
{
    // Drops the status and error, so an error body looks like any other document here; use
    // iFood_lerPedido where the difference matters.
    return iFood_lerPedido(idPedido, token).documento;
}

RespostaIfood iFood_lerPedido(const QString &idPedido, const QString &token)
{
    // Goes to the merchant API whatever apiIfood() says, so the token must be one for that API.
    QNetworkRequest req = pedido(urlIfood(ApiIfood::Merchant, QStringLiteral("order/v1.0/orders/%1"),
                                          {idPedido}));
    req.setRawHeader("accept", "application/json");
    autorizar(req, token);
    semCache(req);
    // The reply is returned unjudged; the event handling leaves it to LeituraIfood::ler to sort it
    // into an order, a passing failure or a refusal.
    return enviar(req, QByteArrayLiteral("GET"));
}
