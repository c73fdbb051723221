#ifndef SELECAOTABELA_H
#define SELECAOTABELA_H

#include <QList>

class QTableView;

// Rows of the selected cells, each once, in selection order.
QList<int> linhasSelecionadas(QTableView *tabela);
// How many cells are selected.
int celulasSelecionadas(QTableView *tabela);

#endif
