/*
 * Checks the queries behind coupons, tax classification, station configuration and payment codes
 * against a test database. init() empties the tables involved, so each test inserts the rows it
 * needs and can reuse fixed ids. Orders come from novoPedido(), and documento() writes coupon rows
 * directly where a test must choose status and moment itself. emitirCancelarEmitir() goes through
 * GravarSatVenda() instead, with the clock held by Relogio until cleanup() frees it. Results are
 * read from models by column position or straight from the tables through m_db, so a change in a
 * query's column order shows up here.
 */
#include "core/relogio.h"
#include "core/segredo.h"
#include "data/queryutility_sat.h"
#include "support/testdatabase.h"

#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTest>

class TstSat : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void emitirCancelarEmitir();
    void cancelarSemCupomNaoMuda();
    void faturaContaCadaPedidoUmaVez_data();
    void faturaContaCadaPedidoUmaVez();

    void classificacaoGravadaELida();
    void itensSemClassificacao();
    void listaPorCategoriaENome_data();
    void listaPorCategoriaENome();
    void ncmAusente();

    void estacaoSemConfiguracao();
    void configuracaoNovaComecaDesligada();
    void codigoAtivacaoCifrado();
    void codigoAtivacaoAntigoEmClaro();

    void modoPagamentoMudaSoOProprio();
    void pedidoPagoComVarios();

private:
    int novoPedido(double total, int pagamento = 1);
    void documento(int pedido, int status, qint64 momento);

    // One database for the whole run; the tests are kept apart by init(), not by creating it anew.
    QScopedPointer<TestDatabase> m_db;
};

void TstSat::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
}

// Runs before each data row too, which is what lets listaPorCategoriaENome() insert the same ids
// four times. Deleting rows does not restart the automatic numbering, so tests use the id
// novoPedido() returns instead of assuming 1.
void TstSat::init()
{
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("delete from sat_venda"), QStringLiteral("delete from pedido"),
        QStringLiteral("delete from sat_config"), QStringLiteral("delete from sat_item"),
        QStringLiteral("delete from sat_ncm"), QStringLiteral("delete from sat_modpag"),
        QStringLiteral("delete from sat_codmodopag"), QStringLiteral("delete from modo_pag"),
        QStringLiteral("delete from cardapio"), QStringLiteral("delete from menu"),
        QStringLiteral("delete from preco"), QStringLiteral("delete from item"),
        QStringLiteral("delete from tipo"), QStringLiteral("delete from tamanho")}));
}

// Qt Test calls this after a failed test as well, so a clock fixed by a test that stopped halfway
// does not reach the next one.
void TstSat::cleanup()
{
    Relogio::liberar();
}

// Returns the new order's id by reading the highest one, which holds as long as ids grow and
// nothing else inserts orders in between. The total is written with two decimals and a point, so
// 87.5 goes in as 87.50. The payment value is what LerPedidoSat() later matches to a payment mode.
int TstSat::novoPedido(double total, int pagamento)
{
    m_db->exec(QStringLiteral("insert into pedido (total, pagamento, status) values (%1, %2, 16)")
                   .arg(total, 0, 'f', 2)
                   .arg(pagamento));
    return m_db->valor(QStringLiteral("select max(id_pedido) from pedido")).toInt();
}

// Writes the row without GravarSatVenda(), so the test decides status and timestamp. The current
// row count goes into the file name, giving CFe0, then CFe1, so the names differ within a test.
// The data column stays empty, which leaves the timestamp as the only moment the row carries.
void TstSat::documento(int pedido, int status, qint64 momento)
{
    QVERIFY(m_db->exec(QStringLiteral("insert into sat_venda (pedido, nomearquivo, data, status,"
                                      " timestamp) values (%1, 'CFe%2', '', %3, %4)")
                           .arg(pedido)
                           .arg(m_db->contar(QStringLiteral("sat_venda")))
                           .arg(status)
                           .arg(momento)));
}

