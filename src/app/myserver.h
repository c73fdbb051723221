#ifndef MYSERVER_H
#define MYSERVER_H

#include "app/permissaoterminais.h"

#include <QTcpServer>

// The terminals' command server: one MyThread per connection, at most
// kMaximoConexoes at once (further ones are closed as they arrive); a
// connection that sends nothing for the idle limit is closed.
class MyServer : public QTcpServer
{
    Q_OBJECT

public:
    static constexpr int kMaximoConexoes = 32;
    static constexpr int kLimiteOciosoMs = 10000;

    explicit MyServer(QObject *parent = nullptr);
    ~MyServer() override;

    // Listens on every address at gPortaServidor; port 0 means this station
    // takes no terminal requests. The result also goes to gServidorOuvindo.
    bool iniciar();

    // Peers outside this list are closed as soon as they connect.
    void setPermitidos(const PermissaoTerminais &permitidos) { m_permitidos = permitidos; }

    // For connections accepted from now on.
    void setLimiteOcioso(int ms) { m_limiteOciosoMs = ms; }
    int conexoesAtivas() const { return m_ativas; }

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    PermissaoTerminais m_permitidos;
    int m_limiteOciosoMs = kLimiteOciosoMs;
    int m_ativas = 0;
};

#endif
