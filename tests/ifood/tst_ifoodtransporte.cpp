// The HTTP road to iFood: methods, headers and bodies as sent, what each
// routine makes of the reply, the choice of API, the addresses and the time limit.

#include "core/globais.h"
#include "ifood/transporte.h"
#include "support/marketplaceifood.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QFile>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

enum Rotina { Post, Get, Put, Patch, PostForm };

QJsonDocument documento(const QString &texto)
{
    QJsonObject o;
    o.insert(QStringLiteral("nome"), texto);
    return QJsonDocument(o);
}

// Sends through one routine to the merchant stand-in's path "teste".
QVariant chamar(Rotina rotina, const QString &token, const QJsonDocument &doc)
{
    const QString url = urlIfood(ApiIfood::Merchant, QStringLiteral("teste"));
    // Post, Put and Patch give an int code, where 0 is success. Get and PostForm give a document,
    // turned here into compact text; a null document becomes an empty byte array.
    switch (rotina) {
    case Post:
        return networkPost(url, token, doc);
    case Get:
        return iFood_networkGet(url, token, false).toJson(QJsonDocument::Compact);
    case Put:
        return iFood_networkPut(url, token, doc);
    case Patch:
        return networkPatch(url, token, doc);
    case PostForm:
        return networkPostForm(url, token, doc).toJson(QJsonDocument::Compact);
    }
    // Reached only for a value outside the enum, since each of its members returns above.
    return QVariant();
}

} // namespace

class TstIfoodTransporte : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void pedidos_data();
    void pedidos();
    void respostas_data();
    void respostas();
    void geracao_data();
    void geracao();
    void caminhos();
    void enderecos_data();
    void enderecos();
    void semResposta();
    void multipart();

private:
    QScopedPointer<MarketplaceIfood> m_ifood;
};

void TstIfoodTransporte::init()
{
    limparGlobaisIfood();
    // A time limit inherited from the environment would change how long the routines wait. cleanup
    // clears it again because semResposta sets its own.
    qunsetenv("PDV_IFOOD_LIMITE_MS");
    m_ifood.reset(new MarketplaceIfood);
    QVERIFY(m_ifood->ok());
}

void TstIfoodTransporte::cleanup()
{
    m_ifood.reset();
    qunsetenv("PDV_IFOOD_LIMITE_MS");
}

// The rows fix how the routines differ. The POST routines leave out the authorization header when
// there is no token, while GET and PATCH then send "bearer" alone. JSON goes out as UTF-8 by POST
// but as Latin-1 by PUT and PATCH.
void TstIfoodTransporte::pedidos_data()
{
    QTest::addColumn<int>("rotina");
    QTest::addColumn<QString>("token");
    QTest::addColumn<QJsonDocument>("doc");
    QTest::addColumn<QByteArray>("metodo");
    QTest::addColumn<QByteArray>("tipo");
    QTest::addColumn<QByteArray>("autorizacao");   // "-": no header
    QTest::addColumn<QByteArray>("corpo");          // exact body, or a part of it after "~"

    QTest::newRow("POST vazio, sem token") << int(Post) << "" << QJsonDocument() << QByteArray("POST")
                                           << QByteArray("application/json") << QByteArray("-")
                                           << QByteArray("");
    QTest::newRow("POST de objeto vazio") << int(Post) << "tk" << QJsonDocument(QJsonObject())
                                          << QByteArray("POST") << QByteArray("application/json")
                                          << QByteArray("bearer tk") << QByteArray("{\n}\n");
    // The literal is split before "es" because a hex escape takes every hex digit that follows,
    // and the e would become part of it.
    QTest::newRow("POST em UTF-8") << int(Post) << "tk" << documento(QStringLiteral("Refeições"))
                                   << QByteArray("POST") << QByteArray("application/json")
                                   << QByteArray("bearer tk") << QByteArray("~Refei\xc3\xa7\xc3\xb5" "es");
    QTest::newRow("GET sem token") << int(Get) << "" << QJsonDocument() << QByteArray("GET")
                                   << QByteArray() << QByteArray("bearer") << QByteArray("");
    QTest::newRow("PUT em Latin-1") << int(Put) << "tk" << documento(QStringLiteral("Refeições"))
                                    << QByteArray("PUT") << QByteArray("application/json")
                                    << QByteArray("bearer tk") << QByteArray("~Refei\xe7\xf5" "es");
    QTest::newRow("PATCH em Latin-1") << int(Patch) << "" << documento(QStringLiteral("Refeições"))
                                      << QByteArray("PATCH") << QByteArray("application/json")
                                      << QByteArray("bearer") << QByteArray("~Refei\xe7\xf5" "es");
    // The euro sign has no place in Latin-1, so it is sent as a question mark and the text "a€b"
    // arrives as "a?b".
    QTest::newRow("PUT acima de U+00FF") << int(Put) << "tk" << documento(QStringLiteral("a€b"))
                                         << QByteArray("PUT") << QByteArray("application/json")
                                         << QByteArray("bearer tk") << QByteArray("~\"a?b\"");
    // The routine changes only the content type: the body is still the JSON text of the document,
    // not encoded name and value pairs.
    QTest::newRow("POST de formulário") << int(PostForm) << "" << documento(QStringLiteral("x"))
                                        << QByteArray("POST")
                                        << QByteArray("application/x-www-form-urlencoded")
                                        << QByteArray("-") << QByteArray("~\"nome\": \"x\"");
}

