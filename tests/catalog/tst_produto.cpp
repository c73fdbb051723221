/*
 * Drives the Produto window through its own widgets and checks what a user would see together with
 * what reached the database: saving, searching and deleting types, sizes and items. A test starts
 * from freshly loaded fixture rows, opens a window with abrir(), and finds widgets by name to
 * type, click or select. Where a click should raise a dialog, the answer is queued in a
 * ModalDriver beforehand, because the click returns only after the dialog has closed. The tests
 * share one TestDatabase and the global gAuditoria flag, so anything a test changes there has to
 * be undone by init() or cleanup().
 */
#include "catalog/produto.h"
#include "core/globais.h"
#include "support/cardapiofixture.h"
#include "support/colunamodelo.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/testdatabase.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <memory>

using namespace CardapioFicticio;

namespace {

// Widgets are looked up by a string, so one renamed in the form is noticed when the test runs, not
// when it compiles.
QPushButton *botao(Produto &p, const char *nome)
{
    return filho<QPushButton>(&p, nome);
}

QLineEdit *campo(Produto &p, const char *nome)
{
    return filho<QLineEdit>(&p, nome);
}

// Sends a real press and release, so the button's own connections run. A modal dialog opened by
// the handler runs inside this call, which is why callers queue the answers first.
void clicar(Produto &p, const char *nome)
{
    QTest::mouseClick(botao(p, nome), Qt::LeftButton);
}

// Clicks the row of a view whose column holds `texto`.
bool clicarLinha(QAbstractItemView *view, int coluna, const QString &texto)
{
    QAbstractItemModel *m = view->model();
    // Stops at the first exact match; with repeated texts the later rows are out of reach.
    for (int i = 0; i < m->rowCount(); ++i) {
        const QModelIndex idx = m->index(i, coluna);
        if (idx.data().toString() == texto) {
            // The row becomes current before the signal goes out, so a slot that asks the view for
            // its current index already sees the new one.
            view->setCurrentIndex(idx);
            // Emitted by hand instead of sending a mouse event, so the row needs neither to be
            // scrolled into view nor to have a known position.
            emit view->clicked(idx);
            return true;
        }
    }
    // A missing row is reported to the caller, which wraps the call in QVERIFY so that the test
    // stops there instead of going on with nothing chosen.
    return false;
}

// Selects every cell of the item rows whose name is in `nomes`.
void selecionarItens(Produto &p, const QStringList &nomes)
{
    auto *view = filho<QTableView>(&p, "tableView_itens");
    QAbstractItemModel *m = view->model();
    for (int i = 0; i < m->rowCount(); ++i) {
        // Column 1 holds the item name. The whole name must match, and a name that is not listed
        // is skipped silently.
        if (!nomes.contains(m->index(i, 1).data().toString()))
            continue;
        // All columns are selected because QItemSelectionModel counts a row as selected only when
        // every cell is. The plain Select flag adds to what is already selected, so several rows
        // can build up.
        for (int c = 0; c < m->columnCount(); ++c)
            view->selectionModel()->select(m->index(i, c), QItemSelectionModel::Select);
    }
}

// Sorted here, so the result does not depend on the order of the view and expected lists must be
// written in sorted order. Repeated names are kept, which lets the size stand for the number of
// rows.
QStringList itensListados(Produto &p)
{
    QStringList l = textosColuna(*filho<QTableView>(&p, "tableView_itens")->model(), 1);
    l.sort();
    return l;
}

} // namespace

// Qt Test runs the private slots in the order declared: initTestCase() once, init() and cleanup()
// around each test and each data row. A slot ending in _data supplies the rows of the test with
// the same name without the suffix.
class TstProduto : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void abertura();
    void tipoInsereAtualiza();
    void tipoVazioIgnorado();
    void tamanhoGuardaCodigo();
    void tamanhoVazio();
    void itemInsereAtualiza();
    void gravacaoRecusada_data();
    void gravacaoRecusada();
    void busca_data();
    void busca();
    void buscaSoComTextoNovo();
    void apagarItens();
    void apagarItensFalha_data();
    void apagarItensFalha();
    void apagarItemDePedido();
    void apagarListaVazia();
    void apagarTipoTamanho_data();
    void apagarTipoTamanho();

