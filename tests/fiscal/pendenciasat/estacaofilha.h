#ifndef ESTACAOFILHA_H
#define ESTACAOFILHA_H

#include "sales/gravacaopedido.h"

#include <QString>

// The station "caixa-1" run as a process of its own (the test program
// started again), so that it can end or be killed while its fiscal device
// (the standard stand-in, its memory in PDV_SAT_ESTADO) still runs a call: a
// coupon sale of the cart on the database `banco`, with the coupon folder
// `pasta`, the device's limit of the caller's environment.
namespace EstacaoFilha {

// The cart of this station and user as a counter sale.
DadosVenda vendaDoCarrinho();

// Whether this process is the station.
bool eFilha();
// Its run, once the application exists: the sale; then, by its mode,
// "fechar" the program's close (a wait of 2 s) and its end, with the
// device's call running; "morrer..." waits to be killed.
int executar();

// Runs the station with `modo` and waits for its end: "fechar" as above;
// "morrer" killed once the device has its sale, before the answer; "morrer
// no cancelamento" killed once the device has cancelled the late coupon,
// before that answer; "morrer depois do cupom" killed once the device issued
// the coupon in time, before the sale's commit. False when the station did
// not get so far.
bool vender(const QString &banco, const QString &pasta, const QString &modo, int esperaMs);

} // namespace EstacaoFilha

#endif
