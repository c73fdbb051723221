/*
 * Runs the stock functions of QueryUtility against a real test database and reads the tables back
 * to judge them. Before each test init empties the tables and inserts one type and one size; the
 * helpers then build products, stock rows and recipes on top of those ids, so they depend on init
 * having run. Most recipe tests go in two steps: a check fills a list of write-offs, and a second
 * call applies it. A helper thread plays a second station where two uncommitted additions must
 * overlap.
 */
#include "data/queryutility_estoque.h"
#include "support/testdatabase.h"

#include <QSemaphore>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTest>
#include <QThread>

namespace {

// Another station: writes on its own connection inside a transaction and
// commits only once this station's statement is waiting on the stock row.
class OutraEstacao : public QThread
{
public:
    // banco is the database name and sql the one statement to run. Nothing happens until start()
    // is called.
    OutraEstacao(const QString &banco, const QString &sql) : m_banco(banco), m_sql(sql) {}

    // Released once on either path through run(), after the write or after a failure, so a single
    // acquire() in the test cannot hang on a failed connection.
    QSemaphore escreveu;
    // Written by the thread without a lock, so read it only after wait() has returned. Empty means
    // the write was committed.
    QString erro;

protected:
    // The connection is opened, used and closed here because a Qt SQL connection may be used only
    // in the thread that created it. The inner block ends the life of db and query before the
    // connection is removed by name.
    void run() override
    {
        const QString nome = QStringLiteral("outra_estacao");
        {
            QSqlDatabase db = TestDatabase::conexaoParaThread(nome, m_banco);
            QSqlQuery query(db);
            if (!db.open() || !db.transaction() || !query.exec(m_sql)) {
                erro = db.lastError().text() + query.lastError().text();
                escreveu.release();
            } else {
                // Signalled after the write but before the commit, so the waiting test starts its
                // own statement while this change is still uncommitted.
                escreveu.release();
                // At most 400 polls with 25 ms between them, about 10 seconds. If no waiting
                // statement shows up by then, the loop ends and the transaction is committed
                // anyway.
                for (int i = 0; i < 400; ++i) {
                    // Looks for a running statement on the same database whose text mentions
                    // estoque. This connection must be left out, because the poll itself contains
                    // that word and would match at once.
                    query.exec(QStringLiteral(
                        "select count(*) from information_schema.processlist where db=database()"
                        " and id<>connection_id() and info like '%estoque%'"));
                    if (query.next() && query.value(0).toInt() > 0)
                        break;
                    msleep(25);
                }
                if (!db.commit())
                    erro = db.lastError().text();
            }
            db.close();
        }
        // Must come after the block above: Qt warns that a connection is still in use if a
        // QSqlDatabase or QSqlQuery on it is alive when it is removed.
        QSqlDatabase::removeDatabase(nome);
    }

private:
    QString m_banco;
    QString m_sql;
};

} // namespace

// Qt Test runs these slots in the order declared, initTestCase once and init before each test and
// each data row. A slot ending in _data fills the rows for the test of the same name.
class TstEstoque : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void consumivelUmPorLinhaDePreco();
    void vendaDeEstoqueControlado_data();
    void vendaDeEstoqueControlado();
    void vendaSemControle_data();
    void vendaSemControle();

    void receitaBaixaTodosOsIngredientes();
    void receitaComIngredienteEmFalta();
    void nivelDoIngrediente_data();
    void nivelDoIngrediente();
    void produtoSemReceita();
    void baixaDeIngredientesTudoOuNada_data();
    void baixaDeIngredientesTudoOuNada();
    void baixaDentroDaTransacaoDoChamador();
    void baixaDoPedido();

    void adicionarAoEstoque_data();
    void adicionarAoEstoque();
    void adicoesSimultaneasSomam_data();
    void adicoesSimultaneasSomam();

    void listaDeEstoque();
    void apagarPrecoIngrediente();

private:
    // Returns the id of the new row, or 0 when the insert fails. The callers don't check for 0, so
    // a broken insert shows up later as a failed comparison.
    int inserir(const QString &sql);
    // A price line with a catalogue entry; returns the entry, *idPreco the price line.
    int produto(const QString &nome, int *idPreco = nullptr);
    // Quantities are strings so that a decimal such as 0.3 reaches the SQL as written, without
    // passing through a double. quant and controle come before the two limits, unlike the column
    // order.
    int estoque(int idPreco, const QString &quant, int controle,
                const QString &qmin = QStringLiteral("0"), const QString &qopt = QStringLiteral("0"));
    void receita(int idPreco, int idPrecoIngrediente, const QString &porPorcao);
    double quant(int idEstoque);

    QScopedPointer<TestDatabase> m_db;
    // Id of the type row made by init; it changes from test to test, so produto reads it here and
    // no test hard-codes it. m_tamanho works the same way for the size.
    int m_tipo = 0;
    int m_tamanho = 0;
};

