/*
 * Checks the order and item readers of QueryUtility against a small set of orders with known ids,
 * times and amounts. The rows are inserted once into a shared test database, and the clock is
 * fixed so that periods and ages come out the same in every run. Most tests fill a QSqlQueryModel
 * through one reader and compare its ids, texts or column count with the fixture; the order list
 * is also compared with the totals reader given the same filters. Tests that add orders or rename
 * a table undo it themselves, since later tests count on the same rows. A config row selects which
 * neighbourhood register the order list uses, so the tests that depend on it set it first.
 */
#include "core/relogio.h"
#include "data/queryutility_leiturapedidos.h"
#include "widgets/delegates.h"
#include "support/ruasfixture.h"
#include "support/colunamodelo.h"
#include "support/testdatabase.h"

#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQueryModel>
#include <QTest>

namespace {

// "Now" for every test: 15/03/2026 20:00 local time.
const QDateTime agora(QDate(2026, 3, 15), QTime(20, 0));

// Seconds since the epoch for a full hour of a day in March 2026, local time, the form in which
// pedido.horario is stored. The day defaults to that of "now": as(12) is noon on the 15th, as(12,
// 14) noon the day before.
qint64 as(int hora, int dia = 15)
{
    return QDateTime(QDate(2026, 3, dia), QTime(hora, 0)).toSecsSinceEpoch();
}

// The whole of 15/03, from 00:00:00 to 23:59:59. Orders 4 (14/03) and 8 and 9 (10/03) fall outside
// it.
const qint64 inicioPeriodo = as(0);
const qint64 fimPeriodo = as(0, 16) - 1;

} // namespace

class TstLeituraPedidos : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void lerPedidos_data();
    void lerPedidos();
    void lerPedidosColunas();
    void lerTotaisPedidos();
    void listaDeEntregas_data();
    void listaDeEntregas();

    void pedidosUnicosEHistoricos();

    void itensImpressao_data();
    void itensImpressao();
    void itensDoPedido();
    void itensVendidos_data();
    void itensVendidos();
    void itensVendidosTamanhoPreco();
    void somaIfood();

    void pedidoIntegracao_data();
    void pedidoIntegracao();
    void pedidoImportado_data();
    void pedidoImportado();

private:
    // Writes the config row with tag 63. The value stays in the database after the test that set
    // it, so a test whose result depends on the register has to call this before reading.
    void usarRegistro(bool cepNovo);
    QScopedPointer<TestDatabase> m_db;
};

// The database has to be open before the streets and the fixture rows can go in. The expected
// lists of the other tests are worked out from these rows by hand, so a changed row here means
// checking them all.
void TstLeituraPedidos::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    QString erro;
    QVERIFY2(carregarRuasFicticias(&erro), qPrintable(erro));
    Relogio::fixar(agora);
    // Order 3 is the only one with an address, a courier and a numeric external id, which is why
    // so many searches below expect just it. Its address leads to two neighbourhood names, so a
    // result tells which register was read. The arg() calls fill the times in order of number, and
    // %8 stands twice, giving orders 8 and 9 the same time.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into tipo (id_tipo, tipo) values (1,'Pizzas'),(2,'Bebidas')"),
        QStringLiteral("insert into tamanho (id_tamanho, tamanho) values (1,'Grande'),(2,'Lata')"),
        // Preparation sectors in item.cean: 4 kitchen, 8 drinks; the edge has none.
        QStringLiteral("insert into item (id_item, id_tipo, item_nome, cean) values"
                       " (1,1,'Calabresa','4'),(2,2,'Refrigerante','8'),(3,1,'Borda Catupiry',NULL)"),
        QStringLiteral("insert into preco (id_preco, id_item, id_tamanho, id, preco) values"
                       " (1,1,1,'101',50.00),(2,2,2,'201',6.00),(3,3,1,'301',8.00)"),
        QStringLiteral("insert into menu (id_menu, itemmenu, tipomenu) values"
                       " (1,'Pizzas',1),(2,'Bebidas',1),(3,'Bordas',2)"),
        QStringLiteral("insert into cardapio (id_cardapio, id_menu, id_preco) values"
                       " (1,1,1),(2,2,2),(3,3,3)"),
        QStringLiteral("insert into modo_pag (modo_pagamento, mask) values"
                       " ('DINHEIRO',1),('CARTÃO',2)"),
        QStringLiteral("insert into usuario (id_usuario, username) values (5,'joao')"),
        QStringLiteral("insert into cliente (id_cliente, nome) values (1,'Ana Souza'),(2,'Beto Lima')"),
        // Neighbourhood "Vila Nova" in the address, "Jardim das Flores" in the DNE register.
        QStringLiteral("insert into endereco (id_endereco, id_cliente, bairro, bai_nu_sequencial)"
                       " values (1,1,'Vila Nova',7002)"),
        QStringLiteral("insert into mesa (id_mesa, num_mesa, num_pessoas, couvert) values (1,3,4,1)"),
        QStringLiteral("insert into defmesa (numero, nummesa, apelido) values (3,'Varanda 3','')"),
        QStringLiteral(
            "insert into pedido (id_pedido, status, pagamento, id_endereco, id_cliente, id_mesa,"
            " user_entrada, user_entrega, obsfinal, correlationid, horario, total, ifoodvalor)"
            " values (1,1,0,0,0,0,'maria','','sem cebola',NULL,%1,45.5,0),"
            " (2,2,1,0,0,0,'maria','',NULL,NULL,%2,20,0),"
            " (3,8,2,1,1,0,'joao','moto1',NULL,'98765',%3,1234.5,0),"
            " (4,16,16,0,0,0,'joao','',NULL,NULL,%4,10,0),"
            " (5,0,0,0,0,1,'','',NULL,NULL,%5,0,0),"
            " (6,128,32,0,0,0,'IFOOD','',NULL,'abc-1',%6,30,5),"
            " (7,16,2,0,0,1,'joao','',NULL,NULL,%7,57,0),"
            " (8,64,8,0,2,0,'joao','',NULL,NULL,%8,12,0),"
            " (9,64,9,0,2,0,'joao','',NULL,NULL,%8,12,0)")
            .arg(as(10)).arg(as(11)).arg(as(12)).arg(as(12, 14)).arg(as(13)).arg(as(14))
            .arg(as(15)).arg(as(12, 10)),
        // Order 3: a pizza with its edge (same hora), then a drink. Order 7 (table):
        // comanda 501 had the pizza at a lower price than the catalogue's today.
        QStringLiteral(
            "insert into pedido_detalhe (id_pedidodetalhe, id_pedido, id_cardapio, hora, qtde,"
            " preco, fracao, comanda, id_usuario, valorItem) values"
            " (31,3,1,1000,1,50,1,0,5,50),(32,3,3,1000,1,8,1,0,5,8),(33,3,2,2000,2,6,1,0,0,12),"
            " (71,7,1,3000,1,45,1,501,5,45),(72,7,2,3001,1,6,1,501,5,6),"
            " (73,7,2,4000,1,6,1,502,5,6)"),
    }));
}

