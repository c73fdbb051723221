/*
 * Listens for terminals and hands each accepted descriptor to a MyThread, which checks the peer
 * and serves it. The threads are children of the server, so the destructor can find and stop them.
 * The count of active connections rises before a thread starts and falls once its finished signal
 * is handled; that count caps new connections.
 */
#include "app/myserver.h"
#include "app/registro.h"

#include "app/mythread.h"
#include "core/globais.h"

#include <QTcpSocket>
#include <QtDebug>

MyServer::MyServer(QObject *parent)
    : QTcpServer(parent), m_permitidos(PermissaoTerminais::doAmbiente())
{
}

MyServer::~MyServer()
{
    close();
    // Connection threads are children: end their loops before QObject
    // deletes them, or a running thread would be destroyed.
    const QList<MyThread *> threads = findChildren<MyThread *>(QString(), Qt::FindDirectChildrenOnly);
    for (MyThread *thread : threads) {
        thread->quit();
        thread->wait();
    }
}

bool MyServer::iniciar()
{
    // Cleared first so that the early return for port 0 also leaves it false.
    gServidorOuvindo = false;
    if (gPortaServidor == 0) {
        qCDebug(lcApp) << "servidor de terminais: sem porta, não escuta";
        return false;
    }
    gServidorOuvindo = listen(QHostAddress::Any, gPortaServidor);
    if (!gServidorOuvindo)
        qCWarning(lcApp) << "servidor de terminais: porta" << gPortaServidor << errorString();
    return gServidorOuvindo;
}

void MyServer::incomingConnection(qintptr socketDescriptor)
{
    if (m_ativas >= kMaximoConexoes) {
        // This temporary socket takes over the descriptor so that abort() can close it.
        QTcpSocket recusada;
        if (recusada.setSocketDescriptor(socketDescriptor)) {
            qCWarning(lcApp) << "servidor de terminais: conexões demais, fechada a de"
                             << recusada.peerAddress().toString();
            recusada.abort();
        }
        return;
    }
    MyThread *thread = new MyThread(socketDescriptor, m_permitidos, this);
    // Set before start(), because run() reads it in the new thread.
    thread->setLimiteOcioso(m_limiteOciosoMs);
    ++m_ativas;
    // With the server as context, the decrement runs in the server's own thread, so the counter
    // needs no lock.
    connect(thread, &QThread::finished, this, [this] { --m_ativas; });
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}
