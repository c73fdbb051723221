/*
 * Checks what Ok on the goods receipt writes, first by calling the saving routine on a filled
 * LancamentoEntrada, then through the screen. A screen test builds an Entrada, loads a row by
 * emitting a table's double click or types into the empty form, fills the fields, presses Ok and
 * reads the tables back with SQL. Dialogs are modal, so their answers must be queued in a
 * ModalDriver before the click that opens them. One database serves the whole class and the
 * fixture is loaded again before each test, so expected numbers are the fixture's plus what the
 * test did.
 */
#include "stock/entrada.h"
#include "stock/gravacaoentrada.h"
#include "support/colunamodelo.h"
#include "support/dialogosteste.h"
#include "support/estoquefixture.h"
#include "support/filho.h"
#include "support/gatilhofalha.h"
#include "support/modaldriver.h"
#include "support/testdatabase.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace EstoqueFicticio;

// "Ok" of the goods receipt: a stock line edited, a quantity added to an
// existing price line, or a new price line (and item) created.
class TstEntradaGravacao : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    // The routine, straight against the database.
    void criarPrecoComItem();
    void criarPrecoFalhaDesfazTudo_data();
    void criarPrecoFalhaDesfazTudo();
    void lancamentoParcial_data();
    void lancamentoParcial();

    // The screen.
    void novoItemPelaEntrada();
    void itemJaCadastrado();
    void novoTamanhoDoItemEscolhido();
    void precoExistente();
    void precoExistenteFalhaNaEntrada();
    void lancarEmDuasVezes();
    void editarLinhaEstoque();
    void editarLinhaEstoqueFalha();
    void verificacoes_data();
    void verificacoes();
    void itemDigitadoSemEntrada();
    void quantidadePesada();

private:
    static void carregar(Entrada &t, int idEntrada);
    static void escolher(Entrada &t, const char *combo, const QString &texto);
    static void ok(Entrada &t, ModalDriver &driver);
    static QList<int> idsListados(Entrada &t);
    QString linha(const QString &sql);

    // Null until initTestCase creates it, then shared by all the tests; only the data in it is
    // renewed between them.
    QScopedPointer<TestDatabase> m_db;
};

void TstEntradaGravacao::initTestCase()
{
    // Created here and not in a constructor, so that a database that does not come up is reported
    // as a failure with its message; Qt Test then skips the test functions.
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
}

void TstEntradaGravacao::init()
{
    // Qt Test calls init before each test function and again before each data row, so stock, price
    // lines or entries changed by one row cannot shift the counts the next one expects.
    QString erro;
    QVERIFY2(carregarEstoqueFicticio(&erro), qPrintable(erro));
}

QString TstEntradaGravacao::linha(const QString &sql)
{
    // The queries join their columns with concat_ws, so one comparison covers a whole row and a
    // failure prints all of it. concat_ws leaves nulls out: a null column shortens the text
    // instead of leaving an empty place between two bars.
    return m_db->valor(sql).toString();
}

QList<int> TstEntradaGravacao::idsListados(Entrada &t)
{
    // Column 0 of the list holds the entry's id. The ids come back in row order, so a position in
    // this list is also the row number in the view.
    return colunaInt(*filho<QTableView>(&t, "tableView_entrada")->model(), 0);
}

void TstEntradaGravacao::carregar(Entrada &t, int idEntrada)
{
    // The signal is emitted directly, which needs no visible window and no mouse position. If
    // loading the entry brings up the picker, the emit returns only after that dialog is closed,
    // so its answer must be queued before calling this.
    auto *view = filho<QTableView>(&t, "tableView_entrada");
    const int l = idsListados(t).indexOf(idEntrada);
    // A failed check in a helper returns from the helper alone: the test is marked as failed, but
    // its following lines still run.
    QVERIFY(l >= 0);
    emit view->doubleClicked(view->model()->index(l, 3));
}

void TstEntradaGravacao::escolher(Entrada &t, const char *combo, const QString &texto)
{
    auto *c = filho<QComboBox>(&t, combo);
    const int i = c->findText(texto);
    // setCurrentIndex(-1) would quietly clear the combo, and the test would then fail later at a
    // point far from the cause, so the missing text is reported here.
    QVERIFY2(i >= 0, qPrintable(texto));
    c->setCurrentIndex(i);
}

