#include "fiscal/pendentes.h"

#include "fiscal/registro.h"

void abrirNotaFiscalPedido(Login *, int idPedido, float, const QString &, const QString &)
{
    qCInfo(lcSat) << "pendente: EmitirNotaFiscal" << idPedido;
}

void cancelarNotaFiscalPedido(Login *, int idPedido, float, const QString &, const QString &)
{
    qCInfo(lcSat) << "pendente: EmitirNotaFiscal::Cancelar" << idPedido;
}
