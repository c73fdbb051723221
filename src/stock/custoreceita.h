#ifndef CUSTORECEITA_H
#define CUSTORECEITA_H

// Cost of one recipe line per portion: quantity × package price / package
// quantity. A package quantity of 0 (a consumable just registered) gives 0.
double custoLinhaReceita(double quant, double precoEmbalagem, double embalagem);

// Margin in percent over the cost: (sale / cost − 1) × 100; 0 without a cost.
double margemReceita(double venda, double custo);

#endif
