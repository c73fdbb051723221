/*
 * Drives the goods receipt form Entrada through its own widgets, found by object name, against a
 * database. The connection is made once, the fixture stock is reloaded before each test and data
 * row, and each test then builds a new Entrada, so the form reads fresh rows. A dialog is answered
 * while the click or double click that opened it is still running, so answers are queued on a
 * ModalDriver beforehand and driver.ok() is checked afterwards. Results are read back from widget
 * texts, view models and row counts.
 */
#include "stock/entrada.h"
#include "support/colunamodelo.h"
#include "support/estoquefixture.h"
#include "support/filho.h"
#include "support/lojateste.h"
#include "support/modaldriver.h"
#include "support/testdatabase.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QSqlError>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTest>

using namespace EstoqueFicticio;

// Qt Test runs the private slots in declaration order, treats initTestCase and init as hooks and
// feeds X from X_data. The helpers are plain members, so they are not run as tests.
class TstEntrada : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void construcao();
    void filtroEntradas_data();
    void filtroEntradas();
    void filtrarNFCopiaParaEstoque();
    void filtrosEstoque();
    void precoAoCarregar_data();
    void precoAoCarregar();
    void escolhaEntreDuasLinhas();
    void escolhaTravaCodigoDeBarras();
    void carregarLinhaEstoque();
    void tecladoPrecoEQuantidade();
    void apagarSemSelecao();
    void apagarSelecionados_data();
    void apagarSelecionados();

private:
    static QList<int> idsListados(Entrada &t);
    static QStringList titulosVisiveis(QTableView *view);
    static int linhaDaEntrada(Entrada &t, int id);
    static void carregar(Entrada &t, int idEntrada);

    QScopedPointer<TestDatabase> m_db;
};

void TstEntrada::initTestCase()
{
    m_db.reset(new TestDatabase);
    // When this fails, Qt Test runs none of the test functions, so they may use m_db without
    // checking it.
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
}

void TstEntrada::init()
{
    QString erro;
    QVERIFY2(carregarEstoqueFicticio(&erro), qPrintable(erro));
}

QList<int> TstEntrada::idsListados(Entrada &t)
{
    // Column 0 holds the entry id, which the view hides. Reading through the view's own model
    // gives the ids in the order shown, not in query order.
    return colunaInt(*filho<QTableView>(&t, "tableView_entrada")->model(), 0);
}

QStringList TstEntrada::titulosVisiveis(QTableView *view)
{
    QStringList titulos;
    QHeaderView *cab = view->horizontalHeader();
    for (int v = 0; v < cab->count(); ++v) {
        // Walks the visual positions and maps each to its model column, so the titles come out
        // left to right as displayed even if sections were moved.
        const int coluna = cab->logicalIndex(v);
        if (!view->isColumnHidden(coluna))
            titulos << view->model()->headerData(coluna, Qt::Horizontal).toString();
    }
    return titulos;
}

int TstEntrada::linhaDaEntrada(Entrada &t, int id)
{
    return idsListados(t).indexOf(id);
}

// Loads an entry as a double click on its row would, and the callers' checks straight after it
// rely on the slots having run inside the emit. A failed QVERIFY returns from this helper only;
// the calling test is marked as failed but goes on.
void TstEntrada::carregar(Entrada &t, int idEntrada)
{
    auto *view = filho<QTableView>(&t, "tableView_entrada");
    const int linha = linhaDaEntrada(t, idEntrada);
    QVERIFY(linha >= 0);
    emit view->doubleClicked(view->model()->index(linha, 3));
}

