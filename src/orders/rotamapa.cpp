/*
 * Builds web map addresses; linkRota puts the encoded endpoints behind the base from enderecoMapa.
 */
#include "orders/rotamapa.h"

#include "core/texto.h"

QString enderecoMapa()
{
    QString base = qEnvironmentVariable("PDV_MAPA_URL").trimmed();
    if (base.isEmpty())
        base = QStringLiteral("https://www.google.com");
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}

QString linkRota(const QString &origem, const QString &destino)
{
    return enderecoMapa() + QStringLiteral("/maps/dir/") + codificarUrl(origem)
        + QLatin1Char('/') + codificarUrl(destino);
}
