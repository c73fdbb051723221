#ifndef FILAIMPRESSAO_H
#define FILAIMPRESSAO_H

#include "data/tiposimpressao.h"

#include <QList>

class Login;

// Columns of the jobs model (QueryUtility::LerFilaImpressao) that renderers read.
namespace ColunaFila {
enum : int {
    Pedido = 0,
    Path = 2,
    Fabricante = 3,
    Arquivo = 4,
    Tipo = 5,
    NomeSistema = 6,
    NumMesa = 7,
    Comanda = 8,
    IdFila = 9,
    Apelido = 10,
    Texto = 11
};
}

// Queues a print job (kind `tipo`, TipoImpressao with or without PorSetor) for the
// printer of `endereco`; an address whose system name finds no printer queues
// nothing. Callers follow it with avisarServidorImpressao on the same address.
// True when a job was queued. *falhou, when given, is set when the printer was
// found but its job was not written (a caller's transaction must not commit).
bool inserirFilaImpressao(Login *login, int pedido, const EnderecoImpressora &endereco, int tipo,
                          int numMesa, qint64 comanda, const QString &texto,
                          bool *falhou = nullptr);

// The printers that get the sectors' tickets of a place with two printers (ids,
// 0 for none): the first, then the second when it is another printer, so the
// same printer in both places prints each sector's ticket once.
QList<int> impressorasSetores(int primeira, int segunda);

#endif
