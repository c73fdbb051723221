// Import of merchant-API orders into the store's database: the order row, its
// lines matched to the catalogue, the payment row, all or nothing, and the
// count of failures with its error file.

#include "core/globais.h"
#include "core/relogio.h"
#include "ifood/importacaoifood.h"
#include "support/gatilhofalha.h"
#include "support/marketplaceifood.h"
#include "support/testdatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Besides pinning the clock, this moment gives the payment row its `data`, the error file its name
// (2603101200) and the order's lines the time their offsets are counted from.
const QDateTime kAgora(QDate(2026, 3, 10), QTime(12, 0, 0));

// A delivery order of 38.69 to pay (30 + 12.70 of delivery + 0.99 of iFood's
// fee − 5 of benefit), in cash with change for 50, with one drink.
QJsonObject pedidoBase(const QString &id)
{
    // The amounts agree with each other: 5 drinks at 6 make the subtotal of 30, and the benefit of
    // 5 is split into 2 paid by iFood and 3 by the store. Tests replace whole top-level keys, so
    // changing one amount means checking the totals that depend on it.
    QJsonObject p = objetoJson(
        R"({"displayId":"4521","orderType":"DELIVERY","preparationStartDateTime":"2026-03-10T15:00:00.000Z",)"
        R"("customer":{"name":"Ana Lima","documentNumber":"12345678909","phone":{"number":"0800 123","localizer":"7788"}},)"
        R"("delivery":{"deliveredBy":"IFOOD","deliveryAddress":{"streetName":"Rua A","streetNumber":"10",)"
        R"("neighborhood":"Centro","complement":"","reference":"praça","city":"Santos","postalCode":"11000000",)"
        R"("coordinates":{"latitude":-23.9,"longitude":-46.3}}},)"
        R"("benefits":[{"target":"CART","value":5,"sponsorshipValues":[{"name":"IFOOD","value":2},{"name":"MERCHANT","value":3}]}],)"
        R"("total":{"subTotal":30,"deliveryFee":12.7,"additionalFees":0.99},)"
        R"("payments":{"methods":[{"method":"CASH","prepaid":false,"cash":{"changeFor":50}}]},)"
        R"("items":[{"externalCode":"20","quantity":5,"unitPrice":6,"observations":"gelada"}]})");
    p.insert(QStringLiteral("id"), id);
    return p;
}

// The order's times end in "Z", so expected values are built in UTC: utc(15, 40) is 15:40Z
// whatever the time zone of the machine. kAgora, by contrast, is local time.
qint64 utc(int hora, int minuto = 0)
{
    return QDateTime(QDate(2026, 3, 10), QTime(hora, minuto), Qt::UTC).toSecsSinceEpoch();
}

} // namespace

// The tests hand a JSON document straight to iFood_InserirPedido4(), with no server in between,
// and read the result back from the `pedido`, `pedido_detalhe` and `formapagto` tables. Most start
// from pedidoBase() and replace only the keys they are about. init() prepares the database, the
// card brands and the clock for each data row, so every row starts with no orders and no failures
// counted.
class TstIfoodImportacao : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pedidoImportado();
    void tiposEHorarios_data();
    void tiposEHorarios();
    void pagamentos_data();
    void pagamentos();
    void taxaIfood_data();
    void taxaIfood();
    void linhas_data();
    void linhas();
    void recusas_data();
    void recusas();
    void linhaRecusadaPeloBanco();
    void emojiNoNome();
    void falhasSeguidas();
    void arquivoDeErroSemPasta();

private:
    QVariant campo(const QString &coluna, const QString &id = QStringLiteral("ped-1"));

    QScopedPointer<TestDatabase> m_db;
    // falhasSeguidas() expects exactly one file in this folder, so no other test may leave one
    // here: three refusals in a row within one test would do it.
    QTemporaryDir m_pasta;
};

void TstIfoodImportacao::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    QVERIFY(m_pasta.isValid());
}

