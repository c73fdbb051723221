#ifndef QUITACAO_H
#define QUITACAO_H

// A payment that can be made once (an instalment, a consignment, an open
// account) is written with its condition (still unpaid); the rows changed
// tell whether this station was first.

#include <QString>

class QSqlQuery;

enum class Quitacao {
    Feita,     // written, inside the caller's transaction
    JaFeita,   // another station paid it first: nothing written
    Falhou
};

// Who paid and when, as the station that paid wrote it (empty, 0: not known).
struct QuemPagou
{
    QString usuario;
    qint64 horario = 0;
};

// Runs the prepared conditional update: Feita when it changed a row, JaFeita
// when none (the condition no longer held), Falhou (logged with `rotulo`).
Quitacao executarQuitacao(QSqlQuery &query, const char *rotulo);
// Runs the prepared read of who (column 0) and when (column 1, epoch seconds)
// of a payment; *ok, when given, false when it failed.
QuemPagou lerQuemPagou(QSqlQuery &query, bool *ok);

#endif
