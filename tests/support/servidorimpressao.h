#ifndef SERVIDORIMPRESSAO_H
#define SERVIDORIMPRESSAO_H

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTcpServer>

class QTcpSocket;

// A station's print server stood in for a test: a listener on 127.0.0.1
// registered in `servidores` as the server of `host`, and printing sent
// through it (gModoSpooler 3). Only the notice counts: a connection that
// sends anything else (another test program that reached a port this server
// took over) is no notice.
class ServidorImpressaoTeste
{
public:
    explicit ServidorImpressaoTeste(const QString &host);

    bool ok() const { return m_ok; }
    // Whether a connection has sent the notice "<host>:print" by now.
    bool avisado() const { return conexaoAvisou() != nullptr; }
    // Waits for a connection that sends the notice, and nothing more, and
    // answers it "<host>:print:ok"; false when none did (recebido() holds
    // what came).
    bool atender();
    // What each connection sent, one per line.
    QByteArray recebido() const;

private:
    struct Conexao {
        QTcpSocket *socket;
        QByteArray dados;
    };
    void aceitar();
    QTcpSocket *conexaoAvisou(bool soAviso = false) const;

    QTcpServer m_servidor;
    QByteArray m_aviso;
    QList<Conexao> m_conexoes;
    bool m_ok = false;
};

#endif
