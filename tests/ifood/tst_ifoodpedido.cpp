// The values an iFood order document gives a store order, before anything
// is written: kind and table, times, benefits, payment, summary text and
// delivery data.

#include "ifood/pedidoifood.h"
#include "support/marketplaceifood.h"

#include <QJsonDocument>
#include <QTest>

using namespace PedidoIfood;

namespace {

// Text that does not parse gives an empty array and no error, so a typing slip in a row's JSON
// would look like an order without benefits or payment methods.
QJsonArray lista(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).array();
}

// Seconds since the epoch for a day of March 2026, in UTC like the "Z" times in the JSON, so the
// results do not depend on the machine's time zone. For example, utc(10, 15, 40) is 15:40 on March
// 10.
qint64 utc(int dia, int hora, int minuto = 0)
{
    return QDateTime(QDate(2026, 3, dia), QTime(hora, minuto), Qt::UTC).toSecsSinceEpoch();
}

// The import moment given to horarios, in epoch seconds. It falls before March 2026, so a start
// equal to it can only come from the fallback and not from a date in the document.
const qint64 kImportacao = 1770000000;

} // namespace

// Each _data slot fills the rows for the test of the same name. The tests call the conversion
// functions on literal JSON and compare the returned fields, with no database or server involved.
class TstIfoodPedido : public QObject
{
    Q_OBJECT
private slots:
    void tipoEHorarios_data();
    void tipoEHorarios();
    void beneficiosDoPedido_data();
    void beneficiosDoPedido();
    void pagamentoDoPedido_data();
    void pagamentoDoPedido();
    void resumo_data();
    void resumo();
    void dadosDeEntrega();
    void numeros_data();
    void numeros();
};

