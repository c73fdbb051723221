// Reports of an order's progress to iFood: each call's request on either API,
// its result, the rule for an empty token, and the dispatch-list follow-up.

#include "core/globais.h"
#include "ifood/statusifood.h"
#include "support/marketplaceifood.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <functional>

namespace {

using Chamada = std::function<bool(const QString &token)>;

// The expected paths spell this id out as ord-1, so a change here has to be made in the data rows
// too.
const QString kId = QStringLiteral("ord-1");

// Maps the name in a row's "chamada" column to the call it stands for, giving functions with
// different parameters one shape. The name must match a key exactly: QMap::value() returns an
// empty function for an unknown one, and calling that throws std::bad_function_call.
QMap<QString, Chamada> chamadas()
{
    // Nothing is sent while the map is built; a request goes out only when an entry is called.
    // iFood_Delivery takes no token parameter, so its entry puts the row's token in gIfoodToken
    // first.
    return {
        {"Confirmation", [](const QString &t) { return iFood_Confirmation(kId, t); }},
        {"ReadyToDeliver", [](const QString &t) { return iFood_ReadyToDeliver(kId, t); }},
        {"Dispatch", [](const QString &t) { return iFood_Dispatch(kId, t); }},
        {"CancellationRequested",
         [](const QString &t) { return iFood_CancellationRequested(501, "PROBLEMAS DE SISTEMA", kId, t); }},
        {"ConsumerCancellationAccepted",
         [](const QString &t) { return iFood_ConsumerCancellationAccepted(kId, t); }},
        {"ConsumerCancellationDenied",
         [](const QString &t) { return iFood_ConsumerCancellationDenied(kId, t); }},
        {"Delivery", [](const QString &t) { gIfoodToken = t; return iFood_Delivery(kId); }},
        {"Integration2", [](const QString &t) { return iFood_Integration2(kId, t); }},
        {"Integration2V3", [](const QString &t) { return iFood_Integration2V3(kId, t); }},
        {"Rejection2", [](const QString &t) { return iFood_Rejection2("sem entregador", kId, t); }},
        {"CancellationRequested2", [](const QString &t) { return iFood_CancellationRequested2(kId, t); }},
        {"Acknowledgment2",
         [](const QString &t) {
             // The smallest useful list, one event with its id; the matching row expects it to be
             // sent unchanged.
             return iFood_Acknowledgment2(QJsonDocument(QJsonArray{QJsonObject{{"id", "ev-1"}}}), t);
         }},
    };
}

} // namespace

// Two layers are tested. relatos() calls each reporting function directly and checks its request
// and result, while acompanhamento() goes through atualStatusIfood, which chooses the report from
// the API generation and the order's text. Both are driven by tables, with the merchant and POS
// test servers recording what arrives; gVersaoApiIfood decides which of the two should be called.
class TstIfoodStatus : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void relatos_data();
    void relatos();
    void acompanhamento_data();
    void acompanhamento();
    void acompanhamentoSemToken();
    void leituraDoPedido();

private:
    QScopedPointer<MarketplaceIfood> m_ifood;
};

// The globals are cleared before the servers are created, and ok() stops the test early if they
// did not start.
void TstIfoodStatus::init()
{
    limparGlobaisIfood();
    m_ifood.reset(new MarketplaceIfood);
    QVERIFY(m_ifood->ok());
}

// The globals are cleared here as well, since the tests leave a token, a host and an API
// generation in them.
void TstIfoodStatus::cleanup()
{
    m_ifood.reset();
    limparGlobaisIfood();
}