// Nothing is shown, clicked or waited for here, so lists, combo boxes and button texts must be
// complete when the constructor returns.
void TstEntrada::construcao()
{
    Entrada t;
    QCOMPARE(t.windowTitle(), QStringLiteral("Entrada de Dados"));
    auto textos = [](QComboBox *c) {
        QStringList l;
        for (int i = 0; i < c->count(); ++i)
            l << c->itemText(i);
        return l;
    };
    QCOMPARE(textos(filho<QComboBox>(&t, "comboBox_faixa")), (QStringList{"Faixa %", "Padrão%", "Custo%"}));
    QCOMPARE(textos(filho<QComboBox>(&t, "comboBox_menu")), (QStringList{"Pizzas", "Bebidas"}));
    // The id travels as item data, apart from the position: "Bebidas" sits at index 1 but carries
    // 2.
    QCOMPARE(filho<QComboBox>(&t, "comboBox_menu")->itemData(1).toInt(), 2);
    QCOMPARE(textos(filho<QComboBox>(&t, "comboBox_tamanho")),
             (QStringList{"Tamanhos", "Grande", "Broto", "Lata", "Kg"}));
    QCOMPARE(textos(filho<QComboBox>(&t, "comboBox_itensTam")).first(), QStringLiteral("Tamanhos"));
    QCOMPARE(textos(filho<QComboBox>(&t, "comboBox_tipo")),
             (QStringList{"Categoria", "Bebidas", "Insumos", "Pizza", "Pizzas Doces"}));
    QCOMPARE(filho<QComboBox>(&t, "comboBox_tipo")->itemData(2).toInt(), int(Insumos));
    QCOMPARE(textos(filho<QComboBox>(&t, "comboBox_itensTipo")).first(), QStringLiteral("Categoria"));

    auto *view = filho<QTableView>(&t, "tableView_entrada");
    QCOMPARE(titulosVisiveis(view), (QStringList{"Data", "Nota Fiscal", "Descrição", "CEAN", "Preço",
                                                 "Qtde", "Cadastrados"}));
    // Pending entries only, highest id first.
    QCOMPARE(idsListados(t), (QList<int>{5, 4, 3, 2, 1}));

    auto *estoque = filho<QTableView>(&t, "tableView_estoque");
    QCOMPARE(titulosVisiveis(estoque), (QStringList{"ID", "Item", "Categoria", "Tamanho", "Q min", "Q ótima",
                                                    "Quant. atual", "Preço Venda", "Cód. Barras"}));
    QCOMPARE(textosColuna(*estoque->model(), 3), (QStringList{"Farinha de trigo", "Pizza Calabresa"}));
    QCOMPARE(filho<QPushButton>(&t, "pushButton_qtde")->text(), QStringLiteral("[qtde]"));
    QCOMPARE(filho<QPushButton>(&t, "pushButton_venda")->text(), QStringLiteral("Venda (R$)"));
}

// Each word is looked for separately, so "azul caneta" finds the same entry as "caneta azul", and
// part of a code in either case will do: "can." finds CAN.AZ.01 and CAN.PR. An entry already
// posted stays out whatever the text.
void TstEntrada::filtroEntradas_data()
{
    QTest::addColumn<QString>("filtro");
    QTest::addColumn<QList<int>>("ids");
    QTest::newRow("duas palavras") << "caneta azul" << QList<int>{1};
    QTest::newRow("ordem trocada") << "azul caneta" << QList<int>{1};
    QTest::newRow("código") << "CAN.PR" << QList<int>{2};
    QTest::newRow("parte do código") << "can." << QList<int>{2, 1};
    // A quote or a backslash has to be searched as plain text. No entry contains one, so the right
    // answer is an empty list from a query that still succeeded.
    QTest::newRow("apóstrofo") << "caneta' or '1'='1" << QList<int>{};
    QTest::newRow("barra invertida") << "caneta\\" << QList<int>{};
    QTest::newRow("lançada não aparece") << "antiga" << QList<int>{};
}

void TstEntrada::filtroEntradas()
{
    QFETCH(QString, filtro);
    QFETCH(QList<int>, ids);
    Entrada t;
    filho<QLineEdit>(&t, "lineEdit_notaFiscal")->setText(filtro);
    // The list does not have to change inside setText, so the event loop is run until the ids
    // match.
    QTRY_COMPARE(idsListados(t), ids);
    // An empty list would also result from a failed query, so the SQL model under the proxy is
    // asked for its error.
    auto *proxy = qobject_cast<QSortFilterProxyModel *>(filho<QTableView>(&t, "tableView_entrada")->model());
    QVERIFY(proxy);
    auto *model = qobject_cast<QSqlQueryModel *>(proxy->sourceModel());
    QVERIFY(model);
    QVERIFY2(!model->lastError().isValid(), qPrintable(model->lastError().text()));
    // Emptied again: every pending entry.
    filho<QLineEdit>(&t, "lineEdit_notaFiscal")->clear();
    QTRY_COMPARE(idsListados(t).size(), 5);
}

