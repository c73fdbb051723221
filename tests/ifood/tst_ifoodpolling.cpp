// The cashier station's iFood tick on the merchant API: events polled,
// orders fetched and imported, cancellations both ways, one acknowledgment,
// the store status; one tick at a time and none inside a transaction.

#include "core/globais.h"
#include "core/relogio.h"
#include "ifood/polling.h"
#include "online/confirmacaoonline.h"
#include "support/cardapiofixture.h"
#include "support/figurasvenda.h"
#include "support/marketplaceifood.h"
#include "support/testdatabase.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>

namespace {

// Noon leaves room on both sides: ten minutes or two hours earlier is still the same day, while 25
// hours earlier is the day before.
const QDateTime kAgora(QDate(2026, 3, 10), QTime(12, 0, 0));
const QByteArray kEventos = "/order/v1.0/events:polling";
const QByteArray kAck = "/order/v1.0/events/acknowledgment";
const QByteArray kStatusLoja = "/merchant/v1.0/merchants/m-1/status";

// The same order paid in cash on delivery.
QByteArray pedidoIfoodDinheiro(const QString &id)
{
    // The replacement depends on the exact payment text in the shared fixture. If that text
    // changed, replace would find nothing and the order would silently stay a credit one paid
    // online.
    return pedidoIfoodBebida(id).replace(R"({"method":"CREDIT","prepaid":true})",
                                         R"({"method":"CASH","prepaid":false,"cash":{"changeFor":0}})");
}

} // namespace

class TstIfoodPolling : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void colocadoEConfirmado();
    void semEventos_data();
    void semEventos();
    void jaGravado_data();
    void jaGravado();
    void importacaoRecusada();
    void canceladoPeloIfood_data();
    void canceladoPeloIfood();
    void canceladoForaDasFiguras();
    void confirmacaoSemResposta();
    void lojaIndisponivel();
    void geracaoPos();
    void tickDentroDeTick();
    void transacaoAberta();

private:
    // Returns a count rather than a yes or no, so an order saved twice shows as 2.
    int pedidos(const QString &id);

    QScopedPointer<TestDatabase> m_db;
    QScopedPointer<MarketplaceIfood> m_ifood;
};

void TstIfoodPolling::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
}

// The tests reuse the order ids X and Y, so the orders and payments of the previous test must go
// first. The menu is loaded again because the imported orders refer to its items.
void TstIfoodPolling::init()
{
    QString erro;
    QVERIFY2(carregarCardapioFicticio(&erro), qPrintable(erro));
    QVERIFY(m_db->exec(QStringList{"delete from pedido", "delete from formapagto"}));
    limparGlobaisIfood();
    qunsetenv("PDV_IFOOD_LIMITE_MS");
    // With the clock fixed, the time of the last poll can be compared exactly and the ages of the
    // saved orders do not drift.
    Relogio::fixar(kAgora);
    gVersaoApiIfood = QStringLiteral("4");
    gStatusIfood = QStringLiteral("AVAILABLE");
    // Two merchants are polled but one is in the catalogue list. That difference shows which list
    // feeds what: the polling header carries both, and the status is asked for m-1.
    gIfoodMerchants = QStringLiteral("m-1,m-2");
    gIfoodMerchantsCatalogo = QStringLiteral("m-1");
    gTempoEntrega = 40;
    gTempoBalcao = 15;
    m_ifood.reset(new MarketplaceIfood);
    // Default answers for the acknowledgment and the store status, the requests that end a tick on
    // this API. A test that needs another answer sets the same route again, as
    // confirmacaoSemResposta does.
    m_ifood->merchant.rota("POST", kAck, 202, "");
    m_ifood->merchant.rota("GET", kStatusLoja, 200, R"([{"available":true,"message":{"title":"Aberta"}}])");
}

// Qt Test also runs this after a failed test, so a fixed clock or a short time limit does not leak
// into the next one.
void TstIfoodPolling::cleanup()
{
    m_ifood.reset();
    Relogio::liberar();
    qunsetenv("PDV_IFOOD_LIMITE_MS");
}

int TstIfoodPolling::pedidos(const QString &id)
{
    return m_db->contar("pedido", QStringLiteral("correlationid='%1'").arg(id));
}

