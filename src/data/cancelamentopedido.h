#ifndef CANCELAMENTOPEDIDO_H
#define CANCELAMENTOPEDIDO_H

// Cancelling an order, whoever cancels it (the store, a marketplace, the
// online service): its payments (formapagto), courier money (transferencia)
// and instalments (parcelamento) go with the status change, and its
// customers' credit is undone (DesfazerCashback), in one
// transaction on the default connection. A sold order holding money taken
// before the cancel's day, or in a session signed off since, keeps it there:
// the store's cancel is refused (money given back is a withdrawal of the
// session open now); the marketplace's goes through, that money stays on its
// day and a negative payment of each row records it given back now. The
// cancel's time (`cancelamento`) is written: an order cancelled after its own
// day stays that day's sale in the figures. Nothing here
// calls the network or a device: the caller tells iFood, the service or the
// fiscal device after the commit.

#include <QDate>
#include <QString>

struct CancelamentoPedido {
    int idPedido = 0;
    int status = 32;      // CANCELADO, or CANC IFOOD when the marketplace cancelled it
    // The store's cancellation at a cashier's station: an order of another
    // cashier (id_caixa neither 0 nor this one) is refused. -1: any order.
    int idCaixa = -1;
    // The manager who authorised it, written as user_admin and id_admin.
    bool comAdmin = false;
    QString nomeAdmin;
    int idAdmin = 0;
    // The user who cancelled an incoming online order, written as id_entrada;
    // -1: not written.
    int idEntrada = -1;
    // A sold order paid on an earlier day is refused (PagoEmDiaAnterior).
    // The marketplace's own cancel cannot be: the order must leave the
    // kitchen and the board; that day keeps its money, given back now
    // (devolvido).
    bool recusarPagoAntes = true;
    // The cashier whose session records what is given back; -1: the user of
    // this station when a session of theirs is open, else 0 (none).
    int idCaixaDevolucao = -1;
};

struct ResultadoCancelamento {
    enum Estado {
        Cancelado,
        JaCancelado,     // CANCELADO already, or already in the status asked: nothing written
        OutroCaixa,      // another cashier's order: nothing written
        NaoEncontrado,
        PagoEmDiaAnterior, // money taken on an earlier day: nothing written
        Falhou           // rolled back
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
    // Cancelado: what the negative payments written now gave back, and the
    // cashier whose session they went to (0: none).
    double devolvido = 0;
    int idCaixaDevolucao = 0;
    // Cancelado: the payments of today's open sessions the cancel took out
    // of the figures (the customer gets them back), and of it in cash.
    double apagadoHoje = 0;
    double apagadoEmDinheiro = 0;
};

// What the cashier is told of a refused cancel of an order paid on an
// earlier day, and what to do instead.
QString textoPagoEmDiaAnterior(const ResultadoCancelamento &r);

// What the cashier is told to give back after a cancel that took today's
// payments out of the figures; empty when it took none.
QString textoDevolverHoje(const ResultadoCancelamento &r);
// What the cashier is told to give back of money an earlier day or a
// signed-off session keeps, recorded given back now; empty when none.
QString textoDevolvido(const ResultadoCancelamento &r);

// The order's row is locked and read first; oldstatus keeps the status it had.
ResultadoCancelamento cancelarPedido(const CancelamentoPedido &c);

// An order the marketplace cancelled, found by its external id (the first
// stored with it); one taken more than a day ago is left as it is, and that
// is no failure. Money of an earlier day given back is audited and logged,
// and added to *devolvido when given. False when the id is unknown, the order
// was already cancelled or the writes failed.
bool cancelarPedidoExterno(const QString &correlationId, int status, double *devolvido = nullptr);

#endif
