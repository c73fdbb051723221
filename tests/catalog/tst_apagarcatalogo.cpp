/*
 * Checks the catalogue deletions and the in-use queries against a test database, mostly by
 * counting rows after a call. Before each test, and each data row of a test, init reloads the
 * fixture and adds promotions, stock and two recipe lines, so the expected counts start from 5
 * items, 6 prices and 6 menu entries. Deletions are tried in three ways: let through, refused
 * because an order line reaches the catalogue, and broken halfway by a database trigger. The
 * remaining tests ask the queries directly whether a catalogue level or a code and size pair is in
 * use.
 */
#include "catalog/apagarcatalogo.h"
#include "data/queryutility_cardapio.h"
#include "data/queryutility_catalogo.h"
#include "support/cardapiofixture.h"
#include "support/testdatabase.h"

#include <QTest>

using namespace CardapioFicticio;

class TstApagarCatalogo : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void itensComTudoQueDelesDepende();
    void precosSemTocarOsOutros();
    void listaVaziaNadaFaz();
    void linhaDePedidoImpede_data();
    void linhaDePedidoImpede();
    void falhaDesfazTudo_data();
    void falhaDesfazTudo();
    void catalogoEmUso_data();
    void catalogoEmUso();
    void codigoEmUso();

private:
    // A recipe line: `idPreco` uses `idIngrediente`.
    void receita(int idPreco, int idIngrediente);
    // Without a condicao the whole table is counted.
    int contar(const QString &tabela, const QString &condicao = QString())
    {
        return m_db->contar(tabela, condicao);
    }

    // Null until initTestCase fills it. If that function fails, QTest skips the tests, so they can
    // use the pointer without a check.
    QScopedPointer<TestDatabase> m_db;
};

void TstApagarCatalogo::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
}

void TstApagarCatalogo::init()
{
    // falhaDesfazTudo leaves its trigger behind. Without this drop, its next data row could not
    // create a trigger of the same name.
    QVERIFY(m_db->exec(QStringLiteral("DROP TRIGGER IF EXISTS falha_apagar")));
    QString erro;
    QVERIFY2(carregarCardapioFicticio(&erro), qPrintable(erro));
    QVERIFY(m_db->exec({QStringLiteral("insert into promocao (idPreco, tipoPromo, nItens, startDate,"
                                       " endDate, diaSemana, preco) values (1,1,2,0,0,127,9),(3,2,0,0,0,127,9)"),
                        QStringLiteral("insert into estoque (id_preco, quant) values (3, 5), (6, 2)")}));
    receita(1, 6);   // the calabresa uses the border
    receita(6, 5);   // the border uses a coke (whatever)
}

// A failed QVERIFY returns from the function it stands in, so it ends this helper and not init.
// The failure is still recorded, and QTest then skips the test.
void TstApagarCatalogo::receita(int idPreco, int idIngrediente)
{
    QVERIFY(m_db->exec(QStringLiteral("insert into consumivel (id_precoitem, embalagem) values (%1, 1)")
                           .arg(idIngrediente)));
    // The highest id is the row just inserted, as long as ids grow and nothing else writes to the
    // database. The same holds for the amount read below.
    const int consumivel = m_db->valor(QStringLiteral("select max(id_consumivel) from consumivel")).toInt();
    QVERIFY(m_db->exec(QStringLiteral("insert into quant_ingrediente (id_consumivel, quant) values (%1, 1)")
                           .arg(consumivel)));
    const int quant = m_db->valor(QStringLiteral("select max(id_quantingr) from quant_ingrediente")).toInt();
    // This row ties the three together: the price that has the recipe, the amount, and the
    // consumable that points back to the ingredient's price.
    QVERIFY(m_db->exec(QStringLiteral("insert into relacaoconsumiveis (id_preco, id_quantingr, id_consumivel)"
                                      " values (%1, %2, %3)").arg(idPreco).arg(quant).arg(consumivel)));
}

