#include "caso.h"
#include "comum.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace Bench {

QVariant valor(const QString &sql)
{
    QSqlQuery q;
    if (!q.exec(sql) || !q.next())
        Bench::falhar("pdv_bench", sql + QStringLiteral(": ") + q.lastError().text());
    return q.value(0);
}

qint64 perguntas()
{
    QSqlQuery q;
    if (!q.exec(QStringLiteral("show session status like 'Questions'")) || !q.next())
        Bench::falhar("pdv_bench", q.lastError().text());
    return q.value(1).toLongLong();
}

int esvaziar(QSqlQueryModel &model)
{
    while (model.canFetchMore())
        model.fetchMore();
    for (int r = 0; r < model.rowCount(); ++r)
        for (int c = 0; c < model.columnCount(); ++c)
            model.data(model.index(r, c));
    return model.rowCount();
}

int executarPuro(const QString &sql)
{
    QSqlQuery q;
    q.setForwardOnly(true);
    if (!q.exec(sql))
        Bench::falhar("pdv_bench", sql.left(200) + QStringLiteral(": ") + q.lastError().text());
    int linhas = 0;
    const int colunas = q.record().count();
    while (q.next()) {
        for (int c = 0; c < colunas; ++c)
            q.value(c);
        ++linhas;
    }
    return linhas;
}

}
