#ifndef CONFIRMACAOONLINE_H
#define CONFIRMACAOONLINE_H

// The database side of confirming and cancelling a waiting online order, each
// in one transaction on the default connection: everything is written or
// nothing. No network call happens here; the screen tells iFood or the online
// service before or after, as each action needs.

#include <QString>
#include <QStringList>

struct ConfirmacaoOnline {
    int idPedido = 0;
    int novoStatus = 1;   // ENTRADA, COZINHA or AGENDAMENTO; unused for a table order
    // "mesa" of the service's customer data: a non-zero number moves the
    // order onto that table's open order instead.
    QString mesa;
    double total = 0;
    int idUsuario = 0;    // id_entrada of the order and cashier of its payments
    // The status the screen showed: the order is accepted only while it still
    // has it (0: any status an acceptance takes).
    int statusVisto = 0;
};

struct ResultadoConfirmacao {
    enum Estado { Gravado, SemEstoque, FalhaGravacao, Recusado };
    Estado estado = FalhaGravacao;
    QStringList faltas;       // SemEstoque: what the stock lacked
    QString recusa;           // Recusado: what happened to the order; nothing was written
    int idPedidoMesa = 0;     // table order: the table's order
    qint64 comanda = 0;       // and its comanda
};

// "mesa" as a table number: a non-zero whole number, 0 otherwise.
int numeroMesaOnline(const QString &mesa);

// Under the order's lock: the order still waits as shown (else Recusado,
// nothing written), the stock write-off, then the table transfer or the
// status; the payments take the moment and the cashier of the acceptance.
// An order accepted for later (AGENDAMENTO) only takes its new status: its
// stock and money were written when it was accepted. Rolled back on any
// failure or missing item.
ResultadoConfirmacao gravarConfirmacaoOnline(const ConfirmacaoOnline &c);

// The same check without a lock, before a marketplace is told: what
// happened to the order since the screen showed it with `statusVisto`, or
// an empty text while it still is so (or when it could not be read). For an
// acceptance (`aceite`) it must also be a status an acceptance takes.
QString mudancaPedidoOnline(int idPedido, int statusVisto, bool aceite = true);

// What the write-off would lack, without writing anything (it runs and is
// rolled back). `ok` false when the check itself could not run.
QStringList verificarEstoqueOnline(int idPedido, bool *ok);

struct CancelamentoOnline {
    int idPedido = 0;
    int statusVisto = 0;          // the status the screen showed; 0: not checked
    int novoStatus = 32;          // CANCELADO, or the previous status when a request is denied
    bool apagarPagamentos = true; // a cancellation (cancelarPedido): its money goes with it
    int idUsuario = 0;
};

struct ResultadoCancelamentoOnline {
    bool gravado = false;     // written, or cancelled already
    bool cancelado = false;   // cancelled by this call: its coupon is to be dealt with
    QString recusa;           // not written: what the cashier is told (empty: a failed write)
    QString aviso;            // cancelled now: what the cashier gives back, and from where
};

// The cancellation through the one routine of every cancellation, at this
// moment (a customer's request accepted keeps the money of an earlier day or
// a signed-off session there and gives it back now); a denied request only
// restores the status before it, and only while the order is still a
// request (decided or cancelled meanwhile: refused, nothing written).
ResultadoCancelamentoOnline cancelarPedidoOnline(const CancelamentoOnline &c);
// The same; true also when the order was already cancelled. A cancel refused
// for money taken on an earlier day leaves what the cashier is told in
// `recusa`.
bool gravarCancelamentoOnline(const CancelamentoOnline &c, QString *recusa = nullptr);

// Element 13 of the order's address text (the service's final remark), or
// an empty text.
QString infoFinalOnline(const QString &obsfinal);

#endif
