/*
 * Sorts statement texts by whether their prepared form may be reused, and stores the reusable
 * ones. tomar removes a statement from the store and guardar puts it back after use, so two users
 * never share one. The hash and the order list hold the same texts and must change together.
 */
#include "data/preparadas.h"

#include <QRegularExpression>

namespace {
const int kLimite = 48;
// Texts longer than this are one-off batches, not worth a handle on the server.
const int kTamanhoMaximo = 32 * 1024;
}

PreparadasConexao::Uso PreparadasConexao::uso(const QString &sql)
{
    static const QRegularExpression primeira(QStringLiteral("^\\s*(\\w+)"));
    const QString palavra = primeira.match(sql).captured(1).toLower();
    static const QStringList esquema = {
        QStringLiteral("alter"),  QStringLiteral("create"),   QStringLiteral("drop"),
        QStringLiteral("rename"), QStringLiteral("truncate"), QStringLiteral("use"),
    };
    // A statement is parsed under the sql_mode of its prepare.
    if (esquema.contains(palavra)
        || (palavra == QLatin1String("set") && sql.contains(QLatin1String("sql_mode"), Qt::CaseInsensitive)))
        return MudaEsquema;
    if (sql.size() > kTamanhoMaximo)
        return Comum;
    // The test is on the text alone, so count(*) and a multiplication also make a select Comum.
    if (palavra == QLatin1String("select"))
        return sql.contains(QLatin1Char('*')) ? Comum : Reutilizavel;
    static const QStringList escritas = {
        QStringLiteral("insert"), QStringLiteral("update"), QStringLiteral("delete"),
        QStringLiteral("replace"),
    };
    if (escritas.contains(palavra))
        return sql.contains(QLatin1String("returning"), Qt::CaseInsensitive) ? Comum : Reutilizavel;
    return Comum;
}

bool PreparadasConexao::tomar(const QString &sql, QSqlQuery *query)
{
    const auto it = m_consultas.find(sql);
    if (it == m_consultas.end())
        return false;
    *query = it.value();
    m_consultas.erase(it);
    m_ordem.removeOne(sql);
    return true;
}

void PreparadasConexao::guardar(const QString &sql, QSqlQuery query)
{
    if (m_consultas.contains(sql))
        return;   // another of the same text came back first
    // Frees the result but keeps the statement prepared for its next execution.
    query.finish();
    m_consultas.insert(sql, query);
    m_ordem.append(sql);
    // Taking and returning a text moves it to the end, so a 49th text pushes out the one unused
    // for longest.
    while (m_ordem.size() > kLimite)
        m_consultas.remove(m_ordem.takeFirst());
}

void PreparadasConexao::esvaziar()
{
    m_consultas.clear();
    m_ordem.clear();
}
