/*
 * Splits a list of values into the classes A, B and C by their running share of the total.
 * curvaAbc works out the shares and a class for each row, and letrasAbcTelegram takes those shares
 * and assigns letters again by its own rule. Neither sorts, so the caller must pass the rows
 * largest first.
 */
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
        // Shares of 50, 40 and 10 give A, C, C: 40 would bring A to 90 and is itself too large for
        // B, which closes both. letrasAbcTelegram gives A, B, C for the same shares.
        const double p = l.percentual;
        // A top seller holding 80 % or more is still the first of class A.
        if (i == 0 || (abertaA && parteA + p < 80)) {
            l.classe = QLatin1Char('A');
            parteA += p;
        } else if (abertaB && parteB + p < 15) {
            l.classe = QLatin1Char('B');
            parteB += p;
            // Closing A keeps a later, smaller row from slipping back into it.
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

QVector<QChar> letrasAbcTelegram(const QVector<LinhaAbc> &curva)
{
    QVector<QChar> letras;
    letras.reserve(curva.size());
    bool totalZero = true;
    for (const LinhaAbc &l : curva)
        totalZero = totalZero && l.percentual == 0;
    const double limites[] = {80, 15};
    int classe = 0;   // 0 A, 1 B, 2 C
    double parte = 0;
    for (int i = 0; i < curva.size(); ++i) {
        const double p = curva.at(i).percentual;
        if (totalZero) {
            classe = 2;
        } else if (i == 0) {
            parte = p;
        } else {
            parte += p;
            if (classe < 2 && parte >= limites[classe]) {
                ++classe;
                parte = p;
            }
        }
        letras.append(QLatin1Char(char('A' + classe)));
    }
    return letras;
}
