// The POS API poller: placed orders imported and reported integrated,
// cancellations, the settled events acknowledged, the third failure in a row
// cancelled on iFood, and the throttled error line.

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
#include <QTemporaryDir>
#include <QTest>

namespace {

// The clock is pinned to this instant, so expected times can be compared exactly: a poll run at
// once must leave gIfoodUltimoPolling equal to it. Being noon, it also sits well inside the
// one-day range used by the sales figures test.
const QDateTime kAgora(QDate(2026, 3, 10), QTime(12, 0, 0));
// The colon stays percent-encoded as %3A, because that is the form of the path under which the
// tests expect the poller's GET to arrive.
const QByteArray kEventos = "/v2.0/events%3Apolling";
const QByteArray kAck = "/v1.0/events/acknowledgment";

} // namespace

// Each test scripts the replies of the POS test server, runs iFood_Pooling2V3 one or more times
// and then looks at its effects: the requests received, the rows in the database and the globals.
// What one poll leaves for the next (gIfoodEstado, gIfoodTentativas, gPedidoNovo) lives in those
// globals and in the database, so init() resets both and the tests do not depend on their order.
class TstIfoodPollingPos : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void eventosQuitados();
    void colocadoImportado();
    void colocadoJaGravado();
    void integracaoRecusada();
    void cancelamentos();
    void cancelamentoForaDasFiguras();
    void terceiraFalha();
    void linhaDeErroLimitada();
    void soDesconhecidos();
    void semToken();

private:
    // Gives an order's current and previous status as one text, such as "8192|1", so that a single
    // comparison checks both columns.
    QString status(const QString &id);

    // Created once for the whole class; init() empties the tables between tests instead of opening
    // a new database.
    QScopedPointer<TestDatabase> m_db;
    // Rebuilt for each test, so routes and recorded requests do not leak from one to the next and
    // the request counts start from zero.
    QScopedPointer<MarketplaceIfood> m_ifood;
    QTemporaryDir m_pasta;
};

// A failure here makes Qt Test skip the test functions, so none of them runs without a database or
// a temporary folder.
void TstIfoodPollingPos::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    QVERIFY(m_pasta.isValid());
}

// Runs before each test function. A QVERIFY that fails here skips that function, but cleanup()
// still runs.
void TstIfoodPollingPos::init()
{
    QString erro;
    QVERIFY2(carregarCardapioFicticio(&erro), qPrintable(erro));
    // Whole tables are emptied because some checks count without naming an order, as
    // terceiraFalha() does with its zero rows in pedido. The config row of tag 42 is deleted
    // before it is inserted, leaving exactly one that points to this run's temporary folder.
    QVERIFY(m_db->exec(QStringList{
        "delete from pedido", "delete from formapagto", "delete from auditoria",
        "delete from ifood_evento",
        "delete from config where tag=42",
        QStringLiteral("insert into config (tag, valor) values (42, '%1')").arg(m_pasta.path())}));
    // The reset comes before the assignments below; done after them, it could undo the values the
    // tests need.
    limparGlobaisIfood();
    Relogio::fixar(kAgora);
    // "3" selects the POS generation of the API; the merchant one is "4".
    gVersaoApiIfood = QStringLiteral("3");
    gIfoodProximoPolling = kAgora;
    // Auditing has to be on, since several tests prove a step by counting rows in auditoria.
    // cleanup() turns it off again.
    gAuditoria = true;
    gTempoEntrega = 40;
    gTempoBalcao = 15;
    m_ifood.reset(new MarketplaceIfood);
    // Acknowledgments succeed by default. A test that expects none therefore counts the requests
    // received, and does not rely on the route being absent.
    m_ifood->pos.rota("POST", kAck, 200, "");
}

// Runs after a failed test too, so the pinned clock and the audit switch do not outlive the test
// that used them.
void TstIfoodPollingPos::cleanup()
{
    m_ifood.reset();
    Relogio::liberar();
    gAuditoria = false;
}