void TstIfoodImportacao::init()
{
    QString erro;
    // The brand named "VISA%" is there on purpose: it would expose a lookup that treats names as
    // patterns. Brands 3 and 5 are the ones the payment rows expect to find.
    QVERIFY2(prepararImportacaoIfood("(3, 'VISA', 'VIS'), (4, 'VISA%', 'VPC'), (5, 'ELO', 'ELO')",
                                     m_pasta.path(), kAgora, &erro),
             qPrintable(erro));
    gAuditoria = false;
}

void TstIfoodImportacao::cleanup()
{
    Relogio::liberar();
    gAuditoria = false;
}

// The column text is put into the SQL as it stands, so callers may pass an expression such as a
// concat_ws() over several columns. Orders are found by `correlationid`, which holds the id from
// the document.
QVariant TstIfoodImportacao::campo(const QString &coluna, const QString &id)
{
    return m_db->valor(QStringLiteral("select %1 from pedido where correlationid='%2'").arg(coluna, id));
}

void TstIfoodImportacao::pedidoImportado()
{
    // Starts from two failures so that the 0 checked below shows that a saved order clears the
    // count.
    gIfoodTentativas = 2;
    // The id passed as argument differs from the one in the document. campo() looks for "ped-1",
    // so the checks below pass only if the document's id is the one stored.
    QVERIFY(iFood_InserirPedido4(nullptr, QStringLiteral("outro-id"), QJsonDocument(pedidoBase("ped-1"))));

    QCOMPARE(m_db->contar("pedido"), 1);
    QCOMPARE(gIfoodTentativas, 0);
    QCOMPARE(campo("user_entrada").toString(), QStringLiteral("IFOOD"));
    QCOMPARE(campo("nickname").toString(), QStringLiteral("iFood"));
    QCOMPARE(campo("status").toInt(), 128);
    QCOMPARE(campo("id_entrada").toInt(), 7);
    QCOMPARE(campo("embalagem").toInt(), 1);
    QCOMPARE(campo("cpf").toString(), QStringLiteral("12345678909"));
    QCOMPARE(campo("user_entrega").toString(), QString());
    QCOMPARE(campo("horario").toLongLong(), utc(15));
    // A delivery order gets 40 minutes from its start at 15:00Z; other types get 15, as
    // tiposEHorarios() shows.
    QCOMPARE(campo("limite").toLongLong(), utc(15, 40));
    // One string compares ten columns at once. `total` is the items alone (30.00), with the
    // delivery and iFood's fee in their own columns, and `troco` is the note the customer pays
    // with (50.00), not the change to hand back.
    QCOMPARE(campo("concat_ws('|', desconto, voucher, entrega, total, servico, troco, ifoodvalor,"
                   " merchantvalor, pagamento, target)").toString(),
             QStringLiteral("5.00|5.00|12.70|30.00|0.99|50.00|2.00|3.00|1|CART"));
    const QString obs = campo("obsfinal").toString();
    // Fields are told apart by position, so an empty one still keeps its place: the order has no
    // complement, hence the "::" between Centro and praça. tiposEHorarios() relies on this when it
    // reads field 8.
    QCOMPARE(obs, QStringLiteral("Ana Lima Pedido iFOOD 4521:0800 123:Rua A:10:Centro::praça:Santos:"
                                 "DELIVERY:7788::IFOOD:11000000:"));
    const QJsonObject dados = QJsonDocument::fromJson(campo("dadosUser").toString().toUtf8()).object();
    // QJsonObject gives its keys in alphabetical order, so the expected list must be kept sorted
    // when a key is added.
    QCOMPARE(dados.keys(), (QStringList{"apto_num", "bairro", "cep", "cidade", "complemento", "coord",
                                        "cpf", "fone", "localizer", "mesa", "modo", "modoPagto",
                                        "nome_endereco", "nome_user", "numero", "referencia", "rua"}));
    // The text must be compact JSON: no space between a key's colon and its value.
    QVERIFY(!campo("dadosUser").toString().contains(QStringLiteral(": \"")));
    // The customer pays 38.69 with a 50 note, so the courier takes 50 − 38.69 = 11.31. The note is
    // written with a decimal comma and the change with a point.
    QCOMPARE(dados.value("modoPagto").toString(), QStringLiteral("DINHEIRO Troco p/ R$50,00 (R$11.31)"));
    QCOMPARE(dados.value("coord").toString(), QStringLiteral("-23.9,-46.3"));

    const int idPedido = campo("id_pedido").toInt();
    QCOMPARE(m_db->contar("formapagto"), 1);
    // The payment row must point to the order just saved. Its `valor` is the amount due, 30 +
    // 12.70 + 0.99 − 5 = 38.69, while `troco` keeps the note of 50.
    QCOMPARE(m_db->valor(QStringLiteral("select concat_ws('|', id_pedido, valor, troco, modopagto,"
                                        " id_bandeira, id_caixa, data) from formapagto"))
                 .toString(),
             QStringLiteral("%1|38.69|50.00|1|0|7|%2").arg(idPedido).arg(kAgora.toSecsSinceEpoch()));
    // Reads as entry 5, one second after kAgora, quantity 5, price 6, and the item's note at the
    // end.
    QCOMPARE(linhasPedidoIfood(kAgora.toSecsSinceEpoch(), "p.correlationid='ped-1'"), QStringList{"5|+1|5|6|1|gelada"});
}

