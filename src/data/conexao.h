#ifndef CONEXAO_H
#define CONEXAO_H

#include "data/sessaoabandonada.h"

#include <QPointer>
#include <QString>

class DriverReconexao;
class QSqlDatabase;

// The process's default "QMYSQL" connection, on which the whole query layer runs.
struct ParametrosConexao {
    QString host;
    int porta = 0;          // 0: the driver's default port
    QString usuario;
    QString senha;
    QString banco;
};

namespace Conexao {
// (Re)creates the default connection with these settings and opens it.
// On failure returns false and puts the driver's message in *erro.
bool abrirPadrao(const ParametrosConexao &p, QString *erro = nullptr);
void fecharPadrao();
// True when the default connection's last transaction was lost because the
// server dropped the connection (until the next transaction begins): the
// operation was not saved.
bool transacaoPerdida();
// What the user is told then.
QString mensagemTransacaoPerdida();
// True when the default connection's last transaction met a lock conflict
// with another station (a deadlock, or a lock wait that ran out), until the
// next transaction begins.
bool transacaoEmConflito();
// What the user is told of a save that failed: the lost connection (the
// transaction lost with it, or the last failure of the connection), the lock
// conflict, or `padrao` for any other failure.
QString mensagemFalhaGravacao(const QString &padrao = QStringLiteral("Erro na gravação de dados!"));
// True when the default connection's last failure (a statement, a begin or a
// commit since the last transaction began) came from the connection to the
// server being lost.
bool falhaPorPerda();
// The text of a failed read's message box; `oque` names what was not read
// ("os usuários").
QString textoErroLeitura(const QString &oque);
// Whether the server answers, as the default connection's checker last found
// it (checked every quarter of a second off the window's thread; runs no
// statement). A lost connection is reopened at its next statement once the
// server answers.
bool responde();
// Whether that checker has its own connection to the server open.
bool vigiaConectada();
// How many rounds that checker has begun (0 while closed).
quint64 verificacoesVigia();
// What the station's alarm says while the server does not answer (gone, or
// refusing this station, with what to do); empty while it answers.
QString alarmeServidor();
// Whether the default connection is inside a transaction, by the station's
// own state (no statement is sent: timer work asks this while a save may be
// open).
bool emTransacao();
// True when the default connection's last commit was sent and the connection
// was lost before its answer came (until the next transaction begins): the
// work may have been kept or not; only a later read tells.
bool commitIncerto();
// Whether the default connection's last failure will pass by itself: the
// server does not answer, the connection (or the transaction with it) was
// lost, a lock was not released in time or a deadlock undid the work, a
// commit's answer was lost, or the server refused for a while (read-only, a
// full disk or table, too many connections, a statement interrupted).
// Anything else (a refused value, a missing row) stays as it is until
// someone changes it.
bool falhaPassageira();
// The server's id of the session whose commit's answer was lost (0 when the
// last commit's outcome is known): until it ends, its transaction may be open
// on the server, holding what it wrote.
qulonglong sessaoCommitIncerto();
// What marks that session as this station's, for SessaoAbandonada::encerrar.
IdentidadeSessao identidadeCommitIncerto();
// Whether a save this station gave up on (its connection lost in the middle)
// may still hold, on the server, what it locked: its session is ended as soon
// as the server answers, and the server ends it by itself after its idle
// limit; *restanteS gets the most seconds left.
bool sessaoPresa(int *restanteS = nullptr);
// What the user is told then ("" when nothing is held): the data is held by
// this station's interrupted save, and for how long at most (the prazo: "45
// segundos").
QString avisoSessaoPresa();
QString prazoSessaoPresa();
// Whether the default connection holds an open transaction, by the driver's
// own flag (no round trip): timer work waits for the next tick then.
bool transacaoAberta();
// Puts these settings (and the connect time limit) on a connection, without opening it.
void aplicarParametros(QSqlDatabase &db, const ParametrosConexao &p);
// The settings the default connection was opened with (for a connection of a
// worker thread to the same database).
ParametrosConexao parametrosPadrao();

// While one lives, the default connection's open transaction may stay idle
// on the server this many seconds longer than the usual bound before the
// server ends it: a save waiting on its own fiscal device. The usual bound
// is sent again with the next statement after (not before the commit); a
// station that dies meanwhile frees its rows once the longer bound has passed.
class TransacaoOciosaEstendida
{
public:
    explicit TransacaoOciosaEstendida(int segundosAMais);
    ~TransacaoOciosaEstendida();
    TransacaoOciosaEstendida(const TransacaoOciosaEstendida &) = delete;
    TransacaoOciosaEstendida &operator=(const TransacaoOciosaEstendida &) = delete;

private:
    QPointer<DriverReconexao> m_driver;   // the one raised
};

// Timer work on the window's thread (the print queue, the panel's refresh,
// the daily tasks) runs while one of these lives: outside a transaction its
// statements do not wait for a table another session holds (a backup's LOCK
// TABLES): they fail at once and the work runs again at the next tick.
class SemEsperaDeBloqueio
{
public:
    SemEsperaDeBloqueio();
    ~SemEsperaDeBloqueio();
    SemEsperaDeBloqueio(const SemEsperaDeBloqueio &) = delete;
    SemEsperaDeBloqueio &operator=(const SemEsperaDeBloqueio &) = delete;

private:
    QPointer<DriverReconexao> m_driver;   // the one entered
};
}

#endif