// The coupon dialog's path through the standard library: issue, cancel (the
// cancellation document is stored, then the order's standing rows are closed),
// issue again.
void TstSat::emitirCancelarEmitir()
{
    const QDateTime inicio(QDate(2024, 3, 10), QTime(12, 0));
    // Holding the clock makes the stored timestamps exact, so they can be compared to the second
    // further down.
    Relogio::fixar(inicio);
    const int pedido = novoPedido(87.5);
    const int outro = novoPedido(10);
    // A coupon of another order, issued before the cancellation, shows whether closing one order's
    // rows reaches too far.
    QVERIFY(QueryUtility::GravarSatVenda(nullptr, outro, QStringLiteral("CFe-outro"),
                                         QStringLiteral("x"), 1));

    QVERIFY(QueryUtility::GravarSatVenda(nullptr, pedido, QStringLiteral("CFe-venda"),
                                         QStringLiteral("20240310120000"), 1));
    Relogio::avancar(60);
    // The cancellation document goes in with status 1, like a sale; it is the next call that
    // closes both.
    QVERIFY(QueryUtility::GravarSatVenda(nullptr, pedido, QStringLiteral("CFe-canc"),
                                         QStringLiteral("20240310120100"), 1));
    // With empty texts and status 0 the call adds no document: it sets the order's standing rows
    // to 0. It has to come before the new coupon, which would otherwise be closed along with them.
    QVERIFY(QueryUtility::GravarSatVenda(nullptr, pedido, QString(), QString(), 0));
    Relogio::avancar(60);
    QVERIFY(QueryUtility::GravarSatVenda(nullptr, pedido, QStringLiteral("CFe-venda2"),
                                         QStringLiteral("20240310120200"), 1));

    QSqlQueryModel modelo;
    QVERIFY(QueryUtility::LerSatVenda(nullptr, pedido, &modelo, 1));
    // Four calls for this order leave three rows, since the closing call stored none.
    QCOMPARE(modelo.rowCount(), 3);
    const QStringList chaves{QStringLiteral("CFe-venda"), QStringLiteral("CFe-canc"),
                             QStringLiteral("CFe-venda2")};
    const QList<int> status{0, 0, 1};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(modelo.data(modelo.index(i, 2)).toString(), chaves.at(i));
        QCOMPARE(modelo.data(modelo.index(i, 4)).toInt(), status.at(i));
    }
    // Two advances of 60 seconds put the last coupon 120 seconds after the start.
    QCOMPARE(modelo.data(modelo.index(2, 5)).toLongLong(), inicio.toSecsSinceEpoch() + 120);
    // The other order's standing coupon is not touched by this order's cancellation.
    QCOMPARE(m_db->valor(QStringLiteral("select status from sat_venda where pedido=%1").arg(outro))
                 .toInt(),
             1);

    const qint64 dia = inicio.toSecsSinceEpoch();
    // 87.5 + 10 = 97.5: the first order counts once, although its three documents all fall within
    // the hour on either side.
    QCOMPARE(QueryUtility::lerFaturaSat(dia - 3600, dia + 3600), 97.5);
}

void TstSat::cancelarSemCupomNaoMuda()
{
    const int pedido = novoPedido(20);
    // The order's single document is already closed, so there is nothing standing to cancel. The
    // call must still succeed, and neither add a row nor change this one.
    documento(pedido, 0, 1000);
    QVERIFY(QueryUtility::GravarSatVenda(nullptr, pedido, QString(), QString(), 0));
    QCOMPARE(m_db->contar(QStringLiteral("sat_venda"), QStringLiteral("status=0")), 1);

    QSqlQueryModel modelo;
    // For an order without documents the reader returns false, so a caller can tell this from the
    // result without looking at the model.
    QVERIFY(!QueryUtility::LerSatVenda(nullptr, novoPedido(5), &modelo, 1));
}