void TstIfoodImportacao::tiposEHorarios_data()
{
    QTest::addColumn<QByteArray>("json");   // replaces the base order's keys
    QTest::addColumn<QString>("userEntrega");
    QTest::addColumn<int>("status");
    QTest::addColumn<qint64>("horario");
    QTest::addColumn<qint64>("limite");
    QTest::addColumn<QString>("modo");
    QTest::addColumn<QString>("mesa");

    // A takeout order is given 15 minutes, so 15:00Z becomes 15:15Z, and "Balcão" stands in the
    // courier's column.
    QTest::newRow("retirada") << QByteArray(R"({"orderType":"TAKEOUT"})") << "Balcão" << 128
                              << utc(15) << utc(15, 15) << "TAKEOUT" << "";
    QTest::newRow("entrega") << QByteArray(R"({"orderType":"DELIVERY"})") << "" << 128 << utc(15)
                             << utc(15, 40) << "DELIVERY" << "";
    // An empty type is written as DELIVERY but gets the 15-minute limit, not the 40 of a declared
    // delivery.
    QTest::newRow("sem tipo") << QByteArray(R"({"orderType":""})") << "" << 128 << utc(15)
                              << utc(15, 15) << "DELIVERY" << "";
    // A scheduled order takes its time from the start of the delivery window, 22:00Z, not from the
    // preparation time, and the limit follows from it: 22:40Z. The end of the window is unreadable
    // here, which must not matter. The status changes from 128 to 4096.
    QTest::newRow("agendado")
        << QByteArray(R"({"schedule":{"deliveryDateTimeStart":"2026-03-10T22:00:00.000Z","deliveryDateTimeEnd":"x"}})")
        << "" << 4096 << utc(22) << utc(22, 40) << "DELIVERY" << "";
    // The table shown is the text in `observations`, "Mesa 12", and not the "1" in `table`.
    QTest::newRow("mesa") << QByteArray(R"({"orderType":"INDOOR","indoor":{"mode":"TABLE","table":"1","observations":"Mesa 12"}})")
                          << "" << 128 << utc(15) << utc(15, 15) << "INDOOR" << "Mesa 12";
}

