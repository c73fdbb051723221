#ifndef FISCAL_PENDENTES_H
#define FISCAL_PENDENTES_H

// Calls into the fiscal coupon subsystem (EmitirNotaFiscal), which this build
// does not hold yet. Each writes "pendente: <name>" and reports that nothing
// was done.

#include "data/tiposimpressao.h"

#include <QString>

class Login;

// Starts the fiscal coupon of a saved order at once (EmitirNotaFiscal built
// with the session, not shown, setPedido with "emit now"); the answer of
// getEmitir: false when the emission did not start.
bool emitirNotaFiscalPedido(Login *login, int idPedido, double valor,
                            const EnderecoImpressora &prt, bool imprimir, const QString &cpf);

// The fiscal coupon dialog of one order, run modally: the order, its total,
// the printer address, printing on, the customer document, no automatic
// emission.
void abrirNotaFiscalPedido(Login *login, int idPedido, double total, const QString &impressora,
                           const QString &cpf);

// Cancels the order's last fiscal coupon without showing the dialog; the
// device code shows its own messages and queues the cancellation receipt.
void cancelarNotaFiscalPedido(Login *login, int idPedido, double total, const QString &impressora,
                              const QString &cpf);

#endif
