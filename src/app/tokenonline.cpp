#include "app/tokenonline.h"

#include "core/globais.h"
#include "core/segredo.h"

#include <amqp/qamqpclient.h>

#include <QStringList>

bool TokenOnline::aplicar(const QString &guardado)
{
    const QStringList v = Segredo::revelar(guardado).split(QLatin1Char(':'));
    if (v.size() != kValores)
        return false;
    gOnlineHost = v.at(0);
    gOnlineDbNome = v.at(1);
    gOnlineDbUsuario = v.at(2);
    gOnlineDbSenha = v.at(3);
    gOnlineDbPorta = v.at(4);
    gOnlineBrokerUsuario = v.at(5);
    gOnlineBrokerSenha = v.at(6);
    gOnlineBrokerPorta = v.at(7);
    gOnlineBrokerVhost = v.at(8);
    gApiKey = v.at(9);
    return true;
}

void TokenOnline::configurarCliente(QAmqpClient *cliente)
{
    if (!cliente || gOnlineHost.isEmpty())
        return;
    cliente->setHost(gOnlineHost);
    cliente->setVirtualHost(gOnlineBrokerVhost);
    cliente->setPort(quint16(gOnlineBrokerPorta.toInt()));
    cliente->setAutoReconnect(true, 0);
    cliente->setUsername(gOnlineBrokerUsuario);
    cliente->setPassword(gOnlineBrokerSenha);
}
