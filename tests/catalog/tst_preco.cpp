/*
 * Exercises the Preco form against a test database: listing, filtering, searching, inserting,
 * changing and deleting price lines. Before each test the made-up menu is loaded again and one
 * promotion is added, so the expected ids and row counts rest on that state. Tests open the form
 * through one helper, act on it through small helpers that find widgets by name, and then compare
 * the form, the message boxes and the tables. Answers to message boxes are queued on the driver
 * before the click, because the box blocks until it is closed.
 */
#include "catalog/preco.h"
#include "core/globais.h"
#include "support/cardapiofixture.h"
#include "support/colunamodelo.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/testdatabase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <memory>

using namespace CardapioFicticio;

namespace {

QLineEdit *campo(Preco &p, const char *nome)
{
    return filho<QLineEdit>(&p, nome);
}

void clicar(Preco &p, const char *nome)
{
    QTest::mouseClick(filho<QPushButton>(&p, nome), Qt::LeftButton);
}

QTableView *itens(Preco &p)
{
    return filho<QTableView>(&p, "tableView_itens");
}

QTableView *precos(Preco &p)
{
    return filho<QTableView>(&p, "tableView_precos");
}

// The view row whose column holds `texto`; -1 when none.
int linha(QTableView *view, int coluna, const QString &texto)
{
    // Compares the whole text, so id 1 does not match 10, and returns the first match from the
    // top.
    for (int i = 0; i < view->model()->rowCount(); ++i) {
        if (view->model()->index(i, coluna).data().toString() == texto)
            return i;
    }
    return -1;
}

void clicarLinha(QTableView *view, int r)
{
    // A failed QVERIFY leaves only this helper: the test is marked as failed, but its caller goes
    // on running. The check stops a -1 from linha before it becomes an invalid index.
    QVERIFY(r >= 0);
    const QModelIndex idx = view->model()->index(r, 1);
    // Setting the current cell does not emit clicked, so the signal is sent separately to reach
    // the form's click handling.
    view->setCurrentIndex(idx);
    emit view->clicked(idx);
}

// The price line with this id, found by its hidden column.
void clicarPreco(Preco &p, int idPreco)
{
    clicarLinha(precos(p), linha(precos(p), Preco::ColIdPreco, QString::number(idPreco)));
}

void clicarItem(Preco &p, const QString &nome)
{
    clicarLinha(itens(p), linha(itens(p), 1, nome));
}

void escolherTamanho(Preco &p, const QString &nome)
{
    auto *c = filho<QComboBox>(&p, "comboBox_tamanhoitem");
    c->setCurrentIndex(c->findText(nome));
    // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so it is
    // invoked by name. The QString argument selects the overload that carries text. An unknown
    // name makes findText return -1, which leaves the combo with no choice and sends an empty
    // text.
    QMetaObject::invokeMethod(c, "activated", Q_ARG(QString, c->currentText()));
}

QStringList coluna(QTableView *view, int c)
{
    QStringList l = textosColuna(*view->model(), c);
    // Sorting frees the comparisons from the row order of the view. Expected lists must therefore
    // be written in sorted order.
    l.sort();
    return l;
}

} // namespace

class TstPreco : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void abertura();
    void filtroCategoria();
    void buscas_data();
    void buscas();
    void buscaSoComTextoNovo();
    void recusas_data();
    void recusas();
    void inserir();
    void valoresDigitados_data();
    void valoresDigitados();
    void alterarPrecoGrande();
    void proprioCodigoSemVerificacao();
    void recusadoPeloBanco();
    void apagar();
    void apagarFalha();
    void apagarEmUso();
    void apagarSemSelecao();

private:
    // Kept out of the private slots, since Qt Test would otherwise run it as a test.
    std::unique_ptr<Preco> abrir();
    QScopedPointer<TestDatabase> m_db;
};

void TstPreco::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
}

