/*
 * Tests the window in which catalogue entries are put together from sections, price lines, stock
 * and weekdays. Each test reloads the fixture, sets the global shop type or user role where it
 * matters and only then builds a CardapioTeste, whose accessors expose the window's current
 * selection. Input goes through the widgets or, for searches, through SearchItem(), and results
 * are read from the table models, captions and accessors. Screens opened by buttons run modally,
 * so a ModalDriver gets its handlers before the click and closes each screen from inside it.
 */
#include "catalog/cardapio.h"
#include "core/globais.h"
#include "support/cabenatela.h"
#include "support/cardapiofixture.h"
#include "support/cardapiomontagem.h"
#include "support/colunamodelo.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/testdatabase.h"
#include "support/telacardapio.h"
#include "support/usuariosfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

#include <memory>

using namespace TelaCardapio;

namespace {

// Several tests have a local variable called botao that hides this function; they call it as
// ::botao.
QPushButton *botao(QWidget *c, const char *nome)
{
    return filho<QPushButton>(c, nome);
}

// For checks in which the row order does not matter. Duplicates are kept, so an item listed in two
// sizes appears twice in the result.
QStringList colunaOrdenada(QTableView *view, int coluna)
{
    QStringList l = textosColuna(*view->model(), coluna);
    l.sort();
    return l;
}

// Reads the server's count of statements sent in this session, to prove that an action sent none.
// The reading is itself a statement, so two readings in a row differ by 1. Returns -1 when the
// query gives no row.
qlonglong perguntas()
{
    QSqlQuery q;
    q.exec(QStringLiteral("show session status like 'Questions'"));
    // Column 0 is the name of the variable, column 1 its value.
    return q.next() ? q.value(1).toLongLong() : -1;
}

} // namespace

// The tests share one database and a few global variables. init() sets both before every data row,
// so the rows do not depend on the order in which they run.
class TstMontarCardapio : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void abertura_data();
    void abertura();
    void semSecao();
    void busca();
    void buscaComAspas();
    void trocaDeSecao();
    void carregarEntrada_data();
    void carregarEntrada();
    void diasDaEntrada();
    void limpar();
    void linhaDePreco();
    void proximoCodigo_data();
    void proximoCodigo();
    void telasDoCatalogo_data();
    void telasDoCatalogo();
    void ingredientes_data();
    void ingredientes();
    void telasDeGerente_data();
    void telasDeGerente();
    void cabeNaTela_data();
    void cabeNaTela();

private:
    QScopedPointer<TestDatabase> m_db;
};

void TstMontarCardapio::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
}

// Shop type 0 is the restaurant and 1 the clothing shop. With user type 1 the settings screens
// open without asking for a password, which telasDoCatalogo() relies on; telasDeGerente() changes
// it to 4 to be asked.
void TstMontarCardapio::init()
{
    QString erro;
    QVERIFY2(carregarCardapioMontagem(&erro), qPrintable(erro));
    gTipoLoja = 0;
    gTipoUsuario = 1;
    gIdPizzaria = 0;
}

// Runs also after a failed check, which leaves a test early. That way a changed shop type or user
// role never outlives its test.
void TstMontarCardapio::cleanup()
{
    gTipoLoja = 0;
    gTipoUsuario = 1;
}

void TstMontarCardapio::abertura_data()
{
    QTest::addColumn<int>("tipoLoja");
    QTest::newRow("restaurante") << 0;
    QTest::newRow("loja de roupas") << 1;
}

