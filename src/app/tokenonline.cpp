/*
 * Turns the stored token into the online-service globals, then feeds the broker part of them to an
 * AMQP client. aplicar has to succeed first, since configurarCliente reads only the globals.
 */
#include "app/tokenonline.h"

#include "core/globais.h"
#include "online/valorestoken.h"

#include <amqp/qamqpclient.h>


bool TokenOnline::aplicar(const QString &guardado)
{
    ValoresToken v;
    // A failed read returns before the first assignment, so old and new settings never mix.
    if (!v.ler(guardado))
        return false;
    gOnlineHost = v.valor(ValoresToken::host);
    gOnlineDbNome = v.valor(ValoresToken::dbNome);
    gOnlineDbUsuario = v.valor(ValoresToken::dbUsuario);
    gOnlineDbSenha = v.valor(ValoresToken::dbSenha);
    gOnlineDbPorta = v.valor(ValoresToken::dbPorta);
    gOnlineBrokerUsuario = v.valor(ValoresToken::brokerUsuario);
    gOnlineBrokerSenha = v.valor(ValoresToken::brokerSenha);
    gOnlineBrokerPorta = v.valor(ValoresToken::brokerPorta);
    gOnlineBrokerVhost = v.valor(ValoresToken::brokerVhost);
    gApiKey = v.valor(ValoresToken::apiKey);
    return true;
}

void TokenOnline::configurarCliente(QAmqpClient *cliente)
{
    if (!cliente || gOnlineHost.isEmpty())
        return;
    cliente->setHost(gOnlineHost);
    cliente->setVirtualHost(gOnlineBrokerVhost);
    // Empty or non-numeric port text converts to 0.
    cliente->setPort(quint16(gOnlineBrokerPorta.toInt()));
    cliente->setAutoReconnect(true, 0);
    cliente->setUsername(gOnlineBrokerUsuario);
    cliente->setPassword(gOnlineBrokerSenha);
}
