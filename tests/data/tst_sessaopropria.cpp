// A station ends only the server sessions it can prove its own, and every
// one it left: after a server restart the old id may be another station's
// (stations share an account); a statement that waited on a lock before its
// answer was lost leaves nothing held; a transaction caught by a restart
// writes nothing more; a station that never comes back holds its bill for a
// minute at most.

#include "data/conexao.h"
#include "data/queryutility_mesas.h"
#include "data/reconexao.h"
#include "data/vigiaservidor.h"
#include "support/capturalog.h"
#include "support/releservidor.h"
#include "support/servidormariadb.h"
#include "support/testdatabase.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QSemaphore>
#include <QThread>

#include <memory>

namespace {

const int kVoltaMs = 20000;
// Another station gets the bill within this of the station giving up.
const int kLiberadaMs = 5000;
const char *kOutra = "sessaopropria_outra";

enum Toque { Escrita, Commit, Rollback };

QSqlDatabase conexaoDireta(const QString &nome, const ParametrosConexao &p)
{
    QSqlDatabase db = QSqlDatabase::contains(nome) ? QSqlDatabase::database(nome, false)
                                                   : QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), nome);
    db.setHostName(p.host);
    db.setPort(p.porta);
    db.setUserName(p.usuario);
    db.setPassword(p.senha);
    db.setDatabaseName(p.banco);
    return db;
}

qlonglong sessaoDe(const QSqlDatabase &db)
{
    QSqlQuery q(db);
    return q.exec(QStringLiteral("select connection_id()")) && q.next() ? q.value(0).toLongLong() : 0;
}

// Another station that holds the bill's row for a while, then lets it go.
class OutraTrava : public QThread
{
public:
    OutraTrava(const ParametrosConexao &p, int idPedido, int ms) : m_p(p), m_id(idPedido), m_ms(ms) {}
    QSemaphore travada;
    bool ok = false;

protected:
    void run() override
    {
        {
            QSqlDatabase db = conexaoDireta(QStringLiteral("outra_trava"), m_p);
            if (db.open() && db.transaction()) {
                QSqlQuery q(db);
                ok = q.exec(QStringLiteral("select total from pedido where id_pedido=%1 for update")
                                .arg(m_id));
                travada.release();
                // The other station's closing takes this long.
                QThread::msleep(ulong(m_ms));
                db.rollback();
            } else {
                travada.release();
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("outra_trava"));
    }

private:
    ParametrosConexao m_p;
    int m_id;
    int m_ms;
};

} // namespace

class TstSessaoPropria : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void reinicioNaoEncerraOutra_data();
    void reinicioNaoEncerraOutra();
    void esperaDeBloqueioPerdida();
    void estacaoQueNaoVolta();

private:
    // Pulls the bill of order 1 for update from a direct connection of its
    // own, waiting at most `limiteS`.
    bool travarDeOutra(int limiteS);

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<ReleServidor> m_rele;
};

void TstSessaoPropria::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    QVERIFY(m_db->exec({QStringLiteral("insert into mesa (id_mesa, num_mesa, abertura_mesa, "
                                       "fechamento_mesa) values (1, 12, 1, 0)"),
                        QStringLiteral("insert into pedido (id_pedido, id_mesa, total, status)"
                                       " values (1, 1, 66, 1)")}));
    m_rele.reset(new ReleServidor);
    QVERIFY(m_rele->ok());
}

void TstSessaoPropria::cleanupTestCase()
{
    Conexao::abrirPadrao(m_db->parametros());
    m_rele.reset();
    QSqlDatabase::removeDatabase(QLatin1String(kOutra));
}

void TstSessaoPropria::cleanup()
{
    QSqlDatabase::database().rollback();
    if (m_rele)
        m_rele->religar();
    if (QSqlDatabase::contains(QLatin1String(kOutra)))
        QSqlDatabase::database(QLatin1String(kOutra), false).close();
}

bool TstSessaoPropria::travarDeOutra(int limiteS)
{
    QSqlDatabase db = conexaoDireta(QLatin1String(kOutra), m_db->parametros());
    if (!db.isOpen() && !db.open())
        return false;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("set session innodb_lock_wait_timeout=%1").arg(limiteS))
        || !db.transaction())
        return false;
    const bool ok = q.exec(QStringLiteral("select total from pedido where id_pedido=1 for update"));
    db.rollback();
    return ok;
}

