#ifndef CANCELAMENTOPEDIDO_H
#define CANCELAMENTOPEDIDO_H

// Cancelling an order, whoever cancels it (the store, a marketplace, the
// online service; the caller checks who may): its payments (formapagto),
// courier money (transferencia) and instalments (parcelamento) go with the
// status change, and its customers' credit is undone (DesfazerCashback), in
// one transaction on the default connection. A paid instalment's money is
// the payment row its closing wrote: its paid mark is its status, counted
// nowhere. A sold order holding money taken
// before the cancel's day, or in a session signed off since, keeps it there:
// the store's cancel is refused (money given back is a withdrawal of the
// session open now); the marketplace's goes through, that money stays on its
// day and a negative payment of each row records it given back now. Money
// taken today in another cashier's session stays in that drawer too: a
// negative payment of each row gives it back from the session open at the
// canceller's station, and with none open there the store's cancel is
// refused (SemCaixaAberto) while the marketplace's refund waits for the next
// session opened (lancarDevolucoesPendentes). A payment changed
// ("Alterar pagamento") in another session, on an earlier day or before a
// sign-off left the old row and its reversal where each was counted: the
// pair stays, settled, and the cancel works from the rows that still stand.
// The
// cancel's time (`cancelamento`) is written: an order cancelled after its own
// day stays that day's sale in the figures. Nothing here
// calls the network or a device: the caller tells iFood, the service or the
// fiscal device after the commit.

#include <QDate>
#include <QList>
#include <QString>

struct CancelamentoPedido {
    int idPedido = 0;
    int status = 32;      // CANCELADO, or CANC IFOOD when the marketplace cancelled it
    // The manager who authorised it, written as user_admin and id_admin.
    bool comAdmin = false;
    QString nomeAdmin;
    int idAdmin = 0;
    // The user who cancelled an incoming online order, written as id_entrada;
    // -1: not written.
    int idEntrada = -1;
    // The status the canceller's screen showed: an order in another one by
    // now is refused (Mudou). 0: not checked.
    int statusVisto = 0;
    // A sold order paid on an earlier day is refused (PagoEmDiaAnterior).
    // The marketplace's own cancel cannot be: the order must leave the
    // kitchen and the board; that day keeps its money, given back now
    // (devolvido).
    bool recusarPagoAntes = true;
    // The cashier who cancels: today's money of any other cashier stays in
    // that drawer and what is given back of it goes to this one's open
    // session; -1: the user of this station.
    int idCaixaDevolucao = -1;
};

// Money of the order taken on one day by one cashier (0: none), as the
// cashier is told of it.
struct RecebidoCancelamento {
    QDate dia;              // invalid: a row without a date
    int idCaixa = 0;
    QString caixa;          // that cashier's user name
    qint64 centavos = 0;
    qint64 emDinheiro = 0;
    bool anterior = false;  // taken before the cancel's day
    bool assinado = false;  // taken that day in a session signed off since
    bool mantido = false;   // stays where it was taken (given back by a refund row)
};

