#include "catalog/importacaoprecos_sql.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include <cmath>

void LinhasSql::novaLinha()
{
    m_linhas << QString();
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
    if (!std::isfinite(v)) {
        valor(QStringLiteral("?"));
        m_valores << v;
        return;
    }
    // The shortest text that reads back as the same double, as a double literal.
    QString t = QString::number(v, 'g', QLocale::FloatingPointShortest);
    if (!t.contains(QLatin1Char('e')))
        t += QLatin1String("e0");
    valor(t);
}

void LinhasSql::texto(const QString &t)
{
    valor(QStringLiteral("?"));
    m_valores << (t.isNull() ? QStringLiteral("") : t);
}

void LinhasSql::codigo(const QString &t)
{
    static const QRegularExpression simples(QStringLiteral("^[0-9A-Za-z]{1,40}$"));
    if (simples.match(t).hasMatch())
        valor(QLatin1Char('\'') + t + QLatin1Char('\''));
    else
        texto(t);
}

void LinhasSql::decimal(const QString &t)
{
    static const QRegularExpression simples(QStringLiteral("^-?[0-9]{1,20}(\\.[0-9]{1,20})?$"));
    if (simples.match(t).hasMatch())
        valor(t);
    else
        texto(t);
}

bool LinhasSql::executar(const QString &inicio, QList<qint64> *primeiros, QString *erro) const
{
    for (int de = 0; de < m_linhas.size(); de += kPorComando) {
        const int n = qMin(kPorComando, m_linhas.size() - de);
        QString sql = inicio;
        sql.reserve(inicio.size() + n * (m_linhas.at(de).size() + 4));
        for (int i = de; i < de + n; ++i) {
            if (i > de)
                sql += QLatin1String(", ");
            sql += QLatin1Char('(');
            sql += m_linhas.at(i);
            sql += QLatin1Char(')');
        }
        const int primeiro = m_primeiroValor.at(de);
        const int fim = de + n < m_linhas.size() ? m_primeiroValor.at(de + n) : m_valores.size();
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
        if (primeiros)
            *primeiros << query.lastInsertId().toLongLong();
    }
    return true;
}

int idInserido(const QList<qint64> &primeiros, int i)
{
    return int(primeiros.value(i / LinhasSql::kPorComando) + i % LinhasSql::kPorComando);
}
