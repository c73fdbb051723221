#include "ifood/polling.h"

#include "core/globais.h"
#include "core/relogio.h"
#include "data/queryutility_auditoria.h"
#include "ifood/importacaopos.h"
#include "ifood/registro.h"
#include "ifood/statusifood.h"
#include "ifood/transporte.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

const int kCancelamentoPedido = 8192;
const int kCancIfood = 32384;
const qint64 kIntervaloAuditoria = 180;

} // namespace

bool iFood_Pooling2V3(Login *login, const QString &token)
{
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
            const bool jaGravado = iFood_checkPedido(correlationId);
            if (jaGravado || iFood_InserirPedido3(login, correlationId, token)) {
                if (!jaGravado) {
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
            } else {
                qCDebug(lcIfood) << "erro iFood_Orders2 >> rejection " << correlationId;
                // The import has just failed for the third time in a row.
                if (gIfoodTentativas == 0) {
                    gIfoodEstado = 3;
                    gPedidoNovo = true;
                    if (iFood_Integration2(correlationId, token))
                        iFood_CancellationRequestedV3(801, QStringLiteral("Problemas ao receber os itens do pedido"),
                                                      correlationId, token);
                }
            }
            const QDateTime agora = Relogio::agora();
            if (gIfoodEstado != 0 && !(agora < gIfoodProximoPolling)) {
                QueryUtility::GravarAuditoria(QStringLiteral("iFood_error:%1").arg(gIfoodEstado));
                gIfoodProximoPolling = agora.addSecs(kIntervaloAuditoria);
            }
        }
        if (codigo == QLatin1String("CANCELLATION_REQUESTED")) {
            qCDebug(lcIfood) << "CANCELLATION_REQUESTED " << correlationId;
            iFood_cancelarPedido(correlationId, kCancelamentoPedido);
        }
        if (codigo == QLatin1String("CANCELLED")) {
            qCDebug(lcIfood) << "CANCELLED - troca status do pedido para ST_CANCELIFOOD" << correlationId;
            iFood_cancelarPedido(correlationId, kCancIfood);
        }
        qCDebug(lcIfood) << "erro iFood_Orders >> rejection " << codigo << "ifood_error:" << gIfoodEstado;
        if (quitados.contains(codigo)) {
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