void TstPreco::init()
{
    // The triggers go first: a leftover recusa_ins would refuse inserts into preco and recusa_del
    // the deletion of price 6, which could stop the menu from being reloaded. Emptying auditoria
    // lets apagarFalha read its entry without a filter.
    QVERIFY(m_db->exec({QStringLiteral("DROP TRIGGER IF EXISTS recusa_del"),
                        QStringLiteral("DROP TRIGGER IF EXISTS recusa_ins"),
                        QStringLiteral("delete from auditoria")}));
    QString erro;
    QVERIFY2(carregarCardapioFicticio(&erro), qPrintable(erro));
    // Gives price 1 a dependent promotion, which apagar later expects to disappear together with
    // the price.
    QVERIFY(m_db->exec(QStringLiteral("insert into promocao (idPreco, tipoPromo, nItens, startDate, endDate,"
                                      " diaSemana, preco) values (1, 1, 2, 0, 0, 127, 9)")));
    // Reset here as well as at the end of apagarFalha, because a failed check returns from that
    // test before its own reset.
    gAuditoria = false;
}

// The caller owns the form, which is destroyed when the test ends, even after a failed check. The
// set-up calls are kept here so that the tests share one order: prepare the screen, connect, then
// show.
std::unique_ptr<Preco> TstPreco::abrir()
{
    std::unique_ptr<Preco> p(new Preco);
    p->IniciarTela(nullptr);
    p->ConectarBanco(7);
    p->show();
    return p;
}

void TstPreco::abertura()
{
    auto p = abrir();
    QCOMPARE(p->windowTitle(), QStringLiteral("Cadastrar Preço de Item"));
    QCOMPARE(itens(*p)->model()->rowCount(), 5);
    QCOMPARE(precos(*p)->model()->rowCount(), 6);
    // The list carries the price twice: a hidden plain value and a visible formatted text. Price 3
    // shows as 1,234.50 here, while alterarPrecoGrande expects 1234.50 in the edit field.
    QVERIFY(precos(*p)->isColumnHidden(Preco::ColPreco));
    QVERIFY(!precos(*p)->isColumnHidden(Preco::ColPrecoTexto));
    QVERIFY(!filho<QPushButton>(p.get(), "pushButton_importar")->isEnabled());
    auto *tamanhos = filho<QComboBox>(p.get(), "comboBox_tamanhoitem");
    QCOMPARE(tamanhos->count(), 3);
    QCOMPARE(filho<QComboBox>(p.get(), "comboBox_tipoitem_preco")->itemText(0), QStringLiteral("Tipo"));
    // The formatted column as the database gives it.
    QCOMPARE(precos(*p)->model()->index(linha(precos(*p), Preco::ColIdPreco, "3"), Preco::ColPrecoTexto)
                 .data().toString(),
             QStringLiteral("1,234.50"));
}

void TstPreco::filtroCategoria()
{
    auto p = abrir();
    auto *combo = filho<QComboBox>(p.get(), "comboBox_tipoitem_preco");
    combo->setCurrentIndex(combo->findText(QStringLiteral("Pizza")));
    QMetaObject::invokeMethod(combo, "activated", Q_ARG(QString, combo->currentText()));
    // "Pizza" also holds "Pizzas Doces".
    QCOMPARE(coluna(precos(*p), Preco::ColTipo),
             (QStringList{"Pizza", "Pizza", "Pizza", "Pizza", "Pizzas Doces"}));
    auto *comboItens = filho<QComboBox>(p.get(), "comboBox_tipoitem_itens");
    comboItens->setCurrentIndex(comboItens->findText(QStringLiteral("Pizzas Doces")));
    QMetaObject::invokeMethod(comboItens, "activated", Q_ARG(QString, comboItens->currentText()));
    QCOMPARE(coluna(itens(*p), 1), QStringList{"Pizza Chocolate"});
    // The first entry of the combo lifts the filter, and all five items return.
    comboItens->setCurrentIndex(0);
    QMetaObject::invokeMethod(comboItens, "activated", Q_ARG(QString, comboItens->currentText()));
    QCOMPARE(itens(*p)->model()->rowCount(), 5);
}

