/*
 * Drives the Submenu window through its named child widgets against a real test database, then
 * compares what the views show with what the submenu table holds. Before each test the fixture is
 * reloaded and one link is added, so a test starts from exactly two links. A test opens its own
 * window through abrir(), sets selections or combos, clicks a button and checks the result. Where
 * a message box is expected, a ModalDriver has to be told the answer before the click, because the
 * box opens while the click is still being handled.
 */
#include "catalog/submenu.h"
#include "support/cardapiofixture.h"
#include "support/colunamodelo.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/testdatabase.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <memory>

using namespace CardapioFicticio;

namespace {

// The click is delivered synchronously, so a slot connected directly to the button has finished,
// message box included, when this returns. Callers can check the database on the next line.
void clicar(Submenu &s, const char *nome)
{
    QTest::mouseClick(filho<QPushButton>(&s, nome), Qt::LeftButton);
}

// Sorting makes the comparisons independent of the row order the query gives. Duplicates are kept,
// so repeated names still count.
QStringList coluna(Submenu &s, const char *view, int c)
{
    QStringList l = textosColuna(*filho<QTableView>(&s, view)->model(), c);
    l.sort();
    return l;
}

// Selects cells of the rows whose column `c` holds one of `textos`; `celulas` cells each.
void selecionar(QAbstractItemView *view, int c, const QStringList &textos, int celulas = 1)
{
    QAbstractItemModel *m = view->model();
    for (int i = 0; i < m->rowCount(); ++i) {
        if (!textos.contains(m->index(i, c).data().toString()))
            continue;
        // Cells are taken from column 1 onwards, so celulas = 3 selects columns 1, 2 and 3. The
        // plain Select flag adds to the current selection without clearing it, which lets two
        // calls in a row build up one selection.
        for (int k = 0; k < celulas; ++k)
            view->selectionModel()->select(m->index(i, k + 1), QItemSelectionModel::Select);
    }
}

void escolher(QComboBox *combo, const QString &texto)
{
    // setCurrentIndex() does not emit activated(), which Qt reserves for a choice made by the
    // user, so the signal is invoked by hand with the new text. If the text is missing, findText()
    // gives -1 and the combo ends up with no current entry.
    combo->setCurrentIndex(combo->findText(texto));
    QMetaObject::invokeMethod(combo, "activated", Q_ARG(QString, combo->currentText()));
}

} // namespace

class TstSubmenu : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    // Qt Test calls this before every test function and also before every data row, so each row of
    // atualizarMaximo starts with both maxima back at 1.
    void init();

    void abertura();
    void inserirLigacoes();
    void inserirSemSelecao();
    void filtrosDasEntradas();
    void filtrosDasLigacoes();
    void atualizarMaximo_data();
    void atualizarMaximo();
    void apagarLigacoes();
    void insercaoRecusada();

private:
    std::unique_ptr<Submenu> abrir();
    // Lives from initTestCase() to the end of the run; the tests share the connection and rely on
    // init() for clean contents.
    QScopedPointer<TestDatabase> m_db;
};

void TstSubmenu::initTestCase()
{
    // Created here and not in a constructor so that a failed connection is reported through
    // QVERIFY2; a failure in initTestCase() makes Qt Test skip the remaining tests.
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
}

void TstSubmenu::init()
{
    // insercaoRecusada() leaves its trigger in place. It has to go before anything else, or the
    // insert at the end of this method would be refused too.
    QVERIFY(m_db->exec(QStringLiteral("DROP TRIGGER IF EXISTS recusa_ins")));
    QString erro;
    QVERIFY2(carregarCardapioFicticio(&erro), qPrintable(erro));
    // A second link so the assembled list has something to filter.
    QVERIFY(m_db->exec(QStringLiteral("insert into submenu (id_submenu, id_cardapio, id_menu, max)"
                                      " values (2, 4, 4, 1)")));
}

