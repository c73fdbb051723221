#ifndef TOTALMESA_H
#define TOTALMESA_H

#include "data/queryutility_mesas.h"

#include <QString>

// A table's total is its lines: every write of it reads them with the bill
// held (QueryUtility::TravarContaMesa), so that no other station's launch or
// closing meets a total computed from lines it has since changed.

// The value of the order's lines by the order-total rule, read as they now
// stand (inside a write on the bill, once held). *ok false when the read
// failed; *linhas, when given, the lines that were priced.
double valorLinhasConta(int idPedido, bool *ok = nullptr, int *linhas = nullptr);

// Inside the caller's transaction, the bill held: writes only the order's
// total, from its lines (*total, when given, gets it), and each line's value
// where it differs, so that the lines as written add up to it.
bool gravarTotalDasLinhas(int idPedido, double *total = nullptr);

// Reads the bill first without holding it: a stored total that agrees with
// the lines is left as it is. Otherwise, in a transaction of its own, holds
// the bill and, while it is open, writes its total from its lines when the
// stored one differs (*mudou). A bill closed, cancelled or gone is left as it
// is. *total, when given, gets the
// total the bill now has (the lines' value) when it is open.
QueryUtility::ContaMesa corrigirTotalContaMesa(int idPedido, int idMesa, bool *mudou = nullptr,
                                               double *total = nullptr);

// What a change of a table's lines refused in this state tells the cashier
// (Aberta: the write failed).
QString textoItemMesaNaoAlterado(QueryUtility::ContaMesa conta);

#endif
