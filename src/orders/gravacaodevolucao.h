#ifndef GRAVACAODEVOLUCAO_H
#define GRAVACAODEVOLUCAO_H

// A return of goods: a finished order of value 0 with one line for the entry
// brought back, and its pieces added to the price's stock. One transaction on
// the default connection; the audit line follows the commit.

struct DadosDevolucao
{
    int idCardapio = 0;   // cardapio.id_cardapio of the entry returned
    int idPreco = 0;      // preco.id_preco, whose stock grows
    int pecas = 0;
};

// The new order's id, or 0 when nothing was written.
int gravarDevolucao(const DadosDevolucao &dados);

#endif