void TstLeituraPedidos::cleanupTestCase()
{
    Relogio::liberar();
}

// Qt Test runs this before each data row as well as before each plain test. Without it the 20
// hours that pedidoIntegracao adds to the clock would pile up from row to row.
void TstLeituraPedidos::init()
{
    Relogio::fixar(agora);
}

// The old row is deleted before the new one is inserted, so tag 63 has a single value however
// often the tests switch.
void TstLeituraPedidos::usarRegistro(bool cepNovo)
{
    QVERIFY(m_db->exec(QStringLiteral("delete from config where tag=63")));
    QVERIFY(m_db->exec(QStringLiteral("insert into config (tag, valor) values (63,'%1')")
                           .arg(cepNovo ? QStringLiteral("CEPNOVO") : QStringLiteral("CEPORG"))));
}

// ---- Order list ----

void TstLeituraPedidos::lerPedidos_data()
{
    QTest::addColumn<bool>("cepNovo");
    // A mask of status bits, not one status: an order is listed when its status is among them.
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("pagto");
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<QString>("entrega");
    QTest::addColumn<QString>("procura");
    QTest::addColumn<bool>("soEntrega");
    // The expected ids stand in the reader's own order, latest horario first: 7 (15:00), 6
    // (14:00), 3 (12:00), 2 (11:00), 1 (10:00).
    QTest::addColumn<QList<int>>("pedidos");

    // Order 4 is outside the period; order 5 is an empty table order (status 0).
    QTest::newRow("todos") << true << 0xFFFF << 255 << "" << "" << "" << false
                           << QList<int>{7, 6, 3, 2, 1};
    QTest::newRow("todos registro antigo") << false << 0xFFFF << 255 << "" << "" << "" << false
                                           << QList<int>{7, 6, 3, 2, 1};
    // With an address, still in ENTRADA, or from the marketplace.
    QTest::newRow("entrega") << true << 0xFFFF << 255 << "" << "" << "" << true
                             << QList<int>{6, 3, 1};
    QTest::newRow("status cozinha") << true << 2 << 255 << "" << "" << "" << false
                                    << QList<int>{2};
    // 1 | 128 = 129 takes order 1 (status 1) and order 6 (status 128), and leaves out 2, 3 and 7
    // (statuses 2, 8 and 16).
    QTest::newRow("varios status") << true << (1 | 128) << 255 << "" << "" << "" << false
                                   << QList<int>{6, 1};
    // Cash, or not paid yet; not card or online.
    QTest::newRow("dinheiro ou aberto") << true << 0xFFFF << 1 << "" << "" << "" << false
                                        << QList<int>{2, 1};
    // Part of the customer's name is enough: order 3 belongs to Ana Souza.
    QTest::newRow("cliente") << true << 0xFFFF << 255 << "" << "" << "Souza" << false
                             << QList<int>{3};
    QTest::newRow("observacao") << true << 0xFFFF << 255 << "" << "" << "cebola" << false
                                << QList<int>{1};
    // Order 3's external id, 98765, has a 7 in it too, but the old register does not search that
    // id, as "id externo antigo" shows, so only order number 7 is found.
    QTest::newRow("numero") << false << 0xFFFF << 255 << "" << "" << "7" << false
                            << QList<int>{7};
    // The next three rows search order 3 by neighbourhood. The new register looks at the name
    // written in the address, the old one at the DNE name behind bai_nu_sequencial, and each finds
    // only its own.
    QTest::newRow("bairro novo") << true << 0xFFFF << 255 << "" << "" << "Vila" << false
                                 << QList<int>{3};
    QTest::newRow("bairro antigo") << false << 0xFFFF << 255 << "" << "" << "Jardim" << false
                                   << QList<int>{3};
    QTest::newRow("bairro do endereco no registro antigo")
        << false << 0xFFFF << 255 << "" << "" << "Vila" << false << QList<int>{};
    QTest::newRow("id externo novo") << true << 0xFFFF << 255 << "" << "" << "98765" << false
                                     << QList<int>{3};
    QTest::newRow("id externo antigo") << false << 0xFFFF << 255 << "" << "" << "98765" << false
                                       << QList<int>{};
    QTest::newRow("origem") << true << 0xFFFF << 255 << "IFOOD" << "" << "" << false
                            << QList<int>{6};
    // The courier is found by part of the name as well: "moto" matches "moto1".
    QTest::newRow("entregador") << true << 0xFFFF << 255 << "" << "moto" << "" << false
                                << QList<int>{3};
    // The quotes must be searched for as plain text. If they closed the SQL string, the condition
    // '1'='1' would hold for every row and orders would come back.
    QTest::newRow("aspas") << true << 0xFFFF << 255 << "" << "" << "' or '1'='1" << false
                           << QList<int>{};
    // The same for a wildcard followed by a quote and the SQL comment mark: no order holds that
    // text, so the list is empty.
    QTest::newRow("curinga") << true << 0xFFFF << 255 << "" << "" << "%' -- " << false
                             << QList<int>{};
}