void TstPreco::buscas_data()
{
    QTest::addColumn<bool>("lista");   // true: the price list, false: the item list
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("nomes");
    // Each typed word may be just the start of a word in the name. The same item appears twice
    // because it has two price lines.
    QTest::newRow("preço: palavras do nome") << true << "pizza calab"
                                              << QStringList{"Pizza Calabresa", "Pizza Calabresa"};
    QTest::newRow("preço: tamanho inteiro") << true << "Lata" << QStringList{"Coca-Cola"};
    // Calabresa matches a name and Grande a size, but the words must all be found in one field, so
    // nothing is listed.
    QTest::newRow("preço: nome e tamanho não se somam") << true << "calabresa grande" << QStringList{};
    // The text is a'b\% once C++ has read the literal. Its characters have a meaning in SQL
    // strings and LIKE patterns, but here they are plain text to look for.
    QTest::newRow("preço: aspas e barra") << true << "a'b\\%" << QStringList{};
    // The words may come in another order than in the name.
    QTest::newRow("item: palavras do nome") << false << "mussa pizza" << QStringList{"Pizza Mussarela"};
    QTest::newRow("item: palavras da descrição") << false << "leite ao" << QStringList{"Pizza Chocolate"};
}

void TstPreco::buscas()
{
    QFETCH(bool, lista);
    QFETCH(QString, texto);
    QFETCH(QStringList, nomes);
    auto p = abrir();
    campo(*p, lista ? "lineEdit_filtrarpreco" : "lineEdit_filtraritens")->setText(texto);
    p->SearchItem();
    QCOMPARE(lista ? coluna(precos(*p), Preco::ColItem) : coluna(itens(*p), 1), nomes);
}

void TstPreco::buscaSoComTextoNovo()
{
    auto p = abrir();
    campo(*p, "lineEdit_filtrarpreco")->setText(QStringLiteral("pizza"));
    campo(*p, "lineEdit_filtraritens")->setText(QStringLiteral("pizza"));
    p->SearchItem();
    QCOMPARE(precos(*p)->model()->rowCount(), 4);
    QCOMPARE(itens(*p)->model()->rowCount(), 3);
    // The new item and its price match both searches, so a repeated query would show 5 prices and
    // 4 items. The unchanged counts after the next SearchItem prove that the same text is not
    // searched again.
    QVERIFY(m_db->exec({QStringLiteral("insert into item (id_item, item_nome, id_tipo) values (9, 'Pizza Atum', 1)"),
                        QStringLiteral("insert into preco (id_item, id_tamanho, id, preco) values (9, 1, '40', 1)")}));
    p->SearchItem();
    QCOMPARE(precos(*p)->model()->rowCount(), 4);
    QCOMPARE(itens(*p)->model()->rowCount(), 3);
    // Only the price text changes, so only that list is read again and finds the added line. The
    // item list stays at 3 although a fourth item matches by now, which shows that each list
    // remembers its own last text.
    campo(*p, "lineEdit_filtrarpreco")->setText(QStringLiteral("pizz"));
    p->SearchItem();
    QCOMPARE(precos(*p)->model()->rowCount(), 5);
    QCOMPARE(itens(*p)->model()->rowCount(), 3);
}

