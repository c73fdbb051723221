#ifndef FISCAL_PENDENTES_H
#define FISCAL_PENDENTES_H

// What other subsystems ask of the fiscal coupon code (EmitirNotaFiscal).

#include <QString>

class Login;

// The fiscal coupon dialog of one order, run modally: the order, its total,
// the printer address, printing on, the customer document, no automatic
// emission.
void abrirNotaFiscalPedido(Login *login, int idPedido, float total, const QString &impressora,
                           const QString &cpf);

// Cancels the order's last fiscal coupon without showing the dialog; the
// device code shows its own messages and queues the cancellation receipt.
void cancelarNotaFiscalPedido(Login *login, int idPedido, float total, const QString &impressora,
                              const QString &cpf);

#endif
