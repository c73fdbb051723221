/*
 * Runs the Menu window against a test database and checks each action twice, in the widgets and in
 * the stored rows. Every test starts from freshly loaded fixture sections, opens its own window,
 * fills or clicks its widgets by object name and then reads the table back with SQL. Rows and
 * triggers prepared by SQL go in before the window is opened. Message boxes are modal, so their
 * replies are queued in a ModalDriver before the click that raises them; queued later, they would
 * come after a click that is still waiting.
 */
#include "catalog/menu.h"
#include "support/cardapiofixture.h"
#include "support/dialogosteste.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/testdatabase.h"

#include <QCheckBox>
#include <QDateTime>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <memory>

namespace {

// Local midnight of the day as seconds since the epoch, the form in which inicio and final are
// stored. The result depends on the time zone of the machine, so a date is compared through this
// function and not with a fixed number.
qint64 meiaNoite(const QDate &d)
{
    return QDateTime(d, QTime(0, 0)).toSecsSinceEpoch();
}

// Sends mouse press and release events to the button, so the window's own slots run as they would
// for a user. A disabled button would ignore them.
void clicar(Menu &m, const char *nome)
{
    QTest::mouseClick(filho<QPushButton>(&m, nome), Qt::LeftButton);
}

QLineEdit *campo(Menu &m, const char *nome)
{
    return filho<QLineEdit>(&m, nome);
}

// The position in this list is the bit number in diasemana: Monday is bit 0 (1), Sunday is bit 6
// (64). Reordering the names would change the meaning of every mask used in the tests.
const char *const kDias[] = {"checkBox_seg", "checkBox_ter", "checkBox_qua", "checkBox_qui",
                             "checkBox_sex", "checkBox_sab", "checkBox_dom"};

// Sets all seven boxes, checked or not, so nothing of the earlier state remains. With 21 = 1 + 4 +
// 16, bits 0, 2 and 4 check Monday, Wednesday and Friday and the other four are unchecked.
void marcarDias(Menu &m, int mascara)
{
    for (int i = 0; i < 7; ++i)
        filho<QCheckBox>(&m, kDias[i])->setChecked(mascara & (1 << i));
}

// The list row whose name is `nome`; -1 when none.
int linha(Menu &m, const QString &nome)
{
    auto *t = filho<QTableWidget>(&m, "tableWidget_menu");
    // With two rows of the same name the upper one is returned.
    for (int i = 0; i < t->rowCount(); ++i) {
        if (t->item(i, 0)->text() == nome)
            return i;
    }
    return -1;
}

// Emits the table's clicked signal directly instead of sending mouse events, so the row need not
// be scrolled into view. The emission by itself selects no cell, which is why the deletion tests
// use the selection model instead.
void clicarLinha(Menu &m, const QString &nome)
{
    auto *t = filho<QTableWidget>(&m, "tableWidget_menu");
    // The name must be in the list: for -1 the model returns an invalid index, and the signal
    // would carry that.
    const QModelIndex idx = t->model()->index(linha(m, nome), 0);
    emit t->clicked(idx);
}

} // namespace

// Qt Test runs the private slots in the order of declaration. A slot ending in _data only fills
// the table for the test of the same name, which then runs once per row, with init() before each
// run.
class TstMenu : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void lista();
    void diaSemana_data();
    void diaSemana();
    void novaSecao_data();
    void novaSecao();
    void recusaSemTipoOuNome_data();
    void recusaSemTipoOuNome();
    void datasPadraoEEscolhidas();
    void escolherEAtualizar();
    void limparDepoisDeIngredientes();
    void apagar();
    void falhas();

private:
    std::unique_ptr<Menu> abrir();
    QVariantList linhaBanco(const QString &nome);
    // One database for the whole run; init() brings its contents back between tests.
    QScopedPointer<TestDatabase> m_db;
};

// A failed check here stops the whole run, so no test goes on without a database.
void TstMenu::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
}

