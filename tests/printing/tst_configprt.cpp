/*
 * Drives the screen that assigns item prices of a menu section to printing sectors, with a real
 * test database behind it. The sectors of an item are kept as a bit sum in item.cean, so the tests
 * set check boxes, click a button, answer the dialogs through ModalDriver and then read cean back.
 * Rows are reset before each test, and the screen is built afterwards because it loads its lists
 * in the constructor. Helpers reach the widgets by object name and read the list through its
 * model, which ties the tests to those names and to the column numbers.
 */
#include "printing/configprt.h"
#include "printing/prtnamedelegate.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/testdatabase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

// Lets the tests pass the screen by reference. The leading :: names the support helper, which
// takes a pointer, instead of this wrapper.
template <typename T>
T *filho(QWidget &tela, const char *nome)
{
    return ::filho<T>(&tela, nome);
}

QTableView *lista(ConfigPrt &tela) { return filho<QTableView>(tela, "tableView_menu"); }

// Price codes listed, in order.
QStringList codigos(ConfigPrt &tela)
{
    QStringList c;
    QAbstractItemModel *m = lista(tela)->model();
    for (int r = 0; r < m->rowCount(); ++r)
        c << m->index(r, 1).data().toString();
    return c;
}

// Setting the index from code does not emit activated, which QComboBox sends only on a user's
// choice, so the signal is invoked by hand. Q_ARG(int, ...) selects the overload that carries the
// index.
void escolher(QComboBox *combo, int indice)
{
    combo->setCurrentIndex(indice);
    QMetaObject::invokeMethod(combo, "activated", Q_ARG(int, indice));
}

// Adds to the current selection, since the flags have no Clear. Rows widens the single cell in
// column 1 to its whole row.
void selecionarLinhas(ConfigPrt &tela, const QList<int> &linhas)
{
    QTableView *t = lista(tela);
    for (int linha : linhas)
        t->selectionModel()->select(t->model()->index(linha, 1),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// Column 17 holds the raw bit sum, so the text the user sees has to come from that column's
// delegate. Without a delegate the marker text makes the comparison fail instead of dereferencing
// null.
QString setores(ConfigPrt &tela, int linha)
{
    QTableView *t = lista(tela);
    const QModelIndex i = t->model()->index(linha, 17);
    auto *d = qobject_cast<QStyledItemDelegate *>(t->itemDelegateForColumn(17));
    return d ? d->displayText(i.data(), QLocale()) : QStringLiteral("<sem delegate>");
}

} // namespace

class TstConfigPrt : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void delegate_data();
    void delegate();
    void abreNaPrimeiraSecao();
    void filtros();
    void procura_data();
    void procura();
    void semSecoes();
    void gravarSelecionados();
    void gravarSemSelecaoOuSemItens();
    void gravarTodos_data();
    void gravarTodos();
    void falhaNaGravacao();

private:
    // The coalesce keeps a NULL cean apart from an empty one, which would both read as an empty
    // string.
    QString cean(int item)
    {
        return m_db->valor(QStringLiteral("select coalesce(cean,'NULL') from item where id_item=%1").arg(item))
            .toString();
    }
    QScopedPointer<TestDatabase> m_db;
};

void TstConfigPrt::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
}

// Qt Test runs this before each test and again before each data row, so a test may write to cean
// without spoiling the next one.
void TstConfigPrt::init()
{
    // Rows that refer to others are deleted first and inserted last. Section 1 lists codes 101 to
    // 104, of which 104 is inactive, section 2 lists only 201, and item 4 (code 900) is in no
    // section. The four cean values cover a number, an empty text, NULL and zero.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("delete from cardapio"), QStringLiteral("delete from estoque"),
        QStringLiteral("delete from preco"), QStringLiteral("delete from item"),
        QStringLiteral("delete from menu"), QStringLiteral("delete from tipo"),
        QStringLiteral("delete from tamanho"),
        QStringLiteral("insert into menu (id_menu, itemmenu, tipomenu) values (1,'Pizzas',1),(2,'Bebidas',1)"),
        QStringLiteral("insert into tipo (id_tipo, tipo) values (1,'Salgada'),(2,'Doce'),(3,'Refri')"),
        QStringLiteral("insert into tamanho (id_tamanho, tamanho) values (1,'Grande'),(2,'Broto'),(3,'Lata')"),
        QStringLiteral("insert into item (id_item, id_tipo, item_nome, item_descricao, cean) values"
                       " (1,1,'Calabresa','Com cebola','5'),(2,2,'Chocolate','',''),"
                       " (3,3,'Cola','',NULL),(4,1,'Avulso','','0')"),
        QStringLiteral("insert into preco (id_preco, id_item, id_tamanho, id, preco, ativo, cbarraspreco)"
                       " values (1,1,1,'101',50,1,NULL),(2,1,2,'102',30,1,NULL),(3,2,1,'103',45,1,NULL),"
                       " (4,3,3,'201',6,1,'7891234'),(5,4,1,'900',1,1,NULL),(6,2,2,'104',20,0,NULL)"),
        QStringLiteral("insert into cardapio (id_cardapio, id_menu, id_preco) values"
                       " (1,1,1),(2,1,2),(3,1,3),(4,2,4),(5,1,6)"),
        QStringLiteral("insert into estoque (id_preco, quant) values (4, 10)"),
    }));
}

