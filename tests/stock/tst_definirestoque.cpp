/*
 * Runs the DefinirEstoque form and the Controlados list against a database and checks both what
 * the views show and what the estoque table holds. DefinirEstoque has two tables: price lines,
 * whose selected rows the insert button turns into stock rows, and the stock rows, whose selected
 * rows the delete button removes. One TestDatabase serves the whole run, and fixture data is
 * loaded before each test. A test changes that data before it builds the form that has to show it.
 * Message boxes are answered by a ModalDriver that gets its replies before the click that opens
 * them.
 */
#include "stock/controlados.h"
#include "stock/definirestoque.h"
#include "support/colunamodelo.h"
#include "support/estoquefixture.h"
#include "support/filho.h"
#include "support/lojateste.h"
#include "support/gatilhofalha.h"
#include "support/modaldriver.h"
#include "support/testdatabase.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

// Which price lines keep stock, and the list of controlled items.
class TstDefinirEstoque : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void listas();
    void filtros();
    void inserirSoOsQueNaoTem();
    void inserirDuasCelulasDaMesmaLinha();
    void inserirRecusado();
    void apagarSemSelecao();
    void apagarSelecionados();
    void controlados();
    void controladosLinhaCresce();

private:
    static void selecionar(QTableView *view, int coluna, const QList<int> &ids, int colunaId);

    QScopedPointer<TestDatabase> m_db;
};

void TstDefinirEstoque::initTestCase()
{
    m_db.reset(new TestDatabase);
    // A failure here makes Qt Test skip the tests, so none runs without a database.
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
}

// Qt Test calls this before each test. The counts below rest on the data it loads: seven price
// lines and two stock rows, with ids 1 and 2.
void TstDefinirEstoque::init()
{
    QString erro;
    QVERIFY2(carregarEstoqueFicticio(&erro), qPrintable(erro));
}

// Selects, in `coluna`, the rows whose `colunaId` holds one of `ids`.
void TstDefinirEstoque::selecionar(QTableView *view, int coluna, const QList<int> &ids, int colunaId)
{
    // The Select flag used below adds to the selection, so whatever was selected before has to go
    // first.
    view->clearSelection();
    // A position in this list is also the row in the model, so indexOf turns an id into a row; -1
    // means the id is not shown.
    const QList<int> lidos = colunaInt(*view->model(), colunaId);
    for (int id : ids) {
        const int linha = lidos.indexOf(id);
        QVERIFY(linha >= 0);
        view->selectionModel()->select(view->model()->index(linha, coluna), QItemSelectionModel::Select);
    }
}

