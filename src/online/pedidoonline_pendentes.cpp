// Calls of the incoming orders screen into the fiscal coupon subsystem, which
// this build does not hold yet; tests script them in a subclass.

#include "online/pedidoonline.h"

#include "fiscal/pendentes.h"

bool PedidoOnline::emitirNotaFiscal(int idPedido, double valor, const EnderecoImpressora &prt,
                                    bool imprimir, const QString &cpf)
{
    return emitirNotaFiscalPedido(login, idPedido, valor, prt, imprimir, cpf);
}
