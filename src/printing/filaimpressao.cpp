/*
 * Resolves a printer address to an id to queue a job, and merges a place's two printer ids into a
 * list without repeats.
 */
#include "filaimpressao.h"

#include "data/queryutility_impressao.h"

bool inserirFilaImpressao(Login *login, int pedido, const EnderecoImpressora &endereco, int tipo,
                          int numMesa, qint64 comanda, const QString &texto, bool *falhou)
{
    // Cleared first, so false with *falhou still false means that no printer was found.
    if (falhou)
        *falhou = false;
    const int idImpressora = QueryUtility::LerIdImpressora(login, endereco);
    if (idImpressora == 0)
        return false;
    if (QueryUtility::InsertFilaImpressao(login, idImpressora, pedido, QString(), tipo, numMesa,
                                          static_cast<int>(comanda), texto))
        return true;
    if (falhou)
        *falhou = true;
    return false;
}

QList<int> impressorasSetores(int primeira, int segunda)
{
    QList<int> ids;
    // (3, 3) gives [3], (0, 5) gives [5] and (0, 0) an empty list.
    for (int id : {primeira, segunda})
        if (id != 0 && !ids.contains(id))
            ids << id;
    return ids;
}