// Each row runs the list reader and the totals reader with the same filters, then adds up the list
// by hand. A filter changed in one reader and not in the other fails here.
void TstLeituraPedidos::lerPedidos()
{
    QFETCH(bool, cepNovo);
    QFETCH(int, status);
    QFETCH(int, pagto);
    QFETCH(QString, entrada);
    QFETCH(QString, entrega);
    QFETCH(QString, procura);
    QFETCH(bool, soEntrega);
    QFETCH(QList<int>, pedidos);

    usarRegistro(cepNovo);
    QSqlQueryModel model;
    QueryUtility::LerPedidos(status, entrada, QString(), entrega, procura, pagto, inicioPeriodo,
                             fimPeriodo, &model, soEntrega);
    // Checked before the ids because a failed read leaves an empty model, which would pass in the
    // rows that expect no orders.
    QVERIFY2(!model.lastError().isValid(), qPrintable(model.lastError().text()));
    QCOMPARE(colunaInt(model, 0), pedidos);

    // The totals reader covers exactly the sold orders of the list.
    const QueryUtility::TotaisPedidos t = QueryUtility::LerTotaisPedidos(
        status, entrada, QString(), entrega, procura, pagto, inicioPeriodo, fimPeriodo, soEntrega);
    QVERIFY(t.lido);
    const QList<int> vendidos{1, 2, 4, 8, 16, 64, 256, 512, 1024};
    int nVendidos = 0;
    double valores = 0, semMesa = 0;
    int nSemMesa = 0;
    for (int i = 0; i < model.rowCount(); ++i) {
        if (!vendidos.contains(model.index(i, 1).data().toInt()))
            continue;
        ++nVendidos;
        const double v = model.index(i, QueryUtility::ColTotalValor).data().toDouble();
        valores += v;
        // Column 23 is 0 for an order that is not at a table. Only order 7 has a table among those
        // listed for the period.
        if (model.index(i, 23).data().toInt() == 0) {
            ++nSemMesa;
            semMesa += v;
        }
    }
    QCOMPARE(t.pedidos, nVendidos);
    QCOMPARE(t.valores, valores);
    QCOMPARE(t.pedidosSemMesa, nSemMesa);
    QCOMPARE(t.valoresSemMesa, semMesa);
    QCOMPARE(t.valoresMesa, valores - semMesa);
}

