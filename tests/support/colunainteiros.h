#ifndef COLUNAINTEIROS_H
#define COLUNAINTEIROS_H

#include <QAbstractItemModel>
#include <QList>

// One column of a model as integers, in row order.
inline QList<int> colunaInt(const QAbstractItemModel &model, int coluna)
{
    QList<int> valores;
    for (int r = 0; r < model.rowCount(); ++r)
        valores << model.index(r, coluna).data().toInt();
    return valores;
}

#endif
