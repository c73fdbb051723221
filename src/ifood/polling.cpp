/*
 * Runs the station's iFood tick on the merchant API: the waiting events are fetched, new orders
 * are saved or cancelled, cancellations are written, and the handled events are acknowledged in
 * one request before the store status step. Both entry points ask tickLivre first and then hold a
 * TickEmCurso until they return, so a call that arrives meanwhile does nothing. On the other API
 * the same tick hands over to iFood_Pooling2V3. Results reach the rest of the program through
 * gPedidoNovo and gIfoodEstado, while an event left out of the acknowledgment is what brings an
 * order back at a later tick.
 */
#include "ifood/polling.h"

#include "core/globais.h"
#include "core/relogio.h"
#include "data/cancelamentopedido.h"
#include "data/conexao.h"
#include "data/queryutility_pedidos.h"
#include "ifood/eventoscancelamento.h"
#include "ifood/gravacaoifood.h"
#include "ifood/importacaoifood.h"
#include "ifood/leituraifood.h"
#include "ifood/lojas.h"
#include "ifood/registro.h"
#include "ifood/statusifood.h"
#include "ifood/token.h"
#include "ifood/transporte.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QUrlQuery>

using namespace TransporteIfood;

namespace {

const int kCancIfood = 32384;
const int kLimiteAckMs = 10000;

// A plain bool without a lock: it stops re-entry on one thread, so ticks must all start from the
// same thread.
bool gTickEmCurso = false;

// Marks a tick as running while it lives.
class TickEmCurso
{
public:
    // Build it only after tickLivre has said yes: a second guard inside a running tick would clear
    // the flag when it ends, with the first still at work.
    TickEmCurso() { gTickEmCurso = true; }
    ~TickEmCurso() { gTickEmCurso = false; }
    // A copy's destructor would clear the flag while the original still lives.
    TickEmCurso(const TickEmCurso &) = delete;
    TickEmCurso &operator=(const TickEmCurso &) = delete;
};

bool tickLivre()
{
    if (gTickEmCurso) {
        qCDebug(lcIfood) << "polling iFood: um tick ainda espera resposta";
        return false;
    }
    // The tick writes orders through the database, so it must not mix its writes into a
    // transaction that someone else has open.
    if (Conexao::emTransacao()) {
        qCDebug(lcIfood) << "polling iFood: transação aberta, fica para o próximo tick";
        return false;
    }
    return true;
}

int pooling(Login *login, const QString &token)
{
    // The POS poller does its own polling, saving and acknowledging; its bool is dropped because
    // this function gives 0 on each path.
    if (apiIfood() != ApiIfood::Merchant) {
        iFood_Pooling2V3(login, token);
        return 0;
    }
    // Any other store status skips the events and the iFood_statusMerchant call alike.
    if (gStatusIfood != QLatin1String("AVAILABLE"))
        return 0;
    // Stamped before the request, so it is the time of the last attempt, even one that fails.
    gIfoodUltimoPolling = Relogio::agora();
    const QJsonDocument eventos = iFood_Pooling4(token, gIfoodMerchants);
    iFood_processEvents4(login, eventos, token);
    iFood_statusMerchant(token);
    return 0;
}

// A PLACED event: the order read and saved unless it is already. False when
// the order stays for the next tick (a save that failed for a passing reason
// or whose outcome is not known yet, iFood failing or not answering its read):
// its event is not acknowledged. Only a refusal that stays cancels the order,
// once. A token renewed on the way goes to *token.
bool receberPedido(const QString &idPedido, QString *token, bool *resultado)
{
    // An order this program has already cancelled gives true, so its repeated PLACED is
    // acknowledged without a second cancellation.
    if (GravacaoIfood::canceladoAqui(idPedido))
        return true;
    // Gravada raises the same flags as an import that has just succeeded, while JaGuardada leaves
    // them alone; both let the event be acknowledged. Retida holds it back, and only Nova goes on
    // to read the order.
    switch (GravacaoIfood::situacao(idPedido)) {
    case GravacaoIfood::Situacao::JaGuardada:
        return true;
    case GravacaoIfood::Situacao::Retida:
        return false;
    case GravacaoIfood::Situacao::Gravada:
        *resultado = true;
        gPedidoNovo = true;
        return true;
    case GravacaoIfood::Situacao::Nova:
        break;
    }
    RespostaIfood lido;
    // Starts as Recusado because the Recusada branch below runs no import and must still reach the
    // cancellation at the end.
    GravacaoIfood::Resultado importacao = GravacaoIfood::Resultado::Recusado;
    // The read is passed as a function of the token, so it can be run with a renewed one.
    switch (LeituraIfood::ler([&](const QString &t) { return iFood_lerPedido(idPedido, t); }, token,
                              &lido)) {
    case LeituraIfood::Desfecho::Passageira:
        return false;
    case LeituraIfood::Desfecho::Recusada:
        qCDebug(lcIfood) << "iFood recusou o pedido" << idPedido << lido.status;
        GravacaoIfood::falhou(lido.documento);
        break;
    case LeituraIfood::Desfecho::Pedido:
        importacao = importarPedidoIfood(lido.documento);
        break;
    }
    switch (importacao) {
    case GravacaoIfood::Resultado::Gravado:
        *resultado = true;
        gPedidoNovo = true;
        return true;
    case GravacaoIfood::Resultado::Adiado:
        return false;
    case GravacaoIfood::Resultado::Recusado:
        break;
    }
    *resultado = false;
    gPedidoNovo = true;
    gIfoodEstado = 2;
    // Marked before the request, whose result is not looked at: when PLACED comes again,
    // canceladoAqui stops a second cancellation.
    GravacaoIfood::marcarCancelado(idPedido);
    iFood_CancellationRequested(501, QStringLiteral("PROBLEMAS DE SISTEMA"), idPedido, *token);
    return true;
}

QString texto(const QVariantMap &evento, const char *chave)
{
    // A missing key gives an empty string, not an error.
    return evento.value(QLatin1String(chave)).toString();
}

} // namespace