// Table orders bring their people; a failed read gives zeros and lido false.
void TstLeituraPedidos::lerTotaisPedidos()
{
    usarRegistro(true);
    QueryUtility::TotaisPedidos t = QueryUtility::LerTotaisPedidos(
        0xFFFF, QString(), QString(), QString(), QString(), 0xFFFF, inicioPeriodo, fimPeriodo,
        false);
    QVERIFY(t.lido);
    // Orders 1, 2, 3 and 7: order 5 (status 0) is in no status filter, and
    // order 6, listed, still waits to be accepted (INTEGRAÇÂO): no sale yet.
    QCOMPARE(t.pedidos, 4);
    // 1357 in all; the 30 of order 6 stays out.
    QCOMPARE(t.valores, 45.5 + 20 + 1234.5 + 57);
    QCOMPARE(t.pessoasMesa, 4);   // order 7, at a table of 4 people
    QCOMPARE(t.valoresMesa, 57.0);
    QCOMPARE(t.pedidosSemMesa, 3);

    // The totals need the mesa table for the people count, so taking it away makes the read fail.
    // It is put back before any check, because a failed QVERIFY leaves the function at once and
    // the later tests would run without the table.
    QVERIFY(m_db->exec(QStringLiteral("rename table mesa to mesa_fora")));
    t = QueryUtility::LerTotaisPedidos(0xFFFF, QString(), QString(), QString(), QString(), 0xFFFF,
                                       inicioPeriodo, fimPeriodo, false);
    QVERIFY(m_db->exec(QStringLiteral("rename table mesa_fora to mesa")));
    QVERIFY(!t.lido);
    // t held 4 orders and 1357 from the first read, so zeros here show that nothing of it was
    // carried over.
    QCOMPARE(t.pedidos, 0);
    QCOMPARE(t.valores, 0.0);
}

// The delivery list of the sales screen (delivery flag set): orders with an
// address, orders still in ENTRADA, and the marketplace's orders, which carry
// no address of ours but go out with a courier and are settled from this list.
void TstLeituraPedidos::listaDeEntregas_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<bool>("soEntrega");
    QTest::addColumn<QList<int>>("pedidos");

    // 101 marketplace dispatched, 102 marketplace finished, 103 counter in the
    // kitchen, 104 counter in ENTRADA, 105 phone order with an address out
    // with the courier, 106 online shop without an address, dispatched.
    QTest::newRow("despachados") << 8 << "" << true << QList<int>{105, 101};
    // 1039 = 1024 + 8 + 4 + 2 + 1. Orders 103 (status 2) and 106 (status 8) fit the mask too, but
    // the delivery flag drops them: no address, not in ENTRADA and not from the marketplace.
    QTest::newRow("em aberto") << 1039 << "" << true << QList<int>{105, 104, 101};
    QTest::newRow("finalizado do marketplace") << 16 << "" << true << QList<int>{102};
    QTest::newRow("balcao sem endereco fora da entrada") << 2 << "" << true << QList<int>{};
    QTest::newRow("so o marketplace") << 0xFFFF << "IFOOD" << true << QList<int>{102, 101};
    // Without the flag all six come, 103 and 106 included, which shows that the flag alone kept
    // them out above.
    QTest::newRow("sem a flag") << 0xFFFF << "" << false
                                << QList<int>{106, 105, 104, 103, 102, 101};
}

void TstLeituraPedidos::listaDeEntregas()
{
    QFETCH(int, status);
    QFETCH(QString, entrada);
    QFETCH(bool, soEntrega);
    QFETCH(QList<int>, pedidos);

    usarRegistro(true);
    // The fixture has no order on 13/03, so a read of that day sees only these six. They share one
    // horario, and the expected lists therefore also fix the order of ties: higher id first.
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into pedido (id_pedido, status, pagamento, id_endereco, id_cliente, id_mesa,"
        " user_entrada, user_entrega, correlationid, horario, total) values"
        " (101,8,1,0,0,0,'IFOOD','edu','mk-101',%1,62),"
        " (102,16,1,0,0,0,'IFOOD','edu','mk-102',%1,21),"
        " (103,2,1,0,0,0,'maria','',NULL,%1,48),"
        " (104,1,0,0,0,0,'maria','',NULL,%1,7),"
        " (105,8,1,1,1,0,'joao','edu',NULL,%1,60),"
        " (106,8,1,0,0,0,'PRATOLIVRE','edu','9001',%1,55)").arg(as(19, 13))));
    // A failed check returns from the function early, and the guard deletes the orders on that way
    // out too. Left behind, order 101 would meet the one that pedidoImportado inserts under the
    // same id.
    const auto apagar = qScopeGuard([this] {
        m_db->exec(QStringLiteral("delete from pedido where id_pedido between 101 and 106"));
    });
    QSqlQueryModel model;
    QueryUtility::LerPedidos(status, entrada, QString(), QString(), QString(), 255, as(0, 13),
                             as(0, 14) - 1, &model, soEntrega);
    QVERIFY2(!model.lastError().isValid(), qPrintable(model.lastError().text()));
    QCOMPARE(colunaInt(model, 0), pedidos);
    const QueryUtility::TotaisPedidos t = QueryUtility::LerTotaisPedidos(
        status, entrada, QString(), QString(), QString(), 255, as(0, 13), as(0, 14) - 1, soEntrega);
    QVERIFY(t.lido);
    // Here the count equals the whole list, as statuses 1, 2, 8 and 16 all count as sales.
    QCOMPARE(t.pedidos, pedidos.size());
}

