// Menu browsing and the cart of the sales screen: search, flavours, weighed
// and variable-price items, deleting and clearing the cart, the totals.

#include "core/globais.h"
#include "core/relogio.h"
#include "data/queryutility_cart.h"
#include "orders/tabelaitem.h"
#include "sales/venda.h"
#include "support/cardapiovenda.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/testdatabase.h"
#include "support/vendateste.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include <memory>

namespace {

const QString kEstacao = QStringLiteral("caixa-1");


// Answers the add-ons chooser: records the entries of its item table, sets
// every line's quantity when asked, and confirms.
class Escolhedor
{
public:
    // With the default 0 the quantities stay as the dialog filled them; any other value is written
    // to each row. The handler is registered here, so the object must exist before the click that
    // opens the dialog.
    explicit Escolhedor(int quantidade = 0)
    {
        // The lambda captures this and writes to escolhidos, so the object must outlive the
        // dialog. The tests keep it as a local in the block that does the double-click.
        m_driver.responderDialogo([this, quantidade](QWidget *w) {
            // A failed check in here returns from the lambda alone, so with the wrong dialog or no
            // table the OK button is not pressed by this handler.
            QCOMPARE(QString(w->metaObject()->className()), QString("InserirExtras"));
            auto *tabela = w->findChild<QTableWidget *>("tableWidget_item");
            QVERIFY(tabela);
            for (int r = 0; r < tabela->rowCount(); ++r) {
                // Ids are added in row order, which lets the tests compare the result with an
                // ordered list such as {1, 2, 3}.
                escolhidos << tabela->item(r, ColunaItem::idCardapio)->text().toInt();
                if (quantidade)
                    tabela->model()->setData(tabela->model()->index(r, ColunaItem::quantidade),
                                             quantidade, Qt::EditRole);
            }
            // Pressed after the loop, so the new quantities are already in the table when the
            // dialog is confirmed.
            QTest::mouseClick(w->findChild<QPushButton *>("pushButton_ok"), Qt::LeftButton);
        });
    }
    bool ok() const { return m_driver.ok(); }
    QString relatorio() const { return m_driver.relatorio(); }

    // Catalogue ids seen in the dialog. Empty until the handler has run, so a chooser that did not
    // open cannot pass a comparison of this list.
    QList<int> escolhidos;

private:
    // Declared after escolhidos and therefore destroyed before it: the list the handler writes to
    // is still there for as long as the driver exists.
    ModalDriver m_driver;
};

// Group keys of the cart, one per item.
int gruposNoCart()
{
    // Rows of one item share the same hora, so distinct values count items, not rows: two pizza
    // flavours and a drink are three rows but 2 groups. There is no filter by user or station
    // here.
    QSqlQuery q("select count(distinct hora) from cart");
    // -1 stands for a query that returned no row, a value no test expects.
    return q.next() ? q.value(0).toInt() : -1;
}

QTableView *cardapio(QWidget *v) { return filho<QTableView>(v, "tableView_cardapio_2"); }
// Row of the catalogue view that shows `nome`.
int linhaDe(QWidget *v, const QString &nome)
{
    // The row is counted in the model the view itself holds, so callers can pass it to the view's
    // index() and visualRect() without mapping it through the sort or filter.
    QAbstractItemModel *m = cardapio(v)->model();
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->index(r, 2).data().toString() == nome)
            return r;
    // duploClique() turns this -1 into a test failure that shows the name.
    return -1;
}

// Finds the line by its name in column 2, so the tests do not depend on the order of the rows. The
// events go to the viewport because visualRect() gives viewport coordinates and that is where an
// item view takes the mouse.
void duploClique(QWidget *v, const QString &nome)
{
    QTableView *t = cardapio(v);
    const int linha = linhaDe(v, nome);
    QVERIFY2(linha >= 0, qPrintable(nome));
    const QPoint ponto = t->visualRect(t->model()->index(linha, 2)).center();
    // The plain click comes first, as with a real mouse: it makes the line current, and an item
    // view ties a double-click to the cell pressed before it.
    QTest::mouseClick(t->viewport(), Qt::LeftButton, Qt::NoModifier, ponto);
    QTest::mouseDClick(t->viewport(), Qt::LeftButton, Qt::NoModifier, ponto);
}