void TstEstoque::initTestCase()
{
    m_db.reset(new TestDatabase);
    // A failed check here makes Qt Test skip all the tests, so none of them runs without a
    // database.
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
}

// A price line is one consumable: adding it again (another station, or twice
// in one batch) makes no second row.
void TstEstoque::consumivelUmPorLinhaDePreco()
{
    // The two lists pair up by position: 41 gets packaging 0 and 42 gets 6.
    QVERIFY(QueryUtility::InsertConsumiveis(nullptr, {41, 42}, {0, 6}));
    // 42 already has a row and 43 comes twice in one batch, so only one row is added: 41, 42 and
    // 43 make 3. The 9 sent for 42 is ignored and its packaging stays 6.
    QVERIFY(QueryUtility::InsertConsumiveis(nullptr, {42, 43, 43}, {9, 0, 0}));
    QCOMPARE(m_db->contar(QStringLiteral("consumivel")), 3);
    QCOMPARE(m_db->valor(QStringLiteral("select embalagem from consumivel where id_precoitem=42")).toDouble(), 6.0);
}

void TstEstoque::init()
{
    // Emptying the tables lets the tests count whole tables, such as expecting 0 rows in estoque
    // after a delete, without allowing for rows left by an earlier test.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("delete from estoque"), QStringLiteral("delete from consumivel"),
        QStringLiteral("delete from quant_ingrediente"), QStringLiteral("delete from relacaoconsumiveis"),
        QStringLiteral("delete from cardapio"), QStringLiteral("delete from preco"),
        QStringLiteral("delete from item"), QStringLiteral("delete from tipo"),
        QStringLiteral("delete from tamanho"), QStringLiteral("delete from pedido_detalhe")}));
    m_tipo = inserir(QStringLiteral("insert into tipo (tipo) values ('Pizzas')"));
    m_tamanho = inserir(QStringLiteral("insert into tamanho (tamanho) values ('Grande')"));
}

int TstEstoque::inserir(const QString &sql)
{
    if (!m_db->exec(sql))
        return 0;
    // last_insert_id() belongs to the connection, so this query has to run on the one that did the
    // insert, with no other insert between them.
    return m_db->valor(QStringLiteral("select last_insert_id()")).toInt();
}

// Builds the chain item, price line, menu entry, each row pointing to the one before. The name is
// placed between quotes in the SQL as it stands, so it must not hold an apostrophe.
int TstEstoque::produto(const QString &nome, int *idPreco)
{
    const int item = inserir(QStringLiteral("insert into item (id_tipo, item_nome) values (%1, '%2')")
                                 .arg(m_tipo).arg(nome));
    // The %1 placeholder appears twice and one arg() fills both, so the product code is P plus the
    // item id, for example P12 for item 12. listaDeEstoque relies on that letter.
    const int preco = inserir(QStringLiteral("insert into preco (id_item, id_tamanho, id, preco, ativo)"
                                             " values (%1, %2, 'P%1', 10.00, 1)")
                                  .arg(item).arg(m_tamanho));
    if (idPreco)
        *idPreco = preco;
    return inserir(QStringLiteral("insert into cardapio (id_menu, id_preco) values (1, %1)").arg(preco));
}

int TstEstoque::estoque(int idPreco, const QString &quant, int controle, const QString &qmin,
                        const QString &qopt)
{
    // The arg() with three strings fills %2, %3 and %4 in one pass, so the order qmin, qopt, quant
    // must follow the column list and not the parameters.
    return inserir(QStringLiteral("insert into estoque (id_preco, qmin, qopt, quant, controle)"
                                  " values (%1, %2, %3, %4, %5)")
                       .arg(idPreco).arg(qmin, qopt, quant).arg(controle));
}

// Links a product to an ingredient through three rows: the ingredient's consumable, the quantity
// per portion, and the relation to the product. Each call adds its own consumable row, even for an
// ingredient already used, which is how a test can name one twice.
void TstEstoque::receita(int idPreco, int idPrecoIngrediente, const QString &porPorcao)
{
    const int consumivel = inserir(QStringLiteral(
        "insert into consumivel (id_precoitem, embalagem) values (%1, 1)").arg(idPrecoIngrediente));
    const int quantidade = inserir(QStringLiteral(
        "insert into quant_ingrediente (id_consumivel, quant) values (%1, %2)").arg(consumivel).arg(porPorcao));
    inserir(QStringLiteral("insert into relacaoconsumiveis (id_preco, id_quantingr) values (%1, %2)")
                .arg(idPreco).arg(quantidade));
}

