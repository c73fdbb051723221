#ifndef FISCAL_PENDENTES_H
#define FISCAL_PENDENTES_H

// Calls into the fiscal coupon subsystem, which this build does not hold yet.
// Each writes "pendente: <name>" and reports that nothing was done.

#include "data/tiposimpressao.h"

#include <QString>

class Login;

// Starts the fiscal coupon of a saved order at once (EmitirNotaFiscal built
// with the session, not shown, setPedido with "emit now"); the answer of
// getEmitir: false when the emission did not start.
bool emitirNotaFiscalPedido(Login *login, int idPedido, float valor,
                            const EnderecoImpressora &prt, bool imprimir, const QString &cpf);

#endif
