/*
 * Tests the AMQP client against a real broker and against local servers that misbehave. Receptor
 * and Emissor rebuild the two ends of a fan-out exchange: one binds a queue and collects messages,
 * the other publishes a single text. Both work by signals, each step starting from the answer to
 * the step before, so the tests must keep the event loop running, which the QTRY macros do. The
 * receiver has to be bound before anything is published. Tests that need the broker are skipped
 * when there is none, while those with local ports still run.
 */
#include "support/portas.h"
#include "support/testbroker.h"

#include <amqp/qamqpclient.h>
#include <amqp/qamqpexchange.h>
#include <amqp/qamqpqueue.h>

#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>
#include <memory>

namespace {

// Upper limit in milliseconds. The QTRY macros return as soon as their condition holds, so only a
// failing run waits this long.
const int kEspera = 15000;

// The main window's receiving chain: on every connection a fan-out "logs",
// a server-named exclusive queue bound to it and consumed without acks.
class Receptor : public QObject
{
public:
    QAmqpClient cliente;
    // The queue of the latest connection; each reconnection replaces it.
    QAmqpQueue *fila = nullptr;
    // Signals in order of arrival. The tests compare the whole list, so a missing, repeated or
    // misplaced step fails.
    QStringList eventos;
    QList<QAmqpMessage> mensagens;
    // Starts as true so that a later false can only come from the disconnected handler.
    bool conectadoAoCair = true;

    Receptor(const TestBroker &broker, bool reconectar)
    {
        broker.configurar(&cliente);
        if (reconectar)
            cliente.setAutoReconnect(true, 0);
        // Runs again on each reconnection and builds a new exchange and queue, which is why
        // "bound" shows up a second time after a drop.
        connect(&cliente, &QAmqpClient::connected, this, [this] {
            eventos << "connected";
            QAmqpExchange *troca = cliente.createExchange("logs");
            connect(troca, &QAmqpExchange::declared, this, [this] {
                eventos << "exchange declared";
                QAmqpQueue *f = cliente.createQueue();
                fila = f;
                // The handlers capture `f` rather than read `fila`, so each stays tied to its own
                // queue after `fila` moves on to a newer one.
                connect(f, &QAmqpQueue::declared, this, [this, f] {
                    eventos << "declared";
                    // The queue was created without a name, so its name is known only once the
                    // server has answered the declaration.
                    f->bind("logs", f->name());
                });
                connect(f, &QAmqpQueue::bound, this, [this, f] {
                    eventos << "bound";
                    f->consume(QAmqpQueue::coNoAck);
                });
                connect(f, &QAmqpQueue::messageReceived, this, [this, f] {
                    eventos << "message";
                    // Takes the message out of the queue, which is why the test later finds the
                    // queue empty.
                    mensagens << f->dequeue();
                });
                f->declare(QAmqpQueue::Exclusive);
            });
            troca->declare(QAmqpExchange::FanOut);
        });
        connect(&cliente, &QAmqpClient::disconnected, this, [this] {
            eventos << "disconnected";
            // Sampled inside the signal, to prove that the client already reports itself as down
            // when its listeners are told.
            conectadoAoCair = cliente.isConnected();
        });
        connect(&cliente, &QAmqpClient::error, this, [this](QAmqpClient::Error e) {
            // Logs the enum key as text, for example "error ConnectionLostError".
            eventos << QStringLiteral("error %1").arg(QMetaEnum::fromType<QAmqpClient::Error>().valueToKey(e));
        });
        // Comes last, when the handlers above are in place.
        cliente.connectToHost(QString());
    }
};

// The transmit client: a connection of its own per text.
class Emissor : public QObject
{
public:
    QAmqpClient cliente;

    Emissor(const TestBroker &broker, const QString &texto)
    {
        broker.configurar(&cliente);
        // `texto` is captured by copy: the handlers run after the constructor has returned, when
        // the caller's string may be gone.
        connect(&cliente, &QAmqpClient::connected, this, [this, texto] {
            QAmqpExchange *troca = cliente.createExchange("logs", -1);
            connect(troca, &QAmqpExchange::declared, this, [troca, texto] {
                troca->publish(texto, QString());
            });
            // Same name and type as the receiver's exchange. AMQP refuses to declare an existing
            // exchange again with another type.
            troca->declare(QAmqpExchange::FanOut, QAmqpExchange::NoOptions, QAmqpTable());
        });
        cliente.connectToHost(QString());
    }
};

} // namespace