void iFood_tickPolling(Login *login)
{
    if (!tickLivre())
        return;
    // Taken before iFood_getToken, so that the token step already counts as part of the tick.
    TickEmCurso tick;
    gIfoodToken = iFood_getToken(gIfoodToken);
    pooling(login, gIfoodToken);
}

int iFood_Pooling(Login *login, const QString &token)
{
    // The caller gets 0 here too, so it cannot tell a skipped tick from one that ran.
    if (!tickLivre())
        return 0;
    TickEmCurso tick;
    return pooling(login, token);
}

QJsonDocument iFood_Pooling4(const QString &token, const QString &merchantIds)
{
    QUrl url(urlIfood(ApiIfood::Merchant, QStringLiteral("order/v1.0/events:polling")),
             QUrl::TolerantMode);
    if (url.isValid())
        url.setQuery(QStringLiteral("groups=ORDER_STATUS,DELIVERY"));
    QNetworkRequest req(url);
    semCache(req);
    req.setRawHeader("accept", "application/json");
    // With no merchant ids the header is left out altogether instead of being sent empty.
    if (!merchantIds.isEmpty())
        req.setRawHeader("x-polling-merchants", merchantIds.toLocal8Bit());
    autorizar(req, token);
    const RespostaIfood r = enviar(req, QByteArrayLiteral("GET"));
    qCDebug(lcIfood) << "iFood_Pooling4" << r.nomeErro << r.documento.array().size() << "eventos";
    // Returned even after an error. An error body that is a JSON object turns into an empty list
    // in iFood_processEvents4, which then does nothing.
    return r.documento;
}

