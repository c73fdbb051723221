#ifndef RATEIOCONTAS_H
#define RATEIOCONTAS_H

// Several account orders paid together ("Abertos"): what each order gets of
// the payments taken, so that every payment row is its own order's. Orders
// are served in the order given (the list's, oldest first), each from the
// payments in the order they were taken, until what it owes is met; a
// payment that covers two orders is split between them. What was taken
// beyond what all owe goes to the last order; what falls short leaves the
// last ones less (or nothing). A payment's change goes with its last share.
// Amounts in cents.

#include <QVector>

struct ParteRateio
{
    int pagamento = 0;   // index of the payment taken
    qint64 valor = 0;
    qint64 troco = 0;
};

// One list per order, in the order of `devidos`; an order that gets nothing
// has an empty list.
QVector<QVector<ParteRateio>> ratearPagamentos(const QVector<qint64> &devidos,
                                               const QVector<qint64> &pagamentos,
                                               const QVector<qint64> &trocos);

#endif
