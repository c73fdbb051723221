#ifndef EVENTOSCANCELAMENTO_H
#define EVENTOSCANCELAMENTO_H

// The marketplace's cancellation events, each changing the money once:
// delivered again (a lost acknowledgement, a second station polling, a
// restart) or out of order, an event finds the order as the first one left
// it and writes nothing more. Each returns whether the event may be
// acknowledged: what it asks is written, or there is nothing to write. False
// (a lock past the wait, a lost answer, a refused write) leaves it to come
// again.

#include <QString>
#include <QStringList>

class Login;

namespace EventosCancelamento {

// The customer asked to cancel ("CANCELLATION_REQUESTED"): the order becomes
// a request (RequisicaoCancelamento), its money where it is.
bool pedidoDeCancelamento(const QString &correlationId, const QString &idEvento);

// The marketplace cancelled the order ("CANCELLED"): cancelled through the
// one cancel routine (cancelarPedidoExterno), then its fiscal coupon dealt
// with and the cashier told. A cancelled order stays cancelled: found so, it
// is settled here only when this station's own cancel wrote it (its answer
// lost), told from the plan that cancel kept; another station's is told
// there. *agora, when given: whether this call cancelled or settled it.
bool cancelamento(Login *login, const QString &correlationId, bool *agora = nullptr);

// What the cashier is to be told of the cancels made since the last call
// (the money of a sale taken out of the open session's figures, still in
// the drawer, to give back); taken, so each is told once.
QStringList tomarAvisos();
// How many of them wait to be told.
int avisosPendentes();

} // namespace EventosCancelamento

#endif
