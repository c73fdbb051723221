// Stage lists of the order board.

#include "board/pedidos.h"

// The stage lists are laid out here; no query fills them yet.
void Pedidos::mostrapedidos(QSqlQueryModel *, QTableView *, QString, int)
{
}
