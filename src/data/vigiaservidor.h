#ifndef VIGIASERVIDOR_H
#define VIGIASERVIDOR_H

#include "data/sessaoabandonada.h"

#include <QMutex>
#include <QString>
#include <QThread>
#include <QVector>
#include <QWaitCondition>

#include <atomic>

class QSqlDatabase;
class QSqlDriver;
class SondaServidor;

// Watches, from a thread and a connection of its own, whether the database
// server answers: a server whose PC was switched off or lost its cable does
// not refuse anything, it just never answers, and nothing of the station may
// wait for it on the window's thread. Every quarter of a second it runs
// "select 1" with a short time limit; when that fails and a new connection
// (a SondaServidor) is not greeted within a moment either, the server counts
// as gone: the station's connection socket is shut, which ends a statement
// blocked on it at once. A slow statement of the station on a server that
// answers is never cut. A server that greets but refuses this station (the
// host blocked after many broken connections, the access refused, no
// connection free) does not answer either, but its socket is left alone: a
// connection the station still has works. After a failed check the next
// comes a second later, and a new connection at most once a second.
// A statement of the station whose answer is lost while the server answers
// the checker (a router that drops that one flow) is ended too, but only when
// the server itself shows that session idle or gone, sample after sample, and
// nothing arrives on its socket: a session the server shows executing is
// never cut (vigiaservidor_espera.cpp).
class VigiaServidor : public QThread
{
    Q_OBJECT

public:
    enum Estado {
        Responde,
        Sumido,      // nothing answers
        Bloqueado,   // "Host is blocked": FLUSH HOSTS on the server
        Recusado,    // the server refuses this station's access or has no connection free
    };

    // Between two checks, while the server answers.
    static constexpr int kIntervaloMs = 250;
    // Between two checks after one failed.
    static constexpr int kPausaFalhaMs = 1000;
    // Read and write limits of the checker's own connection, seconds.
    static constexpr int kLimiteS = 1;
    // The longest its sign-in may take: the server's own limit for one
    // (connect_timeout).
    static constexpr int kLimiteEntradaS = 10;
    // How long a check waits for the new connection to be greeted.
    static constexpr int kEsperaSondaMs = 1000;
    // The checker's session ends on the server this long after the station
    // stopped (a power cut), seconds.
    static constexpr int kInatividadeS = 300;
    // A transaction of the station left idle this long is ended by the
    // server (the station died, or its link is gone for good), seconds: more
    // than the longest step a save waits on inside its transaction (the
    // fiscal device's call), so another station waits a minute at most.
    static constexpr int kTransacaoOciosaS = 45;
    // A statement of the station waiting this long is looked at on the
    // server; it is ended when the server shows its session idle (or gone)
    // over kSilencioMs, and its socket got nothing in that span either.
    static constexpr int kEsperaVistaMs = 500;
    static constexpr int kSilencioMs = 2000;

    VigiaServidor(const QString &host, int porta, const QString &usuario, const QString &senha,
                  QObject *parent = nullptr);
    // Stops the thread; returns within the checker's limits.
    ~VigiaServidor() override;

    // False from the moment the server is found gone (or refusing) until it
    // answers again.
    bool responde() const { return m_estado.load() == Responde; }
    Estado estado() const { return Estado(m_estado.load()); }
    // What the station's alarm says: empty while the server answers.
    QString alarme() const { return textoAlarme(estado()); }
    static QString textoAlarme(Estado estado);
    // What a server's error code on a connection attempt says of it: Sumido
    // for anything but a refusal.
    static Estado estadoDoErro(int codigo);
    // The station's connection could not be reopened, the server giving this
    // code: a refusal holds the alarm, and only a new connection of the
    // checker's that gets in ends it.
    void informarFalhaAbertura(int codigo);
    // How many times the station's socket was shut (the server found gone,
    // or an answer on it lost): a connection opened before the count changed
    // has lost its socket.
    int quedas() const { return m_quedas.load(); }
    // Checks are numbered as they start: whether one that started after
    // check `numero` found the server answering (a failed reopen of the
    // station's connection is tried again at once when it did).
    quint64 verificacoes() const { return m_verificacoes.load(); }
    bool respondeuDepoisDe(quint64 numero) const { return m_respondeuNa.load() > numero; }
    // Whether the checker's own connection to the server is open.
    bool conectada() const { return m_conectada.load(); }