double TstEstoque::quant(int idEstoque)
{
    return m_db->valor(QStringLiteral("select quant from estoque where id_estoque=%1").arg(idEstoque))
        .toDouble();
}

void TstEstoque::vendaDeEstoqueControlado_data()
{
    QTest::addColumn<QString>("estoque");
    QTest::addColumn<double>("venda");
    QTest::addColumn<bool>("vendido");
    QTest::addColumn<double>("resta");
    QTest::addColumn<int>("ativo");
    // Selling 5 out of 5 is allowed, leaves 0 and switches the price line off. The next row asks
    // for 6, is refused, and must leave both stock and price line as they were.
    QTest::newRow("leva as ultimas") << "5" << 5.0 << true << 0.0 << 0;
    QTest::newRow("alem do estoque") << "5" << 6.0 << false << 5.0 << 1;
    QTest::newRow("sobra") << "5" << 4.0 << true << 1.0 << 1;
    QTest::newRow("fracao sobra") << "2.5" << 1.5 << true << 1.0 << 1;
    // Taking 0.3 from 0.3 has to end at exactly 0: QCOMPARE allows a tiny relative error between
    // doubles, but none when the expected value is 0.
    QTest::newRow("fracao ultimas") << "0.3" << 0.3 << true << 0.0 << 0;
    // 3.9 is short of 4 by a fraction. Rounding the stock to a whole number would let this sale
    // through.
    QTest::newRow("fracao alem") << "3.9" << 4.0 << false << 3.9 << 1;
}

void TstEstoque::vendaDeEstoqueControlado()
{
    QFETCH(QString, estoque);
    QFETCH(double, venda);
    QFETCH(bool, vendido);
    QFETCH(double, resta);
    QFETCH(int, ativo);
    int idPreco = 0;
    const int cardapio = produto(QStringLiteral("Coca 2L"), &idPreco);
    // this-> is needed because the fetched local variable estoque hides the helper of the same
    // name.
    const int idEstoque = this->estoque(idPreco, estoque, 1);

    QCOMPARE(QueryUtility::atualizaEstoquefromCart(cardapio, venda), vendido);
    QCOMPARE(quant(idEstoque), resta);
    QCOMPARE(m_db->valor(QStringLiteral("select ativo from preco where id_preco=%1").arg(idPreco)).toInt(),
             ativo);
}

void TstEstoque::vendaSemControle_data()
{
    QTest::addColumn<bool>("comLinha");
    QTest::newRow("controle 0") << true;
    QTest::newRow("sem linha de estoque") << false;
}

void TstEstoque::vendaSemControle()
{
    QFETCH(bool, comLinha);
    int idPreco = 0;
    const int cardapio = produto(QStringLiteral("Suco"), &idPreco);
    const int idEstoque = comLinha ? estoque(idPreco, QStringLiteral("1"), 0) : 0;
    // Sells 5 with 1 in stock, or with no stock row. Without control the sale succeeds, the
    // quantity stays at 1, no row is created and the price line stays active.
    QVERIFY(QueryUtility::atualizaEstoquefromCart(cardapio, 5));
    if (comLinha)
        QCOMPARE(quant(idEstoque), 1.0);
    QCOMPARE(m_db->contar(QStringLiteral("estoque")), comLinha ? 1 : 0);
    QCOMPARE(m_db->contar(QStringLiteral("preco"), QStringLiteral("ativo=1")), 1);
}