// Both events of one order arrive in the same poll: the first saves it and the second must not
// save it again.
void TstIfoodPolling::colocadoEConfirmado()
{
    m_ifood->merchant.rota("GET", kEventos, 200,
                           listaJson({eventoIfood("e1", "PLACED", "X"), eventoIfood("e2", "CONFIRMED", "X")}));
    m_ifood->merchant.rota("GET", "/order/v1.0/orders/X", 200, pedidoIfoodBebida("X"));

    QCOMPARE(iFood_Pooling(nullptr, QStringLiteral("tk")), 0);

    const QList<ServidorHttp::Pedido> polls = m_ifood->merchant.pedidosEm("GET", kEventos);
    QCOMPARE(polls.size(), 1);
    QCOMPARE(polls.first().cabecalhos.value("x-polling-merchants"), QByteArray("m-1,m-2"));
    QCOMPARE(polls.first().cabecalhos.value("authorization"), QByteArray("bearer tk"));
    const QUrlQuery query(QUrl::fromEncoded(polls.first().caminho).query());
    QCOMPARE(query.queryItemValue("groups"), QStringLiteral("ORDER_STATUS,DELIVERY"));
    // Two reads, one for each event, although a single row results.
    QCOMPARE(m_ifood->merchant.pedidosEm("GET", "/order/v1.0/orders/X").size(), 2);
    QCOMPARE(pedidos("X"), 1);
    QVERIFY(gPedidoNovo);
    QCOMPARE(gIfoodEstado, 0);
    QCOMPARE(gIfoodUltimoPolling, kAgora);

    const QList<ServidorHttp::Pedido> acks = m_ifood->merchant.pedidosEm("POST", kAck);
    // The two events are acknowledged together in one request, not one by one.
    QCOMPARE(acks.size(), 1);
    const QJsonArray registros = MarketplaceIfood::json(acks.first()).array();
    QCOMPARE(registros.size(), 2);
    const QJsonObject metadata{{"additionalProp1", QJsonObject()},
                               {"additionalProp2", QJsonObject()},
                               {"additionalProp3", QJsonObject()}};
    // Comparing the whole object makes a missing or an extra field fail. The second record is
    // checked by its id and metadata alone.
    QCOMPARE(registros.at(0).toObject(),
             QJsonObject({{"id", "e1"}, {"code", "PLA"}, {"fullCode", "PLACED"}, {"orderId", "X"},
                          {"createdAt", "2026-03-10T15:00:00Z"}, {"metadata", metadata}}));
    QCOMPARE(registros.at(1).toObject().value("id").toString(), QStringLiteral("e2"));
    QCOMPARE(registros.at(1).toObject().value("metadata").toObject(), metadata);
    // Then the status of each cached merchant, last.
    QCOMPARE(m_ifood->merchant.pedidosEm("GET", kStatusLoja).size(), 1);
    // The status request closes the tick, after the acknowledgment.
    QCOMPARE(m_ifood->merchant.pedidos().last().caminho, kStatusLoja);
    // Both globals come from the status answer scripted in init: its available flag and the title
    // of its message.
    QVERIFY(gIfoodDisponivel);
    QCOMPARE(gIfoodMsgStatus, QStringLiteral("Aberta"));
}

void TstIfoodPolling::semEventos_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("corpo");
    QTest::newRow("lista vazia") << 200 << QByteArray("[]");
    // A 204 has no body to parse and must count as no events.
    QTest::newRow("sem conteúdo") << 204 << QByteArray();
    QTest::newRow("erro") << 500 << QByteArray("{\"error\":\"x\"}");
}

void TstIfoodPolling::semEventos()
{
    QFETCH(int, status);
    QFETCH(QByteArray, corpo);
    m_ifood->merchant.rota("GET", kEventos, status, corpo);

    iFood_Pooling(nullptr, QStringLiteral("tk"));

    // With nothing received there is nothing to acknowledge, so not even an empty list is sent.
    QCOMPARE(m_ifood->merchant.pedidosEm("POST", kAck).size(), 0);
    QCOMPARE(m_ifood->total(), 2);   // the poll and the store status
    QVERIFY(!gPedidoNovo);
}

// A saved order with the same id blocks a new import while it is recent. At 2 hours the count
// stays 1; at 25 hours the old row no longer counts and a second one is saved.
void TstIfoodPolling::jaGravado_data()
{
    QTest::addColumn<int>("horasAtras");
    QTest::addColumn<int>("pedidos");
    QTest::newRow("há 2 horas") << 2 << 1;
    QTest::newRow("há 25 horas") << 25 << 2;
}