// Sections by name, the entries of the first one, the price lines, the
// combos with their headings; clothing mode locks the days.
void TstMontarCardapio::abertura()
{
    QFETCH(int, tipoLoja);
    // Must be set before the window is built: the title and the locked boxes are checked straight
    // after construction.
    gTipoLoja = tipoLoja;
    CardapioTeste c;

    QCOMPARE(c.windowTitle(), tipoLoja == 1 ? QStringLiteral("Montar Catálogo") : QStringLiteral("Montar Cardápio"));
    auto *menus = filho<QComboBox>(&c, "comboBox_menu");
    QStringList nomes;
    for (int i = 0; i < menus->count(); ++i)
        nomes << menus->itemText(i);
    QCOMPARE(nomes, (QStringList{"Bebidas", "Bordas", "Ingredientes", "Observações", "Pizzas", "Ponto"}));
    // Bebidas is the first name in the sorted list, so it is the section shown at the start.
    QCOMPARE(c.menu(), int(CardapioFicticio::MenuBebidas));
    // Read in the order of the view. The code 2'1 contains an apostrophe, so simply loading or
    // clicking this entry already tests the quoting.
    QCOMPARE(textosColuna(*entradas(&c)->model(), Cardapio::CCodigo), (QStringList{"2'1", "20"}));
    QCOMPARE(precos(&c)->model()->rowCount(), 7);
    // Hidden columns stay in the model, where the window and the tests can still read them:
    // linhaDePreco() finds its line by the hidden PIdPreco.
    QVERIFY(entradas(&c)->isColumnHidden(Cardapio::CIdCardapio));
    QVERIFY(entradas(&c)->isColumnHidden(Cardapio::CPLivre));
    QVERIFY(!entradas(&c)->isColumnHidden(Cardapio::CPLivreTexto));
    QVERIFY(precos(&c)->isColumnHidden(Cardapio::PIdPreco));

    auto *tipo = filho<QComboBox>(&c, "comboBox_tipo");
    QCOMPARE(tipo->itemText(0), QStringLiteral("Tipo"));
    // Entry 0 is a heading with the value 0, so real types begin at index 1 and carry their id.
    QCOMPARE(tipo->itemData(0), QVariant(0));
    QCOMPARE(tipo->itemText(1), QStringLiteral("Bebidas"));
    QCOMPARE(tipo->itemData(1).toString(), QStringLiteral("3"));
    auto *tamanhos = filho<QComboBox>(&c, "comboBox_tamanhoitem_preco");
    QCOMPARE(tamanhos->count(), 4);
    // In this combo the data is the name of the size, not an id as in comboBox_tipo. The heading
    // carries an empty text, and the four entries are that heading and three sizes.
    QCOMPARE(tamanhos->itemData(0).toString(), QString());
    QCOMPARE(tamanhos->itemData(1).toString(), QStringLiteral("Grande"));

    QCOMPARE(botao(&c, "pushButton_novo")->text(), QStringLiteral("Novo"));
    QCOMPARE(botao(&c, "pushButton_qtmin")->text(), QStringLiteral("Mínima"));
    QCOMPARE(botao(&c, "pushButton_cadastrarproduto")->styleSheet(),
             QStringLiteral("QPushButton{ background-color: yellow }"));
    QCOMPARE(botao(&c, "pushButton_apagarpreco")->focusPolicy(), Qt::NoFocus);
    // 127 is all seven days, the state of a window just opened. After pushButton_limpar the mask
    // is 0 instead, as limpar() checks.
    QCOMPARE(c.dias(), 127);
    for (const char *nome : {"checkBox_seg", "checkBox_dom", "checkBox_fracionado"})
        QCOMPARE(filho<QCheckBox>(&c, nome)->isEnabled(), tipoLoja != 1);
    // This box stays enabled in both modes, although the single days are locked for the clothing
    // shop.
    QVERIFY(filho<QCheckBox>(&c, "checkBox_todos")->isEnabled());
}

// With no section at all the window must still open, with section id 0 and an empty list of
// entries.
void TstMontarCardapio::semSecao()
{
    QVERIFY(m_db->exec(QStringLiteral("delete from menu")));
    CardapioTeste c;
    QCOMPARE(c.menu(), 0);
    QCOMPARE(entradas(&c)->model()->rowCount(), 0);
}

