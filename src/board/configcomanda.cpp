/*
 * Splits "first:count" into the two comanda globals: "100:50" gives base 100 and count 50, while
 * "100" gives base 100 and count 0.
 */
#include "board/configcomanda.h"

#include "board/registro.h"
#include "core/globais.h"

#include <QStringList>

void aplicarConfigComanda(const QString &texto)
{
    if (texto.isEmpty())
        return;
    const QStringList partes = texto.split(QLatin1Char(':'));
    gComandaBase = partes.value(0).toInt();
    gComandaQtde = partes.size() > 1 ? partes.value(1).toInt() : 0;
    if (partes.size() < 2)
        qCDebug(lcPainel) << "configComanda sem quantidade; comandas a partir de" << gComandaBase;
}
