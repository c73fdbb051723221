/*
 * Reads a table view's selection as distinct rows or as a cell count, answering an empty list or 0
 * when the view has no selection model.
 */
#include "widgets/selecaotabela.h"

#include <QItemSelectionModel>
#include <QTableView>

QList<int> linhasSelecionadas(QTableView *tabela)
{
    QList<int> linhas;
    if (!tabela->selectionModel())
        return linhas;
    for (const QModelIndex &i : tabela->selectionModel()->selectedIndexes())
        if (!linhas.contains(i.row()))
            linhas << i.row();
    return linhas;
}

int celulasSelecionadas(QTableView *tabela)
{
    return tabela->selectionModel() ? tabela->selectionModel()->selectedIndexes().size() : 0;
}