void TstMenu::init()
{
    // falhas() leaves its triggers in the database, where they would refuse inserts and deletes in
    // any later test. They go before the fixture is loaded again; IF EXISTS covers the usual case
    // in which there are none.
    QVERIFY(m_db->exec({QStringLiteral("DROP TRIGGER IF EXISTS recusa_ins"),
                        QStringLiteral("DROP TRIGGER IF EXISTS recusa_del")}));
    QString erro;
    QVERIFY2(carregarCardapioFicticio(&erro), qPrintable(erro));
    // Gives section 2, Bebidas, a partial week: 21 = 1 + 4 + 16, Monday, Wednesday and Friday.
    // Tests can then tell stored days from the default of all seven.
    QVERIFY(m_db->exec(QStringLiteral("update menu set diasemana=21 where id_menu=2")));
}

// The caller owns the window, which is destroyed at the end of the test. IniciarTela() runs before
// show(), so the tests meet a window that is already set up.
std::unique_ptr<Menu> TstMenu::abrir()
{
    std::unique_ptr<Menu> m(new Menu);
    m->IniciarTela(nullptr);
    m->show();
    return m;
}

// opcoes, minsel, sequencia, cozinha, inicio, final, diasemana, tipomenu of the row.
QVariantList TstMenu::linhaBanco(const QString &nome)
{
    QVariantList l;
    // One query per column, appended in this order, which callers rely on by number: l[4] and l[5]
    // are the dates, l[6] the weekday mask and l[7] the kind.
    for (const char *c : {"opcoes", "minsel", "sequencia", "cozinha", "inicio", "final", "diasemana",
                          "tipomenu"})
        l << m_db->valor(QStringLiteral("select %1 from menu where itemmenu='%2'").arg(QLatin1String(c), nome));
    return l;
}

void TstMenu::lista()
{
    // One kind below the listed ones and one above: the listed kinds are 1, 2, 4, 8 and 16. Both
    // rows must be missing from the six names expected further down.
    QVERIFY(m_db->exec({QStringLiteral("insert into menu (itemmenu, tipomenu) values ('Zero', 0), ('Outro', 32)")}));
    auto m = abrir();
    QCOMPARE(m->windowTitle(), QStringLiteral("Menus"));
    auto *t = filho<QTableWidget>(m.get(), "tableWidget_menu");
    QCOMPARE(t->columnCount(), 9);
    QCOMPARE(t->horizontalHeaderItem(8)->text(), QStringLiteral("Dias Semana"));
    // Kind, then order; kind 0 and kinds outside the five are not listed.
    QStringList nomes, tipos;
    for (int i = 0; i < t->rowCount(); ++i) {
        nomes << t->item(i, 0)->text();
        tipos << t->item(i, 1)->text();
    }
    // Pizzas comes before Bebidas although both are of kind Menu, so the order inside a kind is
    // not alphabetical.
    QCOMPARE(nomes, (QStringList{"Pizzas", "Bebidas", "Bordas", "Ponto", "Ingredientes", "Observações"}));
    QCOMPARE(tipos, (QStringList{"Menu", "Menu", "Adicional", "Opcional", "Ingredientes", "Observação"}));
    const int r = linha(*m, QStringLiteral("Bebidas"));
    QCOMPARE(t->item(r, 6)->text(), QStringLiteral("01/01/2017"));
    // 21, set in init(), written out as day names.
    QCOMPARE(t->item(r, 8)->text(), QStringLiteral("SEG QUA SEX"));
    QCOMPARE(t->item(linha(*m, QStringLiteral("Pizzas")), 8)->text(),
             QStringLiteral("SEG TER QUA QUI SEX SAB DOM"));
}

// Covers the ends of the range: no bit, the highest bit alone and all seven bits. The partial mask
// also shows that names are joined by one space, with none left over for the skipped days.
void TstMenu::diaSemana_data()
{
    QTest::addColumn<int>("mascara");
    QTest::addColumn<QString>("texto");
    QTest::newRow("nenhum") << 0 << "";
    QTest::newRow("seg qua sex") << 21 << "SEG QUA SEX";
    QTest::newRow("domingo") << 64 << "DOM";
    QTest::newRow("todos") << 127 << "SEG TER QUA QUI SEX SAB DOM";
}

