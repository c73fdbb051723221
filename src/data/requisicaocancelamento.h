#ifndef REQUISICAOCANCELAMENTO_H
#define REQUISICAOCANCELAMENTO_H

// A customer's cancellation request sent by a marketplace (CANC. REQ., 8192).
// The request moves no money: the order keeps its payments and counts as the
// sale it was (its status before the request, `oldstatus`) until it is
// decided. An acceptance is a cancel at that moment (cancelarPedido); a
// denial puts the status back and changes nothing else.

#include <QString>

namespace RequisicaoCancelamento {

enum class Desfecho {
    Gravado,       // written now
    NadaAFazer,    // the event taken before, the order cancelled or already asked, or too old
    NaoEncontrado, // no order with that external id
    Falhou         // nothing written (a lock, a lost answer): the event must come again
};

// The request of the order with this external id, taken once: the event's
// id is kept with the status in one transaction, so the same event delivered
// again (a lost acknowledgement, a second station, a restart) finds it taken
// and does nothing, even after the request was decided. An order taken more
// than a day ago is left as it is.
Desfecho registrar(const QString &correlationId, const QString &idEvento);

// The store's denial: the status before the request and the user who
// answered, only while the order is still a request. NadaAFazer when it is
// not any more (decided at another station, or cancelled meanwhile).
Desfecho negar(int idPedido, int idUsuario);

} // namespace RequisicaoCancelamento

#endif
