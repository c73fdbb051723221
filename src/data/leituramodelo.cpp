/*
 * Hands query results to Qt models and tells whether a statement failed during a series of reads.
 * The two functions that run a query share entregar and differ in what the model receives after a
 * failure. ContagemFalhas has to be created before the reads it watches, because it compares the
 * driver's failure count with the one it started from.
 */
#include "leituramodelo.h"
#include "data/reconexao.h"
#include "data/registro.h"

#include <QAbstractItemModel>
#include <QDebug>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {

void entregar(QSqlQuery &query, QSqlQueryModel *model, bool limpar)
{
    // Without a model the query has still run, and its result is reported.
    if (!model)
        return;
    if (limpar)
        model->clear();
    model->setQuery(query);
}

} // namespace

bool executarNoModelo(QSqlQuery &query, QSqlQueryModel *model, bool limpar, const char *rotulo)
{
    if (!query.exec()) {
        if (rotulo && *rotulo)
            qCDebug(lcDados) << rotulo << query.lastError().text();
        else if (rotulo)
            qCDebug(lcDados) << query.lastError().text();
        // A model that has read nothing yet would offer rows forever
        // (canFetchMore): it takes the failed statement, holds no rows and
        // ends its reading. One that shows rows keeps them.
        if (model && model->columnCount() == 0)
            model->setQuery(query);
        return false;
    }
    entregar(query, model, limpar);
    return true;
}

bool executarSempreNoModelo(QSqlQuery &query, QSqlQueryModel *model, bool limpar)
{
    const bool ok = query.exec();
    entregar(query, model, limpar);
    return ok;
}

void lerTodasLinhas(QAbstractItemModel *model)
{
    if (!model)
        return;
    while (model->canFetchMore(QModelIndex())) {
        const int antes = model->rowCount();
        model->fetchMore(QModelIndex());
        if (model->rowCount() == antes)
            break;
    }
}

// The false argument keeps database() from opening a closed connection. With any other kind of
// driver the cast gives null, and houveFalha then answers false.
ContagemFalhas::ContagemFalhas()
    : m_driver(qobject_cast<DriverReconexao *>(
          QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false).driver()))
{
    if (m_driver)
        m_inicio = m_driver->falhas();
}

bool ContagemFalhas::houveFalha() const
{
    return m_driver && m_driver->falhas() != m_inicio;
}
