/*
 * Checks the recipe routines against a test database by calling private slots of
 * RelacionarItensConsumo through the meta-object, so no screen has to be shown or clicked.
 * initTestCase opens the database once, and init puts the store back before every test and data
 * row with the recipe table emptied. The tests add the rows they need, build the query models the
 * slots take as arguments, invoke the slot and read the tables back as text. The cost and margin
 * functions are plain calls that use no store content.
 */
#include "data/queryutility_estoque.h"
#include "stock/custoreceita.h"
#include "stock/relacionaritensconsumo.h"
#include "support/estoquefixture.h"
#include "support/gatilhofalha.h"
#include "support/linhasconsulta.h"
#include "support/testdatabase.h"

#include <QSortFilterProxyModel>
#include <QSqlQueryModel>
#include <QTest>

// The recipe routines of the recipes screen (private slots, called by name)
// and the cost and margin it shows. Store as carregarConsumiveisFicticios
// leaves it: quantity row 1 is 0.25 of consumable 2.
class TstReceitaRotinas : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void custoEMargem_data();
    void custoEMargem();
    void gravarRelIngredientes_data();
    void gravarRelIngredientes();
    void gravarRelIngredientesFalhaDesfazLote();
    void verificaIngrediente_data();
    void verificaIngrediente();
    void gravaQuantidadeConsumivel_data();
    void gravaQuantidadeConsumivel();
    void inserirNovaQuant();

private:
    // Gives the recipe as "product:quantity row" texts in insertion order, since id_relconsumiveis
    // grows with each insert. Pairs written in another order therefore fail the comparison too.
    static QStringList receita()
    {
        return textosConsulta(QStringLiteral("select concat(id_preco,':',id_quantingr)"
                                             " from relacaoconsumiveis order by id_relconsumiveis"));
    }
    // GravarRelIngredientes by name: 1 true, 0 false, -1 not invoked.
    static int gravarRel(RelacionarItensConsumo &t, QModelIndexList &lProdutos, QSqlQueryModel &mProdutos,
                         QSortFilterProxyModel &pProdutos, QModelIndexList &lIngredientes,
                         QSqlQueryModel &mIngredientes, QSortFilterProxyModel &pIngredientes,
                         QSqlQueryModel &relacao);

    QScopedPointer<TestDatabase> m_db;
};

void TstReceitaRotinas::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
}

void TstReceitaRotinas::init()
{
    QString erro;
    QVERIFY2(carregarConsumiveisFicticios(&erro), qPrintable(erro));
    QVERIFY(m_db->exec(QStringLiteral("delete from relacaoconsumiveis")));
}

// The call stays in the same thread, so it runs directly and ok is filled on return. The type
// names in Q_ARG must match the slot's signature as text: a renamed slot or changed parameter
// still compiles but ends in -1, which keeps it apart from a write that failed.
int TstReceitaRotinas::gravarRel(RelacionarItensConsumo &t, QModelIndexList &lProdutos,
                                         QSqlQueryModel &mProdutos, QSortFilterProxyModel &pProdutos,
                                         QModelIndexList &lIngredientes, QSqlQueryModel &mIngredientes,
                                         QSortFilterProxyModel &pIngredientes, QSqlQueryModel &relacao)
{
    bool ok = false;
    if (!QMetaObject::invokeMethod(
            &t, "GravarRelIngredientes", Q_RETURN_ARG(bool, ok), Q_ARG(QModelIndexList *, &lProdutos),
            Q_ARG(QSqlQueryModel *, &mProdutos), Q_ARG(QSortFilterProxyModel *, &pProdutos),
            Q_ARG(QModelIndexList *, &lIngredientes), Q_ARG(QSqlQueryModel *, &mIngredientes),
            Q_ARG(QSortFilterProxyModel *, &pIngredientes), Q_ARG(QSqlQueryModel *, &relacao)))
        return -1;
    return ok ? 1 : 0;
}

