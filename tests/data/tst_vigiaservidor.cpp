// The station's connection when the server's PC stops answering without
// refusing anything (switched off, cable gone), through the tests' relay:
// the alarm turns red within seconds, statements then fail at once instead of
// waiting, one caught in flight is ended, and all comes back with the server.
// A slow statement on a server that answers is not cut; a save waiting on a
// table lock gives up after the lock limit, and timer work does not wait for
// one. The checker never touches a descriptor number the system handed out
// again; a server that refuses the station at its greeting ("Host is
// blocked") counts as not answering, with its own sentence.

#include "data/conexao.h"
#include "data/reconexao.h"
#include "data/vigiaservidor.h"
#include "support/releservidor.h"
#include "support/servidormariadb.h"
#include "support/testdatabase.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTest>
#include <QThread>

#include <memory>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const int kAlarmeMs = 8000;
const int kRecusaMs = 2000;
const int kVoltaMs = 15000;
const int kEmCursoMs = 16000;

// A session straight on the server, beside the relay.
QSqlDatabase direta(const QString &nome, const QString &banco)
{
    QSqlDatabase db = QSqlDatabase::database(nome, false);
    if (!db.isValid()) {
        db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), nome);
        db.setHostName(TestDatabase::host());
        db.setPort(TestDatabase::porta());
        db.setUserName(TestDatabase::usuario());
        db.setPassword(TestDatabase::senha());
        db.setDatabaseName(banco);
    }
    if (!db.isOpen())
        db.open();
    return db;
}

qlonglong idConexao()
{
    QSqlQuery q;
    return q.exec(QStringLiteral("select connection_id()")) && q.next() ? q.value(0).toLongLong() : -1;
}

// Runs `sql` on the station's connection, timed.
bool executar(const QString &sql, QSqlError *erro, qint64 *ms)
{
    QElapsedTimer relogio;
    relogio.start();
    QSqlQuery q;
    const bool ok = q.exec(sql);
    *ms = relogio.elapsed();
    *erro = q.lastError();
    return ok;
}

} // namespace

class TstVigiaServidor : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void servidorSomeEVolta();
    void linhasDepoisDaQueda();
    void emCursoTerminaComFalha_data();
    void emCursoTerminaComFalha();
    void lentoNaoECortado();
    void respostaPerdidaTermina_data();
    void respostaPerdidaTermina();
    void esperaDeBloqueio();
    void esperaDeBloqueioNoTimer();
    void socketLiberadoIntocado();
    void servidorBloqueiaEstacao();
    void servidorParadoNaoContaErros();
    void reaberturaLogoAposVolta();
    void entradaSemRespostaNaReabertura();

private:
    int contar(const QString &condicao);

    std::unique_ptr<ReleServidor> m_rele;
    std::unique_ptr<TestDatabase> m_db;
};

void TstVigiaServidor::initTestCase()
{
    m_rele.reset(new ReleServidor);
    QVERIFY(m_rele->ok());
    m_db.reset(new TestDatabase(TestDatabase::Vazio));
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    QVERIFY(m_db->exec(QStringLiteral("create table pedido_t (id int primary key, total int)")));
    QString erro;
    QVERIFY2(Conexao::abrirPadrao(m_rele->parametros(m_db->parametros()), &erro), qPrintable(erro));
}

void TstVigiaServidor::cleanupTestCase()
{
    Conexao::abrirPadrao(m_db->parametros());
    m_db.reset();
    for (const QString &nome : QSqlDatabase::connectionNames()) {
        if (nome != QLatin1String(QSqlDatabase::defaultConnection))
            QSqlDatabase::removeDatabase(nome);
    }
    m_rele.reset();
}

void TstVigiaServidor::init()
{
    QTRY_VERIFY_WITH_TIMEOUT(Conexao::responde(), kVoltaMs);
    QTRY_VERIFY_WITH_TIMEOUT(QSqlQuery().exec(QStringLiteral("delete from pedido_t")), kVoltaMs);
}

