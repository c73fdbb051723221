// The split dialog and the iFood client as the settlement calls them.

#include "orders/acertopedido.h"

#include "ifood/pendentes.h"
#include "payments/dividirpagamento.h"

AcertoPedido::PagamentoDividido AcertoPedido::dividirPagamento(float total)
{
    DividirPagamento dialogo;
    dialogo.setTotal(total);
    dialogo.exec();
    PagamentoDividido p;
    p.numPagamentos = dialogo.getNumPagamentos();
    if (p.numPagamentos == 0)
        return p;
    p.modoPagto = dialogo.getModoPagto();
    p.valores = dialogo.getValores();
    p.trocos = dialogo.getTrocos();
    p.modos = dialogo.getModos();
    p.bandeiras = dialogo.getBandeiras();
    p.idCaixa = dialogo.getIdCaixa();
    p.datas = dialogo.getDatas();
    return p;
}

QString AcertoPedido::iFood_getToken(const QString &token)
{
    return ::iFood_getToken(token);
}

bool AcertoPedido::iFood_Delivery(const QString &token, const QString &idPedido)
{
    return ::iFood_Delivery(token, idPedido);
}