private:
    std::unique_ptr<Produto> abrir();
    // Opened once in initTestCase() and kept for the whole run; init() restores its contents, not
    // the connection.
    QScopedPointer<TestDatabase> m_db;
};

// A failed QVERIFY2 here makes Qt Test skip the remaining tests, so none of them runs without a
// working database.
void TstProduto::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
}

void TstProduto::init()
{
    // The triggers go before the fixture is loaded, since one left by the previous test could
    // refuse the rows being written. Dropping them also frees their names: without it the next
    // data row's CREATE TRIGGER would fail. IF EXISTS covers the usual case in which there is
    // none.
    QVERIFY(m_db->exec({QStringLiteral("DROP TRIGGER IF EXISTS recusa_ins"),
                        QStringLiteral("DROP TRIGGER IF EXISTS recusa_upd"),
                        QStringLiteral("DROP TRIGGER IF EXISTS recusa_del"),
                        QStringLiteral("delete from auditoria")}));
    QString erro;
    QVERIFY2(carregarCardapioFicticio(&erro), qPrintable(erro));
    gAuditoria = false;
}

// A failed check returns from the test at once, so a reset at the end of apagarItensFalha() could
// be skipped. This slot runs even then.
void TstProduto::cleanup()
{
    gAuditoria = false;
}

// The caller owns the window, which is destroyed when the test returns, before the next init()
// reloads the tables. Rows a test needs on screen from the start must be inserted before this
// call.
std::unique_ptr<Produto> TstProduto::abrir()
{
    std::unique_ptr<Produto> p(new Produto);
    p->IniciarTela(nullptr);
    p->show();
    return p;
}

