/*
 * Deletes rows by id from a table named by the caller, on the default connection. Table and column
 * names cannot be bound, so both methods check them before building the text. True means that the
 * statements ran, not that a row was found.
 */
#include "data/queryutility_geral.h"
#include "data/registro.h"

#include <QDebug>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Names put into statement text must be program identifiers, never user text.
bool identificadorValido(const QString &nome)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,63}$"));
    return re.match(nome).hasMatch();
}

} // namespace

bool QueryUtility::DeleteIdTable(int id, const QString &tabela, const QString &coluna)
{
    if (!identificadorValido(tabela) || !identificadorValido(coluna)) {
        qCWarning(lcDados) << "DeleteIdTable " << "identificador recusado";
        return false;
    }
    QSqlQuery query;   // default connection
    const QString sql = QStringLiteral("delete from %1 where %2=%3")
                            .arg(tabela, coluna, QString::number(id, 10));
    if (!query.prepare(sql) || !query.exec()) {
        qCDebug(lcDados) << "DeleteIdTable " << query.lastError().text();
        return false;
    }
    return true;
}

bool QueryUtility::DeleteListIdTable(Login *, const QVariantList &ids, const QString &coluna,
                                     const QString &tabela)
{
    if (!identificadorValido(tabela) || !identificadorValido(coluna)) {
        qCWarning(lcDados) << "DeleteListIdTable " << "identificador recusado";
        return false;
    }
    // Nothing to delete counts as success, and execBatch is not called with an empty list.
    if (ids.isEmpty())
        return true;
    QSqlQuery query;   // default connection
    query.prepare(QStringLiteral("delete from %1 where %2=:apagar").arg(tabela, coluna));
    // Binding a list makes execBatch run the delete once per id. After a failure, earlier ids may
    // already be gone unless the caller holds a transaction.
    query.bindValue(QStringLiteral(":apagar"), ids);
    if (!query.execBatch()) {
        qCDebug(lcDados) << "DeleteListIdTable " << query.lastError().text();
        return false;
    }
    return true;
}