void TstReceitaRotinas::custoEMargem_data()
{
    QTest::addColumn<double>("quant");
    QTest::addColumn<double>("precoEmbalagem");
    QTest::addColumn<double>("embalagem");
    QTest::addColumn<double>("venda");
    QTest::addColumn<double>("custo");
    QTest::addColumn<double>("margem");
    // Cost is quantity times package price over package size, and margin is the profit as a
    // percentage of cost: 0.25 * 20 / 1 = 5, and (12.5 - 5) / 5 = 150 %. The next row gives 0.3 *
    // 24 / 12 = 0.6 and (1.2 - 0.6) / 0.6 = 100 %.
    QTest::newRow("embalagem de 1") << 0.25 << 20.0 << 1.0 << 12.5 << 5.0 << 150.0;
    QTest::newRow("embalagem de 12") << 0.3 << 24.0 << 12.0 << 1.2 << 0.6 << 100.0;
    // Selling below cost gives a negative margin, not zero: 2 * 30 / 2 = 30 and (24 - 30) / 30 =
    // -20 %.
    QTest::newRow("vendido abaixo do custo") << 2.0 << 30.0 << 2.0 << 24.0 << 30.0 << -20.0;
    // A package size of zero would divide by zero, and a cost of zero would do the same in the
    // margin; both must come back as 0.
    QTest::newRow("embalagem zero") << 0.25 << 20.0 << 0.0 << 12.5 << 0.0 << 0.0;
    QTest::newRow("sem quantidade") << 0.0 << 20.0 << 1.0 << 12.5 << 0.0 << 0.0;
}

void TstReceitaRotinas::custoEMargem()
{
    QFETCH(double, quant);
    QFETCH(double, precoEmbalagem);
    QFETCH(double, embalagem);
    QFETCH(double, venda);
    QFETCH(double, custo);
    QFETCH(double, margem);
    const double c = custoLinhaReceita(quant, precoEmbalagem, embalagem);
    // Rounding to millionths gives a fixed tolerance that also works when the expected value is 0.
    // The margin is taken from the computed cost c, so an error in the cost shows in both.
    QCOMPARE(qRound64(c * 1e6), qRound64(custo * 1e6));
    QCOMPARE(qRound64(margemReceita(venda, c) * 1e6), qRound64(margem * 1e6));
}

void TstReceitaRotinas::gravarRelIngredientes_data()
{
    QTest::addColumn<QString>("produtos");
    QTest::addColumn<QString>("antes");
    QTest::addColumn<int>("mostrado");
    QTest::addColumn<QStringList>("depois");
    const QString dois = QStringLiteral("select 2 union all select 0 union all select 3");
    QTest::newRow("dois produtos, três quantidades")
        << dois << "" << 0 << QStringList{"2:1", "2:2", "2:3", "3:1", "3:2", "3:3"};
    // The pair already stored keeps its place at the front and the other five follow, by product
    // and then by quantity. Product 2 is also the one shown, so relacao holds the pair.
    QTest::newRow("par do produto mostrado")
        << dois << "(2,2)" << 2 << QStringList{"2:2", "2:1", "2:3", "3:1", "3:2", "3:3"};
    // relacao holds only product 2, so the pair (3,1) is not in it and can be found only in the
    // table itself.
    QTest::newRow("par de outro produto")
        << dois << "(3,1)" << 2 << QStringList{"3:1", "2:1", "2:2", "2:3", "3:2", "3:3"};
    QTest::newRow("nenhum produto") << "select 2 from dual where false" << "" << 0 << QStringList{};
}

