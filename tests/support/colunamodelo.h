#ifndef COLUNAMODELO_H
#define COLUNAMODELO_H

#include <QAbstractItemModel>
#include <QList>
#include <QStringList>

// One column of a model, row by row, to compare with what a test expects.
inline QList<int> colunaInt(const QAbstractItemModel &model, int coluna)
{
    QList<int> valores;
    for (int r = 0; r < model.rowCount(); ++r)
        valores << model.index(r, coluna).data().toInt();
    return valores;
}

inline QStringList colunaTexto(const QAbstractItemModel &model, int coluna)
{
    QStringList valores;
    for (int r = 0; r < model.rowCount(); ++r)
        valores << model.index(r, coluna).data().toString();
    return valores;
}

#endif
