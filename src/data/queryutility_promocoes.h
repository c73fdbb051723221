#ifndef QUERYUTILITY_PROMOCOES_H
#define QUERYUTILITY_PROMOCOES_H

#include "data/queryutility_geral.h"

namespace QueryUtility {

// Promotions (kind 1 by quantity, kind 2 happy hour), holidays and coupons.
// "Now" and today's weekday come from Relogio.

// True when `data` ("dd/MM") is a holiday.
bool VerificarFeriado(const QString &data);
// True when a happy hour of the price line runs today (not on a holiday); the
// line's promotional price goes to *preco only while now is inside the daily
// window. A window whose end is earlier than its start ends on the next day,
// counted from today's start: 22:00 to 02:00 runs from 22:00 to midnight.
bool LerPromocaoAtiva(int idPreco, double *preco);
bool LerPromocoes(QSqlQueryModel *model);
// Quantity promotions valid now on today's weekday.
void lerPromocao(QSqlQueryModel *model);
int LerQuantPromo(int idCardapio);
double LerPrecoPromocao(int idCardapio);
// Coupons (not first-purchase ones) valid now; false and the model untouched
// when there is none.
bool LerCupons(Login *, QSqlQueryModel *model);
// The coupons (not first-purchase ones) valid now whose code is `codigo`;
// false and the model untouched when there is none.
bool LerCupons(const QString &codigo, QSqlQueryModel *model);
// First-purchase coupons valid now, for a customer who has no order yet
// (*ok, when given, false when a read failed: the answer is then none).
bool LerCupomPrimeiraCompra(int idCliente, QSqlQueryModel *model, bool *ok = nullptr);

} // namespace QueryUtility

#endif
