/*
 * Checks message exchange over AMQP from both ends, plus the text rules and token parsing that go
 * with it. The tests that need a broker build a TestBroker and attach an OuvinteBroker, then
 * compare the texts it collects in recebidos or the rows the broker lists. The sending tests fill
 * the global gFilaAmqp and the gOnline* globals before the first txMessage, and each call is one
 * tick that sends one text. The two table tests open no connection, but initTestCase skips them as
 * well when no broker is available.
 */
#include "app/cadeiabroker.h"
#include "app/mensagembroker.h"
#include "app/tokenonline.h"
#include "app/transmissorbroker.h"
#include "core/globais.h"
#include "core/segredo.h"
#include "support/ouvintebroker.h"
#include "support/portas.h"
#include "support/testbroker.h"

#include <amqp/qamqpclient.h>
#include <amqp/qamqpqueue.h>

#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

const int kEspera = 15000;

// The port is a parameter so that saidaGuardaTextoComBrokerFora can change it alone: host, vhost
// and login stay right, and the failure comes from the connection. A second call with the default
// port brings the broker back.
void usarBrokerDeTeste(const TestBroker &broker, quint16 porta = TestBroker::porta())
{
    gOnlineHost = TestBroker::host();
    gOnlineBrokerPorta = QString::number(porta);
    gOnlineBrokerVhost = broker.vhost();
    gOnlineBrokerUsuario = TestBroker::usuario();
    gOnlineBrokerSenha = TestBroker::senha();
}

} // namespace

class TstBroker : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void cadeiaDeclaraExchangeEFilaExclusiva();
    void cadeiaEntregaTextoCortadoNoNul();
    void cadeiaLigadaUmaVezSo();
    void saidaPublicaEmOrdemUmPorVez();
    void saidaGuardaTextoComBrokerFora();
    void mensagens_data();
    void mensagens();
    void token_data();
    void token();
};

void TstBroker::initTestCase()
{
    if (!TestBroker::disponivel())
        QSKIP(qPrintable(TestBroker::motivoIndisponivel()));
}

void TstBroker::init()
{
    // The outbox is global and outlives a test: saidaGuardaTextoComBrokerFora ends with "ping:7"
    // still in it.
    gFilaAmqp.clear();
}

void TstBroker::cadeiaDeclaraExchangeEFilaExclusiva()
{
    TestBroker broker;
    QVERIFY2(broker.ok(), qPrintable(broker.erro()));
    OuvinteBroker estacao(broker);
    QVERIFY(estacao.pronto());

    QVERIFY(broker.listar("exchanges", {"name", "type"}).contains("logs\tfanout"));
    const QStringList filas = broker.listar("queues", {"name", "exclusive"});
    QCOMPARE(filas.size(), 1);
    QVERIFY(estacao.cadeia.fila());
    QCOMPARE(filas.first(), estacao.cadeia.fila()->name() + "\ttrue");
    // AMQP also binds each queue to the default exchange, so the list is searched, not compared
    // whole. The key is the queue's name; a fanout exchange ignores it when delivering.
    const QStringList ligacoes = broker.listar("bindings", {"source_name", "routing_key"});
    QVERIFY(ligacoes.contains("logs\t" + estacao.cadeia.fila()->name()));
}

void TstBroker::cadeiaEntregaTextoCortadoNoNul()
{
    TestBroker broker;
    QVERIFY2(broker.ok(), qPrintable(broker.erro()));
    OuvinteBroker estacao(broker);
    QVERIFY(estacao.pronto());

    // The length counts 13 bytes of text, the NUL and the 4 of "lixo", 18 in all. Without it
    // QByteArray would stop at the NUL and the cut would go untested.
    QVERIFY(broker.publicar(QByteArray("pedido_novo:7\0lixo", 18)));
    QVERIFY(broker.publicar(QByteArray("print:cozinha:caix\xc3\xa3o")));
    QTRY_COMPARE_WITH_TIMEOUT(estacao.recebidos.size(), 2, kEspera);
    QCOMPARE(estacao.recebidos.at(0), QString("pedido_novo:7"));
    QCOMPARE(estacao.recebidos.at(1), QString::fromUtf8("print:cozinha:caix\xc3\xa3o"));
}