void TstVigiaServidor::cleanup()
{
    m_rele->religar();
}

int TstVigiaServidor::contar(const QString &condicao)
{
    QSqlQuery q(direta(QStringLiteral("direta"), m_db->nome()));
    if (!q.exec(QStringLiteral("select count(*) from pedido_t where ") + condicao) || !q.next())
        return -1;
    return q.value(0).toInt();
}

void TstVigiaServidor::servidorSomeEVolta()
{
    // The station's socket is shut under it and written to when it is closed:
    // the client library ignores SIGPIPE from its start, so that write cannot
    // end the program.
    struct sigaction pipe;
    QCOMPARE(sigaction(SIGPIPE, nullptr, &pipe), 0);
    QVERIFY(pipe.sa_handler == SIG_IGN);

    QElapsedTimer relogio;
    m_rele->desligar();
    relogio.start();
    QTRY_VERIFY_WITH_TIMEOUT(!Conexao::responde(), kAlarmeMs);
    qInfo() << "alarme em" << relogio.elapsed() << "ms";

    // Refused at once, in the station's words, reads, saves and transactions alike.
    QSqlError erro;
    qint64 ms = 0;
    QVERIFY(!executar(QStringLiteral("select count(*) from pedido_t"), &erro, &ms));
    QVERIFY2(ms < kRecusaMs, qPrintable(QString::number(ms)));
    QCOMPARE(erro.text(), DriverReconexao::erroPerda().text());
    QVERIFY(!executar(QStringLiteral("insert into pedido_t values (1, 1)"), &erro, &ms));
    QVERIFY(ms < kRecusaMs);
    QVERIFY(Conexao::falhaPorPerda());
    relogio.restart();
    QSqlDatabase db = QSqlDatabase::database();
    QVERIFY(!db.transaction());
    QVERIFY(relogio.elapsed() < kRecusaMs);
    QCOMPARE(db.lastError().text(), DriverReconexao::erroPerda().text());
    QVERIFY(!Conexao::responde());

    m_rele->religar();
    relogio.restart();
    QTRY_VERIFY_WITH_TIMEOUT(Conexao::responde(), kVoltaMs);
    qInfo() << "de volta em" << relogio.elapsed() << "ms";
    // The station's connection is reopened by its next statement.
    QVERIFY2(executar(QStringLiteral("insert into pedido_t values (2, 2)"), &erro, &ms),
             qPrintable(erro.text()));
    QCOMPARE(contar(QStringLiteral("id=2")), 1);
    QCOMPARE(contar(QStringLiteral("id=1")), 0);
    // What is read on the reopened connection stays readable while it lives.
    QSqlQueryModel modelo;
    modelo.setQuery(QStringLiteral("select id, total from pedido_t"));
    QVERIFY(executar(QStringLiteral("select 1"), &erro, &ms));
    QCOMPARE(modelo.data(modelo.index(0, 1)).toInt(), 2);
}

