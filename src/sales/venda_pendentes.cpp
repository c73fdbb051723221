// Calls of the sales screen into dialogs that this build does not hold yet.
// Each writes "pendente: <name>" and reports that nothing was done; tests
// script the outcomes in a subclass.

#include "sales/venda.h"

#include "fiscal/pendentes.h"
#include "sales/registro.h"


bool Venda::emitirNotaFiscal(int idPedido, float valor, const QString &prt, bool imprimir,
                             const QString &cpf)
{
    return emitirNotaFiscalPedido(login, idPedido, valor, prt, imprimir, cpf);
}

void Venda::ImprimirPedido(QString, QSqlQueryModel *, QTableView *, int)
{
    qCInfo(lcVendas, "pendente: ImprimirPedido");
}