// The search runs on the timer's tick, and an unchanged text sends nothing.
void TstMontarCardapio::busca()
{
    CardapioTeste c;
    filho<QLineEdit>(&c, "lineEdit_procurar")->setText(QStringLiteral("calab"));
    // Nothing calls the search here. The macro keeps the event loop running until the window's
    // timer has fired and the result fits, for at most three seconds. The name is expected twice
    // because the pizza has two price lines.
    QTRY_COMPARE_WITH_TIMEOUT(colunaOrdenada(precos(&c), Cardapio::PNome),
                              (QStringList{"Pizza Calabresa", "Pizza Calabresa"}), 3000);

    // Taken after the first search is done, so the text is already known to the window. The test
    // does not run the event loop between the readings, which leaves the timer no chance to add a
    // query.
    const qlonglong antes = perguntas();
    c.SearchItem();
    c.SearchItem();
    QCOMPARE(perguntas() - antes, 1);   // only the status query itself

    // Size and code are searched too.
    filho<QLineEdit>(&c, "lineEdit_procurar")->setText(QStringLiteral("Lata"));
    // Called directly from here on, which spares the wait for the timer.
    c.SearchItem();
    QCOMPARE(colunaOrdenada(precos(&c), Cardapio::PCodigo), (QStringList{"2'1", "20"}));
    filho<QLineEdit>(&c, "lineEdit_procurar")->setText(QStringLiteral("12"));
    c.SearchItem();
    QCOMPARE(colunaOrdenada(precos(&c), Cardapio::PCodigo), (QStringList{"12"}));

    // Type filter of the price list.
    filho<QLineEdit>(&c, "lineEdit_procurar")->clear();
    // The empty text has to be searched first. With "12" still active, the type filter below would
    // give the same single line without doing anything.
    c.SearchItem();
    escolher(&c, "comboBox_tipoitem_preco", QStringLiteral("Pizzas Doces"));
    QCOMPARE(colunaOrdenada(precos(&c), Cardapio::PCodigo), (QStringList{"12"}));
}

// An apostrophe would end an SQL text early if it were passed on as it is. The search must find
// the entry, and the filter must keep the text as typed, not in an escaped form.
void TstMontarCardapio::buscaComAspas()
{
    CardapioTeste c;
    filho<QLineEdit>(&c, "lineEdit_filtrar_cardapio")->setText(QStringLiteral("D'Uva"));
    c.SearchItem();
    QCOMPARE(textosColuna(*entradas(&c)->model(), Cardapio::CCodigo), (QStringList{"2'1"}));
    QCOMPARE(c.cardapioFiltro(), QStringLiteral("D'Uva"));
}

// Another section brings back every type and size, and keeps the search text.
void TstMontarCardapio::trocaDeSecao()
{
    CardapioTeste c;
    escolherMenu(&c, QStringLiteral("Pizzas"));
    // Sets all three filters in turn, type, size and text, so that the change of section has
    // something to reset and something to keep.
    escolher(&c, "comboBox_tipoitem_itens", QStringLiteral("Pizzas Doces"));
    QCOMPARE(c.tipoFiltro(), QStringLiteral("Pizzas Doces"));
    QCOMPARE(textosColuna(*entradas(&c)->model(), Cardapio::CCodigo), (QStringList{"12"}));
    escolher(&c, "comboBox_tamanhoitem_itens", QStringLiteral("Broto"));
    filho<QLineEdit>(&c, "lineEdit_filtrar_cardapio")->setText(QStringLiteral("Pizza"));
    c.SearchItem();

    escolherMenu(&c, QStringLiteral("Bebidas"));
    QCOMPARE(filho<QComboBox>(&c, "comboBox_tipoitem_itens")->currentIndex(), 0);
    QCOMPARE(filho<QComboBox>(&c, "comboBox_tamanhoitem_itens")->currentIndex(), 0);
    QCOMPARE(c.tipoFiltro(), QString());
    QCOMPARE(c.tamanhoFiltro(), QString());
    QCOMPARE(c.cardapioFiltro(), QStringLiteral("Pizza"));
    // No drink matches "Pizza", so the empty list confirms that the kept text is really applied to
    // the new section.
    QCOMPARE(entradas(&c)->model()->rowCount(), 0);
    escolherMenu(&c, QStringLiteral("Pizzas"));
    // All four entries are back, which needs both the type and the size filter to be gone. Code 10
    // appears twice, once for each of its entries.
    QCOMPARE(colunaOrdenada(entradas(&c), Cardapio::CCodigo), (QStringList{"10", "10", "11", "12"}));
}

