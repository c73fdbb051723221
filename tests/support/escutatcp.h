#ifndef ESCUTATCP_H
#define ESCUTATCP_H

#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <QTcpServer>

class QTcpSocket;

// A listener on 127.0.0.1 at a free port that keeps what each connection
// sent. ctest runs several test programs at once and a client of another one
// can reach a port this listener took over: a test finds its own connection
// by what it sent, never by taking the first one that came.
class EscutaTcp
{
public:
    EscutaTcp();

    bool ok() const { return m_servidor.isListening(); }
    quint16 porta() const { return m_servidor.serverPort(); }
    // What each connection has sent by now, in the order they came. Takes in
    // what has already arrived, without waiting for more.
    QByteArrayList dados();
    // Waits for a connection that has sent exactly `dados` and writes
    // `resposta` to it; false when none did within the time limit.
    bool aguardar(const QByteArray &dados, const QByteArray &resposta = QByteArray());
    // Forgets what came so far; the connections stay and what they send
    // next counts from nothing.
    void limpar();

private:
    struct Conexao {
        QTcpSocket *socket;
        QByteArray dados;
    };
    void aceitar();

    QTcpServer m_servidor;
    QList<Conexao> m_conexoes;
};

#endif
