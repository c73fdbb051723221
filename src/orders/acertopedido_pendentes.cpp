// The split dialog and the iFood client as the settlement calls them.

#include "orders/acertopedido.h"

#include "ifood/pendentes.h"
#include "ifood/token.h"
#include "payments/dividirpagamento.h"

AcertoPedido::PagamentoDividido AcertoPedido::dividirPagamento(double total)
{
    return pedirPagamentoDividido(total);
}

QString AcertoPedido::iFood_getToken(const QString &token)
{
    return ::iFood_getToken(token);
}

bool AcertoPedido::iFood_Delivery(const QString &token, const QString &idPedido)
{
    return ::iFood_Delivery(token, idPedido);
}
