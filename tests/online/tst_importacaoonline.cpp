// The online service's open orders taken into the database: order rows,
// payments and lines, duplicates, unknown items and a failed write.

#include "core/globais.h"
#include "core/relogio.h"
#include "online/importacaoonline.h"
#include "support/pedidosonlinefixture.h"
#include "support/gatilhofalha.h"
#include "support/testdatabase.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <memory>

namespace {

using Item = DocumentoPedidosOnline::Item;

const QDateTime kAgora(QDate(2026, 3, 10), QTime(19, 30));   // a Tuesday

// Two orders: a half-and-half pizza with an extra of the same product, its
// extra in a second element; then two cans for a customer without complement.
DocumentoPedidosOnline doisPedidos(const QString &itemContinuacao = QStringLiteral("30"),
                                   const QString &itemSegundo = QStringLiteral("20"))
{
    // The amount due combines three fields of this header: 85.00 less 5.00 discount plus 6.00
    // delivery fee gives the 86.00 expected in formapagto.
    QJsonObject primeiro = DocumentoPedidosOnline::cabecalho(9001, "85.00");
    primeiro.insert("desconto", "5.00");
    primeiro.insert("taxa_entrega", "6.00");
    primeiro.insert("modo_pag", 2);
    primeiro.insert("codcartao", "MAS");
    QJsonObject segundo = DocumentoPedidosOnline::cabecalho(9002, "12.00");
    segundo.insert("info_final", "sem gelo");
    segundo.insert("troco_txt", "20");
    QJsonObject semComplemento = DocumentoPedidosOnline::cliente();
    // The missing field must still hold its place in the stored address text, which doisPedidos()
    // checks.
    semComplemento.remove("complemento");

    DocumentoPedidosOnline d;
    // The item codes are the service's, not the menu's row ids: 10, 11 and 30 end up as
    // id_cardapio 1, 3 and 6, and 20 as 5.
    d.pedido(primeiro, DocumentoPedidosOnline::cliente())
        .item({"10", 1, 0, 1, "45.00", "metade calabresa"})
        .item({"11", 1, 0, 1, "40.00"})
        .continuacao()
        .item({itemContinuacao, 1, 1, 1, "8.00"})
        .pedido(segundo, semComplemento)
        .item({itemSegundo, 5, 0, 2, "6.00"});
    return d;
}

} // namespace

// Each test builds a document, imports it and reads the three order tables back. The database and
// its menu last for the whole run. The order tables, the clock and the globals that report a
// failed import are reset before each data row.
class TstImportacaoOnline : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void doisPedidos();
    void duplicados();
    void pagamento_data();
    void pagamento();
    void itemDesconhecido_data();
    void itemDesconhecido();
    void documentoVazio();
    void falhaNaGravacao();
    void cardapioBloqueado();
    void precoHappyHour_data();
    void precoHappyHour();

private:
    // A query that finds no row reads as empty text, which pagamento() uses to expect an order
    // without a payment.
    QString texto(const QString &sql) { return m_db->valor(sql).toString(); }

    std::unique_ptr<TestDatabase> m_db;
};

void TstImportacaoOnline::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    QString erro;
    QVERIFY2(carregarPedidosOnlineFicticios(&erro), qPrintable(erro));
}

void TstImportacaoOnline::cleanupTestCase()
{
    m_db.reset();
}

void TstImportacaoOnline::init()
{
    // Order ids repeat between tests, and an order already stored would be skipped as a duplicate.
    QVERIFY(m_db->exec(QStringList{"delete from pedido", "delete from pedido_detalhe",
                                   "delete from formapagto"}));
    Relogio::fixar(kAgora);
    // This user id comes back in the expected rows as id_entrada of the order, id_caixa of the
    // payment and id_usuario of the lines.
    gIdUsuario = 3;
    // An import with an unknown item leaves its mark in these two globals, so they start from
    // zero.
    gIfoodEstado = 0;
    erroIntegracaoPedido = 0;
}

void TstImportacaoOnline::cleanup()
{
    Relogio::liberar();
}