// concat_ws skips NULL arguments: an order whose oldstatus is NULL would read "1", not "1|", and
// fail a comparison with "1|0".
QString TstIfoodPollingPos::status(const QString &id)
{
    return m_db->valor(QStringLiteral("select concat_ws('|', status, oldstatus) from pedido"
                                      " where correlationid='%1'").arg(id)).toString();
}

// CONFIRMED and DELIVERED need no work on the order here: it stays at 1|0 and the poller only
// acknowledges the events.
void TstIfoodPollingPos::eventosQuitados()
{
    QVERIFY(m_db->exec(QStringLiteral("insert into pedido (correlationid, horario, status, oldstatus)"
                                      " values ('p-1', %1, 1, 0)").arg(kAgora.toSecsSinceEpoch())));
    m_ifood->pos.rota("GET", kEventos, 200,
                      listaJson({eventoIfoodPos("a", "CONFIRMED", "p-1"), eventoIfoodPos("b", "DELIVERED", "p-1")}));

    // False is the normal result. The poll returns true in the tests where it ends in an error
    // state: 2 after a refused integration, 3 after the third failure.
    QVERIFY(!iFood_Pooling2V3(nullptr, QStringLiteral("tk")));

    const QList<ServidorHttp::Pedido> acks = m_ifood->pos.pedidosEm("POST", kAck);
    // Both events travel in a single POST, in the order received, and each is cut down to its id;
    // the code and the order's id are not sent back.
    QCOMPARE(acks.size(), 1);
    QCOMPARE(MarketplaceIfood::json(acks.first()).toJson(QJsonDocument::Compact),
             QByteArray(R"([{"id":"a"},{"id":"b"}])"));
    QCOMPARE(acks.first().cabecalhos.value("authorization"), QByteArray("bearer tk"));
    QCOMPARE(status("p-1"), QStringLiteral("1|0"));
    QCOMPARE(gIfoodUltimoPolling, kAgora);
    QCOMPARE(m_ifood->pos.pedidos().first().cabecalhos.value("authorization"), QByteArray("bearer tk"));
}

void TstIfoodPollingPos::colocadoImportado()
{
    m_ifood->pos.rota("GET", kEventos, 200, listaJson({eventoIfoodPos("e1", "PLACED", "p-2")}));
    m_ifood->pos.rota("GET", "/v3.0/orders/p-2", 200, pedidoIfoodPos("p-2"));
    m_ifood->pos.rota("POST", "/v1.0/orders/p-2/statuses/integration", 202, "");

    QVERIFY(!iFood_Pooling2V3(nullptr, QStringLiteral("tk")));

    QCOMPARE(m_db->contar("pedido", "correlationid='p-2'"), 1);
    QVERIFY(gPedidoNovo);
    QCOMPARE(m_ifood->pos.pedidosEm("POST", "/v1.0/orders/p-2/statuses/integration").size(), 1);
    QCOMPARE(m_db->contar("auditoria", "descricao='iFood_Integration2'"), 1);
    // PLACED is not acknowledged through the events address; the integration report above is the
    // only answer sent for it.
    QCOMPARE(m_ifood->pos.pedidosEm("POST", kAck).size(), 0);
}

// PLACED comes back until iFood takes the integration: the order is stored once.
void TstIfoodPollingPos::colocadoJaGravado()
{
    m_ifood->pos.rota("GET", kEventos, 200, listaJson({eventoIfoodPos("e1", "PLACED", "p-3")}));
    m_ifood->pos.rota("GET", "/v3.0/orders/p-3", 200, pedidoIfoodPos("p-3"));
    m_ifood->pos.rota("POST", "/v1.0/orders/p-3/statuses/integration", 500, "");

    iFood_Pooling2V3(nullptr, QStringLiteral("tk"));
    // State 2 stands for an integration report that iFood did not take. The order is already in
    // the database at this point.
    QCOMPARE(gIfoodEstado, 2);
    // Lowered by hand so that the last check proves the second poll did not announce the same
    // order again.
    gPedidoNovo = false;
    // Replaces the 500 given for the same address, so the second poll finds iFood accepting the
    // report.
    m_ifood->pos.rota("POST", "/v1.0/orders/p-3/statuses/integration", 202, "");
    iFood_Pooling2V3(nullptr, QStringLiteral("tk"));

    QCOMPARE(m_db->contar("pedido", "correlationid='p-3'"), 1);
    // Over the two polls there is one GET and two integration POSTs: the stored order is
    // recognised by its correlationid, and only the report is repeated.
    QCOMPARE(m_ifood->pos.pedidosEm("GET", "/v3.0/orders/p-3").size(), 1);
    QCOMPARE(m_ifood->pos.pedidosEm("POST", "/v1.0/orders/p-3/statuses/integration").size(), 2);
    QVERIFY(!gPedidoNovo);
}