std::unique_ptr<Submenu> TstSubmenu::abrir()
{
    // The caller owns the window, so it is destroyed when the test function returns, even when a
    // failed check returns early.
    std::unique_ptr<Submenu> s(new Submenu);
    s->IniciarTela(nullptr);
    s->show();
    return s;
}

void TstSubmenu::abertura()
{
    auto s = abrir();
    QCOMPARE(s->windowTitle(), QStringLiteral("Configurar SubMenu"));
    QCOMPARE(filho<QComboBox>(s.get(), "comboBox_menu")->currentText(), QStringLiteral("Pizzas"));
    // Pizza Calabresa appears twice because it exists in two sizes, each being its own entry.
    QCOMPARE(coluna(*s, "tableView_itens", 1),
             (QStringList{"Pizza Calabresa", "Pizza Calabresa", "Pizza Chocolate", "Pizza Mussarela"}));
    QStringList grupos = textosColuna(*filho<QListView>(s.get(), "listView_submenu")->model(), 0);
    grupos.sort();
    QCOMPARE(grupos, (QStringList{"Bordas", "Observações", "Ponto"}));
    // Column 4 of the links table holds the group's name and column 1 the item's; the later tests
    // rely on both positions.
    QCOMPARE(coluna(*s, "tableView_submenuitens", 4), (QStringList{"Bordas", "Ponto"}));
    auto *tipos = filho<QComboBox>(s.get(), "comboBox_tipo_menu");
    QCOMPARE(tipos->itemText(0), QStringLiteral("Tipos"));
    // The placeholder "Tipos" counts as an entry, so 4 means three real types.
    QCOMPARE(tipos->count(), 4);
    QCOMPARE(filho<QComboBox>(s.get(), "comboBox_tamanho")->itemText(0), QStringLiteral("Tamanhos"));
    QVERIFY(filho<QTableView>(s.get(), "tableView_itens")->isColumnHidden(0));
}

void TstSubmenu::inserirLigacoes()
{
    auto s = abrir();
    auto *itens = filho<QTableView>(s.get(), "tableView_itens");
    // Entries 1 (already linked to Bordas) and 2 (the calabresa in two sizes), 3 with two cells.
    selecionar(itens, 1, {"Pizza Calabresa"});
    // Two cells of one row are selected on purpose: a row must give one link, however many of its
    // cells are selected.
    selecionar(itens, 1, {"Pizza Mussarela"}, 2);
    auto *grupos = filho<QListView>(s.get(), "listView_submenu");
    QVERIFY(grupos->model()->rowCount() == 3);
    for (int i = 0; i < 3; ++i) {
        // The group is looked up by its text because the order of the list is not fixed by these
        // tests.
        if (grupos->model()->index(i, 0).data().toString() == QLatin1String("Bordas"))
            grupos->selectionModel()->select(grupos->model()->index(i, 0), QItemSelectionModel::Select);
    }
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    clicar(*s, "pushButton_inserirsubmenu");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"SubMenu"});
    QCOMPARE(driver.textos(), QStringList{"Submenu(s) inserido(s)"});
    // One link to group 3 exists beforehand and entries 2 and 3 add one each: 1 + 2 = 3. A repeat
    // for entry 1, or for the second cell of entry 3, would raise the count.
    QCOMPARE(m_db->contar(QStringLiteral("submenu"), QStringLiteral("id_menu=3")), 3);
    QCOMPARE(m_db->contar(QStringLiteral("submenu"), QStringLiteral("id_menu=3 and id_cardapio in (2,3)"
                                                                    " and max=1")), 2);
    // Checks that the window reloads its own list after inserting, without being reopened.
    QCOMPARE(coluna(*s, "tableView_submenuitens", 4).count(QStringLiteral("Bordas")), 3);
}

void TstSubmenu::inserirSemSelecao()
{
    auto s = abrir();
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    clicar(*s, "pushButton_inserirsubmenu");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    // With nothing selected the window still reports success; what shows that nothing was written
    // is the count staying at 2.
    QCOMPARE(driver.textos(), QStringList{"Submenu(s) inserido(s)"});
    QCOMPARE(m_db->contar(QStringLiteral("submenu")), 2);
}

