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
