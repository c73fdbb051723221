#ifndef CANCELAMENTOTELA_H
#define CANCELAMENTOTELA_H

// The store's own cancellation of an order from a screen (the order viewer,
// the sales screen): cancelarPedido with the authorising manager, whoever's
// drawer holds the order's money, then the box of a refusal or failure.

#include "data/cancelamentopedido.h"

class QWidget;

// True when the order was cancelled, the user told what to give back;
// otherwise the user was told why (already cancelled, paid on an earlier
// day, no session open here for another drawer's money, a failed write,
// audited).
bool cancelarPedidoDaLoja(QWidget *tela, int idPedido, int idAdmin, const QString &nomeAdmin);

// The managers' Telegram notice of the order cancelled today.
QString avisoCancelamento(int idPedido);

#endif