// A refused report does not undo the import: the order stays stored, the poll returns true, and
// the audit line carries the state's number, here iFood_error:2.
void TstIfoodPollingPos::integracaoRecusada()
{
    m_ifood->pos.rota("GET", kEventos, 200, listaJson({eventoIfoodPos("e1", "PLACED", "p-4")}));
    m_ifood->pos.rota("GET", "/v3.0/orders/p-4", 200, pedidoIfoodPos("p-4"));
    m_ifood->pos.rota("POST", "/v1.0/orders/p-4/statuses/integration", 500, "");

    QVERIFY(iFood_Pooling2V3(nullptr, QStringLiteral("tk")));

    QCOMPARE(gIfoodEstado, 2);
    QCOMPARE(m_db->contar("pedido", "correlationid='p-4'"), 1);
    QCOMPARE(m_db->contar("auditoria", "descricao='iFood_error:2'"), 1);
}

// Follows one order through both events. It starts at 1|0, goes to 8192|1 when the customer asks,
// and ends at 32384|1 when iFood cancels. The starting oldstatus of 0 matters: the 1 seen later
// can only have come from the status column.
void TstIfoodPollingPos::cancelamentos()
{
    QVERIFY(m_db->exec(QStringLiteral("insert into pedido (correlationid, horario, status, oldstatus)"
                                      " values ('p-5', %1, 1, 0)").arg(kAgora.toSecsSinceEpoch())));
    m_ifood->pos.rota("GET", kEventos, 200, listaJson({eventoIfoodPos("c1", "CANCELLATION_REQUESTED", "p-5")}));
    iFood_Pooling2V3(nullptr, QStringLiteral("tk"));
    QCOMPARE(status("p-5"), QStringLiteral("8192|1"));
    // Acknowledged once written: it does not come back at every poll.
    QList<ServidorHttp::Pedido> acks = m_ifood->pos.pedidosEm("POST", kAck);
    QCOMPARE(acks.size(), 1);
    QCOMPARE(MarketplaceIfood::json(acks.first()).toJson(QJsonDocument::Compact), QByteArray(R"([{"id":"c1"}])"));

    m_ifood->pos.rota("GET", kEventos, 200, listaJson({eventoIfoodPos("c2", "CANCELLED", "p-5")}));
    iFood_Pooling2V3(nullptr, QStringLiteral("tk"));
    // The status before the customer's request stays the order's last one.
    QCOMPARE(status("p-5"), QStringLiteral("32384|1"));
    // The recorded requests pile up over the test, so the total is now two and last() is the one
    // sent by the second poll.
    acks = m_ifood->pos.pedidosEm("POST", kAck);
    QCOMPARE(acks.size(), 2);
    QCOMPARE(MarketplaceIfood::json(acks.last()).toJson(QJsonDocument::Compact), QByteArray(R"([{"id":"c2"}])"));
}