void TstSessaoPropria::reinicioNaoEncerraOutra_data()
{
    QTest::addColumn<int>("toque");
    QTest::addColumn<bool>("emVenda");   // the other station in the middle of a sale

    QTest::newRow("escrita, outra ociosa") << int(Escrita) << false;
    QTest::newRow("escrita, outra numa venda") << int(Escrita) << true;
    QTest::newRow("commit, outra ociosa") << int(Commit) << false;
    QTest::newRow("commit, outra numa venda") << int(Commit) << true;
    QTest::newRow("rollback, outra numa venda") << int(Rollback) << true;
}

// Station 1 holds a transaction; the server restarts; station 2, on the same
// account, is given station 1's old session id. Station 1 then touches its
// transaction: nothing of it is written, and station 2 goes on untouched.
void TstSessaoPropria::reinicioNaoEncerraOutra()
{
    QFETCH(int, toque);
    QFETCH(bool, emVenda);

    ServidorMariaDB servidor;
    QVERIFY2(servidor.ok(), qPrintable(servidor.erro()));
    QVERIFY(servidor.sql(QStringLiteral("create table pdv.formapagto_t (id_pedido int, valor decimal(10,2));")));
    const ParametrosConexao p = servidor.parametros();
    // The station's session gets an id well past those the server hands out
    // to the checkers after the restart.
    for (int i = 0; i < 25; ++i) {
        QSqlDatabase d = conexaoDireta(QStringLiteral("enchimento"), p);
        QVERIFY(d.open());
        d.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("enchimento"));
    QString erro;
    QVERIFY2(Conexao::abrirPadrao(p, &erro), qPrintable(erro));
    QSqlDatabase estacao = QSqlDatabase::database();
    QVERIFY(estacao.transaction());
    QSqlQuery q;
    QVERIFY(q.exec(QStringLiteral("insert into formapagto_t values (1, 60.00)")));
    const qlonglong antiga = sessaoDe(estacao);
    QVERIFY(antiga > 25);

    QVERIFY(servidor.parar());
    QVERIFY2(servidor.iniciar(), qPrintable(servidor.erro()));
    // The checker may not have looked since the restart, its connection to
    // the old server still counted open: wait for a round begun after it to
    // end, so that no reconnect of its own takes an id in the loop below.
    const quint64 rodada = Conexao::verificacoesVigia();
    QTRY_VERIFY_WITH_TIMEOUT(Conexao::verificacoesVigia() >= rodada + 2 && Conexao::responde()
                                 && Conexao::vigiaConectada(),
                             kVoltaMs);

    // Station 2 signs in until the server gives it the old id.
    const QString nome = QStringLiteral("estacao2");
    QSqlDatabase outra;
    qlonglong id = 0;
    while (id < antiga) {
        outra = conexaoDireta(nome, p);
        if (outra.isOpen())
            outra.close();
        QVERIFY2(outra.open(), qPrintable(outra.lastError().text()));
        id = sessaoDe(outra);
        QVERIFY(id > 0);
    }
    QCOMPARE(id, antiga);
    if (emVenda) {
        QVERIFY(outra.transaction());
        QVERIFY(QSqlQuery(outra).exec(QStringLiteral("insert into formapagto_t values (2, 47.50)")));
    }

    CapturaLog log;
    switch (Toque(toque)) {
    case Escrita:
        QVERIFY(!q.exec(QStringLiteral("insert into formapagto_t values (1, 58.80)")));
        QCOMPARE(q.lastError().text(), DriverReconexao::erroPerda().text());
        QVERIFY(!estacao.commit());
        QCOMPARE(estacao.lastError().text(), DriverReconexao::erroPerda().text());
        break;
    case Commit:
        QVERIFY(!estacao.commit());
        QCOMPARE(estacao.lastError().text(), DriverReconexao::erroPerda().text());
        break;
    case Rollback:
        QVERIFY(estacao.rollback());
        break;
    }
    // The checker looked at that id on the server and left it alone.
    const QString visto = QStringLiteral("sessão abandonada %1 não está mais no servidor").arg(antiga);
    QTRY_VERIFY_WITH_TIMEOUT(log.registrou(visto), kVoltaMs);
    QVERIFY(!log.registrou(QStringLiteral("encerrada no servidor")));

    QCOMPARE(sessaoDe(outra), antiga);
    if (emVenda)
        QVERIFY2(outra.commit(), qPrintable(outra.lastError().text()));
    QSqlQuery linhas(outra);
    QVERIFY(linhas.exec(QStringLiteral("select group_concat(id_pedido, ':', valor) from formapagto_t")));
    QVERIFY(linhas.next());
    QCOMPARE(linhas.value(0).toString(), emVenda ? QStringLiteral("2:47.50") : QString());
    outra.close();
    outra = QSqlDatabase();
    QSqlDatabase::removeDatabase(nome);
    QVERIFY(Conexao::abrirPadrao(m_db->parametros()));
}