void TstIfoodImportacao::tiposEHorarios()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, userEntrega);
    QFETCH(int, status);
    QFETCH(qint64, horario);
    QFETCH(qint64, limite);
    QFETCH(QString, modo);
    QFETCH(QString, mesa);
    QJsonObject p = pedidoBase("ped-1");
    const QJsonObject troca = objetoJson(json);
    // Replaces whole top-level keys and leaves the rest of the base order, so the delivery address
    // is still present even for a takeout or table order.
    for (auto it = troca.begin(); it != troca.end(); ++it)
        p.insert(it.key(), it.value());

    QVERIFY(iFood_InserirPedido4(nullptr, QString(), QJsonDocument(p)));

    QCOMPARE(campo("user_entrega").toString(), userEntrega);
    QCOMPARE(campo("status").toInt(), status);
    QCOMPARE(campo("horario").toLongLong(), horario);
    QCOMPARE(campo("limite").toLongLong(), limite);
    // Field 8 of the colon-separated text is the order's mode. value() gives an empty string when
    // there are fewer fields, so a short text fails the comparison and does not crash the test.
    QCOMPARE(campo("obsfinal").toString().split(QLatin1Char(':')).value(8), modo);
    const QJsonObject dados = QJsonDocument::fromJson(campo("dadosUser").toString().toUtf8()).object();
    QCOMPARE(dados.value("modo").toString(), modo);
    QCOMPARE(dados.value("mesa").toString(), mesa);
}

