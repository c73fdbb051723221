// A session's settings, each its own statement: a setting the server does not
// know (MySQL has no idle-transaction bound) is refused alone and logged by
// name, and the others are in force.

#include "data/ajustessessao.h"
#include "data/vigiaservidor.h"
#include "support/capturalog.h"
#include "support/testdatabase.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <memory>

namespace {

// A session variable of `db` as the server has it now.
int variavel(QSqlDatabase db, const QString &nome)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select @@session.%1").arg(nome)) || !q.next())
        return -1;
    return q.value(0).toInt();
}

} // namespace

class TstAjustesSessao : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void recusadoSozinho();
    void sessaoDaEstacao();

private:
    std::unique_ptr<TestDatabase> m_db;
};

void TstAjustesSessao::initTestCase()
{
    m_db.reset(new TestDatabase(TestDatabase::Vazio));
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
}

void TstAjustesSessao::cleanupTestCase()
{
    m_db.reset();
}

void TstAjustesSessao::recusadoSozinho()
{
    CapturaLog log;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QStringLiteral("propria"));
        db.setHostName(TestDatabase::host());
        db.setPort(TestDatabase::porta());
        db.setUserName(TestDatabase::usuario());
        db.setPassword(TestDatabase::senha());
        QVERIFY2(db.open(), qPrintable(db.lastError().text()));
        const AjustesSessao::Resultado r = AjustesSessao::aplicar(
            db, {AjustesSessao::variavel(QStringLiteral("lock_wait_timeout"), 7),
                 AjustesSessao::variavel(QStringLiteral("limite_que_o_servidor_nao_tem"), 3),
                 AjustesSessao::variavel(QStringLiteral("innodb_lock_wait_timeout"), 8),
                 AjustesSessao::variavel(QStringLiteral("wait_timeout"), 123)});
        QVERIFY(!r.perdida);
        QCOMPARE(r.recusados, QStringList{"limite_que_o_servidor_nao_tem"});
        QCOMPARE(variavel(db, QStringLiteral("lock_wait_timeout")), 7);
        QCOMPARE(variavel(db, QStringLiteral("innodb_lock_wait_timeout")), 8);
        QCOMPARE(variavel(db, QStringLiteral("wait_timeout")), 123);
        QVERIFY(log.registrou(QStringLiteral("limite_que_o_servidor_nao_tem")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("propria"));
}

// The station's own connection, as it opens: short lock waits, the idle
// session's and the idle transaction's bounds, texts as utf8mb4, the
// station's zone.
void TstAjustesSessao::sessaoDaEstacao()
{
    QSqlDatabase db = QSqlDatabase::database();
    QCOMPARE(variavel(db, QStringLiteral("lock_wait_timeout")), 1);
    QCOMPARE(variavel(db, QStringLiteral("innodb_lock_wait_timeout")), 1);
    QCOMPARE(variavel(db, QStringLiteral("wait_timeout")), 300);
    QCOMPARE(variavel(db, QStringLiteral("idle_transaction_timeout")),
             VigiaServidor::kTransacaoOciosaS);
    QSqlQuery q;
    QVERIFY(q.exec(QStringLiteral("select @@session.character_set_client")) && q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("utf8mb4"));
    // The server's days are the station's, whatever zone the server keeps
    // (the tests' server runs in UTC): 23:30 here is still today there.
    QVERIFY(q.exec(QStringLiteral("select @@session.time_zone")) && q.next());
    QCOMPARE(q.value(0).toString(), AjustesSessao::fusoDaEstacaoTexto());
    const qint64 noite = QDateTime(QDate(2026, 3, 10), QTime(23, 30)).toSecsSinceEpoch();
    QVERIFY(q.exec(QStringLiteral("select from_unixtime(%1, '%Y-%m-%d %H:%i')").arg(noite)) && q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("2026-03-10 23:30"));
}

QTEST_MAIN(TstAjustesSessao)
#include "tst_ajustessessao.moc"
