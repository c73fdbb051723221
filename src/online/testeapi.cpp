#include "online/testeapi.h"

#include "online/apinetwork.h"

#include <QJsonObject>

bool testeApi()
{
    return apiNetworkGet(QStringLiteral("/orders/teste/"))
        .object()
        .value(QStringLiteral("status"))
        .toBool();
}
