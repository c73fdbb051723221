#ifndef QUANTIDADEESTOQUE_H
#define QUANTIDADEESTOQUE_H

#include <QVariant>
#include <QtGlobal>

// Quantities are kept with three decimals: compare and add them in thousandths
// so that 0.1 + 0.2 is 0.3 and a binary fraction's noise is gone.
inline qint64 milesimos(double quant)
{
    return qRound64(quant * 1000.0);
}

inline QVariant decimal(qint64 milesimosQuant)
{
    return QVariant(double(milesimosQuant) / 1000.0);
}

#endif
