/*
 * Collects query results into Qt lists; constructing QSqlQuery with the text already executes it,
 * so the loops just fetch rows.
 */
#include "linhasconsulta.h"

#include <QSqlQuery>
#include <QSqlRecord>

QList<QVariantList> linhas(const QString &sql)
{
    QList<QVariantList> l;
    QSqlQuery q(sql);
    while (q.next()) {
        QVariantList r;
        for (int c = 0; c < q.record().count(); ++c)
            r << q.value(c);
        l << r;
    }
    return l;
}

QStringList textosConsulta(const QString &sql)
{
    QStringList r;
    QSqlQuery q(sql);
    while (q.next())
        r << q.value(0).toString();
    return r;
}