bool iFood_processEvents4(Login *login, const QJsonDocument &eventos, const QString &token)
{
    // Two passes: the first reduces each event to the record that will be sent back as its
    // acknowledgment, the second acts on the records in the order received.
    const QVariantList lista = eventos.toVariant().toList();
    qCDebug(lcIfood) << " processOrder " << lista.size() << "eventos";
    QJsonArray registros;
    for (int i = 0; i < lista.size(); ++i) {
        const QVariantMap evento = lista.at(i).toMap();
        qCDebug(lcIfood) << "order " << i << texto(evento, "code") << texto(evento, "id")
                         << texto(evento, "orderId");
        QJsonObject metadata;
        metadata.insert(QStringLiteral("additionalProp1"), QJsonObject());
        metadata.insert(QStringLiteral("additionalProp2"), QJsonObject());
        metadata.insert(QStringLiteral("additionalProp3"), QJsonObject());
        QJsonObject registro;
        registro.insert(QStringLiteral("createdAt"), texto(evento, "createdAt"));
        registro.insert(QStringLiteral("fullCode"), texto(evento, "fullCode"));
        registro.insert(QStringLiteral("code"), texto(evento, "code"));
        registro.insert(QStringLiteral("orderId"), texto(evento, "orderId"));
        registro.insert(QStringLiteral("id"), texto(evento, "id"));
        registro.insert(QStringLiteral("metadata"), metadata);
        registros << registro;
    }
    qCDebug(lcIfood) << " array" << registros.size();
    if (registros.isEmpty())
        return false;

    // Holds the outcome of the last event that set it: a saved PLACED gives true, a refused one
    // false, and a written CANCELLED the value of agora.
    bool resultado = false;
    // Renewed when iFood refuses it on an order's read.
    QString tk = token;
    // Orders left for the next tick: their events are not acknowledged, so
    // iFood sends them again.
    QSet<QString> retidos;
    // Example: PLACED for order A is put off, then CANCELLED for A follows in the same batch. A is
    // in retidos, so both events stay out of confirmar; with nothing else in the batch no
    // acknowledgment is sent, and both come again.
    QJsonArray confirmar;
    for (const QJsonValue &v : qAsConst(registros)) {
        const QJsonObject registro = v.toObject();
        const QString idPedido = registro.value(QLatin1String("orderId")).toString();
        const QString codigo = registro.value(QLatin1String("fullCode")).toString();
        // Only PLACED and CANCELLED can be held back; an event with another code goes straight to
        // confirmar.
        if (codigo == QLatin1String("PLACED")) {
            if (!receberPedido(idPedido, &tk, &resultado)) {
                retidos << idPedido;
                continue;
            }
        } else if (!LeituraIfood::emEspera()) {
            // Read as every event's order, though only a new one needs it.
            iFood_lerPedido(idPedido, tk);
        }
        if (codigo == QLatin1String("CANCELLED")) {
            // An order not saved yet is cancelled after its save, at a later tick.
            if (retidos.contains(idPedido) || GravacaoIfood::pendente(idPedido)) {
                retidos << idPedido;
                continue;
            }
            qCDebug(lcIfood) << "CANCELLED - troca status do pedido para ST_CANCELIFOOD" << idPedido;
            // Not written (a lock, a lost answer): not acknowledged, it comes again.
            bool agora = false;
            // agora is a separate answer from the return value: the return says whether the event
            // may be acknowledged, agora what goes into resultado.
            if (!EventosCancelamento::cancelamento(login, idPedido, &agora)) {
                retidos << idPedido;
                continue;
            }
            resultado = agora;
            gPedidoNovo = true;
            gIfoodEstado = 5;
        }
        confirmar << registro;
    }
    if (!retidos.isEmpty())
        qCDebug(lcIfood) << retidos.size() << "pedido(s) para o próximo tick";
    // Sent with tk, which may be newer than token. If this request fails the events come again,
    // and situacao and canceladoAqui answer for the orders already handled.
    if (!confirmar.isEmpty())
        iFoodAckV4(QJsonDocument(confirmar), tk);
    return resultado;
}

bool iFoodAckV4(const QJsonDocument &registros, const QString &token)
{
    QNetworkRequest req = pedido(urlIfood(ApiIfood::Merchant,
                                          QStringLiteral("order/v1.0/events/acknowledgment")));
    req.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    autorizar(req, token);
    qCDebug(lcIfood) << "iFoodAckV4" << registros.array().size() << "registros";
    const RespostaIfood r = enviar(req, QByteArrayLiteral("POST"), registros.toJson(), kLimiteAckMs);
    // Success rests on the transport error code alone; the reply's body is not read.
    if (r.erro != 0) {
        qCDebug(lcIfood) << "saiu > error iFoodAckV4" << r.nomeErro << r.textoErro;
        return false;
    }
    qCDebug(lcIfood) << "saiu > OK iFoodAckV4";
    return true;
}

bool iFood_checkPedido(const QString &idExterno)
{
    // Only 1 counts as found; any other answer of guardado reads as not found.
    return GravacaoIfood::guardado(idExterno) == 1;
}

bool iFood_cancelarPedido(const QString &idExterno, int status, ResultadoCancelamento *plano)
{
    // A cancellation request may still be denied: the order keeps its payment
    // and stays the sale it was until then.
    if (status != kCancIfood)
        return QueryUtility::UpdateStatusCorrelationId(idExterno, status);
    return cancelarPedidoExterno(idExterno, status, plano);
}