    // The socket of the station's connection and its session's id on the
    // server: the checker keeps a duplicate of the socket, shut (and closed)
    // when the server is found gone or the answer awaited on it is lost, so a
    // descriptor number that the system hands out again is never touched.
    // Withdrawn (the duplicate closed) when that connection is closed or
    // found lost.
    void publicarSocket(int fd, qulonglong sessao = 0);
    void retirarSocket();
    // What marks that session as this station's, read once it opened: only a
    // session so identified is ever ended from here.
    void identificarSessao(const IdentidadeSessao &identidade);

    // A statement of the station's connection waits for the server's answer
    // between these (the window's thread; no lock taken).
    void iniciarEspera();
    void terminarEspera();

    // The station gave up on its session `sessao` with work perhaps open on
    // the server (a transaction lost with its connection, a commit's answer
    // lost): ended on the server as soon as the server answers and shows it
    // idle, once it proves to be that very session (SessaoAbandonada);
    // forgotten once ended or gone, or after the server's limit for an idle
    // transaction.
    void abandonarSessao(const IdentidadeSessao &sessao);
    // The idle-transaction bound the station's session has now, seconds (0:
    // none on this server): a session given up on ends on the server that
    // long after its last statement.
    void definirTransacaoOciosa(int segundos) { m_ociosaS.store(segundos); }
    // Whether a session the station gave up on is still on the server, as far
    // as the checker knows: it could not be ended there, or the server does
    // not answer. *restanteS gets the most seconds the server keeps it.
    bool sessaoPresa(int *restanteS = nullptr) const;

    // The socket under a "QMYSQL" driver's open connection, or -1.
    static int socketDe(const QSqlDriver *driver);
    // The server's id of that connection's session (its connection_id()), or 0.
    static qulonglong sessaoDe(const QSqlDriver *driver);

protected:
    void run() override;

private:
    Estado verificar(QSqlDatabase &db, SondaServidor &sonda);
    QSqlDatabase conexao(int limiteS) const;
    static void limitarEntrada(QSqlDatabase &db, int entradaS, int limiteS);
    void registrar(Estado estado);
    void parar();
    void fecharDuplicata();
    // Under m_mutex: shuts the duplicate.
    void encerrarSocket();

    // The station's statement whose answer may be lost (vigiaservidor_espera.cpp).
    enum EstadoSessao { Executando, Ociosa, Ausente, Ignorado };
    void vigiarEspera(QSqlDatabase &db);
    static EstadoSessao estadoSessao(QSqlDatabase &db, qulonglong sessao, double *ociosaMs);
    bool socketQuieto() const;   // under m_mutex
    void cortar(QSqlDatabase &db, qulonglong sessao, qint64 msDesdeEnvio);
    void encerrarAbandonadas(QSqlDatabase &db);
    void lembrarEncerrada(qulonglong sessao);   // under m_mutex

    const QString m_host;
    const int m_porta;
    const QString m_usuario;
    const QString m_senha;

    mutable QMutex m_mutex;
    QWaitCondition m_acordar;
    bool m_parar = false;   // under m_mutex
    int m_socket = -1;      // under m_mutex: the duplicate
    qulonglong m_sessao = 0;   // under m_mutex: its session on the server
    IdentidadeSessao m_identidade;   // under m_mutex: that session's, once read
    std::atomic<int> m_estado{Responde};
    std::atomic<int> m_quedas{0};
    std::atomic<quint64> m_verificacoes{0};
    std::atomic<quint64> m_respondeuNa{0};
    std::atomic<bool> m_conectada{false};   // number of the last check that found it answering
    // The station's statement in flight: its number, and since when (a
    // steady clock's ms; 0: none).
    std::atomic<quint64> m_esperas{0};
    std::atomic<qint64> m_esperaDesde{0};
    std::atomic<qint64> m_ultimoEnvio{0};   // the start of the last one
    std::atomic<int> m_ociosaS{kTransacaoOciosaS};
    // Sessions the station gave up on (under m_mutex), with when the last
    // statement on each was sent.
    struct Abandonada {
        IdentidadeSessao sessao;
        qint64 envio = 0;
        bool mantida = false;   // the server showed it and it could not be ended
        qint64 fimMs = 0;       // after `envio`, the server has ended it by itself
    };
    QVector<Abandonada> m_abandonadas;
    QVector<qulonglong> m_encerradas;   // the last ones ended or found gone
    // What the checker saw of that statement's session (its thread only):
    // idle (or gone) since `desde` on its clock, the server's idle time then.
    struct Silencio {
        quint64 espera = 0;
        qulonglong sessao = 0;
        qint64 desde = -1;
        double servidorMs = 0;
        int amostras = 0;
    };
    Silencio m_silencio;
};

#endif
