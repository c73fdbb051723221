#ifndef SESSAOABANDONADA_H
#define SESSAOABANDONADA_H

#include <QtGlobal>

class QSqlDatabase;

// A server session this station gave up on (a statement or commit whose
// answer never came): its transaction may still be open on the server,
// holding what it locked, until the server's idle limit ends it.
namespace SessaoAbandonada {

enum Resultado {
    Encerrada,   // ended now: the server undoes its open work
    Ausente,     // no longer on the server
    Mantida,     // left alone: running a statement, or idle for less than since the send
    SemLeitura   // the server could not be asked
};

// Ends session `sessao`, over `db` (another session of the same server),
// only while the server shows it idle ("Sleep") at least since the station's
// last statement on it was sent `msDesdeEnvio` ago (a second of slack): a
// statement the server is running is left to finish, and after a restart of
// the server the id may belong to another station's session, which has been
// idle for less time than that (ids are not reused while the server runs).
Resultado encerrar(QSqlDatabase &db, qulonglong sessao, qint64 msDesdeEnvio);

} // namespace SessaoAbandonada

#endif
