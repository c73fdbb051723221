/*
 * Settles the base address of each web service from an environment variable or a built-in default,
 * and builds route links on the map one. Both getters share one check, whose empty result linkRota
 * tests before it appends a path.
 */
#include "core/servicosweb.h"

#include "core/texto.h"

#include <QUrl>

namespace {

QString baseHttp(const char *variavel, const QString &padrao)
{
    // A variable set to blanks still replaces the default and, having no host, ends as the empty
    // text.
    QString base = qEnvironmentVariableIsSet(variavel) ? qEnvironmentVariable(variavel) : padrao;
    base = base.trimmed();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    const QUrl url(base, QUrl::StrictMode);
    const QString esquema = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty()
        || (esquema != QLatin1String("http") && esquema != QLatin1String("https")))
        return QString();
    return base;
}

} // namespace

QString urlMapa()
{
    return baseHttp("PDV_MAPA_URL", QStringLiteral("https://www.google.com"));
}

QString linkRota(const QString &origem, const QString &destino)
{
    const QString base = urlMapa();
    if (base.isEmpty())
        return QString();
    return base + QStringLiteral("/maps/dir/") + codificarUrl(origem) + QLatin1Char('/')
        + codificarUrl(destino);
}

QString urlConsultaCep()
{
    return baseHttp("PDV_CEP_URL", QStringLiteral("https://viacep.com.br"));
}