// Rows of a statement run before the server vanished, read after the
// station's connection was closed for it (an outer loop, a model showing
// them): they were in the station already and are read as they were.
void TstVigiaServidor::linhasDepoisDaQueda()
{
    QVERIFY(QSqlQuery().exec(QStringLiteral("insert into pedido_t values (1, 10), (2, 20), (3, 30)")));
    QSqlQuery linhas;
    QVERIFY(linhas.prepare(QStringLiteral("select id, total from pedido_t where id > ? order by id")));
    linhas.addBindValue(0);
    QVERIFY(linhas.exec());
    QVERIFY(linhas.next());
    QSqlQuery adiante;
    adiante.setForwardOnly(true);
    QVERIFY(adiante.exec(QStringLiteral("select id from pedido_t order by id")));
    QVERIFY(adiante.next());
    QSqlQueryModel modelo;
    modelo.setQuery(QStringLiteral("select id, total from pedido_t order by id"));
    QCOMPARE(modelo.rowCount(), 3);

    m_rele->desligar();
    QTRY_VERIFY_WITH_TIMEOUT(!Conexao::responde(), kAlarmeMs);
    QSqlError erro;
    qint64 ms = 0;
    QVERIFY(!executar(QStringLiteral("select 1"), &erro, &ms));

    QCOMPARE(linhas.value(0).toInt(), 1);
    QVERIFY(linhas.next());
    QCOMPARE(linhas.value(1).toInt(), 20);
    QVERIFY(linhas.seek(2));
    QCOMPARE(linhas.value(0).toInt(), 3);
    QVERIFY(!linhas.next());
    QVERIFY(linhas.first());
    QCOMPARE(linhas.value(1).toInt(), 10);
    QCOMPARE(adiante.value(0).toInt(), 1);
    QVERIFY(adiante.next());
    QCOMPARE(adiante.value(0).toInt(), 2);
    QVERIFY(adiante.next());
    QVERIFY(!adiante.next());
    for (int i = 0; i < 3; ++i)
        QCOMPARE(modelo.data(modelo.index(i, 1)).toInt(), 10 * (i + 1));
}

void TstVigiaServidor::emCursoTerminaComFalha_data()
{
    QTest::addColumn<bool>("transacao");
    QTest::addColumn<QString>("sql");
    QTest::newRow("leitura") << false << QStringLiteral("select count(*) from pedido_t");
    QTest::newRow("gravação em transação") << true
                                           << QStringLiteral("insert into pedido_t values (8, 8)");
    // Done by the server, its answer lost: not run again, or it would be
    // written twice.
    QTest::newRow("gravação fora de transação")
        << false
        << QStringLiteral("insert into pedido_t select coalesce(max(id), 0) + 1, 7 from pedido_t");
}

// The test's thread blocks in the statement as the window's would: only the
// checker can end it. Another thread pulls the cable once the server runs it.
void TstVigiaServidor::emCursoTerminaComFalha()
{
    QFETCH(bool, transacao);
    const qlonglong id = idConexao();
    QVERIFY(id > 0);
    QSqlDatabase db = QSqlDatabase::database();
    if (transacao) {
        QVERIFY(db.transaction());
        QVERIFY(QSqlQuery().exec(QStringLiteral("insert into pedido_t values (3, 3)")));
    }
    std::unique_ptr<QThread> cabo =
        m_rele->desligarDurante(m_db->parametros(), id, QStringLiteral("select sleep%"));

    QSqlError erro;
    qint64 ms = 0;
    QVERIFY(!executar(QStringLiteral("select sleep(60)"), &erro, &ms));
    QVERIFY(cabo->wait(10000));
    qInfo() << "terminada em" << ms << "ms";
    QVERIFY2(ms < kEmCursoMs, qPrintable(QString::number(ms)));
    QCOMPARE(erro.text(), DriverReconexao::erroPerda().text());
    if (transacao) {
        QVERIFY(Conexao::transacaoPerdida());
        QVERIFY(!db.commit());
        QCOMPARE(db.lastError().text(), DriverReconexao::erroPerda().text());
        db.rollback();
    }

    // The session the server still runs goes; nothing of it stays.
    m_rele->religar();
    QSqlQuery(direta(QStringLiteral("direta"), m_db->nome())).exec(QStringLiteral("kill %1").arg(id));
    QTRY_COMPARE_WITH_TIMEOUT(contar(QStringLiteral("1")), 0, kVoltaMs);
    QTRY_VERIFY_WITH_TIMEOUT(Conexao::responde(), kVoltaMs);
    QVERIFY(QSqlQuery().exec(QStringLiteral("insert into pedido_t values (4, 4)")));
    QCOMPARE(contar(QStringLiteral("id=4")), 1);
}

