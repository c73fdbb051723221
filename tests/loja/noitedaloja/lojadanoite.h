#ifndef LOJADANOITE_H
#define LOJADANOITE_H

#include <QDateTime>
#include <QString>

class TestBroker;

// The store of the day's scenario (support/lojadodia.h) set up for an evening
// with every channel, on the cashier's station:
//   online   the ordering service's account of store 42 on this station,
//            its broker the test broker; online orders print at the counter.
//   iFood    the POS API polled by this station (a token from "/oauth/token").
//   stock    the ingredients in a section of their own, the can and both
//            ingredients controlled, the dish's recipe, the low-stock alert
//            on for the ingredients (type 5); the invoice's wholesaler a
//            supplier.
//   fiscal   the store's tax numbers, the SAT settings of the cashier's
//            station, every price classified, cash and card mapped, the
//            coupons' folder;
//            the device library is the standard stand-in in the station folder.
// The account, iFood, stock and fiscal settings are entered on their screens
// (configuracaonoite.h), on the day's store without its stock
// (LojaDoDia::montar(.., false)); montar() writes the rest.
namespace LojaDaNoite {

enum { Loja = 42 };

QDateTime noite(int hora, int minuto = 0);
// The online service's settings text of store 42 (its broker the test
// broker), in the clear; entered on "Pratolivre" (configuracaonoite.h).
QString tokenOnline(const TestBroker &broker);
// The online orders' print place, the low-stock alert's settings and the
// wholesaler in the customer register.
bool montar(QString *erro);
// The session globals of the cashier's login with both channels on.
void sessao();

} // namespace LojaDaNoite

#endif