void TstProduto::abertura()
{
    auto p = abrir();
    QCOMPARE(p->windowTitle(), QStringLiteral("Cadastrar Produto"));
    QCOMPARE(filho<QTabWidget>(p.get(), "tabWidget")->currentIndex(), 0);
    QCOMPARE(botao(*p, "pushButton_apagaritem")->styleSheet(),
             QStringLiteral("QPushButton{ background-color: red }"));
    auto *combo = filho<QComboBox>(p.get(), "comboBox_tipo");
    // The three fixture types come in alphabetical order, each with its id as item data.
    QCOMPARE(combo->count(), 3);
    QCOMPARE(combo->itemText(0), QStringLiteral("Bebidas"));
    QCOMPARE(combo->itemData(0).toInt(), int(Bebidas));
    // The label shows the number of listed items in parentheses; the fixture has five.
    QCOMPARE(filho<QLabel>(p.get(), "label_resitem")->text(), QStringLiteral("(5)"));
    auto *tamanhos = filho<QTableView>(p.get(), "tableView_tamanho");
    QVERIFY(tamanhos->isColumnHidden(0));
    QCOMPARE(tamanhos->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Código PDV"));
}

// One window goes through both modes of the button: an insert with nothing selected, then an
// update of the row that was clicked.
void TstProduto::tipoInsereAtualiza()
{
    auto p = abrir();
    campo(*p, "lineEdit_tipo")->setText(QStringLiteral("Lanches"));
    clicar(*p, "pushButton_inserirtipo");
    QCOMPARE(m_db->contar(QStringLiteral("tipo"), QStringLiteral("tipo='Lanches'")), 1);
    QCOMPARE(campo(*p, "lineEdit_tipo")->text(), QString());
    auto *combo = filho<QComboBox>(p.get(), "comboBox_tipo");
    // The combo box has to be reloaded after the save: 3 types become 4, and "Lanches" falls at
    // index 1, between "Bebidas" and "Pizza".
    QCOMPARE(combo->count(), 4);
    QCOMPARE(combo->itemText(1), QStringLiteral("Lanches"));
    QCOMPARE(combo->currentIndex(), 0);

    auto *lista = filho<QListView>(p.get(), "listView_tipo");
    QVERIFY(clicarLinha(lista, 0, QStringLiteral("Lanches")));
    QCOMPARE(campo(*p, "lineEdit_tipo")->text(), QStringLiteral("Lanches"));
    QCOMPARE(botao(*p, "pushButton_inserirtipo")->text(), QStringLiteral("Atualizar"));
    campo(*p, "lineEdit_tipo")->setText(QStringLiteral("Aperitivos"));
    clicar(*p, "pushButton_inserirtipo");
    // Still 4 rows after the rename, so the second save changed "Lanches" instead of adding a
    // type.
    QCOMPARE(m_db->contar(QStringLiteral("tipo")), 4);
    QCOMPARE(m_db->contar(QStringLiteral("tipo"), QStringLiteral("tipo='Aperitivos'")), 1);
    QCOMPARE(botao(*p, "pushButton_inserirtipo")->text(), QStringLiteral("Novo"));
    QStringList nomes;
    for (int i = 0; i < combo->count(); ++i)
        nomes << combo->itemText(i);
    // The new name moves from second place to first, which shows that the list is sorted again
    // after an update. The extra parentheses keep the commas inside the braces from being read as
    // further macro arguments.
    QCOMPARE(nomes, (QStringList{"Aperitivos", "Bebidas", "Pizza", "Pizzas Doces"}));
}

// An empty type name is dropped without a word, unlike an empty size name, which gets a message in
// tamanhoVazio(). The driver has no answer queued because no box is expected.
void TstProduto::tipoVazioIgnorado()
{
    auto p = abrir();
    ModalDriver driver;
    clicar(*p, "pushButton_inserirtipo");
    QCOMPARE(m_db->contar(QStringLiteral("tipo")), 3);
    QVERIFY2(driver.ok() && driver.caixasDeMensagem() == 0, qPrintable(driver.relatorio()));
}

// Three saves in one window: an insert with a PDV code, a change of that code, and an insert
// without one.
void TstProduto::tamanhoGuardaCodigo()
{
    auto p = abrir();
    campo(*p, "lineEdit_desctamanho")->setText(QStringLiteral("Broto"));
    campo(*p, "lineEdit_codpdv")->setText(QStringLiteral("BRT"));
    clicar(*p, "pushButton_instamanho");
    QCOMPARE(m_db->contar(QStringLiteral("tamanho"), QStringLiteral("tamanho='Broto' and codpdv='BRT'")), 1);
    QCOMPARE(campo(*p, "lineEdit_codpdv")->text(), QString());

    auto *view = filho<QTableView>(p.get(), "tableView_tamanho");
    // Column 1 of the size table is the PDV code; the size name, used by other tests, is in column
    // 2.
    QVERIFY(clicarLinha(view, 1, QStringLiteral("BRT")));
    QCOMPARE(campo(*p, "lineEdit_desctamanho")->text(), QStringLiteral("Broto"));
    QCOMPARE(botao(*p, "pushButton_instamanho")->text(), QStringLiteral("Atualizar"));
    campo(*p, "lineEdit_codpdv")->setText(QStringLiteral("BR2"));
    clicar(*p, "pushButton_instamanho");
    QCOMPARE(m_db->contar(QStringLiteral("tamanho"), QStringLiteral("codpdv='BR2'")), 1);
    // Three fixture sizes plus "Broto"; the change from "BRT" to "BR2" must not add a fifth.
    QCOMPARE(m_db->contar(QStringLiteral("tamanho")), 4);
    QCOMPARE(botao(*p, "pushButton_instamanho")->text(), QStringLiteral("Novo"));

    // No code typed: the column's default.
    campo(*p, "lineEdit_desctamanho")->setText(QStringLiteral("Família"));
    clicar(*p, "pushButton_instamanho");
    QCOMPARE(m_db->valor(QStringLiteral("select codpdv from tamanho where tamanho='Família'")).toString(),
             QString(""));
}

// Only the code is filled in, so the message must come from the missing name, and nothing may be
// inserted.
void TstProduto::tamanhoVazio()
{
    auto p = abrir();
    campo(*p, "lineEdit_codpdv")->setText(QStringLiteral("X"));
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    clicar(*p, "pushButton_instamanho");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Cadastro de Tamanho"});
    QCOMPARE(driver.textos(), QStringList{"Tamanho não pode ser vazio!"});
    QCOMPARE(m_db->contar(QStringLiteral("tamanho")), 3);
}

void TstProduto::itemInsereAtualiza()
{
    auto p = abrir();
    auto *combo = filho<QComboBox>(p.get(), "comboBox_tipo");
    combo->setCurrentIndex(combo->findText(QStringLiteral("Pizzas Doces")));
    campo(*p, "lineEdit_nomeitem")->setText(QStringLiteral("Pizza Banana"));
    clicar(*p, "pushButton_novoitem");
    // Only a name and a type were given: the description takes the name, the bar code column is an
    // empty string, and id_tipo=2 comes from the entry chosen in the combo box.
    QCOMPARE(m_db->contar(QStringLiteral("item"),
                          QStringLiteral("item_nome='Pizza Banana' and item_descricao='Pizza Banana'"
                                         " and id_tipo=2 and cean=''")), 1);
    QCOMPARE(filho<QLabel>(p.get(), "label_resitem")->text(), QStringLiteral("(6)"));
    QCOMPARE(campo(*p, "lineEdit_nomeitem")->text(), QString());

    QVERIFY(clicarLinha(filho<QTableView>(p.get(), "tableView_itens"), 1, QStringLiteral("Coca-Cola")));
    // Clicking an item must also move the type combo box, which the save above had used for
    // "Pizzas Doces". Otherwise the update could store the item under the wrong type.
    QCOMPARE(combo->currentText(), QStringLiteral("Bebidas"));
    QCOMPARE(campo(*p, "lineEdit_descricaoitem")->text(), QStringLiteral("Refrigerante"));
    QCOMPARE(botao(*p, "pushButton_novoitem")->text(), QStringLiteral("Atualizar"));
    campo(*p, "lineEdit_nomeitem")->setText(QStringLiteral("Coca Zero"));
    clicar(*p, "pushButton_novoitem");
    // Read by id, to prove that the clicked row itself was renamed. The count stays at 6, the five
    // fixture items plus "Pizza Banana".
    QCOMPARE(m_db->valor(QStringLiteral("select item_nome from item where id_item=4")).toString(),
             QStringLiteral("Coca Zero"));
    QCOMPARE(m_db->contar(QStringLiteral("item")), 6);
    QCOMPARE(botao(*p, "pushButton_novoitem")->text(), QStringLiteral("Novo"));
}

// Each of the three editors appears twice, once inserting and once updating, since both paths must
// react to a refusal in the same way.
void TstProduto::gravacaoRecusada_data()
{
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("coluna");
    // Widget names are QByteArray because the lookups take a const char*. They are wrapped
    // explicitly, as a bare literal streamed into a row is stored as a QString and would not match
    // the column type.
    QTest::addColumn<QByteArray>("campoNome");
    QTest::addColumn<QByteArray>("salvar");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<bool>("atualizar");
    QTest::newRow("novo tipo") << "tipo" << "tipo" << QByteArray("lineEdit_tipo")
                               << QByteArray("pushButton_inserirtipo") << "Cadastrar Tipo" << false;
    QTest::newRow("tipo existente") << "tipo" << "tipo" << QByteArray("lineEdit_tipo")
                                    << QByteArray("pushButton_inserirtipo") << "Cadastrar Tipo" << true;
    QTest::newRow("novo tamanho") << "tamanho" << "tamanho" << QByteArray("lineEdit_desctamanho")
                                  << QByteArray("pushButton_instamanho") << "Cadastro de Tamanho" << false;
    QTest::newRow("tamanho existente") << "tamanho" << "tamanho" << QByteArray("lineEdit_desctamanho")
                                       << QByteArray("pushButton_instamanho") << "Cadastro de Tamanho"
                                       << true;
    QTest::newRow("novo item") << "item" << "item_nome" << QByteArray("lineEdit_nomeitem")
                               << QByteArray("pushButton_novoitem") << "Cadastrar Item" << false;
    QTest::newRow("item existente") << "item" << "item_nome" << QByteArray("lineEdit_nomeitem")
                                    << QByteArray("pushButton_novoitem") << "Cadastrar Item" << true;
}

// A save the database refuses keeps the editor as it was.
void TstProduto::gravacaoRecusada()
{
    QFETCH(QString, tabela);
    QFETCH(QString, coluna);
    QFETCH(QByteArray, campoNome);
    QFETCH(QByteArray, salvar);
    QFETCH(QString, titulo);
    QFETCH(bool, atualizar);
    // Both triggers are created whatever the mode, so the row need not say which statement the
    // save will use. They refuse just the value 'Recusado', which lets the later save of 'Aceito'
    // through. "INSERT" gives the name recusa_ins and "UPDATE" gives recusa_upd, the names init()
    // drops.
    for (const char *evento : {"INSERT", "UPDATE"}) {
        QVERIFY(m_db->exec(QStringLiteral("CREATE TRIGGER recusa_%1 BEFORE %2 ON %3 FOR EACH ROW"
                                          " IF NEW.%4 = 'Recusado' THEN SIGNAL SQLSTATE '45000'"
                                          " SET MESSAGE_TEXT = 'recusado'; END IF")
                               .arg(QString::fromLatin1(evento).left(3).toLower(),
                                    QLatin1String(evento), tabela, coluna)));
    }
    auto p = abrir();
    if (atualizar) {
        // The name is in a different column of each view: 0 in the type list, 2 in the size table
        // and 1 in the item table.
        if (tabela == QLatin1String("tipo"))
            QVERIFY(clicarLinha(filho<QListView>(p.get(), "listView_tipo"), 0, QStringLiteral("Bebidas")));
        else if (tabela == QLatin1String("tamanho"))
            QVERIFY(clicarLinha(filho<QTableView>(p.get(), "tableView_tamanho"), 2, QStringLiteral("Lata")));
        else
            QVERIFY(clicarLinha(filho<QTableView>(p.get(), "tableView_itens"), 1, QStringLiteral("Coca-Cola")));
    }
    // Remembered before the save, because the button text is the visible sign of the mode and must
    // be the same after the refusal.
    const QString modo = botao(*p, salvar.constData())->text();
    QCOMPARE(modo, atualizar ? QStringLiteral("Atualizar") : QStringLiteral("Novo"));
    campo(*p, campoNome.constData())->setText(QStringLiteral("Recusado"));
    const int antes = m_db->contar(tabela);

    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    clicar(*p, salvar.constData());
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{titulo});
    QCOMPARE(driver.textos(), QStringList{"Erro na gravação de dados!"});
    // The typed text has to survive the error, so the user can correct it and save again.
    QCOMPARE(campo(*p, campoNome.constData())->text(), QStringLiteral("Recusado"));
    QCOMPARE(botao(*p, salvar.constData())->text(), modo);
    QCOMPARE(m_db->contar(tabela), antes);

    // The kept selection is the one the next save updates.
    campo(*p, campoNome.constData())->setText(QStringLiteral("Aceito"));
    clicar(*p, salvar.constData());
    QCOMPARE(m_db->contar(tabela, QStringLiteral("%1='Aceito'").arg(coluna)), 1);
    // An update leaves the count alone and an insert adds one. Had the refusal lost the selection,
    // the "existente" rows would end with one row too many.
    QCOMPARE(m_db->contar(tabela), atualizar ? antes : antes + 1);
}