void TstIfoodImportacao::pagamentos_data()
{
    QTest::addColumn<QByteArray>("metodos");
    QTest::addColumn<int>("modo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("bandeira");
    QTest::addColumn<QString>("troco");

    // Being prepaid decides the mode (32) and the text, whatever the method; the brand is still
    // looked up and stored.
    QTest::newRow("pago online") << QByteArray(R"([{"method":"CREDIT","prepaid":true,"card":{"brand":"ELO"}}])")
                                 << 32 << "PAGO ONLINE" << 5 << "0.00";
    // The brand is matched without regard to case, "visa" finding "VISA", but the text keeps the
    // spelling that came in the order.
    QTest::newRow("débito VISA na entrega") << QByteArray(R"([{"method":"DEBIT","prepaid":false,"card":{"brand":"visa"}}])")
                                            << 2 << "CARTÃO visa DÉBITO" << 3 << "0.00";
    // The brand comes from the peer: matched by name, never as a pattern.
    QTest::newRow("marca com curinga") << QByteArray(R"([{"method":"CREDIT","prepaid":false,"card":{"brand":"V%"}}])")
                                       << 2 << "CARTÃO V% CRÉDITO" << 0 << "0.00";
    // An order without payment methods is not refused: it is saved with mode 0, the text for cash,
    // and a payment row for the full amount.
    QTest::newRow("sem métodos") << QByteArray("[]") << 0 << "DINHEIRO" << 0 << "0.00";
}

void TstIfoodImportacao::pagamentos()
{
    QFETCH(QByteArray, metodos);
    QFETCH(int, modo);
    QFETCH(QString, texto);
    QFETCH(int, bandeira);
    QFETCH(QString, troco);
    QJsonObject p = pedidoBase("ped-1");
    p.insert(QStringLiteral("payments"),
             QJsonObject{{QStringLiteral("methods"), QJsonDocument::fromJson(metodos).array()}});

    QVERIFY(iFood_InserirPedido4(nullptr, QString(), QJsonDocument(p)));

    QCOMPARE(campo("pagamento").toInt(), modo);
    QCOMPARE(QJsonDocument::fromJson(campo("dadosUser").toString().toUtf8()).object().value("modoPagto").toString(),
             texto);
    QCOMPARE(m_db->contar("formapagto"), 1);
    // The amount is 38.69 in every row, because the method changes how the order is paid and not
    // how much.
    QCOMPARE(m_db->valor("select concat_ws('|', valor, troco, modopagto, id_bandeira) from formapagto").toString(),
             QStringLiteral("38.69|%1|%2|%3").arg(troco).arg(modo).arg(bandeira));
}

void TstIfoodImportacao::taxaIfood_data()
{
    QTest::addColumn<QByteArray>("json");           // replaces the base order's keys
    QTest::addColumn<QString>("pedido");            // total|entrega|servico|desconto
    QTest::addColumn<QString>("pagamento");         // valor|troco|modopagto
    QTest::addColumn<QString>("texto");             // the slip's payment text
    QTest::addColumn<QString>("trocoEntregador");   // what the courier hands back

    // A JSON fragment without its outer braces: each row that uses it puts it last and adds the
    // closing "}".
    const QByteArray dinheiro = R"("payments":{"methods":[{"method":"CASH","prepaid":false,"cash":{"changeFor":100}}]})";
    // 30 + 5 of delivery + 3 of iFood's fee: iFood charged 38.00.
    QTest::newRow("na porta, em dinheiro")
        << QByteArray(R"({"benefits":[],"total":{"subTotal":30,"deliveryFee":5,"additionalFees":3},)" + dinheiro + "}")
        << "30.00|5.00|3.00|0.00" << "38.00|100.00|1" << "DINHEIRO Troco p/ R$100,00 (R$62.00)" << "62.00";
    // With no cash there is no note to give change for, so `troco` is 0.00 and the courier hands
    // nothing back; the fee is still part of the 38.00.
    QTest::newRow("na porta, no cartão")
        << QByteArray(R"({"benefits":[],"total":{"subTotal":30,"deliveryFee":5,"additionalFees":3},)"
                      R"("payments":{"methods":[{"method":"CREDIT","prepaid":false,"card":{"brand":"ELO"}}]}})")
        << "30.00|5.00|3.00|0.00" << "38.00|0.00|2" << "CARTÃO ELO CRÉDITO" << "0.00";
    QTest::newRow("pago online")
        << QByteArray(R"({"benefits":[],"total":{"subTotal":30,"deliveryFee":5,"additionalFees":3},)"
                      R"("payments":{"methods":[{"method":"CREDIT","prepaid":true,"card":{"brand":"ELO"}}]}})")
        << "30.00|5.00|3.00|0.00" << "38.00|0.00|32" << "PAGO ONLINE" << "0.00";
    // `benefits` is not replaced here, so the base order's 5 still applies: 30 + 5 + 3 − 5 =
    // 33.00, and 100 − 33 = 67.00 of change.
    QTest::newRow("com benefício")
        << QByteArray(R"({"total":{"subTotal":30,"deliveryFee":5,"additionalFees":3},)" + dinheiro + "}")
        << "30.00|5.00|3.00|5.00" << "33.00|100.00|1" << "DINHEIRO Troco p/ R$100,00 (R$67.00)" << "67.00";
    // A missing `additionalFees` counts as zero: 30 + 5 = 35.00, and 100 − 35 = 65.00 of change.
    QTest::newRow("sem taxa")
        << QByteArray(R"({"benefits":[],"total":{"subTotal":30,"deliveryFee":5},)" + dinheiro + "}")
        << "30.00|5.00|0.00|0.00" << "35.00|100.00|1" << "DINHEIRO Troco p/ R$100,00 (R$65.00)" << "65.00";
}

// iFood's own fee is part of what the customer pays: in the payment, in what
// the courier collects and gives back, and in the order's value through
// `servico` (kept apart from the items).
void TstIfoodImportacao::taxaIfood()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, pedido);
    QFETCH(QString, pagamento);
    QFETCH(QString, texto);
    QFETCH(QString, trocoEntregador);
    QJsonObject p = pedidoBase("ped-1");
    const QJsonObject troca = objetoJson(json);
    for (auto it = troca.begin(); it != troca.end(); ++it)
        p.insert(it.key(), it.value());

    QVERIFY(iFood_InserirPedido4(nullptr, QString(), QJsonDocument(p)));

    QCOMPARE(campo("concat_ws('|', total, entrega, servico, desconto)").toString(), pedido);
    QCOMPARE(m_db->valor("select concat_ws('|', valor, troco, modopagto) from formapagto").toString(), pagamento);
    QCOMPARE(QJsonDocument::fromJson(campo("dadosUser").toString().toUtf8()).object().value("modoPagto").toString(),
             texto);
    // greatest() keeps card and online payments at zero: with `troco` 0 and `valor` 38 the
    // difference would be −38.
    QCOMPARE(m_db->valor("select format(greatest(troco - valor, 0), 2) from formapagto").toString(), trocoEntregador);
    // The order's value is what was paid.
    QCOMPARE(m_db->valor("select p.total + p.entrega + p.servico - p.desconto - f.valor from pedido p"
                         " join formapagto f on f.id_pedido = p.id_pedido").toDouble(), 0.0);
}

