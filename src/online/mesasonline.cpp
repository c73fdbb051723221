/*
 * Passes the caller's tables object to the transport and reduces the reply to a bool.
 */
#include "online/mesasonline.h"

#include "online/apinetwork.h"
#include "online/registro.h"
#include "online/respostaonline.h"

bool updateMesas(const QJsonObject &mesas)
{
    qCDebug(lcOnline) << "inicio";
    return ApiOnline::statusVerdadeiro(apiNetworkPut(mesas, QStringLiteral("/merchants/updatemesas")));
}
