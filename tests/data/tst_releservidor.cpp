// The tests' relay between a station and the database server: passes a
// session through, stands for a server PC that vanished without refusing
// anything, for one back from a reboot, for a cable out and back in (bytes
// held, then delivered), and for a server that refuses the station at its
// greeting.

#include "support/releservidor.h"
#include "support/testdatabase.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QThread>

#include <memory>

namespace {

// A plain connection through the relay, with short limits so a swallowed
// statement or connect comes back.
QSqlDatabase abrir(const ReleServidor &rele, const QString &nome)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), nome);
    db.setHostName(QStringLiteral("127.0.0.1"));
    db.setPort(rele.porta());
    db.setUserName(TestDatabase::usuario());
    db.setPassword(TestDatabase::senha());
    db.setConnectOptions(QStringLiteral(
        "MYSQL_OPT_CONNECT_TIMEOUT=2;MYSQL_OPT_READ_TIMEOUT=2;MYSQL_OPT_WRITE_TIMEOUT=2"));
    db.open();
    return db;
}

int umMais(QSqlDatabase db, int n)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select %1 + 1").arg(n)) || !q.next())
        return -1;
    return q.value(0).toInt();
}

} // namespace

class TstReleServidor : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        for (const QString &nome : QSqlDatabase::connectionNames())
            QSqlDatabase::removeDatabase(nome);
    }

    void passaNosDoisSentidos()
    {
        ReleServidor rele;
        QVERIFY(rele.ok());
        QSqlDatabase db = abrir(rele, QStringLiteral("a"));
        QVERIFY2(db.isOpen(), qPrintable(db.lastError().text()));
        QCOMPARE(umMais(db, 41), 42);
        // A result larger than a socket buffer.
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("select repeat('x', 1000000)")) && q.next());
        QCOMPARE(q.value(0).toString().size(), 1000000);
        QCOMPARE(rele.conexoes(), 1);
    }

    void desligadoNadaResponde()
    {
        ReleServidor rele;
        QSqlDatabase antiga = abrir(rele, QStringLiteral("antiga"));
        QVERIFY(antiga.isOpen());
        rele.desligar();
        QElapsedTimer relogio;
        relogio.start();
        // Neither refused nor answered: only the client's own limit ends it.
        QCOMPARE(umMais(antiga, 1), -1);
        QVERIFY(relogio.elapsed() >= 1500);
        relogio.restart();
        QSqlDatabase nova = abrir(rele, QStringLiteral("nova"));
        QVERIFY(!nova.isOpen());
        QVERIFY(relogio.elapsed() >= 1500);
        QCOMPARE(rele.conexoes(), 2);
    }

    void religadoComoServidorReiniciado()
    {
        ReleServidor rele;
        QSqlDatabase antiga = abrir(rele, QStringLiteral("antiga"));
        QVERIFY(antiga.isOpen());
        rele.desligar();
        rele.religar();
        // The old session is gone, refused at once; a new one works.
        QElapsedTimer relogio;
        relogio.start();
        QCOMPARE(umMais(antiga, 1), -1);
        QVERIFY(relogio.elapsed() < 1500);
        QSqlDatabase nova = abrir(rele, QStringLiteral("nova"));
        QVERIFY2(nova.isOpen(), qPrintable(nova.lastError().text()));
        QCOMPARE(umMais(nova, 1), 2);
    }

    // A stalled server: the statement reaches it, the answer comes late.
    void respostasRetidas()
    {
        ReleServidor rele;
        QSqlDatabase db = abrir(rele, QStringLiteral("a"));
        QVERIFY(db.isOpen());
        rele.segurarRespostas(1000);
        QElapsedTimer relogio;
        relogio.start();
        QCOMPARE(umMais(db, 1), 2);
        QVERIFY(relogio.elapsed() >= 900);
        QCOMPARE(umMais(db, 2), 3);
    }

    // Once a statement carrying the text has passed, the answers are held: of
    // that connection alone (its flow lost on the way) or of every connection
    // (the server stalls); then delivered, once.
    void segurarAoVer_data()
    {
        QTest::addColumn<bool>("todas");
        QTest::newRow("só a conexão") << false;
        QTest::newRow("todas") << true;
    }

    void segurarAoVer()
    {
        QFETCH(bool, todas);
        ReleServidor rele;
        QSqlDatabase outra = abrir(rele, QStringLiteral("outra"));
        QSqlDatabase db = abrir(rele, QStringLiteral("a"));
        QVERIFY(outra.isOpen() && db.isOpen());
        rele.segurarAoVer("select 6 + 1", 1200, todas);
        QCOMPARE(umMais(db, 1), 2);   // another text passes freely
        QCOMPARE(rele.gatilhos(), 0);
        int resposta = 0;
        qint64 demora = 0;
        std::unique_ptr<QThread> retida(QThread::create([&] {
            QElapsedTimer relogio;
            relogio.start();
            resposta = umMais(db, 6);
            demora = relogio.elapsed();
        }));
        retida->start();
        QTRY_COMPARE(rele.gatilhos(), 1);
        QElapsedTimer relogio;
        relogio.start();
        QCOMPARE(umMais(outra, 1), 2);
        if (todas)
            QVERIFY(relogio.elapsed() >= 900);
        else
            QVERIFY(relogio.elapsed() < 900);
        QVERIFY(retida->wait(5000));
        QCOMPARE(resposta, 7);
        QVERIFY(demora >= 1100);
        relogio.restart();
        QCOMPARE(umMais(db, 6), 7);   // once
        QVERIFY(relogio.elapsed() < 900);
    }

    // The connection whose next bytes carry the text is cut before they reach
    // the server: refused at once, once; the others go on.
    void corteAntesDoTexto()
    {
        ReleServidor rele;
        QSqlDatabase outra = abrir(rele, QStringLiteral("outra"));
        QSqlDatabase db = abrir(rele, QStringLiteral("a"));
        QVERIFY(outra.isOpen() && db.isOpen());
        rele.cortarAntes("select 6 + 1");
        QCOMPARE(umMais(outra, 1), 2);
        QElapsedTimer relogio;
        relogio.start();
        QCOMPARE(umMais(db, 6), -1);
        QVERIFY(relogio.elapsed() < 1500);
        QCOMPARE(rele.cortes(), 1);
        QCOMPARE(umMais(outra, 6), 7);
    }

    // What was sent while the cable was out arrives once it is back, on the
    // same session; a connection made meanwhile is greeted then.
    void caboRetemEEntrega()
    {
        ReleServidor rele;
        QSqlDatabase antiga = abrir(rele, QStringLiteral("antiga"));
        QVERIFY(antiga.isOpen());
        rele.tirarCabo();
        int resultado = 0;
        bool novaAberta = false;
        std::unique_ptr<QThread> cliente(QThread::create([&rele, &resultado, &novaAberta] {
            {
                // Without a read limit: only the cable's return ends the wait.
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QStringLiteral("nova"));
                db.setHostName(QStringLiteral("127.0.0.1"));
                db.setPort(rele.porta());
                db.setUserName(TestDatabase::usuario());
                db.setPassword(TestDatabase::senha());
                novaAberta = db.open();
                resultado = umMais(db, 6);
            }
            QSqlDatabase::removeDatabase(QStringLiteral("nova"));
        }));
        cliente->start();
        QTRY_COMPARE(rele.conexoes(), 2);
        // Still out: nothing comes back.
        QVERIFY(!cliente->wait(1500));
        rele.reporCabo();
        QVERIFY(cliente->wait(10000));
        QVERIFY(novaAberta);
        QCOMPARE(resultado, 7);
        QCOMPARE(umMais(antiga, 1), 2);
    }

    // The server's error in place of its greeting, as MariaDB answers a host
    // it blocked; religar() ends it.
    void recusaNaSaudacao()
    {
        ReleServidor rele;
        rele.recusarComErro(1129, QStringLiteral("Host '127.0.0.1' is blocked"));
        QSqlDatabase recusada = abrir(rele, QStringLiteral("recusada"));
        QVERIFY(!recusada.isOpen());
        QCOMPARE(recusada.lastError().nativeErrorCode(), QStringLiteral("1129"));
        QVERIFY(recusada.lastError().text().contains(QLatin1String("is blocked")));
        rele.religar();
        QSqlDatabase aceita = abrir(rele, QStringLiteral("aceita"));
        QVERIFY2(aceita.isOpen(), qPrintable(aceita.lastError().text()));
        QCOMPARE(umMais(aceita, 1), 2);
    }
};

QTEST_MAIN(TstReleServidor)
#include "tst_releservidor.moc"
