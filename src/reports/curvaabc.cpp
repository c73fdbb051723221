#include "reports/curvaabc.h"

QVector<LinhaAbc> curvaAbc(const QVector<double> &valores)
{
    double total = 0;
    for (double v : valores)
        total += v;

    QVector<LinhaAbc> linhas;
    linhas.reserve(valores.size());
    double parteA = 0;
    double parteB = 0;
    bool abertaA = true;
    bool abertaB = true;
    for (int i = 0; i < valores.size(); ++i) {
        LinhaAbc l;
        if (total <= 0) {
            l.classe = QLatin1Char('C');
            linhas.append(l);
            continue;
        }
        l.percentual = valores.at(i) / total * 100;
        const double p = l.percentual;
        // A top seller holding 80 % or more is still the first of class A.
        if (i == 0 || (abertaA && parteA + p < 80)) {
            l.classe = QLatin1Char('A');
            parteA += p;
        } else if (abertaB && parteB + p < 15) {
            l.classe = QLatin1Char('B');
            parteB += p;
            abertaA = false;
        } else {
            l.classe = QLatin1Char('C');
            abertaA = false;
            abertaB = false;
        }
        linhas.append(l);
    }
    return linhas;
}
