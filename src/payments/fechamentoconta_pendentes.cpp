#include "payments/fechamentoconta.h"

#include "fiscal/emissaocupom.h"
#include "payments/registro.h"

// The fiscal coupon of a table's bill, through the fiscal subsystem's seam.
bool FechamentoConta::emitirCupomFiscal(int idPedido, double valor,
                                        const EnderecoImpressora &endereco, bool imprimir,
                                        const QString &documento)
{
    return EmissaoCupom::emitirCupomPedido(login, idPedido, valor, endereco, imprimir, documento);
}