void TstEstoque::receitaBaixaTodosOsIngredientes()
{
    int pizza = 0, farinha = 0, queijo = 0, molho = 0, oregano = 0;
    const int cardapio = produto(QStringLiteral("Pizza Mussarela"), &pizza);
    produto(QStringLiteral("Farinha"), &farinha);
    produto(QStringLiteral("Queijo"), &queijo);
    produto(QStringLiteral("Molho"), &molho);
    produto(QStringLiteral("Oregano"), &oregano);
    const int estFarinha = estoque(farinha, QStringLiteral("10"), 1, QStringLiteral("1"), QStringLiteral("5"));
    const int estQueijo = estoque(queijo, QStringLiteral("3"), 1, QStringLiteral("1"), QStringLiteral("5"));
    const int estMolho = estoque(molho, QStringLiteral("1"), 1, QStringLiteral("1"), QStringLiteral("5"));
    // The only uncontrolled ingredient. It belongs to the recipe but must be missing from the
    // write-off list, which is why 3 entries are expected for 4 ingredients, and its stock stays
    // at 5.
    const int estOregano = estoque(oregano, QStringLiteral("5"), 0);
    receita(pizza, farinha, QStringLiteral("0.5"));
    receita(pizza, queijo, QStringLiteral("0.25"));
    receita(pizza, molho, QStringLiteral("0.125"));
    receita(pizza, oregano, QStringLiteral("0.01"));

    int nivel = 0;
    QList<QueryUtility::BaixaIngrediente> baixas;
    // For 4 portions the amounts are 0.5 x 4 = 2 of farinha, 0.25 x 4 = 1 of queijo and 0.125 x 4
    // = 0.5 of molho. The overall level is the lowest among the ingredients.
    QVERIFY(QueryUtility::VerificarEstoqueIngredientes(cardapio, 4, &nivel, &baixas));
    QCOMPARE(nivel, 1);   // the sauce is at its minimum
    QCOMPARE(baixas.size(), 3);
    QCOMPARE(baixas.at(0).idEstoque, estFarinha);
    QCOMPARE(baixas.at(0).quant, 2.0);
    // Level 3 is stock above qopt (10 over 5), level 2 is between the limits (3 with 1 and 5), and
    // level 1 is at qmin or less (1 with qmin 1).
    QCOMPARE(baixas.at(0).nivel, 3);
    QCOMPARE(baixas.at(1).idEstoque, estQueijo);
    QCOMPARE(baixas.at(1).quant, 1.0);
    QCOMPARE(baixas.at(1).nivel, 2);
    QCOMPARE(baixas.at(2).idEstoque, estMolho);
    QCOMPARE(baixas.at(2).quant, 0.5);
    QCOMPARE(baixas.at(2).nivel, 1);

    QVERIFY(QueryUtility::BaixarEstoqueIngredientes(baixas));
    QCOMPARE(quant(estFarinha), 8.0);
    QCOMPARE(quant(estQueijo), 2.0);
    QCOMPARE(quant(estMolho), 0.5);
    QCOMPARE(quant(estOregano), 5.0);
}

void TstEstoque::receitaComIngredienteEmFalta()
{
    int pizza = 0, farinha = 0, molho = 0;
    const int cardapio = produto(QStringLiteral("Pizza Calabresa"), &pizza);
    produto(QStringLiteral("Farinha"), &farinha);
    produto(QStringLiteral("Molho"), &molho);
    const int estFarinha = estoque(farinha, QStringLiteral("10"), 1);
    const int estMolho = estoque(molho, QStringLiteral("1"), 1);
    receita(pizza, molho, QStringLiteral("0.125"));
    receita(pizza, farinha, QStringLiteral("0.5"));

    int nivel = 0;
    QList<QueryUtility::BaixaIngrediente> baixas;
    // 9 portions need 9 x 0.125 = 1.125 of molho and only 1 is there. The list is filled even on
    // failure, and its last entry names the short ingredient with the amount asked for.
    QVERIFY(!QueryUtility::VerificarEstoqueIngredientes(cardapio, 9, &nivel, &baixas));
    QVERIFY(!baixas.isEmpty());
    QCOMPARE(baixas.last().idEstoque, estMolho);
    QCOMPARE(baixas.last().quant, 1.125);
    // The check only reads: both stocks keep their values whatever it answers.
    QCOMPARE(quant(estMolho), 1.0);
    QCOMPARE(quant(estFarinha), 10.0);

    // The same ingredient named twice counts once, summed.
    receita(pizza, farinha, QStringLiteral("0.5"));
    QVERIFY(m_db->exec(QStringLiteral("update estoque set quant=5 where id_estoque=%1").arg(estMolho)));
    // With molho raised to 5, its 1.5 is covered. Farinha now counts 0.5 + 0.5 per portion, so 12
    // portions need 12 against 10; taken separately, each 6 would have passed.
    QVERIFY(!QueryUtility::VerificarEstoqueIngredientes(cardapio, 12, &nivel, &baixas));
    QCOMPARE(baixas.last().idEstoque, estFarinha);
    QCOMPARE(baixas.last().quant, 12.0);
    // 4 portions need 4 of farinha, which fits. Reusing the same list also shows that entries from
    // the failed check don't remain: two ingredients, two entries.
    QVERIFY(QueryUtility::VerificarEstoqueIngredientes(cardapio, 4, &nivel, &baixas));
    QCOMPARE(baixas.size(), 2);
    QCOMPARE(baixas.at(1).quant, 4.0);
}

