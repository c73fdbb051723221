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

    QTimer timer;
    ocioso = &timer;
    timer.setSingleShot(true);
    timer.setInterval(limiteOciosoMs);
    connect(&timer, &QTimer::timeout, socket, [this] {
        qCDebug(lcApp) << "servidor de terminais:" << socketDescriptor << "ociosa, fechada";
        socket->abort();
        quit();
    }, Qt::DirectConnection);
    timer.start();

    exec();

    // Also reached when the server ends the loop on its way out.
    ocioso = nullptr;
    timer.stop();
    delete socket;
    socket = nullptr;
}

void MyThread::readyRead()
{
    if (!socket)
        return;
    if (ocioso)
        ocioso->start();
    // Terminals send short requests: the cap counts every byte of the
    // connection, so a long text sent in pieces is refused too.
    recebidos += socket->bytesAvailable();
    if (recebidos > MensagemTerminal::kTamanhoMaximo) {
        qCWarning(lcApp) << "servidor de terminais:" << socket->peerAddress().toString()
                         << "enviou" << recebidos << "bytes; conexão encerrada";
        socket->abort();
        quit();
        return;
    }
    const QByteArray dados = socket->readAll();
    const QString texto = MensagemTerminal::lerRequisicao(dados);
    qCDebug(lcApp) << "servidor de terminais: requisição de" << socket->peerAddress().toString()
                   << dados.size() << "bytes";
    socket->write(MensagemTerminal::responder(texto).toUtf8());
}

void MyThread::disconnected()
{
    quit();
}