void TstEntradaGravacao::ok(Entrada &t, ModalDriver &driver)
{
    // Whatever Ok opens is answered by the driver during the click, so by the next line the saving
    // is over and the driver can tell whether the dialogs went as scripted.
    QTest::mouseClick(filho<QPushButton>(&t, "pushButton_ajuste"), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
}

// The pen entry as a new Insumos item in size Lata, section Bebidas.
static LancamentoEntrada canetaNova()
{
    // The ids are those the screen test reaches by name: type 4 for Insumos, size 3 for Lata, menu
    // 2 for Bebidas. The entry is the row the queries address as id_entrada=1. Quantities and
    // price are left to each test.
    LancamentoEntrada l;
    l.idEntrada = EstoqueFicticio::EntradaCaneta;
    l.idTipo = 4;
    l.idTamanho = 3;
    l.idMenu = 2;
    l.codigo = QStringLiteral("CAN.AZ.01");
    l.descricao = QStringLiteral("Caneta azul");
    return l;
}

void TstEntradaGravacao::criarPrecoComItem()
{
    LancamentoEntrada l = canetaNova();
    l.cBarras = QStringLiteral("7890001");
    l.quantidade = 10;
    // Received and posted now are both 10, so the entry is used up by this one posting and must
    // end with entrada at 1.
    l.qtdeEntrada = 10;
    // Three decimals on purpose: the price line is expected to hold 14.00, so 13.999 has to be
    // rounded to cents and not cut to 13.99.
    l.precoVenda = 13.999;
    QVERIFY(GravacaoEntrada::criarPreco(&l));
    // The routine takes a pointer because it hands the new keys back in the same structure; the
    // queries below find the created rows through them.
    QVERIFY(l.idItem > 0);
    QVERIFY(l.idPreco > 0);
    // The description is expected in both item_nome and item_descricao, and 255 is the cean of an
    // item created this way.
    QCOMPARE(linha(QStringLiteral("select concat_ws('|', item_nome, item_descricao, id_tipo, cean) from item"
                                  " where id_item=%1").arg(l.idItem)),
             QStringLiteral("Caneta azul|Caneta azul|4|255"));
    QCOMPARE(linha(QStringLiteral("select concat_ws('|', id_item, id_tamanho, id, preco, ativo, vendafrac,"
                                  " validade, variavel, cbarraspreco) from preco where id_preco=%1")
                       .arg(l.idPreco)),
             QStringLiteral("%1|3|CAN.AZ.01|14.00|1|1|0|0|7890001").arg(l.idItem));
    QCOMPARE(linha(QStringLiteral("select concat_ws('|', id_menu, ativo) from cardapio where id_preco=%1")
                       .arg(l.idPreco)),
             QStringLiteral("2|1"));
    QCOMPARE(m_db->valor(QStringLiteral("select quant from estoque where id_preco=%1").arg(l.idPreco))
                 .toDouble(), 10.0);
    QCOMPARE(linha(QStringLiteral("select concat_ws('|', entrada, qtde_ins) from entrada where id_entrada=1")),
             QStringLiteral("1|10.000"));
}

void TstEntradaGravacao::criarPrecoFalhaDesfazTudo_data()
{
    // Each row names the table whose write is made to fail, covering every table that creating a
    // price line touches. Wherever the failure falls, the expected result is the same.
    QTest::addColumn<QString>("tabela");
    QTest::newRow("item") << "item";
    QTest::newRow("preço") << "preco";
    QTest::newRow("cardápio") << "cardapio";
    QTest::newRow("estoque") << "estoque";
    QTest::newRow("entrada") << "entrada";
}

void TstEntradaGravacao::criarPrecoFalhaDesfazTudo()
{
    QFETCH(QString, tabela);
    GatilhosFalha gatilhos(*m_db);
    // The entry already exists and is only updated, while the other four tables receive new rows.
    // A trigger on the wrong event would never fire and the save would succeed.
    QVERIFY(gatilhos.criar(tabela, tabela == QLatin1String("entrada") ? QStringLiteral("before update")
                                                                      : QStringLiteral("before insert")));
    const int itens = m_db->contar(QStringLiteral("item"));
    const int precos = m_db->contar(QStringLiteral("preco"));
    LancamentoEntrada l = canetaNova();
    l.quantidade = 10;
    l.qtdeEntrada = 10;
    QVERIFY(!GravacaoEntrada::criarPreco(&l));
    // The keys must read 0 after a failure, even if an insert had already produced one; otherwise
    // the caller would hold the id of a row that was rolled back.
    QCOMPARE(l.idItem, 0);
    QCOMPARE(l.idPreco, 0);
    QCOMPARE(m_db->contar(QStringLiteral("item")), itens);
    QCOMPARE(m_db->contar(QStringLiteral("preco")), precos);
    // The fixture has one cardapio row in menu 2 and two estoque rows, so these counts show that
    // nothing was added to either.
    QCOMPARE(m_db->contar(QStringLiteral("cardapio"), QStringLiteral("id_menu=2")), 1);
    QCOMPARE(m_db->contar(QStringLiteral("estoque")), 2);
    QCOMPARE(linha(QStringLiteral("select concat_ws('|', entrada, qtde_ins) from entrada where id_entrada=1")),
             QStringLiteral("0|0.000"));
}

void TstEntradaGravacao::lancamentoParcial_data()
{
    // Received, posted before and posting now give the new total, and the entry closes when the
    // total reaches what was received. 0 + 4 of 10 stays open as "0|4.000"; 4 + 6 closes it; 4 + 7
    // closes it too and keeps the true total, 11.000.
    QTest::addColumn<double>("recebido");
    QTest::addColumn<double>("antes");
    QTest::addColumn<double>("agora");
    QTest::addColumn<QString>("resultado");
    QTest::newRow("parte") << 10.0 << 0.0 << 4.0 << "0|4.000";
    QTest::newRow("o resto") << 10.0 << 4.0 << 6.0 << "1|10.000";
    QTest::newRow("além do recebido") << 10.0 << 4.0 << 7.0 << "1|11.000";
    QTest::newRow("pesado") << 2.5 << 0.0 << 2.5 << "1|2.500";
    // In binary doubles 0.1 + 0.2 is 0.30000000000000004, so a plain test for equality with 0.3
    // would leave this entry open.
    QTest::newRow("décimos que somam") << 0.3 << 0.1 << 0.2 << "1|0.300";
}

void TstEntradaGravacao::lancamentoParcial()
{
    QFETCH(double, recebido);
    QFETCH(double, antes);
    QFETCH(double, agora);
    QFETCH(QString, resultado);
    LancamentoEntrada l;
    // Only the entry's own update is called here; no item or price line is needed. The new total
    // comes from qtdeIns in the structure plus quantidade, which is why both are set although the
    // database row still has 0 posted.
    l.idEntrada = EntradaCaneta;
    l.descricao = QStringLiteral("Caneta azul esferográfica");
    l.qtdeEntrada = recebido;
    l.qtdeIns = antes;
    l.quantidade = agora;
    QVERIFY(GravacaoEntrada::atualizarEntrada(l));
    QCOMPARE(linha(QStringLiteral("select concat_ws('|', entrada, qtde_ins) from entrada where id_entrada=1")),
             resultado);
}

void TstEntradaGravacao::novoItemPelaEntrada()
{
    Entrada t;
    carregar(t, EntradaCaneta);
    escolher(t, "comboBox_tipo", QStringLiteral("Insumos"));
    escolher(t, "comboBox_tamanho", QStringLiteral("Lata"));
    escolher(t, "comboBox_menu", QStringLiteral("Bebidas"));
    // Nothing is queued: creating a new price line is expected to finish without any dialog, which
    // the empty list of records confirms.
    ModalDriver driver;
    ok(t, driver);
    QCOMPARE(driver.registros().size(), 0);
    const int idItem = m_db->valor(QStringLiteral("select id_item from item where item_nome="
                                                  "'Caneta azul esferográfica'")).toInt();
    QVERIFY(idItem > 0);
    // The pen must exist exactly once, so the save neither repeated the item nor split it into
    // two.
    QCOMPARE(m_db->contar(QStringLiteral("item"), QStringLiteral("item_nome like 'Caneta%'")), 1);
    QCOMPARE(linha(QStringLiteral("select concat_ws('|', item_descricao, id_tipo, cean) from item where"
                                  " id_item=%1").arg(idItem)),
             QStringLiteral("Caneta azul esferográfica|4|255"));
    // ifnull is needed because concat_ws would drop a null barcode unseen. The expected text ends
    // with a bar, so the column must hold an empty text and not null.
    QCOMPARE(linha(QStringLiteral("select concat_ws('|', id_tamanho, id, preco, ativo, vendafrac, validade,"
                                  " variavel, ifnull(cbarraspreco, 'nulo')) from preco where id_item=%1")
                       .arg(idItem)),
             QStringLiteral("3|CAN.AZ.01|14.00|1|1|0|0|"));
    const int idPreco = m_db->valor(QStringLiteral("select id_preco from preco where id_item=%1").arg(idItem))
                            .toInt();
    QCOMPARE(linha(QStringLiteral("select concat_ws('|', id_menu, ativo) from cardapio where id_preco=%1")
                       .arg(idPreco)),
             QStringLiteral("2|1"));
    QCOMPARE(m_db->valor(QStringLiteral("select quant from estoque where id_preco=%1").arg(idPreco)).toDouble(),
             10.0);
    QCOMPARE(linha(QStringLiteral("select concat_ws('|', entrada, qtde_ins) from entrada where id_entrada=1")),
             QStringLiteral("1|10.000"));
    // A fully posted entry leaves the list at once, without the screen being opened again, and the
    // form is emptied for the next one.
    QVERIFY(!idsListados(t).contains(EntradaCaneta));
    QCOMPARE(filho<QLineEdit>(&t, "lineEdit_codigo")->text(), QString());
}

void TstEntradaGravacao::itemJaCadastrado()
{
    // Code "10" already names Pizza Calabresa in Grande and Broto.
    Entrada t;
    ModalDriver driver;
    fecharDialogo(driver);   // the picker, closed without a choice
    carregar(t, EntradaPizza);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    escolher(t, "comboBox_tamanho", QStringLiteral("Grande"));
    const int precos = m_db->contar(QStringLiteral("preco"));
    // Queued before Ok because the refusal comes as a message box. The driver still has the picker
    // on record, so the titles below list both dialogs in the order they appeared.
    driver.responder(QMessageBox::Ok);
    ok(t, driver);
    QCOMPARE(driver.titulos(), (QStringList{"Itens cadastrados", "Entrada de dados"}));
    QCOMPARE(driver.textos().last(), QStringLiteral("Sistema já possui item cadastrado"));
    // The refusal has to come before any write: no price line is added and the entry stays open
    // for another try.
    QCOMPARE(m_db->contar(QStringLiteral("preco")), precos);
    QCOMPARE(linha(QStringLiteral("select entrada from entrada where id_entrada=4")), QStringLiteral("0"));
}

void TstEntradaGravacao::novoTamanhoDoItemEscolhido()
{
    Entrada t;
    ModalDriver driver;
    // Closing the picker without a choice still keeps the item found for the code, but ties the
    // entry to no price line, so Ok creates one.
    fecharDialogo(driver);
    carregar(t, EntradaFarinha);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    // The first line's item and category are kept; another size is chosen.
    QCOMPARE(filho<QComboBox>(&t, "comboBox_tipo")->currentText(), QStringLiteral("Insumos"));
    escolher(t, "comboBox_tamanho", QStringLiteral("Grande"));
    const int itens = m_db->contar(QStringLiteral("item"));
    ok(t, driver);
    // Item 6 is reused: the item count stays the same while its price lines go from one to two.
    QCOMPARE(m_db->contar(QStringLiteral("item")), itens);
    QCOMPARE(m_db->contar(QStringLiteral("preco"), QStringLiteral("id_item=6")), 2);
    const int idPreco = m_db->valor(QStringLiteral("select id_preco from preco where id_item=6 and"
                                                   " id_tamanho=1")).toInt();
    QVERIFY(idPreco > 0);
    QCOMPARE(linha(QStringLiteral("select id from preco where id_preco=%1").arg(idPreco)), QStringLiteral("F1"));
    QCOMPARE(m_db->contar(QStringLiteral("cardapio"), QStringLiteral("id_preco=%1").arg(idPreco)), 1);
    QCOMPARE(m_db->valor(QStringLiteral("select quant from estoque where id_preco=%1").arg(idPreco)).toDouble(),
             12.0);
    QCOMPARE(m_db->valor(QStringLiteral("select quant from estoque where id_preco=7")).toDouble(), 24.0);
}

// Loads the flour entry (3 received) tied to price line 7 through the picker.
static void carregarFarinhaNaLinha7(Entrada &t, ModalDriver &driver)
{
    driver.responderDialogo([](QWidget *w) {
        auto *view = w->findChild<QTableView *>(QStringLiteral("tableView_preco"));
        emit view->doubleClicked(view->model()->index(0, 5));
    });
    auto *view = filho<QTableView>(&t, "tableView_entrada");
    const int l = colunaInt(*view->model(), 0).indexOf(EstoqueFicticio::EntradaFarinha);
    QVERIFY(l >= 0);
    emit view->doubleClicked(view->model()->index(l, 3));
}

void TstEntradaGravacao::precoExistente()
{
    // Both updates run before the screen is built, since the list is filled during construction.
    // Small numbers make the sum easy to tell: 5 in stock plus 3 received.
    QVERIFY(m_db->exec({QStringLiteral("update estoque set quant=5 where id_preco=7"),
                        QStringLiteral("update entrada set qtde=3 where id_entrada=5")}));
    Entrada t;
    ModalDriver driver;
    carregarFarinhaNaLinha7(t, driver);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(filho<QComboBox>(&t, "comboBox_tamanho")->currentText(), QStringLiteral("Kg"));
    // The keypad is modal too, so its reply is queued before the price button is clicked.
    responderKeypad(driver, QStringLiteral("22.5"));
    QTest::mouseClick(filho<QPushButton>(&t, "pushButton_venda"), Qt::LeftButton);
    // Unlike creating a line, adding to an existing one ends with a confirmation box that needs an
    // answer.
    driver.responder(QMessageBox::Ok);
    ok(t, driver);
    QCOMPARE(driver.textos().last(), QStringLiteral("Gravação de dados Ok!"));
    QCOMPARE(driver.titulos().last(), QStringLiteral("Entrada de dados"));
    // 5 + 3 = 8: the quantity is added to the stock, not put in its place.
    QCOMPARE(m_db->valor(QStringLiteral("select quant from estoque where id_preco=7")).toDouble(), 8.0);
    // The price typed on the keypad replaces the old one, while the barcode, which the test never
    // touches, stays on the line.
    QCOMPARE(linha(QStringLiteral("select concat_ws('|', preco, cbarraspreco) from preco where id_preco=7")),
             QStringLiteral("22.50|789100"));
    QCOMPARE(linha(QStringLiteral("select concat_ws('|', entrada, qtde_ins) from entrada where id_entrada=5")),
             QStringLiteral("1|3.000"));
    QVERIFY(!idsListados(t).contains(EntradaFarinha));
}

void TstEntradaGravacao::precoExistenteFalhaNaEntrada()
{
    // These updates must come before the trigger below, which would refuse the change to entrada
    // as well.
    QVERIFY(m_db->exec({QStringLiteral("update estoque set quant=5 where id_preco=7"),
                        QStringLiteral("update entrada set qtde=3 where id_entrada=5")}));
    GatilhosFalha gatilhos(*m_db);
    QVERIFY(gatilhos.criar(QStringLiteral("entrada"), QStringLiteral("before update")));
    Entrada t;
    ModalDriver driver;
    carregarFarinhaNaLinha7(t, driver);
    driver.responder(QMessageBox::Ok);
    ok(t, driver);
    QCOMPARE(driver.textos().last(), QStringLiteral("Erro na atualização de estoque"));
    QCOMPARE(driver.registros().last().classe, QStringLiteral("QMessageBox"));
    // Still 5 and not 8: stock may not keep the addition when the entry could not be marked, or
    // posting the same entry again would count it twice.
    QCOMPARE(m_db->valor(QStringLiteral("select quant from estoque where id_preco=7")).toDouble(), 5.0);
    QVERIFY(idsListados(t).contains(EntradaFarinha));
}

void TstEntradaGravacao::lancarEmDuasVezes()
{
    Entrada t;
    carregar(t, EntradaCaneta);
    escolher(t, "comboBox_tipo", QStringLiteral("Insumos"));
    escolher(t, "comboBox_tamanho", QStringLiteral("Lata"));
    ModalDriver driver;
    // 4 of the 10 received are posted first, so the entry must stay open with 4 recorded and 6 to
    // go.
    responderKeypad(driver, QStringLiteral("4"));
    QTest::mouseClick(filho<QPushButton>(&t, "pushButton_qtde"), Qt::LeftButton);
    ok(t, driver);
    const int idPreco = m_db->valor(QStringLiteral("select id_preco from preco where id='CAN.AZ.01'")).toInt();
    QCOMPARE(m_db->valor(QStringLiteral("select quant from estoque where id_preco=%1").arg(idPreco)).toDouble(),
             4.0);
    QCOMPARE(linha(QStringLiteral("select concat_ws('|', entrada, qtde_ins) from entrada where id_entrada=1")),
             QStringLiteral("0|4.000"));
    // Still listed, with 4 posted.
    auto *view = filho<QTableView>(&t, "tableView_entrada");
    const int l = idsListados(t).indexOf(EntradaCaneta);
    QVERIFY(l >= 0);
    // Column 8 of the list shows the quantity already posted, refreshed by the save without
    // building the screen again.
    QCOMPARE(view->model()->index(l, 8).data().toDouble(), 4.0);

    // Loaded again it proposes the rest; its code now names the new line.
    driver.responderDialogo([](QWidget *w) {
        auto *v = w->findChild<QTableView *>(QStringLiteral("tableView_preco"));
        emit v->doubleClicked(v->model()->index(0, 5));
    });
    carregar(t, EntradaCaneta);
    // The proposal is what was received less what was posted: 10 - 4 = 6.
    QCOMPARE(filho<QPushButton>(&t, "pushButton_qtde")->text(), QStringLiteral("6"));
    driver.responder(QMessageBox::Ok);
    ok(t, driver);
    // The same price line as before goes from 4 to 10, so the second posting added to it and did
    // not create another.
    QCOMPARE(m_db->valor(QStringLiteral("select quant from estoque where id_preco=%1").arg(idPreco)).toDouble(),
             10.0);
    QCOMPARE(linha(QStringLiteral("select concat_ws('|', entrada, qtde_ins) from entrada where id_entrada=1")),
             QStringLiteral("1|10.000"));
    QVERIFY(!idsListados(t).contains(EntradaCaneta));
}

// Pizza Calabresa Grande (price line 1), 10 in stock, is the second stock row.
static void carregarLinhaCalabresa(Entrada &t)
{
    // The stock table is a different view from the entry list, and a row loaded from it is edited
    // and not received. The row is looked up by the name in column 3, so the test must call this
    // before changing that name.
    auto *view = filho<QTableView>(&t, "tableView_estoque");
    const int l = textosColuna(*view->model(), 3).indexOf(QStringLiteral("Pizza Calabresa"));
    QVERIFY(l >= 0);
    emit view->doubleClicked(view->model()->index(l, 3));
}

void TstEntradaGravacao::editarLinhaEstoque()
{
    // A cean other than the 255 given to new items shows that editing leaves the column alone.
    QVERIFY(m_db->exec(QStringLiteral("update item set cean='3' where id_item=1")));
    Entrada t;
    carregarLinhaCalabresa(t);
    filho<QLineEdit>(&t, "lineEdit_descricao_2")->setText(QStringLiteral("Calabresa especial"));
    ModalDriver driver;
    responderKeypad(driver, QStringLiteral("7"));
    QTest::mouseClick(filho<QPushButton>(&t, "pushButton_qtde"), Qt::LeftButton);
    responderKeypad(driver, QStringLiteral("49.9"));
    QTest::mouseClick(filho<QPushButton>(&t, "pushButton_venda"), Qt::LeftButton);
    ok(t, driver);
    QCOMPARE(driver.caixasDeMensagem(), 0);
    // Editing a stock line replaces the quantity: 10 becomes 7, not 17.
    QCOMPARE(m_db->valor(QStringLiteral("select quant from estoque where id_preco=1")).toDouble(), 7.0);
    QCOMPARE(linha(QStringLiteral("select concat_ws('|', item_nome, item_descricao, id_tipo, cean) from item"
                                  " where id_item=1")),
             QStringLiteral("Calabresa especial|Calabresa especial|1|3"));
    QCOMPARE(linha(QStringLiteral("select concat_ws('|', id_tamanho, id, preco) from preco where id_preco=1")),
             QStringLiteral("1|10|49.90"));
    QCOMPARE(filho<QLineEdit>(&t, "lineEdit_descricao_2")->text(), QString());
}

void TstEntradaGravacao::editarLinhaEstoqueFalha()
{
    GatilhosFalha gatilhos(*m_db);
    // The test types no new price, yet the trigger has to fire: Ok updates the price line on each
    // edit of a stock row, whatever field was changed.
    QVERIFY(gatilhos.criar(QStringLiteral("preco"), QStringLiteral("before update")));
    Entrada t;
    carregarLinhaCalabresa(t);
    filho<QLineEdit>(&t, "lineEdit_descricao_2")->setText(QStringLiteral("Calabresa especial"));
    ModalDriver driver;
    responderKeypad(driver, QStringLiteral("7"));
    QTest::mouseClick(filho<QPushButton>(&t, "pushButton_qtde"), Qt::LeftButton);
    driver.responder(QMessageBox::Ok);
    ok(t, driver);
    QCOMPARE(driver.titulos().last(), QStringLiteral("Entrada de dados"));
    QCOMPARE(driver.textos().last(), QStringLiteral("Erro na atualização de estoque"));
    // The item's name and the stock must both keep their old values although only the price line
    // was refused, so the three writes stand or fall together.
    QCOMPARE(linha(QStringLiteral("select item_nome from item where id_item=1")), QStringLiteral("Pizza Calabresa"));
    QCOMPARE(m_db->valor(QStringLiteral("select quant from estoque where id_preco=1")).toDouble(), 10.0);
    // The form stays as it was.
    QCOMPARE(filho<QLineEdit>(&t, "lineEdit_descricao_2")->text(), QStringLiteral("Calabresa especial"));
}

void TstEntradaGravacao::verificacoes_data()
{
    // caso picks the one field that verificacoes() spoils; the other fields stay valid, so the
    // message can come from that field alone.
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("sem descrição") << "descricao" << "Favor selecionar descrição do item";
    QTest::newRow("sem faixa") << "faixa" << "Selecionar Faixa de %";
    QTest::newRow("sem tamanho") << "tamanho" << "Selecionar tamanho";
    QTest::newRow("sem categoria") << "categoria" << "Selecionar categoria";
    QTest::newRow("descrição em branco") << "branco" << "Descrição do item em branco";
}

void TstEntradaGravacao::verificacoes()
{
    QFETCH(QString, caso);
    QFETCH(QString, mensagem);
    Entrada t;
    // Loading the entry already fills code, description, quantity and band. Type and size are
    // chosen here so that the form would pass before one field is spoiled.
    carregar(t, EntradaCaneta);
    escolher(t, "comboBox_tipo", QStringLiteral("Insumos"));
    escolher(t, "comboBox_tamanho", QStringLiteral("Lata"));
    // An emptied description and one made only of blanks are separate cases with different
    // messages. For the combos, index 0 is the position that counts as nothing chosen.
    if (caso == QLatin1String("descricao"))
        filho<QLineEdit>(&t, "lineEdit_descricao_2")->clear();
    else if (caso == QLatin1String("faixa"))
        filho<QComboBox>(&t, "comboBox_faixa")->setCurrentIndex(0);
    else if (caso == QLatin1String("tamanho"))
        filho<QComboBox>(&t, "comboBox_tamanho")->setCurrentIndex(0);
    else if (caso == QLatin1String("categoria"))
        filho<QComboBox>(&t, "comboBox_tipo")->setCurrentIndex(0);
    else
        filho<QLineEdit>(&t, "lineEdit_descricao_2")->setText(QStringLiteral("   "));
    const int precos = m_db->contar(QStringLiteral("preco"));
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    ok(t, driver);
    // Exactly one box is expected: the first failed check ends the save before anything is
    // written.
    QCOMPARE(driver.titulos(), QStringList{"Entrada de dados"});
    QCOMPARE(driver.textos(), QStringList{mensagem});
    QCOMPARE(m_db->contar(QStringLiteral("preco")), precos);
    QCOMPARE(linha(QStringLiteral("select entrada from entrada where id_entrada=1")), QStringLiteral("0"));
}

void TstEntradaGravacao::itemDigitadoSemEntrada()
{
    // A snapshot of all entries in one text. The order by inside group_concat fixes the sequence,
    // so the comparison at the end does not depend on how the rows are read.
    const QString antes = linha(QStringLiteral("select group_concat(concat_ws('|', id_entrada, entrada,"
                                               " qtde_ins) order by id_entrada) from entrada"));
    Entrada t;
    // The code is typed in small letters and looked up in capitals further down.
    filho<QLineEdit>(&t, "lineEdit_codigo")->setText(QStringLiteral("guard.50"));
    filho<QLineEdit>(&t, "lineEdit_descricao_2")->setText(QStringLiteral("Guardanapo"));
    escolher(t, "comboBox_tipo", QStringLiteral("Insumos"));
    escolher(t, "comboBox_tamanho", QStringLiteral("Kg"));
    ModalDriver driver;
    responderKeypad(driver, QStringLiteral("50"));
    QTest::mouseClick(filho<QPushButton>(&t, "pushButton_qtde"), Qt::LeftButton);
    // No cost: no band needed.
    ok(t, driver);
    QCOMPARE(driver.caixasDeMensagem(), 0);
    const int idPreco = m_db->valor(QStringLiteral("select id_preco from preco where id='GUARD.50'")).toInt();
    QVERIFY(idPreco > 0);
    QCOMPARE(m_db->valor(QStringLiteral("select quant from estoque where id_preco=%1").arg(idPreco)).toDouble(),
             50.0);
    // No menu is chosen in this test, so the line is expected in menu 1.
    QCOMPARE(m_db->contar(QStringLiteral("cardapio"), QStringLiteral("id_preco=%1 and id_menu=1").arg(idPreco)), 1);
    QCOMPARE(linha(QStringLiteral("select group_concat(concat_ws('|', id_entrada, entrada, qtde_ins)"
                                  " order by id_entrada) from entrada")),
             antes);
}

void TstEntradaGravacao::quantidadePesada()
{
    QVERIFY(m_db->exec(QStringLiteral("update entrada set qtde=2.5 where id_entrada=1")));
    Entrada t;
    carregar(t, EntradaCaneta);
    // The fraction has to survive all the way: 2.5 on the button, 2.5 in stock and 2.500 on the
    // entry. Cutting to a whole number anywhere would show up as 2.
    QCOMPARE(filho<QPushButton>(&t, "pushButton_qtde")->text(), QStringLiteral("2.5"));
    escolher(t, "comboBox_tipo", QStringLiteral("Insumos"));
    escolher(t, "comboBox_tamanho", QStringLiteral("Kg"));
    ModalDriver driver;
    ok(t, driver);
    QCOMPARE(m_db->valor(QStringLiteral("select quant from estoque inner join preco using (id_preco)"
                                        " where preco.id='CAN.AZ.01'")).toDouble(), 2.5);
    QCOMPARE(linha(QStringLiteral("select concat_ws('|', entrada, qtde_ins) from entrada where id_entrada=1")),
             QStringLiteral("1|2.500"));
}

// Supplies main() with a QApplication, which the widgets need. The moc file is included after it
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TstEntradaGravacao)
#include "tst_entradagravacao.moc"