// The routine on its own: models as the screen's lists hold them, ids 0 and
// rows without a quantity row skipped, pairs already in the table left out.
void TstReceitaRotinas::gravarRelIngredientes()
{
    QFETCH(QString, produtos);
    QFETCH(QString, antes);
    QFETCH(int, mostrado);
    QFETCH(QStringList, depois);
    QVERIFY(m_db->exec(QStringLiteral("insert into quant_ingrediente (id_quantingr, id_consumivel, quant)"
                                      " values (2,1,0.1),(3,2,0.5)")));
    if (!antes.isEmpty())
        QVERIFY(m_db->exec(QStringLiteral("insert into relacaoconsumiveis (id_preco, id_quantingr) values ")
                           + antes));
    RelacionarItensConsumo t;
    QSqlQueryModel mProdutos, mIngredientes, relacao;
    mProdutos.setQuery(produtos);
    mIngredientes.setQuery(QStringLiteral("select 2, 9, 1 union all select 1, 7, null"
                                          " union all select 1, 7, 2 union all select 2, 9, 3"));
    // The fillers put id_quantingr in column 3 and id_preco in column 9. With mostrado 0 no
    // product matches and the model is empty.
    relacao.setQuery(QStringLiteral(
        "select id_relconsumiveis, 0, 0, id_quantingr, '', 0, 0, '', 0, id_preco"
        " from relacaoconsumiveis where id_preco=%1").arg(mostrado));
    QSortFilterProxyModel pProdutos, pIngredientes;
    pProdutos.setSourceModel(&mProdutos);
    pIngredientes.setSourceModel(&mIngredientes);
    pIngredientes.sort(2, Qt::DescendingOrder);   // cells are mapped back through the proxy
    QModelIndexList lProdutos, lIngredientes;
    for (int r = 0; r < pProdutos.rowCount(); ++r)
        lProdutos << pProdutos.index(r, 0);
    // The proxy lists the quantity ids downwards, so walking it from the last row gives 1, 2, 3. A
    // routine that used proxy row numbers on the source model would get 3, 2, 1 and fail the order
    // check.
    for (int r = pIngredientes.rowCount() - 1; r >= 0; --r)
        lIngredientes << pIngredientes.index(r, 0);
    QCOMPARE(gravarRel(t, lProdutos, mProdutos, pProdutos, lIngredientes, mIngredientes, pIngredientes, relacao), 1);
    QCOMPARE(receita(), depois);
}

// The fifth pair fails: none of the six stays.
void TstReceitaRotinas::gravarRelIngredientesFalhaDesfazLote()
{
    GatilhosFalha gatilhos(*m_db);
    // Pairs are written product by product: 2:1, 2:2, 2:3, 3:1, then 3:2, which the trigger
    // refuses. Four inserts have gone through by then, so an empty table shows they were rolled
    // back.
    QVERIFY(gatilhos.criar(QStringLiteral("relacaoconsumiveis"), QStringLiteral("before insert"),
                           QStringLiteral("NEW.id_preco = 3 AND NEW.id_quantingr = 2")));
    RelacionarItensConsumo t;
    QSqlQueryModel mProdutos, mIngredientes, relacao;
    mProdutos.setQuery(QStringLiteral("select 2 union all select 3"));
    mIngredientes.setQuery(QStringLiteral("select 0, 0, 1 union all select 0, 0, 2 union all select 0, 0, 3"));
    QSortFilterProxyModel pProdutos, pIngredientes;
    pProdutos.setSourceModel(&mProdutos);
    pIngredientes.setSourceModel(&mIngredientes);
    QModelIndexList lProdutos{pProdutos.index(0, 0), pProdutos.index(1, 0)};
    QModelIndexList lIngredientes{pIngredientes.index(0, 0), pIngredientes.index(1, 0),
                                  pIngredientes.index(2, 0)};
    QCOMPARE(gravarRel(t, lProdutos, mProdutos, pProdutos, lIngredientes, mIngredientes, pIngredientes, relacao), 0);
    QCOMPARE(m_db->contar(QStringLiteral("relacaoconsumiveis")), 0);
    // The session must not be left inside an open transaction, or later writes on the connection
    // would hang on a commit that does not come.
    QCOMPARE(m_db->valor(QStringLiteral("select @@in_transaction")).toInt(), 0);
}