// The limit is the start plus one of the two waiting times. In these rows the 40 minutes go to an
// explicit DELIVERY and to the scheduled takeout; the others get 15.
void TstIfoodPedido::tipoEHorarios_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("modo");
    QTest::addColumn<QString>("mesa");
    QTest::addColumn<QString>("userEntrega");
    QTest::addColumn<bool>("agendado");
    QTest::addColumn<qint64>("inicio");
    QTest::addColumn<qint64>("limite");

    // Waiting times: delivery 40 min, counter 15 min.
    QTest::newRow("retirada") << QByteArray(R"({"orderType":"TAKEOUT","preparationStartDateTime":"2026-03-10T15:00:00.000Z"})")
                              << "TAKEOUT" << "" << "Balcão" << false << utc(10, 15) << utc(10, 15, 15);
    // This time has no milliseconds, unlike the other rows, and must parse to the same instant.
    QTest::newRow("entrega") << QByteArray(R"({"orderType":"DELIVERY","preparationStartDateTime":"2026-03-10T15:00:00Z"})")
                             << "DELIVERY" << "" << "" << false << utc(10, 15) << utc(10, 15, 40);
    // Without a type the mode falls back to DELIVERY, but the limit still takes the counter's
    // wait: 15:00 gives 15:15, not 15:40.
    QTest::newRow("sem tipo") << QByteArray(R"({"preparationStartDateTime":"2026-03-10T15:00:00.000Z"})")
                              << "DELIVERY" << "" << "" << false << utc(10, 15) << utc(10, 15, 15);
    QTest::newRow("DEFAULT") << QByteArray(R"({"orderType":"DEFAULT","preparationStartDateTime":"2026-03-10T15:00:00.000Z"})")
                             << "DELIVERY" << "" << "" << false << utc(10, 15) << utc(10, 15, 15);
    // The scheduled time replaces the preparation start, and the delivery wait applies even to a
    // takeout: 20:30 plus 40 minutes is 21:10.
    QTest::newRow("agendado") << QByteArray(R"({"orderType":"TAKEOUT","preparationStartDateTime":"2026-03-10T15:00:00.000Z",)"
                                            R"("schedule":{"deliveryDateTimeStart":"2026-03-11T20:30:00.000Z"}})")
                              << "TAKEOUT" << "" << "Balcão" << true << utc(11, 20, 30) << utc(11, 21, 10);
    // In TABLE mode the table's name comes from the observations, so "Mesa 4" wins over "T9".
    QTest::newRow("mesa em modo TABLE") << QByteArray(R"({"orderType":"INDOOR","indoor":{"mode":"TABLE","table":"T9","observations":"Mesa 4"},)"
                                                      R"("preparationStartDateTime":"2026-03-10T15:00:00.000Z"})")
                                        << "INDOOR" << "Mesa 4" << "" << false << utc(10, 15) << utc(10, 15, 15);
    // In another mode the table field is used instead. The document has no time either, so the
    // start is the import moment and the limit is 15 * 60 = 900 seconds later.
    QTest::newRow("mesa em outro modo") << QByteArray(R"({"orderType":"INDOOR","indoor":{"mode":"DEFAULT","table":"T9","observations":"x"}})")
                                        << "INDOOR" << "T9" << "" << false << kImportacao << kImportacao + 900;
    // The dine-in time wins over the schedule for the start, giving the 10th at 19:00 and not the
    // 11th, yet the order still counts as scheduled.
    QTest::newRow("DINE_IN") << QByteArray(R"({"orderType":"DINE_IN","dinein":{"deliveryDateTime":"2026-03-10T19:00:00.000Z"},)"
                                           R"("schedule":{"deliveryDateTimeStart":"2026-03-11T20:30:00.000Z"}})")
                             << "DINE_IN" << "" << "" << true << utc(10, 19) << utc(10, 19, 15);
    // With no time at all the import moment is the start, and 40 * 60 = 2400 seconds give the
    // limit.
    QTest::newRow("sem horário") << QByteArray(R"({"orderType":"DELIVERY"})")
                                 << "DELIVERY" << "" << "" << false << kImportacao << kImportacao + 2400;
    // A time that does not parse is treated like a missing one, not as an error.
    QTest::newRow("horário ilegível") << QByteArray(R"({"orderType":"DELIVERY","preparationStartDateTime":"ontem"})")
                                      << "DELIVERY" << "" << "" << false << kImportacao << kImportacao + 2400;
}

void TstIfoodPedido::tipoEHorarios()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, modo);
    QFETCH(QString, mesa);
    QFETCH(QString, userEntrega);
    QFETCH(bool, agendado);
    QFETCH(qint64, inicio);
    QFETCH(qint64, limite);
    const QJsonObject p = objetoJson(json);
    const Tipo t = tipo(p);
    QCOMPARE(t.modo, modo);
    QCOMPARE(t.mesa, mesa);
    QCOMPARE(t.userEntrega, userEntrega);
    // The waits go in as minutes, delivery first and counter second; swapping them would move the
    // limits of the rows.
    const Horarios h = horarios(p, kImportacao, 40, 15);
    QCOMPARE(h.agendado, agendado);
    QCOMPARE(h.inicio, inicio);
    QCOMPARE(h.limite, limite);
}