// The expected captions stand in the order in which carregarEntrada() reads them with at(). An
// entry without stock control shows its labels with nothing after the colon. The online price is
// written without the space that the normal price has after R$.
void TstMontarCardapio::carregarEntrada_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QStringList>("textos");   // price, quant, min, optimal, online price
    QTest::addColumn<bool>("fracionado");
    QTest::addColumn<bool>("controle");
    QTest::newRow("com estoque") << "Bebidas" << "20"
                                 << QStringList{"R$ 12.50", "Quant:5", "Mínima:1", "Ótima:10", "R$0.00"}
                                 << false << true;
    // The four-digit price gives long captions, and this is the row with an online price;
    // cabeNaTela() loads the same entry.
    QTest::newRow("sem estoque, preço online alto") << "Pizzas" << "11"
                                 << QStringList{"R$ 1234.50", "Quant:", "Mínima:", "Ótima:", "R$1234.50"}
                                 << false << false;
    // The row that must tick checkBox_fracionado; the other two make sure it is left unticked.
    QTest::newRow("fracionado") << "Pizzas" << "12"
                                << QStringList{"R$ 35.00", "Quant:", "Mínima:", "Ótima:", "R$0.00"}
                                << true << false;
}

void TstMontarCardapio::carregarEntrada()
{
    QFETCH(QString, menu);
    QFETCH(QString, codigo);
    QFETCH(QStringList, textos);
    QFETCH(bool, fracionado);
    QFETCH(bool, controle);
    CardapioTeste c;
    escolherMenu(&c, menu);
    QVERIFY(clicarEntrada(&c, codigo));

    QCOMPARE(botao(&c, "pushButton_alterarpreco")->text(), textos.at(0));
    QCOMPARE(botao(&c, "pushButton_quant")->text(), textos.at(1));
    QCOMPARE(botao(&c, "pushButton_qtmin")->text(), textos.at(2));
    QCOMPARE(botao(&c, "pushButton_qtotima")->text(), textos.at(3));
    QCOMPARE(botao(&c, "pushButton_plivre")->text(), textos.at(4));
    // A loaded entry puts the window into update mode: the code can no longer be edited and no new
    // code can be suggested. limpar() checks the way back.
    QCOMPARE(botao(&c, "pushButton_novo")->text(), QStringLiteral("Atualizar"));
    QCOMPARE(filho<QLineEdit>(&c, "lineEdit_id")->text(), codigo);
    QVERIFY(!filho<QLineEdit>(&c, "lineEdit_id")->isEnabled());
    QVERIFY(!botao(&c, "pushButton_sugestao")->isEnabled());
    QVERIFY(botao(&c, "pushButton_alterarprecoonline")->isEnabled());
    QCOMPARE(filho<QCheckBox>(&c, "checkBox_fracionado")->isChecked(), fracionado);
    QCOMPARE(filho<QCheckBox>(&c, "checkBox_controle")->isChecked(), controle);
    // Ids above 0 mean that the entry, its type and its size were all found, not just their texts
    // shown.
    QVERIFY(c.entrada() > 0);
    QVERIFY(c.tipo() > 0);
    QVERIFY(c.tamanho() > 0);
    // An entry has a stock record exactly when its control box is ticked; otherwise the id is 0.
    QCOMPARE(c.estoque() > 0, controle);
    if (codigo == QLatin1String("11")) {
        // The accessor gives the plain number, while the button shows it as R$1234.50.
        QCOMPARE(c.plivre(), 1234.5);
        QVERIFY(filho<QCheckBox>(&c, "checkBox_plivre")->isChecked());
        QVERIFY(botao(&c, "pushButton_plivre")->isEnabled());
    }
}

