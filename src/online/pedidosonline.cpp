/*
 * Sends order statuses to the online ordering service and reads its open orders and customers. The
 * status calls put a small JSON object on the transport and reduce the reply to a bool with
 * statusVerdadeiro(). The store reads go through lerDaLoja() and return the document as it came;
 * checkNewOrders() takes its answer from one of them. Nothing is kept between calls, and the debug
 * lines carry ids and sizes, not customer data.
 */
#include "online/pedidosonline.h"

#include "online/apinetwork.h"
#include "online/registro.h"
#include "online/respostaonline.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

using ApiOnline::lerDaLoja;
using ApiOnline::statusVerdadeiro;

namespace {

// Size of the document written out again without spaces, so it can differ from the bytes received.
// It serves the log only.
int tamanho(const QJsonDocument &documento)
{
    return documento.toJson(QJsonDocument::Compact).size();
}

} // namespace

bool updateOrderStatus(int idPedidoOnline, int status, const QString &infoFinal)
{
    QJsonObject corpo;
    corpo.insert(QStringLiteral("id_pedido"), idPedidoOnline);
    corpo.insert(QStringLiteral("status"), status);
    corpo.insert(QStringLiteral("info_final"), infoFinal);
    const bool ok = statusVerdadeiro(apiNetworkPut(corpo, QStringLiteral("/orders/orderstatus")));
    qCDebug(lcOnline) << "updateOrderStatus" << idPedidoOnline << status << ok;
    return ok;
}

bool aproveOrder(int idPedidoOnline, int status)
{
    QJsonObject corpo;
    corpo.insert(QStringLiteral("id_pedido"), idPedidoOnline);
    corpo.insert(QStringLiteral("status"), status);
    const bool ok = statusVerdadeiro(apiNetworkPut(corpo, QStringLiteral("/orders/aproveorder")));
    qCDebug(lcOnline) << "aproveOrder" << idPedidoOnline << status << ok;
    return ok;
}

QJsonDocument checkOpenOrder(int idLoja)
{
    const QJsonDocument resposta = lerDaLoja("checkOpenOrder", QStringLiteral("/orders/checkopen/"), idLoja);
    qCDebug(lcOnline) << "checkOpenOrder" << tamanho(resposta) << "bytes";
    return resposta;
}

bool checkNewOrders(int idLoja)
{
    // An empty document gives an empty object and a missing key an undefined value, so both end in
    // false without a separate check. A 1 or the text "true" counts as false too.
    const QJsonValue novos = checkOpenOrder(idLoja).object().value(QStringLiteral("neworders"));
    return novos.isBool() && novos.toBool();
}

QJsonDocument getOpenOrdersV7(int idLoja)
{
    return lerDaLoja("getOpenOrdersV7", QStringLiteral("/orders/openordersv7/"), idLoja);
}

QJsonDocument getOpenOrders(int idLoja)
{
    return lerDaLoja("getOpenOrders", QStringLiteral("/orders/openorders/"), idLoja);
}

QJsonDocument getOpenOrdersV2(int idLoja)
{
    return lerDaLoja("getOpenOrdersV2", QStringLiteral("/orders/openordersV2/"), idLoja);
}

QString LerPLApi_Cliente(int primeiro, int segundo)
{
    const QJsonDocument resposta =
        apiNetworkGet(QStringLiteral("/orders/userorder/%1/%2").arg(primeiro).arg(segundo));
    qCDebug(lcOnline) << "LerPLApi_Cliente " << tamanho(resposta) << "bytes";
    QString texto;
    // A reply that is not an array gives an empty list here, and the text stays empty.
    const QJsonArray clientes = resposta.array();
    for (const QJsonValue &v : clientes) {
        const QJsonObject c = v.toObject();
        // Numbers and strings both come out as text, and a missing key as an empty one.
        const auto campo = [&c](const char *chave) {
            return c.value(QLatin1String(chave)).toVariant().toString();
        };
        // The service's "0" means that there is no apartment or complement, so it must not reach
        // the address.
        const QString apto = campo("apto_num");
        const QString complemento = campo("complemento") == QLatin1String("0") ? QString()
                                                                               : campo("complemento");
        // The apartment goes in front of the reference: "12" and "blue gate" give "12 blue gate",
        // while apartment "0" leaves "blue gate".
        QString referencia = apto == QLatin1String("0") ? QString() : apto + QLatin1Char(' ');
        if (!campo("referencia").isEmpty())
            referencia += campo("referencia");
        // All eight fields are filled in one pass, so a "%1" typed by a customer stays as it is.
        texto = QStringLiteral("%1:%2:%3:%4:%5:%6:%7:%8:::")
                    .arg(campo("nome_user"), campo("fone"), campo("rua"), campo("numero"),
                         campo("bairro"), complemento, referencia, campo("cidade"));
    }
    return texto;
}