void TstConfigPrt::delegate_data()
{
    QTest::addColumn<QVariant>("valor");
    QTest::addColumn<QString>("texto");

    // The bits are 1 Cupom, 2 Chapa, 4 Cozinha and 8 Bebidas, joined by single spaces. A missing
    // sector leaves its place empty: 5 is 1 + 4, so two spaces stand between the names and one
    // follows Cozinha.
    QTest::newRow("todos") << QVariant(15) << "Cupom Chapa Cozinha Bebidas";
    QTest::newRow("cupom e cozinha") << QVariant(5) << "Cupom  Cozinha ";
    QTest::newRow("texto do banco") << QVariant("11") << "Cupom Chapa  Bebidas";
    QTest::newRow("zero") << QVariant(0) << "   ";
    // Text that is no number counts as 0 and gives the three separators alone, while an empty or
    // null value gives no text at all.
    QTest::newRow("nao numero") << QVariant("abc") << "   ";
    QTest::newRow("vazio") << QVariant("") << "";
    QTest::newRow("nulo") << QVariant() << "";
}

void TstConfigPrt::delegate()
{
    QFETCH(QVariant, valor);
    QFETCH(QString, texto);
    QCOMPARE(PrtNameDelegate().displayText(valor, QLocale()), texto);
}

void TstConfigPrt::abreNaPrimeiraSecao()
{
    ConfigPrt tela;
    QCOMPARE(tela.windowTitle(), QStringLiteral("Configuração de impressão de itens"));
    QCOMPARE(codigos(tela), (QStringList{"101", "102", "103"}));   // the inactive price is left out
    QTableView *t = lista(tela);
    QStringList visiveis;
    for (int c = 0; c < t->model()->columnCount(); ++c) {
        if (!t->isColumnHidden(c))
            visiveis << t->model()->headerData(c, Qt::Horizontal).toString();
    }
    QCOMPARE(visiveis, (QStringList{"Cod.", "Item Menu", "Tipo", "Tamanho", "Descrição", "Impressoras"}));
    QVERIFY(t->wordWrap());
    QCOMPARE(setores(tela, 0), QStringLiteral("Cupom  Cozinha "));
    // Row 2 is code 103, whose item has an empty cean, hence an empty text and not the three
    // separators of a zero.
    QCOMPARE(setores(tela, 2), QString());
    QCOMPARE(filho<QComboBox>(tela, "comboBox_tipo")->itemText(0), QStringLiteral("Tipo"));
    // Three sizes plus the heading entry at index 0.
    QCOMPARE(filho<QComboBox>(tela, "comboBox_tamanho")->count(), 4);
}

void TstConfigPrt::filtros()
{
    ConfigPrt tela;
    QComboBox *tipo = filho<QComboBox>(tela, "comboBox_tipo");
    QComboBox *tamanho = filho<QComboBox>(tela, "comboBox_tamanho");
    escolher(tipo, tipo->findText(QStringLiteral("Salgada")));
    QCOMPARE(codigos(tela), (QStringList{"101", "102"}));
    // The filters add up: Salgada leaves 101 and 102, and Broto then leaves only 102.
    escolher(tamanho, tamanho->findText(QStringLiteral("Broto")));
    QCOMPARE(codigos(tela), (QStringList{"102"}));

    // Another section: its items, type and size back to their first entries, search kept.
    filho<QLineEdit>(tela, "lineEdit_filtrar")->setText(QStringLiteral("o"));
    tela.verificarFiltro();
    escolher(filho<QComboBox>(tela, "comboBox_menu"), 1);
    // The kept search "o" matches Cola, so section 2 still shows its item.
    QCOMPARE(codigos(tela), (QStringList{"201"}));
    QCOMPARE(tipo->currentIndex(), 0);
    QCOMPARE(tamanho->currentIndex(), 0);
    QCOMPARE(filho<QLineEdit>(tela, "lineEdit_filtrar")->text(), QStringLiteral("o"));
    escolher(filho<QComboBox>(tela, "comboBox_menu"), 0);
    // Code 101 stays out although its description, "Com cebola", has an "o": the search does not
    // look at descriptions.
    QCOMPARE(codigos(tela), (QStringList{"102", "103"}));   // "Broto" and "Chocolate"
}

