// Import of POS-API orders: fetched from the stand-in, then the order row,
// its lines and the payment row written all or nothing.

#include "core/globais.h"
#include "core/relogio.h"
#include "ifood/importacaopos.h"
#include "support/marketplaceifood.h"
#include "support/testdatabase.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Built without a time zone, so Qt takes it as local time. The expected horario, limite and error
// file name all derive from this one moment, and moving it means redoing those figures.
const QDateTime kAgora(QDate(2026, 3, 10), QTime(12, 0, 0));
const QByteArray kCaminho = "/v3.0/orders/pos-1";

// 50 in total with 8 of delivery; one drink.
QJsonObject pedidoPos()
{
    // The lines add up to only 12 (2 x 6) while totalPrice is 50, so the expected order total of
    // 42 has to come from 50 - 8 and not from the lines. There is no subTotal key, which leaves
    // the service fee unknown. The colon in the phone is deliberate, because obsfinal uses colons
    // as its separator.
    return objetoJson(
        R"({"id":"pos-1","shortReference":"771","scheduled":false,)"
        R"("deliveryMethod":{"id":"dm-1","mode":"DELIVERY","deliveredBy":"MERCHANT"},)"
        R"("localizer":{"id":"loc-9"},)"
        R"("customer":{"name":"Rui","phone":"11:9999","taxPayerIdentificationNumber":"98765432100"},)"
        R"("deliveryAddress":{"streetName":"Rua C","streetNumber":"3","neighborhood":"Bela Vista",)"
        R"("complement":"","reference":"","city":"SP","postalCode":"01310"},)"
        R"("totalPrice":50,"deliveryFee":8,"benefits":[],)"
        R"("payments":[{"code":"DIN","prepaid":false,"changeFor":"100"}],)"
        R"("items":[{"externalCode":"20","quantity":"2","price":"6","observations":"gelo"}]})");
}

} // namespace

// Each test programs a reply on the local server, calls iFood_InserirPedido3 and then reads the
// result back by SQL. Qt Test runs the slots in declared order, and a slot ending in _data feeds
// rows to the slot of the same name. The database and the temporary folder last for the whole
// class, while the server is new for each row.
class TstIfoodImportacaoPos : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pedidoImportado();
    void variacoes_data();
    void variacoes();
    void taxaIfood_data();
    void taxaIfood();
    void linhas_data();
    void linhas();
    void recusas_data();
    void recusas();
    void semToken();
    void falhasSeguidas();

private:
    // Reads one SQL expression from the row of order pos-1. The text goes into the select as it
    // stands, so a cast or a concat_ws works as well as a plain column name.
    QVariant campo(const QString &coluna);
    void responder(const QJsonObject &pedido);
    // The base order with the keys of `json` replaced, imported.
    void importarComTroca(const QByteArray &json);

    QScopedPointer<TestDatabase> m_db;
    QScopedPointer<MarketplaceIfood> m_ifood;
    QTemporaryDir m_pasta;
};

// Runs once, before the other tests. A failure here makes Qt Test skip them all, so no test has to
// check the database or the folder again.
void TstIfoodImportacaoPos::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    QVERIFY(m_pasta.isValid());
}

// Runs before each data row as well as before each plain test. The two card brands given here, 3
// for VIS and 5 for ELO, are the id_bandeira values expected in the payment rows.
void TstIfoodImportacaoPos::init()
{
    QString erro;
    QVERIFY2(prepararImportacaoIfood("(3, 'VISA', 'VIS'), (5, 'ELO', 'ELO')", m_pasta.path(), kAgora, &erro),
             qPrintable(erro));
    gVersaoApiIfood = QStringLiteral("3");
    m_ifood.reset(new MarketplaceIfood);
}

// Qt Test calls this after each data row, so the server and the clock do not carry over into the
// next one.
void TstIfoodImportacaoPos::cleanup()
{
    m_ifood.reset();
    Relogio::liberar();
}

QVariant TstIfoodImportacaoPos::campo(const QString &coluna)
{
    return m_db->valor(QStringLiteral("select %1 from pedido where correlationid='pos-1'").arg(coluna));
}

// Replaces just the reply body; the status stays 200. It has to run before the import, which asks
// for the order at this path.
void TstIfoodImportacaoPos::responder(const QJsonObject &pedido)
{
    m_ifood->pos.rota("GET", kCaminho, 200, QJsonDocument(pedido).toJson());
}