void TstSubmenu::filtrosDasEntradas()
{
    auto s = abrir();
    // The filters add up: 4 entries become 2 with "Broto", then 1 with "Pizzas Doces". Choosing
    // the first entry of a combo lifts its filter, which brings back all 4.
    escolher(filho<QComboBox>(s.get(), "comboBox_tamanho_menu"), QStringLiteral("Broto"));
    QCOMPARE(coluna(*s, "tableView_itens", 1), (QStringList{"Pizza Calabresa", "Pizza Chocolate"}));
    escolher(filho<QComboBox>(s.get(), "comboBox_tipo_menu"), QStringLiteral("Pizzas Doces"));
    QCOMPARE(coluna(*s, "tableView_itens", 1), (QStringList{"Pizza Chocolate"}));
    escolher(filho<QComboBox>(s.get(), "comboBox_tipo_menu"), QStringLiteral("Tipos"));
    escolher(filho<QComboBox>(s.get(), "comboBox_tamanho_menu"), QStringLiteral("Tamanhos"));
    QCOMPARE(coluna(*s, "tableView_itens", 1).size(), 4);

    // Text applied by the timer, without a key.
    filho<QLineEdit>(s.get(), "lineEdit_filtrar")->setText(QStringLiteral("leite"));
    // The filter runs some time after the text changes, so the check has to poll. "leite" is not
    // part of the name "Pizza Chocolate", which shows that the search covers more than the name
    // column.
    QTRY_COMPARE(coluna(*s, "tableView_itens", 1), (QStringList{"Pizza Chocolate"}));
    filho<QLineEdit>(s.get(), "lineEdit_filtrar")->clear();

    escolher(filho<QComboBox>(s.get(), "comboBox_menu"), QStringLiteral("Bebidas"));
    QTRY_COMPARE(coluna(*s, "tableView_itens", 1), (QStringList{"Coca-Cola"}));
}

void TstSubmenu::filtrosDasLigacoes()
{
    auto s = abrir();
    // These combos belong to the links list and are separate from the "_menu" ones used for the
    // entries.
    escolher(filho<QComboBox>(s.get(), "comboBox_tipo"), QStringLiteral("Pizzas Doces"));
    QCOMPARE(coluna(*s, "tableView_submenuitens", 1), (QStringList{"Pizza Chocolate"}));
    escolher(filho<QComboBox>(s.get(), "comboBox_tipo"), QStringLiteral("Tipos"));
    escolher(filho<QComboBox>(s.get(), "comboBox_tamanho"), QStringLiteral("Grande"));
    QCOMPARE(coluna(*s, "tableView_submenuitens", 1), (QStringList{"Pizza Calabresa"}));
    escolher(filho<QComboBox>(s.get(), "comboBox_tamanho"), QStringLiteral("Tamanhos"));
    QCOMPARE(coluna(*s, "tableView_submenuitens", 1).size(), 2);
    // The group's name matches as well as the item's.
    filho<QLineEdit>(s.get(), "lineEdit_filtrarsubmenuitens")->setText(QStringLiteral("ponto"));
    QTRY_COMPARE(coluna(*s, "tableView_submenuitens", 4), (QStringList{"Ponto"}));
    // "calab" matches the item Pizza Calabresa, whose link is in the group Bordas, while "ponto"
    // above matches the group Ponto despite the different case.
    filho<QLineEdit>(s.get(), "lineEdit_filtrarsubmenuitens")->setText(QStringLiteral("calab"));
    QTRY_COMPARE(coluna(*s, "tableView_submenuitens", 4), (QStringList{"Bordas"}));
}

