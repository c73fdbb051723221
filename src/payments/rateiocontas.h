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

// What comes off each order paid together, in cents: `abatido` (what the
// closing charged less than the orders owe, never past what they owe) shared
// out so that the shares add up to it exactly. The rate's part of each order
// follows the one rule for rates over the running sum of what they owe (the
// rate of the first order, of the first two less the first, ...), the
// voucher's part goes by what each owes; no order gets more than it owes.
QVector<qint64> repartirAbatimento(const QVector<qint64> &devidos, double percentual,
                                   qint64 voucher, qint64 abatido);

#endif
