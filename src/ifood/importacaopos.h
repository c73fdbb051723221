#ifndef IFOOD_IMPORTACAOPOS_H
#define IFOOD_IMPORTACAOPOS_H

#include "ifood/gravacaoifood.h"

#include <QString>

class Login;

// Imports one order of iFood's POS API: fetches "v3.0/orders/<id>" (before any
// transaction), then writes the order, its lines and its payment row in one
// transaction on the default connection. Without a token, or when the fetch
// failed for a passing reason (LeituraIfood: no answer, 408, 429, 5xx, a token
// refused even once renewed into *token), nothing is counted (Adiado); any
// other error answer, or a document without an order, is refused.
GravacaoIfood::Resultado importarPedidoPos(const QString &correlationId, QString *token);

// True when importarPedidoPos saved the order; refusals count in
// gIfoodTentativas, the third in a row writes the error file.
bool iFood_InserirPedido3(Login *login, const QString &correlationId, const QString &token);

#endif