// Compares the stored rows column by column. The order keeps the time given in the document, while
// payments and lines carry the fixed moment of the import. Only hora of the second order's line
// moves one second on; its comanda and lancamento do not.
void TstImportacaoOnline::doisPedidos()
{
    // The leading :: reaches the helper function, which the test slot of the same name hides.
    const DocumentoPedidosOnline d = ::doisPedidos();
    QVERIFY(importarPedidosOnline(d.documento()));
    QCOMPARE(gIfoodEstado, 0);

    // The rows are joined into one ordered text, so a missing or extra order fails as well.
    // concat_ws leaves out NULL values, so the empty fields expected here must be empty strings; a
    // NULL would shift the columns after it.
    QCOMPARE(texto("select group_concat(concat_ws('|', correlationid, status, user_entrada, nickname,"
                   " id_entrada, embalagem, horario, limite, total, desconto, entrega, pagamento, troco,"
                   " cpf, user_caixa, user_entrega, user_cozinha, user_admin, id_endereco, id_cliente,"
                   " id_mesa, servico, id_caixa, id_entrega, id_admin)"
                   " order by correlationid separator ';') from pedido"),
             QStringLiteral("9001|128|PRATOLIVRE|Pratolivre|3|1|1773100000|1773103600|85.00|5.00|6.00|2|0.00"
                            "|12345678909|||||0|0|0|0.00|0|0|0;"
                            "9002|128|PRATOLIVRE|Pratolivre|3|1|1773100000|1773103600|12.00|0.00|0.00|1|20.00"
                            "|12345678909|||||0|0|0|0.00|0|0|0"));
    QCOMPARE(texto("select obsfinal from pedido where correlationid='9001'"),
             QStringLiteral("Ana Lima:13999990000:Rua X:12:Centro:ap 3:portão azul:Santos:::::11010000"));
    // Without a complement there is an empty field between "Centro" and "portão azul", so the
    // later fields keep their positions. The closing remark, when there is one, is added at the
    // end.
    QCOMPARE(texto("select obsfinal from pedido where correlationid='9002'"),
             QStringLiteral("Ana Lima:13999990000:Rua X:12:Centro::portão azul:Santos:::::11010000:sem gelo"));
    // The customer object is kept whole, as indented JSON. The order of its keys is stable because
    // QJsonObject sorts them.
    QCOMPARE(texto("select dadosUser from pedido where correlationid='9001'").toUtf8(),
             QJsonDocument(DocumentoPedidosOnline::cliente()).toJson(QJsonDocument::Indented));

    // The second order's 20.00 is stored as it was sent; it is not reduced by the 12.00 due.
    QCOMPARE(texto("select group_concat(concat_ws('|', p.correlationid, f.valor, f.troco, f.modopagto,"
                   " f.id_bandeira, f.id_caixa, f.data) order by p.correlationid separator ';')"
                   " from formapagto f join pedido p on p.id_pedido=f.id_pedido"),
             QStringLiteral("9001|86.00|0.00|2|2|3|%1;9002|12.00|20.00|1|0|3|%1")
                 .arg(kAgora.toSecsSinceEpoch()));

    // Each line launched as it was taken in: a happy hour is judged then.
    // Each product keyed as a launch of its own, the second order's after
    // the first's in the same second.
    QCOMPARE(texto("select group_concat(concat_ws('|', p.correlationid, d.id_cardapio, d.hora, d.qtde,"
                   " d.obs, d.preco, d.fracao, d.comanda, d.id_usuario, d.lancamento)"
                   " order by d.id_pedidodetalhe separator ';')"
                   " from pedido_detalhe d join pedido p on p.id_pedido=d.id_pedido"),
             QStringLiteral("9001|1|%1|1.000|metade calabresa|45.00|2|%1|3|%1;"
                            "9001|3|%1|1.000||40.00|2|%1|3|%1;"
                            "9001|6|%1|1.000||8.00|2|%1|3|%1;"
                            "9002|5|%2|2.000||6.00|1|%1|3|%1")
                 .arg(kAgora.toSecsSinceEpoch())
                 .arg(kAgora.toSecsSinceEpoch() + 1));
}

