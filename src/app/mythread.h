#ifndef MYTHREAD_H
#define MYTHREAD_H

#include "app/permissaoterminais.h"

#include <QTcpSocket>
#include <QTimer>
#include <QThread>

// Serves one terminal connection in a thread of its own. It touches only
// gImprimir and gListaEntrega (through MensagemTerminal).
class MyThread : public QThread
{
    Q_OBJECT

public:
    MyThread(qintptr socketDescriptor, const PermissaoTerminais &permitidos,
             QObject *parent = nullptr);

    void run() override;

    // A connection that sends nothing for this long is closed.
    void setLimiteOcioso(int ms) { limiteOciosoMs = ms; }

signals:
    void error(QTcpSocket::SocketError socketerror);

public slots:
    void readyRead();
    void disconnected();

private:
    qintptr socketDescriptor;
    PermissaoTerminais permitidos;
    QTcpSocket *socket = nullptr;
    QTimer *ocioso = nullptr;
    int limiteOciosoMs = 10000;
    qint64 recebidos = 0;   // every byte of the connection, against the size cap
};

#endif
