/*
 * Answers three catalogue and price calls with a log line alone: the output lists stay as given,
 * and both price calls return false.
 */
#include "ifood/pendentes.h"

#include "ifood/registro.h"

void iFood_getAllProducts(QStringList &, QStringList &, QStringList &)
{
    qCInfo(lcIfood) << "pendente: iFood_getAllProducts";
}

bool iFood_updatePrice2(const QString &, const QString &, double, const QString &)
{
    qCInfo(lcIfood) << "pendente: iFood_updatePrice2";
    return false;
}

bool iFood_updatePrice4(const QJsonDocument &, const QString &)
{
    qCInfo(lcIfood) << "pendente: iFood_updatePrice4";
    return false;
}
