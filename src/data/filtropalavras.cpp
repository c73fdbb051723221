/*
 * Turns a search text into an SQL condition with one placeholder per word; the caller prepares the
 * statement, then aplicar binds the values.
 */
#include "filtropalavras.h"

#include <QSqlQuery>
#include <QStringList>

namespace {
// Stated in the condition so that it does not depend on the server's sql_mode.
const QChar kEscape = QLatin1Char('|');
}

void FiltroPalavras::aplicar(QSqlQuery &query) const
{
    for (auto it = valores.cbegin(); it != valores.cend(); ++it)
        query.bindValue(it.key(), it.value());
}

FiltroPalavras filtroPalavras(const QString &texto, const QString &coluna, const QString &prefixo)
{
    QString limpo = texto;
    limpo.replace(QLatin1Char('\''), QLatin1Char(' '));
    QStringList palavras = limpo.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // One empty word keeps the condition from being empty, which would break a statement built
    // around it.
    if (palavras.isEmpty())
        palavras << QString();

    FiltroPalavras filtro;
    QStringList partes;
    for (int i = 0; i < palavras.size(); ++i) {
        QString palavra = palavras.at(i);
        // Doubled, the escape character is matched as itself: "a|b" is bound as "%a||b%".
        palavra.replace(kEscape, QString(2, kEscape));
        const QString marcador = QStringLiteral(":%1_%2").arg(prefixo).arg(i);
        partes << QStringLiteral("%1 like %2 escape '%3'").arg(coluna, marcador, QString(kEscape));
        filtro.valores.insert(marcador, QLatin1Char('%') + palavra + QLatin1Char('%'));
    }
    filtro.sql = partes.join(QStringLiteral(" and "));
    return filtro;
}