void TstDefinirEstoque::listas()
{
    // Switched off before the form is built, so that the list has an inactive line to show.
    QVERIFY(m_db->exec(QStringLiteral("update preco set ativo=0 where id_preco=4")));
    DefinirEstoque t;
    t.IniciarTela(nullptr);
    QCOMPARE(t.windowTitle(), QStringLiteral("Definir itens para controle de estoque"));
    auto *produtos = filho<QTableView>(&t, "tableView_produtos");
    // Every price line, inactive too.
    QCOMPARE(produtos->model()->rowCount(), 7);
    QVERIFY(colunaInt(*produtos->model(), 0).contains(4));
    QCOMPARE(produtos->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Produto"));
    QVERIFY(produtos->isColumnHidden(0));
    QVERIFY(produtos->isColumnHidden(6));
    auto *estoque = filho<QTableView>(&t, "tableView_estoque");
    QCOMPARE(colunaInt(*estoque->model(), 0), (QList<int>{2, 1}));   // newest first
    QCOMPARE(estoque->model()->headerData(7, Qt::Horizontal).toString(), QStringLiteral("Qotima"));
    auto *tipo = filho<QComboBox>(&t, "comboBox_tipo");
    QCOMPARE(tipo->itemText(0), QStringLiteral("Categoria"));
    QCOMPARE(tipo->itemData(1).toString(), QStringLiteral("Bebidas"));
    QCOMPARE(filho<QComboBox>(&t, "comboBox_tamanho")->itemText(0), QStringLiteral("Tamanho"));
    QCOMPARE(filho<QPushButton>(&t, "pushButton_filtro")->text(), QStringLiteral("ok"));

    // At most 200 stock rows.
    QStringList valores;
    // The price ids run from 1 to 6 and start again (i = 6 gives 1). With the two fixture rows
    // that makes 212 stock rows, twelve over the limit.
    for (int i = 0; i < 210; ++i)
        valores << QStringLiteral("(%1, 0, 0, 0)").arg(i % 6 + 1);
    QVERIFY(m_db->exec(QStringLiteral("insert into estoque (id_preco, qmin, qopt, quant) values ")
                       + valores.join(QLatin1Char(','))));
    // A second form reads the larger table; its list is filled without a call to IniciarTela.
    DefinirEstoque muitos;
    QCOMPARE(filho<QTableView>(&muitos, "tableView_estoque")->model()->rowCount(), 200);
}

void TstDefinirEstoque::filtros()
{
    DefinirEstoque t;
    t.IniciarTela(nullptr);
    auto *tipo = filho<QComboBox>(&t, "comboBox_tipo");
    // The filter button is not pressed before the next checks, so the choice in the combo box
    // alone has to refresh both tables.
    LojaTeste::ativar(tipo, tipo->findText(QStringLiteral("Pizza")));
    // "Pizza" also matches "Pizzas Doces".
    auto *produtos = filho<QTableView>(&t, "tableView_produtos");
    QCOMPARE(produtos->model()->rowCount(), 5);
    QCOMPARE(colunaInt(*filho<QTableView>(&t, "tableView_estoque")->model(), 0), QList<int>{1});
    // The type stays on Pizza while the text narrows the list further. The same name twice is
    // right, as a row is a price line and not an item.
    filho<QLineEdit>(&t, "lineEdit_filtro")->setText(QStringLiteral("Calabresa"));
    QTest::mouseClick(filho<QPushButton>(&t, "pushButton_filtro"), Qt::LeftButton);
    QCOMPARE(textosColuna(*produtos->model(), 2), (QStringList{"Pizza Calabresa", "Pizza Calabresa"}));
    // Entry 0 is the heading "Categoria", which stands for no type filter; with the text cleared
    // too, the seven lines come back.
    LojaTeste::ativar(tipo, 0);
    filho<QLineEdit>(&t, "lineEdit_filtro")->clear();
    QTest::mouseClick(filho<QPushButton>(&t, "pushButton_filtro"), Qt::LeftButton);
    QCOMPARE(produtos->model()->rowCount(), 7);
}

void TstDefinirEstoque::inserirSoOsQueNaoTem()
{
    // 200 newer rows push line 1's stock row out of the list.
    QStringList valores;
    for (int i = 0; i < 200; ++i)
        valores << QStringLiteral("(5, 0, 0, 0)");
    QVERIFY(m_db->exec(QStringLiteral("insert into estoque (id_preco, qmin, qopt, quant) values ")
                       + valores.join(QLatin1Char(','))));
    DefinirEstoque t;
    t.IniciarTela(nullptr);
    QVERIFY(!colunaInt(*filho<QTableView>(&t, "tableView_estoque")->model(), 1).contains(1));
    auto *produtos = filho<QTableView>(&t, "tableView_produtos");
    selecionar(produtos, 2, {1, 3}, 0);
    ModalDriver driver;
    QTest::mouseClick(filho<QPushButton>(&t, "pushButton_inserir"), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    // No reply was queued and no box may appear: a line that already has stock is passed over
    // silently.
    QCOMPARE(driver.registros().size(), 0);
    QCOMPARE(m_db->contar(QStringLiteral("estoque"), QStringLiteral("id_preco=1")), 1);
    // A new row starts uncontrolled and with zero quantities. concat_ws leaves nulls out, so a
    // null column would shorten the string and fail the comparison.
    QCOMPARE(m_db->valor(QStringLiteral("select concat_ws('|', qmin, qopt, quant, controle) from estoque"
                                        " where id_preco=3")).toString(),
             QStringLiteral("0.000|0.000|0.000|0"));
    QCOMPARE(m_db->contar(QStringLiteral("estoque")), 203);
}

void TstDefinirEstoque::inserirDuasCelulasDaMesmaLinha()
{
    DefinirEstoque t;
    t.IniciarTela(nullptr);
    auto *produtos = filho<QTableView>(&t, "tableView_produtos");
    const int linha = colunaInt(*produtos->model(), 0).indexOf(5);
    // Two cells of one row are two selected indexes; the insert must see a single price line and
    // add one row, not two.
    produtos->selectionModel()->select(produtos->model()->index(linha, 2), QItemSelectionModel::Select);
    produtos->selectionModel()->select(produtos->model()->index(linha, 3), QItemSelectionModel::Select);
    QTest::mouseClick(filho<QPushButton>(&t, "pushButton_inserir"), Qt::LeftButton);
    QCOMPARE(m_db->contar(QStringLiteral("estoque"), QStringLiteral("id_preco=5")), 1);
    QVERIFY(colunaInt(*filho<QTableView>(&t, "tableView_estoque")->model(), 1).contains(5));
}

void TstDefinirEstoque::inserirRecusado()
{
    GatilhosFalha gatilhos(*m_db);
    // With this trigger in place the insert into estoque fails, which the form must report in one
    // box while the two fixture rows stay.
    QVERIFY(gatilhos.criar(QStringLiteral("estoque"), QStringLiteral("before insert")));
    DefinirEstoque t;
    t.IniciarTela(nullptr);
    selecionar(filho<QTableView>(&t, "tableView_produtos"), 2, {5}, 0);
    ModalDriver driver;
    // The click does not return while the box is open, so the reply has to be queued first.
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(&t, "pushButton_inserir"), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Estoque"});
    QCOMPARE(driver.textos(), QStringList{"erro na gravação dos itens!"});
    QCOMPARE(m_db->contar(QStringLiteral("estoque")), 2);
}

void TstDefinirEstoque::apagarSemSelecao()
{
    DefinirEstoque t;
    t.IniciarTela(nullptr);
    ModalDriver driver;
    // The question comes before the selection is looked at, so it needs its "Sim" even with
    // nothing selected; only then does the second box appear.
    driver.responderTexto(QStringLiteral("Sim"));
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(&t, "pushButton_apagar"), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), (QStringList{"Apagar Itens", "Estoque"}));
    QCOMPARE(driver.textos(), (QStringList{"Confirma apagar?", "Nenhum item selecionado!"}));
    QCOMPARE(m_db->contar(QStringLiteral("estoque")), 2);
}

