#include "ifood/polling.h"

#include "core/globais.h"
#include "core/relogio.h"
#include "data/queryutility_auditoria.h"
#include "ifood/eventoscancelamento.h"
#include "ifood/gravacaoifood.h"
#include "ifood/importacaopos.h"
#include "ifood/registro.h"
#include "ifood/statusifood.h"
#include "ifood/transporte.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

namespace {

const qint64 kIntervaloAuditoria = 180;

void recusado(const QString &correlationId, const QString &token)
{
    qCDebug(lcIfood) << "erro iFood_Orders2 >> rejection " << correlationId;
    // The import has just been refused for the third time in a row.
    if (gIfoodTentativas != 0)
        return;
    gIfoodEstado = 3;
    gPedidoNovo = true;
    if (iFood_Integration2(correlationId, token)) {
        GravacaoIfood::marcarCancelado(correlationId);
        iFood_CancellationRequestedV3(801, QStringLiteral("Problemas ao receber os itens do pedido"),
                                      correlationId, token);
    }
}

// A PLACED event: the order saved unless it is already, then reported
// integrated. An order left for a later tick (a save that failed for a
// passing reason or whose outcome is not known yet, iFood failing or not
// answering its read) is neither reported nor counted (false). A refusal that
// stays cancels the order at the third refusal in a row, once. A token
// renewed on the way goes to *tk.
bool receberPedido(const QString &correlationId, QString *tk)
{
    const QString &token = *tk;
    if (GravacaoIfood::canceladoAqui(correlationId))
        return true;
    bool novo = true;
    switch (GravacaoIfood::situacao(correlationId)) {
    case GravacaoIfood::Situacao::Retida:
        return false;
    case GravacaoIfood::Situacao::JaGuardada:
        novo = false;
        break;
    case GravacaoIfood::Situacao::Gravada:
        break;
    case GravacaoIfood::Situacao::Nova:
        switch (importarPedidoPos(correlationId, tk)) {
        case GravacaoIfood::Resultado::Gravado:
            break;
        case GravacaoIfood::Resultado::Adiado:
            qCDebug(lcIfood) << "pedido" << correlationId << "para o próximo tick";
            return false;
        case GravacaoIfood::Resultado::Recusado:
            recusado(correlationId, token);
            return true;
        }
        break;
    }
    if (novo) {
        gPedidoNovo = true;
        qCDebug(lcIfood) << "iFood_Pooling2V3 >> ok";
    }
    if (iFood_Integration2(correlationId, token)) {
        qCDebug(lcIfood) << "iFood_Integration2" << correlationId;
        QueryUtility::GravarAuditoria(QStringLiteral("iFood_Integration2"));
    } else {
        gIfoodEstado = 2;
        qCDebug(lcIfood) << "erro iFood_Integration2" << 2;
    }
    return true;
}

} // namespace

bool iFood_Pooling2V3(Login *login, const QString &tokenDado)
{
    // Renewed when iFood refuses it on an order's read.
    QString token = tokenDado;
    if (token.isEmpty())
        return false;
    const QJsonDocument resposta = iFood_networkGet(
        urlIfood(ApiIfood::Pos, QStringLiteral("v2.0/events%3Apolling")), token, false);
    qCDebug(lcIfood) << "iFood_Pooling2V3 " << resposta.array().size() << "eventos";
    gIfoodUltimoPolling = Relogio::agora();
    if (resposta.isNull())
        return gIfoodEstado != 0;

    static const QStringList quitados{"CONFIRMED", "CANCELLED", "CONCLUDED", "DISPATCHED",
                                      "DELIVERED", "INTEGRATED"};
    QJsonArray confirmar;
    QSet<QString> retidos;   // orders left for a later tick
    const QVariantList eventos = resposta.toVariant().toList();
    for (int i = 0; i < eventos.size(); ++i) {
        const QVariantMap evento = eventos.at(i).toMap();
        const QString codigo = evento.value(QStringLiteral("code")).toString();
        const QString id = evento.value(QStringLiteral("id")).toString();
        const QString correlationId = evento.value(QStringLiteral("correlationId")).toString();
        qCDebug(lcIfood) << "order " << i << codigo << id;
        if (codigo == QLatin1String("PLACED")) {
            // PLACED comes back until the order is reported integrated: one
            // stored in the last 24 hours is only reported again.
            if (!receberPedido(correlationId, &token))
                retidos << correlationId;
            const QDateTime agora = Relogio::agora();
            if (gIfoodEstado != 0 && !(agora < gIfoodProximoPolling)) {
                QueryUtility::GravarAuditoria(QStringLiteral("iFood_error:%1").arg(gIfoodEstado));
                gIfoodProximoPolling = agora.addSecs(kIntervaloAuditoria);
            }
        }
        // A cancellation event of an order not saved yet waits for its save.
        const bool cancelamento = codigo == QLatin1String("CANCELLATION_REQUESTED")
                                  || codigo == QLatin1String("CANCELLED");
        if (cancelamento && (retidos.contains(correlationId) || GravacaoIfood::pendente(correlationId))) {
            qCDebug(lcIfood) << codigo << "de pedido ainda não gravado" << correlationId;
            continue;
        }
        bool gravado = true;
        if (codigo == QLatin1String("CANCELLATION_REQUESTED")) {
            qCDebug(lcIfood) << "CANCELLATION_REQUESTED " << correlationId;
            gravado = EventosCancelamento::pedidoDeCancelamento(correlationId, id);
        }
        if (codigo == QLatin1String("CANCELLED")) {
            qCDebug(lcIfood) << "CANCELLED - troca status do pedido para ST_CANCELIFOOD" << correlationId;
            gravado = EventosCancelamento::cancelamento(login, correlationId);
        }
        qCDebug(lcIfood) << "erro iFood_Orders >> rejection " << codigo << "ifood_error:" << gIfoodEstado;
        // Acknowledged only once what it asks is written: otherwise it comes again.
        if (gravado && (quitados.contains(codigo) || codigo == QLatin1String("CANCELLATION_REQUESTED"))) {
            qCDebug(lcIfood) << "limpar  " << correlationId;
            confirmar << QJsonObject{{QStringLiteral("id"), id}};
        }
    }
    if (!confirmar.isEmpty()) {
        qCDebug(lcIfood) << "vai limpar pooling";
        iFood_Acknowledgment2(QJsonDocument(confirmar), token);
    }
    return gIfoodEstado != 0;
}