void TstSat::faturaContaCadaPedidoUmaVez_data()
{
    // One order of 40,00: its documents as status@moment; the period is [1000, 2000].
    QTest::addColumn<QString>("documentos");
    QTest::addColumn<double>("esperado");

    QTest::newRow("emitido") << "1@1500" << 40.0;
    QTest::newRow("emitido fora do periodo") << "1@2500" << 0.0;
    // The end of the period is inclusive: a coupon at exactly 2000 counts.
    QTest::newRow("emitido no ultimo segundo") << "1@2000" << 40.0;
    QTest::newRow("cancelado") << "0@1100 0@1200" << 0.0;
    // A last document with status 1 is not enough to count the order. Here the 1@1200 that follows
    // the closed sale is its cancellation, while the third document of "reemitido" is a new
    // coupon.
    QTest::newRow("cancelamento ainda com status 1") << "0@1100 1@1200" << 0.0;
    QTest::newRow("cancelado so por status") << "0@1100" << 0.0;
    QTest::newRow("reemitido") << "0@1100 0@1200 1@1300" << 40.0;
    // The new coupon at 2300 lies past the end, and the pair inside the period cancels out, so
    // this period gets nothing.
    QTest::newRow("reemitido depois do periodo") << "0@1100 0@1200 1@2300" << 0.0;
    // The cancelled pair at 500 and 600 comes before the period and must not hide the coupon
    // issued inside it.
    QTest::newRow("reemitido no periodo") << "0@500 0@600 1@1300" << 40.0;
}

void TstSat::faturaContaCadaPedidoUmaVez()
{
    QFETCH(QString, documentos);
    QFETCH(double, esperado);
    const int pedido = novoPedido(40);
    // "0@1100 1@1200" gives two documents: status 0 at 1100, then status 1 at 1200.
    for (const QString &doc : documentos.split(QLatin1Char(' '))) {
        const QStringList partes = doc.split(QLatin1Char('@'));
        documento(pedido, partes.at(0).toInt(), partes.at(1).toLongLong());
    }
    // A second order, issued once in the period, always counts.
    documento(novoPedido(2.5), 1, 1000);

    // The second order's 2.5 sits on the first second of the period, so the start is inclusive
    // too. It also keeps the rows that expect 0.0 from passing when the query finds nothing at
    // all: they must yield 2.5, the others 42.5.
    QCOMPARE(QueryUtility::lerFaturaSat(1000, 2000), esperado + 2.5);
}

