#ifndef IFOOD_IMPORTACAOPOS_H
#define IFOOD_IMPORTACAOPOS_H

#include <QString>

class Login;

// Imports one order of iFood's POS API: fetches "v3.0/orders/<id>" (before any
// transaction), then writes the order, its lines and its payment row in one
// transaction on the default connection. False without a token (nothing
// asked, nothing counted) and on any failure (nothing stays; counted in
// gIfoodTentativas, the third in a row writes the error file).
bool iFood_InserirPedido3(Login *login, const QString &correlationId, const QString &token);

#endif