void TstBroker::cadeiaLigadaUmaVezSo()
{
    TestBroker broker;
    QVERIFY2(broker.ok(), qPrintable(broker.erro()));
    OuvinteBroker estacao(broker);
    estacao.cadeia.acompanhar(&estacao.cliente);
    estacao.cadeia.acompanhar(&estacao.cliente);
    QVERIFY(estacao.pronto());

    QVERIFY(broker.publicar("ping:3"));
    // A chain connected twice would deliver "ping:3" twice. This wait may end before the second
    // copy arrives, but the copy would then spoil the count or the list checked after "ping:4".
    QTRY_COMPARE_WITH_TIMEOUT(estacao.recebidos.size(), 1, kEspera);
    QVERIFY(broker.publicar("ping:4"));
    QTRY_COMPARE_WITH_TIMEOUT(estacao.recebidos.size(), 2, kEspera);
    QCOMPARE(estacao.recebidos, (QStringList{"ping:3", "ping:4"}));
    // One chain: one queue on the broker.
    QCOMPARE(broker.listar("queues", {"name"}).size(), 1);
}

void TstBroker::saidaPublicaEmOrdemUmPorVez()
{
    TestBroker broker;
    QVERIFY2(broker.ok(), qPrintable(broker.erro()));
    OuvinteBroker servico(broker);
    QVERIFY(servico.pronto());
    usarBrokerDeTeste(broker);

    gFilaAmqp = QStringList{"status:7:9001:3", "ping:7", "status:7:9002:1"};
    TransmissorBroker saida;
    QSignalSpy publicados(&saida, &TransmissorBroker::publicado);

    // Each pass waits for its own publicado before the next call: after tick 1 two texts remain in
    // the outbox, after tick 3 none.
    for (int tick = 1; tick <= 3; ++tick) {
        saida.txMessage();
        QVERIFY(publicados.wait(kEspera));
        QCOMPARE(gFilaAmqp.size(), 3 - tick);
    }
    // publicado comes from the sender and does not show that the receiver has the text, so arrival
    // is waited for apart.
    QTRY_COMPARE_WITH_TIMEOUT(servico.recebidos.size(), 3, kEspera);
    QCOMPARE(servico.recebidos, (QStringList{"status:7:9001:3", "ping:7", "status:7:9002:1"}));

    // An empty outbox sends nothing.
    saida.txMessage();
    QVERIFY(!publicados.wait(500));
    QCOMPARE(servico.recebidos.size(), 3);
}

void TstBroker::saidaGuardaTextoComBrokerFora()
{
    TestBroker broker;
    QVERIFY2(broker.ok(), qPrintable(broker.erro()));
    OuvinteBroker servico(broker);
    QVERIFY(servico.pronto());

    PortaFechada fechada;
    QVERIFY(fechada.ok());
    usarBrokerDeTeste(broker, fechada.porta());
    gFilaAmqp = QStringList{"status:7:9003:3", "ping:7"};

    TransmissorBroker saida;
    QSignalSpy publicados(&saida, &TransmissorBroker::publicado);
    saida.txMessage();
    QVERIFY(saida.cliente());
    QSignalSpy erro(saida.cliente(), &QAmqpClient::error);
    QVERIFY(erro.wait(kEspera));
    saida.txMessage();   // the next tick: still down
    // The client is asked for again, so the spy sits on the one in use even if the second attempt
    // made a new object.
    QSignalSpy erro2(saida.cliente(), &QAmqpClient::error);
    QVERIFY(erro2.wait(kEspera));
    QCOMPARE(publicados.count(), 0);
    QCOMPARE(gFilaAmqp, (QStringList{"status:7:9003:3", "ping:7"}));

    // Back up: the kept text goes first.
    usarBrokerDeTeste(broker);
    // The same sender must take the new port without being rebuilt. One tick sends one text, so
    // "ping:7" stays behind.
    saida.txMessage();
    QVERIFY(publicados.wait(kEspera));
    QCOMPARE(gFilaAmqp, QStringList{"ping:7"});
    QTRY_COMPARE_WITH_TIMEOUT(servico.recebidos, QStringList{"status:7:9003:3"}, kEspera);
}

