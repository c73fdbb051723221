// Calls of the sales screen into dialogs that this build does not hold yet.
// Each writes "pendente: <name>" and reports that nothing was done; tests
// script the outcomes in a subclass.

#include "sales/venda.h"

#include "fiscal/pendentes.h"

bool Venda::emitirNotaFiscal(int idPedido, double valor, const QString &prt, bool imprimir,
                             const QString &cpf)
{
    return emitirNotaFiscalPedido(login, idPedido, valor, prt, imprimir, cpf);
}

void Venda::cancelarNotaFiscal(int idPedido, double valor, const QString &prt, const QString &cpf)
{
    cancelarNotaFiscalPedido(login, idPedido, valor, prt, cpf);
}