// The screen listens to the text overload of activated(), which Qt marks
// deprecated; reach it by name.
void ativarTexto(QComboBox *combo, const QString &texto)
{
    // The overload is picked by the type of the argument, so Q_ARG(QString, ...) reaches the text
    // version and not the one with an index.
    QMetaObject::invokeMethod(combo, "activated", Q_ARG(QString, texto));
}

// Acts as a user who picks a section. setCurrentIndex() does not emit activated(), which Qt keeps
// for user actions, so both overloads are sent by hand after it.
void escolherSecao(QWidget *v, const QString &secao)
{
    auto *combo = filho<QComboBox>(v, "comboBox_menu_2");
    const int i = combo->findText(secao);
    // findText() gives -1 for an unknown section, and setCurrentIndex(-1) would just clear the
    // box, so a wrong name has to stop here.
    QVERIFY(i >= 0);
    combo->setCurrentIndex(i);
    emit combo->activated(i);
    ativarTexto(combo, combo->itemText(i));
}

void clicar(QWidget *v, const char *nome)
{
    QTest::mouseClick(filho<QPushButton>(v, nome), Qt::LeftButton);
}

// Presses one button per digit and then Enter. The button names are built from the digits: "350"
// presses pushButtonKey3, pushButtonKey5 and pushButtonKey0. An empty string skips the loop and
// presses Enter alone.
void teclar(QWidget *keypad, const QString &digitos)
{
    for (QChar c : digitos)
        QTest::mouseClick(keypad->findChild<QPushButton *>(QStringLiteral("pushButtonKey") + c),
                          Qt::LeftButton);
    QTest::mouseClick(keypad->findChild<QPushButton *>(QStringLiteral("pushButtonKeyEnter")),
                      Qt::LeftButton);
}

} // namespace

// One fixture serves the whole run. init() empties the cart and starts a session before each test,
// and each test opens its own screen through abrir(), so a test must not count on what another one
// left behind.
class TstVendaCardapio : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void procura();
    void informacoesNaLinhaClicada();
    void saboresAteOMaximo();
    void saboresComF9();
    void semSabor();
    void itemPesado_data();
    void itemPesado();
    void precoVariavel();
    void editarItem();
    void apagarELimpar();
    void totais_data();
    void totais();
    void retiradaNoBalcao();
    void limparValores_data();
    void limparValores();

private:
    std::unique_ptr<VendaTeste> abrir();
    int linhasCart(const QString &condicao = QString());

    FixtureVenda m_venda;
    // Borrowed from m_venda, which hands it out in initTestCase(); null before that and not
    // deleted here.
    TestDatabase *m_db = nullptr;
};

void TstVendaCardapio::initTestCase()
{
    QString erro;
    // When initTestCase() fails Qt Test skips the test functions, so none of them runs with a null
    // m_db.
    QVERIFY2(m_venda.iniciar(true, &erro), qPrintable(erro));
    m_db = m_venda.db();
}

void TstVendaCardapio::init()
{
    // The tests count cart rows from zero. Tags 51 to 54 hold the free-delivery minimum, start,
    // end and weekdays; without them no setting from elsewhere reaches a screen that is opened
    // later.
    QVERIFY(m_db->exec(QStringList{"delete from cart", "delete from config where tag between 51 and 54"}));
    // A constant moment, so that nothing here depends on the day or hour of the run.
    m_venda.sessao(QDateTime(QDate(2026, 3, 10), QTime(12, 0)));
}

void TstVendaCardapio::cleanup()
{
    m_venda.limpar();
}

// The caller owns the screen. As a local of the test it is destroyed when the test returns, before
// cleanup() runs.
std::unique_ptr<VendaTeste> TstVendaCardapio::abrir()
{
    auto v = m_venda.tela();
    // Shown because the tests click at positions taken from visualRect(), which depend on the
    // layout of the window.
    v->show();
    return v;
}

// Counts the rows of user 3 at station caixa-1. Compare it with contar("cart"), which counts the
// whole table, to see whether the rows of others were left alone.
int TstVendaCardapio::linhasCart(const QString &condicao)
{
    // The extra condition is joined with "and", so one that contains "or" would need its own
    // brackets.
    return m_db->contar("cart", "id_usuario=3 and hostname='caixa-1'"
                                    + (condicao.isEmpty() ? QString() : " and " + condicao));
}