// A static function, so no window is opened here.
void TstMenu::diaSemana()
{
    QFETCH(int, mascara);
    QFETCH(QString, texto);
    QCOMPARE(Menu::diaSemana(mascara), texto);
}

void TstMenu::novaSecao_data()
{
    QTest::addColumn<QByteArray>("tipo");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("max");
    QTest::addColumn<QString>("min");
    QTest::addColumn<QString>("ordem");
    QTest::addColumn<bool>("cozinha");
    QTest::addColumn<QVariantList>("esperado");   // opcoes, minsel, sequencia, cozinha, tipomenu
    // For an Opcional, the typed 5 and 3 are replaced by 1 and 1, while order 2 and the kitchen
    // mark are kept.
    QTest::newRow("opcional ignora o digitado")
        << QByteArray("radioButton_opcional") << "Molho" << "5" << "3" << "2" << true
        << QVariantList{1, 1, 2, 1, 4};
    // Ingredientes is the kind that is saved without a name. It also fixes the order at 99 and
    // drops the kitchen mark, whatever was entered.
    QTest::newRow("ingredientes sem nome")
        << QByteArray("radioButton_ingredientes") << "" << "5" << "3" << "2" << true
        << QVariantList{1, 1, 99, 0, 8};
    // Empty fields have defaults: a maximum of 1, a minimum of 0 and order 0.
    QTest::newRow("menu com campos vazios")
        << QByteArray("radioButton_menu") << "Lanches" << "" << "" << "" << false
        << QVariantList{1, 0, 0, 0, 1};
    // The plain case, where 3, 1 and 4 are stored as typed.
    QTest::newRow("adicional")
        << QByteArray("radioButton_adicional") << "Extras" << "3" << "1" << "4" << false
        << QVariantList{3, 1, 4, 0, 2};
    // Text that is not a number is stored as 0, here for both the minimum and the order, and does
    // not stop the save.
    QTest::newRow("observação")
        << QByteArray("radioButton_observacao") << "Obs" << "2" << "abc" << "x" << true
        << QVariantList{2, 0, 0, 1, 16};
}

void TstMenu::novaSecao()
{
    QFETCH(QByteArray, tipo);
    QFETCH(QString, nome);
    QFETCH(QString, max);
    QFETCH(QString, min);
    QFETCH(QString, ordem);
    QFETCH(bool, cozinha);
    QFETCH(QVariantList, esperado);
    auto m = abrir();
    campo(*m, "lineEdit_menu")->setText(nome);
    campo(*m, "lineEdit_maxsel")->setText(max);
    campo(*m, "lineEdit_minsel")->setText(min);
    campo(*m, "lineEdit_sequencia")->setText(ordem);
    filho<QCheckBox>(m.get(), "checkBox_cozinha")->setChecked(cozinha);
    // The kind is clicked after the fields are filled, so the typed values are already there when
    // it takes effect. The expected list shows which of them survive.
    QTest::mouseClick(filho<QRadioButton>(m.get(), tipo.constData()), Qt::LeftButton);
    // No reply is queued: a save that succeeds must not raise any message box.
    ModalDriver driver;
    clicar(*m, "pushButton_novo");
    QVERIFY2(driver.ok() && driver.caixasDeMensagem() == 0, qPrintable(driver.relatorio()));
    const QVariantList l = linhaBanco(nome);
    QCOMPARE((QVariantList{l[0].toInt(), l[1].toInt(), l[2].toInt(), l[3].toInt(), l[7].toInt()}), esperado);
    // The day boxes were not touched, so a new section is valid on all seven days.
    QCOMPARE(l[6].toInt(), 127);
    // Six sections from the fixture and the new one. The checks after it require the form to be
    // emptied and set back to the kind Menu.
    QCOMPARE(m_db->contar(QStringLiteral("menu")), 7);
    QCOMPARE(campo(*m, "lineEdit_menu")->text(), QString());
    QVERIFY(filho<QRadioButton>(m.get(), "radioButton_menu")->isChecked());
}

