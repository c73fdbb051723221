#include "ifood/pendentes.h"

#include "ifood/registro.h"

QString iFood_getToken(const QString &token)
{
    qCInfo(lcIfood) << "pendente: iFood_getToken";
    return token;
}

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
