/*
 * Small helpers for the online service's calls: two read reply values, two prepare URL segments,
 * two deal with the store id. lerDaLoja asks lojaConhecida before it touches the network.
 */
#include "online/respostaonline.h"

#include "core/texto.h"
#include "online/apinetwork.h"
#include "online/registro.h"

#include <QJsonObject>

namespace ApiOnline {

bool statusVerdadeiro(const QJsonDocument &resposta)
{
    const QJsonValue status = resposta.object().value(QStringLiteral("status"));
    return status.isBool() && status.toBool();
}

int inteiro(const QJsonValue &valor)
{
    // toInt(0) gives 0 for a number with a fraction, such as 4.5.
    if (valor.isDouble())
        return valor.toInt(0);
    if (valor.isString()) {
        bool ok = false;
        // " 42 " gives 42; "4.5" and "" give 0.
        const int n = valor.toString().trimmed().toInt(&ok);
        return ok ? n : 0;
    }
    return 0;
}

QString segmentoUrl(const QString &texto)
{
    // ".." becomes " .." before encoding; "a.b" is encoded as it is.
    if (!texto.isEmpty() && texto.count(QLatin1Char('.')) == texto.size())
        return codificarUrl(QLatin1Char(' ') + texto);
    return codificarUrl(texto);
}

QString segmentoEndereco(QString texto)
{
    texto.replace(QLatin1Char('\''), QLatin1Char(' '));
    return segmentoUrl(texto);
}

bool lojaConhecida(int idLoja, const char *chamada)
{
    if (idLoja != 0)
        return true;
    qCDebug(lcOnline) << chamada << "sem id da loja: nada enviado";
    return false;
}

QJsonDocument lerDaLoja(const char *chamada, const QString &recurso, int idLoja)
{
    if (!lojaConhecida(idLoja, chamada))
        return QJsonDocument();
    return apiNetworkGet(recurso + QString::number(idLoja));
}

} // namespace ApiOnline
