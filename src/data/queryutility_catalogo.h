#ifndef QUERYUTILITY_CATALOGO_H
#define QUERYUTILITY_CATALOGO_H

#include "data/queryutility_geral.h"

namespace QueryUtility {

// Checks made before the catalogue (items, price lines, entries, sections) is
// changed or removed.

// A level of the catalogue: order lines reach every level through their entry.
enum class NivelCatalogo { Item, Preco, Cardapio, Menu };

// True when an order line (`pedido_detalhe`) reaches one of the rows `ids` of
// that level. Bills, reprints and reports read those rows by inner joins, so
// such rows must stay. A failed read also answers true, with the driver's
// message in *erro: nothing is removed on a guess.
bool CatalogoEmUso(NivelCatalogo nivel, const QList<int> &ids, QString *erro = nullptr);

// True when a price line other than `idPrecoIgnorado` has the code (in the
// size, when it is not 0). A failed read also answers true.
bool CodigoPrecoEmUso(const QString &codigo, int idTamanho, int idPrecoIgnorado = 0);

} // namespace QueryUtility

#endif
