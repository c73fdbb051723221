#ifndef SERVIDORIMPRESSAO_H
#define SERVIDORIMPRESSAO_H

#include "support/escutatcp.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

// A station's print server stood in for a test: a listener on 127.0.0.1
// registered in `servidores` as the server of `host`, and printing sent
// through it (gModoSpooler 3). Only the notice counts: a connection that
// sends anything else (another test program that reached a port this server
// took over) is no notice.
class ServidorImpressaoTeste
{
public:
    // The notice that counts is the one of `estacao`, the station that
    // prints ("<estacao>:print"); `host` itself when empty.
    explicit ServidorImpressaoTeste(const QString &host, const QString &estacao = QString());
    // Not registered, nor gModoSpooler set: the test registers porta()
    // itself, or leaves the printer's station with no server.
    struct SemRegistro {};
    ServidorImpressaoTeste(SemRegistro, const QString &estacao);

    bool ok() const { return m_ok; }
    quint16 porta() const { return m_escuta.porta(); }
    // Registers this server as the print server of `host`.
    bool registrar(const QString &host);
    // Whether a connection has sent the notice by now.
    bool avisado();
    // What each connection that sent the notice has sent by now, one entry
    // per connection (a connection may carry more than one notice).
    QByteArrayList avisos();
    // Waits for a connection that sends the notice, and nothing more, and
    // answers it "<estacao>:print:ok"; false when none did (recebido() holds
    // what came).
    bool atender();
    // Forgets what came so far: later notices count on their own.
    void limpar() { m_escuta.limpar(); }
    // What each connection sent, one per line.
    QByteArray recebido() { return m_escuta.dados().join('\n'); }

private:
    EscutaTcp m_escuta;
    QByteArray m_aviso;
    bool m_ok = false;
};

#endif