void TstVendaCardapio::procura()
{
    auto v = abrir();
    escolherSecao(v.get(), "Pizzas");
    QCOMPARE(cardapio(v.get())->model()->rowCount(), 3);
    // isHidden() tells whether the box itself was hidden and does not depend on its parents being
    // visible, as isVisible() would.
    QVERIFY(!filho<QGroupBox>(v.get(), "groupBox_itensselec")->isHidden());
    QCOMPARE(textoDe(v.get(), "label_maxsel_2"), QString("3"));

    filho<QLineEdit>(v.get(), "lineEdit_filtrar_2")->setText("cala");
    auto *tipo = filho<QComboBox>(v.get(), "comboBox_tipo_2");
    // The type box is activated with the entry it already shows, so the text alone narrows the
    // list: "cala" leaves 1 of the 3 pizzas.
    ativarTexto(tipo, tipo->currentText());
    QCOMPARE(cardapio(v.get())->model()->rowCount(), 1);
    QCOMPARE(cardapio(v.get())->model()->index(0, 2).data().toString(), QString("Calabresa"));

    // The field still holds "cala" at this point. It has to come back empty, and both
    // drinks-section items have to be listed.
    escolherSecao(v.get(), "Bebidas");
    QVERIFY(filho<QLineEdit>(v.get(), "lineEdit_filtrar_2")->text().isEmpty());
    QVERIFY(filho<QGroupBox>(v.get(), "groupBox_itensselec")->isHidden());
    QCOMPARE(cardapio(v.get())->model()->rowCount(), 2);
    // The section holds Refrigerante and Prato do dia; only the first is of the type Bebida, so
    // the type filter takes the count from 2 to 1.
    const int bebida = tipo->findText("Bebida");
    tipo->setCurrentIndex(bebida);
    ativarTexto(tipo, tipo->itemText(bebida));
    QCOMPARE(cardapio(v.get())->model()->rowCount(), 1);
    QCOMPARE(cardapio(v.get())->model()->index(0, 2).data().toString(), QString("Refrigerante"));
}

// With the view sorted, "?" and a double-click act on the line clicked.
void TstVendaCardapio::informacoesNaLinhaClicada()
{
    auto v = abrir();
    escolherSecao(v.get(), "Pizzas");
    // Portuguesa, id 3, moves to the top, so a row of the view need no longer be the same row of
    // the data behind it. Code that mixed the two could act on another pizza.
    cardapio(v.get())->sortByColumn(2, Qt::DescendingOrder);
    QCOMPARE(cardapio(v.get())->model()->index(0, 2).data().toString(), QString("Portuguesa"));
    QTableView *t = cardapio(v.get());
    QTest::mouseClick(t->viewport(), Qt::LeftButton, Qt::NoModifier,
                      t->visualRect(t->model()->index(linhaDe(v.get(), "Mussarela"), 2)).center());
    // Set up before the button is clicked: a modal box holds the click until it is answered, so an
    // answer prepared afterwards would come too late.
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    clicar(v.get(), "pushButton_inserir_2");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Informações do item"});
    QCOMPARE(driver.textos(), QStringList{"Mussarela\nqueijo e tomate"});

    duploClique(v.get(), "Portuguesa");
    // Only the double-click picks a flavour. The single click on Mussarela left nothing in the
    // list.
    QCOMPARE(v->idsSabores, QList<int>{3});
}