// A missing kind and a missing name lead to the same message. Ingredientes is left out because it
// may be saved without a name, as novaSecao() checks.
void TstMenu::recusaSemTipoOuNome_data()
{
    QTest::addColumn<QByteArray>("tipo");   // empty: no kind checked
    QTest::addColumn<QString>("nome");
    QTest::newRow("sem tipo") << QByteArray() << "Lanches";
    QTest::newRow("menu sem nome") << QByteArray("radioButton_menu") << "";
    QTest::newRow("opcional sem nome") << QByteArray("radioButton_opcional") << "";
    QTest::newRow("observação sem nome") << QByteArray("radioButton_observacao") << "";
}

void TstMenu::recusaSemTipoOuNome()
{
    QFETCH(QByteArray, tipo);
    QFETCH(QString, nome);
    auto m = abrir();
    if (tipo.isEmpty()) {
        for (QRadioButton *r : m->findChildren<QRadioButton *>()) {
            // Qt does not let the checked button of an auto-exclusive group be unchecked, so
            // setChecked(false) would have no effect without this line.
            r->setAutoExclusive(false);
            r->setChecked(false);
        }
    } else {
        QTest::mouseClick(filho<QRadioButton>(m.get(), tipo.constData()), Qt::LeftButton);
    }
    campo(*m, "lineEdit_menu")->setText(nome);
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    clicar(*m, "pushButton_novo");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Selecionar tipo"});
    QCOMPARE(driver.textos(), QStringList{"Favor selecionar um tipo!"});
    QCOMPARE(m_db->contar(QStringLiteral("menu")), 6);
    // A refused save leaves the typed name in place, so the user can correct the form and go on.
    QCOMPARE(campo(*m, "lineEdit_menu")->text(), nome);
}

void TstMenu::datasPadraoEEscolhidas()
{
    auto m = abrir();
    QCOMPARE(filho<QPushButton>(m.get(), "pushButton_inicio")->text(), QStringLiteral("01/01/2017"));
    QCOMPARE(filho<QPushButton>(m.get(), "pushButton_final")->text(), QStringLiteral("31/12/2050"));
    campo(*m, "lineEdit_menu")->setText(QStringLiteral("Padrão"));
    // Saved without choosing a kind or a date, so the row shows what the untouched form stores.
    clicar(*m, "pushButton_novo");
    QVariantList l = linhaBanco(QStringLiteral("Padrão"));
    QCOMPARE(l[4].toLongLong(), meiaNoite(QDate(2017, 1, 1)));
    QCOMPARE(l[5].toLongLong(), meiaNoite(QDate(2050, 12, 31)));

    ModalDriver driver;
    // Each calendar answer is queued just before the click that opens that calendar. The driver's
    // result is checked once, after both.
    responderCalendario(driver, QDate(2026, 3, 2));
    clicar(*m, "pushButton_inicio");
    responderCalendario(driver, QDate(2026, 4, 30));
    clicar(*m, "pushButton_final");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(filho<QPushButton>(m.get(), "pushButton_inicio")->text(), QStringLiteral("02/03/2026"));
    QCOMPARE(filho<QPushButton>(m.get(), "pushButton_final")->text(), QStringLiteral("30/04/2026"));
    campo(*m, "lineEdit_menu")->setText(QStringLiteral("Outono"));
    // 1 | 4 | 16 = 21, the value expected in diasemana below.
    marcarDias(*m, 1 | 4 | 16);
    clicar(*m, "pushButton_novo");
    l = linhaBanco(QStringLiteral("Outono"));
    QCOMPARE(l[4].toLongLong(), meiaNoite(QDate(2026, 3, 2)));
    QCOMPARE(l[5].toLongLong(), meiaNoite(QDate(2026, 4, 30)));
    QCOMPARE(l[6].toInt(), 21);
    // The table widget stays the same when its rows are filled again, so this pointer is still
    // used after the next save.
    auto *t = filho<QTableWidget>(m.get(), "tableWidget_menu");
    QCOMPARE(t->item(linha(*m, QStringLiteral("Outono")), 8)->text(), QStringLiteral("SEG QUA SEX"));

    // No weekday: 0 and an empty text.
    campo(*m, "lineEdit_menu")->setText(QStringLiteral("Nunca"));
    marcarDias(*m, 0);
    clicar(*m, "pushButton_novo");
    QCOMPARE(linhaBanco(QStringLiteral("Nunca"))[6].toInt(), 0);
    QCOMPARE(t->item(linha(*m, QStringLiteral("Nunca")), 8)->text(), QString());
}