// While the box is ticked, the stock filter mirrors the entry filter and is locked. The first copy
// must happen within the click, hence QCOMPARE; later edits may arrive with a delay, hence
// QTRY_COMPARE.
void TstEntrada::filtrarNFCopiaParaEstoque()
{
    Entrada t;
    auto *nf = filho<QLineEdit>(&t, "lineEdit_notaFiscal");
    auto *estoque = filho<QLineEdit>(&t, "lineEdit_filtroNovosItens");
    auto *caixa = filho<QCheckBox>(&t, "checkBox_filtrarNF");
    QVERIFY(!caixa->isChecked());
    nf->setText(QStringLiteral("farinha"));
    QTest::mouseClick(caixa, Qt::LeftButton);
    QCOMPARE(estoque->text(), QStringLiteral("farinha"));
    QVERIFY(!estoque->isEnabled());
    // The stock list follows at the next poll.
    auto *view = filho<QTableView>(&t, "tableView_estoque");
    QTRY_COMPARE(textosColuna(*view->model(), 3), QStringList{"Farinha de trigo"});
    nf->setText(QStringLiteral("pizza"));
    QTRY_COMPARE(estoque->text(), QStringLiteral("pizza"));
    QTRY_COMPARE(textosColuna(*view->model(), 3), QStringList{"Pizza Calabresa"});
    QTest::mouseClick(caixa, Qt::LeftButton);
    QVERIFY(estoque->isEnabled());
}

void TstEntrada::filtrosEstoque()
{
    Entrada t;
    auto *view = filho<QTableView>(&t, "tableView_estoque");
    auto *tipo = filho<QComboBox>(&t, "comboBox_itensTipo");
    LojaTeste::ativar(tipo, tipo->findText(QStringLiteral("Insumos")));
    QCOMPARE(textosColuna(*view->model(), 3), QStringList{"Farinha de trigo"});
    // Index 0 is the "Categoria" placeholder and lifts the filter. It has to be lifted before the
    // size is tried, since no item is both "Insumos" and "Grande".
    LojaTeste::ativar(tipo, 0);
    QCOMPARE(textosColuna(*view->model(), 3).size(), 2);
    auto *tam = filho<QComboBox>(&t, "comboBox_itensTam");
    LojaTeste::ativar(tam, tam->findText(QStringLiteral("Grande")));
    QCOMPARE(textosColuna(*view->model(), 3), QStringList{"Pizza Calabresa"});
}

// The sale price is the cost plus the band's percentage, rounded up to a whole amount: 10.00 with
// 35 % is 13.50 and becomes 14.00, 3.20 with 0 % becomes 4.00, and 3.00 stays 3.00. The expected
// band is the one with id 1, whatever its name. Without bands the placeholder stays selected and
// the price is worked out as with 0 %.
void TstEntrada::precoAoCarregar_data()
{
    QTest::addColumn<QString>("faixas");   // empty: no band
    QTest::addColumn<int>("entrada");
    QTest::addColumn<QString>("custo");
    QTest::addColumn<QString>("venda");
    QTest::addColumn<QString>("faixa");
    QTest::newRow("35 %") << "(1,'Padrão',35),(2,'Custo',0)" << int(EntradaCaneta) << "R$10.00"
                          << "R$14.00" << "Padrão%";
    QTest::newRow("0 %, centavos") << "(1,'Custo',0),(2,'Padrão',35)" << int(EntradaCanetaPreta)
                                   << "R$3.20" << "R$4.00" << "Custo%";
    QTest::newRow("0 %, inteiro") << "(1,'Custo',0)" << int(EntradaLapis) << "R$3.00" << "R$3.00"
                                  << "Custo%";
    QTest::newRow("sem faixas") << "" << int(EntradaCanetaPreta) << "R$3.20" << "R$4.00" << "Faixa %";
}