void TstApagarCatalogo::itensComTudoQueDelesDepende()
{
    // Item 1 twice (two cells of its row), item 5 once.
    const ResultadoApagar r = ApagarCatalogo::apagarItens({Calabresa, Calabresa, Borda});
    QVERIFY2(r.ok(), qPrintable(r.erro));
    QCOMPARE(contar(QStringLiteral("item"), QStringLiteral("id_item in (1,5)")), 0);
    // Item 1 owns prices 1 and 2, and item 5 owns price 6. Three of the six prices go, which
    // leaves the three counted at the end.
    QCOMPARE(contar(QStringLiteral("preco"), QStringLiteral("id_preco in (1,2,6)")), 0);
    QCOMPARE(contar(QStringLiteral("cardapio"), QStringLiteral("id_preco in (1,2,6)")), 0);
    // The caller names no submenu, yet the fixture's single row must go along with the items.
    QCOMPARE(contar(QStringLiteral("submenu")), 0);
    QCOMPARE(contar(QStringLiteral("estoque"), QStringLiteral("id_preco in (1,6)")), 0);
    QCOMPARE(contar(QStringLiteral("promocao"), QStringLiteral("idPreco=1")), 0);
    // Both recipes go: the border's role as an ingredient and its own recipe.
    QCOMPARE(contar(QStringLiteral("relacaoconsumiveis")), 0);
    QCOMPARE(contar(QStringLiteral("quant_ingrediente")), 0);
    // The consumable made for the border goes because its price 6 goes. The one made for the coke,
    // price 5, is not checked here.
    QCOMPARE(contar(QStringLiteral("consumivel"), QStringLiteral("id_precoitem=6")), 0);
    // The rest stays.
    QCOMPARE(contar(QStringLiteral("item")), 3);
    // 6 prices less 1, 2 and 6 leave 3. A repeated id in the list must not change the result.
    QCOMPARE(contar(QStringLiteral("preco")), 3);
    QCOMPARE(contar(QStringLiteral("cardapio")), 3);
    QCOMPARE(contar(QStringLiteral("estoque"), QStringLiteral("id_preco=3")), 1);
    QCOMPARE(contar(QStringLiteral("promocao"), QStringLiteral("idPreco=3")), 1);
}

// Deletes at price level. The repeated 1 in the list counts once, so 6 prices become 4, and an
// item stays even when one of its prices goes.
void TstApagarCatalogo::precosSemTocarOsOutros()
{
    const ResultadoApagar r = ApagarCatalogo::apagarPrecos({1, 3, 1});
    QVERIFY2(r.ok(), qPrintable(r.erro));
    QCOMPARE(contar(QStringLiteral("preco"), QStringLiteral("id_preco in (1,3)")), 0);
    QCOMPARE(contar(QStringLiteral("cardapio"), QStringLiteral("id_preco in (1,3)")), 0);
    QCOMPARE(contar(QStringLiteral("submenu")), 0);
    QCOMPARE(contar(QStringLiteral("estoque"), QStringLiteral("id_preco in (1,3)")), 0);
    // The two promotions from init belong to prices 1 and 3, so the table ends up empty.
    QCOMPARE(contar(QStringLiteral("promocao")), 0);
    QCOMPARE(contar(QStringLiteral("relacaoconsumiveis"), QStringLiteral("id_preco=1")), 0);
    // Items stay, and so does the border's own recipe.
    QCOMPARE(contar(QStringLiteral("item")), 5);
    QCOMPARE(contar(QStringLiteral("preco")), 4);
    // The line in which price 1 used the border is gone. The line in which the border, price 6,
    // uses price 5 has to survive.
    QCOMPARE(contar(QStringLiteral("relacaoconsumiveis"), QStringLiteral("id_preco=6")), 1);
}

// An empty list counts as success, not as an error, and removes nothing.
void TstApagarCatalogo::listaVaziaNadaFaz()
{
    QVERIFY(ApagarCatalogo::apagarItens({}).ok());
    QVERIFY(ApagarCatalogo::apagarPrecos({}).ok());
    QCOMPARE(contar(QStringLiteral("preco")), 6);
}