// A path is written with its server in front, "/merchant:" or "/pos:", so one column tells both
// where the request must arrive and at which address. relatos() splits the two at the first colon.
void TstIfoodStatus::relatos_data()
{
    QTest::addColumn<QString>("chamada");
    QTest::addColumn<QString>("geracao");
    QTest::addColumn<QString>("token");
    QTest::addColumn<int>("status");          // reply of the stand-in
    QTest::addColumn<QByteArray>("caminho");  // empty: nothing sent
    QTest::addColumn<QByteArray>("corpo");    // compact JSON; empty: zero-length body
    QTest::addColumn<bool>("resultado");

    // The merchant API takes the code as text, "501", with the explanation under "reason"; the POS
    // row below expects the number 501 and "details".
    QTest::newRow("cancelamento, merchant") << "CancellationRequested" << "4" << "tk" << 200
        << QByteArray("/merchant:/order/v1.0/orders/ord-1/requestCancellation")
        << QByteArray(R"({"cancellationCode":"501","reason":"PROBLEMAS DE SISTEMA"})") << true;
    QTest::newRow("cancelamento, POS") << "CancellationRequested" << "3" << "tk" << 200
        << QByteArray("/pos:/v3.0/orders/ord-1/statuses/cancellationRequested")
        << QByteArray(R"({"cancellationCode":501,"details":"PROBLEMAS DE SISTEMA"})") << true;
    // A cancellation with no token is refused locally on both APIs: false, and no request.
    QTest::newRow("cancelamento, merchant, sem token") << "CancellationRequested" << "4" << "" << 200
        << QByteArray() << QByteArray() << false;
    QTest::newRow("cancelamento, POS, sem token") << "CancellationRequested" << "3" << "" << 200
        << QByteArray() << QByteArray() << false;
    // The request is the same as in the successful row; only the reply differs, and a 500 turns
    // the result into false.
    QTest::newRow("cancelamento, 500") << "CancellationRequested" << "4" << "tk" << 500
        << QByteArray("/merchant:/order/v1.0/orders/ord-1/requestCancellation")
        << QByteArray(R"({"cancellationCode":"501","reason":"PROBLEMAS DE SISTEMA"})") << false;
    // Unlike a cancellation, a confirmation is sent even without a token, and its result depends
    // on the reply alone.
    QTest::newRow("confirmação, merchant, sem token") << "Confirmation" << "4" << "" << 200
        << QByteArray("/merchant:/order/v1.0/orders/ord-1/confirm") << QByteArray() << true;
    QTest::newRow("confirmação, POS") << "Confirmation" << "3" << "tk" << 200
        << QByteArray("/pos:/v1.0/orders/ord-1/statuses/confirmation") << QByteArray() << true;
    QTest::newRow("confirmação, 500") << "Confirmation" << "3" << "tk" << 500
        << QByteArray("/pos:/v1.0/orders/ord-1/statuses/confirmation") << QByteArray() << false;
    QTest::newRow("pronto, merchant") << "ReadyToDeliver" << "4" << "tk" << 200
        << QByteArray("/merchant:/order/v1.0/orders/ord-1/readyToPickup") << QByteArray() << true;
    // The token rule belongs to each call: this one sends nothing on the POS API without a token,
    // while the confirmation and dispatch rows on the merchant API go out.
    QTest::newRow("pronto, POS, sem token") << "ReadyToDeliver" << "3" << "" << 200 << QByteArray()
        << QByteArray() << false;
    QTest::newRow("pronto, POS") << "ReadyToDeliver" << "3" << "tk" << 200
        << QByteArray("/pos:/v2.0/orders/ord-1/statuses/readyToDeliver") << QByteArray() << true;
    QTest::newRow("despacho, merchant, sem token") << "Dispatch" << "4" << "" << 200
        << QByteArray("/merchant:/order/v1.0/orders/ord-1/dispatch") << QByteArray() << true;
    QTest::newRow("despacho, POS, 500") << "Dispatch" << "3" << "tk" << 500
        << QByteArray("/pos:/v1.0/orders/ord-1/statuses/dispatch") << QByteArray() << false;
    // Answers to a customer's cancellation are sent only on the POS API. On the merchant one the
    // call returns false with no request, even with a token at hand.
    QTest::newRow("aceite do cliente, merchant") << "ConsumerCancellationAccepted" << "4" << "tk" << 200
        << QByteArray() << QByteArray() << false;
    // On the POS API the answer is sent even without a token.
    QTest::newRow("aceite do cliente, POS") << "ConsumerCancellationAccepted" << "3" << "" << 200
        << QByteArray("/pos:/v2.0/orders/ord-1/statuses/consumerCancellationAccepted") << QByteArray()
        << true;
    QTest::newRow("recusa do cliente, merchant") << "ConsumerCancellationDenied" << "4" << "tk" << 200
        << QByteArray() << QByteArray() << false;
    QTest::newRow("recusa do cliente, POS") << "ConsumerCancellationDenied" << "3" << "tk" << 500
        << QByteArray("/pos:/v2.0/orders/ord-1/statuses/consumerCancellationDenied") << QByteArray()
        << false;
    // Delivery reports true even when the server replies 500, so its result does not tell whether
    // iFood took the report.
    QTest::newRow("entrega, POS, 500") << "Delivery" << "3" << "tk" << 500
        << QByteArray("/pos:/v1.0/orders/ord-1/statuses/delivery") << QByteArray() << true;
    // On the merchant API there is no delivery report to send, and the call still returns true.
    QTest::newRow("entrega, merchant") << "Delivery" << "4" << "tk" << 200 << QByteArray()
        << QByteArray() << true;
    // The two integration calls differ in address: this one posts to v1.0, the next to v3.0.
    QTest::newRow("integração") << "Integration2" << "3" << "" << 200
        << QByteArray("/pos:/v1.0/orders/ord-1/statuses/integration") << QByteArray() << true;
    QTest::newRow("integração v3") << "Integration2V3" << "3" << "tk" << 500
        << QByteArray("/pos:/v3.0/orders/ord-1/statuses/integration") << QByteArray() << false;
    QTest::newRow("rejeição") << "Rejection2" << "3" << "tk" << 200
        << QByteArray("/pos:/v1.0/orders/ord-1/statuses/rejection")
        << QByteArray(R"({"details":"sem entregador"})") << true;
    // A rejection needs a token, as a cancellation does; the integration report above and the
    // acknowledgment below do not.
    QTest::newRow("rejeição sem token") << "Rejection2" << "3" << "" << 200 << QByteArray()
        << QByteArray() << false;
    QTest::newRow("cancelamento v2 sem token") << "CancellationRequested2" << "3" << "" << 200
        << QByteArray() << QByteArray() << false;
    QTest::newRow("confirmação de eventos") << "Acknowledgment2" << "3" << "" << 200
        << QByteArray("/pos:/v1.0/events/acknowledgment") << QByteArray(R"([{"id":"ev-1"}])") << true;
}

