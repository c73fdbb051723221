#ifndef SESSAOABANDONADA_H
#define SESSAOABANDONADA_H

#include <QString>
#include <QtGlobal>

class QSqlDatabase;

// What marks a server session as this station's own: its id, the account and
// the client's address and port as the server shows them, and when that
// server started (a steady-clock instant, from its uptime). Ids are handed
// out again after a restart, and stations share an account: the id alone
// proves nothing.
struct IdentidadeSessao
{
    qulonglong id = 0;
    QString usuario;
    QString host;
    qint64 inicioServidorMs = 0;

    // Read in full when the session was opened: only then can it be ended.
    bool completa() const { return id != 0 && !host.isEmpty() && inicioServidorMs != 0; }
};

// A server session this station gave up on (a statement or commit whose
// answer never came): its transaction may still be open on the server,
// holding what it locked, until it is ended or the server's limit for an idle
// transaction ends it.
namespace SessaoAbandonada {

enum Resultado {
    Encerrada,   // ended now, its open work undone (or being undone still)
    Ausente,     // no longer on the server (or that id is another session now)
    Mantida,     // left alone: running a statement
    SemLeitura   // the server could not be asked
};

// Steady milliseconds, the same for every thread of the station.
qint64 agoraMs();

// The identity of `db`'s own session, read over it (right after it opens);
// only the id when the read fails.
IdentidadeSessao ler(QSqlDatabase &db, qulonglong id);

// Ends session `sessao`, over `db` (another session of the same server), only
// while the server shows that very session (same account, address and port,
// a server that has not restarted since) and shows it idle ("Sleep"): a
// statement the server is running is left to finish. KILL returns before the
// session has undone its work and let go of its rows: this waits (a few
// seconds at most) until the server no longer lists it, and so for one
// killed a moment before (Ausente once gone). `atual`, the station's session
// in use now, is never ended.
Resultado encerrar(QSqlDatabase &db, const IdentidadeSessao &sessao, qulonglong atual = 0);

} // namespace SessaoAbandonada

#endif
