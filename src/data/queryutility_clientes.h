#ifndef QUERYUTILITY_CLIENTES_H
#define QUERYUTILITY_CLIENTES_H

#include "data/queryutility_geral.h"

namespace QueryUtility {

// Customers: word searches (every word in the name, or the whole text in a phone).
bool LerClientebyNome(Login *, const QString &procura, QSqlQueryModel *model);
bool LerBloqueadobyNome(Login *, const QString &procura, QSqlQueryModel *model);
void LerClientesbyNomeLimite(const QString &procura, QSqlQueryModel *model, int limite);
// True when at least one customer matched (the model is set only then).
bool ProcurarCliente(const QString &procura, QSqlQueryModel *model);
// True when the customer exists (the model is set only then).
bool LerDetalhesCliente(int idCliente, QSqlQueryModel *model);
// True when the customer has at least one block row.
bool VerificarBloqueado(int idCliente);
// Number of customers with that document; -1 when the statement fails.
int ExisteClienteDocumento(const QString &rg, const QString &cpf);
int ExisteClienteRg(const QString &rg);
int ExisteClienteCpf(const QString &cpf);
// Customer and address of an order, for its tickets.
bool LerClientePedido(Login *, int idPedido, QSqlQueryModel *model);
// True when the order exists (a counter order without address gives empty columns).
bool LerEntregaPedido(Login *, int idPedido, QSqlQueryModel *model);

} // namespace QueryUtility

#endif
