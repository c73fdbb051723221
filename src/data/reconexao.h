#ifndef RECONEXAO_H
#define RECONEXAO_H

#include "data/preparadas.h"
#include "data/sessaoabandonada.h"

#include <QDateTime>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSet>
#include <QSqlError>
#include <QString>

#include <memory>

class VigiaServidor;

// A statement whose rows must outlive the connection underneath: before that
// connection is closed, it copies the rows still to be read into memory.
class ResultadoGuardavel
{
public:
    virtual ~ResultadoGuardavel() = default;
    virtual void guardarLinhas() = 0;
};

// Driver of the station's default connection: a "QMYSQL" connection of its
// own underneath, reopened when the server drops it (restart, KILL, timeout).
// A statement that fails because the connection was lost outside a
// transaction reopens the connection and runs once more. Inside a transaction
// nothing is retried: every later statement fails until the caller rolls back
// (or its commit fails), since the server has already discarded the work.
// While open, a VigiaServidor watches the server from its own thread: while
// the server does not answer, statements fail at once and nothing is reopened
// here; a statement blocked on a server that vanished is ended by it.
class DriverReconexao : public QSqlDriver
{
    Q_OBJECT

public:
    // Opening and reopening the connection underneath, its kept statements,
    // and what is handed on to its driver (reconexao.cpp).
    explicit DriverReconexao(QObject *parent = nullptr);
    ~DriverReconexao() override;

    bool hasFeature(DriverFeature f) const override;
    bool open(const QString &db, const QString &user, const QString &password,
              const QString &host, int port, const QString &connOpts) override;
    void close() override;

    QStringList tables(QSql::TableType tableType) const override;
    QSqlIndex primaryIndex(const QString &tableName) const override;
    QSqlRecord record(const QString &tableName) const override;
    QString formatValue(const QSqlField &field, bool trimStrings = false) const override;
    QString escapeIdentifier(const QString &identifier, IdentifierType type) const override;
    bool isIdentifierEscaped(const QString &identifier, IdentifierType type) const override;
    QString stripDelimiters(const QString &identifier, IdentifierType type) const override;
    QString sqlStatement(StatementType type, const QString &tableName, const QSqlRecord &rec,
                         bool preparedStatement) const override;
    QVariant handle() const override;

    // Used by the statements of this connection.
    QSqlDatabase &interna() { return m_interna; }
    int geracao() const { return m_geracao; }
    // Times the connection underneath was closed: the rows of a statement run
    // before the last close can no longer be fetched from the client library.
    int fechamentos() const { return m_fechamentos; }
    // The statements of this connection alive now, told before each close.
    void registrarResultado(ResultadoGuardavel *r) { m_resultados.insert(r); }
    void retirarResultado(ResultadoGuardavel *r) { m_resultados.remove(r); }
    // The connection dropped under a statement: inside a transaction marks it
    // lost; outside, reopens it. True when the statement may run again.
    bool tratarPerda();
    // Reopens the connection when it was closed by a loss. False while the
    // server does not answer, or stays out of reach (tried at most every few
    // seconds).
    bool garantirAberta();
    // A session of this station given up with work perhaps open on the
    // server: the checker ends it there (VigiaServidor::abandonarSessao).
    void abandonarSessao(const IdentidadeSessao &sessao);
    // Whether such a session may still hold what it locked; *restanteS: for
    // how many seconds at most.
    bool sessaoPresa(int *restanteS = nullptr) const;
    // Whether the server answers, as the checker last found it (no statement).
    bool servidorResponde() const;
    bool vigiaConectada() const;
    // How many rounds the checker has begun.
    quint64 verificacoesVigia() const;
    // A failed reopen's pause, during which statements are refused at once.
    bool emPausa() const;
    // What the alarm says while the server does not answer (gone, or refusing
    // this station); empty while it answers.
    QString alarmeServidor() const;
    // Puts the session's lock limits where the next statement needs them
    // (inside a transaction, outside one, timer work): one statement, only
    // when they change; and the idle-transaction bound when it was raised. `transacao`: for a transaction about to begin.
    void ajustarEspera(bool transacao = false);
    // How long the server lets this session's open transaction stay idle
    // before it ends it, seconds: raised at once while a save waits on
    // something other than the server (its fiscal device). Nothing on a
    // server without that bound.
    void definirTransacaoOciosa(int segundos);
    // The usual bound again, sent before the next statement other than the
    // commit (ajustarEspera).
    void restaurarTransacaoOciosa();
    // Timer work on the window's thread runs between these: outside a
    // transaction its statements do not wait for a table lock.
    void entrarSemEspera() { ++m_semEspera; }
    void sairSemEspera() { --m_semEspera; }
    // A round trip to the server runs between these: while it waits, the
    // checker may find its answer lost (the server showing the session idle)
    // and end it.
    void entrarEspera();
    void sairEspera();
    // Statements prepared on this connection, kept for reuse by text: the
    // kept one of this text, taken out (true); given back after use (kept
    // only if the connection is still the one it was prepared on).
    bool tomarPreparada(const QString &sql, QSqlQuery *query);
    void devolverPreparada(const QString &sql, int geracao, const QSqlQuery &query);
    // A schema change ran on this connection: what was prepared before it is
    // prepared again.
    void esquemaMudou();
    int preparadasGuardadas() const { return m_preparadas.tamanho(); }

    // The statements of this connection (reconexao_resultado.cpp).
    QSqlResult *createResult() const override;

