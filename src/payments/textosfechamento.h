#ifndef TEXTOSFECHAMENTO_H
#define TEXTOSFECHAMENTO_H

#include <QDate>
#include <QString>

class QAbstractItemModel;

// The instalment booklet: the store name, then one block per unpaid
// instalment of `parcelas` (the rows of QueryUtility::LerParcelasPedido:
// numparcela, parcela, data, pago, customer name, order total) under the order
// number as given. `*abertas`, when asked, gets the number of blocks.
QString textoCarne(const QString &loja, const QString &numeroPedido, QAbstractItemModel *parcelas,
                   int *abertas = nullptr);
// The same for order `idPedido` as stored, under this store's name.
QString textoCarnePedido(int idPedido, const QString &numeroPedido, int *abertas = nullptr);

// The receipt of several open accounts paid together, CR LF after each line.
QByteArray textoReciboContas(const QString &loja, double valor, const QDate &dia);

#endif