// Runs one row: sets the API generation, makes the named call, then checks its result, the number
// of requests and the content of the single one expected.
void TstIfoodStatus::relatos()
{
    QFETCH(QString, chamada);
    QFETCH(QString, geracao);
    QFETCH(QString, token);
    QFETCH(int, status);
    QFETCH(QByteArray, caminho);
    QFETCH(QByteArray, corpo);
    QFETCH(bool, resultado);
    gVersaoApiIfood = geracao;
    // Both servers give the same reply, so a call sent to the wrong one still gets an answer and
    // is caught by the request counts below, not by a connection error.
    m_ifood->merchant.responder(status, "{}");
    m_ifood->pos.responder(status, "{}");

    QCOMPARE(chamadas().value(chamada)(token), resultado);

    // An empty path means the call must stay silent on both servers, which leaves no request to
    // examine.
    if (caminho.isEmpty()) {
        QCOMPARE(m_ifood->total(), 0);
        return;
    }
    // One request in total and one on the expected server together prove that the other server
    // received nothing.
    QCOMPARE(m_ifood->total(), 1);
    const bool merchant = caminho.startsWith("/merchant:");
    const ServidorHttp &servidor = merchant ? m_ifood->merchant : m_ifood->pos;
    QCOMPARE(servidor.pedidos().size(), 1);
    const ServidorHttp::Pedido p = servidor.pedidos().first();
    QCOMPARE(p.metodo, QByteArray("POST"));
    // Drops the server's prefix: in "/pos:/v1.0/orders/..." the first colon is at index 4, so the
    // path compared starts at index 5, "/v1.0/orders/...".
    QCOMPARE(p.caminho, caminho.mid(caminho.indexOf(':') + 1));
    // The JSON content type is expected even when the body has zero length.
    QCOMPARE(p.cabecalhos.value("content-type"), QByteArray("application/json"));
    // Without a token the header must be missing altogether, not sent with an empty value.
    if (token.isEmpty())
        QVERIFY(!p.cabecalhos.contains("authorization"));
    else
        QCOMPARE(p.cabecalhos.value("authorization"), "bearer " + token.toUtf8());
    // An empty body is compared raw, because text that is not valid JSON would also turn into an
    // empty result once parsed and written again. Other bodies are parsed first, so spacing and
    // key order do not matter, but 501 and "501" still differ.
    if (corpo.isEmpty())
        QCOMPARE(p.corpo, QByteArray());
    else
        QCOMPARE(QJsonDocument::fromJson(p.corpo).toJson(QJsonDocument::Compact), corpo);
}