// Expected names are in sorted order, as itensListados() returns them.
void TstProduto::busca_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("itens");
    // Words are matched separately and may be partial: "calab" is enough for "Calabresa".
    QTest::newRow("palavras do nome") << "pizza calab" << QStringList{"Pizza Calabresa"};
    QTest::newRow("palavras da descrição") << "com calab" << QStringList{"Pizza Calabresa"};
    // All the words must be found in the name, or all in the description; one in each is not a
    // match.
    QTest::newRow("nome e descrição não se somam") << "pizza cebola" << QStringList{};
    QTest::newRow("tipo contém o texto") << "doces" << QStringList{"Pizza Chocolate"};
    // The type is compared with the text as a whole, not word by word as the name and the
    // description are.
    QTest::newRow("tipo só com o texto inteiro") << "Pizzas Doces"
                                                  << QStringList{"Pizza Chocolate"};
    // The C++ escape makes the text a'b\c%, with characters that have a meaning in SQL strings and
    // LIKE patterns. The search must simply find nothing.
    QTest::newRow("aspas, barra e por cento") << "a'b\\c%" << QStringList{};
    // The doubled blank must not count as an extra word.
    QTest::newRow("dois brancos") << "pizza  mussa" << QStringList{"Pizza Mussarela"};
    QTest::newRow("vazio") << ""
                           << QStringList{"Borda Catupiry", "Coca-Cola", "Pizza Calabresa",
                                          "Pizza Chocolate", "Pizza Mussarela"};
}

