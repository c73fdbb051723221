/*
 * Builds the rows of a multi-row SQL statement and sends them in batches. novaLinha opens a row
 * and the value methods append to the last one, so it must be called before them. A value ends up
 * either in the row's text or as a marker, with the value itself queued in one list shared by the
 * rows, in the same order as the markers. executar cuts the rows into statements and binds to each
 * one its own slice of that list.
 */
#include "catalog/importacaoprecos_sql.h"

#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>

#include <cmath>

void LinhasSql::novaLinha()
{
    // Rows of one statement are alike: room for one as long as the last.
    QString linha;
    if (!m_linhas.isEmpty())
        linha.reserve(m_linhas.last().size());
    m_linhas << linha;
    // Noted before the row has a value: its slice of bound values starts here and ends where the
    // next row's starts, so a row without bound values has an empty slice.
    m_primeiroValor << m_valores.size();
}

void LinhasSql::valor(const QString &sql)
{
    QString &linha = m_linhas.last();
    if (!linha.isEmpty())
        linha += QLatin1String(", ");
    linha += sql;
}

void LinhasSql::inteiro(qint64 v)
{
    valor(QString::number(v));
}

void LinhasSql::real(double v)
{
    // Infinity and NaN have no numeric literal in SQL.
    if (!std::isfinite(v)) {
        valor(QStringLiteral("?"));
        m_valores << v;
        return;
    }
    // The shortest text that reads back as the same double, as a double literal.
    QString t = QString::number(v, 'g', QLocale::FloatingPointShortest);
    // 2.5 becomes 2.5e0; 1e+30 already has its exponent.
    if (!t.contains(QLatin1Char('e')))
        t += QLatin1String("e0");
    valor(t);
}

void LinhasSql::texto(const QString &t)
{
    valor(QStringLiteral("?"));
    m_valores << (t.isNull() ? QStringLiteral("") : t);
}

namespace {

bool digito(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// ASCII letters, digits, "-", "_", "." and "/" only, 1 to 40 of them.
bool codigoSimples(const QString &t)
{
    if (t.isEmpty() || t.size() > 40)
        return false;
    for (const QChar c : t) {
        if (!digito(c) && !(c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            && !(c >= QLatin1Char('A') && c <= QLatin1Char('Z')) && c != QLatin1Char('-')
            && c != QLatin1Char('_') && c != QLatin1Char('.') && c != QLatin1Char('/'))
            return false;
    }
    return true;
}

// An optional "-", 1 to 20 digits, then optionally "." and 1 to 20 digits.
bool decimalSimples(const QString &t)
{
    int i = t.startsWith(QLatin1Char('-')) ? 1 : 0;
    int inteiros = 0, decimais = 0;
    while (i < t.size() && digito(t.at(i))) {
        ++inteiros;
        ++i;
    }
    if (i < t.size() && t.at(i) == QLatin1Char('.')) {
        ++i;
        while (i < t.size() && digito(t.at(i))) {
            ++decimais;
            ++i;
        }
        if (decimais == 0)
            return false;
    }
    // Reaching the end refuses leftovers: "12,5" stops at the comma, and ".5" fails for having no
    // digit before the point.
    return i == t.size() && inteiros >= 1 && inteiros <= 20 && decimais <= 20;
}

} // namespace

void LinhasSql::codigo(const QString &t)
{
    if (codigoSimples(t)) {
        QString &linha = m_linhas.last();
        if (!linha.isEmpty())
            linha += QLatin1String(", ");
        linha += QLatin1Char('\'');
        linha += t;
        linha += QLatin1Char('\'');
    } else {
        texto(t);
    }
}

void LinhasSql::decimal(const QString &t)
{
    if (decimalSimples(t))
        valor(t);
    else
        texto(t);
}

bool LinhasSql::executar(const QString &inicio, QVector<int> *ids, QString *erro) const
{
    const int kMarcadores = 65535;
    // Index of the row's first bound value; one past the last row gives the end of the list.
    auto valoresAte = [this](int linha) {
        return linha < m_linhas.size() ? m_primeiroValor.at(linha) : m_valores.size();
    };
    for (int de = 0; de < m_linhas.size();) {
        int n = qMin(kPorComando, m_linhas.size() - de);
        // 5000 rows with 20 bound texts each would need 100000 markers; halved to 2500 they need
        // 50000 and fit. At least one row stays, so the loop advances.
        while (n > 1 && valoresAte(de + n) - valoresAte(de) > kMarcadores)
            n /= 2;
        QString sql = inicio;
        sql.reserve(inicio.size() + n * (m_linhas.at(de).size() + 4));
        for (int i = de; i < de + n; ++i) {
            if (i > de)
                sql += QLatin1String(", ");
            sql += QLatin1Char('(');
            sql += m_linhas.at(i);
            sql += QLatin1Char(')');
        }
        const int primeiro = valoresAte(de);
        const int fim = valoresAte(de + n);
        QSqlQuery query;
        bool ok;
        if (fim == primeiro) {
            ok = query.exec(sql);
        } else {
            ok = query.prepare(sql);
            for (int v = primeiro; ok && v < fim; ++v)
                query.addBindValue(m_valores.at(v));
            ok = ok && query.exec();
        }
        if (!ok || query.numRowsAffected() != n) {
            *erro = query.lastError().text();
            return false;
        }
        if (ids) {
            // The id reported is taken as the first row's: 40 for three rows gives 40, 41, 42.
            const int id = query.lastInsertId().toInt();
            for (int k = 0; k < n; ++k)
                *ids << id + k;
        }
        de += n;
    }
    return true;
}