void TstIfoodTransporte::pedidos()
{
    QFETCH(int, rotina);
    QFETCH(QString, token);
    QFETCH(QJsonDocument, doc);
    QFETCH(QByteArray, metodo);
    QFETCH(QByteArray, tipo);
    QFETCH(QByteArray, autorizacao);
    QFETCH(QByteArray, corpo);
    m_ifood->merchant.responder(200, "{}");

    chamar(Rotina(rotina), token, doc);

    QCOMPARE(m_ifood->merchant.pedidos().size(), 1);
    const ServidorHttp::Pedido p = m_ifood->merchant.pedidos().first();
    QCOMPARE(p.metodo, metodo);
    QCOMPARE(p.caminho, QByteArray("/teste"));
    // value() gives an empty array for a missing header, which is what the GET row expects.
    QCOMPARE(p.cabecalhos.value("content-type"), tipo);
    if (autorizacao == "-")
        QVERIFY(!p.cabecalhos.contains("authorization"));
    else
        QCOMPARE(p.cabecalhos.value("authorization"), autorizacao);
    // A leading tilde marks a fragment to look for, used where the full layout of the JSON does
    // not matter. Without it the body must match byte for byte.
    if (corpo.startsWith('~'))
        QVERIFY2(p.corpo.contains(corpo.mid(1)), p.corpo.constData());
    else
        QCOMPARE(p.corpo, corpo);
    // The length has to count encoded bytes, not characters: "Refeições" has 9 characters but
    // takes 11 bytes in UTF-8 and 9 in Latin-1.
    if (metodo == "POST" || metodo == "PUT" || metodo == "PATCH")
        QCOMPARE(p.cabecalhos.value("content-length").toInt(), p.corpo.size());
}

