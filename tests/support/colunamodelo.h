#ifndef COLUNAMODELO_H
#define COLUNAMODELO_H

#include <QStringList>

class QAbstractItemModel;

// The display texts of one column of a model, in row order.
QStringList textosColuna(const QAbstractItemModel &model, int coluna);

#endif
