#ifndef XMLJSON_H
#define XMLJSON_H

// Small helpers over Qt's DOM and JSON classes: CF-e and supplier XML, the
// marketplace JSON, and the distance-matrix replies of the online service.

#include <QDomDocument>
#include <QDomElement>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QVariant>

// XML
// The element always gets a text node, also an empty one, so it is written
// as a start and an end tag (the CF-e layout relies on it).
QDomElement criarElemento(QDomDocument &doc, QDomNode pai, const QString &tag,
                          const QString &texto, const QString &nomeAtributo = QString(),
                          const QString &valorAtributo = QString());
QString lerAtributo(const QDomDocument &doc, const QDomElement &elemento, const QString &tag,
                    const QString &nomeAtributo);
QString lerTextoTag(const QDomDocument &doc, const QDomElement &elemento, const QString &tag);

// JSON
QString lerJsonTexto(const QString &chave, const QJsonValue &valor);
bool lerJsonBool(const QString &chave, const QJsonValue &valor);
QJsonArray lerJsonArray(const QString &chave, const QJsonDocument &doc);
QJsonObject lerJsonObjeto(const QString &chave, const QJsonDocument &doc);
QVariant lerJsonVariant(const QString &chave, const QJsonDocument &doc);
QJsonDocument lerArquivoJson(const QString &caminho);

// Distance-matrix replies
QString lerEnderecoDestino(const QJsonDocument &resposta);
QString lerErroMapa(const QJsonDocument &resposta);
double lerDistancia(const QJsonDocument &resposta);

#endif