void TstIfoodPedido::beneficiosDoPedido_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<double>("total");
    QTest::addColumn<double>("entrega");
    QTest::addColumn<double>("ifood");
    QTest::addColumn<double>("loja");
    QTest::addColumn<QString>("alvos");

    QTest::newRow("nenhum") << QByteArray("[]") << 0.0 << 0.0 << 0.0 << 0.0 << "";
    // A later delivery fee replaces the earlier one in the total too: 10 + 3.5 = 13.5, without the
    // first 5. The target list still names all three entries.
    QTest::newRow("duas taxas de entrega: vale a última")
        << QByteArray(R"([{"target":"DELIVERY_FEE","value":5},{"target":"CART","value":10},)"
                      R"({"target":"DELIVERY_FEE","value":3.5}])")
        << 13.5 << 3.5 << 0.0 << 0.0 << "DELIVERY_FEE,CART,DELIVERY_FEE";
    // An ITEM target carries its id in brackets, whether the JSON has a number or a text, and the
    // progressive discount is shortened to PDITEM.
    QTest::newRow("item e desconto progressivo")
        << QByteArray(R"([{"target":"ITEM","targetId":7,"value":2},{"target":"PROGRESSIVE_DISCOUNT_ITEM","value":1.25}])")
        << 3.25 << 0.0 << 0.0 << 0.0 << "ITEM(7),PDITEM";
    // "CART,DELIVERY_FEE,ITEM(abc)," takes 28 characters, so two letters of the next CART fit
    // within 30. The cut touches the text alone; the total still adds the five values.
    QTest::newRow("alvos cortados em 30")
        << QByteArray(R"([{"target":"CART","value":1},{"target":"DELIVERY_FEE","value":1},)"
                      R"({"target":"ITEM","targetId":"abc","value":1},{"target":"CART","value":1},{"target":"CART","value":1}])")
        << 5.0 << 1.0 << 0.0 << 0.0 << "CART,DELIVERY_FEE,ITEM(abc),CA";
    // The iFood part is 6 + 5 = 11 and the store's is 4. The 9 from another sponsor goes to
    // neither, and the total comes from the values, 10 + 5, not from the parts.
    QTest::newRow("partes por patrocinador")
        << QByteArray(R"([{"target":"CART","value":10,"sponsorshipValues":[{"name":"IFOOD","value":6},)"
                      R"({"name":"MERCHANT","value":4},{"name":"OUTRO","value":9}]},)"
                      R"({"target":"DELIVERY_FEE","value":5,"sponsorshipValues":[{"name":"IFOOD","value":5}]}])")
        << 15.0 << 5.0 << 11.0 << 4.0 << "CART,DELIVERY_FEE";
}

void TstIfoodPedido::beneficiosDoPedido()
{
    QFETCH(QByteArray, json);
    QFETCH(double, total);
    QFETCH(double, entrega);
    QFETCH(double, ifood);
    QFETCH(double, loja);
    QFETCH(QString, alvos);
    const Beneficios b = beneficios(lista(json));
    // QCOMPARE allows doubles a small relative difference, but an expected 0.0 is met by zero
    // alone, so a stray amount in an unused part fails.
    QCOMPARE(b.total, total);
    QCOMPARE(b.entrega, entrega);
    QCOMPARE(b.ifood, ifood);
    QCOMPARE(b.loja, loja);
    QCOMPARE(b.alvos, alvos);
    // The length limit is checked on every row, not just on the one built to exceed it.
    QVERIFY(b.alvos.size() <= 30);
}

