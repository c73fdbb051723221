#include "payments/cashback.h"

#include "payments/registro.h"

// The customer register comes with the customers subsystem.
void Cashback::abrirCadastroCliente()
{
    qCWarning(lcPagamentos) << "pendente: Cliente";
}
