// Calls of the order viewer into subsystems reached through seams.

#include "orders/showorder.h"

#include "fiscal/pendentes.h"
#include "ifood/pendentes.h"
#include "ifood/token.h"
#include "orders/registro.h"

void ShowOrder::emitirNotaFiscalPedido(int id, double total, const QString &cpf)
{
    ::abrirNotaFiscalPedido(login, id, total, prt, cpf);
}

void ShowOrder::cancelarNotaFiscalPedido(int id, double total, const QString &cpf)
{
    ::cancelarNotaFiscalPedido(login, id, total, prt, cpf);
}

QString ShowOrder::iFood_getToken(const QString &token)
{
    return ::iFood_getToken(token);
}

bool ShowOrder::iFood_CancellationRequested(int codigo, const QString &motivo,
                                            const QString &idExterno, const QString &token)
{
    return ::iFood_CancellationRequested(codigo, motivo, idExterno, token);
}
