#ifndef MENSAGEMTERMINAL_H
#define MENSAGEMTERMINAL_H

#include <QByteArray>
#include <QString>

// The terminals' text protocol: "<host>:print" asks for a print pass,
// "<any>:entrega:<id>:<id>..." hands over orders reported as dispatched; the
// reply is the request followed by ":ok", and anything else comes back as it
// arrived.
class MensagemTerminal
{
public:
    // Most bytes one connection may send, and most ids in one "entrega".
    static constexpr int kTamanhoMaximo = 1024;
    static constexpr int kMaximoIds = 100;

    // The request in the bytes of one read: up to the first NUL, as UTF-8.
    static QString lerRequisicao(const QByteArray &dados);

    // Acts on a request (sets gImprimir, appends to gListaEntrega) and
    // returns the reply. Safe to call from any thread.
    static QString responder(const QString &requisicao);
};

#endif
