#ifndef REGISTROSENTREGA_H
#define REGISTROSENTREGA_H

// Database side of handing delivery orders to a courier. Both run on the
// default connection inside the caller's transaction and stop at the first
// failed statement (the caller rolls back). Lists are parallel, one entry per
// order (GravarStatusPedido) or per payment (GravaTransf); lists shorter than
// the counting one are refused before anything is written.

#include <QVariantList>

// Updates status, courier, dispatch time, fee, courier id, cashier and address
// of each order. False for an empty list.
bool GravarStatusPedido(const QVariantList &id, const QVariantList &status,
                        const QVariantList &user, const QVariantList &hora,
                        const QVariantList &valor, const QVariantList &identrega,
                        const QVariantList &idcaixa, const QVariantList &usercaixa,
                        const QVariantList &endereco);

// Records the money handed over with each payment in `transferencia`. True at
// once when there is no payment.
bool GravaTransf(const QVariantList &idformapagto, const QVariantList &identrega,
                 const QVariantList &idcaixa, const QVariantList &idpedido,
                 const QVariantList &valor, const QVariantList &total,
                 const QVariantList &horario);

#endif