void TstPreco::recusas_data()
{
    QTest::addColumn<QString>("item");     // clicked before typing; empty: none
    QTest::addColumn<QString>("tamanho");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("preco");
    QTest::addColumn<bool>("repetido");    // a second line already shares "10" Grande
    QTest::addColumn<QString>("mensagem");
    // The price is invalid too, yet the message is about the code. This row and the next fix the
    // order of the checks: code first, then price.
    QTest::newRow("código vazio") << "Pizza Mussarela" << "Grande" << "" << "abc" << false
                                  << "ID não pode ser em branco";
    QTest::newRow("código e tamanho de outra linha") << "Pizza Mussarela" << "Grande" << "10" << "abc"
                                                     << false << "Item com esse ID e tamanho já existente";
    // With two lines already sharing the pair, the check must refuse on any number of matches, not
    // just on exactly one.
    QTest::newRow("par já repetido") << "Pizza Mussarela" << "Grande" << "10" << "5" << true
                                     << "Item com esse ID e tamanho já existente";
    // Code 77 is free for Broto, so in the rows from here on the code passes and the refusal comes
    // from the price or the missing item.
    QTest::newRow("letra") << "Pizza Mussarela" << "Broto" << "77" << "12a" << false << "Valor inválido";
    QTest::newRow("dois pontos") << "Pizza Mussarela" << "Broto" << "77" << "1.2.3" << false
                                 << "Valor inválido";
    QTest::newRow("vazio") << "Pizza Mussarela" << "Broto" << "77" << "" << false << "Valor inválido";
    // Three decimals are no amount: one thousand five hundred, or 1,50?
    QTest::newRow("milhar sem centavos") << "Pizza Mussarela" << "Broto" << "77" << "1.500" << false
                                         << "Valor inválido";
    QTest::newRow("três casas com vírgula") << "Pizza Mussarela" << "Broto" << "77" << "12,345" << false
                                            << "Valor inválido";
    QTest::newRow("três casas com ponto") << "Pizza Mussarela" << "Broto" << "77" << "9.999" << false
                                          << "Valor inválido";
    // Size, code and price are all acceptable, which leaves the missing item as the only reason to
    // refuse.
    QTest::newRow("sem item") << "" << "Broto" << "77" << "5" << false << "Favor selecionar um item";
}

void TstPreco::recusas()
{
    QFETCH(QString, item);
    QFETCH(QString, tamanho);
    QFETCH(QString, codigo);
    QFETCH(QString, preco);
    QFETCH(bool, repetido);
    QFETCH(QString, mensagem);
    if (repetido)
        QVERIFY(m_db->exec(QStringLiteral("insert into preco (id_item, id_tamanho, id, preco) values (4, 1, '10', 1)")));
    // Counted after the optional extra line, so the starting number is 6 or 7 depending on the
    // data row.
    const int antes = m_db->contar(QStringLiteral("preco"));
    auto p = abrir();
    if (!item.isEmpty())
        clicarItem(*p, item);
    escolherTamanho(*p, tamanho);
    campo(*p, "lineEdit_id")->setText(codigo);
    campo(*p, "lineEdit_preco")->setText(preco);
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    clicar(*p, "pushButton_inserir");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Inserir Preço"});
    QCOMPARE(driver.textos(), QStringList{mensagem});
    QCOMPARE(m_db->contar(QStringLiteral("preco")), antes);
    // The typed values must survive a refusal, so that the user can correct them without starting
    // again.
    QCOMPARE(campo(*p, "lineEdit_id")->text(), codigo);
    QCOMPARE(campo(*p, "lineEdit_preco")->text(), preco);
}

