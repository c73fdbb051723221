#ifndef SERVIDORIMPRESSAO_H
#define SERVIDORIMPRESSAO_H

#include <QByteArray>
#include <QString>
#include <QTcpServer>

// A station's print server stood in for a test: a listener on 127.0.0.1
// registered in `servidores` as the server of `host`, and printing sent
// through it (gModoSpooler 3).
class ServidorImpressaoTeste
{
public:
    explicit ServidorImpressaoTeste(const QString &host);

    bool ok() const { return m_ok; }
    // Whether a station connected.
    bool avisado() const { return m_servidor.hasPendingConnections(); }
    // Waits for the notice "<host>:print" and answers "<host>:print:ok";
    // false when it did not come (recebido() holds what did).
    bool atender();
    QByteArray recebido() const { return m_recebido; }

private:
    QTcpServer m_servidor;
    QString m_host;
    QByteArray m_recebido;
    bool m_ok = false;
};

#endif
