#ifndef PEDIDOSMESA_H
#define PEDIDOSMESA_H

// The order header (pedido) of a table: read and updated on the default
// connection, inside the caller's transaction when it has one. No messages.

#include <QString>

class QSqlQueryModel;

// id_pedido, total, status of every order of the table (mesa.id_mesa). A failed
// read leaves the model as it was.
void lerPedidosMesa(int idMesa, QSqlQueryModel *model);

// Marks a table's order as entered: status, the entering user, "Mesa <n>" as
// the delivery user, and now as its time and limit.
bool atualizaPedidoMesa(int idPedido, int numMesa, int status, const QString &usuario);

bool atualizaTotalPedido(int idPedido, double total, bool embalagem, const QString &obsfinal);

#endif
