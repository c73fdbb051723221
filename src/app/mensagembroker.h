#ifndef MENSAGEMBROKER_H
#define MENSAGEMBROKER_H

#include <QByteArray>
#include <QString>

// The colon-separated texts exchanged on the brokers' fan-out exchange "logs".
class MensagemBroker
{
public:
    static const char *const kExchange;   // "logs"

    // A message body: UTF-8 up to the first NUL.
    static QString ler(const QByteArray &payload);

    static QString ping(int idLoja);
    static QString status(int idLoja, const QString &idPedidoOnline, int codigo);
    static QString print(const QString &impressora, const QString &host);

    // "ping:<id>" answered for this store.
    static bool pingDaLoja(const QString &texto, int idLoja);
    // "pedido_novo:<id>" for this store (a store id that is not a number reads 0).
    static bool pedidoNovoDaLoja(const QString &texto, int idLoja);
    // "print:<impressora>:<host>" for a printer of this station.
    static bool printParaHost(const QString &texto, const QString &host);
};

#endif
