/*
 * Builds the base tables from an SQL script embedded as a resource and computes a fingerprint of
 * the schema. criarTabelasBase reads the script and hands it to executarScript, which cuts it into
 * statements and runs them in order. versao hashes the same script and then the numbered upgrades,
 * so a change to either changes the result. Both readers register the resource before opening it.
 */
#include "esquema.h"
#include "data/registro.h"

#include "atualizacao.h"

#include <QCryptographicHash>

#include <QDebug>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

// The resource lives in a static library: it must be registered by hand, from
// outside any namespace, before the first read.
static void registrarRecursoEsquema()
{
    Q_INIT_RESOURCE(schema);
}

namespace {

// Splits a script into statements: ";" ends a statement outside quotes;
// "-- " comments run to the end of the line.
QStringList separarComandos(const QString &script)
{
    QStringList comandos;
    QString atual;
    // Null while outside quotes; otherwise the quote character that has to close the text.
    QChar aspa;
    const int n = script.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = script.at(i);
        if (!aspa.isNull()) {
            atual += c;
            // The character after a backslash is copied unexamined, so the quote in 'it\'s; ok'
            // does not end the text and its ";" does not cut the statement.
            if (c == QLatin1Char('\\') && i + 1 < n) {
                atual += script.at(++i);
            } else if (c == aspa) {
                // A doubled quote is a literal one: 'a''b' stays a single text.
                if (i + 1 < n && script.at(i + 1) == aspa)
                    atual += script.at(++i);
                else
                    aspa = QChar();
            }
            continue;
        }
        // Two dashes open a comment only before a blank or the end, so 5--3 stays an expression.
        if (c == QLatin1Char('-') && i + 1 < n && script.at(i + 1) == QLatin1Char('-')
            && (i + 2 >= n || script.at(i + 2).isSpace())) {
            while (i < n && script.at(i) != QLatin1Char('\n'))
                ++i;
            // The line break keeps the words on either side of the comment apart.
            atual += QLatin1Char('\n');
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            aspa = c;
            atual += c;
            continue;
        }
        if (c == QLatin1Char(';')) {
            if (!atual.trimmed().isEmpty())
                comandos << atual.trimmed();
            atual.clear();
            continue;
        }
        atual += c;
    }
    // The last statement may come without its ";".
    if (!atual.trimmed().isEmpty())
        comandos << atual.trimmed();
    return comandos;
}

} // namespace

QString Esquema::versao()
{
    registrarRecursoEsquema();
    QCryptographicHash hash(QCryptographicHash::Sha1);
    QFile arquivo(QStringLiteral(":/schema/base.sql"));
    if (arquivo.open(QIODevice::ReadOnly))
        hash.addData(arquivo.readAll());
    for (const AtualizacaoEsquema::Atualizacao &a : AtualizacaoEsquema::lista()) {
        hash.addData(QByteArray::number(a.numero));
        hash.addData(a.sql.toUtf8());
    }
    return QString::fromLatin1(hash.result().toHex().left(12));
}

bool Esquema::criarTabelasBase(QString *erro)
{
    registrarRecursoEsquema();
    QFile arquivo(QStringLiteral(":/schema/base.sql"));
    if (!arquivo.open(QIODevice::ReadOnly)) {
        if (erro)
            *erro = QStringLiteral("esquema base não encontrado");
        return false;
    }
    return executarScript(QString::fromUtf8(arquivo.readAll()), erro);
}

bool Esquema::executarScript(const QString &script, QString *erro)
{
    const QStringList comandos = separarComandos(script);
    QSqlQuery q;
    // Statements run before a failure are not undone here.
    for (const QString &sql : comandos) {
        if (!q.exec(sql)) {
            const QString msg = q.lastError().text();
            qCWarning(lcDados) << "executarScript" << sql.left(60) << msg;
            if (erro)
                *erro = msg;
            return false;
        }
    }
    return true;
}
