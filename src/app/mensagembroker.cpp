/*
 * Builds and recognises the colon-separated broker texts. A payload is first decoded to text,
 * which the test functions split on ':' and compare field by field; the builders format texts of
 * the same layout, and no state is kept between calls.
 */
#include "app/mensagembroker.h"

#include <QStringList>

const char *const MensagemBroker::kExchange = "logs";

QString MensagemBroker::ler(const QByteArray &payload)
{
    const int nulo = payload.indexOf('\0');
    return QString::fromUtf8(nulo < 0 ? payload : payload.left(nulo));
}

QString MensagemBroker::ping(int idLoja)
{
    return QStringLiteral("ping:%1").arg(idLoja);
}

QString MensagemBroker::status(int idLoja, const QString &idPedidoOnline, int codigo)
{
    return QStringLiteral("status:%1:%2:%3").arg(idLoja).arg(idPedidoOnline).arg(codigo);
}

QString MensagemBroker::print(const QString &impressora, const QString &host)
{
    return QStringLiteral("print:%1:%2").arg(impressora, host);
}

// Fields past the second are ignored and the word must match exactly: for store 7, "ping:7:x"
// passes and "ping:8" does not.
static bool daLoja(const QString &texto, const char *palavra, int idLoja)
{
    const QStringList campos = texto.split(QLatin1Char(':'));
    return campos.size() >= 2 && campos.at(0) == QLatin1String(palavra)
           && campos.at(1).toInt() == idLoja;
}

bool MensagemBroker::pingDaLoja(const QString &texto, int idLoja)
{
    return daLoja(texto, "ping", idLoja);
}

bool MensagemBroker::pedidoNovoDaLoja(const QString &texto, int idLoja)
{
    return daLoja(texto, "pedido_novo", idLoja);
}

// The host is the third field and the printer field is not compared: "print:cozinha:pc1" matches
// host "pc1".
bool MensagemBroker::printParaHost(const QString &texto, const QString &host)
{
    const QStringList campos = texto.split(QLatin1Char(':'));
    return campos.size() >= 3 && campos.at(0) == QLatin1String("print") && campos.at(2) == host;
}