// The swap works on top-level keys and does not merge: a new deliveryMethod drops the old id and
// deliveredBy, while keys not named, such as deliveryFee, stay as in the base order.
void TstIfoodImportacaoPos::importarComTroca(const QByteArray &json)
{
    QJsonObject p = pedidoPos();
    const QJsonObject troca = objetoJson(json);
    for (auto it = troca.begin(); it != troca.end(); ++it)
        p.insert(it.key(), it.value());
    responder(p);

    // QVERIFY leaves only this helper when it fails, not the test that called it. Callers
    // therefore check currentTestFailed before they read the tables.
    QVERIFY(iFood_InserirPedido3(nullptr, QStringLiteral("pos-1"), QStringLiteral("tk")));
}

void TstIfoodImportacaoPos::pedidoImportado()
{
    responder(pedidoPos());
    // Starts above zero so that the later check for 0 proves a successful import clears the count
    // of failed attempts.
    gIfoodTentativas = 2;

    QVERIFY(iFood_InserirPedido3(nullptr, QStringLiteral("pos-1"), QStringLiteral("tk")));

    const ServidorHttp::Pedido p = m_ifood->pos.pedidos().first();
    QCOMPARE(p.metodo, QByteArray("GET"));
    QCOMPARE(p.cabecalhos.value("authorization"), QByteArray("bearer tk"));
    QCOMPARE(gIfoodTentativas, 0);
    // concat_ws skips NULL arguments, so a column left NULL shortens the string and fails the
    // comparison. Here total is 50 - 8 = 42.00, without the delivery, and troco is the 100 the
    // customer pays with, not the change due.
    QCOMPARE(campo("concat_ws('|', user_entrada, nickname, status, total, entrega, desconto, voucher,"
                   " pagamento, troco, cpf, id_entrada, embalagem)").toString(),
             QStringLiteral("IFOOD|iFood|128|42.00|8.00|0.00|0.00|1|100.00|98765432100|7|1"));
    QCOMPARE(campo("horario").toLongLong(), kAgora.toSecsSinceEpoch());
    // 2400 seconds, or 40 minutes, is the limit for a delivery order with no schedule.
    QCOMPARE(campo("limite").toLongLong(), kAgora.toSecsSinceEpoch() + 2400);
    // The phone 11:9999 must come out as 11-9999, or its colon would add a field and shift those
    // after it. Empty complement and reference keep their places, hence the three colons before
    // SP.
    QCOMPARE(campo("obsfinal").toString(),
             QStringLiteral("Rui Pedido iFOOD 771:11-9999:Rua C:3:Bela Vista:::SP:DELIVERY:loc-9:dm-1:MERCHANT:01310:"));
    QVERIFY(campo("dadosUser").isNull());
    QCOMPARE(m_db->valor("select concat_ws('|', valor, troco, modopagto, id_bandeira, id_caixa)"
                         " from formapagto").toString(),
             QStringLiteral("50.00|100.00|1|0|7"));
    // Code 20 maps to product 5, followed by quantity 2, price 6, one part and the note.
    QCOMPARE(linhasPedidoIfood(kAgora.toSecsSinceEpoch()), QStringList{"5|+1|2|6|1|gelo"});
}

