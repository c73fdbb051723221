#ifndef TAXAGARCOM_H
#define TAXAGARCOM_H

#include <QString>

// The part of one payment that pays the service fee of its order:
// servico × pago / (total + servico), less `taxaCartao` percent when the
// payment is not cash. `total` is the order's total without the fee. An order
// without a positive base gives 0.
double parcelaTaxaServico(double total, double servico, double pago, bool cartao, int taxaCartao);

// Config text of the card fee as whole percent: 0 when empty or not a whole number.
int taxaCartaoConfig(const QString &texto);

#endif
