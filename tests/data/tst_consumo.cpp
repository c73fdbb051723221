/*
 * Runs the consumption calculation and its report queries against a test database and compares the
 * rows they leave with fixed expected figures. Before each test the tables are emptied and the
 * clock is pinned; helpers then build the catalogue upwards, from an item with its price to its
 * menu entry, package, stock and recipe, and last the order's lines. Helpers that create catalogue
 * rows return the new id, which later calls need, so their order matters. Some tests then run the
 * whole calculation on the order, others call the insert and report functions directly, and table
 * rows are joined into one string for comparison.
 */
#include "core/relogio.h"
#include "data/queryutility_consumo.h"
#include "support/testdatabase.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTest>

// A small pizzeria: two flavours sold as halves of one pizza (Menu section),
// a soda sold whole, an extra (Adicional section); ingredients are price lines
// of their own with a package size and a stock row.
class TstConsumo : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls initTestCase once, init before each test function and again before each data
    // row, and cleanupTestCase once at the end.
    void initTestCase();
    void init();
    void cleanupTestCase();

    void pizzaDeDoisSaboresPorSaborEIngrediente();
    void ingredienteComumAosDoisSaboresBaixaUmaVezCadaMetade();
    void pedidoSemLinhas();
    void gravaRelIngredientes_data();
    void gravaRelIngredientes();
    void gravaRelIngredientesSemReceita();
    void listasVaziasNaoGravam();
    void listaParaNaPrimeiraFalha();
    void ultimoRegistroDeItens();
    void relatorios();

private:
    int inserir(const QString &sql);
    int precoNovo(const QString &nome, double preco);
    // The parameters come price first, but .arg() fills the columns menu first; swapping either
    // order alone would store the ids in the wrong columns.
    int cardapio(int idPreco, int idMenu) { return inserir(QStringLiteral(
        "insert into cardapio (id_menu, id_preco) values (%1, %2)").arg(idMenu).arg(idPreco)); }
    int estoque(int idPreco, double quant) { return inserir(QStringLiteral(
        "insert into estoque (id_preco, quant) values (%1, %2)").arg(idPreco).arg(quant)); }
    int consumivel(int idPreco, double embalagem) { return inserir(QStringLiteral(
        "insert into consumivel (id_precoitem, embalagem) values (%1, %2)").arg(idPreco).arg(embalagem)); }
    void receita(int idPreco, int idConsumivel, double quant);
    void linha(int idPedido, int idCardapio, qint64 hora, double qtde, double preco);
    QString coluna(const QString &sql);

    QScopedPointer<TestDatabase> m_db;
    int m_menu = 0;
    int m_adicional = 0;
    int m_pedido = 0;
    const qint64 m_agora = 1750000000;
};

void TstConsumo::initTestCase()
{
    m_db.reset(new TestDatabase);
    // When a check fails in initTestCase, Qt Test runs none of the test functions, so they can
    // count on m_db being set.
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
}

void TstConsumo::init()
{
    // Rows that hold another row's id go before the row they name: pedido_detalhe before pedido,
    // cardapio before menu and preco, preco before item. Deleting does not restart the
    // auto-increment counters, so ids differ from test to test and expected strings must be built
    // from the ids returned.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("delete from relatorio_itens"), QStringLiteral("delete from relatorio_ingredientes"),
        QStringLiteral("delete from pedido_detalhe"), QStringLiteral("delete from pedido"),
        QStringLiteral("delete from relacaoconsumiveis"), QStringLiteral("delete from quant_ingrediente"),
        QStringLiteral("delete from consumivel"), QStringLiteral("delete from estoque"),
        QStringLiteral("delete from cardapio"), QStringLiteral("delete from menu"),
        QStringLiteral("delete from preco"), QStringLiteral("delete from item"),
        QStringLiteral("delete from tipo"), QStringLiteral("delete from tamanho")}));
    // The ids of this type and of the size below are fixed at 1 because precoNovo writes 1 for
    // both.
    QVERIFY(m_db->exec(QStringLiteral("insert into tipo (id_tipo, tipo) values (1, 'Pizzas')")));
    QVERIFY(m_db->exec(QStringLiteral("insert into tamanho (id_tamanho, tamanho) values (1, 'Grande')")));
    m_menu = inserir(QStringLiteral("insert into menu (itemmenu, tipomenu) values ('Pizzas', 1)"));
    m_adicional = inserir(QStringLiteral("insert into menu (itemmenu, tipomenu) values ('Bordas', 2)"));
    m_pedido = inserir(QStringLiteral("insert into pedido (status, total) values (1, 70)"));
    // Rows stamped with the current time can then be compared exactly: the expected horaitem is
    // m_agora itself, not the earlier hora of the order line.
    Relogio::fixar(QDateTime::fromSecsSinceEpoch(m_agora));
}

