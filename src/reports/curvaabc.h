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

#endif