// Two orders imported in cash and accepted by the store; the customer asks
// to cancel one (still a sale with its money in every figure while iFood
// decides), then iFood cancels it: its payment goes, and every figure (the
// items too) counts the other alone.
void TstIfoodPollingPos::cancelamentoForaDasFiguras()
{
    // The imported payments are recorded under this user, as the id_caixa=7 check shows, and the
    // figures are asked for the same number.
    gIdUsuario = 7;
    // A failing QCOMPARE returns from the function at once, so the global is restored by a scope
    // guard and not by a line at the end.
    auto restaurar = qScopeGuard([] { gIdUsuario = 0; });
    // The figures cover the whole day of the pinned clock, from 00:00:00 to 23:59:59, in seconds
    // since the epoch like pedido.horario.
    const qint64 inicio = QDateTime(kAgora.date(), QTime(0, 0)).toSecsSinceEpoch();
    const qint64 fim = QDateTime(kAgora.date(), QTime(23, 59, 59)).toSecsSinceEpoch();
    m_ifood->pos.rota("GET", kEventos, 200,
                      listaJson({eventoIfoodPos("e1", "PLACED", "p-10"), eventoIfoodPos("e2", "PLACED", "p-11")}));
    for (const QString &id : {QStringLiteral("p-10"), QStringLiteral("p-11")}) {
        m_ifood->pos.rota("GET", "/v3.0/orders/" + id.toUtf8(), 200, pedidoIfoodPos(id));
        m_ifood->pos.rota("POST", "/v1.0/orders/" + id.toUtf8() + "/statuses/integration", 202, "");
    }
    iFood_Pooling2V3(nullptr, QStringLiteral("tk"));
    QCOMPARE(m_db->contar("formapagto", "valor=6 and modopagto=1 and id_caixa=7"), 2);
    // The payments already exist, yet the figures are zero: an imported order counts only after
    // the store accepts it, which the next loop does.
    QCOMPARE(figurasVenda(7, inicio, fim), figurasIguais(0));
    for (const QString &id : {QStringLiteral("p-10"), QStringLiteral("p-11")}) {
        ConfirmacaoOnline c;
        c.idPedido = m_db->valor(QStringLiteral("select id_pedido from pedido where correlationid='%1'")
                                     .arg(id)).toInt();
        c.idUsuario = 7;
        QCOMPARE(gravarConfirmacaoOnline(c).estado, ResultadoConfirmacao::Gravado);
    }
    // Two accepted orders of 6 each give 12.
    QCOMPARE(figurasVenda(7, inicio, fim), figurasIguais(12));
    const QString pagamentos =
        QStringLiteral("id_pedido=(select id_pedido from pedido where correlationid='p-10')");

    m_ifood->pos.rota("GET", kEventos, 200, listaJson({eventoIfoodPos("c1", "CANCELLATION_REQUESTED", "p-10")}));
    iFood_Pooling2V3(nullptr, QStringLiteral("tk"));
    QCOMPARE(status("p-10"), QStringLiteral("8192|1"));
    // A request alone removes nothing: the payment row is still there and the figures stay at 12.
    QCOMPARE(m_db->contar("formapagto", pagamentos), 1);
    QCOMPARE(figurasVenda(7, inicio, fim), figurasIguais(12));

    m_ifood->pos.rota("GET", kEventos, 200, listaJson({eventoIfoodPos("c2", "CANCELLED", "p-10")}));
    iFood_Pooling2V3(nullptr, QStringLiteral("tk"));
    QCOMPARE(status("p-10"), QStringLiteral("32384|1"));
    // Once iFood cancels, the payment row of p-10 is deleted, and the figures fall from 12 to the
    // 6 of p-11.
    QCOMPARE(m_db->contar("formapagto", pagamentos), 0);
    QCOMPARE(figurasVenda(7, inicio, fim), figurasIguais(6));
}