void TstProduto::busca()
{
    QFETCH(QString, texto);
    QFETCH(QStringList, itens);
    auto p = abrir();
    campo(*p, "lineEdit_procurar")->setText(texto);
    // Called directly, so the list can be checked at once.
    p->SearchItem();
    QCOMPARE(itensListados(*p), itens);
    // The counter must follow the filtered list, including "(0)" when nothing matches.
    QCOMPARE(filho<QLabel>(p.get(), "label_resitem")->text(), QStringLiteral("(%1)").arg(itens.size()));
}

// SearchItem() does nothing while the text is the same as in its last search. A caller that needs
// fresh rows therefore cannot rely on calling it again.
void TstProduto::buscaSoComTextoNovo()
{
    auto p = abrir();
    campo(*p, "lineEdit_procurar")->setText(QStringLiteral("pizza"));
    p->SearchItem();
    // Three names contain "pizza"; the fourth row is "Borda Catupiry", which matches through
    // another field.
    QCOMPARE(itensListados(*p).size(), 4);
    // A row added meanwhile shows only when the text changes.
    QVERIFY(m_db->exec(QStringLiteral("insert into item (item_nome, item_descricao, id_tipo)"
                                      " values ('Pizza Atum', 'Atum', 1)")));
    p->SearchItem();
    QCOMPARE(itensListados(*p).size(), 4);
    // One letter less still matches the same four rows, so the fifth can only be the one just
    // inserted.
    campo(*p, "lineEdit_procurar")->setText(QStringLiteral("pizz"));
    p->SearchItem();
    QCOMPARE(itensListados(*p).size(), 5);
}

