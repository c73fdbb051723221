#ifndef PRECOENTRADA_H
#define PRECOENTRADA_H

#include <QString>

// Sale price of a received item: cost plus the band's percentage, rounded to
// cents and then up to the next whole real (13.50 gives 14.00; 13.00 stays).
double precoVendaFaixa(double custo, double percentual);

// Quantities of goods received keep three decimals (weighed goods).
double quantidadeEntrada(double quant);
// The shortest form of a quantity: "12", "2.5", "0.125".
QString textoQuantidade(double quant);

#endif