// Discounts come off the payment and not off the order total: 5 + 10 gives desconto 15.00 and
// valor 50 - 15 = 35.00, whoever sponsors them. pagamento is 1 for cash, 2 for card at the door,
// 32 for paid online and 0 when no payment is given, and even then a payment row of 50.00 is
// written.
void TstIfoodImportacaoPos::variacoes_data()
{
    QTest::addColumn<QByteArray>("json");   // replaces the base order's keys
    QTest::addColumn<QString>("esperado");  // status|horario−now|limite−now|desconto|pagamento|troco|valor|bandeira
    QTest::addColumn<QString>("alvos");

    QTest::newRow("benefícios") << QByteArray(R"({"benefits":[{"target":"DELIVERY_FEE","value":5,)"
                                              R"("sponsorshipValues":{"IFOOD":5}},{"target":"CART","value":10,)"
                                              R"("sponsorshipValues":{"IFOOD":4,"MERCHANT":6}}]})")
                                << "128|0|2400|15.00|1|100.00|35.00|0" << "DELIVERY_FEE,CART";
    QTest::newRow("item e desconto progressivo")
        << QByteArray(R"({"benefits":[{"target":"ITEM","targetId":"77","value":1},{"target":"PROGRESSIVE_DISCOUNT_ITEM","value":2}]})")
        << "128|0|2400|3.00|1|100.00|47.00|0" << "ITEM (77),PDITEM";
    QTest::newRow("pago online") << QByteArray(R"({"payments":[{"code":"VIS","prepaid":true}]})")
                                 << "128|0|2400|0.00|32|0.00|50.00|3" << "";
    QTest::newRow("cartão na entrega") << QByteArray(R"({"payments":[{"code":"ELO","prepaid":false}]})")
                                       << "128|0|2400|0.00|2|0.00|50.00|5" << "";
    QTest::newRow("sem pagamentos") << QByteArray(R"({"payments":[]})") << "128|0|2400|0.00|0|0.00|50.00|0"
                                    << "";
    // Pickup shortens the limit to 900 seconds, 15 minutes. The base deliveryFee is still in the
    // reply, so the payment remains 50.00.
    QTest::newRow("retirada") << QByteArray(R"({"deliveryMethod":{"mode":"TAKEOUT"}})")
                              << "128|0|900|0.00|1|100.00|50.00|0" << "";
    // Scheduled orders get status 4096 and take their times from the reply: 19:00 is 25200 seconds
    // after 12:00, and 19:45 is 27900.
    QTest::newRow("agendado")
        << QByteArray(R"({"scheduled":true,"preparationStartDateTime":"2026-03-10T19:00:00Z","deliveryDateTime":"2026-03-10T19:45:00Z"})")
        << "4096|25200|27900|0.00|1|100.00|50.00|0" << "";
    // An unreadable start time falls back to now, and a missing delivery time to the usual 2400
    // seconds, but the status still marks the order as scheduled.
    QTest::newRow("agendado sem horários") << QByteArray(R"({"scheduled":true,"preparationStartDateTime":"amanhã"})")
                                           << "4096|0|2400|0.00|1|100.00|50.00|0" << "";
}

// Times are compared as offsets from the fixed clock, which keeps the expected strings short. The
// amounts are cast to char in SQL so that they keep their two decimals, as in 0.00.
void TstIfoodImportacaoPos::variacoes()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, esperado);
    QFETCH(QString, alvos);
    importarComTroca(json);
    if (QTest::currentTestFailed())
        return;

    const qint64 agora = kAgora.toSecsSinceEpoch();
    QCOMPARE(QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
                 .arg(campo("status").toInt())
                 .arg(campo("horario").toLongLong() - agora)
                 .arg(campo("limite").toLongLong() - agora)
                 .arg(campo("cast(desconto as char)").toString())
                 .arg(campo("pagamento").toInt())
                 .arg(campo("cast(troco as char)").toString())
                 .arg(m_db->valor("select cast(valor as char) from formapagto").toString())
                 .arg(m_db->valor("select id_bandeira from formapagto").toInt()),
             esperado);
    // With no other voucher in these rows, the whole discount is also recorded as voucher.
    QCOMPARE(campo("voucher").toDouble(), campo("desconto").toDouble());
    QCOMPARE(campo("target").toString(), alvos);
}

// The fee is what remains of totalPrice after delivery and subTotal: 38 - 5 - 30 = 3.00. Without
// subTotal, total becomes 38 - 5 = 33.00 and servico stays 0.00.
void TstIfoodImportacaoPos::taxaIfood_data()
{
    QTest::addColumn<QByteArray>("json");           // replaces the base order's keys
    QTest::addColumn<QString>("pedido");            // total|entrega|servico
    QTest::addColumn<QString>("pagamento");         // valor|troco|modopagto
    QTest::addColumn<QString>("trocoEntregador");   // what the courier hands back

    // 30 of items + 5 of delivery + 3 of iFood's fee: iFood charged 38.00.
    QTest::newRow("na porta, em dinheiro") << QByteArray(R"({"totalPrice":38,"deliveryFee":5,"subTotal":30})")
                                           << "30.00|5.00|3.00" << "38.00|100.00|1" << "62.00";
    QTest::newRow("na porta, no cartão")
        << QByteArray(R"({"totalPrice":38,"deliveryFee":5,"subTotal":30,"payments":[{"code":"ELO","prepaid":false}]})")
        << "30.00|5.00|3.00" << "38.00|0.00|2" << "0.00";
    QTest::newRow("pago online")
        << QByteArray(R"({"totalPrice":38,"deliveryFee":5,"subTotal":30,"payments":[{"code":"VIS","prepaid":true}]})")
        << "30.00|5.00|3.00" << "38.00|0.00|32" << "0.00";
    QTest::newRow("sem taxa") << QByteArray(R"({"totalPrice":35,"deliveryFee":5,"subTotal":30})")
                              << "30.00|5.00|0.00" << "35.00|100.00|1" << "65.00";
    // Without the items' subtotal the fee cannot be told apart: it stays in
    // the order's total, and in the payment all the same.
    QTest::newRow("sem subtotal") << QByteArray(R"({"totalPrice":38,"deliveryFee":5})")
                                  << "33.00|5.00|0.00" << "38.00|100.00|1" << "62.00";
}

