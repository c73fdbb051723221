#ifndef TITULOSCARDAPIO_H
#define TITULOSCARDAPIO_H

class QAbstractItemModel;

// Portuguese headers for the columns of QueryUtility::LeCardapio (0 to 20),
// so that no list shows a column's database name; a screen then gives its
// own words to the columns it names otherwise.
void titulosCardapio(QAbstractItemModel *model);

#endif