void TstImportacaoOnline::duplicados()
{
    const QJsonDocument d = ::doisPedidos().documento();
    QVERIFY(importarPedidosOnline(d));
    // Importing the same document again succeeds and adds nothing: it is not an error for the
    // service to keep listing a stored order.
    QVERIFY(importarPedidosOnline(d));
    QCOMPARE(m_db->contar("pedido"), 2);
    QCOMPARE(m_db->contar("formapagto"), 2);
    QCOMPARE(m_db->contar("pedido_detalhe"), 4);

    // Still open on the service a day later: not taken in again.
    QVERIFY(m_db->exec(QStringLiteral("update pedido set horario=%1 where correlationid='9001'")
                           .arg(kAgora.toSecsSinceEpoch() - 30 * 3600)));
    // The order now lies 30 hours before the fixed clock, so a duplicate search limited to the
    // last day would miss it and store it twice.
    QVERIFY(importarPedidosOnline(d));
    QCOMPARE(m_db->contar("pedido"), 2);
    QCOMPARE(m_db->contar("formapagto"), 2);
}

void TstImportacaoOnline::pagamento_data()
{
    QTest::addColumn<QString>("chave");          // of "pedido", or "mesa" of "usuario"
    QTest::addColumn<QJsonValue>("valor");
    QTest::addColumn<QString>("pedido");         // total|pagamento|troco
    QTest::addColumn<QString>("formapagto");     // valor|modopagto|troco; empty: no row
    // An order for a table is stored without a payment row. The table number may come as a number
    // or as text, and "0" counts as no table.
    QTest::newRow("mesa 5") << "mesa" << QJsonValue(5) << "10.00|1|0.00" << "";
    QTest::newRow("mesa \"5\"") << "mesa" << QJsonValue("5") << "10.00|1|0.00" << "";
    QTest::newRow("mesa \"0\"") << "mesa" << QJsonValue("0") << "10.00|1|0.00" << "10.00|1|0.00";
    // The change field accepts Brazilian notation: "10,5" reads 10.50 and "1.050,00" reads
    // 1050.00. Text that is not a number reads 0.00.
    QTest::newRow("troco com vírgula") << "troco_txt" << QJsonValue("10,5") << "10.00|1|10.50"
                                       << "10.00|1|10.50";
    QTest::newRow("troco com milhar") << "troco_txt" << QJsonValue("1.050,00") << "10.00|1|1050.00"
                                      << "10.00|1|1050.00";
    QTest::newRow("troco por extenso") << "troco_txt" << QJsonValue("50 reais") << "10.00|1|0.00"
                                       << "10.00|1|0.00";
    // The total does not accept a comma as the change field does: "10,5" reads 0.00 here, while
    // the JSON number 10.5 is kept.
    QTest::newRow("valor com vírgula") << "valor" << QJsonValue("10,5") << "0.00|1|0.00" << "0.00|1|0.00";
    QTest::newRow("valor em número") << "valor" << QJsonValue(10.5) << "10.50|1|0.00" << "10.50|1|0.00";
    // Mode 3 is stored as 2, both in the order and in its payment.
    QTest::newRow("modo 3") << "modo_pag" << QJsonValue(3) << "10.00|2|0.00" << "10.00|2|0.00";
}

void TstImportacaoOnline::pagamento()
{
    QFETCH(QString, chave);
    QFETCH(QJsonValue, valor);
    QFETCH(QString, pedido);
    QFETCH(QString, formapagto);
    QJsonObject cabecalho = DocumentoPedidosOnline::cabecalho(9100, "10.00");
    QJsonObject cliente = DocumentoPedidosOnline::cliente();
    // The table belongs to the customer object; the other keys belong to the order's header.
    if (chave == QLatin1String("mesa"))
        cliente.insert(chave, valor);
    else
        cabecalho.insert(chave, valor);
    DocumentoPedidosOnline d;
    d.pedido(cabecalho, cliente).item({"20"});
    QVERIFY(importarPedidosOnline(d.documento()));
    QCOMPARE(texto("select concat_ws('|', total, pagamento, troco) from pedido"), pedido);
    QCOMPARE(texto("select concat_ws('|', valor, modopagto, troco) from formapagto"), formapagto);
    // The line is stored in every row, including the table orders that have no payment.
    QCOMPARE(m_db->contar("pedido_detalhe"), 1);
}