// The bill's locking read waits 2.5 s on another station's closing, then its
// answer is lost on the way: the station gives up, ends its session on the
// server, and the bill is free within seconds.
void TstSessaoPropria::esperaDeBloqueioPerdida()
{
    QString erro;
    QVERIFY2(Conexao::abrirPadrao(m_rele->parametros(m_db->parametros()), &erro), qPrintable(erro));
    QTRY_VERIFY_WITH_TIMEOUT(Conexao::responde() && Conexao::vigiaConectada(), kVoltaMs);
    const qlonglong sessao = sessaoDe(QSqlDatabase::database());
    QVERIFY(sessao > 0);

    OutraTrava outra(m_db->parametros(), 1, 2500);
    outra.start();
    outra.travada.acquire();
    QVERIFY(outra.ok);
    m_rele->segurarAoVer("for update", 120000, false);

    QSqlDatabase db = QSqlDatabase::database();
    QVERIFY(db.transaction());
    QElapsedTimer relogio;
    relogio.start();
    // Sent as text, so the relay holds the answer of the statement itself.
    QSqlQuery q;
    QVERIFY(!q.exec(QStringLiteral("select total from pedido where id_pedido=1 for update")));
    qInfo() << "desistiu em" << relogio.elapsed() << "ms";
    QCOMPARE(m_rele->gatilhos(), 1);
    QVERIFY(relogio.elapsed() > 2500);
    db.rollback();
    outra.wait();

    relogio.restart();
    QVERIFY(travarDeOutra(kLiberadaMs / 1000));
    QVERIFY2(relogio.elapsed() < kLiberadaMs, qPrintable(QString::number(relogio.elapsed())));
    QCOMPARE(m_db->valor(QStringLiteral("select count(*) from information_schema.processlist "
                                        "where id=%1").arg(sessao)).toInt(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!Conexao::sessaoPresa(), kLiberadaMs);
}

// A station that dies in the middle of a bill's closing (its link gone for
// good, so it can end nothing itself): the server ends its transaction, and
// another station closes the bill within a minute.
void TstSessaoPropria::estacaoQueNaoVolta()
{
    QString erro;
    QVERIFY2(Conexao::abrirPadrao(m_rele->parametros(m_db->parametros()), &erro), qPrintable(erro));
    QSqlDatabase db = QSqlDatabase::database();
    QVERIFY(db.transaction());
    double total = 0;
    QCOMPARE(int(QueryUtility::TravarTotalContaMesa(1, 1, &total)),
             int(QueryUtility::ContaMesa::Aberta));
    QElapsedTimer relogio;
    relogio.start();
    m_rele->desligar();

    QVERIFY(QTest::qWaitFor([&] { return travarDeOutra(1); }, 90000));
    const qint64 ms = relogio.elapsed();
    qInfo() << "conta livre em" << ms << "ms";
    QVERIFY2(ms < qint64(VigiaServidor::kTransacaoOciosaS + 10) * 1000, qPrintable(QString::number(ms)));
    db.rollback();
}

QTEST_MAIN(TstSessaoPropria)
#include "tst_sessaopropria.moc"
