#ifndef TAREFADIARIA_H
#define TAREFADIARIA_H

#include <QDate>
#include <QSet>
#include <QString>

// The store's daily jobs (low-stock alert, consumption log): the day a job
// last ran is kept in its settings row ("yyyy-MM-dd"), which a run locks, so
// that two stations or a restart never run it twice in a day.
namespace TarefaDiaria {

enum Resultado {
    Reservado,   // the row now holds the day: the job runs
    JaFeito,     // the day had already run
    Falhou       // the database did not answer (see *erro)
};

QString textoDia(const QDate &dia);

// Makes the job's row when missing; outside any transaction (made inside the
// run's, two stations' first runs could each make one).
bool garantirLinha(int tag, QString *erro);

// Inside the caller's open transaction: locks the row of `tag` (made with
// garantirLinha) and reads its value.
bool lerTravado(int tag, QString *valor, QString *erro);

// Inside the caller's open transaction on the default connection: locks the
// job's row and writes `dia` unless it already holds it (*anterior gets what
// it held). The caller's commit keeps the day, its rollback gives it back.
Resultado marcar(int tag, const QDate &dia, QString *erro, QString *anterior = nullptr);

// The same in a transaction of its own, for a job whose work is no database
// write (a message): *anterior gets the day the row held before.
Resultado reservar(int tag, const QDate &dia, QString *anterior, QString *erro);

// After such a job failed: the row gets `anterior` back while it still holds
// `dia` (the next tick tries again).
bool devolver(int tag, const QDate &dia, const QString &anterior);

// A job that serves several (the managers of the alert) and reached only some
// gives its row back as the day and the ids served ("yyyy-MM-dd:3,7"), so the
// next tick serves only the others; the plain day once every one was served.
QString textoAtendidos(const QDate &dia, const QSet<int> &atendidos);
// The ids served on `dia` by the row's value (none for another day's).
QSet<int> atendidos(const QString &valor, const QDate &dia);

} // namespace TarefaDiaria

#endif