void TstConsumo::cleanupTestCase()
{
    Relogio::liberar();
}

// Returns the generated id, or 0 after logging the failed statement. A table without an
// auto-increment key would also give 0, which callers testing for > 0 would take as a failure.
int TstConsumo::inserir(const QString &sql)
{
    QSqlQuery q;
    if (!q.exec(sql)) {
        qWarning() << sql << q.lastError().text();
        return 0;
    }
    return q.lastInsertId().toInt();
}

// Each call creates its own item, so two prices never share one, even under the same name. A
// result of 0 means one of the two inserts failed.
int TstConsumo::precoNovo(const QString &nome, double preco)
{
    QSqlQuery q;
    q.prepare(QStringLiteral("insert into item (id_tipo, item_nome) values (1, :nome)"));
    q.bindValue(QStringLiteral(":nome"), nome);
    if (!q.exec())
        return 0;
    return inserir(QStringLiteral("insert into preco (id_item, id_tamanho, preco) values (%1, 1, %2)")
                       .arg(q.lastInsertId().toInt()).arg(preco));
}

// A recipe entry takes two rows: the portion of the consumable, then the link from the price to
// that portion. QVERIFY returns only from this helper: the test is marked as failed, but its
// caller carries on.
void TstConsumo::receita(int idPreco, int idConsumivel, double quant)
{
    const int idQuant = inserir(QStringLiteral(
        "insert into quant_ingrediente (id_consumivel, quant) values (%1, %2)").arg(idConsumivel).arg(quant));
    QVERIFY(idQuant > 0);
    QVERIFY(inserir(QStringLiteral("insert into relacaoconsumiveis (id_preco, id_quantingr) values (%1, %2)")
                        .arg(idPreco).arg(idQuant)) > 0);
}

// Lines of one pizza are given the same hora. It must stay an integer type, since .arg() would
// write a double of this size as 1.75e+09.
void TstConsumo::linha(int idPedido, int idCardapio, qint64 hora, double qtde, double preco)
{
    QVERIFY(inserir(QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, preco)"
                                   " values (%1, %2, %3, %4, %5)")
                        .arg(idPedido).arg(idCardapio).arg(hora).arg(qtde).arg(preco)) > 0);
}

// Rows of a one-column query joined by ";".
QString TstConsumo::coluna(const QString &sql)
{
    // A failed query returns its error text, so the comparison that follows shows the cause; no
    // rows give an empty string. Callers reading several rows need an "order by", because the
    // joined text depends on row order.
    QSqlQuery q;
    if (!q.exec(sql))
        return q.lastError().text();
    QStringList linhas;
    while (q.next())
        linhas << q.value(0).toString();
    return linhas.join(QLatin1Char(';'));
}