void TstLeituraPedidos::lerPedidosColunas()
{
    usarRegistro(true);
    QSqlQueryModel model;
    // The text returned is the time of the reading, 20:00 by the fixed clock.
    QCOMPARE(QueryUtility::LerPedidos(0xFFFF, QString(), QString(), QString(), QStringLiteral("98765"),
                                      255, inicioPeriodo, fimPeriodo, &model, false),
             QStringLiteral("20:00"));
    QCOMPARE(model.rowCount(), 1);
    // Ties the column constants to the query: a column added to one and not to the other fails
    // here, and again below for the old register, whose result must have the same shape.
    QCOMPARE(model.columnCount(), int(QueryUtility::ColunasLerPedidos));
    QCOMPARE(model.index(0, 5).data().toString(), QStringLiteral("1,234.50"));
    // The list shows the formatted text in the station's locale; callers read the number.
    QCOMPARE(NumberFormatDelegate().displayText(model.index(0, 5).data(),
                                                QLocale(QLocale::Portuguese, QLocale::Brazil)),
             QStringLiteral("  1.234,50"));
    QCOMPARE(model.index(0, QueryUtility::ColTotalValor).data().toDouble(), 1234.50);
    QCOMPARE(model.index(0, 10).data().toString(), QStringLiteral("Ana Souza"));
    QCOMPARE(model.index(0, 11).data().toString(), QStringLiteral("Vila Nova"));
    QCOMPARE(model.index(0, 20).data().toString(), QStringLiteral("98765"));
    // Headers go by position, so a column slipped in before this one would move the title and show
    // up here.
    QCOMPARE(model.headerData(32, Qt::Horizontal).toString(), QStringLiteral("Couvert"));

    usarRegistro(false);
    // Searched by name this time, since the old register does not find order 3 by its external id.
    QueryUtility::LerPedidos(0xFFFF, QString(), QString(), QString(), QStringLiteral("Souza"), 255,
                             inicioPeriodo, fimPeriodo, &model, false);
    QCOMPARE(model.columnCount(), int(QueryUtility::ColunasLerPedidos));
    QCOMPARE(model.index(0, 11).data().toString(), QStringLiteral("Jardim das Flores"));

    // A failed read leaves an empty list, not the previous one.
    QVERIFY(m_db->exec(QStringLiteral("rename table mesa to mesa_fora")));
    // The model still holds order 3 from the read above, so a row count of 0 proves that the
    // failed read emptied it.
    QueryUtility::LerPedidos(0xFFFF, QString(), QString(), QString(), QString(), 255,
                             inicioPeriodo, fimPeriodo, &model, false);
    QVERIFY(m_db->exec(QStringLiteral("rename table mesa_fora to mesa")));
    QCOMPARE(model.rowCount(), 0);
}

// ---- Single orders and histories ----

void TstLeituraPedidos::pedidosUnicosEHistoricos()
{
    QSqlQueryModel model;
    QVERIFY(QueryUtility::LerPedido(3, &model));
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.columnCount(), 23);
    QCOMPARE(model.index(0, 10).data().toString(), QStringLiteral("Ana Souza"));
    // In a full run the config still says CEPNOVO here, set by listaDeEntregas, yet the
    // single-order reader gives the DNE name and not the address's "Vila Nova".
    QCOMPARE(model.index(0, 11).data().toString(), QStringLiteral("Jardim das Flores"));

    QueryUtility::lerPedidosbyCliente(1, as(0, 1), &model);
    QCOMPARE(colunaInt(model, 0), QList<int>{3});
    QCOMPARE(model.columnCount(), 29);
    // The second argument is where the reading starts: order 3, taken at 12:00, is in from 1 March
    // but out from 13:00 on the 15th.
    QueryUtility::lerPedidosbyCliente(1, as(13), &model);
    QCOMPARE(model.rowCount(), 0);

    QueryUtility::LerPedidosCliente(2, &model);
    // Orders 8 and 9 have the same time, so the higher id comes first.
    QCOMPARE(colunaInt(model, 0), (QList<int>{9, 8}));

    // Consignment is an exact payment value: 9 (cash and consignment) is not listed.
    QueryUtility::LerPedidosbyPagamento(0, &model);
    QCOMPARE(colunaInt(model, 0), QList<int>{8});
    // The argument is the customer, and 0 above means any customer. Order 8 is customer 2's, so
    // asking for customer 1 gives nothing.
    QueryUtility::LerPedidosbyPagamento(2, &model);
    QCOMPARE(colunaInt(model, 0), QList<int>{8});
    QueryUtility::LerPedidosbyPagamento(1, &model);
    QCOMPARE(model.rowCount(), 0);

    // An exact status, not a bit test.
    QVERIFY(QueryUtility::LerPedidosStatus(16, &model));
    // No period applies, so order 4 of the day before is included, and the order is ascending,
    // unlike the main list.
    QCOMPARE(colunaInt(model, 0), (QList<int>{4, 7}));
    QVERIFY(QueryUtility::LerPedidosStatus(64, &model));
    QCOMPARE(colunaInt(model, 0), (QList<int>{8, 9}));
}

