#ifndef TOTALPEDIDO_H
#define TOTALPEDIDO_H

// Writes only an order's total, rounded to cents, on the default connection
// (inside the caller's transaction when it has one). Discount, service, cover,
// cashier, status and the comanda name stay as they are.
bool gravarTotalPedido(int idPedido, double total);

#endif