void TstSubmenu::atualizarMaximo_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("gravado");   // -1: refused
    QTest::newRow("número") << "3" << 3;
    // Zero is a valid maximum and must be stored; the refused numbers are the negative and the
    // decimal one.
    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("letras") << "abc" << -1;
    QTest::newRow("vazio") << "" << -1;
    QTest::newRow("negativo") << "-2" << -1;
    QTest::newRow("decimal") << "1.5" << -1;
}

void TstSubmenu::atualizarMaximo()
{
    QFETCH(QString, texto);
    QFETCH(int, gravado);
    auto s = abrir();
    auto *view = filho<QTableView>(s.get(), "tableView_submenuitens");
    for (int i = 0; i < view->model()->rowCount(); ++i) {
        const QModelIndex idx = view->model()->index(i, 4);
        // Emitting clicked() by hand stands for a click on the link's row. The slot loads that
        // link into the edit field, which is what pushButton_atualizar then works on.
        if (idx.data().toString() == QLatin1String("Ponto"))
            emit view->clicked(idx);
    }
    QCOMPARE(filho<QLineEdit>(s.get(), "lineEdit_max")->text(), QStringLiteral("1"));
    filho<QLineEdit>(s.get(), "lineEdit_max")->setText(texto);
    ModalDriver driver;
    // Only a refused value is expected to bring up a box, so the driver gets an answer just for
    // those rows.
    if (gravado < 0)
        driver.responder(QMessageBox::Ok);
    clicar(*s, "pushButton_atualizar");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    if (gravado < 0) {
        QCOMPARE(driver.textos(), QStringList{"Erro na gravação de dados!"});
        QCOMPARE(driver.titulos(), QStringList{"SubMenu"});
    }
    // A refused text must leave the old maximum of 1 in place.
    QCOMPARE(m_db->valor(QStringLiteral("select max from submenu where id_submenu=2")).toInt(),
             gravado < 0 ? 1 : gravado);
    // The other link must keep its value, which would catch an update that is not limited to the
    // chosen row.
    QCOMPARE(m_db->valor(QStringLiteral("select max from submenu where id_submenu=1")).toInt(), 1);
}

void TstSubmenu::apagarLigacoes()
{
    auto s = abrir();
    auto *view = filho<QTableView>(s.get(), "tableView_submenuitens");
    // Three cells in each of two rows make six selected cells for two links, so deletion has to
    // cope with the same link coming up several times.
    selecionar(view, 4, {"Bordas", "Ponto"}, 3);
    ModalDriver driver;
    clicar(*s, "pushButton_apagarsubmenuitens");
    QVERIFY2(driver.ok() && driver.caixasDeMensagem() == 0, qPrintable(driver.relatorio()));
    QCOMPARE(m_db->contar(QStringLiteral("submenu")), 0);
    QCOMPARE(view->model()->rowCount(), 0);
}

void TstSubmenu::insercaoRecusada()
{
    // SQLSTATE 45000 is the general code for a user-raised error, so the database itself refuses
    // each insert. The trigger is created after init() has written its own rows.
    QVERIFY(m_db->exec(QStringLiteral("CREATE TRIGGER recusa_ins BEFORE INSERT ON submenu FOR EACH ROW"
                                      " SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'recusado'")));
    auto s = abrir();
    selecionar(filho<QTableView>(s.get(), "tableView_itens"), 1, {"Pizza Mussarela"});
    auto *grupos = filho<QListView>(s.get(), "listView_submenu");
    // Any group will do, since Pizza Mussarela has no link yet and an insert is attempted
    // whichever group is in row 0.
    grupos->selectionModel()->select(grupos->model()->index(0, 0), QItemSelectionModel::Select);
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    clicar(*s, "pushButton_inserirsubmenu");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"SubMenu"});
    QCOMPARE(driver.textos(), QStringList{"Erro na gravação de dados!"});
    QCOMPARE(m_db->contar(QStringLiteral("submenu")), 2);
}

// The window needs a full QApplication, which this macro creates. The moc include has to follow
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TstSubmenu)
#include "tst_submenu.moc"