void TstApagarCatalogo::linhaDePedidoImpede_data()
{
    QTest::addColumn<bool>("itens");
    QTest::addColumn<int>("idCardapio");   // the entry an order line reaches
    // Entry 2 is the second price line of item 1. An order on one size must block the deletion of
    // the whole item.
    QTest::newRow("item pela entrada de outro tamanho") << true << 2;
    QTest::newRow("preço") << false << 3;
}

void TstApagarCatalogo::linhaDePedidoImpede()
{
    QFETCH(bool, itens);
    QFETCH(int, idCardapio);
    QVERIFY(m_db->exec(QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio, qtde, preco)"
                                      " values (1, %1, 1, 30)").arg(idCardapio)));
    // In the item case the ordered item comes second in the list. The refusal must cover the whole
    // list, so Mussarela stays as well.
    const ResultadoApagar r = itens ? ApagarCatalogo::apagarItens({Mussarela, Calabresa})
                                    : ApagarCatalogo::apagarPrecos({5, 3});
    // EmUso is a different state from Falha: the request was refused because of an order, not
    // because a delete failed. The counts below are the starting ones.
    QCOMPARE(r.estado, ResultadoApagar::EmUso);
    QCOMPARE(contar(QStringLiteral("item")), 5);
    QCOMPARE(contar(QStringLiteral("preco")), 6);
    QCOMPARE(contar(QStringLiteral("cardapio")), 6);
    QCOMPARE(contar(QStringLiteral("estoque")), 3);
}

// Each condition hits a row of Borda: item 5 or its price 6. Rows of Calabresa may already be
// deleted when the refusal comes, which gives the rollback something to undo. Failures in estoque
// and relacaoconsumiveis are expected under the step "preco", as those rows are deleted as part of
// that step.
void TstApagarCatalogo::falhaDesfazTudo_data()
{
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("condicao");   // on OLD
    QTest::addColumn<QString>("etapa");
    QTest::newRow("item") << "item" << "OLD.id_item=5" << "item";
    QTest::newRow("preço") << "preco" << "OLD.id_preco=6" << "preco";
    QTest::newRow("estoque") << "estoque" << "OLD.id_preco=6" << "preco";
    QTest::newRow("receita") << "relacaoconsumiveis" << "OLD.id_preco=6" << "preco";
}

void TstApagarCatalogo::falhaDesfazTudo()
{
    QFETCH(QString, tabela);
    QFETCH(QString, condicao);
    QFETCH(QString, etapa);
    // SIGNAL with state 45000 makes the DELETE itself fail in MySQL, with the given text as its
    // error. Rows that do not meet the condition are deleted normally.
    QVERIFY(m_db->exec(QStringLiteral("CREATE TRIGGER falha_apagar BEFORE DELETE ON %1 FOR EACH ROW"
                                      " IF %2 THEN SIGNAL SQLSTATE '45000'"
                                      " SET MESSAGE_TEXT = 'recusado'; END IF")
                           .arg(tabela, condicao)));
    const ResultadoApagar r = ApagarCatalogo::apagarItens({Calabresa, Borda});
    QCOMPARE(r.estado, ResultadoApagar::Falha);
    QCOMPARE(r.etapa, etapa);
    // The database's own message must reach the caller in erro.
    QVERIFY2(r.erro.contains(QStringLiteral("recusado")), qPrintable(r.erro));
    // From here the counts equal those init left: 5 items, 6 prices, 6 entries, 1 submenu, 3 stock
    // rows and 2 each of promotions, recipe lines and consumables. One smaller number would mean a
    // partial deletion was kept.
    QCOMPARE(contar(QStringLiteral("item")), 5);
    QCOMPARE(contar(QStringLiteral("preco")), 6);
    QCOMPARE(contar(QStringLiteral("cardapio")), 6);
    QCOMPARE(contar(QStringLiteral("submenu")), 1);
    QCOMPARE(contar(QStringLiteral("estoque")), 3);
    QCOMPARE(contar(QStringLiteral("promocao")), 2);
    QCOMPARE(contar(QStringLiteral("relacaoconsumiveis")), 2);
    QCOMPARE(contar(QStringLiteral("consumivel")), 2);
}