// The expected modes are 1 for cash, 2 for a card on delivery, 32 for paid online and 0 when there
// is no method.
void TstIfoodPedido::pagamentoDoPedido_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<double>("valor");
    QTest::addColumn<int>("modo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<double>("troco");
    QTest::addColumn<QString>("bandeira");

    // The change in brackets is 50 - 37.70 = 12.30, while troco keeps the 50 the customer will
    // hand over. The text mixes a decimal comma and a decimal point, and the comparison is exact.
    QTest::newRow("dinheiro com troco")
        << QByteArray(R"([{"method":"CASH","prepaid":false,"cash":{"changeFor":50}}])") << 37.70
        << 1 << "DINHEIRO Troco p/ R$50,00 (R$12.30)" << 50.0 << "";
    // No change asked: no "Troco p/" line (it would read "R$,00" and a
    // change below zero).
    QTest::newRow("dinheiro sem troco")
        << QByteArray(R"([{"method":"CASH","prepaid":false}])") << 15.05 << 1 << "DINHEIRO" << 0.0 << "";
    // Being prepaid decides both the mode and the text, so the card's brand is left out of the
    // text but still returned in bandeira.
    QTest::newRow("cartão pago online")
        << QByteArray(R"([{"method":"CREDIT","prepaid":true,"card":{"brand":"MASTERCARD"}}])") << 30.0
        << 32 << "PAGO ONLINE" << 0.0 << "MASTERCARD";
    QTest::newRow("débito na entrega")
        << QByteArray(R"([{"method":"DEBIT","prepaid":false,"card":{"brand":"VISA"}}])") << 30.0
        << 2 << "CARTÃO VISA DÉBITO" << 0.0 << "VISA";
    // A meal voucher is written as CRÉDITO; DÉBITO appears in the rows whose deciding method is
    // DEBIT.
    QTest::newRow("vale-refeição na entrega")
        << QByteArray(R"([{"method":"MEAL_VOUCHER","prepaid":false,"card":{"brand":"TICKET"}}])") << 30.0
        << 2 << "CARTÃO TICKET CRÉDITO" << 0.0 << "TICKET";
    // An empty list reads "DINHEIRO" like cash, but its mode stays 0, which tells it apart from a
    // real cash payment.
    QTest::newRow("sem métodos") << QByteArray("[]") << 30.0 << 0 << "DINHEIRO" << 0.0 << "";
    // The second method overwrites the mode, text and brand of the first, so nothing of the online
    // payment remains.
    QTest::newRow("vale o último método")
        << QByteArray(R"([{"method":"CREDIT","prepaid":true,"card":{"brand":"ELO"}},)"
                      R"({"method":"DEBIT","prepaid":false,"card":{"brand":"VISA"}}])") << 30.0
        << 2 << "CARTÃO VISA DÉBITO" << 0.0 << "VISA";
}

void TstIfoodPedido::pagamentoDoPedido()
{
    QFETCH(QByteArray, json);
    QFETCH(double, valor);
    QFETCH(int, modo);
    QFETCH(QString, texto);
    QFETCH(double, troco);
    QFETCH(QString, bandeira);
    const Pagamento p = pagamento(lista(json), valor);
    QCOMPARE(p.modo, modo);
    QCOMPARE(p.texto, texto);
    QCOMPARE(p.troco, troco);
    QCOMPARE(p.bandeira, bandeira);
}

// The summary has 14 fields separated by colons, and a missing value leaves its field empty so
// that the later ones keep their positions. In the full row, position 8 is the mode, 9 the
// localizer, 11 who delivers and 12 the postal code.
void TstIfoodPedido::resumo_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("modo");
    QTest::addColumn<QString>("esperado");

    QTest::newRow("completo")
        << QByteArray(R"({"displayId":"4521","customer":{"name":"Ana Lima","phone":{"number":"0800 123","localizer":"7788"}},)"
                      R"("delivery":{"deliveredBy":"IFOOD","deliveryAddress":{"streetName":"Rua A","streetNumber":"10",)"
                      R"("neighborhood":"Centro","complement":"ap 2","reference":"praça","city":"Santos","postalCode":"11000000"}}})")
        << "DELIVERY"
        << "Ana Lima Pedido iFOOD 4521:0800 123:Rua A:10:Centro:ap 2:praça:Santos:DELIVERY:7788::IFOOD:11000000:";
    // A colon inside a value becomes a hyphen. Left as it is, it would add a field and push the
    // mode away from position 8.
    QTest::newRow("dois-pontos nos campos")
        << QByteArray(R"({"displayId":"1","customer":{"name":"Bar: do Zé"},"delivery":{"deliveryAddress":{"streetName":"Rua 1:2"}}})")
        << "TAKEOUT" << "Bar- do Zé Pedido iFOOD 1::Rua 1-2::::::TAKEOUT:::::";
    // The emoji is dropped but the space before it stays, hence the two spaces before "Pedido".
    // Accented letters are kept.
    QTest::newRow("emoji fora") << QByteArray(R"({"displayId":"2","customer":{"name":"Léo 🍕"}})") << "DELIVERY"
                                << "Léo  Pedido iFOOD 2::::::::DELIVERY:::::";
    QTest::newRow("vazio") << QByteArray("{}") << "DELIVERY" << " Pedido iFOOD ::::::::DELIVERY:::::";
}

