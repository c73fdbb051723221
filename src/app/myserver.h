#ifndef MYSERVER_H
#define MYSERVER_H

#include "app/permissaoterminais.h"

#include <QTcpServer>

// The terminals' command server: one MyThread per connection.
class MyServer : public QTcpServer
{
    Q_OBJECT

public:
    explicit MyServer(QObject *parent = nullptr);
    ~MyServer() override;

    // Listens on every address at gPortaServidor; port 0 means this station
    // takes no terminal requests. The result also goes to gServidorOuvindo.
    bool iniciar();

    // Peers outside this list are closed as soon as they connect.
    void setPermitidos(const PermissaoTerminais &permitidos) { m_permitidos = permitidos; }

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    PermissaoTerminais m_permitidos;
};

#endif