// Deleting an item takes its dependent rows along: prices, menu entries, submenu rows and stock.
void TstProduto::apagarItens()
{
    auto p = abrir();
    selecionarItens(*p, {"Pizza Calabresa", "Borda Catupiry"});
    ModalDriver driver;
    driver.responderTexto(QStringLiteral("Sim"));
    clicar(*p, "pushButton_apagaritem");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Apagar Item"});
    QCOMPARE(m_db->contar(QStringLiteral("item")), 3);
    QCOMPARE(m_db->contar(QStringLiteral("preco"), QStringLiteral("id_item in (1,5)")), 0);
    // Prices 1, 2 and 6 are those of the two deleted items. Their menu entries are checked by
    // price id because the price rows themselves are already gone.
    QCOMPARE(m_db->contar(QStringLiteral("cardapio"), QStringLiteral("id_preco in (1,2,6)")), 0);
    QCOMPARE(m_db->contar(QStringLiteral("submenu")), 0);
    QCOMPARE(m_db->contar(QStringLiteral("estoque")), 0);
    QCOMPARE(itensListados(*p), (QStringList{"Coca-Cola", "Pizza Chocolate", "Pizza Mussarela"}));

    // "Não" deletes nothing.
    selecionarItens(*p, {"Coca-Cola"});
    driver.responderTexto(QStringLiteral("Não"));
    // The same driver serves the second question; its queue was emptied by the first one.
    clicar(*p, "pushButton_apagaritem");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(m_db->contar(QStringLiteral("item")), 3);
}

