#ifndef AJUSTESSESSAO_H
#define AJUSTESSESSAO_H

#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVector>

class QSqlDatabase;

// Settings of a server session, each sent as a statement of its own: a server
// that does not know one (MySQL has no idle-transaction bound) refuses only
// that one and keeps the others.
namespace AjustesSessao {

struct Ajuste
{
    QString nome;      // what the log names when it is refused
    QString comando;
};

// SET SESSION <nome>=<valor>
Ajuste variavel(const QString &nome, int valor);

// The session's zone set to the station's present offset from UTC
// ("-03:00"), whatever zone the server keeps: every date the server works out
// of epoch seconds (from_unixtime) is then the station's day.
Ajuste fusoDaEstacao();
QString fusoDaEstacaoTexto();

struct Resultado
{
    QStringList recusados;   // names, in order
    bool perdida = false;    // the connection was lost: the rest was not sent
    QSqlError erro;          // of the loss
};

// Sends each in order over `db`; a refusal is logged with the setting's name
// and the next one goes on. A lost connection stops there.
Resultado aplicar(QSqlDatabase &db, const QVector<Ajuste> &ajustes);

} // namespace AjustesSessao

#endif