    // Errors, transactions and the cause of the last failure (reconexao_transacao.cpp).
    // True for the errors a dropped connection gives (server gone, lost
    // connection, connection killed, server shutting down).
    static bool erroDeConexao(const QSqlError &erro);
    // The error the statements get while the connection is lost.
    static QSqlError erroPerda();
    // True for a lock conflict with another session: a deadlock (the server
    // has undone the whole transaction) or a lock wait that ran out (only the
    // statement was undone).
    static bool erroDeConflito(const QSqlError &erro);
    static bool erroDeImpasse(const QSqlError &erro);

    bool beginTransaction() override;
    bool commitTransaction() override;
    bool rollbackTransaction() override;

    // Used by the statements of this connection.
    bool emTransacao() const { return m_emTransacao; }
    bool transacaoPerdida() const { return m_transacaoPerdida; }
    // The last transaction begun was lost with the connection (until the next begins).
    bool ultimaTransacaoPerdida() const { return m_ultimaPerdida; }
    // A statement of the open transaction met a lock conflict. After a
    // deadlock the server has undone the transaction and would run the next
    // statements each on its own: they and the commit are refused until the
    // caller rolls back.
    void conflito(const QSqlError &erro);
    bool transacaoDesfeita() const { return m_desfeita; }
    // The conflict met by the last transaction begun (until the next begins);
    // invalid when none.
    QSqlError erroConflito() const { return m_erroConflito; }
    // The last statement, begin or commit that failed, failed because the
    // connection was lost (cleared when a transaction begins).
    bool ultimaFalhaPerda() const { return m_falhaPerda; }
    // The server's error of that failure (invalid when it gave none, or none
    // failed since the transaction began).
    QSqlError ultimaFalha() const { return m_erroFalha; }
    void registrarFalha(bool perda, const QSqlError &erro = QSqlError())
    {
        m_falhaPerda = perda;
        m_erroFalha = erro;
        ++m_falhas;
    }
    // Statements of this connection that failed so far, for whatever cause.
    int falhas() const { return m_falhas; }
    // The last commit was sent and its answer lost with the connection: the
    // server may have kept the work or not (until the next transaction begins).
    // A connection lost before the commit was sent is a plain failure.
    bool commitIncerto() const { return m_commitIncerto; }
    // The server's id of the session that commit was sent on (0: none): the
    // session may still be there, its transaction open, until it is ended.
    qulonglong sessaoCommitIncerto() const { return m_commitIncerto ? m_sessaoCommit.id : 0; }
    // What marks that session as this station's (SessaoAbandonada::encerrar).
    IdentidadeSessao identidadeCommitIncerto() const
    {
        return m_commitIncerto ? m_sessaoCommit : IdentidadeSessao();
    }

private:
    // Opening and reopening (reconexao.cpp).
    bool reabrir();
    // Closes the connection underneath and lets its kept statements go.
    void fecharInterna();
    void lerRecursos();
    // Texts travel as 4-byte UTF-8 (utf8mb4), so a name with an emoji is stored;
    // lock waits end after a moment; an abandoned session ends on the server.
    // Each setting on its own: a server that lacks one keeps the others.
    void prepararSessao();
    // A failure that lost the connection: the checker lets its socket go.
    void soltarSePerdida(const QSqlError &erro);
    // Opens the connection underneath and hands its socket to the checker.
    bool abrirInterna();
    // The connection is gone: closed here, and the open transaction with it.
    void marcarPerdida();
    // The checker found the server gone since the connection was opened: its
    // socket is shut, so it counts as lost.
    void verificarVigia();

    QSqlDatabase m_interna;
    quint32 m_recursos = 0;   // hasFeature of the open connection, bit per feature
    int m_geracao = 0;
    int m_fechamentos = 0;
    QSet<ResultadoGuardavel *> m_resultados;
    bool m_perdida = false;
    bool m_emTransacao = false;
    bool m_transacaoPerdida = false;
    bool m_ultimaPerdida = false;
    bool m_desfeita = false;
    QSqlError m_erroConflito;
    bool m_falhaPerda = false;
    QSqlError m_erroFalha;
    int m_falhas = 0;
    bool m_commitIncerto = false;
    IdentidadeSessao m_sessao;         // the open connection's session on the server
    IdentidadeSessao m_sessaoCommit;   // the session of the last commit sent
    int m_esperas = 0;               // round trips under way (entrarEspera)
    QDateTime m_ultimaTentativa;
    int m_falhasSeguidas = 0;            // reopens failed in a row
    quint64 m_verificacaoNaFalha = 0;    // the checker's count of checks at the last one
    std::unique_ptr<VigiaServidor> m_vigia;
    int m_quedaVista = 0;   // the checker's count of losses when the connection opened
    int m_semEspera = 0;
    // The session's lock limits now (table, row), seconds; -1: not known.
    int m_esperaTabela = -1;
    int m_esperaLinha = -1;
    // The idle-transaction bound in force, seconds (-1: not known), and
    // whether the server has one at all.
    int m_ociosaS = -1;
    int m_ociosaAlvo = -1;   // the one wanted
    bool m_ociosaConhecida = false;
    PreparadasConexao m_preparadas;   // after m_interna: gone before it
};

// A round trip to the server of the station's connection, while it lives
// (DriverReconexao::entrarEspera).
class EsperaResposta
{
public:
    explicit EsperaResposta(DriverReconexao *driver);
    ~EsperaResposta();
    EsperaResposta(const EsperaResposta &) = delete;
    EsperaResposta &operator=(const EsperaResposta &) = delete;

private:
    QPointer<DriverReconexao> m_driver;
};

#endif