void TstEntrada::precoAoCarregar()
{
    QFETCH(QString, faixas);
    QFETCH(int, entrada);
    QFETCH(QString, custo);
    QFETCH(QString, venda);
    QFETCH(QString, faixa);
    QVERIFY(m_db->exec(QStringLiteral("delete from perc_venda")));
    if (!faixas.isEmpty()) {
        QVERIFY(m_db->exec(QStringLiteral("insert into perc_venda (id_percvenda, nomefaixa, percentual)"
                                          " values ") + faixas));
    }
    // Built after the bands are written, because the constructor fills the combo box.
    Entrada t;
    auto *combo = filho<QComboBox>(&t, "comboBox_faixa");
    // With two bands the last index is 2 while index 1 is expected, so loading must select the
    // band itself and not keep the earlier choice.
    combo->setCurrentIndex(combo->count() - 1);   // whatever was chosen before
    ModalDriver driver;
    carregar(t, entrada);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(combo->currentText(), faixa);
    QCOMPARE(filho<QLabel>(&t, "label_precocusto")->text(), custo);
    QCOMPARE(filho<QPushButton>(&t, "pushButton_venda")->text(), venda);
    QVERIFY(filho<QLineEdit>(&t, "lineEdit_codigo")->isEnabled());
}

void TstEntrada::escolhaEntreDuasLinhas()
{
    Entrada t;
    t.show();
    ModalDriver driver;
    QStringList titulos;
    // Runs inside carregar below, so capturing titulos by reference is fine. The titles are
    // compared after the dialog has closed, because a failed check in the lambda leaves only the
    // lambda.
    driver.responderDialogo([&](QWidget *w) {
        auto *view = w->findChild<QTableView *>(QStringLiteral("tableView_preco"));
        titulos = titulosVisiveis(view);
        QCOMPARE(view->model()->rowCount(), 2);
        // The Broto line (price line 2).
        emit view->doubleClicked(view->model()->index(colunaInt(*view->model(), 0).indexOf(2), 5));
    });
    carregar(t, EntradaPizza);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(titulos, (QStringList{"Código", "Item", "Descrição", "Categoria", "Tamanho", "Preço (R$)"}));
    QCOMPARE(filho<QPushButton>(&t, "pushButton_venda")->text(), QStringLiteral("R$30.00"));
    QCOMPARE(filho<QLineEdit>(&t, "lineEdit_descricao_2")->text(), QStringLiteral("Calabresa com cebola"));
    QCOMPARE(filho<QLineEdit>(&t, "lineEdit_codigo")->text(), QStringLiteral("10"));
    // Choosing an existing price line locks what identifies it. The barcode is locked only if the
    // line has one, as escolhaTravaCodigoDeBarras shows with 789100.
    QVERIFY(!filho<QLineEdit>(&t, "lineEdit_descricao_2")->isEnabled());
    QVERIFY(!filho<QLineEdit>(&t, "lineEdit_codigo")->isEnabled());
    QVERIFY(filho<QLineEdit>(&t, "lineEdit_cbarras")->isEnabled());   // line 2 has no barcode
    auto *tipo = filho<QComboBox>(&t, "comboBox_tipo");
    QCOMPARE(tipo->currentText(), QStringLiteral("Pizza"));
    QVERIFY(!tipo->isEnabled());
    QCOMPARE(filho<QComboBox>(&t, "comboBox_tamanho")->currentText(), QStringLiteral("Broto"));
    QCOMPARE(filho<QComboBox>(&t, "comboBox_faixa")->currentIndex(), 1);
    QCOMPARE(filho<QPushButton>(&t, "pushButton_qtde")->text(), QStringLiteral("5"));

    // "Limpar" frees the form again.
    QTest::mouseClick(filho<QPushButton>(&t, "pushButton_limpar"), Qt::LeftButton);
    QVERIFY(filho<QLineEdit>(&t, "lineEdit_codigo")->isEnabled());
    QVERIFY(tipo->isEnabled());
    QCOMPARE(filho<QLineEdit>(&t, "lineEdit_codigo")->text(), QString());
    QCOMPARE(filho<QPushButton>(&t, "pushButton_qtde")->text(), QStringLiteral("[qtde]"));
    QCOMPARE(filho<QPushButton>(&t, "pushButton_venda")->text(), QStringLiteral("Venda (R$)"));
    // Both items must be listed again, so no stock filter may be left over from the loaded entry.
    QCOMPARE(textosColuna(*filho<QTableView>(&t, "tableView_estoque")->model(), 3).size(), 2);
}

