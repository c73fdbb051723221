/*
 * Takes in local connections as the event loop runs and keeps one buffer per socket, filled by
 * readyRead and by the direct reads in dados(). Entries are not removed from the list, so an index
 * into it stays valid.
 */
#include "escutatcp.h"

#include <QTcpSocket>
#include <QTest>

EscutaTcp::EscutaTcp()
{
    QObject::connect(&m_servidor, &QTcpServer::newConnection, &m_servidor, [this] { aceitar(); });
    m_servidor.listen(QHostAddress::LocalHost, 0);
}

void EscutaTcp::aceitar()
{
    while (QTcpSocket *socket = m_servidor.nextPendingConnection()) {
        const int i = m_conexoes.size();
        m_conexoes << Conexao{socket, socket->readAll()};
        // Captures the index, not a reference: the list may move its elements as it grows.
        QObject::connect(socket, &QTcpSocket::readyRead, socket,
                         [this, i] { m_conexoes[i].dados += m_conexoes[i].socket->readAll(); });
    }
}

QByteArrayList EscutaTcp::dados()
{
    // Connections and bytes the event loop has not handled yet count too.
    m_servidor.waitForNewConnection(0);
    QByteArrayList lista;
    for (Conexao &c : m_conexoes) {
        if (c.socket->state() == QAbstractSocket::ConnectedState)
            c.socket->waitForReadyRead(0);
        c.dados += c.socket->readAll();
        lista << c.dados;
    }
    return lista;
}

bool EscutaTcp::aguardar(const QByteArray &dados, const QByteArray &resposta)
{
    int i = -1;
    // The whole buffer has to be equal: once "ABC" has come in, waiting for "AB" does not match.
    if (!QTest::qWaitFor([&] { return (i = EscutaTcp::dados().indexOf(dados)) >= 0; }))
        return false;
    if (!resposta.isEmpty())
        m_conexoes[i].socket->write(resposta);
    return true;
}

void EscutaTcp::limpar()
{
    // Reads what has already arrived before clearing, so that it does not count as new afterwards.
    dados();
    for (Conexao &c : m_conexoes)
        c.dados.clear();
}
