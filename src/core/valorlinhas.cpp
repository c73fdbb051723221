/*
 * Prices order lines in whole cents, so that a split item's shares add up exactly to its rounded
 * price. centavosLinhas makes one pass over lines already sorted by entry time and menu kind,
 * carrying the current item's prices and flavour indexes from line to line. centavosTotalLinhas
 * sums that result, and centavosLinhasSoltas sorts a copy first and puts the values back in the
 * caller's order.
 */
#include "core/valorlinhas.h"

#include "core/dinheiro.h"

#include <algorithm>
#include <numeric>

namespace {

qint64 centavosDe(double preco, double qtde, int fracao)
{
    return centavos(valorLinha(preco, qtde, fracao));
}

// `valor` shared among the lines `sabores` in whole cents, the odd cents to the first ones.
void repartir(qint64 valor, const QVector<int> &sabores, QVector<qint64> *valores)
{
    const qint64 n = sabores.size();
    if (n == 0)
        return;
    // Division truncates toward zero, so the remainder keeps the sign of `valor`. 100 over three
    // lines gives 34, 33, 33, and -100 gives -34, -33, -33.
    const qint64 parte = valor / n;
    qint64 resto = valor - parte * n;
    for (int i : sabores) {
        qint64 v = parte;
        if (resto > 0) {
            ++v;
            --resto;
        } else if (resto < 0) {
            --v;
            ++resto;
        }
        (*valores)[i] += v;
    }
}

} // namespace

QVector<qint64> centavosLinhas(const QVector<LinhaPreco> &linhas, bool media)
{
    QVector<qint64> valores(linhas.size(), 0);
    qint64 ultimaHora = 0;
    int n = 0;
    qint64 maior = 0;
    qint64 soma = 0;
    QVector<int> sabores;
    for (int i = 0; i < linhas.size(); ++i) {
        const LinhaPreco &l = linhas.at(i);
        const bool item = l.tipoMenu == 1;
        const qint64 preco = centavos(l.preco);
        // A new entry time opens a group. An item here restarts the highest price, the sum, the
        // count and the flavour list; a split one stays at 0 until its last flavour arrives.
        if (l.hora != ultimaHora) {
            ultimaHora = l.hora;
            if (item) {
                maior = soma = preco;
                n = 1;
                sabores = {i};
                if (l.fracao == 1)
                    valores[i] = centavosDe(l.preco, l.qtde, 1);
            }
            continue;
        }
        if (!item) {
            valores[i] = centavosDe(l.preco, l.qtde, 1);
            continue;
        }
        if (l.fracao > 1) {
            ++n;
            soma += preco;
            maior = qMax(maior, preco);
            sabores << i;
        }
        // The item is priced once the count reaches `fracao`. Flavours of 30.00 and 40.00 with
        // quantity 1 are worth 4000 by the dearest, shared on the second line as 2000 each.
        if (l.fracao != n)
            continue;
        if (n == 1) {
            // A further whole item of the group, at the group's price.
            valores[i] += centavosDe(deCentavos(maior), l.qtde, 1);
            continue;
        }
        const qint64 grupo = media ? centavosDe(deCentavos(soma), l.qtde, n)
                                   : centavosDe(deCentavos(maior), l.qtde, 1);
        repartir(grupo, sabores, &valores);
    }
    return valores;
}

qint64 centavosTotalLinhas(const QVector<LinhaPreco> &linhas, bool media)
{
    const QVector<qint64> valores = centavosLinhas(linhas, media);
    return std::accumulate(valores.cbegin(), valores.cend(), qint64(0));
}

QVector<qint64> centavosLinhasSoltas(const QVector<LinhaPreco> &linhas, bool media)
{
    QVector<int> ordem(linhas.size());
    std::iota(ordem.begin(), ordem.end(), 0);
    // Stability matters: among equal lines the given order decides who takes the odd cents and
    // whose quantity counts.
    std::stable_sort(ordem.begin(), ordem.end(), [&linhas](int a, int b) {
        const LinhaPreco &x = linhas.at(a);
        const LinhaPreco &y = linhas.at(b);
        return x.hora != y.hora ? x.hora < y.hora : x.tipoMenu < y.tipoMenu;
    });
    QVector<LinhaPreco> ordenadas;
    ordenadas.reserve(linhas.size());
    for (int i : ordem)
        ordenadas << linhas.at(i);
    const QVector<qint64> valores = centavosLinhas(ordenadas, media);
    QVector<qint64> resultado(linhas.size(), 0);
    // `ordem` holds original positions, so sorted value k returns to the line it came from.
    for (int k = 0; k < ordem.size(); ++k)
        resultado[ordem.at(k)] = valores.at(k);
    return resultado;
}