void TstApagarCatalogo::catalogoEmUso_data()
{
    QTest::addColumn<int>("nivel");
    QTest::addColumn<QList<int>>("ids");
    QTest::addColumn<bool>("emUso");
    // One order line reaches entry 2 (item 1, price line 2, section 1).
    QTest::newRow("item") << int(QueryUtility::NivelCatalogo::Item) << QList<int>{4, 1} << true;
    QTest::newRow("outro item") << int(QueryUtility::NivelCatalogo::Item) << QList<int>{2, 3} << false;
    QTest::newRow("preço") << int(QueryUtility::NivelCatalogo::Preco) << QList<int>{2} << true;
    // Price 1 belongs to the same item as price 2, but at price level an order on the sibling does
    // not count.
    QTest::newRow("preço irmão") << int(QueryUtility::NivelCatalogo::Preco) << QList<int>{1} << false;
    QTest::newRow("entrada") << int(QueryUtility::NivelCatalogo::Cardapio) << QList<int>{2} << true;
    QTest::newRow("outra entrada") << int(QueryUtility::NivelCatalogo::Cardapio) << QList<int>{1} << false;
    QTest::newRow("seção") << int(QueryUtility::NivelCatalogo::Menu) << QList<int>{1} << true;
    QTest::newRow("outra seção") << int(QueryUtility::NivelCatalogo::Menu) << QList<int>{2, 3} << false;
    // An empty list is in use by nothing, so the answer is false and no error is set.
    QTest::newRow("nenhum") << int(QueryUtility::NivelCatalogo::Item) << QList<int>{} << false;
}

void TstApagarCatalogo::catalogoEmUso()
{
    QFETCH(int, nivel);
    QFETCH(QList<int>, ids);
    QFETCH(bool, emUso);
    QVERIFY(m_db->exec(QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio, qtde, preco)"
                                      " values (1, 2, 1, 30)")));
    QString erro;
    // The answer is checked together with an empty erro, so a query that reports an error cannot
    // pass as a plain "not in use".
    QCOMPARE(QueryUtility::CatalogoEmUso(QueryUtility::NivelCatalogo(nivel), ids, &erro), emUso);
    QVERIFY(erro.isEmpty());
}

void TstApagarCatalogo::codigoEmUso()
{
    QVERIFY(QueryUtility::CodigoPrecoEmUso(QStringLiteral("10"), Grande));
    QVERIFY(!QueryUtility::CodigoPrecoEmUso(QStringLiteral("10"), Grande, 1));
    QVERIFY(!QueryUtility::CodigoPrecoEmUso(QStringLiteral("10"), Lata));
    QVERIFY(!QueryUtility::CodigoPrecoEmUso(QStringLiteral("99"), Grande));
    // Two lines already share a pair: still in use for a third, and for each of them.
    QVERIFY(m_db->exec(QStringLiteral("insert into preco (id_preco, id_item, id_tamanho, id, preco)"
                                      " values (7, 2, 1, '10', 1)")));
    QVERIFY(QueryUtility::CodigoPrecoEmUso(QStringLiteral("10"), Grande));
    QVERIFY(QueryUtility::CodigoPrecoEmUso(QStringLiteral("10"), Grande, 7));
    // With two lines on one pair the lookup gives 0 instead of picking one of their ids.
    QCOMPARE(QueryUtility::LerIdPrecobyTamanho(QStringLiteral("10"), Grande), 0);
}

QTEST_MAIN(TstApagarCatalogo)
#include "tst_apagarcatalogo.moc"
