#ifndef CUPOMTARDIO_H
#define CUPOMTARDIO_H

#include "fiscal/pendenciasat.h"

#include <QString>

class QWidget;

// A sale coupon the device issued after its sale's limit, when the sale had
// been undone already. It is dealt with on the call's own thread, before any
// other call reaches the device (CupomFiscal::guardarCupomTardio): its file
// kept, then cancelled while it is still the device's last sale. The cashier
// is told on the window's thread (never inside an open transaction); a
// coupon the device did not cancel opens "Cupons sem venda", and no coupon
// sale starts at this station until it is cancelled or can no longer be.
namespace CupomTardio {

// What dealing with it takes, read on the window's thread before the call.
struct Contexto
{
    QString pasta;               // the coupon folder
    QString codigoAtivacao;
    QString pedidoCancelamento;  // the cancellation request for the key kMarcaChave
    PendenciaSat pendencia;      // the emission's record
};

// Stands for the key, not yet known, in the cancellation request.
extern const QString kMarcaChave;

struct Resultado
{
    QString chave;     // empty: the answer carried no coupon that could be read
    QString numero;    // nCFe
    double valor = 0;  // vCFe
    bool cancelado = false;
    QString motivo;    // the device's reason when it did not cancel it
    int biblioteca = 2;   // gSatAtivo: the Daruma framework's coupons have no file to list
};

// The cancellation request for the coupon `chave` (a file name: letters,
// digits, "_" and "-").
QString pedidoComChave(const QString &pedido, const QString &chave);
// The number and amount of a coupon document, into `r`.
void lerCupom(const QByteArray &documento, Resultado *r);

// On the call's thread: has the cashier told on the window's thread (the
// record was written by the caller).
void chegou(const Resultado &r);

// The key of a late coupon not cancelled that the device may still cancel
// (its record in the coupon folder); empty when none.
QString porCancelar();
// The coupon was cancelled on the device: its record goes.
void cancelado(const QString &chave);
// Removes the records of the coupon folder (a new station state, in tests).
void limpar();

// The texts the cashier is told.
QString aviso(const Resultado &r);
QString textoVendaBloqueada(const QString &chave);
// The reason a late coupon's record gives while its cancellation runs.
QString textoCancelamentoSemResposta();

// Tells now, over `pai` (the window in front when null): the box and, for a
// coupon not cancelled, "Cupons sem venda".
void avisar(const Resultado &r, QWidget *pai = nullptr);

} // namespace CupomTardio

#endif
