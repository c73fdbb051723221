/*
 * Does the rounding for received goods on whole cents and whole thousandths, so that the leftovers
 * of binary fractions do not tip a result.
 */
#include "stock/precoentrada.h"

#include "core/texto.h"
#include <QtGlobal>

#include <cmath>

double precoVendaFaixa(double custo, double percentual)
{
    // Cost 10.00 at 35 percent gives 10 * 135 = 1350 cents; the remainder of 50 lifts 13 to 14
    // reais.
    const qint64 centavos = qRound64(custo * (100.0 + percentual));   // (x / 100) in cents
    const qint64 reais = centavos / 100 + (centavos % 100 > 0 ? 1 : 0);
    if (centavos < 0)
        return std::ceil(double(centavos) / 100.0);
    return double(reais);
}

double quantidadeEntrada(double quant)
{
    return double(qRound64(quant * 1000.0)) / 1000.0;
}

QString textoQuantidade(double quant)
{
    QString texto = semZerosFinais(QString::number(quantidadeEntrada(quant), 'f', 3));
    if (texto == QLatin1String("-0"))
        texto = QStringLiteral("0");
    return texto;
}