// The boxes show exactly the loaded entry's days, whatever the entry before had.
void TstMontarCardapio::diasDaEntrada()
{
    CardapioTeste c;
    // The entry with the full week is loaded first. If loading only ticked boxes and never cleared
    // them, Friday and Sunday would still be ticked for the next entry.
    QVERIFY(clicarEntrada(&c, QStringLiteral("2'1")));   // every day
    QCOMPARE(c.dias(), 127);
    QVERIFY(filho<QCheckBox>(&c, "checkBox_sex")->isChecked());
    QVERIFY(clicarEntrada(&c, QStringLiteral("20")));   // Mon and Wed
    // 5 = 1 + 4, Monday and Wednesday.
    QCOMPARE(c.dias(), 5);
    QVERIFY(filho<QCheckBox>(&c, "checkBox_seg")->isChecked());
    QVERIFY(filho<QCheckBox>(&c, "checkBox_qua")->isChecked());
    QVERIFY(!filho<QCheckBox>(&c, "checkBox_sex")->isChecked());
    QVERIFY(!filho<QCheckBox>(&c, "checkBox_dom")->isChecked());

    // "Todos" and one box.
    auto *todos = filho<QCheckBox>(&c, "checkBox_todos");
    todos->click();
    QCOMPARE(c.dias(), 127);
    // Sunday is bit 6, so unticking it leaves 127 - 64 = 63.
    filho<QCheckBox>(&c, "checkBox_dom")->click();
    QCOMPARE(c.dias(), 63);
}

void TstMontarCardapio::limpar()
{
    CardapioTeste c;
    // Loads the entry with stock and some days set, so that every value checked below has
    // something to lose.
    QVERIFY(clicarEntrada(&c, QStringLiteral("20")));
    botao(&c, "pushButton_limpar")->click();

    QCOMPARE(botao(&c, "pushButton_novo")->text(), QStringLiteral("Novo"));
    QCOMPARE(botao(&c, "pushButton_alterarpreco")->text(), QStringLiteral("[R$]"));
    // The cleared captions have no colon, unlike "Quant:" for a loaded entry without stock, so the
    // two states can be told apart.
    QCOMPARE(botao(&c, "pushButton_quant")->text(), QStringLiteral("Quant"));
    QCOMPARE(botao(&c, "pushButton_qtotima")->text(), QStringLiteral("Ótima"));
    QCOMPARE(botao(&c, "pushButton_qtmin")->text(), QStringLiteral("Mínima"));
    QCOMPARE(filho<QComboBox>(&c, "comboBox_tipo")->currentText(), QStringLiteral("Tipo"));
    QCOMPARE(filho<QComboBox>(&c, "comboBox_tamanho")->currentText(), QStringLiteral("Tamanho"));
    QVERIFY(filho<QLineEdit>(&c, "lineEdit_id")->isEnabled());
    QVERIFY(filho<QLineEdit>(&c, "lineEdit_id")->text().isEmpty());
    QVERIFY(botao(&c, "pushButton_sugestao")->isEnabled());
    QVERIFY(!botao(&c, "pushButton_alterarprecoonline")->isEnabled());
    QVERIFY(!filho<QCheckBox>(&c, "checkBox_controle")->isChecked());
    // 0 stands for nothing loaded, both for the entry and for its stock record.
    QCOMPARE(c.entrada(), 0);
    QCOMPARE(c.estoque(), 0);
    QCOMPARE(c.quant(), 0.0);
    QCOMPARE(c.dias(), 0);
}

// A price line changes only the selection's price line and promotion.
void TstMontarCardapio::linhaDePreco()
{
    // Changed before the window is built, so the price line is already read with its promotion
    // switched on.
    QVERIFY(m_db->exec(QStringLiteral("update preco set promoligado=1 where id_preco=1")));
    CardapioTeste c;
    QVERIFY(clicarEntrada(&c, QStringLiteral("20")));
    // Looked up by id, so the test does not depend on how the price lines are sorted.
    const int r = linha(precos(&c), Cardapio::PIdPreco, QStringLiteral("1"));
    QVERIFY(r >= 0);
    emit precos(&c)->clicked(precos(&c)->model()->index(r, 1));
    QCOMPARE(c.preco(), 1);
    QCOMPARE(c.promocao(), 40.0);
    QVERIFY(c.ligada());
    // Name and entry id still belong to entry 20, although the clicked line supplied the price and
    // the promotion.
    QCOMPARE(filho<QLineEdit>(&c, "lineEdit_nome")->text(), QStringLiteral("Coca-Cola"));
    QCOMPARE(c.entrada(), 5);
}

