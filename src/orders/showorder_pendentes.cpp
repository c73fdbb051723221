// Calls of the order viewer into subsystems reached through seams.

#include "orders/showorder.h"

#include "fiscal/pendentes.h"
#include "orders/registro.h"

void ShowOrder::emitirNotaFiscalPedido(int id, double total, const QString &cpf)
{
    ::abrirNotaFiscalPedido(login, id, total, prt, cpf);
}

void ShowOrder::cancelarNotaFiscalPedido(int id, double total, const QString &cpf)
{
    ::cancelarNotaFiscalPedido(login, id, total, prt, cpf);
}