void TstConsumo::pizzaDeDoisSaboresPorSaborEIngrediente()
{
    const int calabresa = precoNovo(QStringLiteral("Calabresa"), 40);
    const int atum = precoNovo(QStringLiteral("Atum"), 40);
    const int refri = precoNovo(QStringLiteral("Refrigerante"), 8);
    const int borda = precoNovo(QStringLiteral("Borda catupiry"), 6);
    const int linguica = precoNovo(QStringLiteral("Linguiça kg"), 10);   // package of 5 kg
    const int peixe = precoNovo(QStringLiteral("Atum lata"), 4);         // package of 2 cans
    const int requeijao = precoNovo(QStringLiteral("Catupiry kg"), 30);  // package of 1 kg
    const int cLinguica = consumivel(linguica, 5);
    const int cPeixe = consumivel(peixe, 2);
    const int cRequeijao = consumivel(requeijao, 1);
    // An ingredient's cost is quantity * price / package. Half of 0.2 is 0.1, so the sausage costs
    // 0.1 * 10 / 5 = 0.20 and the fish 0.1 * 4 / 2 = 0.20. The border keeps its full portion: 0.1
    // * 30 / 1 = 3.00.
    receita(calabresa, cLinguica, 0.2);
    receita(atum, cPeixe, 0.2);
    receita(borda, cRequeijao, 0.1);
    const int estLinguica = estoque(linguica, 10);
    const int estPeixe = estoque(peixe, 8);
    const int estRequeijao = estoque(requeijao, 3);
    // Calabresa has a stock row of its own besides its ingredient's, while the Atum flavour has
    // none; the calculation must succeed either way.
    const int estCalabresa = estoque(calabresa, 5);
    const int estRefri = estoque(refri, 24);

    // One pizza half calabresa half atum, with an extra border, and two sodas.
    const qint64 pizza = m_agora - 600;
    linha(m_pedido, cardapio(calabresa, m_menu), pizza, 1, 40);
    linha(m_pedido, cardapio(atum, m_menu), pizza, 1, 40);
    linha(m_pedido, cardapio(borda, m_adicional), pizza, 1, 6);
    linha(m_pedido, cardapio(refri, m_menu), pizza + 5, 2, 8);

    QVERIFY(QueryUtility::CalcularConsumoPedido(m_pedido));

    // Each flavour is logged as 0.5 of a pizza at 0.5 * 40 = 20.00, and the soda as 2 * 8 = 16.00.
    // The border has no row here, only one among the ingredients.
    QCOMPARE(coluna(QStringLiteral(
                 "select concat_ws('|', horaitem, id_preco, qtde, preco) from relatorio_itens order by id_preco")),
             QStringLiteral("%1|%2|0.500|20.00;%1|%3|0.500|20.00;%1|%4|2.000|16.00")
                 .arg(m_agora).arg(calabresa).arg(atum).arg(refri));
    // Each half uses half of its flavour's portion; the border is not a flavour.
    QCOMPARE(coluna(QStringLiteral(
                 "select concat_ws('|', hora, id_consumivel, qtde_item, preco) from relatorio_ingredientes"
                 " order by id_consumivel")),
             QStringLiteral("%1|%2|0.100|0.20;%1|%3|0.100|0.20;%1|%4|0.100|3.00")
                 .arg(m_agora).arg(cLinguica).arg(cPeixe).arg(cRequeijao));
    // The logged half does not carry over to the flavour's own stock row: Calabresa drops by the
    // line's whole quantity, 5 - 1 = 4. Ingredients drop by the halved portion, 10 - 0.1 = 9.9,
    // and the soda by 2.
    QCOMPARE(coluna(QStringLiteral("select concat(id_estoque, '=', quant) from estoque order by id_estoque")),
             QStringList({QStringLiteral("%1=9.900").arg(estLinguica), QStringLiteral("%1=7.900").arg(estPeixe),
                          QStringLiteral("%1=2.900").arg(estRequeijao), QStringLiteral("%1=4.000").arg(estCalabresa),
                          QStringLiteral("%1=22.000").arg(estRefri)})
                 .join(QLatin1Char(';')));
}

void TstConsumo::ingredienteComumAosDoisSaboresBaixaUmaVezCadaMetade()
{
    const int mussarela = precoNovo(QStringLiteral("Mussarela"), 40);
    const int marguerita = precoNovo(QStringLiteral("Marguerita"), 40);
    const int queijo = precoNovo(QStringLiteral("Queijo kg"), 50);
    const int cQueijo = consumivel(queijo, 1);
    receita(mussarela, cQueijo, 0.3);
    receita(marguerita, cQueijo, 0.2);
    const int estQueijo = estoque(queijo, 10);
    linha(m_pedido, cardapio(mussarela, m_menu), m_agora - 60, 1, 40);
    linha(m_pedido, cardapio(marguerita, m_menu), m_agora - 60, 1, 40);

    QVERIFY(QueryUtility::CalcularConsumoPedido(m_pedido));

    // The shared cheese keeps one row per half, 0.3 / 2 = 0.15 and 0.2 / 2 = 0.1, rather than a
    // merged 0.25. The column is read as a number here, so trailing zeros are gone; the concat_ws
    // queries keep three decimals.
    QCOMPARE(coluna(QStringLiteral("select qtde_item from relatorio_ingredientes order by qtde_item")),
             QStringLiteral("0.1;0.15"));
    // Both halves come off the same stock row: 10 - 0.15 - 0.1.
    QCOMPARE(m_db->valor(QStringLiteral("select quant from estoque where id_estoque=%1").arg(estQueijo)).toString(),
             QStringLiteral("9.75"));
}