// A report that takes its time on a server that answers runs to its end:
// the server shows its session executing throughout.
void TstVigiaServidor::lentoNaoECortado()
{
    QSqlError erro;
    qint64 ms = 0;
    QVERIFY2(executar(QStringLiteral("select sleep(20)"), &erro, &ms), qPrintable(erro.text()));
    QVERIFY(ms >= 19000);
    QVERIFY(Conexao::responde());
}

void TstVigiaServidor::respostaPerdidaTermina_data()
{
    QTest::addColumn<bool>("transacao");
    QTest::addColumn<QString>("sql");
    QTest::newRow("leitura") << false << QStringLiteral("select count(*) from pedido_t");
    QTest::newRow("gravação em transação") << true
                                           << QStringLiteral("insert into pedido_t values (8, 8)");
    // Done by the server, its answer lost: not run again, or it would be
    // written twice.
    QTest::newRow("gravação fora de transação")
        << false
        << QStringLiteral("insert into pedido_t select coalesce(max(id), 0) + 1, 7 from pedido_t");
}

// Only the station's connection loses its answers (held 15 s), the server
// answering the checker throughout: the server shows that session idle, so
// the statement is ended within seconds, the alarm never red. A read runs
// once more on a new connection; a transaction's write is lost with it; a
// write on its own, done by the server, is not done again.
void TstVigiaServidor::respostaPerdidaTermina()
{
    QFETCH(bool, transacao);
    QFETCH(QString, sql);
    QSqlDatabase db = QSqlDatabase::database();
    if (transacao)
        QVERIFY(db.transaction());
    const bool gravacao = sql.startsWith(QLatin1String("insert"));
    const int gatilhos = m_rele->gatilhos();
    m_rele->segurarAoVer(sql.toUtf8(), 15000, false);
    QSqlError erro;
    qint64 ms = 0;
    const bool ok = executar(sql, &erro, &ms);
    qInfo() << "terminada em" << ms << "ms";
    QCOMPARE(m_rele->gatilhos(), gatilhos + 1);
    QVERIFY2(ms < 5000, qPrintable(QString::number(ms)));
    QVERIFY(Conexao::responde());
    if (transacao) {
        QVERIFY(!ok);
        QCOMPARE(erro.text(), DriverReconexao::erroPerda().text());
        QVERIFY(Conexao::transacaoPerdida());
        QVERIFY(!db.commit());
        db.rollback();
        QTRY_COMPARE_WITH_TIMEOUT(contar(QStringLiteral("id=8")), 0, kVoltaMs);
    } else if (gravacao) {
        QVERIFY(!ok);
        QCOMPARE(erro.text(), DriverReconexao::erroPerda().text());
        QCOMPARE(contar(QStringLiteral("total=7")), 1);
    } else {
        QVERIFY2(ok, qPrintable(erro.text()));
    }
    QVERIFY2(executar(QStringLiteral("insert into pedido_t values (9, 9)"), &erro, &ms),
             qPrintable(erro.text()));
    QCOMPARE(contar(QStringLiteral("id=9")), 1);
}

