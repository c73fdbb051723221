/*
 * Builds and reads small XML and JSON structures, then extracts address, error and distance from a
 * map service's reply. The readers lean on Qt's null and empty values: a missing tag, key or wrong
 * type flows through the chain of calls and comes out as an empty result, not an error. The map
 * readers take an already parsed document and mark absence their own way, with "NOK", an empty
 * text or -1.
 */
#include "core/xmljson.h"

#include <QDomNodeList>
#include <QFile>
#include <QJsonParseError>

// `pai` is passed by value, but a QDomNode is a handle to shared data, so the append changes the
// caller's tree. The new node is created by `doc`, which should be the document `pai` belongs to.
QDomElement criarElemento(QDomDocument &doc, QDomNode pai, const QString &tag,
                          const QString &texto, const QString &nomeAtributo,
                          const QString &valorAtributo)
{
    QDomElement elemento = doc.createElement(tag);
    if (!nomeAtributo.isEmpty())
        elemento.setAttribute(nomeAtributo, valorAtributo);
    elemento.appendChild(doc.createTextNode(texto));
    pai.appendChild(elemento);
    return elemento;
}

// The search covers every depth below `elemento` and takes the first match in document order, so a
// nested tag of the same name can win. A missing tag gives a null element, whose attribute and
// text are empty; the two readers below rely on that.
static QDomElement primeiroDescendente(const QDomElement &elemento, const QString &tag)
{
    const QDomNodeList lista = elemento.elementsByTagName(tag);
    if (lista.isEmpty())
        return QDomElement();
    return lista.at(0).toElement();
}

QString lerAtributo(const QDomDocument &, const QDomElement &elemento, const QString &tag,
                    const QString &nomeAtributo)
{
    return primeiroDescendente(elemento, tag).attribute(nomeAtributo);
}

QString lerTextoTag(const QDomDocument &, const QDomElement &elemento, const QString &tag)
{
    return primeiroDescendente(elemento, tag).text();
}

QString lerJsonTexto(const QString &chave, const QJsonValue &valor)
{
    // There is no conversion between types: a number under the key gives the empty text, as a
    // missing key does.
    return valor.toObject().value(chave).toString();
}

bool lerJsonBool(const QString &chave, const QJsonValue &valor)
{
    // A JSON true is required; 1 and "true" both give false.
    return valor.toObject().value(chave).toBool(false);
}

QJsonArray lerJsonArray(const QString &chave, const QJsonDocument &doc)
{
    // A document whose root is an array has an empty object here, so the result is an empty array.
    return doc.object().value(chave).toArray();
}

QJsonObject lerJsonObjeto(const QString &chave, const QJsonDocument &doc)
{
    return doc.object().value(chave).toObject();
}

// Null becomes an invalid variant at every level, whatever Qt's own
// conversion does with it.
static QVariant paraVariant(const QJsonValue &valor)
{
    switch (valor.type()) {
    case QJsonValue::Bool:
        return valor.toBool();
    case QJsonValue::Double:
        return valor.toDouble();
    case QJsonValue::String:
        return valor.toString();
    case QJsonValue::Array: {
        QVariantList lista;
        for (const QJsonValue &v : valor.toArray())
            lista.append(paraVariant(v));
        return lista;
    }
    case QJsonValue::Object: {
        QVariantMap mapa;
        const QJsonObject objeto = valor.toObject();
        for (auto it = objeto.begin(); it != objeto.end(); ++it)
            mapa.insert(it.key(), paraVariant(it.value()));
        return mapa;
    }
    // Takes in undefined along with null, so lerJsonVariant gives the same invalid variant for an
    // absent key and a null one.
    default:
        return QVariant();
    }
}

QVariant lerJsonVariant(const QString &chave, const QJsonDocument &doc)
{
    return paraVariant(doc.object().value(chave));
}

QJsonDocument lerArquivoJson(const QString &caminho)
{
    // A file that cannot be opened and one that does not parse both give a null document, so
    // callers can test isNull but cannot tell the causes apart.
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        return QJsonDocument();
    QJsonParseError erro;
    const QJsonDocument doc = QJsonDocument::fromJson(arquivo.readAll(), &erro);
    if (erro.error != QJsonParseError::NoError)
        return QJsonDocument();
    return doc;
}

QString lerEnderecoDestino(const QJsonDocument &resposta)
{
    if (resposta.isEmpty())
        return QStringLiteral("NOK");
    const QVariantList enderecos =
        resposta.toVariant().toMap().value(QStringLiteral("destination_addresses")).toList();
    if (enderecos.isEmpty())
        return QStringLiteral("NOK");
    // With several destinations the last address is returned, and "NOK" stands for none, so
    // callers must compare with that text before using it.
    return enderecos.last().toString();
}

QString lerErroMapa(const QJsonDocument &resposta)
{
    if (resposta.isEmpty())
        return QString();
    const QVariantMap mapa = resposta.toVariant().toMap();
    // A refused request is the one status reported; other failures give the empty text, just like
    // success.
    if (mapa.value(QStringLiteral("status")).toString() != QLatin1String("REQUEST_DENIED"))
        return QString();
    return mapa.value(QStringLiteral("error_message")).toString();
}

double lerDistancia(const QJsonDocument &resposta)
{
    if (resposta.isEmpty())
        return -1;
    const QVariantList linhas = resposta.toVariant().toMap().value(QStringLiteral("rows")).toList();
    if (linhas.isEmpty())
        return -1;
    // The first row alone is read, that of the first origin.
    const QVariantList elementos =
        linhas.first().toMap().value(QStringLiteral("elements")).toList();
    // Stays -1 unless some element has a usable distance; with several, the last one wins.
    double km = -1;
    for (const QVariant &e : elementos) {
        const QVariantMap elemento = e.toMap();
        if (elemento.value(QStringLiteral("status")).toString() == QLatin1String("NOT_FOUND"))
            continue;
        // An element without a distance (no route, zero results) is no
        // distance at all: reading it as 0 km would price the delivery as
        // next door and keep the street from ever being measured again.
        const QVariant metros =
            elemento.value(QStringLiteral("distance")).toMap().value(QStringLiteral("value"));
        bool ok = false;
        // Going through text accepts the value as a number or as a string, and an absent one
        // becomes "", which fails the conversion.
        const double valor = metros.toString().toDouble(&ok);
        if (!ok)
            continue;
        // The reply is in metres: 2350 gives 2.35.
        km = double(valor / 1000);
    }
    return km;
}