// Both iFood APIs hold iFood's own fee alike: in `servico`, apart from the
// items, and in what the customer pays and the courier gives change for.
void TstIfoodImportacaoPos::taxaIfood()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, pedido);
    QFETCH(QString, pagamento);
    QFETCH(QString, trocoEntregador);
    importarComTroca(json);
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(campo("concat_ws('|', total, entrega, servico)").toString(), pedido);
    QCOMPARE(m_db->valor("select concat_ws('|', valor, troco, modopagto) from formapagto").toString(), pagamento);
    // Change is troco less valor, so 100 - 38 = 62.00. Card and online payments have troco 0, and
    // greatest stops them from showing -38.
    QCOMPARE(m_db->valor("select format(greatest(troco - valor, 0), 2) from formapagto").toString(), trocoEntregador);
    // Ties the two tables together: total, delivery and fee, less the discount, must equal the
    // payment, as in 30 + 5 + 3 - 0 - 38 = 0.
    QCOMPARE(m_db->valor("select p.total + p.entrega + p.servico - p.desconto - f.valor from pedido p"
                         " join formapagto f on f.id_pedido = p.id_pedido").toDouble(), 0.0);
}

// A line reads product, group offset, quantity, price, parts and note. Sub-items share the offset
// of their parent and take its quantity: under code 30 ordered twice, each flavour has quantity 2
// and 2 parts, so 17.50 x 2 / 2 = 17.50. The next offset leaves room for the lines before it: +3
// after one line, +5 after three.
void TstIfoodImportacaoPos::linhas_data()
{
    QTest::addColumn<QByteArray>("itens");
    QTest::addColumn<QStringList>("linhas");
    QTest::addColumn<QString>("valores");

    // Code "30" is an entry of menu kind 2; "11", "12" and "20" of kind 1.
    QTest::newRow("dois itens") << QByteArray(R"([{"externalCode":"20","quantity":"1","price":"6"},)"
                                              R"({"externalCode":"12","quantity":"1","price":"35"}])")
                                << QStringList{"5|+1|1|6|1|", "4|+3|1|35|1|"} << "6.00;35.00";
    QTest::newRow("item de tipo 2 com dois sabores")
        << QByteArray(R"([{"externalCode":"30","quantity":"2","price":"8","observations":"x",)"
                      R"("subItems":[{"externalCode":"11","quantity":"1","price":"20","observations":"metade"},)"
                      R"({"externalCode":"12","quantity":"1","price":"17.50"}]},)"
                      R"({"externalCode":"20","quantity":"1","price":"6"}])")
        << QStringList{"6|+1|2|8|2|x", "3|+1|2|20|2|metade", "4|+1|2|17.5|2|", "5|+5|1|6|1|"}
        << "8.00;20.00;17.50;6.00";
    // An order without items is accepted and writes no lines. group_concat gives NULL over no
    // rows, which is why the query in linhas wraps it in coalesce.
    QTest::newRow("sem itens") << QByteArray("[]") << QStringList() << QString();
}

