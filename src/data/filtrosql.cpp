/*
 * Builds search conditions as SQL text plus values to bind. montarFiltro asks for all the words in
 * one column, while filtroFones looks for a single pattern in two phone columns. The caller puts
 * sql into its statement, prepares it and calls aplicar before running it.
 */
#include "filtrosql.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QStringList>

namespace {
// Escape character of the like patterns. Stated in the condition so that it
// does not depend on the server's sql_mode (NO_BACKSLASH_ESCAPES).
const QChar kEscape = QLatin1Char('|');
}

void FiltroSql::aplicar(QSqlQuery &query) const
{
    for (auto it = valores.cbegin(); it != valores.cend(); ++it)
        query.bindValue(it.key(), it.value());
}

FiltroSql montarFiltro(const QString &texto, const QString &coluna, const QString &prefixo)
{
    static const QRegularExpression foraDoNome(QStringLiteral("[^A-Za-z0-9_]"));
    QString nome = prefixo;
    // The prefix becomes part of a placeholder name, so "cli-nome" gives ":clinome_0". Prefixes
    // that differ only in removed characters would collide.
    nome.remove(foraDoNome);
    if (nome.isEmpty())
        nome = QStringLiteral("filtro");

    QString limpo = texto;
    limpo.replace(QLatin1Char('\''), QLatin1Char(' '));
    QStringList palavras = limpo.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (palavras.isEmpty())
        palavras << QString();   // "%%": any value that is not null

    FiltroSql filtro;
    QStringList partes;
    for (int i = 0; i < palavras.size(); ++i) {
        QString palavra = palavras.at(i);
        // A lone "|" would act as the escape for the character after it.
        palavra.replace(kEscape, QString(2, kEscape));
        const QString marcador = QStringLiteral(":%1_%2").arg(nome).arg(i);
        // The arguments go in together, in one pass, so a "%1" inside coluna would not be replaced
        // again.
        partes << QStringLiteral("%1 like %2 escape '%3'").arg(coluna, marcador, QString(kEscape));
        filtro.valores.insert(marcador, QLatin1Char('%') + palavra + QLatin1Char('%'));
    }
    filtro.sql = partes.join(QStringLiteral(" and "));
    return filtro;
}

FiltroSql filtroFones(const QString &texto, const QString &prefixo, const QString &tabela)
{
    static const QRegularExpression letra(QStringLiteral("\\p{L}"));
    static const QRegularExpression naoDigito(QStringLiteral("[^0-9]"));
    FiltroSql filtro;
    QString digitos = texto;
    digitos.remove(naoDigito);
    // A number typed: its digits alone decide (whatever the text matches as
    // typed, its digits match too).
    const bool numero = !digitos.isEmpty() && !texto.contains(letra);
    // Unlike in montarFiltro, the prefix is used here as given and must already be a valid
    // placeholder name.
    const QString marca = QStringLiteral(":%1_%2").arg(prefixo, numero ? QStringLiteral("digitos")
                                                                        : QStringLiteral("texto"));
    filtro.valores.insert(marca, QLatin1Char('%') + (numero ? digitos : texto) + QLatin1Char('%'));
    const QString sufixo = numero ? QStringLiteral("_digitos") : QString();
    // Typing "98765-4321" compares "%987654321%" with the two digit columns; "ana 98" has letters,
    // so "%ana 98%" goes to the plain ones. The placeholder appears twice and one bound value
    // serves both.
    filtro.sql = QStringLiteral("(%1.fone%3 like %2 or %1.celular%3 like %2)").arg(tabela, marca, sufixo);
    return filtro;
}