void TstIfoodPolling::jaGravado()
{
    QFETCH(int, horasAtras);
    QFETCH(int, pedidos);
    // The time is stored in epoch seconds: 2 hours back is 10:00 of the same day, and 25 hours
    // back is 11:00 of the day before.
    QVERIFY(m_db->exec(QStringLiteral("insert into pedido (correlationid, horario, status) values ('X', %1, 128)")
                           .arg(kAgora.addSecs(-3600 * horasAtras).toSecsSinceEpoch())));
    m_ifood->merchant.rota("GET", kEventos, 200, listaJson({eventoIfood("e1", "PLACED", "X")}));
    m_ifood->merchant.rota("GET", "/order/v1.0/orders/X", 200, pedidoIfoodBebida("X"));

    iFood_Pooling(nullptr, QStringLiteral("tk"));

    // The fetched variable pedidos hides the method, so the call needs this->.
    QCOMPARE(this->pedidos("X"), pedidos);
    // Finding the order already saved is not a refusal: iFood is not asked to cancel it, and the
    // event is still acknowledged.
    QCOMPARE(m_ifood->merchant.pedidosEm("POST", "/order/v1.0/orders/X/requestCancellation").size(), 0);
    QCOMPARE(m_ifood->merchant.pedidosEm("POST", kAck).size(), 1);
}

// The order's read answers 404, so nothing can be saved. The tick asks iFood to cancel the order
// and acknowledges the event all the same.
void TstIfoodPolling::importacaoRecusada()
{
    m_ifood->merchant.rota("GET", kEventos, 200, listaJson({eventoIfood("e1", "PLACED", "Y")}));
    m_ifood->merchant.rota("GET", "/order/v1.0/orders/Y", 404, R"({"code":"NotFound","message":"x"})");
    m_ifood->merchant.rota("POST", "/order/v1.0/orders/Y/requestCancellation", 202, "");

    iFood_Pooling(nullptr, QStringLiteral("tk"));

    QCOMPARE(pedidos("Y"), 0);
    QCOMPARE(gIfoodEstado, 2);
    // The flag is raised even though no order was saved.
    QVERIFY(gPedidoNovo);
    const QList<ServidorHttp::Pedido> cancelamentos =
        m_ifood->merchant.pedidosEm("POST", "/order/v1.0/orders/Y/requestCancellation");
    QCOMPARE(cancelamentos.size(), 1);
    QCOMPARE(MarketplaceIfood::json(cancelamentos.first()).object(),
             QJsonObject({{"cancellationCode", "501"}, {"reason", "PROBLEMAS DE SISTEMA"}}));
    QCOMPARE(m_ifood->merchant.pedidosEm("POST", kAck).size(), 1);
}

void TstIfoodPolling::canceladoPeloIfood_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("depois");   // status|oldstatus
    // The order takes the cancelled status 32384 and its former status 1 moves to oldstatus.
    QTest::newRow("entrada de hoje") << 1 << "32384|1";
    // An order already at 32 stays as it is, with oldstatus still 0, so a repeated cancellation
    // does not overwrite it.
    QTest::newRow("já cancelado") << 32 << "32|0";
}

void TstIfoodPolling::canceladoPeloIfood()
{
    QFETCH(int, status);
    QFETCH(QString, depois);
    QVERIFY(m_db->exec(QStringLiteral("insert into pedido (correlationid, horario, status, oldstatus)"
                                      " values ('Z', %1, %2, 0)")
                           .arg(kAgora.addSecs(-600).toSecsSinceEpoch())
                           .arg(status)));
    m_ifood->merchant.rota("GET", kEventos, 200, listaJson({eventoIfood("e9", "CANCELLED", "Z")}));
    m_ifood->merchant.rota("GET", "/order/v1.0/orders/Z", 200, pedidoIfoodBebida("Z"));

    iFood_Pooling(nullptr, QStringLiteral("tk"));

    // Joining the two columns lets one comparison cover both. concat_ws skips NULL, so a NULL in
    // either column would shorten the text and fail.
    QCOMPARE(m_db->valor("select concat_ws('|', status, oldstatus) from pedido where correlationid='Z'")
                 .toString(),
             depois);
    // The state is 5 in both rows, including the one whose order did not change.
    QCOMPARE(gIfoodEstado, 5);
    QVERIFY(gPedidoNovo);
    QCOMPARE(m_ifood->merchant.pedidosEm("POST", kAck).size(), 1);
}

