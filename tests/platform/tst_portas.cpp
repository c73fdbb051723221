// The ports the tests hold for a service that is down and for a server they
// start themselves.

#include "support/portas.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

// PortaFechada must keep its port refusing clients and unavailable to other servers, while
// PortaReservada must let a server of the test listen on its port.
class TstPortas : public QObject
{
    Q_OBJECT
private slots:
    void fechadaRecusa_data();
    void fechadaRecusa();
    void fechadaNinguemOuve_data();
    void fechadaNinguemOuve();
    void reservadaServidorOuve_data();
    void reservadaServidorOuve();
};

void TstPortas::fechadaRecusa_data()
{
    QTest::addColumn<QString>("endereco");
    QTest::newRow("IPv4") << "127.0.0.1";
    QTest::newRow("IPv6") << "::1";
}

// Refused, not left waiting for a time limit.
void TstPortas::fechadaRecusa()
{
    QFETCH(QString, endereco);
    // One object has to cover both rows, so the same port number must be closed on IPv4 and on
    // IPv6.
    PortaFechada fechada;
    QVERIFY(fechada.ok());
    QTcpSocket cliente;
    // Set up before connecting, so that an early error is not missed.
    QSignalSpy erro(&cliente, &QAbstractSocket::errorOccurred);
    cliente.connectToHost(QHostAddress(endereco), fechada.porta());
    QVERIFY(erro.wait(5000));
    QCOMPARE(cliente.error(), QAbstractSocket::ConnectionRefusedError);
}

void TstPortas::fechadaNinguemOuve_data()
{
    // The address travels as an int and is cast back to SpecialAddress in the test.
    QTest::addColumn<int>("endereco");
    QTest::newRow("127.0.0.1") << int(QHostAddress::LocalHost);
    QTest::newRow("::1") << int(QHostAddress::LocalHostIPv6);
    QTest::newRow("todos IPv4") << int(QHostAddress::AnyIPv4);
    QTest::newRow("todos") << int(QHostAddress::Any);
}

void TstPortas::fechadaNinguemOuve()
{
    QFETCH(int, endereco);
    PortaFechada fechada;
    QVERIFY(fechada.ok());
    QTcpServer outro;
    QVERIFY(!outro.listen(QHostAddress::SpecialAddress(endereco), fechada.porta()));
    // Checks the reason too: listen() could also fail for causes unrelated to the port being held.
    QCOMPARE(outro.serverError(), QAbstractSocket::AddressInUseError);
}

void TstPortas::reservadaServidorOuve_data()
{
    QTest::addColumn<int>("endereco");
    QTest::newRow("127.0.0.1") << int(QHostAddress::LocalHost);
    QTest::newRow("todos") << int(QHostAddress::Any);
}

// The server started on a reserved port gets its client's connection.
void TstPortas::reservadaServidorOuve()
{
    QFETCH(int, endereco);
    PortaReservada reservada;
    QVERIFY(reservada.ok());
    QTcpServer servidor;
    // `reservada` is still alive here, so its hold on the port must not stop this server from
    // listening.
    QVERIFY2(servidor.listen(QHostAddress::SpecialAddress(endereco), reservada.porta()),
             qPrintable(servidor.errorString()));
    QTcpSocket cliente;
    cliente.connectToHost(QHostAddress::LocalHost, reservada.porta());
    QTRY_VERIFY(servidor.hasPendingConnections());
    QTcpSocket *conexao = servidor.nextPendingConnection();
    // The peer's port equals the client's local port, so this is the test's own connection and not
    // a stray one.
    QCOMPARE(conexao->peerPort(), cliente.localPort());
}

QTEST_MAIN(TstPortas)
#include "tst_portas.moc"