void TstConfigPrt::procura_data()
{
    QTest::addColumn<int>("secao");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("esperado");

    QTest::newRow("nome") << 0 << "choc" << QStringList{"103"};
    QTest::newRow("tamanho") << 0 << "Broto" << QStringList{"102"};
    QTest::newRow("codigo") << 0 << "10" << QStringList{"101", "102", "103"};
    QTest::newRow("codigo de barras") << 1 << "7891" << QStringList{"201"};
    // The underscore stands for any one character, as in SQL LIKE, so "Ca_a" finds the "Cala" of
    // Calabresa, which has two prices.
    QTest::newRow("curinga") << 0 << "Ca_a" << QStringList{"101", "102"};
    QTest::newRow("nada") << 0 << "xyz" << QStringList{};
}

void TstConfigPrt::procura()
{
    QFETCH(int, secao);
    QFETCH(QString, texto);
    QFETCH(QStringList, esperado);

    ConfigPrt tela;
    // The combo index starts at 0 and the menu ids at 1, which is why the insert further down uses
    // secao + 1.
    escolher(filho<QComboBox>(tela, "comboBox_menu"), secao);
    const QStringList antes = codigos(tela);
    filho<QLineEdit>(tela, "lineEdit_filtrar")->setText(texto);
    QCOMPARE(codigos(tela), antes);   // applied by the check, not on typing
    tela.verificarFiltro();
    QCOMPARE(codigos(tela), esperado);

    // An unchanged text is not read again: a new item shows only after a change.
    QVERIFY(m_db->exec(QStringLiteral("insert into cardapio (id_menu, id_preco) values (%1, 5)")
                           .arg(secao + 1)));
    tela.verificarFiltro();
    QCOMPARE(codigos(tela), esperado);
}

void TstConfigPrt::semSecoes()
{
    // The sections must go before the screen is built, as it fills its list on construction.
    QVERIFY(m_db->exec(QStringLiteral("delete from menu")));
    ConfigPrt tela;
    QCOMPARE(codigos(tela), QStringList());
    // Both buttons do nothing, silently.
    ModalDriver driver;
    // No answer is prepared, and the empty record afterwards shows that neither click opened a
    // dialog. The check on cean shows that even the button for all items wrote nothing.
    QTest::mouseClick(filho<QPushButton>(tela, "pushButton_impressora"), Qt::LeftButton);
    QTest::mouseClick(filho<QPushButton>(tela, "pushButton_allitens"), Qt::LeftButton);
    QVERIFY2(driver.ok() && driver.registros().isEmpty(), qPrintable(driver.relatorio()));
    QCOMPARE(cean(1), QStringLiteral("5"));
}

void TstConfigPrt::gravarSelecionados()
{
    ConfigPrt tela;
    tela.show();
    filho<QCheckBox>(tela, "checkBox_chapa")->setChecked(true);
    filho<QCheckBox>(tela, "checkBox_bebidas")->setChecked(true);
    // Rows 0 and 2 are codes 101 and 103, that is items 1 and 2. Code 102 also belongs to item 1,
    // because cean is kept per item and not per price.
    selecionarLinhas(tela, {0, 2});
    {
        ModalDriver driver;
        // The answers are prepared before the click, in the order of the dialogs: first the
        // question, then the notice of success.
        driver.responderTexto(QStringLiteral("Sim"));
        driver.responder(QMessageBox::Ok);
        QTest::mouseClick(filho<QPushButton>(tela, "pushButton_impressora"), Qt::LeftButton);
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.titulos(), (QStringList{"Alterar itens", "Cardápio"}));
        QCOMPARE(driver.textos(),
                 (QStringList{"Configurar itens selecionados?", "Itens gravados com sucesso!"}));
    }
    // 1 + 2 + 8 = 11: the ticket bit has no box set here and is written all the same. Items 3 and
    // 4, not selected, keep their NULL and 0.
    QCOMPARE(cean(1), QStringLiteral("11"));
    QCOMPARE(cean(2), QStringLiteral("11"));
    QCOMPARE(cean(3), QStringLiteral("NULL"));
    QCOMPARE(cean(4), QStringLiteral("0"));
    // The list shows the new sectors without the screen being opened again.
    QCOMPARE(setores(tela, 0), QStringLiteral("Cupom Chapa  Bebidas"));

    // No box checked: the main ticket only. "Não" writes nothing.
    filho<QCheckBox>(tela, "checkBox_chapa")->setChecked(false);
    filho<QCheckBox>(tela, "checkBox_bebidas")->setChecked(false);
    selecionarLinhas(tela, {2});
    {
        ModalDriver nao;
        nao.responderTexto(QStringLiteral("Não"));
        QTest::mouseClick(filho<QPushButton>(tela, "pushButton_impressora"), Qt::LeftButton);
        QVERIFY2(nao.aguardar() && nao.ok(), qPrintable(nao.relatorio()));
        QCOMPARE(cean(2), QStringLiteral("11"));
    }
    // The row is selected again so that this attempt does not depend on what the refused one left
    // selected.
    selecionarLinhas(tela, {2});
    ModalDriver sim;
    sim.responderTexto(QStringLiteral("Sim"));
    sim.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(tela, "pushButton_impressora"), Qt::LeftButton);
    QVERIFY2(sim.aguardar() && sim.ok(), qPrintable(sim.relatorio()));
    // With no box checked only the ticket bit remains, so 11 becomes 1.
    QCOMPARE(cean(2), QStringLiteral("1"));
}