// The routines that return a code go by the outcome of the request, even when an error comes with
// valid JSON. GET hands over whatever JSON arrived, so its caller has to look inside the document
// to notice a 404.
void TstIfoodTransporte::respostas_data()
{
    QTest::addColumn<int>("rotina");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("corpo");
    QTest::addColumn<QByteArray>("tipo");
    QTest::addColumn<QVariant>("resultado");   // code: 0 or -1 for "non-zero"; document: its compact text

    QTest::newRow("POST 200") << int(Post) << 200 << QByteArray("{}") << QByteArray("application/json")
                              << QVariant(0);
    QTest::newRow("POST 500 com JSON") << int(Post) << 500 << QByteArray("{\"erro\":\"x\"}")
                                       << QByteArray("application/json") << QVariant(-1);
    QTest::newRow("PUT 401") << int(Put) << 401 << QByteArray() << QByteArray("text/plain")
                             << QVariant(-1);
    QTest::newRow("PATCH 204") << int(Patch) << 204 << QByteArray() << QByteArray("text/plain")
                               << QVariant(0);
    QTest::newRow("GET 404 com objeto JSON")
        << int(Get) << 404 << QByteArray("{\"code\":\"NotFound\"}") << QByteArray("application/json")
        << QVariant(QByteArray("{\"code\":\"NotFound\"}"));
    // A body that is not JSON gives a null document, seen here as empty text.
    QTest::newRow("GET com página HTML") << int(Get) << 502 << QByteArray("<html>erro</html>")
                                         << QByteArray("text/html") << QVariant(QByteArray(""));
    QTest::newRow("GET de lista") << int(Get) << 200 << QByteArray("[1,2]")
                                  << QByteArray("application/json") << QVariant(QByteArray("[1,2]"));
}

void TstIfoodTransporte::respostas()
{
    QFETCH(int, rotina);
    QFETCH(int, status);
    QFETCH(QByteArray, corpo);
    QFETCH(QByteArray, tipo);
    QFETCH(QVariant, resultado);
    m_ifood->merchant.responder(status, corpo, tipo);

    const QVariant obtido = chamar(Rotina(rotina), QStringLiteral("tk"), documento(QStringLiteral("a")));

    // The type held by the expected value selects the check: an int stands for a result code,
    // anything else for the text of a document. For failures only a non-zero code is required, not
    // a particular one.
    if (resultado.type() == QVariant::Int && resultado.toInt() == -1)
        QVERIFY(obtido.toInt() != 0);
    else if (resultado.type() == QVariant::Int)
        QCOMPARE(obtido.toInt(), 0);
    else
        QCOMPARE(obtido.toByteArray(), resultado.toByteArray());
}

// Only the exact text "4" selects the merchant API; an empty version and "v4" both fall to the POS
// API.
void TstIfoodTransporte::geracao_data()
{
    QTest::addColumn<QString>("versao");
    QTest::addColumn<bool>("merchant");
    QTest::newRow("4") << "4" << true;
    QTest::newRow("3") << "3" << false;
    QTest::newRow("vazia") << "" << false;
    QTest::newRow("v4") << "v4" << false;
}

void TstIfoodTransporte::geracao()
{
    QFETCH(QString, versao);
    QFETCH(bool, merchant);
    gVersaoApiIfood = versao;
    QCOMPARE(apiMerchantIfood(versao), merchant);

    // The line above tests the rule with an argument, whereas apiIfood() takes the version from
    // the global. The request then shows which server it really reached.
    iFood_networkGet(urlIfood(apiIfood(), QStringLiteral("v1.0/x")), QString(), false);

    QCOMPARE(m_ifood->merchant.pedidos().size(), merchant ? 1 : 0);
    QCOMPARE(m_ifood->pos.pedidos().size(), merchant ? 0 : 1);
}

// Text in the template is sent as written, so "%3A" and ":" both stay as they are, while arguments
// are percent-encoded as single path segments.
void TstIfoodTransporte::caminhos()
{
    m_ifood->pos.responder(200, "{}");
    iFood_networkGet(urlIfood(ApiIfood::Pos, QStringLiteral("v2.0/events%3Apolling")), QString(), false);
    iFood_networkGet(urlIfood(ApiIfood::Pos, QStringLiteral("order/v1.0/events:polling")), QString(), false);
    iFood_networkGet(urlIfood(ApiIfood::Pos, QStringLiteral("v1.0/orders/%1/statuses/x"),
                              {QStringLiteral("a1b2-c3d4")}), QString(), false);
    // The slash and question mark in "g/1?x" become %2F and %3F, so they cannot open a new segment
    // or a query. An argument that is already encoded is encoded again: "s 2%3A" is sent as
    // s%202%253A.
    iFood_networkGet(urlIfood(ApiIfood::Pos, QStringLiteral("v1.0/option_groups/%1/skus/%2"),
                              {QStringLiteral("g/1?x"), QStringLiteral("s 2%3A")}), QString(), false);

    const QList<ServidorHttp::Pedido> &p = m_ifood->pos.pedidos();
    QCOMPARE(p.size(), 4);
    QCOMPARE(p.at(0).caminho, QByteArray("/v2.0/events%3Apolling"));
    QCOMPARE(p.at(1).caminho, QByteArray("/order/v1.0/events:polling"));
    QCOMPARE(p.at(2).caminho, QByteArray("/v1.0/orders/a1b2-c3d4/statuses/x"));
    QCOMPARE(p.at(3).caminho, QByteArray("/v1.0/option_groups/g%2F1%3Fx/skus/s%202%253A"));
}

