#ifndef LINHASDARUMA_H
#define LINHASDARUMA_H

// The order lines as the Daruma framework sells them (step-by-step sale and
// items document): the same lines as the CF-e request, but the unit price is
// the flavour price (average with loja.config bit 0x2, else the dearest)
// plus each extra's price once, whatever its quantity, and it is not rounded
// before the line total or the approximate taxes.

#include <QVariant>
#include <QVector>

class QAbstractItemModel;


struct LinhaDaruma
{
    int linha = 0;               // opening row in the items model (LerItensCupom)
    qint64 quantidade = 0;       // ten-thousandths
    // Unit price in cents, exact: numerador / denominador.
    qint64 numerador = 0;
    qint64 denominador = 1;

    qint64 unitarioCentavos() const;
    // Approximate taxes of the line in cents: quantity x unit price x the sum
    // of the three rates (percent), rounded once.
    qint64 impostoCentavos(const QVariant &federal, const QVariant &estadual,
                           const QVariant &municipal) const;
};

QVector<LinhaDaruma> linhasDaruma(const QAbstractItemModel *itens);

// A rate, quantity or value per unit with four places ("0.0165").
QString quatroCasas(const QVariant &numero);

#endif