void TstSat::classificacaoGravadaELida()
{
    QVERIFY(m_db->exec(QStringLiteral("insert into sat_ncm (codigo, nacionalfederal, estadual,"
                                      " municipal) values ('22021000', 10.5, 17.25, 1)")));
    // Copied to two price lines at once, column by column.
    const auto duas = [](const QVariant &a, const QVariant &b) { return QList<QVariant>{a, b}; };
    // Each list is one column, and the values at the same position make up one row. The second row
    // is therefore price 21 with 7891000 and 5405, while price 20 gets no bar code and 5102. The
    // lists have to keep the same length and order for this to hold.
    QVERIFY(QueryUtility::InsertSatItens(
        nullptr, duas(20, 21), duas(0, 0), duas(0, 0), duas(0.0, 0.0), duas(102, 102),
        duas(49, 49), duas(0.0, 0.0), duas(0.0, 0.0), duas(49, 49), duas(0.0, 0.0),
        duas(0.0, 0.0), duas(QString(), QStringLiteral("7891000")), duas("22021000", "22021000"),
        duas("5102", "5405"), duas("0.00", "0.00"), duas(1.5, 1.5), duas(2.5, 2.5),
        duas(0.5, 0.5)));
    QCOMPARE(m_db->contar(QStringLiteral("sat_item")), 2);

    QSqlQueryModel modelo;
    QVERIFY(QueryUtility::LerSatItembyPreco(nullptr, 21, &modelo));
    QCOMPARE(modelo.rowCount(), 1);
    QCOMPARE(modelo.data(modelo.index(0, 5)).toInt(), 102);
    QCOMPARE(modelo.data(modelo.index(0, 12)).toString(), QStringLiteral("7891000"));
    QCOMPARE(modelo.data(modelo.index(0, 14)).toString(), QStringLiteral("5405"));
    // The 17.25 was not among the inserted values: it comes from sat_ncm through the item's code
    // 22021000.
    QCOMPARE(modelo.data(modelo.index(0, 16)).toDouble(), 17.25);
    // The row's own id, not the price id 21, is what the update and the delete below work on.
    const int id = modelo.data(modelo.index(0, 0)).toInt();

    // A known id makes this an update of the same row. The values differ from those inserted,
    // csosn going from 102 to 500 for instance, so an update that did nothing would show in the
    // checks that follow.
    QVERIFY(QueryUtility::GravarSatItem(nullptr, id, 21, QStringLiteral("789"),
                                        QStringLiteral("22021000"), QStringLiteral("5102"),
                                        QStringLiteral("1.23"), 0, 500, 1, 18.0, 1, 1.65, 0, 1,
                                        7.6, 0, 1.5, 2.5, 0.5));
    QVERIFY(QueryUtility::LerSatItembyPreco(nullptr, 21, &modelo));
    QCOMPARE(modelo.data(modelo.index(0, 2)).toInt(), 1);       // origem
    QCOMPARE(modelo.data(modelo.index(0, 4)).toDouble(), 18.0); // perc_icms
    QCOMPARE(modelo.data(modelo.index(0, 5)).toInt(), 500);     // csosn
    QCOMPARE(modelo.data(modelo.index(0, 10)).toDouble(), 7.6); // perc_cofins
    QCOMPARE(m_db->valor(QStringLiteral("select vitem12741 from sat_item where id_satitem=%1")
                             .arg(id)).toString(),
             QStringLiteral("1.23"));

    // Takes a list of row ids; with this one id the row of price 20 has to survive.
    QVERIFY(QueryUtility::DeleteSatItens(nullptr, {id}));
    QCOMPARE(m_db->contar(QStringLiteral("sat_item")), 1);
    QCOMPARE(m_db->contar(QStringLiteral("sat_item"), QStringLiteral("id_preco=20")), 1);
}

void TstSat::itensSemClassificacao()
{
    // Prices 10 and 11 are on the menu with tipomenu 1, price 12 on the one with tipomenu 2. Price
    // 10 alone has a classification.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into menu (id_menu, itemmenu, tipomenu) values (1, 'Pizzas', 1),"
                       " (2, 'Adicionais', 2)"),
        QStringLiteral("insert into preco (id_preco, id_item) values (10, 1), (11, 1), (12, 2)"),
        QStringLiteral("insert into cardapio (id_menu, id_preco) values (1, 10), (1, 11), (2, 12)"),
        QStringLiteral("insert into sat_item (id_preco, ncm) values (10, '21069090')")}));

    QSqlQueryModel modelo;
    QVERIFY(QueryUtility::LerItensSemSat(&modelo));
    QCOMPARE(modelo.rowCount(), 1);
    // Price 11 is the one reported. Price 12 has no classification either, but its menu's type
    // keeps it out of the list.
    QCOMPARE(modelo.data(modelo.index(0, 0)).toInt(), 11);

    // A row in sat_item is enough to take the price off the list, even with no ncm given.
    QVERIFY(m_db->exec(QStringLiteral("insert into sat_item (id_preco) values (11)")));
    QVERIFY(QueryUtility::LerItensSemSat(&modelo));
    QCOMPARE(modelo.rowCount(), 0);
}

