#include "fiscal/cupomfiscal.h"

#include "fiscal/emitirnotafiscal.h"

namespace CupomFiscal {

bool emitir(Login *login, int idPedido, double valor, const EnderecoImpressora &impressora,
            bool imprimir, const QString &documento, bool avisarServidor)
{
    EmitirNotaFiscal dialogo(login);
    dialogo.setPedido(idPedido, valor, impressora, imprimir, documento, true,
                      avisarServidor);
    return dialogo.getEmitir();
}

void abrir(Login *login, int idPedido, double total, const EnderecoImpressora &impressora,
           const QString &documento)
{
    EmitirNotaFiscal dialogo(login);
    dialogo.setPedido(idPedido, total, impressora, true, documento, false, true);
    dialogo.exec();
}

void cancelar(Login *login, int idPedido, double total, const EnderecoImpressora &impressora,
              const QString &documento)
{
    EmitirNotaFiscal dialogo(login);
    dialogo.setPedido(idPedido, total, impressora, false, documento, false, true);
    dialogo.Cancelar(idPedido, impressora);
}

}
