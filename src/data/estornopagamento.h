#ifndef ESTORNOPAGAMENTO_H
#define ESTORNOPAGAMENTO_H

// Money a closed day, a signed-off session or another cashier's session
// already counted stays in its payment rows; what changes of it is written
// as rows of the opposite sign, now, in the session open at the station
// that makes the change.

#include <QList>
#include <QString>

// The session open at a station is its user's (gIdUsuario): when it opened,
// 0 when none is open. *ok, when given, is false when it could not be read
// (the result is then 0).
qint64 aberturaCaixaAberto(int idCaixa, bool *ok = nullptr);

// One row of the opposite sign for each of these payment rows (same order,
// kind, brand and PIX receipt, no change), dated now in cashier `idCaixa`'s
// session (0: none); the new rows' ids go to *novas when given. Inside the
// caller's transaction; false at the first failure.
bool estornarPagamentos(const QList<int> &idsFormaPagto, int idCaixa, QList<int> *novas = nullptr);

// Over a payment row (alias `t`): it still stands. A row of nothing (a
// closing that found the bill paid), a row below zero, and the row it
// reverses (same order, kind, brand and opposite amount, the earliest first),
// do not: readers that go row by row (the courier's change and what he
// collects, the payments printed with the order) leave them out.
QString condicaoPagamentoEmPe(const QString &t);

#endif