// ---- Ticket and coupon lines ----

void TstLeituraPedidos::itensImpressao_data()
{
    QTest::addColumn<int>("pedido");
    QTest::addColumn<int>("comanda");   // 0: coupon reader
    // A mask of preparation sectors matched against item.cean; 255 takes them all.
    QTest::addColumn<int>("setores");
    QTest::addColumn<QStringList>("itens");
    QTest::addColumn<QList<int>>("precos");

    // The edge has no sector: it belongs to the main ticket (sector 1).
    QTest::newRow("cupom todos") << 3 << 0 << 255
                                 << QStringList{"Calabresa", "Borda Catupiry", "Refrigerante"}
                                 << QList<int>{50, 8, 6};
    QTest::newRow("cupom principal") << 3 << 0 << 1 << QStringList{"Borda Catupiry"}
                                     << QList<int>{8};
    QTest::newRow("cupom bebidas") << 3 << 0 << 8 << QStringList{"Refrigerante"}
                                   << QList<int>{6};
    // No item has sector 2. An empty ticket is still a successful read: the reader must return
    // true.
    QTest::newRow("cupom chapa") << 3 << 0 << 2 << QStringList{} << QList<int>{};
    // Comanda tickets show the catalogue's current price.
    QTest::newRow("comanda todos") << 7 << 501 << 255 << QStringList{"Calabresa", "Refrigerante"}
                                   << QList<int>{50, 6};
    QTest::newRow("comanda cozinha") << 7 << 501 << 4 << QStringList{"Calabresa"}
                                     << QList<int>{50};
    QTest::newRow("outra comanda") << 7 << 502 << 255 << QStringList{"Refrigerante"}
                                   << QList<int>{6};
    // The coupon of a table order joins the lines of comandas 501 and 502 and shows the price
    // charged, 45 for the pizza.
    QTest::newRow("cupom da mesa") << 7 << 0 << 255
                                   << QStringList{"Calabresa", "Refrigerante", "Refrigerante"}
                                   << QList<int>{45, 6, 6};
}

void TstLeituraPedidos::itensImpressao()
{
    QFETCH(int, pedido);
    QFETCH(int, comanda);
    QFETCH(int, setores);
    QFETCH(QStringList, itens);
    QFETCH(QList<int>, precos);

    QSqlQueryModel model;
    // Comanda 0 selects the coupon reader. The two results differ in width, but the columns
    // compared below stand at the same positions in both.
    if (comanda == 0) {
        QVERIFY(QueryUtility::LerItensCupom(nullptr, pedido, &model, setores));
        QCOMPARE(model.columnCount(), 37);
    } else {
        QVERIFY(QueryUtility::LerItensComanda(nullptr, pedido, comanda, &model, setores));
        QCOMPARE(model.columnCount(), 34);
    }
    QCOMPARE(textosColuna(model, 4), itens);
    QCOMPARE(colunaInt(model, 10), precos);
    // With no line there is no row 0 to read the header fields from. Orders 3 and 7 were both paid
    // with mask 2, hence CARTÃO for either; the table's name comes from defmesa by the table
    // number, 3, and is empty for order 3.
    if (!itens.isEmpty()) {
        // Every line repeats the order's header fields.
        QCOMPARE(model.index(0, 14).data().toString(), QStringLiteral("CARTÃO"));
        QCOMPARE(model.index(0, 33).data().toString(),
                 pedido == 7 ? QStringLiteral("Varanda 3") : QString());
    }
}

