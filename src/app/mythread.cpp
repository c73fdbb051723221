#include "app/mythread.h"
#include "app/registro.h"

#include "app/mensagemterminal.h"

#include <QtDebug>

MyThread::MyThread(qintptr descritor, const PermissaoTerminais &lista, QObject *parent)
    : QThread(parent), socketDescriptor(descritor), permitidos(lista)
{
}

void MyThread::run()
{
    socket = new QTcpSocket;
    if (!socket->setSocketDescriptor(socketDescriptor)) {
        emit error(socket->error());
        delete socket;
        socket = nullptr;
        return;
    }
    if (!permitidos.permitido(socket->peerAddress())) {
        qCWarning(lcApp) << "servidor de terminais: conexão recusada de"
                   << socket->peerAddress().toString();
        socket->abort();
        delete socket;
        socket = nullptr;
        return;
    }

    // Direct: reading and answering run here, where the socket lives.
    connect(socket, &QTcpSocket::readyRead, this, &MyThread::readyRead, Qt::DirectConnection);
    connect(socket, &QTcpSocket::disconnected, this, &MyThread::disconnected,
            Qt::DirectConnection);

    exec();

    // Also reached when the server ends the loop on its way out.
    delete socket;
    socket = nullptr;
}

void MyThread::readyRead()
{
    if (!socket)
        return;
    if (socket->bytesAvailable() > MensagemTerminal::kTamanhoMaximo) {
        qCWarning(lcApp) << "servidor de terminais:" << socketDescriptor
                   << "requisição longa demais, conexão encerrada";
        socket->abort();
        quit();
        return;
    }
    const QString texto = MensagemTerminal::lerRequisicao(socket->readAll());
    qCDebug(lcApp) << socketDescriptor << "data in:" << texto << "aberto:" << socket->isOpen();
    socket->write(MensagemTerminal::responder(texto).toUtf8());
}

void MyThread::disconnected()
{
    quit();
}