struct ResultadoCancelamento {
    enum Estado {
        Cancelado,
        // CANCELADO already, or already in the status asked: nothing written.
        // This station's own cancel whose answer was lost, found kept and not
        // told yet, is Cancelado instead, with the plan it wrote.
        JaCancelado,
        NaoEncontrado,
        PagoEmDiaAnterior, // money taken on an earlier day: nothing written
        SemCaixaAberto,  // another cashier's money to give back, no session open here: nothing written
        Mudou,           // no longer in the status the screen showed: nothing written
        Falhou,          // rolled back
        Incerto          // the commit's answer lost, not known yet: asked again at the next cancel
    };
    Estado estado = Falhou;
    // The driver's text when the status change or the commit failed; empty
    // for the other failures.
    QString erro;
    // Cancelado: credit the order earned that was already spent elsewhere,
    // left as it is (the cashier is told).
    double cashbackJaUsado = 0;
    // Cancelado: what the cashier is told of the credit the undo could not
    // set right (already spent, not given back), with its amounts; empty when
    // none.
    QString avisoCashback;
    // PagoEmDiaAnterior (or a marketplace's cancel that went through): the
    // money taken before today, or in a cash session already signed off,
    // and the last day it was taken.
    double pagoEmDiaAnterior = 0;
    double pagoEmDinheiro = 0;   // of it, in cash
    QDate primeiroDiaPagamento;
    QDate diaPagamento;
    // Some of it went to a session signed off today.
    bool caixaAssinado = false;
    // Cancelado: what the negative payments written now gave back (of it in
    // cash), and the cashier whose session they went to; 0 with
    // `devolucaoPendente` when they wait for the next session opened.
    double devolvido = 0;
    double devolvidoEmDinheiro = 0;
    int idCaixaDevolucao = 0;
    bool devolucaoPendente = false;
    // Every payment of the order by day and cashier (refusals and the
    // cancel's notice name them all), and the cashier who cancelled.
    QList<RecebidoCancelamento> recebido;
    int idCaixaCancelamento = 0;
    // Of `devolvido`, what was paid online: the marketplace or the online
    // service gives it back, not the drawer.
    double devolvidoOnline = 0;
    // Cancelado: the payments of today's open sessions the cancel took out
    // of the figures whose money is in the drawer (the customer gets them
    // back from it), and of it in cash.
    double apagadoHoje = 0;
    double apagadoEmDinheiro = 0;
    // Cancelado: payments taken out of the figures whose money never reached
    // a drawer: the cash a courier still owes for the order (his debt is
    // cancelled with it; he gives back what he collected) and what was paid
    // online (the marketplace gives it back). The change the courier took
    // from the drawer for the order is due back to it.
    double comEntregador = 0;
    double trocoEntregador = 0;
    QString entregador;   // the courier's user name(s)
    double pagoOnline = 0;
};

// What the cashier is told of a refused cancel (PagoEmDiaAnterior,
// SemCaixaAberto), every amount and day of the order's money named, and
// what to do instead.
QString textoPagoEmDiaAnterior(const ResultadoCancelamento &r);

// What the cashier is told to give back after a cancel, in cash and by
// card, printed from the cancel's plan: today's payments it took out of
// the drawer's figures and the refund rows it wrote in this session; what a
// courier still holds and what was paid online are named apart, as nothing
// leaves the drawer for them. Empty when there is nothing to tell.
QString textoDevolverHoje(const ResultadoCancelamento &r);

// The order's row is locked and read first; oldstatus keeps the status it had.
ResultadoCancelamento cancelarPedido(const CancelamentoPedido &c);

// An order the marketplace cancelled, found by its external id (the first
// stored with it); one taken more than a day ago is left as it is, and that
// is no failure. Money of an earlier day, a signed-off session or another
// cashier's drawer given back is audited and logged. *plano, when given,
// is the cancel's result: what the cashier is told is printed from it
// (textoDevolverHoje; a refund that waits for the next session is told
// when it lands). False when the id is unknown, the order was already
// cancelled or the writes failed. Its estado: Cancelado also for this
// station's own cancel found kept after its answer was lost (told now),
// JaCancelado for another station's, NaoEncontrado for an unknown id or an
// order left as it is.
bool cancelarPedidoExterno(const QString &correlationId, int status,
                           ResultadoCancelamento *plano = nullptr);

// Refunds that waited for a session (a marketplace's cancel with none open
// at its station), written now into the open session of `idUsuario`.
struct DevolucoesLancadas {
    bool ok = false;
    // The landing's commit answer lost: told at the next call once known.
    bool incerto = false;
    double valor = 0;   // what was given back
    double emDinheiro = 0;   // of it, in cash: it leaves the drawer
    QList<int> pedidos;
};
// Each call also takes the landings into this cashier's sessions not told
// yet (a lost answer found kept): the result is what she is told now, once.
// Without `sessaoNova` (her open session's screen opened again) only this
// station's landing left unknown is settled: landed again when not kept.
DevolucoesLancadas lancarDevolucoesPendentes(int idUsuario, bool sessaoNova = true);
// What she is told while a landing's outcome is unknown (`incerto`).
QString textoLancamentoIncerto();
// What the cashier who opened the session is told; empty when none landed.
QString textoDevolucoesLancadas(const DevolucoesLancadas &d);

#endif
