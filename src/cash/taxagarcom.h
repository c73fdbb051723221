#ifndef TAXAGARCOM_H
#define TAXAGARCOM_H

#include <QString>

// The part of one payment that pays the service fee of its bill:
// servico × pago / conta, less `taxaCartao` percent when the payment is not
// cash. `conta` is what the bill came to (after its discount and voucher,
// which never touch the fee), or all that was paid on it when more: the
// payments of a bill, however many, count its fee once. A bill without a
// positive amount gives 0.
double parcelaTaxaServico(double servico, double pago, double conta, bool cartao, int taxaCartao);

// Config text of the card fee as whole percent: 0 when empty or not a whole number.
int taxaCartaoConfig(const QString &texto);

#endif