void TstSat::listaPorCategoriaENome_data()
{
    QTest::addColumn<QString>("categoria");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QStringList>("esperados");

    const QStringList todos{QStringLiteral("Calabresa com Pizza"),
                            QStringLiteral("Pizza de Calabresa"), QStringLiteral("Suco de Uva")};
    QTest::newRow("tudo") << QString() << QString() << todos;
    // Here the words must appear in the order typed: "pizza calabresa" finds Pizza de Calabresa
    // and leaves out Calabresa com Pizza.
    QTest::newRow("palavras em ordem")
        << QString() << QStringLiteral("pizza calabresa")
        << QStringList{QStringLiteral("Pizza de Calabresa")};
    // Part of the category's name is enough, in either case: "bebi" matches Bebidas.
    QTest::newRow("categoria") << QStringLiteral("bebi") << QString()
                               << QStringList{QStringLiteral("Suco de Uva")};
    // The apostrophe must not break the statement: the query still succeeds, with no rows.
    QTest::newRow("aspas no nome") << QString() << QStringLiteral("d'agua") << QStringList();
}

void TstSat::listaPorCategoriaENome()
{
    QFETCH(QString, categoria);
    QFETCH(QString, nome);
    QFETCH(QStringList, esperados);
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into tipo (id_tipo, tipo) values (1, 'Pizzas'), (2, 'Bebidas')"),
        QStringLiteral("insert into tamanho (id_tamanho, tamanho) values (1, 'Grande')"),
        QStringLiteral("insert into item (id_item, id_tipo, item_nome) values"
                       " (1, 1, 'Pizza de Calabresa'), (2, 1, 'Calabresa com Pizza'),"
                       " (3, 2, 'Suco de Uva')"),
        QStringLiteral("insert into preco (id_preco, id_item, id_tamanho) values (10, 1, 1),"
                       " (11, 2, 1), (12, 3, 1)"),
        QStringLiteral("insert into sat_ncm (codigo, nacionalfederal, estadual, municipal)"
                       " values ('21069090', 13.45, 18, 0)"),
        QStringLiteral("insert into sat_item (id_preco, ncm, csosn) values (10, '21069090', 102)")}));

    QSqlQueryModel modelo;
    QVERIFY(QueryUtility::LerSatItens(nullptr, &modelo, categoria, nome));
    QStringList nomes;
    for (int i = 0; i < modelo.rowCount(); ++i) {
        nomes << modelo.data(modelo.index(i, 2)).toString();
        // Price 10 is the one with a classification: column 12 is its csosn, and column 19 the
        // federal rate found in sat_ncm through the code.
        if (modelo.data(modelo.index(i, 1)).toInt() == 10) {
            QCOMPARE(modelo.data(modelo.index(i, 12)).toInt(), 102);
            QCOMPARE(modelo.data(modelo.index(i, 19)).toDouble(), 13.45);
        } else {
            // Prices without a classification are listed as well, with a null id in column 0 where
            // the classified ones carry theirs.
            QVERIFY(modelo.data(modelo.index(i, 0)).isNull());
        }
    }
    // Sorted here because the test checks which items come back, not their order.
    nomes.sort();
    QCOMPARE(nomes, esperados);
}

void TstSat::ncmAusente()
{
    QVERIFY(m_db->exec(QStringLiteral("insert into sat_ncm (codigo, nacionalfederal, estadual,"
                                      " municipal) values ('22021000', 10.5, 17.25, 1)")));
    // Starting from -1 shows that the call wrote each value, since no rate in this test is
    // negative.
    double fed = -1, est = -1, mun = -1;
    QVERIFY(QueryUtility::LerSatNcm(QStringLiteral("22021000"), &fed, &est, &mun));
    QCOMPARE(fed, 10.5);
    QCOMPARE(est, 17.25);
    QCOMPARE(mun, 1.0);

    // An unknown code returns false and also resets the three rates to zero. Without that, the
    // 10.5, 17.25 and 1 left by the call above would pass for the rates of 99999999.
    QVERIFY(!QueryUtility::LerSatNcm(QStringLiteral("99999999"), &fed, &est, &mun));
    QCOMPARE(fed, 0.0);
    QCOMPARE(est, 0.0);
    QCOMPARE(mun, 0.0);
}