void TstConfigPrt::gravarSemSelecaoOuSemItens()
{
    ConfigPrt tela;
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(tela, "pushButton_impressora"), Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    // Exactly one title means the notice came instead of the question, not after it.
    QCOMPARE(driver.titulos(), QStringList{QStringLiteral("Cardápio")});
    QCOMPARE(driver.textos(), QStringList{QStringLiteral("Selecione itens para configurar impressora")});
    QCOMPARE(cean(1), QStringLiteral("5"));
}

void TstConfigPrt::gravarTodos_data()
{
    QTest::addColumn<QString>("resposta");
    QTest::addColumn<QString>("esperado");
    // Ticket 1 + Cozinha 4 + Bebidas 8 = 13. An empty expected value stands for "nothing is
    // written".
    QTest::newRow("sim") << "Sim" << "13";
    QTest::newRow("nao") << "Não" << "";
}

void TstConfigPrt::gravarTodos()
{
    QFETCH(QString, resposta);
    QFETCH(QString, esperado);

    ConfigPrt tela;
    filho<QLineEdit>(tela, "lineEdit_filtrar")->setText(QStringLiteral("Broto"));
    tela.verificarFiltro();
    // The list is narrowed to one row on purpose: the button must still reach all four items,
    // including item 4, which no section lists.
    QCOMPARE(codigos(tela), QStringList{QStringLiteral("102")});
    filho<QCheckBox>(tela, "checkBox_cozinha")->setChecked(true);
    filho<QCheckBox>(tela, "checkBox_bebidas")->setChecked(true);
    ModalDriver driver;
    driver.responderTexto(resposta);
    // The closing notice comes only after a write, so an Ok is prepared only for "Sim".
    if (!esperado.isEmpty())
        driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(tela, "pushButton_allitens"), Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos().first(),
             QStringLiteral("ATENÇÃO ATENÇÃO!!!\n\nCONFIGURAR TODOS OS ITENS DO CARDAPIO?"));
    // Every row of item, of any section or none.
    const QStringList antes{"5", "", "NULL", "0"};
    for (int item = 1; item <= 4; ++item)
        QCOMPARE(cean(item), esperado.isEmpty() ? antes.at(item - 1) : esperado);
}

void TstConfigPrt::falhaNaGravacao()
{
    // The trigger makes the database reject each update of an item row, which forces the error
    // path of the screen.
    QVERIFY(m_db->exec(QStringLiteral("create trigger item_bloqueado before update on item"
                                      " for each row signal sqlstate '45000'"
                                      " set message_text='bloqueado'")));
    ConfigPrt tela;
    ModalDriver driver;
    driver.responderTexto(QStringLiteral("Sim"));
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(tela, "pushButton_allitens"), Qt::LeftButton);
    // The outcome is kept and checked only after the trigger is dropped. A failed QVERIFY2 returns
    // at once, and init deletes rows but no triggers, so the table would stay blocked.
    const bool respondeu = driver.aguardar();
    QVERIFY(m_db->exec(QStringLiteral("drop trigger item_bloqueado")));
    QVERIFY2(respondeu && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos().last(), QStringLiteral("Cardápio"));
    QCOMPARE(driver.textos().last(), QStringLiteral("Erro na gravação de dados!"));
    QCOMPARE(cean(1), QStringLiteral("5"));
}

QTEST_MAIN(TstConfigPrt)
#include "tst_configprt.moc"