void TstPreco::inserir()
{
    auto p = abrir();
    clicarItem(*p, QStringLiteral("Pizza Mussarela"));
    QCOMPARE(filho<QLabel>(p.get(), "label_nomeitem")->text(), QStringLiteral("Pizza Mussarela"));
    escolherTamanho(*p, QStringLiteral("Broto"));
    // Price 3 already has code 11, but in size Grande. The insert passes because code and size are
    // checked as a pair, and 11 with Broto is free.
    campo(*p, "lineEdit_id")->setText(QStringLiteral("11"));
    campo(*p, "lineEdit_preco")->setText(QStringLiteral("12,50"));
    campo(*p, "lineEdit_validade")->setText(QStringLiteral("3"));
    filho<QCheckBox>(p.get(), "checkBox_vendafrac")->setChecked(true);
    ModalDriver driver;
    clicar(*p, "pushButton_inserir");
    QVERIFY2(driver.ok() && driver.caixasDeMensagem() == 0, qPrintable(driver.relatorio()));
    // One count over all the columns: it is 1 only if a single row holds every expected value,
    // with the typed 12,50 stored as 12.50.
    QCOMPARE(m_db->contar(QStringLiteral("preco"),
                          QStringLiteral("id_item=2 and id_tamanho=2 and id='11' and preco=12.50 and vendafrac=0"
                                         " and ativo=1 and custo=0 and validade=3")), 1);
    QCOMPARE(campo(*p, "lineEdit_id")->text(), QString());
    QCOMPARE(campo(*p, "lineEdit_preco")->text(), QString());
    QCOMPARE(campo(*p, "lineEdit_validade")->text(), QString());
    QVERIFY(!filho<QCheckBox>(p.get(), "checkBox_vendafrac")->isChecked());
    // The chosen item outlives the insert while the input fields are emptied. The second insert
    // below relies on this, as it clicks no item again.
    QCOMPARE(filho<QLabel>(p.get(), "label_nomeitem")->text(), QStringLiteral("Pizza Mussarela"));
    QCOMPARE(filho<QLabel>(p.get(), "label_item")->text(), QStringLiteral("[ Selecione um item ]"));
    QCOMPARE(precos(*p)->model()->rowCount(), 7);

    // Same item, another code: a second line.
    campo(*p, "lineEdit_id")->setText(QStringLiteral("13"));
    campo(*p, "lineEdit_preco")->setText(QStringLiteral("9.99"));
    clicar(*p, "pushButton_inserir");
    // Item 2 started with one line, so the two inserts bring it to three.
    QCOMPARE(m_db->contar(QStringLiteral("preco"), QStringLiteral("id_item=2")), 3);
    QCOMPARE(m_db->valor(QStringLiteral("select preco from preco where id='13'")).toString(),
             QStringLiteral("9.99"));
}

// The forms of a typed amount the price takes, as written.
void TstPreco::valoresDigitados_data()
{
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("gravado");
    // With both signs present, the dot groups thousands and the comma starts the cents. A dot
    // followed by exactly two digits, as in 1500.00 below, is a decimal point instead.
    QTest::newRow("milhar com ponto e centavos") << "1.500,00" << "1500.00";
    QTest::newRow("milhar sem ponto") << "1500" << "1500.00";
    QTest::newRow("centavos com ponto") << "1500.00" << "1500.00";
    QTest::newRow("centavos com vírgula") << "12,34" << "12.34";
    QTest::newRow("uma casa") << "12,5" << "12.50";
}

void TstPreco::valoresDigitados()
{
    QFETCH(QString, digitado);
    QFETCH(QString, gravado);
    auto p = abrir();
    clicarItem(*p, QStringLiteral("Pizza Mussarela"));
    escolherTamanho(*p, QStringLiteral("Broto"));
    campo(*p, "lineEdit_id")->setText(QStringLiteral("11"));
    campo(*p, "lineEdit_preco")->setText(digitado);
    ModalDriver driver;
    clicar(*p, "pushButton_inserir");
    QVERIFY2(driver.ok() && driver.caixasDeMensagem() == 0, qPrintable(driver.relatorio()));
    // concat makes the database return text, so the two decimals are compared as well: 12,5 must
    // come back as 12.50. The size is part of the filter because code 11 also exists in Grande.
    QCOMPARE(m_db->valor(QStringLiteral("select concat(preco) from preco where id='11' and id_tamanho=2"))
                 .toString(),
             gravado);
}

void TstPreco::alterarPrecoGrande()
{
    auto p = abrir();
    // Starts from a different size, so that finding Grande after the click proves the form took it
    // from the line.
    escolherTamanho(*p, QStringLiteral("Lata"));
    clicarPreco(*p, 3);
    QCOMPARE(campo(*p, "lineEdit_preco")->text(), QStringLiteral("1234.50"));
    QCOMPARE(campo(*p, "lineEdit_id")->text(), QStringLiteral("11"));
    QCOMPARE(filho<QComboBox>(p.get(), "comboBox_tamanhoitem")->currentText(), QStringLiteral("Grande"));
    campo(*p, "lineEdit_validade")->setText(QStringLiteral("5"));
    ModalDriver driver;
    clicar(*p, "pushButton_inserir");
    QVERIFY2(driver.ok() && driver.caixasDeMensagem() == 0, qPrintable(driver.relatorio()));
    // Only the validity was edited. Joining the four columns shows in one comparison that it
    // became 5 while price, size and item kept their values through the form.
    QCOMPARE(m_db->valor(QStringLiteral("select concat(preco, '/', validade, '/', id_tamanho, '/', id_item)"
                                        " from preco where id_preco=3")).toString(),
             QStringLiteral("1234.50/5/1/2"));
    // Still six lines: with a price line chosen, the insert button changes that line instead of
    // adding one.
    QCOMPARE(m_db->contar(QStringLiteral("preco")), 6);
}