// Each condition hits a row of just one of the two selected items, so the other item could be
// deleted if the work were not all or nothing.
void TstProduto::apagarItensFalha_data()
{
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("condicao");
    QTest::addColumn<QString>("auditoria");
    QTest::newRow("item") << "item" << "OLD.id_item=5" << "(item):";
    // The expected prefix names the table whose delete failed, so the two rows also check that the
    // audit text tells the steps apart.
    QTest::newRow("preço") << "preco" << "OLD.id_preco=6" << "(preco):";
}

void TstProduto::apagarItensFalha()
{
    QFETCH(QString, tabela);
    QFETCH(QString, condicao);
    QFETCH(QString, auditoria);
    QVERIFY(m_db->exec(QStringLiteral("CREATE TRIGGER recusa_del BEFORE DELETE ON %1 FOR EACH ROW"
                                      " IF %2 THEN SIGNAL SQLSTATE '45000'"
                                      " SET MESSAGE_TEXT = 'recusado'; END IF")
                           .arg(tabela, condicao)));
    // Turned on for this test alone, after init() has emptied auditoria, so the line read below
    // can only come from this failure.
    gAuditoria = true;
    auto p = abrir();
    selecionarItens(*p, {"Pizza Calabresa", "Borda Catupiry"});
    ModalDriver driver;
    // Answers are used in the order they are queued: "Sim" for the question, then Ok for the
    // error. Both boxes have the same title.
    driver.responderTexto(QStringLiteral("Sim"));
    driver.responder(QMessageBox::Ok);
    clicar(*p, "pushButton_apagaritem");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), (QStringList{"Apagar Item", "Apagar Item"}));
    QCOMPARE(driver.textos().last(), QStringLiteral("Erro para apagar itens!"));
    // The full fixture counts are back in all four tables, so the failure undid the deletes
    // already made for either item.
    QCOMPARE(m_db->contar(QStringLiteral("item")), 5);
    QCOMPARE(m_db->contar(QStringLiteral("preco")), 6);
    QCOMPARE(m_db->contar(QStringLiteral("cardapio")), 6);
    QCOMPARE(m_db->contar(QStringLiteral("estoque")), 1);
    const QString linha = m_db->valor(QStringLiteral("select descricao from auditoria")).toString();
    QVERIFY2(linha.startsWith(QStringLiteral("Produto::on_pushButton_apagaritem_clicked") + auditoria),
             qPrintable(linha));
    // The database's own message has to reach the audit line, not just the general text shown to
    // the user.
    QVERIFY2(linha.contains(QStringLiteral("recusado")), qPrintable(linha));
}

// One selected item that was already ordered blocks the whole delete: the other one stays too. The
// check comes after the user has confirmed, hence the two queued answers.
void TstProduto::apagarItemDePedido()
{
    QVERIFY(m_db->exec(QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio, qtde, preco)"
                                      " values (1, 2, 1, 30)")));
    auto p = abrir();
    selecionarItens(*p, {"Pizza Calabresa", "Coca-Cola"});
    ModalDriver driver;
    driver.responderTexto(QStringLiteral("Sim"));
    driver.responder(QMessageBox::Ok);
    clicar(*p, "pushButton_apagaritem");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos().last(),
             QStringLiteral("Existem pedidos com este item: desative-o em vez de apagar!"));
    QCOMPARE(driver.titulos().last(), QStringLiteral("Apagar Item"));
    QCOMPARE(m_db->contar(QStringLiteral("item")), 5);
    QCOMPARE(m_db->contar(QStringLiteral("preco")), 6);
}

void TstProduto::apagarListaVazia()
{
    auto p = abrir();
    campo(*p, "lineEdit_procurar")->setText(QStringLiteral("nada disso"));
    p->SearchItem();
    QCOMPARE(filho<QLabel>(p.get(), "label_resitem")->text(), QStringLiteral("(0)"));
    ModalDriver driver;
    // With no rows listed the click does nothing at all, not even ask, so no answer is queued.
    clicar(*p, "pushButton_apagaritem");
    QVERIFY2(driver.ok() && driver.caixasDeMensagem() == 0, qPrintable(driver.relatorio()));

    // Rows but none selected: the question, then nothing.
    campo(*p, "lineEdit_procurar")->clear();
    p->SearchItem();
    driver.responderTexto(QStringLiteral("Sim"));
    clicar(*p, "pushButton_apagaritem");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(m_db->contar(QStringLiteral("item")), 5);
}

