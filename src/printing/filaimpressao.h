#ifndef FILAIMPRESSAO_H
#define FILAIMPRESSAO_H

#include "data/tiposimpressao.h"

class Login;

// Queues a print job (kind `tipo`, TipoImpressao with or without PorSetor) for the
// printer of `endereco`; an address whose system name finds no printer queues
// nothing. Callers follow it with avisarServidorImpressao on the same address.
void inserirFilaImpressao(Login *login, int pedido, const EnderecoImpressora &endereco, int tipo,
                          int numMesa, qint64 comanda, const QString &texto);

#endif