void TstLeituraPedidos::itensDoPedido()
{
    QSqlQueryModel model;
    QueryUtility::LerItensPedido(3, &model);
    QCOMPARE(model.columnCount(), 18);
    QCOMPARE(colunaInt(model, 10), (QList<int>{31, 32, 33}));   // edge after the pizza: by menu kind
    QCOMPARE(colunaInt(model, 2), (QList<int>{1000, 1000, 2000}));
    QCOMPARE(model.index(0, 17).data().toString(), QStringLiteral("joao"));
    QVERIFY(model.index(2, 17).data().isNull());

    QueryUtility::LerItensPedidoComanda(7, 501, &model);
    QCOMPARE(model.columnCount(), 12);
    QCOMPARE(colunaInt(model, 10), (QList<int>{71, 72}));
    // This reader gives the price charged, 45, where the comanda ticket of the same lines gives
    // 50.
    QCOMPARE(colunaInt(model, 11), (QList<int>{45, 6}));

    QVERIFY(QueryUtility::LerItensPedidoDesde(2000, &model));
    QCOMPARE(colunaInt(model, 0), (QList<int>{7, 7, 7}));
    QCOMPARE(model.index(0, 2).data().toInt(), 4000);
}

void TstLeituraPedidos::itensVendidos_data()
{
    QTest::addColumn<QString>("categoria");
    QTest::addColumn<QStringList>("itens");
    // Sums of valorItem over orders 3 and 7: Calabresa 50 + 45 = 95, Refrigerante 12 + 6 + 6 = 24.
    QTest::addColumn<QList<int>>("totais");

    // Main-menu sections only without a category; every kind within a category.
    QTest::newRow("sem categoria") << "" << QStringList{"Calabresa", "Refrigerante"}
                                   << QList<int>{95, 24};
    // The category is matched by part of the item's type, not by the menu section: the edge is of
    // type Pizzas though it is sold under Bordas.
    QTest::newRow("categoria") << "Pizz" << QStringList{"Calabresa", "Borda Catupiry"}
                               << QList<int>{95, 8};
    QTest::newRow("aspas") << "' or '1'='1" << QStringList{} << QList<int>{};
}

void TstLeituraPedidos::itensVendidos()
{
    QFETCH(QString, categoria);
    QFETCH(QStringList, itens);
    QFETCH(QList<int>, totais);

    QSqlQueryModel model;
    QueryUtility::LerItensVendidos(inicioPeriodo, fimPeriodo, categoria, &model);
    QCOMPARE(textosColuna(model, 0), itens);
    QCOMPARE(colunaInt(model, 5), totais);
}

// Size and price belong to the item's lines: one size shows it with its price,
// several show "Vários" with the average unit value, whatever plan the server picks.
void TstLeituraPedidos::itensVendidosTamanhoPreco()
{
    // 13/03 at 20:00. The reading below covers one minute to each side, so it takes in order 10
    // alone.
    const qint64 dia = agora.addDays(-2).toSecsSinceEpoch();
    // The lines of Cerveja alternate between the two sizes, with a Refrigerante in between, so a
    // size or price taken from any single line would not give the expected row.
    QVERIFY(m_db->exec(QStringList{
        "insert into item (id_item, id_tipo, item_nome) values (4,2,'Cerveja')",
        "insert into preco (id_preco, id_item, id_tamanho, id, preco) values"
        " (4,4,2,'401',6.00),(5,4,1,'402',9.00)",
        "insert into cardapio (id_cardapio, id_menu, id_preco) values (4,2,4),(5,2,5)",
        QStringLiteral("insert into pedido (id_pedido, status, pagamento, horario, total) values"
                       " (10,16,1,%1,36)").arg(dia),
        "insert into pedido_detalhe (id_pedidodetalhe, id_pedido, id_cardapio, hora, qtde,"
        " preco, fracao, valorItem) values (101,10,4,1,1,6,1,6),(102,10,5,2,1,9,1,9),"
        " (103,10,4,3,1,6,1,6),(104,10,2,4,2,6,1,12),(105,10,5,5,0.5,9,1,4.5)"}));
    // Rows that point to others are deleted before the rows they point to. The guard also covers a
    // check that fails halfway.
    auto limpar = qScopeGuard([this] {
        m_db->exec(QStringList{"delete from pedido_detalhe where id_pedido=10",
                               "delete from pedido where id_pedido=10",
                               "delete from cardapio where id_cardapio in (4,5)",
                               "delete from preco where id_preco in (4,5)",
                               "delete from item where id_item=4"});
    });

    QSqlQueryModel model;
    QueryUtility::LerItensVendidos(dia - 60, dia + 60, QString(), &model);
    QCOMPARE(model.rowCount(), 2);
    // Cerveja: 2 cans at 6.00 and 1.5 bottles at 9.00, 25.50 in all.
    QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("Cerveja"));
    QCOMPARE(model.index(0, 1).data().toString(), QStringLiteral("Bebidas"));
    QCOMPARE(model.index(0, 2).data().toString(), QStringLiteral("Vários"));
    QCOMPARE(model.index(0, 3).data().toDouble(), 3.5);
    // 25.50 / 3.5 = 7.2857, rounded to cents. The average is weighted by quantity: a plain mean of
    // the four line prices would be 7.50.
    QCOMPARE(model.index(0, 4).data().toDouble(), 7.29);
    QCOMPARE(model.index(0, 5).data().toDouble(), 25.5);
    QCOMPARE(model.index(1, 0).data().toString(), QStringLiteral("Refrigerante"));
    QCOMPARE(model.index(1, 2).data().toString(), QStringLiteral("Lata"));
    QCOMPARE(model.index(1, 4).data().toDouble(), 6.0);

    // One size sold at two prices (50 and 45): the size, and the average of the two.
    QueryUtility::LerItensVendidos(inicioPeriodo, fimPeriodo, QString(), &model);
    QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("Calabresa"));
    QCOMPARE(model.index(0, 2).data().toString(), QStringLiteral("Grande"));
    QCOMPARE(model.index(0, 4).data().toDouble(), 47.5);
}

