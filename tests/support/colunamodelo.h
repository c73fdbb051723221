#ifndef COLUNAMODELO_H
#define COLUNAMODELO_H

#include <QList>
#include <QStringList>

class QAbstractItemModel;

// The display texts of one column of a model, in row order.
QStringList textosColuna(const QAbstractItemModel &model, int coluna);

// One column of a model as integers, in row order.
QList<int> colunaInt(const QAbstractItemModel &model, int coluna);

#endif