void TstConsumo::pedidoSemLinhas()
{
    QVERIFY(QueryUtility::CalcularConsumoPedido(m_pedido));
    QCOMPARE(m_db->contar(QStringLiteral("relatorio_itens")), 0);
    QCOMPARE(m_db->contar(QStringLiteral("relatorio_ingredientes")), 0);
}

void TstConsumo::gravaRelIngredientes_data()
{
    QTest::addColumn<double>("embalagemSegunda");
    QTest::addColumn<QString>("esperado");
    // 10 for a package of 5, 0.5 a portion; 4 for a package of 2, 1 a portion; 2 portions.
    QTest::newRow("embalagens") << 2.0 << "77|7|1.000|2.00;77|8|2.000|4.00";
    // A consumable with no package size yet has no cost, rather than failing the log.
    QTest::newRow("sem embalagem") << 0.0 << "77|7|1.000|2.00;77|8|2.000|0.00";
}

void TstConsumo::gravaRelIngredientes()
{
    QFETCH(double, embalagemSegunda);
    QFETCH(QString, esperado);
    // The recipe as LerIngredientes reads it: consumable at 2, quantity at 5,
    // package at 6, the ingredient's price at 8.
    QSqlQuery q;
    // The 99 in the last column exposes a price read from the wrong place: the first row would
    // cost 1 * 99 / 5 = 19.80 instead of 1 * 10 / 5 = 2.00.
    q.prepare(QStringLiteral(
        "select 1, 11, 7, 21, 'Linguiça', 0.5, 5, 'kg', 10, 99"
        " union all select 2, 12, 8, 22, 'Atum', 1, :embalagem, 'lata', 4, 99"));
    q.bindValue(QStringLiteral(":embalagem"), embalagemSegunda);
    QVERIFY(q.exec());
    QSqlQueryModel model;
    model.setQuery(q);
    QCOMPARE(model.rowCount(), 2);
    // 77 is the time stored in each row and 2 the number of portions. Consumables 7 and 8 have no
    // consumivel row, since init emptied that table, so everything needed must come from the
    // model.
    QVERIFY(QueryUtility::GravaRelIngredientes(nullptr, 77, 2, &model));
    QCOMPARE(coluna(QStringLiteral("select concat_ws('|', hora, id_consumivel, qtde_item, preco)"
                                   " from relatorio_ingredientes order by id_consumivel")),
             esperado);
}

// A model with no query set has no rows, which counts as success with nothing to write.
void TstConsumo::gravaRelIngredientesSemReceita()
{
    QSqlQueryModel model;
    QVERIFY(QueryUtility::GravaRelIngredientes(nullptr, 77, 2, &model));
    QCOMPARE(m_db->contar(QStringLiteral("relatorio_ingredientes")), 0);
}

void TstConsumo::listasVaziasNaoGravam()
{
    // Empty lists are a success too, so a caller need not check for them first.
    QVERIFY(QueryUtility::InsertRelatorioItens({}, {}, {}, {}));
    QVERIFY(QueryUtility::InsertRelatorioIngredientes({}, {}, {}, {}));
    QCOMPARE(m_db->contar(QStringLiteral("relatorio_itens")), 0);
    QCOMPARE(m_db->contar(QStringLiteral("relatorio_ingredientes")), 0);
}