// Two orders imported in cash, both waiting to be accepted: no figure counts
// them until the store accepts them; then iFood cancels one: its payment goes,
// and every figure (the items too) counts the other alone.
void TstIfoodPolling::canceladoForaDasFiguras()
{
    gIdUsuario = 7;
    // A failing QCOMPARE returns from the test at once, so the user id is put back by a guard and
    // not by a last line.
    auto restaurar = qScopeGuard([] { gIdUsuario = 0; });
    const qint64 inicio = QDateTime(kAgora.date(), QTime(0, 0)).toSecsSinceEpoch();
    const qint64 fim = QDateTime(kAgora.date(), QTime(23, 59, 59)).toSecsSinceEpoch();
    m_ifood->merchant.rota("GET", kEventos, 200,
                           listaJson({eventoIfood("e1", "PLACED", "X"), eventoIfood("e2", "PLACED", "Y")}));
    m_ifood->merchant.rota("GET", "/order/v1.0/orders/X", 200, pedidoIfoodDinheiro("X"));
    m_ifood->merchant.rota("GET", "/order/v1.0/orders/Y", 200, pedidoIfoodDinheiro("Y"));
    iFood_Pooling(nullptr, QStringLiteral("tk"));
    // The payments already exist before acceptance, 6 each and under cash desk 7, the current
    // user. The zero figures on the next line therefore come from leaving out waiting orders, not
    // from missing payments.
    QCOMPARE(m_db->contar("formapagto", "valor=6 and modopagto=1 and id_caixa=7"), 2);
    QCOMPARE(figurasVenda(7, inicio, fim), figurasIguais(0));

    // Accepts both orders through the store's own confirmation, the step that makes them count.
    for (const char *id : {"X", "Y"}) {
        ConfirmacaoOnline c;
        c.idPedido = m_db->valor(QStringLiteral("select id_pedido from pedido where correlationid='%1'")
                                     .arg(QLatin1String(id))).toInt();
        c.idUsuario = 7;
        QCOMPARE(gravarConfirmacaoOnline(c).estado, ResultadoConfirmacao::Gravado);
    }
    // Two orders of 6 give 12. After the cancellation of X below, 6 remain.
    QCOMPARE(figurasVenda(7, inicio, fim), figurasIguais(12));

    // Sets the events route again, so the second tick receives the cancellation instead of the two
    // placed events.
    m_ifood->merchant.rota("GET", kEventos, 200, listaJson({eventoIfood("e3", "CANCELLED", "X")}));
    iFood_Pooling(nullptr, QStringLiteral("tk"));
    QCOMPARE(m_db->valor("select status from pedido where correlationid='X'").toInt(), 32384);
    // The payment row itself is deleted, while the order stays with its cancelled status.
    QCOMPARE(m_db->contar("formapagto", "id_pedido=(select id_pedido from pedido where correlationid='X')"),
             0);
    QCOMPARE(figurasVenda(7, inicio, fim), figurasIguais(6));
}

// A lost acknowledgment must not hold up the tick or make it fail. The 300 ms limit keeps the wait
// for the silent route short.
void TstIfoodPolling::confirmacaoSemResposta()
{
    qputenv("PDV_IFOOD_LIMITE_MS", "300");
    ServidorHttp::Resposta nunca;
    nunca.responder = false;
    // Takes the place of the 202 answer set in init.
    m_ifood->merchant.rota("POST", kAck, {nunca});
    m_ifood->merchant.rota("GET", kEventos, 200, listaJson({eventoIfood("e2", "CONFIRMED", "X")}));
    m_ifood->merchant.rota("GET", "/order/v1.0/orders/X", 200, pedidoIfoodBebida("X"));

    QCOMPARE(iFood_Pooling(nullptr, QStringLiteral("tk")), 0);

    // The tick went on to the store status after giving up on the acknowledgment.
    QCOMPARE(m_ifood->merchant.pedidosEm("POST", kAck).size(), 1);
    QCOMPARE(m_ifood->merchant.pedidos().last().caminho, kStatusLoja);
}

void TstIfoodPolling::lojaIndisponivel()
{
    // A placed event is ready to be read, so the zero total shows that the store's status stopped
    // the tick before its first request. The time of the last poll stays unset too.
    gStatusIfood = QStringLiteral("UNAVAILABLE");
    m_ifood->merchant.rota("GET", kEventos, 200, listaJson({eventoIfood("e1", "PLACED", "X")}));
    iFood_Pooling(nullptr, QStringLiteral("tk"));
    QCOMPARE(m_ifood->total(), 0);
    QVERIFY(!gIfoodUltimoPolling.isValid());
}