// Plain http is accepted for the local machine only; other hosts need https, and another scheme is
// refused even for a local address.
void TstIfoodTransporte::enderecos_data()
{
    QTest::addColumn<QString>("endereco");
    QTest::addColumn<bool>("aceito");
    QTest::newRow("https") << "https://ifood.exemplo/api/" << true;
    QTest::newRow("http local") << "http://localhost:1" << true;
    QTest::newRow("http de fora") << "http://ifood.exemplo" << false;
    QTest::newRow("outro esquema") << "ftp://127.0.0.1" << false;
}

void TstIfoodTransporte::enderecos()
{
    QFETCH(QString, endereco);
    QFETCH(bool, aceito);
    // Replaces the base address for this row. The accepted rows only inspect the text that is
    // built, so nothing is sent to those hosts.
    qputenv("PDV_IFOOD_URL", endereco.toUtf8());
    const QString url = urlIfood(ApiIfood::Merchant, QStringLiteral("a/%1"), {QStringLiteral("b")});
    if (aceito) {
        QVERIFY(url.endsWith(QLatin1String("/a/b")));
        // The first row's base ends in a slash, which must not be doubled when the path is joined.
        QVERIFY(!url.contains(QLatin1String("//a/")));
    } else {
        QVERIFY(url.isEmpty());
        // Nothing is sent, and the call fails like a network error.
        QVERIFY(networkPost(url, QStringLiteral("tk"), QJsonDocument()) != 0);
        QVERIFY(iFood_networkGet(url, QStringLiteral("tk"), true).isNull());
    }
    // Both variables must be gone before the built-in base addresses can be seen.
    qunsetenv("PDV_IFOOD_URL");
    qunsetenv("PDV_IFOOD_POS_URL");
    QCOMPARE(urlBaseIfood(ApiIfood::Merchant), QStringLiteral("https://merchant-api.ifood.com.br"));
    QCOMPARE(urlBaseIfood(ApiIfood::Pos), QStringLiteral("https://pos-api.ifood.com.br"));
}

// The server accepts the request and never replies, so only the routine's own time limit, set here
// to 400 ms, can end the wait.
void TstIfoodTransporte::semResposta()
{
    qputenv("PDV_IFOOD_LIMITE_MS", "400");
    ServidorHttp::Resposta nunca;
    nunca.responder = false;
    m_ifood->merchant.rota("POST", "/teste", {nunca});
    m_ifood->merchant.rota("GET", "/teste", {nunca});
    // Declared before the timer, so it outlives the timer whose handler refers to it.
    int batidas = 0;
    QTimer relogio;
    connect(&relogio, &QTimer::timeout, [&batidas] { ++batidas; });
    // The timer belongs to the same thread as the blocking call. It can tick during the wait only
    // if the routine keeps an event loop running, which is what the count shows further down.
    relogio.start(20);
    QElapsedTimer decorrido;
    decorrido.start();

    const int erro = networkPost(urlIfood(ApiIfood::Merchant, QStringLiteral("teste")),
                                 QStringLiteral("tk"), QJsonDocument());

    // Given up by the time limit (the request aborted), well before the default one.
    QCOMPARE(erro, int(QNetworkReply::OperationCanceledError));
    // The request went out: the stand-in, on this thread, may read it only
    // once the wait is over.
    QTRY_COMPARE(m_ifood->merchant.pedidos().size(), 1);
    // A wide upper bound that tolerates a slow machine but still fails if the 400 ms setting is
    // ignored for a much longer wait.
    QVERIFY2(decorrido.elapsed() < 20000, "esperou além do limite");
    QVERIFY(batidas > 0);
    QVERIFY(iFood_networkGet(urlIfood(ApiIfood::Merchant, QStringLiteral("teste")),
                             QString(), false).isNull());
}