void TstImportacaoOnline::itemDesconhecido_data()
{
    QTest::addColumn<bool>("noPrimeiro");
    // Here the unknown code comes after two valid items of the same order, so those must be
    // dropped with it.
    QTest::newRow("na continuação do primeiro pedido") << true;
    QTest::newRow("no último pedido") << false;
}

// The order with an item the menu does not know writes nothing; the other
// order is stored, and the failed one is left for the incoming orders screen.
void TstImportacaoOnline::itemDesconhecido()
{
    QFETCH(bool, noPrimeiro);
    // Code 99 is the one missing from the menu. The first argument replaces the item in the first
    // order's second element, the second one the item of the last order.
    const DocumentoPedidosOnline d = noPrimeiro ? ::doisPedidos("99") : ::doisPedidos("30", "99");
    // An unknown item does not make the import fail as a whole; it is reported through the two
    // globals checked next.
    QVERIFY(importarPedidosOnline(d.documento()));
    QCOMPARE(gIfoodEstado, 4);
    QCOMPARE(erroIntegracaoPedido, noPrimeiro ? 9001 : 9002);
    const QString guardado = noPrimeiro ? QStringLiteral("9002") : QStringLiteral("9001");
    QCOMPARE(texto("select group_concat(correlationid) from pedido"), guardado);
    QCOMPARE(m_db->contar("formapagto"), 1);
    // The second order has one line and the first has three, so the count shows that no line of
    // the refused order remains.
    QCOMPARE(m_db->contar("pedido_detalhe"), noPrimeiro ? 1 : 3);
}

void TstImportacaoOnline::documentoVazio()
{
    // A document without orders is a success with nothing to do, whether it is an empty array or
    // an object such as a bare status reply.
    QVERIFY(importarPedidosOnline(QJsonDocument(QJsonArray())));
    QVERIFY(importarPedidosOnline(QJsonDocument(QJsonObject{{"status", true}})));
    // An order id that reads 0 is nobody's.
    DocumentoPedidosOnline d;
    // The item is a known one, so the id of 0 alone keeps this order out.
    d.pedido(DocumentoPedidosOnline::cabecalho(0, "10.00"), DocumentoPedidosOnline::cliente()).item({"20"});
    QVERIFY(importarPedidosOnline(d.documento()));
    QCOMPARE(m_db->contar("pedido"), 0);
}

void TstImportacaoOnline::falhaNaGravacao()
{
    GatilhosFalha gatilhos(*m_db);
    // The failure strikes at the order lines, so any order or payment row already written must be
    // undone as well.
    QVERIFY(gatilhos.criar(QStringLiteral("pedido_detalhe"), QStringLiteral("before insert")));
    // Unlike an unknown item, a failed write makes the import return false and keeps neither
    // order.
    QVERIFY(!importarPedidosOnline(::doisPedidos().documento()));
    QCOMPARE(m_db->contar("pedido"), 0);
    QCOMPARE(m_db->contar("formapagto"), 0);
    QCOMPARE(m_db->contar("pedido_detalhe"), 0);
}

