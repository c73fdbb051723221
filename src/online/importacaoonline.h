#ifndef IMPORTACAOONLINE_H
#define IMPORTACAOONLINE_H

// The online ordering service's open orders taken into the shared database:
// each new order becomes a `pedido` row in status 128 (INTEGRAÇÂO), its
// payment and its lines, waiting to be confirmed on the incoming orders
// screen. No print job, stock change or network call.

#include <QJsonDocument>
#include <QtGlobal>

class Login;

// Stores the orders of the open-orders document that are not stored yet, one
// order at a time and whole: an order with an item the menu does not know
// writes nothing, sets gIfoodEstado 4 and erroIntegracaoPedido to its id, and
// the other orders are still stored. False when a database write failed, or
// a menu read failed for a reason that passes (the caller, inside its
// transaction, then rolls the document back; the orders stay open on the
// service for the next check). The store id is not used.
bool InserirPratolivrOrderJson(Login *login, int idLoja, const QJsonDocument &documento);

// The unit price in force now: the happy-hour price inside its window
// (happyHourVigente), the normal price outside.
double precoHappyHour(double preco, double promo, qint64 inicio, qint64 fim, int diaSemana);

#endif
