// Screens of subsystems not built yet: each logs and does nothing.

#include "cash/caixa.h"

#include "cash/registro.h"

void Caixa::abrirPagtoEntregador()
{
    qCInfo(lcCaixa, "pendente: PagtoEntregador::LerValorEntrega");
}

void Caixa::abrirVendasCategoria()
{
    qCInfo(lcCaixa, "pendente: VendasCategoria::setupData");
}

void Caixa::abrirPedidos(int, const QString &, const QString &)
{
    qCInfo(lcCaixa, "pendente: Pedidos::setDados");
}