// A backup's LOCK TABLES holds the table: the save gives up within the lock
// limit, tells why, and nothing of it is written.
void TstVigiaServidor::esperaDeBloqueio()
{
    // A session the station abandons ends on the server within minutes.
    QSqlQuery sessao;
    QVERIFY(sessao.exec(QStringLiteral("select @@session.wait_timeout")));
    QVERIFY(sessao.next());
    QVERIFY(sessao.value(0).toInt() <= 600);

    QSqlDatabase backup = direta(QStringLiteral("backup"), m_db->nome());
    QVERIFY(QSqlQuery(backup).exec(QStringLiteral("lock tables pedido_t write")));
    QSqlDatabase db = QSqlDatabase::database();
    QVERIFY(db.transaction());
    QSqlError erro;
    qint64 ms = 0;
    QVERIFY(!executar(QStringLiteral("insert into pedido_t values (5, 5)"), &erro, &ms));
    QVERIFY(db.rollback());
    QVERIFY(QSqlQuery(backup).exec(QStringLiteral("unlock tables")));
    QVERIFY2(ms < 5000, qPrintable(QString::number(ms)));
    QCOMPARE(erro.nativeErrorCode(), QStringLiteral("1205"));
    QVERIFY(Conexao::transacaoEmConflito());
    QVERIFY(Conexao::responde());
    QCOMPARE(Conexao::mensagemFalhaGravacao(),
             QStringLiteral("Outra estação está usando os mesmos dados e o banco de dados não os "
                            "liberou a tempo (tempo de espera de bloqueio esgotado). A operação "
                            "não foi gravada: tente de novo."));
    QCOMPARE(contar(QStringLiteral("1")), 0);
}

// Reads of the window's timers meet the backup's lock and fail at once; any
// other read outside a transaction waits a moment only; nothing is kept
// from one to the other.
void TstVigiaServidor::esperaDeBloqueioNoTimer()
{
    QVERIFY(QSqlQuery().exec(QStringLiteral("insert into pedido_t values (6, 6)")));
    QSqlDatabase backup = direta(QStringLiteral("backup"), m_db->nome());
    QVERIFY(QSqlQuery(backup).exec(QStringLiteral("lock tables pedido_t write")));
    QSqlError erro;
    qint64 timer = 0, tela = 0, depois = 0;
    bool leuTimer = true, leuTela = true, leuDepois = true;
    {
        Conexao::SemEsperaDeBloqueio semEspera;
        leuTimer = executar(QStringLiteral("select count(*) from pedido_t"), &erro, &timer);
    }
    leuTela = executar(QStringLiteral("select count(*) from pedido_t"), &erro, &tela);
    QVERIFY(QSqlQuery(backup).exec(QStringLiteral("unlock tables")));
    leuDepois = executar(QStringLiteral("select count(*) from pedido_t"), &erro, &depois);
    QVERIFY(!leuTimer);
    QVERIFY2(timer < 500, qPrintable(QString::number(timer)));
    QVERIFY(!leuTela);
    QVERIFY2(tela < 2500, qPrintable(QString::number(tela)));
    QVERIFY2(leuDepois, qPrintable(erro.text()));
    QVERIFY(Conexao::responde());
}

// A commit cut by the server's disappearance: the client library closes the
// connection's socket itself, and the next socket the program opens may get
// its number. The checker, still finding the server gone round after round,
// never shuts that one.
void TstVigiaServidor::socketLiberadoIntocado()
{
    const int numero = VigiaServidor::socketDe(QSqlDatabase::database().driver());
    QVERIFY(numero >= 0);
    QSqlDatabase db = QSqlDatabase::database();
    QVERIFY(db.transaction());
    QVERIFY(QSqlQuery().exec(QStringLiteral("insert into pedido_t values (7, 7)")));
    m_rele->desligar();
    QVERIFY(!db.commit());
    QVERIFY(!Conexao::responde());
    QVERIFY(fcntl(numero, F_GETFD) == -1);

    // Pairs until one holds the freed number (lower free numbers go first).
    QVector<int> abertos;
    int outro = -1;
    for (int i = 0; i < 64 && outro < 0; ++i) {
        int sv[2];
        QCOMPARE(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv), 0);
        abertos << sv[0] << sv[1];
        if (sv[0] == numero || sv[1] == numero)
            outro = sv[0] == numero ? sv[1] : sv[0];
    }
    QVERIFY(outro >= 0);
    // Several of the checker's rounds with the server gone: the span
    // watched, not a wait for something.
    QTest::qWait(3 * VigiaServidor::kPausaFalhaMs + 2000);
    QVERIFY(!Conexao::responde());
    QCOMPARE(::write(numero, "a", 1), ssize_t(1));
    QCOMPARE(::write(outro, "b", 1), ssize_t(1));
    char c = 0;
    QCOMPARE(::read(outro, &c, 1), ssize_t(1));
    QCOMPARE(c, 'a');
    QCOMPARE(::read(numero, &c, 1), ssize_t(1));
    QCOMPARE(c, 'b');
    for (int fd : abertos)
        ::close(fd);

    m_rele->religar();
    QTRY_VERIFY_WITH_TIMEOUT(Conexao::responde(), kVoltaMs);
    QTRY_COMPARE_WITH_TIMEOUT(contar(QStringLiteral("1")), 0, kVoltaMs);
}

