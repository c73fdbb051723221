#ifndef LINHASPEDIDO_H
#define LINHASPEDIDO_H

// The quantity of an order's line, changed after its launch. Units added
// later are launched at that moment: each raise is kept beside the line
// (`pedido_detalhe_acrescimo`, its quantity and launch time), so a happy
// hour never reaches units launched after it; a lowering takes back the
// latest units first. The line's value (`valorItem`) follows its quantity.

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVector>

namespace LinhasPedido {

// Line `idDetalhe` set to `qtde` (0 deletes it with what was added to it)
// and `obs`; on the default connection, inside the caller's transaction.
bool mudarQuantidade(int idDetalhe, double qtde, const QString &obs);

// Every line of order `idPedido` written with what it is worth by the one
// rule of a bill's lines (centavosLinhas, the store's flavour rule), where
// its stored `valorItem` differs; on the default connection, inside the
// caller's transaction, the bill held. False when a read or write failed.
bool regravarValores(int idPedido);

// Units added to a line after its launch.
struct Acrescimo
{
    double qtde = 0;
    qint64 lancamento = 0;
};

// The raises of order `idPedido`'s lines, by line id; false when the read failed.
bool lerAcrescimos(int idPedido, QHash<int, QVector<Acrescimo>> *acrescimos);

} // namespace LinhasPedido

#endif
