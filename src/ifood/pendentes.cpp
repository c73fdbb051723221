#include "ifood/pendentes.h"

#include "ifood/registro.h"

bool iFood_CancellationRequested(int codigo, const QString &, const QString &, const QString &)
{
    qCInfo(lcIfood) << "pendente: iFood_CancellationRequested" << codigo;
    return false;
}

bool iFood_Dispatch(const QString &, const QString &)
{
    qCInfo(lcIfood) << "pendente: iFood_Dispatch";
    return false;
}

bool iFood_ReadyToDeliver(const QString &, const QString &)
{
    qCInfo(lcIfood) << "pendente: iFood_ReadyToDeliver";
    return false;
}

bool iFood_Delivery(const QString &, const QString &)
{
    qCInfo(lcIfood) << "pendente: iFood_Delivery";
    return true;
}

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