void TstIfoodImportacao::linhas_data()
{
    QTest::addColumn<QByteArray>("itens");
    QTest::addColumn<QStringList>("linhas");

    // Catalogue: code "10" entries 1 (Grande) and 2 (Broto), "11" entry 3
    // (Grande), "12" entry 4 (Broto), "20" entry 5 (drinks), all of menu kind 1;
    // "30" entry 6, kind 2; sizes Grande "G", Broto "B".
    QTest::newRow("três itens sem opções")
        << QByteArray(R"([{"externalCode":"20","quantity":1,"unitPrice":6},{"externalCode":"20","quantity":2,"unitPrice":6},)"
                      R"({"externalCode":"11","quantity":1,"unitPrice":40}])")
        << QStringList{"5|+1|1|6|1|", "5|+3|2|6|1|", "3|+6|1|40|1|"};
    // An option's quantity is multiplied by its item's: 2 drinks on an item ordered twice make 4.
    // The item and its options share one time (+1) and the item's note, which marks them as
    // belonging together, and the next item starts at +5.
    QTest::newRow("item com duas opções, depois outro")
        << QByteArray(R"([{"externalCode":"11","quantity":2,"unitPrice":45,"observations":"sem cebola",)"
                      R"("options":[{"externalCode":"30","quantity":1,"unitPrice":8},{"externalCode":"20","quantity":2,"unitPrice":6}]},)"
                      R"({"externalCode":"12","quantity":1,"unitPrice":35}])")
        << QStringList{"3|+1|2|45|2|sem cebola", "6|+1|2|8|2|sem cebola", "5|+1|4|6|2|sem cebola",
                       "4|+5|1|35|1|"};
    // "G" is the code of a size and not of a product, so it gives no line itself: the options
    // become the lines, each taken in that size. Code "10" therefore resolves to entry 1 (Grande)
    // and not 2 (Broto). The price 34.567 is stored as 34.57.
    QTest::newRow("pizza pelo tamanho")
        << QByteArray(R"([{"externalCode":"G","quantity":1,"unitPrice":0,"observations":"bem assada",)"
                      R"("options":[{"externalCode":"10","quantity":1,"unitPrice":30},{"externalCode":"11","quantity":1,"unitPrice":34.567}]},)"
                      R"({"externalCode":"20","quantity":1,"unitPrice":6}])")
        << QStringList{"1|+1|1|30|2|", "3|+1|1|34.57|2|", "5|+3|1|6|1|"};
    // An item without a code gives no line of its own, but is accepted because its options can be
    // matched; they become the lines.
    QTest::newRow("item sem código, opções casadas")
        << QByteArray(R"([{"externalCode":"","quantity":1,"options":[{"externalCode":"30","quantity":1,"unitPrice":8},)"
                      R"({"externalCode":"11","quantity":1,"unitPrice":40}]}])")
        << QStringList{"6|+1|1|8|1|", "3|+1|1|40|1|"};
    // An order with no items is still saved, with its payment but no lines.
    QTest::newRow("sem itens") << QByteArray("[]") << QStringList();
}

void TstIfoodImportacao::linhas()
{
    QFETCH(QByteArray, itens);
    QFETCH(QStringList, linhas);
    QJsonObject p = pedidoBase("ped-1");
    p.insert(QStringLiteral("items"), QJsonDocument::fromJson(itens).array());

    QVERIFY(iFood_InserirPedido4(nullptr, QString(), QJsonDocument(p)));

    // The lists are compared in order, so both the lines and their sequence must match.
    QCOMPARE(linhasPedidoIfood(kAgora.toSecsSinceEpoch(), "p.correlationid='ped-1'"), linhas);
}

