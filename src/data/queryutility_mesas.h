#ifndef QUERYUTILITY_MESAS_H
#define QUERYUTILITY_MESAS_H

#include "data/queryutility_geral.h"

namespace QueryUtility {

    // Table and comanda occupancies (mesa) and table names (defmesa).
    void AbrirMesas();
    bool AbrirMesa(int numMesa);
    bool DeleteMesasVazias();
    bool UpdateMesaAbertura(int idMesa, int numPessoas);
    bool UpdateMesa(int idMesa, int block, int taxaServico, int couvert);
    bool UpdateMesaFechamento(Login *, int idMesa);
    int InsertMesa(int numMesa, int numPessoas, qint64 abertura);

    int LerIdMesaAberta(int numMesa);
    bool ExisteMesaAberta(Login *, int numMesa);
    int LerPedidoMesa(int idMesa);
    // Whether the table's service fee / cover charge was waived (*ok, when
    // given, false when the read failed: the answer is then no waiver).
    bool LerTaxaServicoMesa(int idMesa, bool *ok = nullptr);
    bool LerCouvertMesa(int idMesa, bool *ok = nullptr);
    bool LerBlockMesa(int idMesa);
    bool LerTaxaServicoPedido(int idPedido);

    bool LerMesas(Login *, QSqlQueryModel *model, int fechamento);
    bool LerTodasMesas(Login *, QSqlQueryModel *model, int fechamento);
    bool LerMesasLivres(Login *, QSqlQueryModel *model);
    bool procurarMesa(int numMesa, QSqlQueryModel *model);

    // Moves every line of `idPedido` onto the order of the table's current
    // occupancy, adds `valor` to its total and deletes the old order.
    bool TransferirPedidoMesa(int idPedido, const QString &nomeMesa, double valor,
                                     int &idPedidoMesa, qint64 &comanda);
    bool MoverPedidoMesa(int idPedido, int numMesa, double valor);

} // namespace QueryUtility

#endif