void TstEntrada::escolhaTravaCodigoDeBarras()
{
    Entrada t;
    t.show();
    ModalDriver driver;
    driver.responderDialogo([](QWidget *w) {
        auto *view = w->findChild<QTableView *>(QStringLiteral("tableView_preco"));
        emit view->doubleClicked(view->model()->index(0, 5));
    });
    carregar(t, EntradaFarinha);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(filho<QLineEdit>(&t, "lineEdit_codigo")->text(), QStringLiteral("F1"));   // upper-cased
    QCOMPARE(filho<QLineEdit>(&t, "lineEdit_cbarras")->text(), QStringLiteral("789100"));
    QVERIFY(!filho<QLineEdit>(&t, "lineEdit_cbarras")->isEnabled());
    QCOMPARE(filho<QPushButton>(&t, "pushButton_venda")->text(), QStringLiteral("R$20.00"));

    // The next entry without a match starts with every field free.
    carregar(t, EntradaCaneta);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    // The same form is reused on purpose of the check: the lock and the text of the flour's
    // barcode must both be gone, and the price is again calculated from the cost, 13.50 rounded up
    // to 14.00.
    QVERIFY(filho<QLineEdit>(&t, "lineEdit_cbarras")->isEnabled());
    QVERIFY(filho<QLineEdit>(&t, "lineEdit_codigo")->isEnabled());
    QVERIFY(filho<QLineEdit>(&t, "lineEdit_descricao_2")->isEnabled());
    QCOMPARE(filho<QLineEdit>(&t, "lineEdit_cbarras")->text(), QString());
    QCOMPARE(filho<QLineEdit>(&t, "lineEdit_codigo")->text(), QStringLiteral("CAN.AZ.01"));
    QCOMPARE(filho<QPushButton>(&t, "pushButton_venda")->text(), QStringLiteral("R$14.00"));
}

void TstEntrada::carregarLinhaEstoque()
{
    Entrada t;
    auto *view = filho<QTableView>(&t, "tableView_estoque");
    // Makes sure row 0 is the flour, since the values below belong to that item.
    QCOMPARE(view->model()->index(0, 3).data().toString(), QStringLiteral("Farinha de trigo"));
    emit view->doubleClicked(view->model()->index(0, 3));
    QCOMPARE(filho<QLineEdit>(&t, "lineEdit_codigo")->text(), QStringLiteral("F1"));
    QCOMPARE(filho<QLineEdit>(&t, "lineEdit_descricao_2")->text(), QStringLiteral("Farinha de trigo"));
    QCOMPARE(filho<QLineEdit>(&t, "lineEdit_cbarras")->text(), QStringLiteral("789100"));
    QCOMPARE(filho<QPushButton>(&t, "pushButton_venda")->text(), QStringLiteral("R$20.00"));
    QCOMPARE(filho<QPushButton>(&t, "pushButton_qtde")->text(), QStringLiteral("24"));
    // A stock row brings its own sale price, so the band cannot be chosen.
    QVERIFY(!filho<QComboBox>(&t, "comboBox_faixa")->isEnabled());
    QCOMPARE(filho<QComboBox>(&t, "comboBox_tipo")->currentText(), QStringLiteral("Insumos"));
    QCOMPARE(filho<QComboBox>(&t, "comboBox_tamanho")->currentText(), QStringLiteral("Kg"));
}

