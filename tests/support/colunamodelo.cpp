#include "colunamodelo.h"

#include <QAbstractItemModel>

QStringList textosColuna(const QAbstractItemModel &model, int coluna)
{
    QStringList lista;
    for (int i = 0; i < model.rowCount(); ++i)
        lista << model.index(i, coluna).data().toString();
    return lista;
}
