#ifndef FIGURASVENDA_H
#define FIGURASVENDA_H

#include <QString>

// The money of a period as each screen reads it, one text to compare:
// "caixa|resumo|sessão|faturamento|diário|itens" with two decimals:
//   caixa        the cashier's session sales (LerTotalCaixa: cash + PIX + card)
//   resumo       the session's summary by payment kind (LerResumoCaixa), summed
//   sessão       the session's payment list (LerPagamentosFechamento), summed
//   faturamento  the billing by payment kind (LerFaturamentoModoPagto), summed
//   diário       the daily totals (LerPagamentosPorDia), summed
//   itens        the items report (LerItensVendidos), summed
// The session is the cashier's from `inicio` (a session row of its own is
// written and removed); the period runs from `inicio` to `fim`.
QString figurasVenda(int idCaixa, qint64 inicio, qint64 fim);

// The same figure repeated for the six columns, e.g. "6.00|6.00|...".
QString figurasIguais(double valor);

#endif