void TstIfoodPolling::geracaoPos()
{
    gVersaoApiIfood = QStringLiteral("3");
    m_ifood->pos.rota("GET", "/v2.0/events%3Apolling", 200, "[]");
    iFood_Pooling(nullptr, QStringLiteral("tk"));
    QCOMPARE(m_ifood->pos.pedidos().size(), 1);
    QCOMPARE(m_ifood->pos.pedidos().first().caminho, QByteArray("/v2.0/events%3Apolling"));
    QCOMPARE(m_ifood->merchant.pedidos().size(), 0);
    QCOMPARE(gIfoodUltimoPolling, kAgora);
}

// The 30 s timer fires while a tick still waits for its events: the second tick
// sends nothing of its own.
void TstIfoodPolling::tickDentroDeTick()
{
    ServidorHttp::Resposta retida;
    retida.corpo = listaJson({eventoIfood("e2", "CONFIRMED", "X")});
    // A negative delay holds the answer back until liberarAoReter lets it go, so the first tick is
    // certain to be waiting when the inner ones run.
    retida.atrasoMs = -1;
    ServidorHttp::Resposta depois;
    depois.corpo = "[]";
    // The answers are used in order: the held one for the first poll, the empty list for the tick
    // at the end.
    m_ifood->merchant.rota("GET", kEventos, {retida, depois});
    m_ifood->merchant.rota("GET", "/order/v1.0/orders/X", 200, pedidoIfoodBebida("X"));
    int internos = 0;
    connect(&m_ifood->merchant, &ServidorHttp::recebido, this, [&](int n) {
        // Requests after the first also raise this signal; without the check they would start more
        // inner ticks.
        if (n != 1)
            return;
        // Inside the first tick's wait, as a timer slot would run.
        QTimer::singleShot(0, this, [&] {
            // Both entry points are tried, the tick itself and the slot the timer calls.
            iFood_Pooling(nullptr, QStringLiteral("tk"));
            iFood_tickPolling(nullptr);
            // Counted before the answer is released, so the 1 expected below is the outer tick's
            // own poll.
            internos = m_ifood->total();
            // Without this the outer tick would go on waiting for an answer that is still held.
            m_ifood->merchant.liberarAoReter();
        });
    });

    iFood_Pooling(nullptr, QStringLiteral("tk"));

    QCOMPARE(internos, 1);
    QCOMPARE(m_ifood->merchant.pedidosEm("GET", kEventos).size(), 1);
    QCOMPARE(m_ifood->merchant.pedidosEm("POST", kAck).size(), 1);
    // The next tick runs as usual.
    iFood_Pooling(nullptr, QStringLiteral("tk"));
    QCOMPARE(m_ifood->merchant.pedidosEm("GET", kEventos).size(), 2);
}

void TstIfoodPolling::transacaoAberta()
{
    m_ifood->merchant.rota("GET", kEventos, 200, listaJson({eventoIfood("e1", "PLACED", "X")}));
    m_ifood->merchant.rota("GET", "/order/v1.0/orders/X", 200, pedidoIfoodBebida("X"));
    QSqlDatabase db = QSqlDatabase::database();
    // The tick saves through this same default connection, so an import now would become part of
    // the open transaction and be lost with its rollback.
    QVERIFY(db.transaction());

    iFood_Pooling(nullptr, QStringLiteral("tk"));
    iFood_tickPolling(nullptr);

    // Rolled back before the checks, so a failing one does not leave the transaction open for the
    // next test.
    QVERIFY(db.rollback());
    QCOMPARE(m_ifood->total(), 0);
    QCOMPARE(pedidos("X"), 0);
    // A skipped tick does not count as a failed attempt.
    QCOMPARE(gIfoodTentativas, 0);
    // Once the transaction is over, the next tick polls.
    iFood_Pooling(nullptr, QStringLiteral("tk"));
    // The event was not acknowledged while ticks were skipped and its route still answers, so the
    // order is saved now and nothing was lost.
    QCOMPARE(pedidos("X"), 1);
}

QTEST_MAIN(TstIfoodPolling)
#include "tst_ifoodpolling.moc"
