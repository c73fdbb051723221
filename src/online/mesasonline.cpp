#include "online/mesasonline.h"

#include "online/apinetwork.h"
#include "online/registro.h"

#include <QJsonDocument>

bool updateMesas(const QJsonObject &mesas)
{
    qCDebug(lcOnline) << "inicio";
    const QJsonDocument resposta = apiNetworkPut(mesas, QStringLiteral("/merchants/updatemesas"));
    return resposta.object().value(QStringLiteral("status")).toBool(false);
}