void TstLeituraPedidos::somaIfood()
{
    // Only order 6 has an ifoodvalor. It counts here although it still waits to be accepted and
    // the sales totals leave it out.
    QCOMPARE(QueryUtility::lerDescIFOOD(inicioPeriodo, fimPeriodo), 5.0);
    // A period without orders gives 0.
    QCOMPARE(QueryUtility::lerDescIFOOD(as(0, 1), as(0, 2)), 0.0);
}

// ---- Integration tests ----

void TstLeituraPedidos::pedidoIntegracao_data()
{
    QTest::addColumn<int>("horasAtras");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("esperado");

    // 23 and 25 hours stand on either side of the age limit for a waiting order; the third row is
    // recent but has another status.
    QTest::newRow("23 horas") << 23 << 128 << true;
    QTest::newRow("25 horas") << 25 << 128 << false;
    QTest::newRow("outro status") << 1 << 1 << false;
}

void TstLeituraPedidos::pedidoIntegracao()
{
    QFETCH(int, horasAtras);
    QFETCH(int, status);
    QFETCH(bool, esperado);

    // Twenty hours later order 6 (status 128, taken at 14:00) is 26 hours old.
    Relogio::avancar(20 * 3600);
    // Makes sure that nothing in the fixture answers true by itself, so the result below depends
    // only on order 100.
    QVERIFY(!QueryUtility::VerificarPedidoIntegracao());
    QVERIFY(m_db->exec(QStringLiteral("insert into pedido (id_pedido, status, horario)"
                                      " values (100,%1,%2)")
                           .arg(status)
                           .arg(Relogio::agoraSegundos() - horasAtras * 3600)));
    // The result is kept and the order deleted before comparing, as a failed QCOMPARE would return
    // with the order still in the table.
    const bool resultado = QueryUtility::VerificarPedidoIntegracao();
    QVERIFY(m_db->exec(QStringLiteral("delete from pedido where id_pedido=100")));
    QCOMPARE(resultado, esperado);
}

void TstLeituraPedidos::pedidoImportado_data()
{
    QTest::addColumn<int>("horasAtras");
    QTest::addColumn<QString>("entrada");
    // The id is searched as a number, while correlationid holds it as text.
    QTest::addColumn<int>("procurado");
    QTest::addColumn<int>("esperado");

    QTest::newRow("23 horas") << 23 << "PRATOLIVRE" << 4321 << 1;
    // At any age: an order still open on the service after a day is not taken in twice.
    QTest::newRow("30 horas") << 30 << "PRATOLIVRE" << 4321 << 1;
    QTest::newRow("outra origem") << 1 << "IFOOD" << 4321 << 0;
    // 432 is the beginning of 4321: the whole id has to match, not a part of it.
    QTest::newRow("outro id") << 1 << "PRATOLIVRE" << 432 << 0;
}

void TstLeituraPedidos::pedidoImportado()
{
    QFETCH(int, horasAtras);
    QFETCH(QString, entrada);
    QFETCH(int, procurado);
    QFETCH(int, esperado);

    QVERIFY(m_db->exec(QStringLiteral("insert into pedido (id_pedido, status, horario,"
                                      " user_entrada, correlationid) values (101,1,%1,'%2','4321')")
                           .arg(Relogio::agoraSegundos() - horasAtras * 3600)
                           .arg(entrada)));
    // The answer is a number, 1 when the order is already there and 0 when not. As in
    // pedidoIntegracao, the row goes before the comparison.
    const int resultado = QueryUtility::VerificarPedidoImportado(procurado);
    QVERIFY(m_db->exec(QStringLiteral("delete from pedido where id_pedido=101")));
    QCOMPARE(resultado, esperado);
}

// Runs on a QCoreApplication. NumberFormatDelegate is only asked for a text here; a test that
// creates a widget would need QTEST_MAIN.
QTEST_GUILESS_MAIN(TstLeituraPedidos)
#include "tst_leiturapedidos.moc"
