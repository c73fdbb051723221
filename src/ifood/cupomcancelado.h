#ifndef CUPOMCANCELADO_H
#define CUPOMCANCELADO_H

// The fiscal coupon of an order a marketplace or the online service has just
// cancelled, dealt with as the store's own cancel does (the order viewer):
// cancelled on this station's device while it can, the cashier told its key
// either way and, when it still stands, why and what to do.

#include "data/tiposimpressao.h"

#include <QString>

class Login;
class QWidget;

// After the cancel's commit; nothing without a device or a standing coupon.
// `origem` names where the order came from ("iFood", "Pratolivre").
void cancelarCupomDoPedido(Login *login, int idPedido, const EnderecoImpressora &impressora,
                           const QString &origem, QWidget *pai = nullptr);

#endif
