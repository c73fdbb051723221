// The station's connection when the server's PC stops answering without
// refusing anything (switched off, cable gone), through the tests' relay:
// the alarm turns red within seconds, statements then fail at once instead of
// waiting, one caught in flight is ended, and all comes back with the server.
// A slow statement on a server that answers is not cut; a save waiting on a
// table lock gives up after the lock limit.

#include "data/conexao.h"
#include "data/reconexao.h"
#include "support/releservidor.h"
#include "support/testdatabase.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTest>
#include <QThread>

#include <memory>

#include <signal.h>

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
    void esperaDeBloqueio();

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
    QTest::newRow("leitura") << false;
    QTest::newRow("gravação em transação") << true;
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
    const QString banco = m_db->nome();
    ReleServidor *rele = m_rele.get();
    std::unique_ptr<QThread> cabo(QThread::create([id, banco, rele] {
        {
            QSqlDatabase admin = direta(QStringLiteral("cabo"), banco);
            QElapsedTimer limite;
            limite.start();
            while (limite.elapsed() < 10000) {
                QSqlQuery q(admin);
                q.exec(QStringLiteral("select count(*) from information_schema.processlist "
                                      "where id=%1 and info like 'select sleep%%'")
                           .arg(id));
                if (q.next() && q.value(0).toInt() > 0)
                    break;
                QThread::msleep(20);
            }
            rele->desligar();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("cabo"));
    }));
    cabo->start();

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

// A report that takes its time on a server that answers runs to its end.
void TstVigiaServidor::lentoNaoECortado()
{
    QSqlError erro;
    qint64 ms = 0;
    QVERIFY2(executar(QStringLiteral("select sleep(20)"), &erro, &ms), qPrintable(erro.text()));
    QVERIFY(ms >= 19000);
    QVERIFY(Conexao::responde());
}

// A backup's LOCK TABLES holds the table: the save gives up within the lock
// limit, tells why, and nothing of it is written.
void TstVigiaServidor::esperaDeBloqueio()
{
    QSqlQuery sessao;
    QVERIFY(sessao.exec(QStringLiteral("select @@lock_wait_timeout, @@innodb_lock_wait_timeout")));
    QVERIFY(sessao.next());
    QCOMPARE(sessao.value(0).toInt(), 10);
    QCOMPARE(sessao.value(1).toInt(), 10);

    QSqlDatabase backup = direta(QStringLiteral("backup"), m_db->nome());
    QVERIFY(QSqlQuery(backup).exec(QStringLiteral("lock tables pedido_t write")));
    QSqlDatabase db = QSqlDatabase::database();
    QVERIFY(db.transaction());
    QSqlError erro;
    qint64 ms = 0;
    QVERIFY(!executar(QStringLiteral("insert into pedido_t values (5, 5)"), &erro, &ms));
    QVERIFY(db.rollback());
    QVERIFY(QSqlQuery(backup).exec(QStringLiteral("unlock tables")));
    QVERIFY2(ms < 15000, qPrintable(QString::number(ms)));
    QCOMPARE(erro.nativeErrorCode(), QStringLiteral("1205"));
    QVERIFY(Conexao::transacaoEmConflito());
    QVERIFY(Conexao::responde());
    QCOMPARE(Conexao::mensagemFalhaGravacao(),
             QStringLiteral("Outra estação está usando os mesmos dados e o banco de dados não os "
                            "liberou a tempo (tempo de espera de bloqueio esgotado). A operação "
                            "não foi gravada: tente de novo."));
    QCOMPARE(contar(QStringLiteral("1")), 0);
}

QTEST_MAIN(TstVigiaServidor)
#include "tst_vigiaservidor.moc"