class TstAmqp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cadeiaRecebeTexto_data();
    void cadeiaRecebeTexto();
    void reconectaSozinhoAposQueda();
    void falhaSemTravar_data();
    void falhaSemTravar();

private:
    std::unique_ptr<TestBroker> m_broker;
};

void TstAmqp::initTestCase()
{
    // Without a broker the pointer stays null, and the tests that need one check it and skip.
    if (TestBroker::disponivel()) {
        m_broker.reset(new TestBroker);
        QVERIFY2(m_broker->ok(), qPrintable(m_broker->erro()));
    }
}

void TstAmqp::cadeiaRecebeTexto_data()
{
    QTest::addColumn<QString>("texto");
    QTest::newRow("print") << "print:EPSON:CAIXA1";
    QTest::newRow("acentos") << QString::fromUtf8("pedido_novo:42:açaí é ótimo");
    QTest::newRow("vazio") << QString();
    // Larger than one frame: the body comes in several pieces.
    QTest::newRow("varios quadros") << QString(300000, QLatin1Char('x')) + QStringLiteral("fim");
}

void TstAmqp::cadeiaRecebeTexto()
{
    if (!m_broker)
        QSKIP(qPrintable(TestBroker::motivoIndisponivel()));
    QFETCH(QString, texto);

    Receptor receptor(*m_broker, false);
    // connectToHost() must return before the connection is made.
    QVERIFY(!receptor.cliente.isConnected());
    // A fan-out exchange drops messages while no queue is bound to it, so the sender may start
    // only after "bound".
    QTRY_VERIFY_WITH_TIMEOUT(receptor.eventos.contains("bound"), kEspera);
    QVERIFY(receptor.cliente.isConnected());
    // RabbitMQ gives this prefix to the queue names it generates.
    QVERIFY2(receptor.fila->name().startsWith("amq.gen-"), qPrintable(receptor.fila->name()));

    Emissor emissor(*m_broker, texto);
    QTRY_VERIFY_WITH_TIMEOUT(!receptor.mensagens.isEmpty(), kEspera);
    // A single "message" also for the 300003-character text: its frames must be joined before the
    // signal is emitted.
    QCOMPARE(receptor.eventos, QStringList({"connected", "exchange declared", "declared", "bound", "message"}));
    QCOMPARE(receptor.mensagens.size(), 1);
    const QAmqpMessage m = receptor.mensagens.first();
    QCOMPARE(QString::fromUtf8(m.payload()), texto);
    QCOMPARE(m.exchangeName(), QStringLiteral("logs"));
    QVERIFY(m.properties().isEmpty());
    QVERIFY(receptor.fila->isEmpty());
    // Taking from an empty queue gives an invalid message rather than waiting for one.
    QVERIFY(!receptor.fila->dequeue().isValid());
}

void TstAmqp::reconectaSozinhoAposQueda()
{
    if (!m_broker)
        QSKIP(qPrintable(TestBroker::motivoIndisponivel()));

    Receptor receptor(*m_broker, true);
    QTRY_VERIFY_WITH_TIMEOUT(receptor.eventos.contains("bound"), kEspera);
    QAmqpQueue *primeira = receptor.fila;
    {
        // The sender goes out of scope, and its connection with it, before the broker closes the
        // connections.
        Emissor emissor(*m_broker, "antes");
        QTRY_COMPARE_WITH_TIMEOUT(receptor.mensagens.size(), 1, kEspera);
    }

    // The drop comes from the broker's side, so to the client it is a lost connection, not a
    // requested close.
    QVERIFY2(m_broker->fecharConexoes(), qPrintable(m_broker->erro()));
    QTRY_VERIFY_WITH_TIMEOUT(receptor.eventos.contains("disconnected"), kEspera);
    QVERIFY(!receptor.conectadoAoCair);
    // The second "bound" means that the whole chain was rebuilt without help from the test.
    QTRY_COMPARE_WITH_TIMEOUT(receptor.eventos.count("bound"), 2, kEspera);
    QVERIFY(receptor.cliente.isConnected());
    // The old queue object must still exist, closed, beside the new one, as the next line calls
    // it.
    QVERIFY(receptor.fila != primeira);
    QVERIFY(!primeira->isOpen());

    Emissor emissor(*m_broker, "depois");
    QTRY_COMPARE_WITH_TIMEOUT(receptor.mensagens.size(), 2, kEspera);
    QCOMPARE(receptor.mensagens.at(1).payload(), QByteArray("depois"));
    // The order counts: "disconnected" comes before the error, and the second round repeats the
    // first step by step.
    QCOMPARE(receptor.eventos, QStringList({"connected", "exchange declared", "declared", "bound", "message",
                                            "disconnected", "error ConnectionLostError",
                                            "connected", "exchange declared", "declared", "bound", "message"}));

    // Asked to close: no error, and the client stays down.
    receptor.cliente.disconnectFromHost();
    QTRY_COMPARE_WITH_TIMEOUT(receptor.eventos.count("disconnected"), 2, kEspera);
    QVERIFY(!receptor.cliente.isConnected());
    // Still the one error from the forced drop; the requested close added none.
    QCOMPARE(receptor.eventos.count("error ConnectionLostError"), 1);
}