// Sends a product once with a photo and once without: the first request must have two parts, the
// second only the JSON part.
void TstIfoodTransporte::multipart()
{
    QTemporaryDir pasta;
    QVERIFY(pasta.isValid());
    const QString foto = pasta.filePath(QStringLiteral("foto.jpg"));
    // The content holds a line break followed by two dashes, like the start of a boundary, and a
    // zero byte. The explicit length is needed because the zero would otherwise end the text; 20
    // is the 19 bytes written plus the literal's closing zero.
    const QByteArray bytes("\xff\xd8\xff\xe0 jpeg \r\n--x\0fim", 20);
    {
        // The inner block destroys the file object, which flushes and closes it before the routine
        // opens the same path.
        QFile f(foto);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    m_ifood->pos.rota("PATCH", "/v1.0/skus/S1", 200, "{\"ok\":true}");
    m_ifood->pos.rota("POST", "/v1.0/skus", 500, "{}");
    const QJsonDocument sku = documento(QStringLiteral("Refeições"));

    QJsonDocument resposta;
    QCOMPARE(iFood_networkMultipart("PATCH", urlIfood(ApiIfood::Pos, QStringLiteral("v1.0/skus/%1"),
                                                      {QStringLiteral("S1")}),
                                    QStringLiteral("tk"), sku, foto, &resposta),
             0);
    // An empty photo path means no file part. The reply pointer is left out, and the 500 has to
    // come back as a non-zero code.
    QVERIFY(iFood_networkMultipart("POST", urlIfood(ApiIfood::Pos, QStringLiteral("v1.0/skus")),
                                   QStringLiteral("tk"), sku, QString())
            != 0);

    QCOMPARE(resposta.object().value(QStringLiteral("ok")).toBool(), true);
    const QList<ServidorHttp::Pedido> &p = m_ifood->pos.pedidos();
    QCOMPARE(p.size(), 2);
    // Only the start is compared because the boundary that follows is generated for the request.
    QVERIFY(p.at(0).cabecalhos.value("content-type").startsWith("multipart/form-data; boundary="));
    QCOMPARE(p.at(0).cabecalhos.value("authorization"), QByteArray("bearer tk"));
    const QList<ServidorHttp::Parte> partes = ServidorHttp::partes(p.at(0));
    QCOMPARE(partes.size(), 2);
    QCOMPARE(partes.at(0).nome, QByteArray("sku"));
    QCOMPARE(QJsonDocument::fromJson(partes.at(0).corpo), sku);
    // Inside a multipart body the JSON is UTF-8 even with PATCH, unlike the Latin-1 body that
    // networkPatch sends.
    QVERIFY(partes.at(0).corpo.contains("Refei\xc3\xa7\xc3\xb5" "es"));
    QCOMPARE(partes.at(1).nome, QByteArray("file"));
    QCOMPARE(partes.at(1).cabecalhos.value("content-type"), QByteArray("image/jpeg"));
    // The photo must arrive byte for byte, with its line break and zero byte intact.
    QCOMPARE(partes.at(1).corpo, bytes);
    const QList<ServidorHttp::Parte> soSku = ServidorHttp::partes(p.at(1));
    QCOMPARE(soSku.size(), 1);
    QCOMPARE(soSku.at(0).nome, QByteArray("sku"));
}

QTEST_MAIN(TstIfoodTransporte)
#include "tst_ifoodtransporte.moc"