void TstEntrada::tecladoPrecoEQuantidade()
{
    Entrada t;
    ModalDriver driver;
    // −12.5: the keypad's sign key, then Enter; the price keeps the absolute value.
    driver.responderDialogo([](QWidget *w) {
        // "AC" comes first so that the result does not depend on what the keypad starts with. The
        // key names complete the buttons' object names, so renaming a button breaks the lookup.
        for (const char *tecla : {"AC", "1", "2", "Dot", "5", "Return", "Enter"})
            w->findChild<QAbstractButton *>(QStringLiteral("pushButtonKey") + QLatin1String(tecla))->click();
    });
    QTest::mouseClick(filho<QPushButton>(&t, "pushButton_venda"), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(filho<QPushButton>(&t, "pushButton_venda")->text(), QStringLiteral("R$12.50"));

    driver.responderDialogo([](QWidget *w) {
        for (const char *tecla : {"AC", "2", "Dot", "5", "Enter"})
            w->findChild<QAbstractButton *>(QStringLiteral("pushButtonKey") + QLatin1String(tecla))->click();
    });
    QTest::mouseClick(filho<QPushButton>(&t, "pushButton_qtde"), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    // Unlike the price, the quantity is shown without currency or padded decimals: 2.5, not
    // R$2.50.
    QCOMPARE(filho<QPushButton>(&t, "pushButton_qtde")->text(), QStringLiteral("2.5"));
}

void TstEntrada::apagarSemSelecao()
{
    Entrada t;
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(&t, "pushButton_ajuste_3"), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Apagar Itens"});
    QCOMPARE(driver.textos(), QStringList{"Favor Selecionar Item!"});
    // The table holds six entries although five are listed; the sixth is already posted.
    QCOMPARE(m_db->contar(QStringLiteral("entrada")), 6);
}

void TstEntrada::apagarSelecionados_data()
{
    QTest::addColumn<QString>("resposta");
    QTest::addColumn<bool>("falha");
    QTest::newRow("sim") << "Sim" << false;
    QTest::newRow("não") << "Não" << false;
    QTest::newRow("recusado pelo banco") << "Sim" << true;
}

void TstEntrada::apagarSelecionados()
{
    QFETCH(QString, resposta);
    QFETCH(bool, falha);
    // Triggers outlive the fixture rows, and a run that stopped early could have left this one
    // behind.
    QVERIFY(m_db->exec(QStringLiteral("DROP TRIGGER IF EXISTS recusa_apagar")));
    if (falha) {
        QVERIFY(m_db->exec(QStringLiteral("CREATE TRIGGER recusa_apagar BEFORE DELETE ON entrada FOR EACH ROW"
                                          " SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'recusado'")));
    }
    Entrada t;
    t.show();
    // Loaded first so that the form shows an entry that is about to be deleted: it must be emptied
    // after a deletion and kept otherwise.
    carregar(t, EntradaCaneta);
    auto *view = filho<QTableView>(&t, "tableView_entrada");
    auto *sel = view->selectionModel();
    const int caneta = linhaDaEntrada(t, EntradaCaneta);
    const int lapis = linhaDaEntrada(t, EntradaLapis);
    // Three cells but only two rows: the repeated pen row must count once, so entries 1 and 3 go
    // and 6 - 2 = 4 remain. The Select flag adds to the selection without clearing it.
    sel->select(view->model()->index(caneta, 3), QItemSelectionModel::Select);
    sel->select(view->model()->index(caneta, 4), QItemSelectionModel::Select);
    sel->select(view->model()->index(lapis, 2), QItemSelectionModel::Select);

    ModalDriver driver;
    driver.responderTexto(resposta);
    // A refused deletion brings a second box with the error, which needs its own answer.
    if (falha)
        driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(&t, "pushButton_ajuste_3"), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos().first(), QStringLiteral("Apagar Itens"));
    QCOMPARE(driver.textos().first(), QStringLiteral("Confirma apagar?"));
    // Dropped before the comparisons, because a failing one returns at once and the trigger would
    // go on refusing deletions.
    m_db->exec(QStringLiteral("DROP TRIGGER IF EXISTS recusa_apagar"));
    if (resposta == QLatin1String("Sim") && !falha) {
        QCOMPARE(m_db->contar(QStringLiteral("entrada")), 4);
        QCOMPARE(m_db->contar(QStringLiteral("entrada"), QStringLiteral("id_entrada in (1,3)")), 0);
        QCOMPARE(idsListados(t), (QList<int>{5, 4, 2}));
        QCOMPARE(filho<QLineEdit>(&t, "lineEdit_descricao_2")->text(), QString());
        return;
    }
    if (falha)
        QCOMPARE(driver.textos().last(), QStringLiteral("Erro na gravação de dados!"));
    // Reached for "Não" and for a refused deletion alike: all rows, the list and the loaded form
    // must be as before.
    QCOMPARE(m_db->contar(QStringLiteral("entrada")), 6);
    QCOMPARE(idsListados(t).size(), 5);
    QCOMPARE(filho<QLineEdit>(&t, "lineEdit_descricao_2")->text(), QStringLiteral("Caneta azul esferográfica"));
}

// Supplies main() with a QApplication, which widgets need. The moc include has to follow the
// class, as Q_OBJECT is used in a .cpp file.
QTEST_MAIN(TstEntrada)
#include "tst_entrada.moc"