// The search for a free code starts after the item id and passes over codes already in use. With
// item 40 it begins at 41; as 41 and 42 are taken, 43 is the answer. With no items at all it gives
// 1.
void TstMontarCardapio::proximoCodigo_data()
{
    QTest::addColumn<QStringList>("sqls");
    QTest::addColumn<int>("esperado");
    QTest::newRow("nenhum item") << QStringList{"delete from preco", "delete from item"} << 1;
    QTest::newRow("item 40, códigos 41 e 42 usados")
        << QStringList{"insert into item (id_item, item_nome, id_tipo) values (40,'X',1)",
                       "insert into preco (id_item, id_tamanho, id) values (40,1,'41'),(40,2,'42')"}
        << 43;
    QStringList usados{"insert into item (id_item, item_nome, id_tipo) values (40,'X',1)"};
    // Fills 21 codes in a row, 41 to 61. The expected answer is 0, meaning no suggestion, and not
    // 62.
    for (int k = 41; k <= 61; ++k)
        usados << QStringLiteral("insert into preco (id_item, id_tamanho, id) values (40,1,'%1')").arg(k);
    QTest::newRow("41 a 61 usados") << usados << 0;
}

void TstMontarCardapio::proximoCodigo()
{
    QFETCH(QStringList, sqls);
    QFETCH(int, esperado);
    // Runs before the window is built, so everything in it sees the prepared items.
    QVERIFY(m_db->exec(sqls));
    CardapioTeste c;
    QCOMPARE(c.proximoCodigo(), esperado);
}

// The second column is the class name reported by the meta-object, so renaming one of these
// screens means changing its row here.
void TstMontarCardapio::telasDoCatalogo_data()
{
    QTest::addColumn<QString>("botao");
    QTest::addColumn<QString>("tela");
    QTest::newRow("preços") << "pushButton_cadastrarpreco" << "Preco";
    QTest::newRow("produtos") << "pushButton_cadastrarproduto" << "Produto";
    QTest::newRow("menus") << "pushButton_cadastrarmenu" << "Menu";
    QTest::newRow("promoções") << "pushButton_promocoes" << "Promocao";
    QTest::newRow("complementos") << "pushButton_complementos" << "Submenu";
    QTest::newRow("impressão") << "pushButton_configimpressao" << "ConfigPrt";
    QTest::newRow("mesas") << "pushButton_defMesas" << "ConfigMesas";
    QTest::newRow("checar id") << "pushButton_checarID" << "CheckID";
}