// The text is a list separated by colons, and its ninth field holds the mode: "a" to "h" fill
// indexes 0 to 7, TAKEOUT or DELIVERY is index 8. DELIVERY leads to the dispatch report and
// TAKEOUT to the ready one, each at the address of the API generation in use.
void TstIfoodStatus::acompanhamento_data()
{
    QTest::addColumn<QString>("geracao");
    QTest::addColumn<QString>("obsFinal");
    QTest::addColumn<QByteArray>("caminho");

    QTest::newRow("retirada, merchant") << "4" << "a:b:c:d:e:f:g:h:TAKEOUT:x::y:z:"
                                        << QByteArray("/order/v1.0/orders/ord-1/readyToPickup");
    QTest::newRow("retirada, POS") << "3" << "a:b:c:d:e:f:g:h:TAKEOUT:x::y:z:"
                                   << QByteArray("/v2.0/orders/ord-1/statuses/readyToDeliver");
    QTest::newRow("entrega, merchant") << "4" << "a:b:c:d:e:f:g:h:DELIVERY:x::y:z:"
                                       << QByteArray("/order/v1.0/orders/ord-1/dispatch");
    QTest::newRow("entrega, POS") << "3" << "a:b:c:d:e:f:g:h:DELIVERY:x::y:z:"
                                  << QByteArray("/v1.0/orders/ord-1/statuses/dispatch");
    // With only three fields there is no mode to read, and the order is reported as dispatched.
    QTest::newRow("texto curto") << "3" << "a:b:c" << QByteArray("/v1.0/orders/ord-1/statuses/dispatch");
    // The mode is compared by exact case: "delivery" is not DELIVERY, so the order is reported as
    // ready. A missing mode and an unknown one therefore lead to different reports.
    QTest::newRow("modo em minúsculas") << "3" << "a:b:c:d:e:f:g:h:delivery"
                                        << QByteArray("/v2.0/orders/ord-1/statuses/readyToDeliver");
}

void TstIfoodStatus::acompanhamento()
{
    QFETCH(QString, geracao);
    QFETCH(QString, obsFinal);
    QFETCH(QByteArray, caminho);
    gVersaoApiIfood = geracao;
    // A token at hand on both APIs: in memory and valid (merchant), or still
    // counted valid (POS).
    gIfoodToken = QStringLiteral("tk");
    // This uses the real clock, so the expiry is set an hour ahead to keep the token from running
    // out during the test.
    gIfoodTokenValidade = QDateTime::currentDateTime().addSecs(3600);
    gIfoodTokenEstado = 3600;
    gIfoodHost = gHostName;
    gIfoodAtivo = true;
    // Answers a GET of the merchant list, should the call make one. The checks below count only
    // the POST to the expected path, so such a request does not disturb them.
    m_ifood->merchant.rota("GET", "/merchant/v1.0/merchants", 200, "[]");
    ServidorHttp &servidor = geracao == QLatin1String("4") ? m_ifood->merchant : m_ifood->pos;
    servidor.rota("POST", caminho, 200, "");

    QVERIFY(atualStatusIfood(kId, obsFinal));

    QCOMPARE(servidor.pedidosEm("POST", caminho).size(), 1);
    QCOMPARE(servidor.pedidosEm("POST", caminho).first().cabecalhos.value("authorization"),
             QByteArray("bearer tk"));
    // The token in memory is the same as before the call: it was used as it stood and not replaced
    // by a new one.
    QCOMPARE(gIfoodToken, QStringLiteral("tk"));
}

// The text asks for a dispatch, but with no token to be had the follow-up returns false before
// contacting either server.
void TstIfoodStatus::acompanhamentoSemToken()
{
    gVersaoApiIfood = QStringLiteral("3");
    gIfoodAtivo = false;   // no POS token for this station
    QVERIFY(!atualStatusIfood(kId, QStringLiteral("a:b:c:d:e:f:g:h:DELIVERY")));
    QCOMPARE(m_ifood->total(), 0);
}

// Reading an order returns the reply's JSON whatever the HTTP status: the 404 comes back with its
// "code" field, so a caller has to look at the content to tell an order from an error.
void TstIfoodStatus::leituraDoPedido()
{
    m_ifood->merchant.rota("GET", "/order/v1.0/orders/ord-1", 200, R"({"id":"ord-1"})");
    m_ifood->merchant.rota("GET", "/order/v1.0/orders/nada", 404, R"({"code":"NotFound"})");

    QCOMPARE(iFood_getOrder(kId, QString()).object().value("id").toString(), kId);
    QCOMPARE(iFood_getOrder(QStringLiteral("nada"), QStringLiteral("tk")).object().value("code").toString(),
             QStringLiteral("NotFound"));
    // The first request is the one made with an empty token. Here the authorization header is
    // still sent, holding only the scheme, whereas the reports checked in relatos() leave it out.
    const ServidorHttp::Pedido p = m_ifood->merchant.pedidos().first();
    QCOMPARE(p.cabecalhos.value("accept"), QByteArray("application/json"));
    QCOMPARE(p.cabecalhos.value("authorization"), QByteArray("bearer"));
}

// Creates the application object before the tests run, which Qt's event loop and networking rely
// on.
QTEST_MAIN(TstIfoodStatus)
#include "tst_ifoodstatus.moc"
