#ifndef CUPOMFISCAL_H
#define CUPOMFISCAL_H

// The coupon dialog (EmitirNotaFiscal) as the order screens use it: built
// without a parent, set up for one order, used once and destroyed.

#include "data/tiposimpressao.h"

#include <QString>

class Login;

namespace CupomFiscal {

// Emits the order's coupon at once without showing the dialog; the answer of
// getEmitir (false when the device was busy or the document was refused).
// `avisarServidor` off where the caller holds a transaction and tells the
// print server after its commit.
bool emitir(Login *login, int idPedido, double valor, const EnderecoImpressora &impressora,
            bool imprimir, const QString &documento, bool avisarServidor);

// The dialog of the order, run modally (printing on).
void abrir(Login *login, int idPedido, double total, const EnderecoImpressora &impressora,
           const QString &documento);

// Cancels the order's coupon without showing the dialog; the dialog shows
// its own messages and queues the cancellation receipt.
void cancelar(Login *login, int idPedido, double total, const EnderecoImpressora &impressora,
              const QString &documento);

}

#endif
