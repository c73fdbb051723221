/*
 * Each entry point logs its name and returns at once without reaching the device; only the
 * emission has an answer to give, and it is false.
 */
#include "fiscal/pendentes.h"

#include "fiscal/registro.h"

bool emitirNotaFiscalPedido(Login *, int, double, const EnderecoImpressora &, bool,
                            const QString &)
{
    qCInfo(lcSat, "pendente: EmitirNotaFiscal");
    return false;
}

void abrirNotaFiscalPedido(Login *, int idPedido, double, const QString &, const QString &)
{
    qCInfo(lcSat) << "pendente: EmitirNotaFiscal" << idPedido;
}

void cancelarNotaFiscalPedido(Login *, int idPedido, double, const QString &, const QString &)
{
    qCInfo(lcSat) << "pendente: EmitirNotaFiscal::Cancelar" << idPedido;
}