void TstPreco::proprioCodigoSemVerificacao()
{
    // Two lines share "10" Grande already; the clicked one keeps its code.
    QVERIFY(m_db->exec(QStringLiteral("insert into preco (id_preco, id_item, id_tamanho, id, preco)"
                                      " values (7, 4, 1, '10', 1)")));
    auto p = abrir();
    clicarPreco(*p, 1);
    // Only the price changes. Checking the untouched code would find the other line with 10 Grande
    // and refuse, which would make such a line impossible to edit.
    campo(*p, "lineEdit_preco")->setText(QStringLiteral("46"));
    ModalDriver driver;
    clicar(*p, "pushButton_inserir");
    QVERIFY2(driver.ok() && driver.caixasDeMensagem() == 0, qPrintable(driver.relatorio()));
    QCOMPARE(m_db->valor(QStringLiteral("select preco from preco where id_preco=1")).toDouble(), 46.0);
}

void TstPreco::recusadoPeloBanco()
{
    QVERIFY(m_db->exec(QStringLiteral("CREATE TRIGGER recusa_ins BEFORE INSERT ON preco FOR EACH ROW"
                                      " SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'preco recusado'")));
    auto p = abrir();
    clicarItem(*p, QStringLiteral("Coca-Cola"));
    escolherTamanho(*p, QStringLiteral("Broto"));
    campo(*p, "lineEdit_id")->setText(QStringLiteral("21"));
    campo(*p, "lineEdit_preco")->setText(QStringLiteral("5"));
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    clicar(*p, "pushButton_inserir");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Inserir Preço"});
    // The database's own message has to reach the user, but other text may surround it, hence
    // contains instead of equality.
    QVERIFY2(driver.textos().value(0).contains(QStringLiteral("preco recusado")), qPrintable(driver.relatorio()));
    QCOMPARE(campo(*p, "lineEdit_id")->text(), QStringLiteral("21"));
    QCOMPARE(campo(*p, "lineEdit_preco")->text(), QStringLiteral("5"));
}

void TstPreco::apagar()
{
    auto p = abrir();
    for (int id : {1, 6}) {
        const int r = linha(precos(*p), Preco::ColIdPreco, QString::number(id));
        // Three cells are selected in each of two lines, while the deletion works on whole price
        // lines, so repeated rows must not count as further prices. Select adds to the selection,
        // which keeps the first line chosen when the second is added.
        for (int c : {4, 5, 7})
            precos(*p)->selectionModel()->select(precos(*p)->model()->index(r, c), QItemSelectionModel::Select);
    }
    ModalDriver driver;
    // Answers are queued in the order in which the boxes appear: first the confirmation, then the
    // result.
    driver.responder(QMessageBox::Yes);
    driver.responder(QMessageBox::Ok);
    clicar(*p, "pushButton_apagar");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), (QStringList{"Apagar Item com Preço!", "Apagar"}));
    QCOMPARE(driver.textos().last(), QStringLiteral("Preço apagado com sucesso!"));
    QCOMPARE(driver.registros().last().classe, QStringLiteral("QMessageBox"));
    // Rows that depend on the two prices must go with them, including the promotion added in init.
    // The items themselves stay, so all five are still counted.
    QCOMPARE(m_db->contar(QStringLiteral("preco"), QStringLiteral("id_preco in (1,6)")), 0);
    QCOMPARE(m_db->contar(QStringLiteral("cardapio"), QStringLiteral("id_preco in (1,6)")), 0);
    QCOMPARE(m_db->contar(QStringLiteral("submenu")), 0);
    QCOMPARE(m_db->contar(QStringLiteral("estoque")), 0);
    QCOMPARE(m_db->contar(QStringLiteral("promocao")), 0);
    QCOMPARE(m_db->contar(QStringLiteral("item")), 5);
    QCOMPARE(precos(*p)->model()->rowCount(), 4);

    // "No" keeps everything.
    precos(*p)->selectionModel()->select(precos(*p)->model()->index(0, 4), QItemSelectionModel::Select);
    // The same driver takes a further answer. Just one is queued, because a refusal ends the
    // deletion without a result box.
    driver.responder(QMessageBox::No);
    clicar(*p, "pushButton_apagar");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(m_db->contar(QStringLiteral("preco")), 4);
}

