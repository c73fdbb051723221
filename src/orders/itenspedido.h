#ifndef ITENSPEDIDO_H
#define ITENSPEDIDO_H

// The lines of a saved order as QueryUtility::LerItensPedido or
// LerItensPedidoComanda read them (ordered by entry time, then menu kind):
// the grid that shows them and the value they add up to.

#include <QVector>

class QAbstractItemModel;
class QStandardItemModel;
class QTableWidget;

// Fills `tabela` with one row per line: "Qde", "ID", "Item", "Tipo",
// "Tamanho", "Horário", "Usuário". A comanda other than 0 lists only its lines.
// Returns the entry time of the last line listed, 0 when none is.
int montaItensPedido(int comanda, const QAbstractItemModel *itens, QTableWidget *tabela);

// Empties `grade` and fills it with the detail of the lines: "Qtde",
// "Descrição" (a flavour of a split item as "1/<fraction> <item>"),
// "Categoria", "Tamanho", "Obs." and "Preço (R$)" (unit price times
// quantity; a flavour's share of its item as centavosLinhasPedido counts it,
// so that the column adds up to the lines' value).
void montaDetalhePedido(const QAbstractItemModel *itens, QStandardItemModel *grade);

// What each line is worth, in cents, by the one rule of a bill's lines
// (centavosLinhas, the store's flavour rule).
QVector<qint64> centavosLinhasPedido(const QAbstractItemModel *itens);

// Value of the lines, the sum of what each is worth: each item once per entry
// (a split item by the store's flavour rule, shared among its flavours), each
// add-on by its price and quantity.
double calculaTotalPedido(const QAbstractItemModel *itens);

#endif
