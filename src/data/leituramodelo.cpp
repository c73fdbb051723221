#include "leituramodelo.h"

#include <QSqlQuery>
#include <QSqlQueryModel>

bool executarNoModelo(QSqlQuery &query, QSqlQueryModel *model, bool limpar)
{
    if (!query.exec())
        return false;
    if (model) {
        if (limpar)
            model->clear();
        model->setQuery(query);
    }
    return true;
}

bool executarSempreNoModelo(QSqlQuery &query, QSqlQueryModel *model, bool limpar)
{
    const bool ok = query.exec();
    if (model) {
        if (limpar)
            model->clear();
        model->setQuery(query);
    }
    return ok;
}
