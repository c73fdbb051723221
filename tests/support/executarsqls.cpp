/*
 * Feeds the statements one by one to the default connection, opening no transaction of its own, so
 * those before a failed one are not undone here.
 */
#include "executarsqls.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

bool executarSqls(const QStringList &sqls, QString *erro)
{
    for (const QString &sql : sqls) {
        QSqlQuery q;
        if (!q.exec(sql)) {
            if (erro)
                *erro = q.lastError().text() + QStringLiteral(" [") + sql + QLatin1Char(']');
            return false;
        }
    }
    return true;
}
