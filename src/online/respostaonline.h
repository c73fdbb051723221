#ifndef RESPOSTAONLINE_H
#define RESPOSTAONLINE_H

// What the online ordering service's calls share: reading its replies, and
// writing money and free texts into requests.

#include <QJsonDocument>
#include <QJsonValue>
#include <QString>

namespace ApiOnline {

// The reply object's "status" when it is the boolean true; false for an empty
// document, an array, a missing key or any other type ("true", 1).
bool statusVerdadeiro(const QJsonDocument &resposta);

// An integer given as a JSON number or as a numeric text; 0 otherwise.
int inteiro(const QJsonValue &valor);

// A free text as one path segment: percent-encoded, and a text of dots alone
// (which URL handling would resolve as "this" or "parent" folder, encoded or
// not) led by a blank.
QString segmentoUrl(const QString &texto);

// An address or key in a path: apostrophes become blanks, then segmentoUrl.
QString segmentoEndereco(QString texto);

// False, with a debug line, for store 0: no call naming the store goes out
// before the store's id on the service is known.
bool lojaConhecida(int idLoja, const char *chamada);

// GET of `recurso` followed by the store id; the empty document for store 0.
QJsonDocument lerDaLoja(const char *chamada, const QString &recurso, int idLoja);

} // namespace ApiOnline

#endif
