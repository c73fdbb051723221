// Screens of subsystems not built yet: each logs and does nothing.

#include "cash/caixa.h"

#include "cash/registro.h"

void Caixa::abrirVendasCategoria()
{
    qCInfo(lcCaixa, "pendente: VendasCategoria::setupData");
}
