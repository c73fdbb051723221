#include "fiscal/emissaocupom.h"

#include "fiscal/registro.h"

// The fiscal coupon dialog comes with the fiscal screens; until then no
// emission is started (gSatAtivo stays 0 without a device library).
bool EmissaoCupom::emitirCupomPedido(Login *, int idPedido, double, const QString &, bool,
                                     const QString &)
{
    qCWarning(lcSat) << "pendente: EmitirNotaFiscal, pedido" << idPedido;
    return false;
}