// The menu held by another session (a backup's LOCK TABLES) beyond the
// save's lock limit: no order is taken as having an unknown item (nor
// reported so to the service); the whole document waits for the next check.
void TstImportacaoOnline::cardapioBloqueado()
{
    const QJsonDocument d = ::doisPedidos().documento();
    QCOMPARE(m_db->abrirOutraConexao(QStringLiteral("backup")), QStringLiteral("backup"));
    // The lock belongs to the session that took it, so both the lock and the unlock must go
    // through this connection.
    QSqlQuery backup(QSqlDatabase::database(QStringLiteral("backup")));
    QVERIFY(backup.exec(QStringLiteral("LOCK TABLES cardapio WRITE")));
    // The result is kept and checked after the unlock. A failing QVERIFY here would return at once
    // and leave the menu locked.
    const bool importado = importarPedidosOnline(d);
    QVERIFY(backup.exec(QStringLiteral("UNLOCK TABLES")));

    QVERIFY(!importado);
    QCOMPARE(gIfoodEstado, 0);
    QCOMPARE(erroIntegracaoPedido, 0);
    // Counts cannot be negative, so a sum of 0 means that the three tables are empty.
    QCOMPARE(m_db->contar("pedido") + m_db->contar("formapagto") + m_db->contar("pedido_detalhe"), 0);

    // With the lock gone the same document goes in complete, so the failed attempt left nothing
    // that would make its orders look like duplicates.
    QVERIFY(importarPedidosOnline(d));
    QCOMPARE(m_db->contar("pedido"), 2);
    QCOMPARE(m_db->contar("pedido_detalhe"), 4);
}

// The two moments carry the dates and the daily hours together, and semana is a bit mask in which
// Sunday is 64. The regular price is 10.0 and the happy-hour price 7.5.
void TstImportacaoOnline::precoHappyHour_data()
{
    QTest::addColumn<qint64>("inicio");
    QTest::addColumn<qint64>("fim");
    QTest::addColumn<int>("semana");
    QTest::addColumn<QDateTime>("agora");
    QTest::addColumn<double>("preco");
    const QDate de(2026, 3, 2), ate(2026, 3, 31);
    const qint64 i18 = QDateTime(de, QTime(18, 0)).toSecsSinceEpoch();
    const qint64 f20 = QDateTime(ate, QTime(20, 0)).toSecsSinceEpoch();
    const QDate terca(2026, 3, 10);
    QTest::newRow("18:00:00") << i18 << f20 << 127 << QDateTime(terca, QTime(18, 0)) << 7.5;
    QTest::newRow("20:00:00") << i18 << f20 << 127 << QDateTime(terca, QTime(20, 0)) << 7.5;
    QTest::newRow("20:00:01") << i18 << f20 << 127 << QDateTime(terca, QTime(20, 0, 1)) << 10.0;
    QTest::newRow("domingo") << i18 << f20 << 64 << QDateTime(QDate(2026, 3, 8), QTime(19, 0)) << 7.5;
    QTest::newRow("segunda") << i18 << f20 << 64 << QDateTime(QDate(2026, 3, 9), QTime(19, 0)) << 10.0;
    QTest::newRow("início 0") << qint64(0) << f20 << 127 << QDateTime(terca, QTime(19, 0)) << 10.0;
    QTest::newRow("fim 0") << i18 << qint64(0) << 127 << QDateTime(terca, QTime(19, 0)) << 10.0;
    const qint64 i22 = QDateTime(de, QTime(22, 0)).toSecsSinceEpoch();
    const qint64 f02 = QDateTime(ate, QTime(2, 0)).toSecsSinceEpoch();
    // Tuesday at 01:00 belongs to Monday's evening, which mask 127 includes.
    QTest::newRow("22h–2h à 1h") << i22 << f02 << 127 << QDateTime(terca, QTime(1, 0)) << 7.5;
}

void TstImportacaoOnline::precoHappyHour()
{
    QFETCH(qint64, inicio);
    QFETCH(qint64, fim);
    QFETCH(int, semana);
    QFETCH(QDateTime, agora);
    QFETCH(double, preco);
    // precoHappyHour() takes no moment as an argument, so the fixed clock is what tells it the
    // time.
    Relogio::fixar(agora);
    QCOMPARE(::precoHappyHour(10.0, 7.5, inicio, fim, semana), preco);
}

QTEST_MAIN(TstImportacaoOnline)
#include "tst_importacaoonline.moc"
