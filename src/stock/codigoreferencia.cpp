/*
 * Counts the dot-separated parts of a reference code and rebuilds the code without one of them.
 */
#include "stock/codigoreferencia.h"

#include <QStringList>

QString retirarParteCodigo(int parte, const QString &codigo)
{
    if (parte == 0)
        return codigo;
    const QStringList partes = codigo.split(QLatin1Char('.'));
    QString resultado;
    for (int i = 0; i < partes.size(); ++i) {
        if (i + 1 == parte)
            continue;
        // Tests the text kept so far, not the index: "A..B" without 1 gives "B".
        if (!resultado.isEmpty())
            resultado += QLatin1Char('.');
        resultado += partes.at(i);
    }
    return resultado;
}

int partesCodigo(const QString &codigo)
{
    return codigo.count(QLatin1Char('.')) + 1;
}
