/*
 * Builds HTML by joining strings. montaTag goes through abreTag, so the escaping happens in one
 * place for both.
 */
#include "board/tagshtml.h"

QString abreTag(const QString &tag, const QString &texto, const QString &atributo,
                const QString &valor)
{
    QString html = QLatin1Char('<') + tag;
    // With atributo empty, valor is dropped as well.
    if (!atributo.isEmpty())
        html += QStringLiteral(" %1=\"%2\"").arg(atributo, valor.toHtmlEscaped());
    html += QLatin1Char('>');
    // Because texto is escaped, ready-made markup passed in it would show as plain characters;
    // nested tags have to be joined outside.
    return html + texto.toHtmlEscaped();
}

QString fechaTag(const QString &tag)
{
    return QStringLiteral("</") + tag + QLatin1Char('>');
}

QString montaTag(const QString &tag, const QString &texto, const QString &atributo,
                 const QString &valor)
{
    return abreTag(tag, texto, atributo, valor) + fechaTag(tag);
}
