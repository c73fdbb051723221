#ifndef TAGSHTML_H
#define TAGSHTML_H

// Markup of the order board's printed pages. The text between the tags and
// the attribute value are escaped; tag and attribute names are the program's
// own constants.

#include <QString>

// "<tag>" or "<tag atributo="valor">", followed by the text.
QString abreTag(const QString &tag, const QString &texto, const QString &atributo,
                const QString &valor);
// "</tag>".
QString fechaTag(const QString &tag);
// abreTag followed by fechaTag: montaTag("td", "Nome", "", "") is "<td>Nome</td>".
QString montaTag(const QString &tag, const QString &texto, const QString &atributo,
                 const QString &valor);

#endif
