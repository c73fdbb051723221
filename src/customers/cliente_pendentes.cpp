#include "customers/cliente.h"

#include "customers/registro.h"

void Cliente::abrirPedidoOnline()
{
    qCDebug(lcClientes) << "pendente: PedidoOnline";
}

void Cliente::abrirRanking()
{
    qCDebug(lcClientes) << "pendente: Ranking";
}