void TstMenu::escolherEAtualizar()
{
    // Puts 3 and 2 into an Opcional section, a state the form itself would not save. Loading it
    // must show 1 and 1. The start date differs from the default 01/01/2017, so the button text
    // must come from the row.
    QVERIFY(m_db->exec(QStringLiteral("update menu set opcoes=3, minsel=2, inicio=%1 where id_menu=4")
                           .arg(meiaNoite(QDate(2025, 6, 1)))));
    auto m = abrir();
    clicarLinha(*m, QStringLiteral("Ponto"));
    QCOMPARE(campo(*m, "lineEdit_maxsel")->text(), QStringLiteral("1"));
    QCOMPARE(campo(*m, "lineEdit_minsel")->text(), QStringLiteral("1"));
    QVERIFY(filho<QRadioButton>(m.get(), "radioButton_opcional")->isChecked());
    QCOMPARE(filho<QPushButton>(m.get(), "pushButton_inicio")->text(), QStringLiteral("01/06/2025"));
    // The caption tells the mode: with Atualizar the same button updates the chosen row, with Novo
    // it inserts one.
    QCOMPARE(filho<QPushButton>(m.get(), "pushButton_novo")->text(), QStringLiteral("Atualizar"));

    // Chosen directly after Ponto, without clearing the form in between, so Bebidas must replace
    // everything that was loaded before.
    clicarLinha(*m, QStringLiteral("Bebidas"));
    QVERIFY(filho<QCheckBox>(m.get(), "checkBox_seg")->isChecked());
    QVERIFY(!filho<QCheckBox>(m.get(), "checkBox_ter")->isChecked());
    campo(*m, "lineEdit_menu")->setText(QStringLiteral("Bebidas Geladas"));
    campo(*m, "lineEdit_sequencia")->setText(QStringLiteral("7"));
    clicar(*m, "pushButton_novo");
    // Looked up by id because the name is what changed. The count of six further down shows that
    // the row was updated and not added again.
    QCOMPARE(m_db->valor(QStringLiteral("select itemmenu from menu where id_menu=2")).toString(),
             QStringLiteral("Bebidas Geladas"));
    QCOMPARE(m_db->valor(QStringLiteral("select sequencia from menu where id_menu=2")).toInt(), 7);
    QCOMPARE(m_db->valor(QStringLiteral("select diasemana from menu where id_menu=2")).toInt(), 21);
    QCOMPARE(m_db->contar(QStringLiteral("menu")), 6);
    QCOMPARE(filho<QPushButton>(m.get(), "pushButton_novo")->text(), QStringLiteral("Novo"));

    // The Opcional row, saved: 1 and 1.
    clicarLinha(*m, QStringLiteral("Ponto"));
    clicar(*m, "pushButton_novo");
    // Both columns in one text: "11" means 1 and 1, where the row held 3 and 2 before the save.
    QCOMPARE(m_db->valor(QStringLiteral("select concat(opcoes, minsel) from menu where id_menu=4")).toString(),
             QStringLiteral("11"));
}

void TstMenu::limparDepoisDeIngredientes()
{
    auto m = abrir();
    clicarLinha(*m, QStringLiteral("Ingredientes"));
    QVERIFY(!filho<QCheckBox>(m.get(), "checkBox_cozinha")->isEnabled());
    // In this window pushButton_atualizar clears the form; saving is done with pushButton_novo.
    clicar(*m, "pushButton_atualizar");
    // Clearing checks the kind Menu but does not enable the kitchen box; that takes a click on a
    // kind, as the end of the test shows.
    QVERIFY(!filho<QCheckBox>(m.get(), "checkBox_cozinha")->isEnabled());
    QVERIFY(campo(*m, "lineEdit_sequencia")->isEnabled());
    QVERIFY(filho<QRadioButton>(m.get(), "radioButton_menu")->isChecked());
    for (const char *d : kDias)
        QVERIFY(filho<QCheckBox>(m.get(), d)->isChecked());
    // The button is already checked, so this click changes no state. The kitchen box must
    // therefore react to the click itself and not to a toggle.
    QTest::mouseClick(filho<QRadioButton>(m.get(), "radioButton_menu"), Qt::LeftButton);
    QVERIFY(filho<QCheckBox>(m.get(), "checkBox_cozinha")->isEnabled());
}