// The server greets every new connection of the station with "Host is
// blocked" (its connection errors reached max_connect_errors): the station
// does not count it as answering, says what to do, and its statements fail
// at once instead of trying again and again; FLUSH HOSTS brings it back.
void TstVigiaServidor::servidorBloqueiaEstacao()
{
    QVERIFY(Conexao::alarmeServidor().isEmpty());
    m_rele->recusarComErro(1129, QStringLiteral("Host '127.0.0.1' is blocked because of many "
                                                "connection errors; unblock with "
                                                "'mariadb-admin flush-hosts'"));
    QTRY_VERIFY_WITH_TIMEOUT(!Conexao::responde(), kAlarmeMs);
    QCOMPARE(Conexao::alarmeServidor(),
             QStringLiteral("Banco de Dados bloqueou esta estação (FLUSH HOSTS no servidor)!!!"));
    QSqlError erro;
    qint64 ms = 0;
    QVERIFY(!executar(QStringLiteral("select 1"), &erro, &ms));
    QVERIFY2(ms < kRecusaMs, qPrintable(QString::number(ms)));
    QCOMPARE(erro.text(), DriverReconexao::erroPerda().text());

    // New connections at the slower pace: a few a second at most, never a burst.
    const int inicio = m_rele->conexoes();
    QElapsedTimer relogio;
    relogio.start();
    QTest::qWait(4000);   // the span watched
    const int tentativas = m_rele->conexoes() - inicio;
    QVERIFY2(tentativas <= 1 + relogio.elapsed() / VigiaServidor::kPausaFalhaMs,
             qPrintable(QString::number(tentativas)));
    QCOMPARE(Conexao::alarmeServidor(),
             QStringLiteral("Banco de Dados bloqueou esta estação (FLUSH HOSTS no servidor)!!!"));

    m_rele->religar();
    QTRY_VERIFY_WITH_TIMEOUT(Conexao::responde(), kVoltaMs);
    QVERIFY(Conexao::alarmeServidor().isEmpty());
    QVERIFY2(executar(QStringLiteral("select 1"), &erro, &ms), qPrintable(erro.text()));
}

namespace {

// Connections the server saw broken before they were made.
int conexoesAbortadas(const ParametrosConexao &p)
{
    int valor = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QStringLiteral("contagem"));
        Conexao::aplicarParametros(db, p);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("show global status like 'Aborted_connects'")) && q.next())
                valor = q.value(1).toInt();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("contagem"));
    return valor;
}

} // namespace

