// The split dialog and the iFood client as the settlement calls them.

#include "orders/acertopedido.h"

#include "payments/dividirpagamento.h"

AcertoPedido::PagamentoDividido AcertoPedido::dividirPagamento(double total)
{
    return pedirPagamentoDividido(total);
}
