#ifndef TAREFADIARIA_H
#define TAREFADIARIA_H

#include <QDate>
#include <QSqlDatabase>
#include <QSet>
#include <QString>

// The store's daily jobs (low-stock alert, consumption log): the day a job
// last ran is kept in its settings row ("yyyy-MM-dd"), written by the run that
// finished the job, so that two stations or a restart never run it twice in a
// day and a run that failed leaves the day to the next tick.
namespace TarefaDiaria {

enum Resultado {
    Reservado,   // the row now holds the day: the job runs
    JaFeito,     // the day had already run
    Falhou       // the database did not answer (see *erro)
};

QString textoDia(const QDate &dia);

// Each goes over `db` (by default the station's connection).

// Checks that the job's row is there (the schema makes it) and makes it again
// when missing; outside any transaction.
bool garantirLinha(int tag, QString *erro, QSqlDatabase db = QSqlDatabase::database());

// Inside the caller's open transaction: locks the row of `tag` (made with
// garantirLinha) and reads its value.
bool lerTravado(int tag, QString *valor, QString *erro, QSqlDatabase db = QSqlDatabase::database());

// Inside the caller's open transaction: locks the job's row and writes `dia`
// unless it already holds it (*anterior gets what it held). The caller's
// commit keeps the day, its rollback gives it back.
Resultado marcar(int tag, const QDate &dia, QString *erro, QString *anterior = nullptr,
                 QSqlDatabase db = QSqlDatabase::database());

// A job whose work is no database write (a message) cannot hold its row's
// lock while it works (no network call inside a transaction). Its turn is a
// named lock of the server instead, held by the station's session for as long
// as this lives: a second run (another station's, or one inside it on this
// station) finds it taken and leaves the job to its next tick; the server
// drops it if the station goes.
class Vez
{
public:
    enum Estado {
        Tomada,    // this run does the job
        Ocupada,   // another run is doing it now
        Falhou     // the database did not answer (see erro())
    };

    explicit Vez(int tag);
    ~Vez();
    Vez(const Vez &) = delete;
    Vez &operator=(const Vez &) = delete;

    Estado estado() const { return m_estado; }
    QString erro() const { return m_erro; }

private:
    int m_tag;
    Estado m_estado = Falhou;
    QString m_erro;
};

// The job's row (made when missing), read outside any transaction.
bool ler(int tag, QString *valor, QString *erro);
// Writes the job's row: for the run that holds its turn, once the job is done
// (the day) or done for some (see textoAtendidos).
bool gravar(int tag, const QString &valor, QString *erro, QSqlDatabase db = QSqlDatabase::database());

// A job that serves several (the managers of the alert) and reached only some
// writes its row as the day and the ids served ("yyyy-MM-dd:3,7"), so the
// next tick serves only the others; the plain day once every one was served.
QString textoAtendidos(const QDate &dia, const QSet<int> &atendidos);
// The ids served on `dia` by the row's value (none for another day's).
QSet<int> atendidos(const QString &valor, const QDate &dia);

} // namespace TarefaDiaria

#endif