void TstDefinirEstoque::apagarSelecionados()
{
    DefinirEstoque t;
    t.IniciarTela(nullptr);
    auto *estoque = filho<QTableView>(&t, "tableView_estoque");
    selecionar(estoque, 3, {1}, 0);
    // Joins column 4 to the column 3 cell picked above, so one stock row is selected through two
    // cells.
    estoque->selectionModel()->select(estoque->model()->index(colunaInt(*estoque->model(), 0).indexOf(1), 4),
                                      QItemSelectionModel::Select);
    ModalDriver driver;
    driver.responderTexto(QStringLiteral("Não"));
    QTest::mouseClick(filho<QPushButton>(&t, "pushButton_apagar"), Qt::LeftButton);
    QCOMPARE(m_db->contar(QStringLiteral("estoque")), 2);
    // Nothing is selected anew here: the selection has to survive the "Não" for this second click
    // to delete the row.
    driver.responderTexto(QStringLiteral("Sim"));
    QTest::mouseClick(filho<QPushButton>(&t, "pushButton_apagar"), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(m_db->contar(QStringLiteral("estoque")), 1);
    QCOMPARE(colunaInt(*estoque->model(), 0), QList<int>{2});
    // The consumable of a deleted line stays.
    QCOMPARE(m_db->contar(QStringLiteral("consumivel")), 1);
}

void TstDefinirEstoque::controlados()
{
    // Row 1 drops to 0 and row 3 holds -1, both controlled, so both must read "EM FALTA"; row 4
    // with 3 left reads "ESTOQUE". Row 5 is uncontrolled and stays out despite its 9. The fourth
    // line listed is fixture row 2, which is controlled from the start.
    QVERIFY(m_db->exec({QStringLiteral("update estoque set controle=1, quant=0 where id_estoque=1"),
                        QStringLiteral("insert into estoque (id_estoque, id_preco, qmin, qopt, quant, controle)"
                                       " values (3,2,1,5,-1,1),(4,5,1,5,3,1),(5,3,1,5,9,0)")}));
    Controlados c;
    QCOMPARE(c.windowTitle(), QStringLiteral("Itens Controlados"));
    QCOMPARE(c.size(), QSize(612, 461));
    auto *view = filho<QTableView>(&c, "tableView_controlados");
    QStringList titulos;
    for (int i = 0; i < view->model()->columnCount(); ++i)
        titulos << view->model()->headerData(i, Qt::Horizontal).toString();
    QCOMPARE(titulos, (QStringList{"Item", "Categoria", "Quant", "Quant Ótima", "Quant Mínima", "Status"}));
    // By name, category and quantity; uncontrolled rows left out.
    QCOMPARE(textosColuna(*view->model(), 0),
             (QStringList{"Coca-Cola", "Farinha de trigo", "Pizza Calabresa", "Pizza Calabresa"}));
    QCOMPARE(textosColuna(*view->model(), 5), (QStringList{"ESTOQUE", "ESTOQUE", "EM FALTA", "EM FALTA"}));
    // Of the two "Pizza Calabresa" rows, -1 sorts before 0, so it is in the third row, and it is
    // shown as a negative number rather than cut to zero.
    QCOMPARE(view->model()->index(2, 2).data().toDouble(), -1.0);
}

void TstDefinirEstoque::controladosLinhaCresce()
{
    // The long name needs several lines once its column is only 40 pixels wide.
    QVERIFY(m_db->exec({QStringLiteral("update item set item_nome='Farinha de trigo especial para pizzas de"
                                       " longa fermentação' where id_item=6")}));
    Controlados c;
    c.show();
    QVERIFY(QTest::qWaitForWindowExposed(&c));
    auto *view = filho<QTableView>(&c, "tableView_controlados");
    view->setWordWrap(true);
    const int antes = view->rowHeight(0);
    // The test asks for no new row height: narrowing the column must by itself make the view fit
    // the row to the wrapped text.
    view->horizontalHeader()->resizeSection(0, 40);
    QVERIFY(view->rowHeight(0) > antes);
}

QTEST_MAIN(TstDefinirEstoque)
#include "tst_definirestoque.moc"