// The server's process stalls (a hung disk: its PC takes connections, nothing
// greets them). The station finds it gone, but every connection it tries is
// kept until the server gets to it: none is abandoned half made, so none
// counts as a connection error of the station's (max_connect_errors of them
// would block it, "Host is blocked").
void TstVigiaServidor::servidorParadoNaoContaErros()
{
    ServidorMariaDB servidor;
    QVERIFY2(servidor.ok(), qPrintable(servidor.erro()));
    QVERIFY(servidor.sql(QStringLiteral("create table pdv.t (id int); insert into pdv.t values (1);")));
    const ParametrosConexao p = servidor.parametros();
    // However the case ends, the next one finds the station on the relay.
    const ParametrosConexao rele = m_rele->parametros(m_db->parametros());
    auto devolver = [&servidor, rele](void *) {
        ::kill(pid_t(servidor.pid()), SIGCONT);
        Conexao::abrirPadrao(rele);
    };
    std::unique_ptr<void, decltype(devolver)> guarda(&servidor, devolver);
    QString erro;
    QVERIFY2(Conexao::abrirPadrao(p, &erro), qPrintable(erro));
    // The checker signed in: a stall in the middle of a sign-in is given up
    // after the server's own sign-in limit, as the server itself would.
    QTRY_VERIFY_WITH_TIMEOUT(Conexao::responde() && Conexao::vigiaConectada(), kVoltaMs);
    QVERIFY(QSqlQuery().exec(QStringLiteral("select id from t")));
    const int antes = conexoesAbortadas(p);
    QVERIFY(antes >= 0);

    QCOMPARE(::kill(pid_t(servidor.pid()), SIGSTOP), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!Conexao::responde(), kAlarmeMs);
    // The stall's span, watched: several of the checker's rounds.
    QTest::qWait(6000);
    QVERIFY(!Conexao::responde());
    QCOMPARE(::kill(pid_t(servidor.pid()), SIGCONT), 0);

    QTRY_VERIFY_WITH_TIMEOUT(Conexao::responde(), kVoltaMs);
    QTRY_VERIFY_WITH_TIMEOUT(QSqlQuery().exec(QStringLiteral("select id from t")), kVoltaMs);
    QCOMPARE(conexoesAbortadas(p), antes);
}

// The station's connection lost while the server's port is closed for a
// moment (a quick restart) that the checker's own connection never notices:
// its reopen fails, and once the station counts the server as answering
// again its statements go through at once, not after a pause.
void TstVigiaServidor::reaberturaLogoAposVolta()
{
    m_rele->fecharNovas(true);
    m_rele->cortarAntes("pedido_t /* volta */");
    QSqlError erro;
    qint64 ms = 0;
    QVERIFY(!executar(QStringLiteral("select count(*) from pedido_t /* volta */"), &erro, &ms));
    QCOMPARE(m_rele->cortes(), 1);
    QVERIFY(Conexao::falhaPorPerda());
    m_rele->fecharNovas(false);
    QTRY_VERIFY_WITH_TIMEOUT(Conexao::responde(), kVoltaMs);
    QVERIFY2(executar(QStringLiteral("select count(*) from pedido_t"), &erro, &ms),
             qPrintable(erro.text()));
    QCOMPARE(Conexao::alarmeServidor(), QString());
}

QTEST_MAIN(TstVigiaServidor)
// A reopen whose sign-in gets no answer (the server gave up on it while the
// link was out, and its close was lost) gives up within the connect limit,
// which bounds the whole handshake, instead of holding the window's thread;
// the connection opened next waits for a slow statement as any other.
void TstVigiaServidor::entradaSemRespostaNaReabertura()
{
    m_rele->religar();   // the station's connection is reset
    m_rele->calarAposSaudacao(true);
    QElapsedTimer relogio;
    relogio.start();
    QSqlQuery q;
    QVERIFY(!q.exec(QStringLiteral("select 1")));
    QVERIFY2(relogio.elapsed() < 5000, qPrintable(QString::number(relogio.elapsed())));
    // The link back: the server's close of what it gave up on arrives.
    m_rele->calarAposSaudacao(false);
    m_rele->religar();
    QSqlError erro;
    qint64 ms = 0;
    QTRY_VERIFY_WITH_TIMEOUT(QSqlQuery().exec(QStringLiteral("select 1")), kVoltaMs);
    QVERIFY2(executar(QStringLiteral("select sleep(4)"), &erro, &ms), qPrintable(erro.text()));
    QVERIFY(ms >= 3900);
}

#include "tst_vigiaservidor.moc"
