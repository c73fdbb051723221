/*
 * Asking for the ranking only writes a debug log line.
 */
#include "customers/cliente.h"

#include "customers/registro.h"

void Cliente::abrirRanking()
{
    qCDebug(lcClientes) << "pendente: Ranking";
}
