#include "online/entregaonline.h"

#include "core/texto.h"
#include "online/apinetwork.h"
#include "online/registro.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

namespace {

// One path segment: apostrophes become blanks, then percent-encoding. A
// segment of dots alone would climb the path (URL handling resolves it even
// encoded), so it gets a leading blank.
QString segmento(QString texto)
{
    texto.replace(QLatin1Char('\''), QLatin1Char(' '));
    if (!texto.isEmpty() && texto.count(QLatin1Char('.')) == texto.size())
        texto.prepend(QLatin1Char(' '));
    return codificarUrl(texto);
}

bool statusVerdadeiro(const QJsonDocument &resposta)
{
    const QJsonValue status = resposta.object().value(QStringLiteral("status"));
    return status.isBool() && status.toBool();
}

} // namespace

QJsonDocument getDistance(const QString &chave, const QString &origem, const QString &destino)
{
    const QString caminho = QStringLiteral("/merchants/getdistance/%1/%2/%3")
                                .arg(segmento(origem), segmento(destino), segmento(chave));
    const QJsonDocument resposta = apiNetworkGet(caminho);
    // Replies name customers' addresses: status and size only.
    const QJsonObject obj = resposta.object();
    qCDebug(lcOnline) << "getDistance" << obj.value(QStringLiteral("status")).toString()
                      << obj.value(QStringLiteral("rows")).toArray().size() << "linhas";
    return resposta;
}

bool statusBairro(int idPizzaria, const QString &bairro, const QString &status)
{
    QJsonObject corpo;
    corpo.insert(QStringLiteral("status"), status);
    corpo.insert(QStringLiteral("idPizzaria"), idPizzaria);
    corpo.insert(QStringLiteral("bairro"), bairro);
    const bool ok = statusVerdadeiro(apiNetworkPut(corpo, QStringLiteral("/apps/statusbairro")));
    qCDebug(lcOnline) << "statusBairro" << idPizzaria << status << ok;
    return ok;
}

bool updateTaxa(int idPizzaria, const QString &bairro, float valor)
{
    QJsonObject corpo;
    corpo.insert(QStringLiteral("valor"), QString::number(double(valor), 'f', 2));
    corpo.insert(QStringLiteral("idPizzaria"), idPizzaria);
    corpo.insert(QStringLiteral("bairro"), bairro);
    const bool ok = statusVerdadeiro(apiNetworkPut(corpo, QStringLiteral("/apps/updatetaxa")));
    qCDebug(lcOnline) << "updateTaxa" << idPizzaria << ok;
    return ok;
}
