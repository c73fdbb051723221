#ifndef CODIGOSIFOOD_H
#define CODIGOSIFOOD_H

#include <QList>
#include <QPair>
#include <QString>

// iFood payment-method codes a card brand can carry, in the order the brand
// screen offers them: (code, description). "PIX" stands first and last.
const QList<QPair<QString, QString>> &codigosPagamentoIfood();

#endif