// The section allows three flavours. The first two only gather in idsSabores; the third fills the
// limit and opens the chooser without the insert button.
void TstVendaCardapio::saboresAteOMaximo()
{
    auto v = abrir();
    escolherSecao(v.get(), "Pizzas");
    {
        // No answer is prepared, because these two double-clicks must not open a dialog.
        ModalDriver nada;
        duploClique(v.get(), "Calabresa");
        duploClique(v.get(), "Mussarela");
        QVERIFY2(nada.ok(), qPrintable(nada.relatorio()));
    }
    // The fractions follow the number of flavours chosen so far, here two, and nothing has gone to
    // the cart yet.
    QCOMPARE(textoDe(v.get(), "label_sabores_2"), QString("1/2 Calabresa\n1/2 Mussarela\n"));
    QCOMPARE(linhasCart(), 0);
    {
        Escolhedor escolha;
        duploClique(v.get(), "Portuguesa");
        QVERIFY2(escolha.ok(), qPrintable(escolha.relatorio()));
        QCOMPARE(escolha.escolhidos, (QList<int>{1, 2, 3}));
    }
    QCOMPARE(textoDe(v.get(), "label_sabores_2"), QString("[escolha(s)]"));
    // Confirming the chooser also resets the choice, so the next pizza starts with no flavour.
    QVERIFY(v->idsSabores.isEmpty());
    QCOMPARE(linhasCart(), 3);
    // Each flavour has a cart row of its own, but the three share one group key and count as one
    // item.
    QCOMPARE(gruposNoCart(), 1);
    QCOMPARE(filho<QTableWidget>(v.get(), "tableWidget_carrinho_2")->rowCount(), 3);
    // Calabresa 40, Mussarela 50, Portuguesa 45: the dearest.
    QCOMPARE(textoDe(v.get(), "label_valor_2"), QString("50.00"));
}

void TstVendaCardapio::saboresComF9()
{
    auto v = abrir();
    escolherSecao(v.get(), "Pizzas");
    {
        Escolhedor escolha;
        duploClique(v.get(), "Calabresa");
        duploClique(v.get(), "Mussarela");
        // Two flavours are fewer than the limit of three, so the chooser waits for this button.
        clicar(v.get(), "pushButton_inseriritem_2");
        QVERIFY2(escolha.ok(), qPrintable(escolha.relatorio()));
        QCOMPARE(escolha.escolhidos, (QList<int>{1, 2}));
    }
    QCOMPARE(linhasCart(), 2);

    // A change of section forgets the flavours chosen so far.
    {
        ModalDriver nada;
        duploClique(v.get(), "Calabresa");
        escolherSecao(v.get(), "Bebidas");
        QVERIFY2(nada.ok(), qPrintable(nada.relatorio()));
    }
    QVERIFY(v->idsSabores.isEmpty());
    QCOMPARE(textoDe(v.get(), "label_sabores_2"), QString("[escolha(s)]"));

    // In a section of one flavour a double-click opens the chooser at once,
    // and the new item is a group of its own.
    {
        Escolhedor escolha;
        duploClique(v.get(), "Refrigerante");
        QVERIFY2(escolha.ok(), qPrintable(escolha.relatorio()));
        QCOMPARE(escolha.escolhidos, QList<int>{5});
    }
    // Two flavour rows from the pizza and one from the drink, in two groups.
    QCOMPARE(linhasCart(), 3);
    QCOMPARE(gruposNoCart(), 2);
    // The pizza by its dearest flavour, 50, and the soft drink, 6.
    QCOMPARE(textoDe(v.get(), "label_valor_2"), QString("56.00"));
}

void TstVendaCardapio::semSabor()
{
    auto v = abrir();
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    // No flavour has been picked, so the button must stop at the message and add nothing to the
    // cart.
    clicar(v.get(), "pushButton_inseriritem_2");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Erro de seleção"});
    QCOMPARE(driver.textos(), QStringList{"Favor selecionar pelo menos um sabor"});
    QCOMPARE(linhasCart(), 0);
}

void TstVendaCardapio::itemPesado_data()
{
    // The digits typed on the keypad and the cart rows expected from them. Enter without a digit
    // must add no row.
    QTest::addColumn<QString>("digitos");
    QTest::addColumn<int>("linhas");
    QTest::newRow("350 gramas") << "350" << 1;
    QTest::newRow("nada") << "" << 0;
}