void TstIfoodImportacao::recusas_data()
{
    QTest::addColumn<QByteArray>("json");   // the order's "items", or a whole document after "="
    QTest::addColumn<QString>("sql");

    // Code "99" is not in the catalogue. A single option that cannot be matched refuses the whole
    // order, so that it is never saved with something missing.
    QTest::newRow("opção sem par") << QByteArray(R"([{"externalCode":"10","quantity":1,"options":[{"externalCode":"99"}]}])")
                                   << "";
    // The SQL gives a second size the code "G", so the code no longer says which size was ordered
    // and the order is refused rather than guessed.
    QTest::newRow("código de tamanho repetido")
        << QByteArray(R"([{"externalCode":"G","quantity":1,"options":[{"externalCode":"10","unitPrice":30}]}])")
        << "update tamanho set codpdv='G' where id_tamanho=2";
    // A size alone sells nothing: its lines come from the options, and there are none.
    QTest::newRow("tamanho sem opções") << QByteArray(R"([{"externalCode":"G","quantity":1,"options":[]}])") << "";
    // Product "11" exists only as Grande, so it cannot be taken in the size "B".
    QTest::newRow("sabor fora do tamanho")
        << QByteArray(R"([{"externalCode":"B","quantity":1,"options":[{"externalCode":"11","unitPrice":30}]}])") << "";
    QTest::newRow("item sem código nem opções") << QByteArray(R"([{"externalCode":"","quantity":1}])") << "";
    // The first item is good and the second is unknown: the good one must not be saved by itself.
    QTest::newRow("código desconhecido, segundo item")
        << QByteArray(R"([{"externalCode":"20","quantity":1},{"externalCode":"X9","quantity":1}])") << "";
    QTest::newRow("documento vazio") << QByteArray("=") << "";
    // An error answer is valid JSON too, so being able to parse the document is not enough for it
    // to be taken as an order.
    QTest::newRow("objeto de erro") << QByteArray(R"(={"code":"NotFound","message":"order not found"})") << "";
}

void TstIfoodImportacao::recusas()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, sql);
    if (!sql.isEmpty())
        QVERIFY(m_db->exec(sql));
    QJsonDocument doc;
    // The "=" only tells the two kinds of row apart and is cut off before parsing. With nothing
    // after it, fromJson() gives a null document, which is the empty case.
    if (json.startsWith('=')) {
        doc = QJsonDocument::fromJson(json.mid(1));
    } else {
        QJsonObject p = pedidoBase("ped-1");
        p.insert(QStringLiteral("items"), QJsonDocument::fromJson(json).array());
        doc = QJsonDocument(p);
    }

    QVERIFY(!iFood_InserirPedido4(nullptr, QStringLiteral("ped-1"), doc));

    // All three tables are checked because the order must be refused as a whole, and each refusal
    // counts once towards the three that write the error file.
    QCOMPARE(m_db->contar("pedido"), 0);
    QCOMPARE(m_db->contar("pedido_detalhe"), 0);
    QCOMPARE(m_db->contar("formapagto"), 0);
    QCOMPARE(gIfoodTentativas, 1);
}

void TstIfoodImportacao::linhaRecusadaPeloBanco()
{
    // init() leaves auditing off; it is on here because the audit line is what this test looks
    // for, and cleanup() turns it off again.
    gAuditoria = true;
    GatilhosFalha gatilhos(*m_db);
    // Both items are in the catalogue, so the import gets as far as writing the lines and the
    // failure comes from the database, not from the matching.
    QVERIFY(gatilhos.criar("pedido_detalhe", "before insert"));
    QJsonObject p = pedidoBase("ped-1");
    p.insert(QStringLiteral("items"),
             QJsonDocument::fromJson(R"([{"externalCode":"20","quantity":1},{"externalCode":"11","quantity":1}])").array());

    QVERIFY(!iFood_InserirPedido4(nullptr, QString(), QJsonDocument(p)));

    QCOMPARE(m_db->contar("pedido"), 0);
    QCOMPARE(m_db->contar("pedido_detalhe"), 0);
    QCOMPARE(m_db->contar("formapagto"), 0);
    // The import's audit line outlives the rollback.
    QCOMPARE(m_db->contar("auditoria", "descricao like 'insertOrder(flagdetalhe):%'"), 1);
}

