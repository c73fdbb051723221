#ifndef RELESERVIDOR_H
#define RELESERVIDOR_H

#include "data/conexao.h"

#include <QString>
#include <QThread>

#include <memory>

class ReleTrabalho;

// A relay on 127.0.0.1 between the station and a database server (by default
// the test MariaDB), run by a thread of its own, so it keeps working while the
// test's thread is blocked in a statement. It stands for the network between
// a station and the server's PC:
// - ligado (from the start): bytes pass both ways;
// - desligar(): the PC vanished (switched off, cable gone) without refusing
//   anything: the open connections get no byte more and what they send goes
//   nowhere; a new connection is taken but never greeted;
// - religar(): the PC is back after a reboot: every connection of before is
//   reset, new ones are relayed again.
// - segurarRespostas(ms): the server stalls: what the station sends reaches
//   it, but its answers (a new connection's greeting too) are held back for
//   `ms`, then delivered;
// - cortarAntes(texto): the connection whose next bytes carry `texto` (e.g.
//   "COMMIT") is cut before they reach the server: reset on the station's
//   side, closed on the server's (once).
class ReleServidor
{
public:
    explicit ReleServidor(const QString &host = QString(), int porta = 0);
    ~ReleServidor();
    ReleServidor(const ReleServidor &) = delete;
    ReleServidor &operator=(const ReleServidor &) = delete;

    bool ok() const { return m_porta != 0; }
    quint16 porta() const { return m_porta; }
    // `p` pointed at the relay instead of the server.
    ParametrosConexao parametros(ParametrosConexao p) const;

    // Both return once the new state holds for every byte read after it.
    void desligar();
    void religar();
    void segurarRespostas(int ms);
    void cortarAntes(const QByteArray &texto);
    // The connection whose bytes carry `texto` (e.g. "COMMIT") sends them on
    // to the server, then the answers are held for `ms` and delivered (once):
    // `todas`, the answers of every connection (the server stalls, so the
    // station's checker counts it gone); otherwise only those of that
    // connection (its flow lost on the way, the server answering the rest).
    void segurarAoVer(const QByteArray &texto, int ms, bool todas = true);
    // Times segurarAoVer's text was seen so far.
    int gatilhos() const;
    // The connection whose bytes carry `texto` (e.g. "COMMIT") loses them and
    // everything after, both ways, its close too (a router that drops that
    // one flow): the server never hears of them, its side stays open until
    // religar(). Once.
    void perderAoVer(const QByteArray &texto);
    // Connections lost so far by perderAoVer.
    int perdas() const;
    // The connection whose bytes carry `texto` (e.g. "COMMIT") sends them, and
    // everything after, its close too, to the server only `ms` later (a flow
    // in retransmission while the others pass). Once.
    void atrasarAoVer(const QByteArray &texto, int ms);
    // Held bytes delivered (or dropped, their server side gone) so far.
    int atrasos() const;
    // On: the server's greeting still reaches a new connection, nothing of
    // the server after it (a server that gave up on the sign-in, its close
    // lost on the way).
    void calarAposSaudacao(bool calar);
    // On: each new connection is reset at once, as by a server restarting
    // (its port closed for a moment); the open ones go on as they were.
    void fecharNovas(bool fechar);
    // Connections cut by cortarAntes so far.
    int cortes() const;
    // Connections taken so far (relayed or swallowed).
    int conexoes() const;
    // Connections taken while off whose station side is still open (their
    // client still waits for a greeting).
    int engolidasAbertas() const;

    // The server refuses this station at the greeting, as MariaDB does a host
    // it blocked ("Host is blocked", 1129): every connection of before is
    // reset, each new one gets the error `codigo` and is closed. religar()
    // ends it.
    void recusarComErro(int codigo, const QString &mensagem);

    // The cable out and back in, the server untouched: while out, the bytes
    // of every connection (new ones too) are held, and delivered in order
    // once it is back, as TCP does when the link returns; a close is heard
    // only then.
    void tirarCabo();
    void reporCabo();

    // A thread of its own, started, that pulls the cable (desligar) as soon
    // as the server runs a statement of session `sessao` whose text is like
    // `padrao` (SQL "like"), or after 10 s; it reads the processlist over a
    // connection of its own to the server of `direta`. The caller waits for it.
    std::unique_ptr<QThread> desligarDurante(const ParametrosConexao &direta, qlonglong sessao,
                                             const QString &padrao);

private:
    QThread m_thread;
    ReleTrabalho *m_trabalho = nullptr;
    quint16 m_porta = 0;
};

// While one lives, the station's default connection goes through `rele` to
// the server of `direta`; it is opened straight on `direta` again after.
class ConexaoPeloRele
{
public:
    ConexaoPeloRele(const ReleServidor &rele, const ParametrosConexao &direta);
    ~ConexaoPeloRele();
    ConexaoPeloRele(const ConexaoPeloRele &) = delete;
    ConexaoPeloRele &operator=(const ConexaoPeloRele &) = delete;

    bool ok() const { return m_erro.isEmpty(); }
    QString erro() const { return m_erro; }

private:
    ParametrosConexao m_direta;
    QString m_erro;
};

// How a save's COMMIT goes wrong on its way to the server: its answer held
// `ms` (the server stalls: the station's checker counts it gone meanwhile),
// its answer held `ms` on that connection alone (the server answering the
// rest), the connection cut before it reaches the server, or the COMMIT lost
// with everything after it on that connection (its transaction left open).
// `texto`: another statement of the save whose bytes carry it instead.
enum class PerdaDoCommit { Retida, SoNestaConexao, Cortada, Perdida };
void perderCommit(ReleServidor &rele, PerdaDoCommit perda, int ms,
                  const QByteArray &texto = QByteArrayLiteral("COMMIT"));
// Whether the loss armed by perderCommit happened (a COMMIT went through).
bool commitPerdido(const ReleServidor &rele);

#endif
