#ifndef TABELAITEM_H
#define TABELAITEM_H

#include <QList>
#include <QStringList>

class QSqlQueryModel;
class QTableWidget;

// The item table in which an item and its add-ons are composed before they go
// into the cart. Twelve text columns: 0 quantity, 1 id_cardapio, 2 price code,
// 3 item name, 4 description, 5 category, 6 unit price, 7 id_menu, 8 tipomenu,
// 9 size, 10 line value, 11 observation. Columns 1, 4, 7, 8 and 9 are hidden.
namespace ColunaItem {
enum : int {
    quantidade = 0, idCardapio, codigo, nome, descricao, tipo, precoUnitario, idMenu,
    tipoMenu, tamanho, valor, obs, total
};
}

// Fills an empty table with the entries, one quantity and one observation per
// entry, position by position. An entry that cannot be read, or does not
// exist, adds no row, and its quantity and observation are skipped with it.
// A price under an active happy hour is the promotional one. False when an
// entry could not be read (a failed query, not a missing entry).
bool InsertItemTableWidget(const QList<int> &ids, const QList<int> &quantidades,
                           const QStringList &observacoes, QTableWidget *tabela);

// Adds one unit of each entry, taken from a catalogue model (columns of
// QueryUtility::LeCardapio), to its row, or as a new row. True when the last
// id added a new row; false for an empty list or an id missing from the model.
bool AddItemTableWidget(const QList<int> &ids, QSqlQueryModel *modelo, QTableWidget *tabela);

#endif
