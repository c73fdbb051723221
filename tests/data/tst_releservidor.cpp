// The tests' relay between a station and the database server: passes a
// session through, stands for a server PC that vanished without refusing
// anything, and for one back from a reboot.

#include "support/releservidor.h"
#include "support/testdatabase.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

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
};

QTEST_MAIN(TstReleServidor)
#include "tst_releservidor.moc"
