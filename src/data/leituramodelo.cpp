#include "leituramodelo.h"
#include "data/registro.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {

void entregar(QSqlQuery &query, QSqlQueryModel *model, bool limpar)
{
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