void TstPreco::apagarFalha()
{
    // The trigger refuses price 6 alone, so price 1 could be deleted by itself. That makes a
    // half-finished deletion visible.
    QVERIFY(m_db->exec(QStringLiteral("CREATE TRIGGER recusa_del BEFORE DELETE ON preco FOR EACH ROW"
                                      " IF OLD.id_preco=6 THEN SIGNAL SQLSTATE '45000'"
                                      " SET MESSAGE_TEXT = 'recusado'; END IF")));
    gAuditoria = true;
    auto p = abrir();
    for (int id : {1, 6}) {
        const int r = linha(precos(*p), Preco::ColIdPreco, QString::number(id));
        precos(*p)->selectionModel()->select(precos(*p)->model()->index(r, 5), QItemSelectionModel::Select);
    }
    ModalDriver driver;
    driver.responder(QMessageBox::Yes);
    driver.responder(QMessageBox::Ok);
    clicar(*p, "pushButton_apagar");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos().last(), QStringLiteral("error::"));
    QVERIFY(driver.textos().last().contains(QStringLiteral("recusado")));
    // Counts are back at their starting values, so the deletion is all or nothing: whatever was
    // removed for price 1 is restored when price 6 fails.
    QCOMPARE(m_db->contar(QStringLiteral("preco")), 6);
    QCOMPARE(m_db->contar(QStringLiteral("cardapio")), 6);
    QCOMPARE(m_db->contar(QStringLiteral("estoque")), 1);
    // The audit entry is still there although the deletion was undone. It begins with the name of
    // the method that failed.
    QVERIFY(m_db->valor(QStringLiteral("select descricao from auditoria")).toString()
                .startsWith(QStringLiteral("Preco::on_pushButton_apagar_clicked:")));
    gAuditoria = false;
}

void TstPreco::apagarEmUso()
{
    // Puts one of the two selected lines into an order. That single use must block the whole
    // deletion, so price 1, selected along with it, stays too.
    QVERIFY(m_db->exec(QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio, qtde, preco)"
                                      " values (1, 5, 1, 6)")));
    auto p = abrir();
    for (int id : {1, 5}) {
        const int r = linha(precos(*p), Preco::ColIdPreco, QString::number(id));
        precos(*p)->selectionModel()->select(precos(*p)->model()->index(r, 5), QItemSelectionModel::Select);
    }
    ModalDriver driver;
    driver.responder(QMessageBox::Yes);
    driver.responder(QMessageBox::Ok);
    clicar(*p, "pushButton_apagar");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos().last(), QStringLiteral("Existem pedidos com este item: desative-o em vez de apagar!"));
    QCOMPARE(m_db->contar(QStringLiteral("preco")), 6);
}

void TstPreco::apagarSemSelecao()
{
    auto p = abrir();
    ModalDriver driver;
    // A single answer is enough: with nothing selected the form shows its notice and never asks
    // for confirmation.
    driver.responder(QMessageBox::Ok);
    clicar(*p, "pushButton_apagar");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Apagar"});
    QCOMPARE(driver.textos(), QStringList{"Favor Selecionar os Itens!"});
    QCOMPARE(m_db->contar(QStringLiteral("preco")), 6);
}

// The widgets need the QApplication that this main creates, and the moc include that follows
// supplies the meta-object code for TstPreco.
QTEST_MAIN(TstPreco)
#include "tst_preco.moc"