void TstSat::estacaoSemConfiguracao()
{
    // An active configuration for caixa1 means that the answers for caixa2 come from matching the
    // station name, not from an empty table.
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into sat_config (codativacao, ativo, hostname) values ('x', 1, 'caixa1')")));
    QSqlQueryModel modelo;
    // The return value is the configuration's id, with 0 standing for none.
    QCOMPARE(QueryUtility::LerSatConfig(nullptr, QStringLiteral("caixa2"), &modelo), 0);
    QCOMPARE(modelo.rowCount(), 0);
    QVERIFY(!QueryUtility::LerSatAtivo(QStringLiteral("caixa2")));
    QVERIFY(!QueryUtility::ExisteSatConfig(QStringLiteral("caixa2")));
    QVERIFY(QueryUtility::LerSatAtivo(QStringLiteral("caixa1")));
}

void TstSat::configuracaoNovaComecaDesligada()
{
    // Id 0 asks for a new row; codigoAtivacaoCifrado() passes an existing id to update one.
    QVERIFY(QueryUtility::GravarSatConfig(nullptr, 0, 3, QStringLiteral("N"),
                                          QStringLiteral("16716114000172"),
                                          QStringLiteral("SGR-SAT"), QStringLiteral("12345678"),
                                          QStringLiteral("caixa1")));
    QSqlQueryModel modelo;
    const int id = QueryUtility::LerSatConfig(nullptr, QStringLiteral("caixa1"), &modelo);
    QVERIFY(id > 0);
    QCOMPARE(modelo.record().count(), 8);
    QCOMPARE(modelo.data(modelo.index(0, 1)).toInt(), 3);
    QCOMPARE(modelo.data(modelo.index(0, 7)).toString(), QStringLiteral("caixa1"));
    QVERIFY(QueryUtility::ExisteSatConfig(QStringLiteral("caixa1")));
    // Saving a configuration does not switch the station on: it exists but stays inactive until
    // UpdateSatConfigAtivo() sets it.
    QVERIFY(!QueryUtility::LerSatAtivo(QStringLiteral("caixa1")));

    QVERIFY(QueryUtility::UpdateSatConfigAtivo(id, 1));
    QVERIFY(QueryUtility::LerSatAtivo(QStringLiteral("caixa1")));
}

void TstSat::codigoAtivacaoCifrado()
{
    const QString codigo = QStringLiteral("12345678");
    QVERIFY(QueryUtility::GravarSatConfig(nullptr, 0, 1, QStringLiteral("S"), QString(),
                                          QString(), codigo, QStringLiteral("caixa1")));
    QSqlQueryModel modelo;
    const int id = QueryUtility::LerSatConfig(nullptr, QStringLiteral("caixa1"), &modelo);
    // Column 5 hands over the text as stored, so whoever reads the model has to pass it through
    // Segredo::revelar().
    QString guardado = modelo.data(modelo.index(0, 5)).toString();
    QVERIFY(!guardado.contains(codigo));
    QCOMPARE(Segredo::revelar(guardado), codigo);

    // The update path stores it enciphered too.
    const QString novo = QStringLiteral("87654321");
    QVERIFY(QueryUtility::GravarSatConfig(nullptr, id, 1, QStringLiteral("S"), QString(),
                                          QString(), novo, QStringLiteral("caixa1")));
    // Read from the table itself, without LerSatConfig(), so this sees what is really stored after
    // the update.
    guardado = m_db->valor(QStringLiteral("select codativacao from sat_config")).toString();
    QVERIFY(!guardado.contains(novo));
    QCOMPARE(Segredo::revelar(guardado), novo);
    // Still one row, so passing the id changed the existing configuration instead of adding
    // another for the station.
    QCOMPARE(m_db->contar(QStringLiteral("sat_config")), 1);
}

