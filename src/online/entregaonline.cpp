/*
 * Builds the requests for delivery areas and sends them through the shared transport. The two
 * lookups are GETs with their arguments in the path, and return the reply document for the caller
 * to read. The two neighbourhood updates are PUTs with a JSON body, and reduce the reply to a
 * bool. The calls share no state here and need no order among themselves.
 */
#include "online/entregaonline.h"

#include "core/dinheiro.h"
#include "online/apinetwork.h"
#include "online/registro.h"
#include "online/respostaonline.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

using ApiOnline::segmentoEndereco;

QJsonDocument getDistance(const QString &chave, const QString &origem, const QString &destino)
{
    // One arg call fills the three places in a single pass. Chained calls would take a sequence
    // such as %2C in an address already inserted for a place marker.
    const QString caminho = QStringLiteral("/merchants/getdistance/%1/%2/%3")
                                .arg(segmentoEndereco(origem), segmentoEndereco(destino),
                                     segmentoEndereco(chave));
    const QJsonDocument resposta = apiNetworkGet(caminho);
    // Replies name customers' addresses: status and size only.
    const QJsonObject obj = resposta.object();
    qCDebug(lcOnline) << "getDistance" << obj.value(QStringLiteral("status")).toString()
                      << obj.value(QStringLiteral("rows")).toArray().size() << "linhas";
    return resposta;
}

QJsonDocument getGeocode(const QString &chave, const QString &endereco)
{
    const QJsonDocument resposta = apiNetworkGet(
        QStringLiteral("/merchants/getgeocode/%1/%2")
            .arg(segmentoEndereco(endereco), segmentoEndereco(chave)));
    qCDebug(lcOnline) << "getGeocode" << resposta.toJson(QJsonDocument::Compact).size() << "bytes";
    return resposta;
}

// The status text goes into the body as given, so the caller must pass exactly ON or OFF.
bool statusBairro(int idPizzaria, const QString &bairro, const QString &status)
{
    if (!ApiOnline::lojaConhecida(idPizzaria, "statusBairro"))
        return false;
    QJsonObject corpo;
    corpo.insert(QStringLiteral("status"), status);
    corpo.insert(QStringLiteral("idPizzaria"), idPizzaria);
    corpo.insert(QStringLiteral("bairro"), bairro);
    const bool ok = ApiOnline::statusVerdadeiro(
        apiNetworkPut(corpo, QStringLiteral("/apps/statusbairro")));
    qCDebug(lcOnline) << "statusBairro" << idPizzaria << status << ok;
    return ok;
}

bool updateTaxa(int idPizzaria, const QString &bairro, double valor)
{
    // False here means nothing was sent, yet the caller gets the same false when the service does
    // not confirm the fee.
    if (!ApiOnline::lojaConhecida(idPizzaria, "updateTaxa"))
        return false;
    QJsonObject corpo;
    corpo.insert(QStringLiteral("valor"), valorOnline(valor));
    corpo.insert(QStringLiteral("idPizzaria"), idPizzaria);
    corpo.insert(QStringLiteral("bairro"), bairro);
    const bool ok = ApiOnline::statusVerdadeiro(
        apiNetworkPut(corpo, QStringLiteral("/apps/updatetaxa")));
    qCDebug(lcOnline) << "updateTaxa" << idPizzaria << ok;
    return ok;
}