void TstEstoque::nivelDoIngrediente_data()
{
    QTest::addColumn<QString>("estoque");
    QTest::addColumn<int>("controle");
    QTest::addColumn<int>("nivel");
    // All rows use qmin 5 and qopt 20, set in the test. Being exactly at the minimum already gives
    // level 1.
    QTest::newRow("acima da minima") << "10" << 1 << 2;
    QTest::newRow("na minima") << "5" << 1 << 1;
    QTest::newRow("acima da otima") << "21" << 1 << 3;
    // Dropping the fraction would turn 5.5 into 5 and give level 1 where 2 is due.
    QTest::newRow("fracao acima da minima") << "5.5" << 1 << 2;
    // A stock of 1 is below the minimum, yet without control the level is still 3.
    QTest::newRow("sem controle") << "1" << 0 << 3;
}

void TstEstoque::nivelDoIngrediente()
{
    QFETCH(QString, estoque);
    QFETCH(int, controle);
    QFETCH(int, nivel);
    int pizza = 0, queijo = 0;
    const int cardapio = produto(QStringLiteral("Pizza"), &pizza);
    produto(QStringLiteral("Queijo"), &queijo);
    this->estoque(queijo, estoque, controle, QStringLiteral("5"), QStringLiteral("20"));
    receita(pizza, queijo, QStringLiteral("0.1"));

    int lido = 0;
    QList<QueryUtility::BaixaIngrediente> baixas;
    QVERIFY(QueryUtility::VerificarEstoqueIngredientes(cardapio, 1, &lido, &baixas));
    QCOMPARE(lido, nivel);
    // controle doubles as the expected count: 1 puts the ingredient in the list, 0 keeps it out.
    QCOMPARE(baixas.size(), controle);
}

void TstEstoque::produtoSemReceita()
{
    const int cardapio = produto(QStringLiteral("Agua"));
    int nivel = 0;
    // Starts with one leftover entry, so the empty list expected below proves that the check
    // clears what it is given.
    QList<QueryUtility::BaixaIngrediente> baixas{QueryUtility::BaixaIngrediente()};
    QVERIFY(QueryUtility::VerificarEstoqueIngredientes(cardapio, 3, &nivel, &baixas));
    QCOMPARE(nivel, 3);
    QVERIFY(baixas.isEmpty());
}

void TstEstoque::baixaDeIngredientesTudoOuNada_data()
{
    QTest::addColumn<bool>("outraLeva");
    QTest::addColumn<bool>("baixou");
    QTest::addColumn<double>("farinha");
    QTest::addColumn<double>("queijo");
    // Two portions take 0.5 x 2 = 1 of each ingredient: farinha goes from 10 to 9 and queijo from
    // 1 to 0.
    QTest::newRow("estoque suficiente") << false << true << 9.0 << 0.0;
    // The other sale leaves 0.5 of queijo where 1 is needed, so farinha must stay at 10 although
    // it had plenty.
    QTest::newRow("outra estacao levou antes") << true << false << 10.0 << 0.5;
}

// The check passes, then another station sells from the same stock before the
// write-off: nothing of the list may be written off, and no stock goes below zero.
void TstEstoque::baixaDeIngredientesTudoOuNada()
{
    QFETCH(bool, outraLeva);
    QFETCH(bool, baixou);
    QFETCH(double, farinha);
    QFETCH(double, queijo);
    int pizza = 0, idFarinha = 0, idQueijo = 0, idOregano = 0;
    const int cardapio = produto(QStringLiteral("Pizza"), &pizza);
    produto(QStringLiteral("Farinha"), &idFarinha);
    produto(QStringLiteral("Queijo"), &idQueijo);
    produto(QStringLiteral("Oregano"), &idOregano);
    const int estFarinha = estoque(idFarinha, QStringLiteral("10"), 1);
    const int estQueijo = estoque(idQueijo, QStringLiteral("1"), 1);
    const int estOregano = estoque(idOregano, QStringLiteral("3"), 0);
    receita(pizza, idFarinha, QStringLiteral("0.5"));
    receita(pizza, idQueijo, QStringLiteral("0.5"));
    receita(pizza, idOregano, QStringLiteral("0.5"));

    int nivel = 0;
    QList<QueryUtility::BaixaIngrediente> baixas;
    QVERIFY(QueryUtility::VerificarEstoqueIngredientes(cardapio, 2, &nivel, &baixas));
    QCOMPARE(baixas.size(), 2);

    if (outraLeva) {
        // A separate connection with no transaction opened on it, so its update is committed at
        // once and visible to the write-off that follows. It must come after the check, or the
        // check itself would fail.
        const QString outra = m_db->abrirOutraConexao(QStringLiteral("outra"));
        QVERIFY2(!outra.isEmpty(), "outra conexao");
        QSqlQuery venda(QSqlDatabase::database(outra));
        QVERIFY(venda.exec(QStringLiteral("update estoque set quant=quant-0.5 where id_estoque=%1")
                               .arg(estQueijo)));
    }

    QCOMPARE(QueryUtility::BaixarEstoqueIngredientes(baixas), baixou);
    QCOMPARE(quant(estFarinha), farinha);
    QCOMPARE(quant(estQueijo), queijo);
    QCOMPARE(quant(estOregano), 3.0);
    // Whether the list was applied or refused, the call must leave no transaction open on this
    // connection.
    QCOMPARE(m_db->valor(QStringLiteral("select @@in_transaction")).toInt(), 0);

    // A controlled row alone: the plain write-off is guarded the same way.
    QCOMPARE(QueryUtility::BaixarEstoque(estQueijo, 1), false);
    // Asking for 1 is refused in both data rows, as 0 or 0.5 is left, and the quantity does not
    // move.
    QCOMPARE(quant(estQueijo), queijo);
    // An uncontrolled row has no lower bound: 3 - 5 gives -2 and the call still succeeds.
    QVERIFY(QueryUtility::BaixarEstoque(estOregano, 5));
    QCOMPARE(quant(estOregano), -2.0);
    // Stock id 0 with quantity 0 counts as success.
    QVERIFY(QueryUtility::BaixarEstoque(0, 0));
}

