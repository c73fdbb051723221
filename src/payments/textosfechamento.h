#ifndef TEXTOSFECHAMENTO_H
#define TEXTOSFECHAMENTO_H

#include <QDate>
#include <QString>

class QAbstractItemModel;

// The instalment booklet of an order: one block per unpaid instalment of
// `parcelas` (the rows of QueryUtility::LerParcelasPedido: numparcela, parcela,
// data, pago, customer name, order total). Empty when every instalment is paid.
QString textoCarne(const QString &loja, int idPedido, QAbstractItemModel *parcelas);
// The same with the order number as given; the store name alone when nothing is open.
QString textoCarne(const QString &loja, const QString &numeroPedido, QAbstractItemModel *parcelas);

// The receipt of several open accounts paid together, CR LF after each line.
QByteArray textoReciboContas(const QString &loja, float valor, const QDate &dia);

#endif
