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
        palavra.replace(kEscape, QString(2, kEscape));
        const QString marcador = QStringLiteral(":%1_%2").arg(nome).arg(i);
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
    const QString marcaTexto = QStringLiteral(":%1_texto").arg(prefixo);
    filtro.valores.insert(marcaTexto, QLatin1Char('%') + texto + QLatin1Char('%'));
    QStringList partes{QStringLiteral("%1.fone like %2").arg(tabela, marcaTexto),
                       QStringLiteral("%1.celular like %2").arg(tabela, marcaTexto)};
    QString digitos = texto;
    digitos.remove(naoDigito);
    if (!digitos.isEmpty() && !texto.contains(letra)) {
        const QString marcaDigitos = QStringLiteral(":%1_digitos").arg(prefixo);
        filtro.valores.insert(marcaDigitos, QLatin1Char('%') + digitos + QLatin1Char('%'));
        partes << QStringLiteral("%1.fone_digitos like %2").arg(tabela, marcaDigitos)
               << QStringLiteral("%1.celular_digitos like %2").arg(tabela, marcaDigitos);
    }
    filtro.sql = QLatin1Char('(') + partes.join(QStringLiteral(" or ")) + QLatin1Char(')');
    return filtro;
}
