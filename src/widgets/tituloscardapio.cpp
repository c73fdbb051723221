/*
 * Titles go to columns by position, so the array must follow the column order of the query.
 */
#include "widgets/tituloscardapio.h"

#include <QAbstractItemModel>

void titulosCardapio(QAbstractItemModel *model)
{
    static const char *const titulos[] = {
        "ID", "Cod.", "Item", "Descrição", "Tipo", "Preço", "ID Menu", "Tipo de Menu", "Tamanho",
        "Opções", "Min. Sel.", "Fracionado", "Preço Variável", "ID Preço", "Menu",
        "Dias da Semana", "Código iFood", "Quant", "Min.", "Ótima", "Controle"};
    // A narrower model takes just the first titles; columns past the array keep their header.
    const int n = qMin(model->columnCount(), int(sizeof titulos / sizeof *titulos));
    for (int c = 0; c < n; ++c)
        model->setHeaderData(c, Qt::Horizontal, QString::fromUtf8(titulos[c]));
}