void TstVendaCardapio::itemPesado()
{
    QFETCH(QString, digitos);
    QFETCH(int, linhas);
    auto v = abrir();
    escolherSecao(v.get(), "Granel");
    {
        ModalDriver driver;
        driver.responderDialogo([digitos](QWidget *w) { teclar(w, digitos); });
        duploClique(v.get(), "Queijo");
        QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    }
    QCOMPARE(linhasCart(), linhas);
    // The weight, price and edit checks need a row, so the case without digits ends here.
    if (!linhas)
        return;
    // 350 grams are stored as 0.35. The 10.50 expected below is that quantity at a price of 30:
    // 0.35 x 30 = 10.50.
    QCOMPARE(m_db->valor("select qde from cart").toDouble(), 0.35);
    QCOMPARE(linhasCart("vendafrac=0 and obs=''"), 1);
    QCOMPARE(textoDe(v.get(), "label_valor_2"), QString("10.50"));

    ModalDriver edicao;
    edicao.responder(QMessageBox::Ok);
    auto *grade = filho<QTableWidget>(v.get(), "tableWidget_carrinho_2");
    // The signal is emitted on the grid directly, so no mouse position is needed to ask for an
    // edit of row 0.
    emit grade->doubleClicked(grade->model()->index(0, 2));
    // The box came, and no chooser after it.
    QVERIFY2(edicao.ok(), qPrintable(edicao.relatorio()));
    QCOMPARE(edicao.titulos(), QStringList{"Editar item"});
    QCOMPARE(edicao.textos(), QStringList{"Item com venda fracionada/variável não permite edição"});
}

void TstVendaCardapio::precoVariavel()
{
    auto v = abrir();
    escolherSecao(v.get(), "Bebidas");
    ModalDriver preco;
    preco.responderDialogo([](QWidget *w) {
        QCOMPARE(QString(w->metaObject()->className()), QString("PrecoVariavel"));
        // Typed with a decimal comma; the cart has to hold it as 12.50.
        QTest::keyClicks(w->findChild<QLineEdit *>("lineEdit_preco"), "12,50");
        QTest::mouseClick(w->findChild<QPushButton *>("pushButton_ok"), Qt::LeftButton);
    });
    duploClique(v.get(), "Prato do dia");
    QVERIFY2(preco.ok(), qPrintable(preco.relatorio()));
    // concat_ws joins the item id, quantity and price into one text, so a single query checks all
    // three.
    QCOMPARE(m_db->valor("select concat_ws(':', id_cardapio, qde, preco) from cart").toString(),
             QString("7:1:12.50"));
    QVERIFY(v->idsSabores.isEmpty());
    QCOMPARE(textoDe(v.get(), "label_valor_2"), QString("12.50"));
}

// Editing an item opens the chooser on its group; confirming replaces it.
void TstVendaCardapio::editarItem()
{
    auto v = abrir();
    escolherSecao(v.get(), "Bebidas");
    {
        Escolhedor escolha;
        duploClique(v.get(), "Refrigerante");
        QVERIFY2(escolha.ok(), qPrintable(escolha.relatorio()));
    }
    // Kept to prove that the edit replaces the row: afterwards this id must count 0 while the cart
    // still has one row.
    const int antiga = m_db->valor("select id_cart from cart").toInt();
    auto *grade = filho<QTableWidget>(v.get(), "tableWidget_carrinho_2");
    {
        // The chooser sets 3 in each of its lines, and the soft drink at 6 then makes 3 x 6 =
        // 18.00.
        Escolhedor edicao(3);
        emit grade->doubleClicked(grade->model()->index(0, 2));
        QVERIFY2(edicao.ok(), qPrintable(edicao.relatorio()));
        QCOMPARE(edicao.escolhidos, QList<int>{5});
    }
    QCOMPARE(linhasCart(), 1);
    QCOMPARE(linhasCart(QString("id_cart=%1").arg(antiga)), 0);
    QCOMPARE(gruposNoCart(), 1);
    QCOMPARE(m_db->valor("select qde from cart").toDouble(), 3.0);
    QCOMPARE(grade->rowCount(), 1);
    QCOMPARE(textoDe(v.get(), "label_valor_2"), QString("18.00"));
}

