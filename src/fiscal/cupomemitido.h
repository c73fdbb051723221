#ifndef CUPOMEMITIDO_H
#define CUPOMEMITIDO_H

#include <QString>

// A coupon the device has just issued, with all that cancelling it takes,
// read while the database still answered: a sale undone after its emission
// (its commit refused) cancels it with this alone (CupomFiscal::cancelarEmitido).
struct CupomEmitido
{
    QString chave;              // as its file is named; empty: no coupon issued
    int biblioteca = 0;         // gSatAtivo of the emission
    QString documento;          // the customer's document, digits only
    QString codigoAtivacao;     // standard library
    QString pedidoCancelamento; // standard library's cancellation request

    bool emitido() const { return !chave.isEmpty(); }
};

#endif