void TstIfoodPedido::resumo()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, modo);
    QFETCH(QString, esperado);
    const QString texto = obsFinal(objetoJson(json), modo);
    QCOMPARE(texto, esperado);
    // Thirteen separators whatever the values contain, with the mode in its fixed place.
    QCOMPARE(texto.split(QLatin1Char(':')).size(), 14);
    QCOMPARE(texto.split(QLatin1Char(':')).at(8), modo);
}

// Unlike obsFinal, this text keeps the emoji in the name.
void TstIfoodPedido::dadosDeEntrega()
{
    const QJsonObject p = objetoJson(
        R"({"displayId":"9","orderType":"INDOOR","indoor":{"mode":"TABLE","observations":"M3"},)"
        R"("customer":{"name":"Lia 😀","documentNumber":"12345678909","phone":{"number":"11 9999","localizer":"55"}},)"
        R"("delivery":{"deliveryAddress":{"streetName":"Rua B","streetNumber":"5","neighborhood":"Vila","complement":"c",)"
        R"("reference":"r","city":"SP","postalCode":"01000","coordinates":{"latitude":-23.5,"longitude":-46.625}}}})");
    // The table "M3" and the mode reach the result through tipo(p), and the payment text is passed
    // in ready made.
    const QString texto = dadosUser(p, tipo(p), QStringLiteral("PAGO ONLINE"));
    // The text can be compared whole because QJsonObject keeps its keys in sorted order. Keys with
    // no value in this document, such as apto_num, are present as empty strings.
    QCOMPARE(texto,
             QString::fromUtf8(
                 R"({"apto_num":"","bairro":"Vila","cep":"01000","cidade":"SP","complemento":"c",)"
                 R"("coord":"-23.5,-46.625","cpf":"12345678909","fone":"11 9999","localizer":"55",)"
                 R"("mesa":"M3","modo":"INDOOR","modoPagto":"PAGO ONLINE","nome_endereco":"",)"
                 R"("nome_user":"Lia 😀 Pedido iFOOD 9","numero":"5","referencia":"r","rua":"Rua B"})"));
}

void TstIfoodPedido::numeros_data()
{
    QTest::addColumn<QJsonValue>("valor");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<double>("numero");
    QTest::newRow("inteiro") << QJsonValue(50) << "50" << 50.0;
    QTest::newRow("decimal") << QJsonValue(12.5) << "12.5" << 12.5;
    QTest::newRow("texto") << QJsonValue(QStringLiteral("34.567")) << "34.567" << 34.567;
    // A default QJsonValue is null; it must read as empty text and as zero.
    QTest::newRow("ausente") << QJsonValue() << "" << 0.0;
    // The text form keeps what came, even where the number falls back to 0.
    QTest::newRow("não numérico") << QJsonValue(QStringLiteral("abc")) << "abc" << 0.0;
}

void TstIfoodPedido::numeros()
{
    QFETCH(QJsonValue, valor);
    QFETCH(QString, texto);
    QFETCH(double, numero);
    // The namespace is spelled out because the fetched variables texto and numero hide the
    // functions of the same names.
    QCOMPARE(PedidoIfood::texto(valor), texto);
    QCOMPARE(PedidoIfood::numero(valor), numero);
    // Rounding is to two decimals, so 34.567 goes up to 34.57.
    QCOMPARE(centavos(34.567), 34.57);
    QCOMPARE(centavos(0.1 + 0.2), 0.3);
}

QTEST_MAIN(TstIfoodPedido)
#include "tst_ifoodpedido.moc"