// The types and sizes called free are those the test inserts itself, which no item or price refers
// to. "Bebidas" and "Lata" come from the fixture and are in use.
void TstProduto::apagarTipoTamanho_data()
{
    QTest::addColumn<bool>("tipo");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("resposta");   // empty: refused before the question
    QTest::addColumn<QString>("recusa");
    QTest::addColumn<bool>("apagado");
    QTest::newRow("tipo em uso") << true << "Bebidas" << ""
                                 << "Existem itens cadastrados com esse tipo!" << false;
    QTest::newRow("tipo livre, sim") << true << "Lanches" << "Sim" << "" << true;
    QTest::newRow("tipo livre, não") << true << "Lanches" << "Não" << "" << false;
    QTest::newRow("tamanho em uso") << false << "Lata" << ""
                                    << "Existem preços cadastrados com esse tamanho!" << false;
    QTest::newRow("tamanho livre, sim") << false << "Família" << "Sim" << "" << true;
    QTest::newRow("tamanho livre, não") << false << "Família" << "Não" << "" << false;
}

void TstProduto::apagarTipoTamanho()
{
    QFETCH(bool, tipo);
    QFETCH(QString, nome);
    QFETCH(QString, resposta);
    QFETCH(QString, recusa);
    QFETCH(bool, apagado);
    // Inserted before the window opens, so both names are in its lists from the start.
    QVERIFY(m_db->exec({QStringLiteral("insert into tipo (tipo) values ('Lanches')"),
                        QStringLiteral("insert into tamanho (tamanho) values ('Família')")}));
    const QString tabela = tipo ? QStringLiteral("tipo") : QStringLiteral("tamanho");
    const char *apagar = tipo ? "pushButton_apagartipo" : "pushButton_del_tamanho";
    const QString titulo = tipo ? QStringLiteral("Apagar Tipo") : QStringLiteral("Apagar Tamanho");
    auto p = abrir();

    // Nothing selected.
    ModalDriver driver;
    // This first click comes before any row is chosen and must end in the request to select one,
    // without the delete question.
    driver.responder(QMessageBox::Ok);
    clicar(*p, apagar);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos().last(), tipo ? QStringLiteral("Favor selecionar um tipo!")
                                          : QStringLiteral("Favor selecionar um tamanho!"));

    if (tipo)
        QVERIFY(clicarLinha(filho<QListView>(p.get(), "listView_tipo"), 0, nome));
    else
        QVERIFY(clicarLinha(filho<QTableView>(p.get(), "tableView_tamanho"), 2, nome));
    // A row without an answer expects a refusal, which is a plain message with Ok; the others
    // expect the yes or no question.
    if (resposta.isEmpty())
        driver.responder(QMessageBox::Ok);
    else
        driver.responderTexto(resposta);
    clicar(*p, apagar);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos().last(), titulo);
    if (!recusa.isEmpty())
        QCOMPARE(driver.textos().last(), recusa);
    // In both tables the name column is called like the table, so one word serves twice:
    // tipo='Lanches' or tamanho='Família'.
    QCOMPARE(m_db->contar(tabela, QStringLiteral("%1='%2'").arg(tabela, nome)), apagado ? 0 : 1);
    QCOMPARE(m_db->contar(QStringLiteral("item")), 5);
    QCOMPARE(m_db->contar(QStringLiteral("preco")), 6);
    // A refusal keeps the selection; a delete goes back to a new row.
    const char *salvar = tipo ? "pushButton_inserirtipo" : "pushButton_instamanho";
    QCOMPARE(botao(*p, salvar)->text(), apagado ? QStringLiteral("Novo") : QStringLiteral("Atualizar"));
}

// The class has Q_OBJECT inside a .cpp file, so the moc output has to be included here, after the
// class is complete.
QTEST_MAIN(TstProduto)
#include "tst_produto.moc"
