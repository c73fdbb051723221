#ifndef ESPERABLOQUEIO_H
#define ESPERABLOQUEIO_H

#include <QSqlDatabase>
#include <QString>

// Whether session `sessao` (its connection_id()) waits on a row lock, read
// from the engine's live status. information_schema.innodb_trx is a cache
// refreshed only after 0.1 s with no reader at all: with several test
// programs on one server, it can stay stale for good.
bool sessaoEsperaBloqueio(const QSqlDatabase &db, qlonglong sessao);

// Asks until the session waits on a lock (true) or `limiteMs` passes. When it
// does not, *relatorio (if given) tells what the server showed of the session
// meanwhile and how long the asking took, for the failure's message.
bool esperarBloqueioDaSessao(const QSqlDatabase &db, qlonglong sessao, int limiteMs = 20000,
                             QString *relatorio = nullptr);

#endif