// Each screen runs modally without a parent and is gone once it closes; the
// lists it may have changed are read again.
void TstMontarCardapio::telasDoCatalogo()
{
    QFETCH(QString, botao);
    QFETCH(QString, tela);
    CardapioTeste c;
    ModalDriver driver;
    // The product button first shows a warning. Its reply has to be queued before the handler of
    // the screen, because the driver works through them in order.
    if (tela == QLatin1String("Produto"))
        driver.responder(QMessageBox::Ok);
    QStringList visto;
    // Becomes null when the screen is destroyed, so the test can ask whether it is gone without
    // touching freed memory.
    QPointer<QWidget> aberta;
    // Runs while click() is still waiting for the modal screen, so the captured locals are alive.
    driver.responderDialogo([&](QWidget *w) {
        aberta = w;
        visto << QString::fromLatin1(w->metaObject()->className())
              << (w->parentWidget() ? QStringLiteral("com pai") : QStringLiteral("sem pai"))
              << (w->isModal() ? QStringLiteral("modal") : QStringLiteral("não modal"));
        // What the screen changed while open.
        QSqlQuery q;
        // Both names sort before the existing ones, which makes them easy to find at the top of
        // the lists later. They are inserted for every screen but looked for only after Produto
        // and Menu.
        q.exec(QStringLiteral("insert into tipo (id_tipo, tipo) values (9,'Açaí')"));
        q.exec(QStringLiteral("insert into menu (id_menu, itemmenu, tipomenu) values (9,'Aaa Novos',1)"));
        // Without this the modal screen would stay open and the click would not return.
        w->close();
    });
    ::botao(&c, qPrintable(botao))->click();
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    // Exactly three texts, so one screen was opened and not two.
    QCOMPARE(visto, (QStringList{tela, "sem pai", "modal"}));
    QVERIFY(aberta.isNull());
    if (tela == QLatin1String("Produto")) {
        QCOMPARE(driver.titulos().first(), QStringLiteral("Produtos"));
        QCOMPARE(driver.textos().first(), QStringLiteral("Muito cuidado ao CADASTRAR/EDITAR/APAGAR produtos.\n"
                                                         "Alterações feitas aqui NÃO podem ser desfeitas!"));
        for (const char *nome : {"comboBox_tipo", "comboBox_tipoitem_itens", "comboBox_tipoitem_preco"}) {
            auto *combo = filho<QComboBox>(&c, nome);
            QCOMPARE(combo->count(), 5);
            // Index 1, because the heading keeps place 0. The count of 5 is the heading, three
            // types of the fixture and the new one.
            QCOMPARE(combo->findText(QStringLiteral("Açaí")), 1);
        }
    }
    if (tela == QLatin1String("Menu")) {
        QCOMPARE(filho<QComboBox>(&c, "comboBox_menu")->itemText(0), QStringLiteral("Aaa Novos"));
        // Filling the sections again also moves the selection to the new first one, whose id is 9.
        QCOMPARE(c.menu(), 9);
    }
}

void TstMontarCardapio::ingredientes_data()
{
    QTest::addColumn<QString>("botao");
    QTest::addColumn<QStringList>("visto");
    QTest::newRow("ingredientes") << "pushButton_ingredientes"
                                  << QStringList{"Consumivel", "sem pai", "modal"};
    QTest::newRow("controlados") << "pushButton_controlados"
                                 << QStringList{"Controlados", "sem pai", "modal"};
    QTest::newRow("relacionamento") << "pushButton_relacionamento"
                                    << QStringList{"RelacionarItensConsumo", "sem pai", "modal"};
}

// Here visto is the expected list and aberta what was seen; telasDoCatalogo() collects into visto.
// Nothing is inserted, since only the way the screens open is checked.
void TstMontarCardapio::ingredientes()
{
    QFETCH(QString, botao);
    QFETCH(QStringList, visto);
    CardapioTeste c;
    ModalDriver driver;
    QStringList aberta;
    driver.responderDialogo([&](QWidget *w) {
        aberta << QString::fromLatin1(w->metaObject()->className())
               << (w->parentWidget() ? QStringLiteral("com pai") : QStringLiteral("sem pai"))
               << (w->isModal() ? QStringLiteral("modal") : QStringLiteral("não modal"));
        w->close();
    });
    ::botao(&c, qPrintable(botao))->click();
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(aberta, visto);
}

// The wrong password is tried on both buttons, the right one on the printing settings only.
void TstMontarCardapio::telasDeGerente_data()
{
    QTest::addColumn<QString>("botao");
    QTest::addColumn<QString>("senha");
    QTest::addColumn<bool>("abre");
    QTest::newRow("impressão, senha de gerente") << "pushButton_configimpressao" << "gerente1" << true;
    QTest::newRow("impressão, senha errada") << "pushButton_configimpressao" << "caixa" << false;
    QTest::newRow("mesas, senha errada") << "pushButton_defMesas" << "x" << false;
}