void TstMenu::apagar()
{
    auto m = abrir();
    auto *t = filho<QTableWidget>(m.get(), "tableWidget_menu");
    const int r = linha(*m, QStringLiteral("Bordas"));
    // Two cells of the same row are selected, and Select adds to what is already selected. The
    // section must still be asked about and deleted once, so one reply is queued per click.
    t->selectionModel()->select(t->model()->index(r, 0), QItemSelectionModel::Select);
    t->selectionModel()->select(t->model()->index(r, 3), QItemSelectionModel::Select);

    ModalDriver driver;
    driver.responder(QMessageBox::No);
    clicar(*m, "pushButton_apagar");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Apagar Menu!"});
    QCOMPARE(m_db->contar(QStringLiteral("menu")), 6);

    // The selection is not made again: it has to survive the No above, or this second click would
    // have nothing to delete.
    driver.responder(QMessageBox::Yes);
    clicar(*m, "pushButton_apagar");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(m_db->contar(QStringLiteral("menu")), 5);
    QCOMPARE(m_db->contar(QStringLiteral("menu"), QStringLiteral("id_menu=3")), 0);
    QCOMPARE(linha(*m, QStringLiteral("Bordas")), -1);
    // Entries and links of the section stay.
    QCOMPARE(m_db->contar(QStringLiteral("cardapio"), QStringLiteral("id_menu=3")), 1);
}

void TstMenu::falhas()
{
    // The insert trigger refuses one name, the delete trigger refuses every row. SQLSTATE 45000 is
    // the general state for errors raised by a trigger, so the window meets an ordinary failed
    // statement.
    QVERIFY(m_db->exec({QStringLiteral("CREATE TRIGGER recusa_ins BEFORE INSERT ON menu FOR EACH ROW"
                                       " IF NEW.itemmenu = 'Recusado' THEN SIGNAL SQLSTATE '45000'"
                                       " SET MESSAGE_TEXT = 'recusado'; END IF"),
                        QStringLiteral("CREATE TRIGGER recusa_del BEFORE DELETE ON menu FOR EACH ROW"
                                       " SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'recusado'")}));
    auto m = abrir();
    campo(*m, "lineEdit_menu")->setText(QStringLiteral("Recusado"));
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    clicar(*m, "pushButton_novo");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Menus"});
    QCOMPARE(driver.textos(), QStringList{"Erro na gravação de dados!"});
    // After a failed insert the form is not cleared and the typed name is still there.
    QCOMPARE(campo(*m, "lineEdit_menu")->text(), QStringLiteral("Recusado"));
    QCOMPARE(m_db->contar(QStringLiteral("menu")), 6);

    auto *t = filho<QTableWidget>(m.get(), "tableWidget_menu");
    // Any row will do, since the delete trigger makes no exception.
    t->selectionModel()->select(t->model()->index(0, 0), QItemSelectionModel::Select);
    // Two boxes follow each other within one click: the confirmation, then the error. The replies
    // are used in that order.
    driver.responder(QMessageBox::Yes);
    driver.responder(QMessageBox::Ok);
    clicar(*m, "pushButton_apagar");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    // The driver still holds the texts of the insert above, so only the last one belongs to this
    // click.
    QCOMPARE(driver.textos().last(), QStringLiteral("Erro na gravação de dados!"));
    QCOMPARE(m_db->contar(QStringLiteral("menu")), 6);
    QCOMPARE(t->rowCount(), 6);
}

// Creates the application object and runs the slots. The class is declared in a .cpp, so its moc
// output has to be included after it.
QTEST_MAIN(TstMenu)
#include "tst_menu.moc"