// An order that cannot be read is given up at the third poll in a row. Nothing is stored, and
// iFood is asked to cancel it.
void TstIfoodPollingPos::terceiraFalha()
{
    const QByteArray cancelar = "/v3.0/orders/p-6/statuses/cancellationRequested";
    m_ifood->pos.rota("GET", kEventos, 200, listaJson({eventoIfoodPos("e1", "PLACED", "p-6")}));
    m_ifood->pos.rota("GET", "/v3.0/orders/p-6", 404, "");
    m_ifood->pos.rota("POST", "/v1.0/orders/p-6/statuses/integration", 202, "");
    m_ifood->pos.rota("POST", cancelar, 202, "");

    // The first two failures only raise the counter, to 1 and then 2; the state stays 0, the poll
    // still returns false and no cancellation is sent.
    for (int poll = 1; poll <= 2; ++poll) {
        QVERIFY(!iFood_Pooling2V3(nullptr, QStringLiteral("tk")));
        QCOMPARE(m_ifood->pos.pedidosEm("POST", cancelar).size(), 0);
        QCOMPARE(gIfoodEstado, 0);
        QCOMPARE(gIfoodTentativas, poll);
    }
    // The third failure sends the cancellation, sets state 3 and raises gPedidoNovo, although no
    // order was imported.
    QVERIFY(iFood_Pooling2V3(nullptr, QStringLiteral("tk")));

    QCOMPARE(gIfoodEstado, 3);
    QVERIFY(gPedidoNovo);
    const QList<ServidorHttp::Pedido> c = m_ifood->pos.pedidosEm("POST", cancelar);
    QCOMPARE(c.size(), 1);
    // This API takes the cancellation code as a JSON number, with the text under "details".
    QCOMPARE(MarketplaceIfood::json(c.first()).object(),
             QJsonObject({{"cancellationCode", 801}, {"details", "Problemas ao receber os itens do pedido"}}));
    QCOMPARE(m_ifood->pos.pedidosEm("POST", kAck).size(), 0);
    QCOMPARE(m_db->contar("pedido"), 0);
}

void TstIfoodPollingPos::linhaDeErroLimitada()
{
    // Puts the poller in an error state by hand instead of going through a refused integration
    // first.
    gIfoodEstado = 2;
    m_ifood->pos.rota("GET", kEventos, 200,
                      listaJson({eventoIfoodPos("e1", "PLACED", "p-7"), eventoIfoodPos("e2", "PLACED", "p-8")}));
    m_ifood->pos.rota("GET", "/v3.0/orders/p-7", 500, "");
    m_ifood->pos.rota("GET", "/v3.0/orders/p-8", 500, "");

    // Both orders fail in this poll, but only one error line is written.
    iFood_Pooling2V3(nullptr, QStringLiteral("tk"));
    QCOMPARE(m_db->contar("auditoria", "descricao like 'iFood_error:%'"), 1);
    Relogio::avancar(120);
    iFood_Pooling2V3(nullptr, QStringLiteral("tk"));
    QCOMPARE(m_db->contar("auditoria", "descricao like 'iFood_error:%'"), 1);
    // This is 181 seconds after the first line (120 + 61), and a second one is written. The silent
    // poll at 120 did not restart the wait: counted from there, only 61 seconds would have passed,
    // less than the 120 that were too few before.
    Relogio::avancar(61);
    iFood_Pooling2V3(nullptr, QStringLiteral("tk"));
    QCOMPARE(m_db->contar("auditoria", "descricao like 'iFood_error:%'"), 2);
}

// Event codes are matched by exact case, so "placed" is as unknown as "OUTRO". The only request is
// the poll itself: no order is read and nothing is acknowledged.
void TstIfoodPollingPos::soDesconhecidos()
{
    m_ifood->pos.rota("GET", kEventos, 200, listaJson({eventoIfoodPos("u1", "OUTRO", "p-9"), eventoIfoodPos("u2", "placed", "p-9")}));
    QVERIFY(!iFood_Pooling2V3(nullptr, QStringLiteral("tk")));
    QCOMPARE(m_ifood->pos.pedidos().size(), 1);
}

// Without a token the poll stops before any request and does not record a poll time, so
// gIfoodUltimoPolling stays invalid.
void TstIfoodPollingPos::semToken()
{
    QVERIFY(!iFood_Pooling2V3(nullptr, QString()));
    QCOMPARE(m_ifood->total(), 0);
    QVERIFY(!gIfoodUltimoPolling.isValid());
}

// The .moc include below is needed because the Q_OBJECT class is declared in this .cpp and not in
// a header; without it the class's meta-object code would be missing at link time.
QTEST_MAIN(TstIfoodPollingPos)
#include "tst_ifoodpollingpos.moc"