void TstIfoodImportacao::emojiNoNome()
{
    QJsonObject p = pedidoBase("ped-1");
    QJsonObject cliente = p.value("customer").toObject();
    cliente.insert(QStringLiteral("name"), QStringLiteral("Lia 🍕 Souza"));
    // QJsonObject is a value: `cliente` is a copy, and the new name reaches the order only when
    // the copy is inserted again.
    p.insert(QStringLiteral("customer"), cliente);

    QVERIFY(iFood_InserirPedido4(nullptr, QString(), QJsonDocument(p)));

    // The emoji is dropped from this column and nothing takes its place, so the spaces on both
    // sides of it remain: "Lia  Souza" with two.
    QVERIFY(campo("obsfinal").toString().startsWith(QStringLiteral("Lia  Souza Pedido iFOOD 4521:")));
    const QJsonObject dados = QJsonDocument::fromJson(campo("dadosUser").toString().toUtf8()).object();
    // The JSON text keeps the name whole, so the same name differs between the two columns.
    QCOMPARE(dados.value("nome_user").toString(), QStringLiteral("Lia 🍕 Souza Pedido iFOOD 4521"));
}

// Walks the count through 1, 2, 0, 1, 2 and 0 again: only refusals in a row add up, and the third
// writes the error file and starts the count over.
void TstIfoodImportacao::falhasSeguidas()
{
    const QJsonDocument ruim(QJsonObject{{QStringLiteral("code"), QStringLiteral("erro-1")}});
    // The name is the pinned time as two-digit year, month, day, hour and minute: 2026-03-10 12:00
    // gives 2603101200.
    const QString arquivo = m_pasta.filePath(QStringLiteral("ifoodErro_2603101200.txt"));

    QVERIFY(!iFood_InserirPedido4(nullptr, QString(), ruim));
    QVERIFY(!iFood_InserirPedido4(nullptr, QString(), ruim));
    QCOMPARE(gIfoodTentativas, 2);
    QVERIFY(iFood_InserirPedido4(nullptr, QString(), QJsonDocument(pedidoBase("ok-1"))));
    QCOMPARE(gIfoodTentativas, 0);
    QVERIFY(!iFood_InserirPedido4(nullptr, QString(), ruim));
    QCOMPARE(gIfoodTentativas, 1);
    // Three orders have been refused by now, but with a saved one in between, so no file may exist
    // yet.
    QVERIFY(!QFile::exists(arquivo));

    QVERIFY(!iFood_InserirPedido4(nullptr, QString(), ruim));
    // The third refusal uses a different document, an order with an unknown code, so that the
    // file's contents show which of the three was written.
    QJsonObject terceiro = pedidoBase("ped-3");
    terceiro.insert(QStringLiteral("items"), QJsonArray{QJsonObject{{"externalCode", "X9"}}});
    QVERIFY(!iFood_InserirPedido4(nullptr, QString(), QJsonDocument(terceiro)));

    QCOMPARE(gIfoodTentativas, 0);
    QCOMPARE(QDir(m_pasta.path()).entryList(QDir::Files), QStringList{"ifoodErro_2603101200.txt"});
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The file holds only the document of the last refusal, compared as JSON so that its
    // formatting does not matter.
    QCOMPARE(QJsonDocument::fromJson(f.readAll()), QJsonDocument(terceiro));
}

void TstIfoodImportacao::arquivoDeErroSemPasta()
{
    // Without the row that names the folder, the error file goes to the directory of the
    // executable.
    QVERIFY(m_db->exec("delete from config where tag=42"));
    const QString caminho =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("ifoodErro_2603101200.txt"));
    // A file left by an interrupted run would let the check below pass without anything being
    // written. Usually there is none, so the result is not checked.
    QFile::remove(caminho);
    QCOMPARE(iFood_gravarErro(QJsonDocument(QJsonObject{{"id", "x"}})), 0);
    QVERIFY(QFile::exists(caminho));
    // The temporary folder does not cover this file, so the test has to delete it itself.
    QVERIFY(QFile::remove(caminho));
}

// The application object that QTEST_MAIN creates is also what makes applicationDirPath() usable in
// the test above.
QTEST_MAIN(TstIfoodImportacao)
#include "tst_ifoodimportacao.moc"
