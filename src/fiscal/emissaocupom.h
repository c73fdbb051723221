#ifndef EMISSAOCUPOM_H
#define EMISSAOCUPOM_H

#include <QString>

class Login;

// What the bill closing asks of the fiscal coupon dialog.
namespace EmissaoCupom {

// Emits at once, without showing the dialog, the fiscal coupon of an order:
// true once the emission was started (the dialog reports a failed emission
// itself); false when the device was busy or the document was refused.
bool emitirCupomPedido(Login *login, int idPedido, double valor, const QString &impressora,
                       bool imprimir, const QString &documento);

}

#endif
