#ifndef NOVOBANCO_H
#define NOVOBANCO_H

#include "conexao.h"

#include <QString>

// Creation of a new store database: the base tables, every upgrade, then the first
// administrator ("admin") with a random password, handed back once in *senhaGerada.
namespace NovoBanco {
// The database is created when missing; an existing one must be empty. On success
// the default connection stays open on it. On failure *erro says why and a database
// created by this call is dropped again.
bool criar(const ParametrosConexao &p, QString *senhaGerada, QString *erro = nullptr);

// Login name of the first administrator.
QString usuarioAdmin();
}

#endif