void TstIfoodImportacaoPos::linhas()
{
    QFETCH(QByteArray, itens);
    QFETCH(QStringList, linhas);
    QFETCH(QString, valores);
    QJsonObject p = pedidoPos();
    p.insert(QStringLiteral("items"), QJsonDocument::fromJson(itens).array());
    responder(p);

    QVERIFY(iFood_InserirPedido3(nullptr, QStringLiteral("pos-1"), QStringLiteral("tk")));

    QCOMPARE(linhasPedidoIfood(kAgora.toSecsSinceEpoch()), linhas);
    // Each line's value (price x quantity / parts), summed by the items report.
    QCOMPARE(m_db->valor("select coalesce(group_concat(valorItem order by id_pedidodetalhe"
                         " separator ';'), '') from pedido_detalhe").toString(),
             valores);
    // Each line launched as it was taken in: a happy hour is judged then.
    QCOMPARE(m_db->contar(QStringLiteral("pedido_detalhe"),
                          QStringLiteral("lancamento<>%1").arg(kAgora.toSecsSinceEpoch())),
             0);
}

// Covers two kinds of refusal: items whose code has no match, and replies that are no order. In
// the first row the parent code 20 is known and only its sub-item is not, yet the whole order must
// be refused. The last row sends a valid order under status 400, so the status alone has to be
// enough to refuse it.
void TstIfoodImportacaoPos::recusas_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("resposta");   // a whole reply, or the items after "="

    QTest::newRow("sub-item sem par")
        << 200 << QByteArray(R"(=[{"externalCode":"20","quantity":"1","subItems":[{"externalCode":"99"}]}])");
    QTest::newRow("item sem par") << 200 << QByteArray(R"(=[{"externalCode":"77","quantity":"1"}])");
    QTest::newRow("item sem código") << 200 << QByteArray(R"(=[{"externalCode":"","quantity":"1"}])");
    QTest::newRow("resposta vazia") << 200 << QByteArray();
    QTest::newRow("404 com JSON") << 404 << QByteArray(R"({"code":"NotFound","message":"x"})");
    QTest::newRow("400 com pedido") << 400 << QJsonDocument(pedidoPos()).toJson();
}

void TstIfoodImportacaoPos::recusas()
{
    QFETCH(int, status);
    QFETCH(QByteArray, resposta);
    // The mark tells a list of items, to be placed in the base order, from a reply to be sent as
    // it is.
    if (resposta.startsWith('=')) {
        QJsonObject p = pedidoPos();
        p.insert(QStringLiteral("items"), QJsonDocument::fromJson(resposta.mid(1)).array());
        resposta = QJsonDocument(p).toJson();
    }
    m_ifood->pos.rota("GET", kCaminho, status, resposta);

    QVERIFY(!iFood_InserirPedido3(nullptr, QStringLiteral("pos-1"), QStringLiteral("tk")));

    // All three tables must be empty, so a refusal found while handling the lines may not leave
    // the order row behind. The count of 1 below also relies on starting the row at zero.
    QCOMPARE(m_db->contar("pedido"), 0);
    QCOMPARE(m_db->contar("pedido_detalhe"), 0);
    QCOMPARE(m_db->contar("formapagto"), 0);
    QCOMPARE(gIfoodTentativas, 1);
}

void TstIfoodImportacaoPos::semToken()
{
    responder(pedidoPos());
    // Starting at 1 tells the outcomes apart: a reset would give 0 and a counted failure 2. An
    // empty token must do neither, and must send no request.
    gIfoodTentativas = 1;
    QVERIFY(!iFood_InserirPedido3(nullptr, QStringLiteral("pos-1"), QString()));
    QCOMPARE(m_ifood->total(), 0);
    QCOMPARE(gIfoodTentativas, 1);
    QCOMPARE(m_db->contar("pedido"), 0);
}

// The third failure in a row sets the count back to 0 and leaves one error file. Its name carries
// the fixed clock as two-digit year, month, day, hour and minute: 2603101200. The comparison takes
// in the whole folder, which the class shares, so a file left there by an earlier test would fail
// it.
void TstIfoodImportacaoPos::falhasSeguidas()
{
    m_ifood->pos.rota("GET", kCaminho, 404, "{\"erro\":1}");
    for (int i = 0; i < 3; ++i)
        QVERIFY(!iFood_InserirPedido3(nullptr, QStringLiteral("pos-1"), QStringLiteral("tk")));
    QCOMPARE(gIfoodTentativas, 0);
    QCOMPARE(QDir(m_pasta.path()).entryList(QDir::Files), QStringList{"ifoodErro_2603101200.txt"});
}

// Supplies main with an application object, which Qt's event loop needs. The class is declared in
// this .cpp, so its moc output has to be included after it.
QTEST_MAIN(TstIfoodImportacaoPos)
#include "tst_ifoodimportacaopos.moc"
