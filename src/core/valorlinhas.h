#ifndef VALORLINHAS_H
#define VALORLINHAS_H

// What each line of an order is worth, in cents: the one rule behind a bill's
// total, its lines as written (`valorItem`), the printed bill and the order's
// windows, so that a bill is the sum of its lines to the cent.

#include <QVector>
#include <QtGlobal>

// One order line as it is priced.
struct LinhaPreco
{
    int tipoMenu = 0;    // 1: an item line (a whole item, or one flavour of a split one)
    qint64 hora = 0;     // entry time: the lines added together share it
    double qtde = 0;
    int fracao = 1;      // the flavours of its item (1: a whole item)
    double preco = 0;
};

// The lines in the order the order's lines are read (entry time, then menu
// kind), a group being the lines of one entry time:
// - a whole item: its price times its quantity;
// - a split item: its price by the store's flavour rule (the dearest flavour,
//   or their average with `media`) times the quantity of its last flavour
//   line, rounded once, and shared in whole cents among its flavour lines
//   (the first ones take the odd cents); flavours short of their count are
//   worth nothing;
// - any other line of a group: its price times its quantity; one that opens
//   a group, nothing.
QVector<qint64> centavosLinhas(const QVector<LinhaPreco> &linhas, bool media);

// Their sum: the value of the lines.
qint64 centavosTotalLinhas(const QVector<LinhaPreco> &linhas, bool media);

// The same of lines in any order (a cart's): each worth what it is once the
// lines are read in the order's order (entry time, then menu kind, then as given).
QVector<qint64> centavosLinhasSoltas(const QVector<LinhaPreco> &linhas, bool media);

#endif
