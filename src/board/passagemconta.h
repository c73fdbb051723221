#ifndef PASSAGEMCONTA_H
#define PASSAGEMCONTA_H

#include "data/queryutility_mesas.h"

#include <QList>

// Lines of one table's bill passed to another table's bill (a join, or
// "Mover Itens"), inside the caller's transaction. Both bills are held as
// their closing holds them, the lower order first, so that two stations
// never wait on each other; a bill closed, cancelled, joined or gone is
// refused. A bill left without lines passes what was paid on it to the bill
// that took them, which counts it as already paid, and owes nothing more (its
// unspent credit withdrawn); a bill that keeps lines keeps its payments. Both
// bills get their total and quantity promotion from their lines, and neither
// may be left worth less than was paid on it (a join's caller checks the
// receiving bill once the people are added).
struct PassagemConta {
    int idPedidoOrigem = 0;
    int idMesaOrigem = 0;
    int idPedidoDestino = 0;
    int idMesaDestino = 0;
    QList<int> linhas;      // pedido_detalhe ids; empty: every line
    bool juntar = false;    // the emptied bill names the one that took its lines
};

struct ResultadoPassagem {
    enum Estado {
        Feita,
        SemItens,           // none of the lines was on the source any more
        ContaRecusada,      // `conta` of the bill refused (`naOrigem` tells which)
        PagoAlemDosItens,   // a bill would be worth less than paid (`naOrigem` tells which)
        Falhou              // a statement failed
    };
    Estado estado = Falhou;
    QueryUtility::ContaMesa conta = QueryUtility::ContaMesa::Aberta;
    bool naOrigem = false;
    bool origemVazia = false;   // Feita: no line left on the source
    double pagoPassado = 0;     // Feita: payments the destination now counts
    double pagoOrigem = 0;      // PagoAlemDosItens: paid on that bill
    double valorFica = 0;       // PagoAlemDosItens: what that bill would be worth
};

ResultadoPassagem passarItensConta(const PassagemConta &passagem);

// Inside a write on a table's bill, once held and its lines, total and
// promotion written: whether the bill (its lines less discount, voucher,
// promotion and credit, with the service fee and the cover) still covers what
// was paid on it (*pago, *valor: both figures); false too when a read failed
// (*lido false).
bool contaCobrePago(int idPedido, double *pago, double *valor, bool *lido);
// A change that would leave the bill worth less than was paid, refused.
QString textoPagoAlemDosItens(double pago, double valor, const QString &naoFeito);

#endif
