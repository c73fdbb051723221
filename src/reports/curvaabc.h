#ifndef CURVAABC_H
#define CURVAABC_H

#include <QChar>
#include <QVector>

// ABC classes of the items sold, largest value first. The first row is A and
// starts the running A share; from the second on a row is A while the A
// share stays below 80 %, then B while the B share stays below 15 %, then C
// (the classes follow the rows' order). A value total of 0 makes every share
// 0 and every row C.
struct LinhaAbc {
    double percentual = 0;   // the row's share of the total, in percent
    QChar classe;            // 'A', 'B' or 'C'
};

QVector<LinhaAbc> curvaAbc(const QVector<double> &valores);

// Letters of the items report sent by Telegram, from the rows' shares: the
// share is added to a running share; reaching the threshold (80, then 15)
// moves to the next letter and restarts the running share with the row's
// own share. The first row is "A" and starts the running share. With a value
// total of 0 every row is "C".
QVector<QChar> letrasAbcTelegram(const QVector<LinhaAbc> &curva);

#endif
