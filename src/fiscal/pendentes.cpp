#include "fiscal/pendentes.h"

#include "fiscal/registro.h"

bool emitirNotaFiscalPedido(Login *, int, float, const EnderecoImpressora &, bool,
                            const QString &)
{
    qCInfo(lcSat, "pendente: EmitirNotaFiscal");
    return false;
}