void TstAmqp::falhaSemTravar_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QAmqpClient::Error>("esperado");
    QTest::newRow("senha errada") << "senha" << QAmqpClient::AccessRefusedError;
    QTest::newRow("virtual host inexistente") << "vhost" << QAmqpClient::AccessRefusedError;
    QTest::newRow("TLS pedido a broker sem TLS") << "tls" << QAmqpClient::ConnectionFailedError;
    QTest::newRow("porta fechada") << "fechada" << QAmqpClient::ConnectionFailedError;
    // This server accepts the connection and never writes, so only the client's own limit of 1000
    // ms can end the attempt, well inside kEspera.
    QTest::newRow("servidor mudo") << "mudo" << QAmqpClient::TimeoutError;
    // Answered by this thread's event loop: passes only if the login does
    // not hold that loop.
    QTest::newRow("servidor que não fala AMQP") << "http" << QAmqpClient::ProtocolError;
}

void TstAmqp::falhaSemTravar()
{
    QFETCH(QString, caso);
    QFETCH(QAmqpClient::Error, esperado);

    QAmqpClient cliente;
    QTcpServer servidor;
    PortaFechada fechada;
    QList<QTcpSocket *> pares;
    const QString senhaErrada = QStringLiteral("errada-4f9c");
    // Only these three cases need the broker. Each takes its working settings and then spoils one
    // of them.
    if (caso == "senha" || caso == "vhost" || caso == "tls") {
        if (!m_broker)
            QSKIP(qPrintable(TestBroker::motivoIndisponivel()));
        m_broker->configurar(&cliente);
        if (caso == "senha")
            cliente.setPassword(senhaErrada);
        else if (caso == "vhost")
            cliente.setVirtualHost(m_broker->vhost() + "_nao_existe");
        else
            cliente.setSslUsed(true);
    } else {
        // Starts as the closed port; the two cases with a server replace it with the port the
        // system gave that server.
        quint16 porta = fechada.porta();
        if (caso == "fechada") {
            QVERIFY(fechada.ok());
        } else {
            QVERIFY(servidor.listen(QHostAddress::LocalHost, 0));
            porta = servidor.serverPort();
            connect(&servidor, &QTcpServer::newConnection, &servidor, [&] {
                QTcpSocket *s = servidor.nextPendingConnection();
                pares << s;
                if (caso == "http") {
                    // Answers as soon as the first bytes arrive, then closes.
                    connect(s, &QTcpSocket::readyRead, s, [s] {
                        s->readAll();
                        s->write("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n");
                        s->disconnectFromHost();
                    });
                }
            });
        }
        cliente.setHost("127.0.0.1");
        cliente.setPort(porta);
        cliente.setConnectTimeout(1000);
    }

    QList<QAmqpClient::Error> erros;
    int conectou = 0;
    connect(&cliente, &QAmqpClient::error, this, [&](QAmqpClient::Error e) { erros << e; });
    connect(&cliente, &QAmqpClient::connected, this, [&] { ++conectou; });
    cliente.connectToHost();

    QTRY_VERIFY_WITH_TIMEOUT(!erros.isEmpty(), kEspera);
    // Exactly one error, the expected one: a second report of the same failure would also fail
    // here.
    QCOMPARE(erros, QList<QAmqpClient::Error>({esperado}));
    QCOMPARE(cliente.lastError(), esperado);
    QCOMPARE(conectou, 0);
    QVERIFY(!cliente.isConnected());
    QVERIFY(!cliente.errorString().isEmpty());
    // The error text must not reveal the password. The check runs in all cases, though only
    // "senha" sets this one.
    QVERIFY(!cliente.errorString().contains(senhaErrada));
}

QTEST_MAIN(TstAmqp)
#include "tst_amqp.moc"