// Inside an order's transaction: a short ingredient undoes this list only, and
// the caller's transaction stays open for it to roll back or commit.
void TstEstoque::baixaDentroDaTransacaoDoChamador()
{
    int pizza = 0, idFarinha = 0, idQueijo = 0;
    const int cardapio = produto(QStringLiteral("Pizza"), &pizza);
    produto(QStringLiteral("Farinha"), &idFarinha);
    produto(QStringLiteral("Queijo"), &idQueijo);
    const int estFarinha = estoque(idFarinha, QStringLiteral("10"), 1);
    const int estQueijo = estoque(idQueijo, QStringLiteral("5"), 1);
    receita(pizza, idFarinha, QStringLiteral("1"));
    receita(pizza, idQueijo, QStringLiteral("1"));

    int nivel = 0;
    QList<QueryUtility::BaixaIngrediente> baixas;
    QVERIFY(QueryUtility::VerificarEstoqueIngredientes(cardapio, 2, &nivel, &baixas));

    QSqlDatabase db = QSqlDatabase::database();
    // Opened on the default connection, the one whose open transaction the write-off has to
    // recognise and join.
    QVERIFY(db.transaction());
    // Stands for the caller's own work. It shows at the end that the rollback covers the order
    // line together with the stock.
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into pedido_detalhe (id_pedido, id_cardapio, qtde) values (91, %1, 2)").arg(cardapio)));
    QVERIFY(QueryUtility::BaixarEstoqueIngredientes(baixas));
    // Still inside the transaction: success must not commit on the caller's behalf. Stocks are now
    // 10 - 2 = 8 and 5 - 2 = 3.
    QCOMPARE(m_db->valor(QStringLiteral("select @@in_transaction")).toInt(), 1);
    QCOMPARE(quant(estFarinha), 8.0);

    QList<QueryUtility::BaixaIngrediente> curta = baixas;
    // The first entry still asks for 2 of farinha, which is available. It must be undone with the
    // failed one, back to 8 and not 6, while the earlier successful list is kept.
    curta[1].quant = 4;   // only 3 left now
    QVERIFY(!QueryUtility::BaixarEstoqueIngredientes(curta));
    QCOMPARE(m_db->valor(QStringLiteral("select @@in_transaction")).toInt(), 1);
    QCOMPARE(quant(estFarinha), 8.0);
    QCOMPARE(quant(estQueijo), 3.0);
    QVERIFY(db.rollback());

    // Back at 10 and 5, so neither write-off had been committed before the caller's rollback.
    QCOMPARE(quant(estFarinha), 10.0);
    QCOMPARE(quant(estQueijo), 5.0);
    QCOMPARE(m_db->contar(QStringLiteral("pedido_detalhe"), QStringLiteral("id_pedido=91")), 0);
}