void TstConsumo::listaParaNaPrimeiraFalha()
{
    // The second row's id is not a number: strict mode refuses it.
    QVERIFY(!QueryUtility::InsertRelatorioItens({100, 200, 300}, {1, QStringLiteral("x"), 3},
                                                {1, 1, 1}, {5, 5, 5}));
    // The row before the failure stays and the one after it is not tried, so a caller that needs
    // all or nothing has to open its own transaction.
    QCOMPARE(coluna(QStringLiteral("select horaitem from relatorio_itens")), QStringLiteral("100"));
    // The argument order differs from InsertRelatorioItens: here the ids come first and the times
    // second.
    QVERIFY(!QueryUtility::InsertRelatorioIngredientes({1, QStringLiteral("x"), 3}, {100, 200, 300},
                                                       {1, 1, 1}, {5, 5, 5}));
    QCOMPARE(coluna(QStringLiteral("select hora from relatorio_ingredientes")), QStringLiteral("100"));
}

void TstConsumo::ultimoRegistroDeItens()
{
    // An empty table gives 0 rather than an error.
    QCOMPARE(QueryUtility::LerUltimoRelatorioItens(), qint64(0));
    QVERIFY(QueryUtility::InsertRelatorioItens({500, 300}, {1, 2}, {1, 1}, {5, 5}));
    QCOMPARE(QueryUtility::LerUltimoRelatorioItens(), qint64(300));   // newest row, not latest time
}

void TstConsumo::relatorios()
{
    const int calabresa = precoNovo(QStringLiteral("Calabresa"), 40);
    const int atum = precoNovo(QStringLiteral("Atum"), 42);
    const int linguica = precoNovo(QStringLiteral("Linguiça kg"), 10);
    const int cLinguica = consumivel(linguica, 5);
    // The last list holds line totals, not unit prices: 0.5 of an Atum at 42 is 21. The rows at
    // 5000 lie outside the period asked for below and would change the sums if they were let in.
    QVERIFY(QueryUtility::InsertRelatorioItens({1000, 1100, 1200, 5000}, {calabresa, atum, calabresa, atum},
                                               {1, 0.5, 2, 9}, {40, 21, 80, 378}));
    QVERIFY(QueryUtility::InsertRelatorioIngredientes({cLinguica, cLinguica, cLinguica}, {1000, 1200, 5000},
                                                      {0.2, 0.4, 9}, {0.4, 0.8, 18}));

    QSqlQueryModel itens;
    // Both ends of the period count: Calabresa's 3 and 120 need the row at 1000 (1 and 40) as well
    // as the one at 1200 (2 and 80).
    QVERIFY(QueryUtility::RelatorioItens(nullptr, 1000, 1200, &itens));
    QCOMPARE(itens.rowCount(), 2);
    auto celula = [](QSqlQueryModel &m, int r, int c) { return m.data(m.index(r, c)).toString(); };
    QCOMPARE(celula(itens, 0, 0), QStringLiteral("2"));
    QCOMPARE(celula(itens, 0, 1), QStringLiteral("Calabresa"));
    QCOMPARE(celula(itens, 0, 4), QStringLiteral("3"));
    QCOMPARE(celula(itens, 0, 5), QStringLiteral("120"));
    QCOMPARE(celula(itens, 0, 7).toInt(), calabresa);
    QCOMPARE(celula(itens, 1, 1), QStringLiteral("Atum"));
    QCOMPARE(celula(itens, 1, 5), QStringLiteral("21"));

    QSqlQueryModel ingredientes;
    QVERIFY(QueryUtility::RelatorioIngredientes(nullptr, 1000, 1200, &ingredientes));
    // The two rows in the period merge into one per consumable, named after its price line: 0.2 +
    // 0.4 = 0.6 used, at a cost of 0.4 + 0.8 = 1.2.
    QCOMPARE(ingredientes.rowCount(), 1);
    QCOMPARE(celula(ingredientes, 0, 0), QStringLiteral("Linguiça kg"));
    QCOMPARE(celula(ingredientes, 0, 1), QStringLiteral("0.6"));
    QCOMPARE(celula(ingredientes, 0, 4), QStringLiteral("1.2"));
}

// No GUI is needed, but Qt's SQL drivers load as plugins and require the core application object
// this main creates.
QTEST_GUILESS_MAIN(TstConsumo)
#include "tst_consumo.moc"