void TstVendaCardapio::apagarELimpar()
{
    auto v = abrir();
    // Rows 1 and 2 form one item, a pizza and its add-on, and row 3 is another. Row 4 belongs to
    // another station and row 5 to another user, so deleting and clearing must leave both.
    QVERIFY(m_db->exec(
        "insert into cart (id_cart, id_usuario, id_cardapio, qde, obs, hora, preco, hostname,"
        " vendafrac) values (1, 3, 1, 1, '', 1000, 40, 'caixa-1', 1),"
        " (2, 3, 4, 1, '', 1000, 4, 'caixa-1', 1), (3, 3, 5, 1, '', 1001, 6, 'caixa-1', 1),"
        " (4, 3, 5, 1, '', 1001, 6, 'outra', 1), (5, 8, 5, 1, '', 1001, 6, 'caixa-1', 1)"));
    auto *grade = filho<QTableWidget>(v.get(), "tableWidget_carrinho_2");
    // Reading the cart again is what any insert does; here the header click does it.
    QueryUtility::LerCart(gHostName, v->modelCart);
    // Fills the grid from the model, so it has to come after LerCart(). The rows were inserted by
    // SQL, without the screen taking part.
    v->montaCarrinho(v->modelCart, grade);

    {
        ModalDriver nada;
        nada.responder(QMessageBox::Ok);
        clicar(v.get(), "pushButton_apagaritemcarrinho_2");
        QVERIFY2(nada.ok(), qPrintable(nada.relatorio()));
        QCOMPARE(nada.titulos(), QStringList{"Seleção"});
        QCOMPARE(nada.textos(), QStringList{"Nenhum item selecionado"});
    }

    // Row 0 is the pizza's only flavour. Its add-on goes with it, which leaves one row, the drink
    // at 6.00.
    grade->setCurrentCell(0, 2);
    clicar(v.get(), "pushButton_apagaritemcarrinho_2");
    QCOMPARE(linhasCart(), 1);
    QCOMPARE(grade->rowCount(), 1);
    QCOMPARE(textoDe(v.get(), "label_valor_2"), QString("6.00"));

    {
        ModalDriver nao;
        nao.responderTexto("Não");
        clicar(v.get(), "pushButton_limparcarrinho_2");
        QVERIFY2(nao.ok(), qPrintable(nao.relatorio()));
        QCOMPARE(nao.titulos(), QStringList{"Limpar Carrinho"});
        QCOMPARE(linhasCart(), 1);
    }

    ModalDriver sim;
    sim.responderTexto("Sim");
    clicar(v.get(), "pushButton_limparcarrinho_2");
    QVERIFY2(sim.ok(), qPrintable(sim.relatorio()));
    QCOMPARE(linhasCart(), 0);
    // The clear is limited to this user at this station: 0 rows remain there and the 2 rows of
    // others stay in the table.
    QCOMPARE(m_db->contar("cart"), 2);
    QCOMPARE(textoDe(v.get(), "label_total_2"), QString("0.00"));
}

void TstVendaCardapio::totais_data()
{
    QTest::addColumn<int>("config");
    QTest::addColumn<double>("taxa");
    QTest::addColumn<double>("desconto");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("total");
    // The cart has flavours at 30 and 40. Config 0 charges the dearer, 40, and 2 the average, 35.
    // The total is value plus fee minus discount, but not under zero: 40 + 5 - 60 gives 0.00.
    QTest::newRow("pela maior") << 0 << 5.0 << 0.0 << "40.00" << "45.00";
    QTest::newRow("pela média") << 2 << 5.0 << 0.0 << "35.00" << "40.00";
    QTest::newRow("desconto acima da soma") << 0 << 5.0 << 60.0 << "40.00" << "0.00";
    QTest::newRow("desconto igual à soma") << 0 << 0.0 << 40.0 << "40.00" << "0.00";
}

void TstVendaCardapio::totais()
{
    QFETCH(int, config);
    QFETCH(double, taxa);
    QFETCH(double, desconto);
    QFETCH(QString, valor);
    QFETCH(QString, total);
    auto v = abrir();
    // Set before the cart is read and priced below, so that the rule of this row is the one
    // applied.
    gLojaConfig = config;
    QVERIFY(m_db->exec(
        "insert into cart (id_usuario, id_cardapio, qde, obs, hora, preco, hostname, vendafrac)"
        " values (3, 1, 1, '', 1000, 30, 'caixa-1', 1), (3, 2, 1, '', 1000, 40, 'caixa-1', 1)"));
    v->taxaEntrega = taxa;
    v->desconto = desconto;
    // The order of the calls matters: the rows go from the table to the model, from there to the
    // grid, then the sum is made, and the labels are written last.
    QueryUtility::LerCart(gHostName, v->modelCart);
    v->montaCarrinho(v->modelCart, filho<QTableWidget>(v.get(), "tableWidget_carrinho_2"));
    v->calculaTotalCarrinho();
    v->AtualizaTotal(v->tela, filho<QLabel>(v.get(), "label_total_2"),
                     filho<QLabel>(v.get(), "label_valorentrega_2"),
                     filho<QLabel>(v.get(), "label_valor_2"));
    QCOMPARE(textoDe(v.get(), "label_valor_2"), valor);
    QCOMPARE(textoDe(v.get(), "label_total_2"), total);
    QCOMPARE(textoDe(v.get(), "label_valorentrega_2"), QString::number(taxa, 'f', 2));
}