void TstEstoque::baixaDoPedido()
{
    int refri = 0, pizza = 0, lanche = 0, pao = 0, molho = 0;
    const int cRefri = produto(QStringLiteral("Refri Lata"), &refri);
    const int cPizza = produto(QStringLiteral("Pizza Atum"), &pizza);
    const int cLanche = produto(QStringLiteral("Lanche"), &lanche);
    produto(QStringLiteral("Pao"), &pao);
    produto(QStringLiteral("Molho"), &molho);
    // One line of the order for each case: refri needs 2 of 1, pizza needs 0.25 of 0.2, and lanche
    // needs 2 x 1.5 = 3 of 10.
    const int estRefri = estoque(refri, QStringLiteral("1"), 1);
    const int estPao = estoque(pao, QStringLiteral("10"), 1);
    const int estMolho = estoque(molho, QStringLiteral("0.2"), 1);
    receita(pizza, molho, QStringLiteral("0.25"));
    receita(lanche, pao, QStringLiteral("1.5"));
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into pedido_detalhe (id_pedido, id_cardapio, qtde) values"
        " (77, %1, 2), (77, %2, 1), (77, %3, 2)").arg(cRefri).arg(cPizza).arg(cLanche)));

    // The result lists what could not be written off: the product's name when its own stock is
    // short, and a general message when an ingredient is.
    QCOMPARE(QueryUtility::BaixarEstoquePedido(77),
             (QStringList{QStringLiteral("Refri Lata"),
                          QStringLiteral("Ingredientes controlados em Falta no momento")}));
    QCOMPARE(quant(estRefri), 1.0);
    QCOMPARE(quant(estMolho), 0.2);
    // Shortages in the other lines don't hold this one back: 10 - 3 = 7.
    QCOMPARE(quant(estPao), 7.0);
}

void TstEstoque::adicionarAoEstoque_data()
{
    QTest::addColumn<QString>("antes");   // empty: no stock row
    QTest::addColumn<double>("entrada");
    QTest::addColumn<double>("depois");
    QTest::newRow("soma") << "2" << 3.0 << 5.0;
    QTest::newRow("fracao") << "0.25" << 0.5 << 0.75;
    QTest::newRow("decimos") << "0.2" << 0.1 << 0.3;
    // With no stock row, the addition creates one holding the amount, with both limits at 0 and
    // control off.
    QTest::newRow("sem linha") << "" << 3.0 << 3.0;
    // Adding nothing still creates the row, so the product gets a stock entry at 0.
    QTest::newRow("zero sem linha") << "" << 0.0 << 0.0;
}

void TstEstoque::adicionarAoEstoque()
{
    QFETCH(QString, antes);
    QFETCH(double, entrada);
    QFETCH(double, depois);
    int idPreco = 0;
    produto(QStringLiteral("Cerveja"), &idPreco);
    if (!antes.isEmpty())
        estoque(idPreco, antes, 1, QStringLiteral("1"), QStringLiteral("4"));

    QVERIFY(QueryUtility::GravarQuantEstoque(idPreco, entrada));
    // One row both when it existed and when it had to be created; an addition must not insert a
    // second one.
    QCOMPARE(m_db->contar(QStringLiteral("estoque"), QStringLiteral("id_preco=%1").arg(idPreco)), 1);
    QSqlQuery linha;
    QVERIFY(linha.exec(QStringLiteral("select quant, qmin, qopt, controle from estoque where id_preco=%1")
                           .arg(idPreco)));
    QVERIFY(linha.next());
    QCOMPARE(linha.value(0).toDouble(), depois);
    // An existing row keeps its limits 1 and 4 and its control flag; only the quantity changes.
    QCOMPARE(linha.value(1).toDouble(), antes.isEmpty() ? 0.0 : 1.0);
    QCOMPARE(linha.value(2).toDouble(), antes.isEmpty() ? 0.0 : 4.0);
    QCOMPARE(linha.value(3).toInt(), antes.isEmpty() ? 0 : 1);
}

void TstEstoque::adicoesSimultaneasSomam_data()
{
    QTest::addColumn<bool>("comLinha");
    QTest::newRow("linha existente") << true;
    QTest::newRow("primeira entrada") << false;
}

