/*
 * Sends requests to a local ServidorHttp and checks both ends of the exchange: the QJsonDocument
 * handed to the caller and the request the server recorded. The link between them is the
 * PDV_ONLINE_URL variable, which must be set once the server has an address and before the call is
 * made. That variable and the globals gOnlineHost and gApiKey belong to the whole process, so init
 * resets them before each test. urlBase checks how the address is chosen and needs no server.
 */
#include "core/globais.h"
#include "online/apinetwork.h"
#include "support/servidorhttp.h"

#include <QJsonArray>
#include <QTest>

class TstApiNetwork : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void urlBase_data();
    void urlBase();
    void respostaGet_data();
    void respostaGet();
    void corpoPutPost_data();
    void corpoPutPost();
    void limiteDeTempo();
    void autenticacaoBasic();
    void rotasDoServidor();
};

void TstApiNetwork::init()
{
    // Qt Test runs init before each data row as well, so an address left by one row, or by the
    // shell that started the program, cannot decide the next.
    qunsetenv("PDV_ONLINE_URL");
    gOnlineHost.clear();
    gApiKey = QStringLiteral("chave-123");
}

void TstApiNetwork::cleanup()
{
    qunsetenv("PDV_ONLINE_URL");
}

void TstApiNetwork::urlBase_data()
{
    QTest::addColumn<QString>("ambiente");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("base");
    QTest::newRow("host do serviço") << "" << "api.loja.exemplo" << "https://api.loja.exemplo";
    QTest::newRow("desenvolvimento local") << "" << "localhost" << "http://localhost:8000";
    QTest::newRow("sem host") << "" << "" << "";
    // The variable wins over the host and loses its final slash, so a path that begins with a
    // slash, such as /orders/teste/, does not end up with two.
    QTest::newRow("ambiente manda") << "http://127.0.0.1:9/" << "api.loja.exemplo"
                                    << "http://127.0.0.1:9";
}

void TstApiNetwork::urlBase()
{
    QFETCH(QString, ambiente);
    QFETCH(QString, host);
    QFETCH(QString, base);
    // An empty column means the variable stays unset, as init left it, and is not set to an empty
    // text.
    if (!ambiente.isEmpty())
        qputenv("PDV_ONLINE_URL", ambiente.toUtf8());
    gOnlineHost = host;
    QCOMPARE(ApiOnline::urlBase(), base);
}

void TstApiNetwork::respostaGet_data()
{
    QTest::addColumn<QString>("chave");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("corpo");
    QTest::addColumn<QByteArray>("esperado");   // compact JSON of the result; empty: empty document

    QTest::newRow("objeto") << "chave-123" << 200 << QByteArray("{\"status\": true}")
                            << QByteArray("{\"status\":true}");
    QTest::newRow("lista") << "chave-123" << 200 << QByteArray("[1, 2]") << QByteArray("[1,2]");
    // An HTTP error drops the body, whatever it says.
    QTest::newRow("erro 500 com corpo") << "chave-123" << 500 << QByteArray("{\"status\": true}")
                                        << QByteArray();
    QTest::newRow("html") << "chave-123" << 200 << QByteArray("<html>oi</html>") << QByteArray();
    // An empty key must still be sent as a header.
    QTest::newRow("chave vazia") << "" << 200 << QByteArray("{}") << QByteArray("{}");
}

void TstApiNetwork::respostaGet()
{
    QFETCH(QString, chave);
    QFETCH(int, status);
    QFETCH(QByteArray, corpo);
    QFETCH(QByteArray, esperado);
    ServidorHttp servidor;
    QVERIFY(servidor.ok());
    servidor.responder(status, corpo);
    qputenv("PDV_ONLINE_URL", servidor.url().toUtf8());
    gApiKey = chave;

    const QJsonDocument doc = apiNetworkGet(QStringLiteral("/orders/teste/"));
    // toJson on a null document returns an empty array, which is what the rows with an empty
    // expectation compare with.
    QCOMPARE(doc.toJson(QJsonDocument::Compact), esperado);

    QCOMPARE(servidor.pedidos().size(), 1);
    const ServidorHttp::Pedido &p = servidor.pedidos().first();
    QCOMPARE(p.metodo, QByteArray("GET"));
    QCOMPARE(p.caminho, QByteArray("/orders/teste/"));
    // value() returns an empty array for an absent header too, so with the empty key only
    // contains() proves that the header was sent.
    QVERIFY(p.cabecalhos.contains("x-api-key"));
    QCOMPARE(p.cabecalhos.value("x-api-key"), chave.toUtf8());
    QCOMPARE(p.cabecalhos.value("content-type"), QByteArray("application/json"));
}

void TstApiNetwork::corpoPutPost_data()
{
    QTest::addColumn<QByteArray>("metodo");
    QTest::newRow("put") << QByteArray("PUT");
    QTest::newRow("post") << QByteArray("POST");
}