void TstBroker::mensagens_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("loja");
    QTest::addColumn<bool>("ping");
    QTest::addColumn<bool>("pedidoNovo");
    QTest::addColumn<bool>("print");

    // Station "caixa1".
    QTest::newRow("ping desta loja") << "ping:7" << 7 << true << false << false;
    QTest::newRow("ping de outra loja") << "ping:8" << 7 << false << false << false;
    QTest::newRow("ping sem loja") << "ping" << 7 << false << false << false;
    QTest::newRow("pedido_novo desta loja") << "pedido_novo:7" << 7 << false << true << false;
    // "70" starts with "7": the whole field must match, not its beginning.
    QTest::newRow("pedido_novo de outra") << "pedido_novo:70" << 7 << false << false << false;
    QTest::newRow("pedido_novo sem loja") << "pedido_novo" << 7 << false << false << false;
    // A missing store field is refused even at id 0, while "pedido_novo:x" below passes there: its
    // "x" counts as number 0, which equals id 0 and not 7.
    QTest::newRow("pedido_novo sem loja, id ainda 0") << "pedido_novo" << 0 << false << false
                                                       << false;
    QTest::newRow("pedido_novo nao numerico, id 0") << "pedido_novo:x" << 0 << false << true
                                                     << false;
    QTest::newRow("pedido_novo nao numerico, id 7") << "pedido_novo:x" << 7 << false << false
                                                     << false;
    QTest::newRow("print para esta estacao") << "print:Cozinha:caixa1" << 7 << false << false
                                             << true;
    QTest::newRow("print para outra estacao") << "print:Cozinha:caixa2" << 7 << false << false
                                              << false;
    QTest::newRow("print de dois campos") << "print:caixa1" << 7 << false << false << false;
    QTest::newRow("palavra em maiusculas") << "PING:7" << 7 << false << false << false;
}

void TstBroker::mensagens()
{
    QFETCH(QString, texto);
    QFETCH(int, loja);
    QFETCH(bool, ping);
    QFETCH(bool, pedidoNovo);
    QFETCH(bool, print);
    QCOMPARE(MensagemBroker::pingDaLoja(texto, loja), ping);
    QCOMPARE(MensagemBroker::pedidoNovoDaLoja(texto, loja), pedidoNovo);
    QCOMPARE(MensagemBroker::printParaHost(texto, "caixa1"), print);
}

void TstBroker::token_data()
{
    QTest::addColumn<QString>("guardado");
    QTest::addColumn<bool>("aceito");

    // The position gives the meaning: of the values token() checks, field 1 is the host, 6 the
    // user, 7 the password, 8 the port, 9 the vhost and 10 the API key.
    const QString dez = "svc.exemplo:pl:dbu:dbs:3306:bu:bs:5672:vh:chave";
    QTest::newRow("dez valores cifrados") << Segredo::guardar(dez) << true;
    QTest::newRow("dez valores como digitados") << dez << true;
    QTest::newRow("nove valores") << Segredo::guardar("svc:pl:dbu:dbs:3306:bu:bs:5672:vh") << false;
    QTest::newRow("onze valores") << Segredo::guardar(dez + ":x") << false;
    QTest::newRow("vazio") << QString() << false;
}

void TstBroker::token()
{
    QFETCH(QString, guardado);
    QFETCH(bool, aceito);
    // Marks left in the globals before the call: a refused token must leave them as they are, not
    // half replaced.
    gOnlineHost = "antes";
    gApiKey = "antes";
    QCOMPARE(TokenOnline::aplicar(guardado), aceito);
    QCOMPARE(gOnlineHost, aceito ? QString("svc.exemplo") : QString("antes"));
    QCOMPARE(gApiKey, aceito ? QString("chave") : QString("antes"));
    if (aceito) {
        QCOMPARE(gOnlineBrokerPorta, QString("5672"));
        QCOMPARE(gOnlineBrokerVhost, QString("vh"));
        QCOMPARE(gOnlineBrokerUsuario, QString("bu"));
        QCOMPARE(gOnlineBrokerSenha, QString("bs"));
    }
}

QTEST_MAIN(TstBroker)
#include "tst_broker.moc"
