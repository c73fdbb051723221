/*
 * Recipe cost and margin: 0.2 from a package of 5 priced 30 costs 1.2.
 */
#include "stock/custoreceita.h"

double custoLinhaReceita(double quant, double precoEmbalagem, double embalagem)
{
    if (embalagem <= 0.0)
        return 0.0;
    return quant * precoEmbalagem / embalagem;
}

double margemReceita(double venda, double custo)
{
    if (custo == 0.0)
        return 0.0;
    // A sale of 15 over a cost of 10 gives 50.
    return (venda / custo - 1.0) * 100.0;
}