void TstApiNetwork::corpoPutPost()
{
    QFETCH(QByteArray, metodo);
    ServidorHttp servidor;
    servidor.responder(200, "{\"status\": false}");
    qputenv("PDV_ONLINE_URL", servidor.url().toUtf8());
    const QJsonObject corpo{{QStringLiteral("id"), 42}, {QStringLiteral("status"), "OPEN"}};
    const QJsonDocument doc = metodo == "PUT"
                                  ? apiNetworkPut(corpo, QStringLiteral("/merchants/status"))
                                  : apiNetworkPost(corpo, QStringLiteral("/merchants/status"));
    // Compared as a QJsonValue because toBool() would also give false for a missing field.
    QCOMPARE(doc.object().value(QStringLiteral("status")), QJsonValue(false));
    QCOMPARE(servidor.pedidos().size(), 1);
    QCOMPARE(servidor.pedidos().first().metodo, metodo);
    // Parsed before comparing, so key order and spacing do not matter, but 42 must still be a
    // number.
    QCOMPARE(QJsonDocument::fromJson(servidor.pedidos().first().corpo).object(), corpo);
}

void TstApiNetwork::limiteDeTempo()
{
    // A service that never answers gives up at the limit with an empty document.
    ServidorHttp servidor;
    servidor.naoResponder();
    qputenv("PDV_ONLINE_URL", servidor.url().toUtf8());
    const QJsonDocument doc =
        ApiOnline::requisitar(QByteArrayLiteral("GET"), QStringLiteral("/orders/teste/"), nullptr, 300);
    QVERIFY(doc.isNull());
    // The request did arrive, so the null document comes from the missing reply and not from a
    // failed connection.
    QCOMPARE(servidor.pedidos().size(), 1);
}

// The service asks for Basic credentials: the fixed user and the password setting answer.
void TstApiNetwork::autenticacaoBasic()
{
    ServidorHttp servidor;
    servidor.exigirBasic();
    servidor.responder(200, "{\"status\": true}");
    qputenv("PDV_ONLINE_URL", servidor.url().toUtf8());
    qputenv("PDV_ONLINE_API_SENHA", "Senha16Caracter1");
    const QJsonDocument doc = apiNetworkGet(QStringLiteral("/orders/teste/"));
    // Removed before the first comparison: a failing QCOMPARE leaves the function at once, and
    // cleanup does not clear this variable.
    qunsetenv("PDV_ONLINE_API_SENHA");
    QCOMPARE(doc.toJson(QJsonDocument::Compact), QByteArray("{\"status\":true}"));
    const QList<ServidorHttp::Pedido> &pedidos = servidor.pedidos();
    QVERIFY(!pedidos.isEmpty());
    // A client may ask once without credentials and repeat after the challenge, so the number of
    // requests is left open and the last one must carry them.
    QCOMPARE(pedidos.last().credenciais, QByteArray("admin:Senha16Caracter1"));
    for (const ServidorHttp::Pedido &p : pedidos)
        QCOMPARE(p.caminho, QByteArray("/orders/teste/"));
}

// The stand-in's routes: per method and path, the last reply repeating, 404 elsewhere.
void TstApiNetwork::rotasDoServidor()
{
    ServidorHttp servidor;
    qputenv("PDV_ONLINE_URL", servidor.url().toUtf8());
    ServidorHttp::Resposta um, dois;
    um.corpo = "[1]";
    dois.corpo = "[2]";
    servidor.rota("GET", "/a", {um, dois});
    servidor.rota("PUT", "/a", 200, "[3]");
    // The query takes no part in the match: /a?x=1 uses up the first reply of GET /a. The next
    // call gets [2], and so does the third, as the list has ended.
    QCOMPARE(apiNetworkGet(QStringLiteral("/a?x=1")).toJson(QJsonDocument::Compact), QByteArray("[1]"));
    QCOMPARE(apiNetworkGet(QStringLiteral("/a")).toJson(QJsonDocument::Compact), QByteArray("[2]"));
    QCOMPARE(apiNetworkGet(QStringLiteral("/a")).toJson(QJsonDocument::Compact), QByteArray("[2]"));
    QCOMPARE(apiNetworkPut(QJsonObject(), QStringLiteral("/a")).toJson(QJsonDocument::Compact),
             QByteArray("[3]"));
    QVERIFY(apiNetworkGet(QStringLiteral("/b")).isNull());
    // Three GETs and one PUT on /a plus one GET on /b: a request answered with 404 is recorded
    // too.
    QCOMPARE(servidor.pedidos().size(), 5);
    QCOMPARE(servidor.pedidos().last().caminho, QByteArray("/b"));
    QCOMPARE(servidor.pedidosEm("GET", "/a").size(), 3);
}

QTEST_MAIN(TstApiNetwork)
#include "tst_apinetwork.moc"