void TstReceitaRotinas::verificaIngrediente_data()
{
    QTest::addColumn<bool>("vazio");
    QTest::addColumn<int>("idpreco");
    QTest::addColumn<int>("idquant");
    QTest::addColumn<bool>("livre");
    QTest::newRow("receita vazia") << true << 2 << 1 << true;
    QTest::newRow("par presente") << false << 2 << 1 << false;
    // The product is part of the check: quantity row 1 is in the recipe of product 2, yet stays
    // free for product 3.
    QTest::newRow("outro produto") << false << 3 << 1 << true;
    QTest::newRow("outra quantidade") << false << 2 << 2 << true;
}

void TstReceitaRotinas::verificaIngrediente()
{
    QFETCH(bool, vazio);
    QFETCH(int, idpreco);
    QFETCH(int, idquant);
    QFETCH(bool, livre);
    if (!vazio)
        QVERIFY(m_db->exec(QStringLiteral("insert into relacaoconsumiveis (id_preco, id_quantingr) values (2,1)")));
    // The recipe of product 2 as the screen reads it.
    QSqlQueryModel receita;
    QVERIFY(QueryUtility::LerIngredientes(nullptr, 2, &receita));
    QCOMPARE(receita.rowCount(), vazio ? 0 : 1);
    RelacionarItensConsumo t;
    // Starts at the opposite of the expected answer, so a result that was not written cannot pass.
    bool r = !livre;
    QVERIFY(QMetaObject::invokeMethod(&t, "VerificaIngrediente", Q_RETURN_ARG(bool, r),
                                      Q_ARG(int, idpreco), Q_ARG(int, idquant),
                                      Q_ARG(QSqlQueryModel *, &receita)));
    QCOMPARE(r, livre);
}

void TstReceitaRotinas::gravaQuantidadeConsumivel_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QStringList>("depois");   // id_consumivel quant, by id_quantingr
    // Id 0 adds a row for consumable 12 and leaves the others alone. An existing id changes only
    // the amount: row 40 goes from 0.100 to 0.250 and stays with consumable 2, although 12 was
    // passed.
    QTest::newRow("nova") << 0 << QStringList{"2 0.250", "2 0.100", "1 0.300", "12 0.250"};
    QTest::newRow("existente") << 40 << QStringList{"2 0.250", "2 0.250", "1 0.300"};
}

void TstReceitaRotinas::gravaQuantidadeConsumivel()
{
    QFETCH(int, id);
    QFETCH(QStringList, depois);
    QVERIFY(m_db->exec(QStringLiteral("insert into quant_ingrediente (id_quantingr, id_consumivel, quant)"
                                      " values (40,2,0.1),(41,1,0.3)")));
    RelacionarItensConsumo t;
    bool ok = false;
    QVERIFY(QMetaObject::invokeMethod(&t, "GravaQuantidadeConsumivel", Q_RETURN_ARG(bool, ok),
                                      Q_ARG(int, id), Q_ARG(double, 0.25), Q_ARG(int, 12)));
    QVERIFY(ok);
    QCOMPARE(textosConsulta(QStringLiteral("select concat(id_consumivel,' ',quant) from quant_ingrediente"
                                   " order by id_quantingr")),
             depois);
}

void TstReceitaRotinas::inserirNovaQuant()
{
    RelacionarItensConsumo t;
    // The second call for the same consumable must add another row and not reuse the first: a
    // consumable may have several quantity rows, and each new one starts at 0.
    for (int i = 0; i < 2; ++i) {
        bool ok = false;
        QVERIFY(QMetaObject::invokeMethod(&t, "InserirNovaQuant", Q_RETURN_ARG(bool, ok), Q_ARG(int, 1)));
        QVERIFY(ok);
    }
    QCOMPARE(textosConsulta(QStringLiteral("select concat(id_consumivel,' ',quant) from quant_ingrediente"
                                   " order by id_quantingr")),
             (QStringList{"2 0.250", "1 0.000", "1 0.000"}));
}

QTEST_MAIN(TstReceitaRotinas)
#include "tst_receitarotinas.moc"
