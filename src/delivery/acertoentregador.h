#ifndef ACERTOENTREGADOR_H
#define ACERTOENTREGADOR_H

#include <QString>
#include <QVector>

// A courier's settlement for a cash session, in cents.

struct EntregaAcerto
{
    qint64 taxa = 0;     // the order's delivery fee, cents
    bool ifood = false;  // taken by iFood: its commission comes off the fee
};

struct AcertoEntregador
{
    qint64 bruto = 0;     // fees, iFood ones net of the commission
    qint64 liquido = 0;   // the courier's share of the gross (repasse)
    qint64 aPagar = 0;    // share plus daily rate: what a payment records
    qint64 saldo = 0;     // share minus the transfers plus the daily rate: what is shown
};

// The store's repasse percentage (config tag 59): a whole number above 0, else 100.
int percentualRepasse(const QString &texto);

// Gross, share and amounts of one courier; `taxaIfood` and `repasse` are
// percentages. Worked out exactly and rounded to cents once per figure.
AcertoEntregador calcularAcertoEntregador(const QVector<EntregaAcerto> &entregas, int taxaIfood,
                                          int repasse, qint64 diaria, qint64 transferencias);

#endif
