/*
 * Reads one column of a model from the first row to the last through the display role, where a
 * value that is not a number becomes 0 in colunaInt.
 */
#include "colunamodelo.h"

#include <QAbstractItemModel>

QStringList textosColuna(const QAbstractItemModel &model, int coluna)
{
    QStringList lista;
    for (int i = 0; i < model.rowCount(); ++i)
        lista << model.index(i, coluna).data().toString();
    return lista;
}

QList<int> colunaInt(const QAbstractItemModel &model, int coluna)
{
    QList<int> valores;
    for (int r = 0; r < model.rowCount(); ++r)
        valores << model.index(r, coluna).data().toInt();
    return valores;
}