void TstSat::codigoAtivacaoAntigoEmClaro()
{
    // Inserted directly, so the code is stored as plain text. Segredo::revelar() has to return
    // such a value unchanged, or stations holding one could no longer read their code.
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into sat_config (codativacao, hostname) values ('00000000', 'caixa1')")));
    QSqlQueryModel modelo;
    QVERIFY(QueryUtility::LerSatConfig(nullptr, QStringLiteral("caixa1"), &modelo) > 0);
    QCOMPARE(Segredo::revelar(modelo.data(modelo.index(0, 5)).toString()),
             QStringLiteral("00000000"));
}

void TstSat::modoPagamentoMudaSoOProprio()
{
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into modo_pag (id_modopag, modo_pagamento, mask) values"
                       " (1, 'CRÉDITO', 2), (2, 'DÉBITO', 2), (3, 'DINHEIRO', 1)"),
        QStringLiteral("insert into sat_codmodopag (id_codmodopag, descricao, codigo) values"
                       " (1, 'Dinheiro', '01'), (3, 'Cartão de Crédito', '03'),"
                       " (4, 'Cartão de Débito', '04')")}));

    // Both card modes start on the credit code.
    QVERIFY(QueryUtility::GravarSatModPag(nullptr, 1, 0, 3));
    QVERIFY(QueryUtility::GravarSatModPag(nullptr, 2, 0, 3));
    // Moves mode 2 from code 3 to code 4. Mode 1 is on code 3 as well, so an update that looked at
    // the old code alone would move it too; the checks expect 3 for mode 1 and 4 for mode 2.
    QVERIFY(QueryUtility::GravarSatModPag(nullptr, 2, 3, 4));

    const QString sql = QStringLiteral("select id_satcodmodpag from sat_modpag where id_modopag=%1");
    QCOMPARE(m_db->valor(sql.arg(1)).toInt(), 3);
    QCOMPARE(m_db->valor(sql.arg(2)).toInt(), 4);

    // A stale screen that still sees no link moves the existing one instead of adding a second.
    QVERIFY(QueryUtility::GravarSatModPag(nullptr, 1, 0, 1));
    QCOMPARE(m_db->contar(QStringLiteral("sat_modpag"), QStringLiteral("id_modopag=1")), 1);
    QCOMPARE(m_db->valor(sql.arg(1)).toInt(), 1);

    QSqlQueryModel modelo;
    QVERIFY(QueryUtility::LerSatModosPagamento(nullptr, &modelo));
    QCOMPARE(modelo.rowCount(), 3);
    for (int i = 0; i < modelo.rowCount(); ++i) {
        // DINHEIRO was never linked, yet it is listed with a null code, so a screen can offer it
        // for linking.
        if (modelo.data(modelo.index(i, 0)).toInt() == 3)
            QVERIFY(modelo.data(modelo.index(i, 4)).isNull());
    }
}

void TstSat::pedidoPagoComVarios()
{
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into modo_pag (id_modopag, modo_pagamento, mask) values"
                       " (1, 'DINHEIRO', 1), (5, 'VÁRIOS', 16)"),
        QStringLiteral("insert into sat_codmodopag (id_codmodopag, descricao, codigo) values"
                       " (1, 'Dinheiro', '01'), (9, 'Outros', '99')"),
        QStringLiteral("insert into sat_modpag (id_modopag, id_satcodmodpag) values (1, 1), (5, 9)")}));
    // The 16 is matched to the mask of VÁRIOS, not to its id, which is 5. From there the link
    // leads to code row 9, whose codigo is 99. The DINHEIRO row is there so that a wrong match
    // would give 01 instead.
    const int pedido = novoPedido(55, 16);

    QSqlQueryModel modelo;
    QVERIFY(QueryUtility::LerPedidoSat(nullptr, pedido, &modelo));
    // One row for the order: the second payment mode must not multiply it.
    QCOMPARE(modelo.rowCount(), 1);
    QCOMPARE(modelo.data(modelo.index(0, 0)).toDouble(), 55.0);
    QCOMPARE(modelo.data(modelo.index(0, 3)).toString(), QStringLiteral("99"));
}

QTEST_GUILESS_MAIN(TstSat)
#include "tst_sat.moc"