// The other station's addition is not committed yet when this one adds: the
// sum must hold both, in one row.
void TstEstoque::adicoesSimultaneasSomam()
{
    QFETCH(bool, comLinha);
    int idPreco = 0;
    produto(QStringLiteral("Farinha"), &idPreco);
    if (comLinha)
        estoque(idPreco, QStringLiteral("2"), 0);

    const QString sql = comLinha
        ? QStringLiteral("update estoque set quant=quant+4 where id_preco=%1").arg(idPreco)
        : QStringLiteral("insert into estoque (id_preco, qmin, qopt, quant) values (%1, 0, 0, 4)").arg(idPreco);
    OutraEstacao outra(m_db->nome(), sql);
    outra.start();
    // Blocks until the other station has written. Without it this addition could finish first and
    // the two would not overlap.
    outra.escreveu.acquire();
    // Meets the other station's uncommitted row and has to wait. The thread sees this waiting
    // statement and only then commits. The result is kept, not checked yet, because a failed
    // QVERIFY returns at once and would destroy the thread object while it runs.
    const bool ok = QueryUtility::GravarQuantEstoque(idPreco, 3);
    // 30 seconds is well above the thread's polling limit of about 10.
    QVERIFY(outra.wait(30000));
    QVERIFY2(outra.erro.isEmpty(), qPrintable(outra.erro));
    QVERIFY(ok);

    QCOMPARE(m_db->contar(QStringLiteral("estoque"), QStringLiteral("id_preco=%1").arg(idPreco)), 1);
    // 2 + 4 + 3 = 9 with an existing row, 4 + 3 = 7 without one. A lost update would show as a
    // smaller sum.
    QCOMPARE(m_db->valor(QStringLiteral("select quant from estoque where id_preco=%1").arg(idPreco)).toDouble(),
             comLinha ? 9.0 : 7.0);
}

void TstEstoque::listaDeEstoque()
{
    int margherita = 0, calabresa = 0, coca = 0;
    produto(QStringLiteral("Pizza Margherita"), &margherita);
    produto(QStringLiteral("Pizza Calabresa"), &calabresa);
    produto(QStringLiteral("Coca Cola"), &coca);
    const int e1 = estoque(margherita, QStringLiteral("1"), 0);
    const int e2 = estoque(calabresa, QStringLiteral("1"), 0);
    estoque(coca, QStringLiteral("1"), 0);

    QSqlQueryModel model;
    // The lower-case filter still finds both pizzas and leaves out Coca Cola. Rows come sorted by
    // name, so Calabresa is first although it was inserted second.
    QueryUtility::LerEstoque(nullptr, &model, QStringLiteral("pizza"), QString(), QString(), 10);
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.columnCount(), 15);
    QCOMPARE(model.record(0).value(0).toInt(), e2);
    QCOMPARE(model.record(1).value(0).toInt(), e1);

    // The last argument caps the rows: two match, one is returned.
    QueryUtility::LerEstoque(nullptr, &model, QStringLiteral("pizza"), QString(), QString(), 1);
    QCOMPARE(model.rowCount(), 1);

    // The product code matches as well.
    QueryUtility::LerEstoque(nullptr, &model, QStringLiteral("P"), QStringLiteral("Pizz"),
                             QStringLiteral("Grande"), 10);
    // Coca Cola has no p in its name, so the third row can come only from its code. The partial
    // type Pizz also matches Pizzas.
    QCOMPARE(model.rowCount(), 3);
    // No such type exists, so an empty name filter doesn't bring the rows back: the filters are
    // combined.
    QueryUtility::LerEstoque(nullptr, &model, QString(), QStringLiteral("Bebidas"), QString(), 10);
    QCOMPARE(model.rowCount(), 0);
}

void TstEstoque::apagarPrecoIngrediente()
{
    int pizza1 = 0, pizza2 = 0, queijo = 0, farinha = 0;
    produto(QStringLiteral("Pizza Um"), &pizza1);
    produto(QStringLiteral("Pizza Dois"), &pizza2);
    produto(QStringLiteral("Queijo"), &queijo);
    produto(QStringLiteral("Farinha"), &farinha);
    estoque(queijo, QStringLiteral("3"), 1);
    receita(pizza1, queijo, QStringLiteral("0.2"));
    receita(pizza2, queijo, QStringLiteral("0.3"));
    receita(pizza1, farinha, QStringLiteral("0.5"));
    receita(queijo, farinha, QStringLiteral("1"));   // its own recipe stays

    // Of the four recipe lines, the two that use queijo as an ingredient go, with their
    // quantities. Farinha in pizza1 and in queijo's own recipe remain, hence the 2 expected in
    // both tables.
    QueryUtility::DeleteEstoquePreco(queijo);
    QCOMPARE(m_db->contar(QStringLiteral("estoque")), 0);
    QCOMPARE(m_db->contar(QStringLiteral("consumivel"), QStringLiteral("id_precoitem=%1").arg(queijo)), 0);
    QCOMPARE(m_db->contar(QStringLiteral("quant_ingrediente")), 2);
    QCOMPARE(m_db->contar(QStringLiteral("relacaoconsumiveis")), 2);
    QCOMPARE(m_db->contar(QStringLiteral("relacaoconsumiveis"), QStringLiteral("id_preco=%1").arg(queijo)), 1);
}

// Supplies main() for the test. The moc include after it is needed because the Q_OBJECT class is
// defined in a .cpp file and not in a header.
QTEST_MAIN(TstEstoque)
#include "tst_estoque.moc"