// The fee is waived at exactly the free-delivery minimum, or when a phone
// order is picked up at the counter; without an address there is no pickup.
void TstVendaCardapio::retiradaNoBalcao()
{
    auto v = abrir();
    // Captures by reference: a unique_ptr cannot be copied, and each call has to see the fields as
    // they were just changed.
    auto atualizar = [&] {
        v->AtualizaTotal(v->tela, filho<QLabel>(v.get(), "label_total_2"),
                         filho<QLabel>(v.get(), "label_valorentrega_2"),
                         filho<QLabel>(v.get(), "label_valor_2"));
    };
    auto *retirar = filho<QCheckBox>(v.get(), "checkBox_retirarBalcao");
    QVERIFY(!retirar->isEnabled());

    // 80.10 against a minimum of 80.1 is the limit case. The fee of 7 is shown as a discount, so
    // the total stays at 80.10.
    v->valorItens = 80.10;
    v->taxaEntrega = 7;
    v->taxaEntregaCliente = 7;
    v->idEndereco = 5;
    v->entregaGratisAtiva = true;
    v->valorMinEntregaGratis = 80.1;
    atualizar();
    QCOMPARE(textoDe(v.get(), "label_desconto"), QString("7.00"));
    QCOMPARE(textoDe(v.get(), "label_total_2"), QString("80.10"));
    QVERIFY(retirar->isEnabled());

    // Ten cents under the minimum the fee is charged: 80.00 + 7.00 = 87.00.
    v->valorItens = 80.0;
    atualizar();
    QCOMPARE(textoDe(v.get(), "label_desconto"), QString("0.00"));
    QCOMPARE(textoDe(v.get(), "label_total_2"), QString("87.00"));

    // The value is still below the minimum, so the 7.00 can come only from the pickup box.
    retirar->setChecked(true);
    atualizar();
    QCOMPARE(textoDe(v.get(), "label_desconto"), QString("7.00"));

    // 0 means no address. The box was ticked a moment ago, so it must be both unticked and
    // disabled.
    v->idEndereco = 0;
    atualizar();
    QVERIFY(!retirar->isChecked());
    QVERIFY(!retirar->isEnabled());
    QCOMPARE(textoDe(v.get(), "label_desconto"), QString("7.00"));
}

void TstVendaCardapio::limparValores_data()
{
    QTest::addColumn<int>("tela");
    QTest::addColumn<QString>("entrega");
    // Screen 0 writes 0.00 to the fee label, while screen 1 leaves it without text.
    QTest::newRow("telefone") << 0 << "0.00";
    QTest::newRow("balcão") << 1 << "";
}

void TstVendaCardapio::limparValores()
{
    QFETCH(int, tela);
    QFETCH(QString, entrega);
    auto v = abrir();
    // The note, fee and discount get values first, so that the empty field and the zeros checked
    // below are the work of LimparValores().
    filho<QLineEdit>(v.get(), "lineEdit_obsfinal")->setText("sem talher");
    v->taxaEntrega = 5;
    v->desconto = 2;
    v->LimparValores(tela, filho<QLabel>(v.get(), "label_valor_2"),
                     filho<QLabel>(v.get(), "label_total_2"),
                     filho<QLabel>(v.get(), "label_valorentrega_2"),
                     filho<QLineEdit>(v.get(), "lineEdit_obsfinal"));
    QCOMPARE(textoDe(v.get(), "label_valorentrega_2"), entrega);
    QCOMPARE(textoDe(v.get(), "label_total_2"), QString("0.00"));
    QVERIFY(filho<QLineEdit>(v.get(), "lineEdit_obsfinal")->text().isEmpty());
    QCOMPARE(v->taxaEntrega, 0.0);
    QCOMPARE(v->desconto, 0.0);
}

// Provides main() with the application object that widgets need. The moc file is included below
// because a Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TstVendaCardapio)
#include "tst_vendacardapio.moc"