// A cashier who got here with a manager's password keeps the cashier role:
// the shared settings screens ask again.
void TstMontarCardapio::telasDeGerente()
{
    QFETCH(QString, botao);
    QFETCH(QString, senha);
    QFETCH(bool, abre);
    QString erro;
    // init() does not load any users, so the password dialog would have no name to choose without
    // this.
    QVERIFY2(carregarUsuariosFicticios(&erro), qPrintable(erro));
    // The cashier role. It is set before the window is built, and cleanup() puts the default back.
    gTipoUsuario = 4;
    CardapioTeste c;
    ModalDriver driver;
    // Answers the password dialog, which comes before anything else. The user is chosen by name,
    // so the order of the combo does not matter.
    driver.responderDialogo([&](QWidget *w) {
        auto *combo = w->findChild<QComboBox *>(QStringLiteral("comboBox_user"));
        combo->setCurrentIndex(combo->findText(QStringLiteral("bia")));
        w->findChild<QLineEdit *>(QStringLiteral("lineEdit_pass"))->setText(senha);
        w->findChild<QPushButton *>(QStringLiteral("pushButton_ok"))->click();
        // A refused password can leave the dialog open. It must then be closed here, or the click
        // on the settings button would wait for it without end.
        if (w->isVisible())
            static_cast<QDialog *>(w)->reject();
    });
    QStringList abertas;
    // What follows the password dialog depends on the row: the settings screen itself or the
    // message about the wrong password. Only the expected one gets an answer.
    if (abre) {
        driver.responderDialogo([&](QWidget *w) {
            abertas << QString::fromLatin1(w->metaObject()->className());
            w->close();
        });
    } else {
        driver.responder(QMessageBox::Ok);
    }
    ::botao(&c, qPrintable(botao))->click();
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    // The list holds the class of the opened screen, so it must stay empty whenever the password
    // was refused.
    QCOMPARE(abertas.isEmpty(), !abre);
    if (!abre)
        QCOMPARE(driver.textos().last(), QStringLiteral("Senha Incorreta"));
}

// An empty code means that no entry is loaded and the window is measured as it opens. Entry 11 has
// the long prices, the hardest case for the captions.
void TstMontarCardapio::cabeNaTela_data()
{
    QTest::addColumn<int>("tipoLoja");
    QTest::addColumn<QString>("codigo");
    QTest::newRow("restaurante, ao abrir") << 0 << QString();
    QTest::newRow("restaurante, preço alto carregado") << 0 << "11";
    QTest::newRow("loja de roupas") << 1 << "11";
}

// The window fits a 1366×768 screen, no caption cut, also once an entry
// has put its prices on the buttons.
void TstMontarCardapio::cabeNaTela()
{
    QFETCH(int, tipoLoja);
    QFETCH(QString, codigo);
    gTipoLoja = tipoLoja;
    // Declared before the window, so it is in effect while the widgets are created and ends only
    // after they are destroyed.
    CabeNaTela::FonteDeMesa fonte;
    CardapioTeste c;
    // A first check before the window is shown; the same check is repeated at the end with the
    // final captions.
    QStringList fora = CabeNaTela::foraDaArea(&c);
    // The findings are joined line by line, so a failure lists all of them at once and not only
    // the first.
    QVERIFY2(fora.isEmpty(), qPrintable(fora.join(QLatin1Char('\n'))));
    QVERIFY(CabeNaTela::mostrar(&c));
    if (!codigo.isEmpty()) {
        escolherMenu(&c, QStringLiteral("Pizzas"));
        QVERIFY(clicarEntrada(&c, codigo));
        QVERIFY(CabeNaTela::mostrar(&c));
    }
    fora = CabeNaTela::foraDaArea(&c);
    QVERIFY2(fora.isEmpty(), qPrintable(fora.join(QLatin1Char('\n'))));
    // Cut captions are looked for last, when the loaded prices are already on the buttons.
    const QStringList cortados = CabeNaTela::textosCortados(&c);
    QVERIFY2(cortados.isEmpty(), qPrintable(cortados.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TstMontarCardapio)
#include "tst_montarcardapio.moc"
