/*
 * Drives the recipes screen as a user would and checks the outcome in the tables, the grids and
 * the three displays. Each test builds a fresh RelacionarItensConsumo and calls IniciarTela before
 * touching its widgets, with the rows the screen is to read already written to the store. Picks go
 * through escolher, which selects a row and emits the view's click, and dialogs are answered by a
 * ModalDriver that has to be prepared before the action that opens them. init restores the store
 * and fixes the two prices behind the expected figures.
 */
#include "stock/relacionaritensconsumo.h"
#include "support/colunamodelo.h"
#include "support/estoquefixture.h"
#include "support/filho.h"
#include "support/linhasconsulta.h"
#include "support/modaldriver.h"
#include "support/testdatabase.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLCDNumber>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSharedPointer>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <cmath>

// The recipes screen. Store: the small calabresa (price line 2) sells at
// 12.50; grated mozzarella (consumable 2, price line 9) costs 20.00 a package
// of 1 and has quantity row 1 of 0.25; flour (consumable 1) has no quantity
// row yet.
class TstRelacionarItensConsumo : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void formulario();
    void custoDaReceita_data();
    void custoDaReceita();
    void quantidadeMudaTodosOsProdutos();
    void primeiraQuantidade();
    void relacionar_data();
    void relacionar();
    void semQuantidadeEscolhida_data();
    void semQuantidadeEscolhida();
    void duplicar();
    void apagar_data();
    void apagar();
    void procuraDepoisDaPausa_data();
    void procuraDepoisDaPausa();
    void categoria();

private:
    // Selects the row whose column holds `valor` (adding to the selection or
    // replacing it) and, when asked, clicks it as a pick.
    static void escolher(QTableView *view, int coluna, int valor, bool clicar = true,
                         bool somar = false);
    static void digitar(ModalDriver &driver, const QStringList &teclas);
    static QStringList receita() { return textosConsulta(QStringLiteral(
        "select concat(id_preco,':',id_quantingr) from relacaoconsumiveis order by id_relconsumiveis")); }
    static QString lcds(QWidget *tela);

    QScopedPointer<TestDatabase> m_db;
};

void TstRelacionarItensConsumo::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
}

void TstRelacionarItensConsumo::init()
{
    QString erro;
    QVERIFY2(carregarConsumiveisFicticios(&erro), qPrintable(erro));
    // The prices are written out because the expected displays rest on them: a cost of 0.25 * 20 =
    // 5 against a sale of 12.5 gives the 150 % margin. The recipe is emptied so that each test
    // inserts its own lines.
    QVERIFY(m_db->exec(QStringList{QStringLiteral("delete from relacaoconsumiveis"),
                                   QStringLiteral("update preco set preco=20 where id_preco=9"),
                                   QStringLiteral("update preco set preco=12.5 where id_preco=2")}));
}

void TstRelacionarItensConsumo::escolher(QTableView *view, int coluna, int valor, bool clicar,
                                         bool somar)
{
    // Looks the row up by id in the model, so the order of the listing does not matter. A missing
    // id records a failure and leaves only this helper; the calling test runs on.
    const int linha = colunaInt(*view->model(), coluna).indexOf(valor);
    QVERIFY2(linha >= 0, qPrintable(QStringLiteral("linha %1 não listada").arg(valor)));
    const QModelIndex indice = view->model()->index(linha, 3);
    // Rows extends the selection to the whole row. With somar, Select keeps the rows already
    // selected, while ClearAndSelect drops them.
    view->selectionModel()->select(indice, (somar ? QItemSelectionModel::Select
                                                  : QItemSelectionModel::ClearAndSelect)
                                               | QItemSelectionModel::Rows);
    // Selecting through the selection model does not emit clicked, so it is sent by hand. Without
    // it the row is selected but not picked, which is what relacionar needs for its second
    // product.
    if (clicar)
        emit view->clicked(indice);
}

// Call this before opening the keypad, so that the answer is already waiting when the dialog
// appears. The lambda holds its own copy of the key names because it runs after this function has
// returned. Each name completes pushButtonKey, so "Dot" presses pushButtonKeyDot.
void TstRelacionarItensConsumo::digitar(ModalDriver &driver, const QStringList &teclas)
{
    driver.responderDialogo([teclas](QWidget *w) {
        for (const QString &tecla : teclas)
            w->findChild<QAbstractButton *>(QStringLiteral("pushButtonKey") + tecla)->click();
    });
}

// Cost, sale price and margin as the three displays show them.
QString TstRelacionarItensConsumo::lcds(QWidget *tela)
{
    QStringList r;
    for (const char *nome : {"lcdNumber_custo", "lcdNumber_venda", "lcdNumber_lucro"}) {
        // An infinite or NaN value, such as a division by a zero package or cost would give,
        // becomes a fixed text that fails the comparison readably. Other values print with up to
        // six significant digits, so 12245 and 1234.5 appear in full.
        const double v = filho<QLCDNumber>(tela, nome)->value();
        r << (std::isfinite(v) ? QString::number(v) : QStringLiteral("não finito"));
    }
    return r.join(QLatin1Char(' '));
}

void TstRelacionarItensConsumo::formulario()
{
    RelacionarItensConsumo t;
    t.IniciarTela(nullptr);
    QCOMPARE(t.windowTitle(), QStringLiteral("Planilha de componentes"));
    QCOMPARE(t.size(), QSize(775, 462));
    auto *cat = filho<QComboBox>(&t, "comboBox_cat_produto");
    QStringList entradas;
    for (int i = 0; i < cat->count(); ++i)
        entradas << cat->itemText(i) + QLatin1Char('=') + cat->itemData(i).toString();
    QCOMPARE(entradas, (QStringList{"Tipo=", "Pizza=Pizza", "Pizzas Doces=Pizzas Doces",
                                    "Bebidas=Bebidas", "Insumos=Insumos"}));
    for (const char *nome : {"lcdNumber_custo", "lcdNumber_venda", "lcdNumber_lucro"}) {
        auto *lcd = filho<QLCDNumber>(&t, nome);
        QCOMPARE(lcd->font().pointSize(), 12);
        QVERIFY(lcd->font().bold());
        QCOMPARE(lcd->value(), 0.0);
    }
    // Hidden columns are left out, so the comparison covers what is visible; the column numbers
    // used elsewhere in these tests still count the hidden ones.
    auto titulos = [](QTableView *v) {
        QStringList r;
        for (int c = 0; c < v->model()->columnCount(); ++c) {
            if (!v->isColumnHidden(c))
                r << v->model()->headerData(c, Qt::Horizontal).toString();
        }
        return r;
    };
    auto *produtos = filho<QTableView>(&t, "tableView_produtos");
    QCOMPARE(titulos(produtos),
             (QStringList{"ID", "Item", "Categoria", "Tamanho", "Preço\nVenda"}));
    QCOMPARE(produtos->model()->rowCount(), 9);
    auto *ingredientes = filho<QTableView>(&t, "tableView_ingredientes");
    QCOMPARE(titulos(ingredientes), (QStringList{"Ingrediente", "Quant/prod", "Embalagem", "Unid."}));
    // The flour without a quantity row is listed once, with an empty quantity.
    QStringList linhas;
    for (int r = 0; r < ingredientes->model()->rowCount(); ++r) {
        // Column 4 is the quantity and column 3 the name. A null becomes empty text, so it cannot
        // be mistaken for a stored 0.
        const QVariant quant = ingredientes->model()->index(r, 4).data();
        linhas << ingredientes->model()->index(r, 3).data().toString() + QLatin1Char('/')
                      + (quant.isNull() ? QString() : quant.toString());
    }
    linhas.sort();
    QCOMPARE(linhas, (QStringList{"Farinha de trigo/", "Mussarela ralada/0.25"}));
}

void TstRelacionarItensConsumo::custoDaReceita_data()
{
    QTest::addColumn<double>("embalagem");
    QTest::addColumn<bool>("comReceita");
    QTest::addColumn<QStringList>("linha");
    QTest::addColumn<QString>("mostrado");
    // 0.25 of a package of 1 at 20.00 costs 5.00, and (12.5 - 5) / 5 is 150 %. The sale price
    // shown stays 12.5 in all three rows.
    QTest::newRow("uma linha") << 1.0 << true
                               << QStringList{"Mussarela ralada", "0.25", "1", "Kg", "5.00"}
                               << "5 12.5 150";
    // With no recipe the cost is 0, and the margin must then show 0 and not the result of a
    // division by it.
    QTest::newRow("sem receita") << 1.0 << false << QStringList{} << "0 12.5 0";
    QTest::newRow("embalagem zero") << 0.0 << true
                                    << QStringList{"Mussarela ralada", "0.25", "0", "Kg", "0.00"}
                                    << "0 12.5 0";
}

void TstRelacionarItensConsumo::custoDaReceita()
{
    QFETCH(double, embalagem);
    QFETCH(bool, comReceita);
    QFETCH(QStringList, linha);
    QFETCH(QString, mostrado);
    QVERIFY(m_db->exec(QStringLiteral("update consumivel set embalagem=%1 where id_consumivel=2").arg(embalagem)));
    if (comReceita)
        QVERIFY(m_db->exec(QStringLiteral("insert into relacaoconsumiveis (id_preco, id_quantingr) values (2,1)")));
    RelacionarItensConsumo t;
    t.IniciarTela(nullptr);
    escolher(filho<QTableView>(&t, "tableView_produtos"), 0, 2);
    auto *receita = filho<QTableView>(&t, "tableView_ingredientes_2");
    QStringList titulos;
    // Hidden columns are not skipped here, so the comparison also fixes the model at exactly five
    // columns, the ones the loop below reads.
    for (int c = 0; c < receita->model()->columnCount(); ++c)
        titulos << receita->model()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(titulos, (QStringList{"Ingrediente", "Quant/prod", "Embalagem", "Unidade", "Custo/porção"}));
    QStringList mostrada;
    for (int r = 0; r < receita->model()->rowCount(); ++r) {
        for (int c = 0; c < 5; ++c)
            mostrada << receita->model()->index(r, c).data().toString();
    }
    QCOMPARE(mostrada, linha);
    QCOMPARE(lcds(&t), mostrado);
}

// A quantity row is shared: its new amount is the cost of every product using it.
void TstRelacionarItensConsumo::quantidadeMudaTodosOsProdutos()
{
    QVERIFY(m_db->exec(QStringLiteral("insert into relacaoconsumiveis (id_preco, id_quantingr) values (2,1),(3,1)")));
    RelacionarItensConsumo t;
    t.IniciarTela(nullptr);
    auto *produtos = filho<QTableView>(&t, "tableView_produtos");
    auto *ingredientes = filho<QTableView>(&t, "tableView_ingredientes");
    escolher(produtos, 0, 2);
    QCOMPARE(lcds(&t), QStringLiteral("5 12.5 150"));
    ModalDriver driver;
    // The keys after AC spell 0.5. Doubling the amount from 0.25 doubles the cost of product 2 to
    // 0.5 * 20 = 10, and its margin falls to (12.5 - 10) / 10 = 25 %.
    digitar(driver, {"AC", "0", "Dot", "5", "Enter"});
    // Column 2 holds the quantity row id and column 4 the amount, the cell whose double click
    // opens the keypad.
    const int linha = colunaInt(*ingredientes->model(), 2).indexOf(1);
    emit ingredientes->doubleClicked(ingredientes->model()->index(linha, 4));
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(textosConsulta(QStringLiteral("select concat(quant) from quant_ingrediente where id_quantingr=1")),
             QStringList{"0.500"});
    // The product shown is recomputed at once, the other on its pick.
    QCOMPARE(lcds(&t), QStringLiteral("10 12.5 25"));
    // Thousands with cents fit in the boxes ("1234.50", "12245.00").
    QList<QSharedPointer<QSignalSpy>> transbordos;
    // The spies are attached before product 3 is picked because overflow is emitted while a value
    // is being displayed. They are held by shared pointer since a QSignalSpy cannot be copied into
    // a list.
    for (const char *nome : {"lcdNumber_custo", "lcdNumber_venda", "lcdNumber_lucro"})
        transbordos << QSharedPointer<QSignalSpy>::create(filho<QLCDNumber>(&t, nome),
                                                          &QLCDNumber::overflow);
    escolher(produtos, 0, 3);
    // The same cost of 10 against a sale price of 1234.50: (1234.5 - 10) / 10 = 12245 %.
    QCOMPARE(lcds(&t), QStringLiteral("10 1234.5 12245"));
    for (const auto &spy : transbordos)
        QCOMPARE(spy->count(), 0);
}

void TstRelacionarItensConsumo::primeiraQuantidade()
{
    RelacionarItensConsumo t;
    t.IniciarTela(nullptr);
    auto *ingredientes = filho<QTableView>(&t, "tableView_ingredientes");
    // The flour has no quantity row id to search for, so it is found by its consumable id in
    // column 0.
    const int linha = colunaInt(*ingredientes->model(), 0).indexOf(1);
    ModalDriver driver;
    digitar(driver, {"AC", "0", "Dot", "1", "5", "Enter"});
    emit ingredientes->doubleClicked(ingredientes->model()->index(linha, 4));
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(textosConsulta(QStringLiteral("select concat(id_consumivel,' ',quant) from quant_ingrediente"
                                   " order by id_quantingr")),
             (QStringList{"2 0.250", "1 0.150"}));
    // The row is searched again because the refreshed list may have moved the flour. The cell
    // reads 0.15 while the database text keeps three decimals.
    const int nova = colunaInt(*ingredientes->model(), 0).indexOf(1);
    QCOMPARE(ingredientes->model()->index(nova, 4).data().toString(), QStringLiteral("0.15"));
}

void TstRelacionarItensConsumo::relacionar_data()
{
    QTest::addColumn<QString>("antes");
    QTest::addColumn<QStringList>("depois");
    QTest::newRow("dois produtos") << "" << QStringList{"2:1", "3:1"};
    // The second product is not the one shown: its pair is found in the table.
    QTest::newRow("segundo já relacionado") << "(3,1)" << QStringList{"3:1", "2:1"};
}

void TstRelacionarItensConsumo::relacionar()
{
    QFETCH(QString, antes);
    QFETCH(QStringList, depois);
    if (!antes.isEmpty())
        QVERIFY(m_db->exec(QStringLiteral("insert into relacaoconsumiveis (id_preco, id_quantingr) values ")
                           + antes));
    RelacionarItensConsumo t;
    t.IniciarTela(nullptr);
    auto *produtos = filho<QTableView>(&t, "tableView_produtos");
    auto *ingredientes = filho<QTableView>(&t, "tableView_ingredientes");
    // Only product 2 is clicked, so it is the one shown; product 3 is merely added to the
    // selection. The quantity is picked last because picking a product forgets an earlier
    // ingredient pick.
    escolher(produtos, 0, 2);
    escolher(produtos, 0, 3, false, true);
    escolher(ingredientes, 2, 1);
    ModalDriver driver;
    auto *relacionar = filho<QPushButton>(&t, "pushButton_relacionar");
    QTest::mouseClick(relacionar, Qt::LeftButton);
    QCOMPARE(receita(), depois);
    QCOMPARE(lcds(&t), QStringLiteral("5 12.5 150"));
    QTest::mouseClick(relacionar, Qt::LeftButton);
    QCOMPARE(receita(), depois);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.registros().size(), 0);
}

void TstRelacionarItensConsumo::semQuantidadeEscolhida_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("botao");
    QTest::newRow("relacionar logo após o produto") << "produto" << "pushButton_relacionar";
    QTest::newRow("relacionar ingrediente sem quantidade") << "farinha" << "pushButton_relacionar";
    QTest::newRow("duplicar sem escolha") << "nada" << "pushButton_duplicar";
    QTest::newRow("duplicar logo após o produto") << "produto" << "pushButton_duplicar";
}

void TstRelacionarItensConsumo::semQuantidadeEscolhida()
{
    QFETCH(QString, caso);
    QFETCH(QString, botao);
    RelacionarItensConsumo t;
    t.IniciarTela(nullptr);
    auto *produtos = filho<QTableView>(&t, "tableView_produtos");
    auto *ingredientes = filho<QTableView>(&t, "tableView_ingredientes");
    if (caso == QLatin1String("produto")) {
        // The quantity is picked first and the product after it, which must drop the quantity: the
        // press is then refused as if no ingredient had been picked.
        escolher(ingredientes, 2, 1);
        escolher(produtos, 0, 2);
    } else if (caso == QLatin1String("farinha")) {
        // Here an ingredient is picked last, found by consumable id 1, but it has no quantity row
        // to relate.
        escolher(produtos, 0, 2);
        escolher(ingredientes, 0, 1);
    }
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(&t, qPrintable(botao)), Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Ingrediente"});
    QCOMPARE(driver.textos(), QStringList{"Quantidade utilizada não encontrada!"});
    QCOMPARE(m_db->contar(QStringLiteral("quant_ingrediente")), 1);
    QCOMPARE(m_db->contar(QStringLiteral("relacaoconsumiveis")), 0);
}

void TstRelacionarItensConsumo::duplicar()
{
    RelacionarItensConsumo t;
    t.IniciarTela(nullptr);
    auto *ingredientes = filho<QTableView>(&t, "tableView_ingredientes");
    escolher(ingredientes, 2, 1);
    ModalDriver driver;
    auto *duplicar = filho<QPushButton>(&t, "pushButton_duplicar");
    // Duplicating adds a quantity row for the same consumable with amount 0, not a copy of the
    // 0.25, and the list then shows the mozzarella twice.
    QTest::mouseClick(duplicar, Qt::LeftButton);
    QCOMPARE(textosConsulta(QStringLiteral("select concat(id_consumivel,' ',quant) from quant_ingrediente"
                                   " order by id_quantingr")),
             (QStringList{"2 0.250", "2 0.000"}));
    QCOMPARE(colunaInt(*ingredientes->model(), 0).count(2), 2);
    // The picks are forgotten: a second press is refused.
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(duplicar, Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos(), QStringList{"Quantidade utilizada não encontrada!"});
    QCOMPARE(m_db->contar(QStringLiteral("quant_ingrediente")), 2);
}

void TstRelacionarItensConsumo::apagar_data()
{
    QTest::addColumn<QString>("botao");
    QTest::addColumn<QString>("resposta");
    QTest::addColumn<QStringList>("quantidades");
    QTest::addColumn<QStringList>("linhas");
    const QStringList todas{"1", "2"};
    QTest::newRow("quantidade, sim") << "pushButton_apagar" << "Sim" << QStringList{"1"} << todas;
    QTest::newRow("quantidade, não") << "pushButton_apagar" << "Não" << todas << todas;
    // Deleting the recipe line removes just the link, so both quantity rows remain for other
    // products to use.
    QTest::newRow("linha da receita, sim") << "pushButton_apagaringrediente" << "Sim" << todas
                                            << QStringList{"1"};
    QTest::newRow("linha da receita, não") << "pushButton_apagaringrediente" << "Não" << todas << todas;
}

// The pick of a recipe line names both the line and its quantity row.
void TstRelacionarItensConsumo::apagar()
{
    QFETCH(QString, botao);
    QFETCH(QString, resposta);
    QFETCH(QStringList, quantidades);
    QFETCH(QStringList, linhas);
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into quant_ingrediente (id_quantingr, id_consumivel, quant) values (2,1,0.1)"),
        QStringLiteral("insert into relacaoconsumiveis (id_relconsumiveis, id_preco, id_quantingr)"
                       " values (1,2,1),(2,2,2)")}));
    RelacionarItensConsumo t;
    t.IniciarTela(nullptr);
    escolher(filho<QTableView>(&t, "tableView_produtos"), 0, 2);
    auto *receita = filho<QTableView>(&t, "tableView_ingredientes_2");
    const int linha = textosColuna(*receita->model(), 0).indexOf(QStringLiteral("Farinha de trigo"));
    QVERIFY(linha >= 0);
    emit receita->clicked(receita->model()->index(linha, 0));
    QCOMPARE(filho<QLabel>(&t, "label_ingrediente_2")->text(), QStringLiteral("Farinha de trigo"));
    ModalDriver driver;
    driver.responderTexto(resposta);
    QTest::mouseClick(filho<QPushButton>(&t, qPrintable(botao)), Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Apagar item"});
    QCOMPARE(driver.textos(), QStringList{"Confirma apagar item?"});
    QCOMPARE(textosConsulta(QStringLiteral("select id_quantingr from quant_ingrediente order by 1")), quantidades);
    QCOMPARE(textosConsulta(QStringLiteral("select id_relconsumiveis from relacaoconsumiveis order by 1")), linhas);
    QCOMPARE(receita->model()->rowCount(), linhas.size());
}

void TstRelacionarItensConsumo::procuraDepoisDaPausa_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("lista");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("nomes");
    // Rows are price lines, not items, so two price lines of the calabresa give the same name
    // twice.
    QTest::newRow("produtos") << "lineEdit_produtofiltro" << "tableView_produtos" << "calab"
                              << QStringList{"Pizza Calabresa", "Pizza Calabresa"};
    QTest::newRow("ingredientes") << "lineEdit_ingredientesfiltro" << "tableView_ingredientes"
                                  << "mussa" << QStringList{"Mussarela ralada"};
}

// One search, about half a second after the typing stopped, and no other.
void TstRelacionarItensConsumo::procuraDepoisDaPausa()
{
    QFETCH(QString, campo);
    QFETCH(QString, lista);
    QFETCH(QString, texto);
    QFETCH(QStringList, nomes);
    RelacionarItensConsumo t;
    t.IniciarTela(nullptr);
    auto *view = filho<QTableView>(&t, qPrintable(lista));
    const int colunaNome = lista == QLatin1String("tableView_produtos") ? 2 : 3;
    // Attached after IniciarTela, so the first loading of the list is not counted; a reload shows
    // up as one reset of the model.
    QSignalSpy recargas(view->model(), &QAbstractItemModel::modelReset);
    QTimer *timer = nullptr;
    for (QTimer *candidato : t.findChildren<QTimer *>()) {
        // The timer is recognised by its 100 ms interval alone, so a change of that interval in
        // the screen makes the QVERIFY below fail.
        if (candidato->interval() == 100)
            timer = candidato;
    }
    QVERIFY(timer);
    QSignalSpy ticks(timer, &QTimer::timeout);
    filho<QLineEdit>(&t, qPrintable(campo))->setText(texto);
    QTRY_COMPARE(recargas.count(), 1);
    // Five ticks of 100 ms are the half second: a reload on the first tick, or on the text change
    // itself, would arrive with fewer.
    QVERIFY(ticks.count() >= 5);
    QCOMPARE(textosColuna(*view->model(), colunaNome), nomes);
    // Eight more ticks, about 800 ms, outlast the pause, so a search repeated after each pause
    // would show up as a second reload.
    const int marca = ticks.count();
    QTRY_VERIFY(ticks.count() >= marca + 8);
    QCOMPARE(recargas.count(), 1);
}

void TstRelacionarItensConsumo::categoria()
{
    RelacionarItensConsumo t;
    t.IniciarTela(nullptr);
    t.show();
    auto *cat = filho<QComboBox>(&t, "comboBox_cat_produto");
    auto *produtos = filho<QTableView>(&t, "tableView_produtos");
    cat->setFocus();
    // Three presses go from Tipo past Pizza and Pizzas Doces to Bebidas. Keys also make the combo
    // box emit activated, as a user's choice does, while setCurrentIndex would not.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(cat, Qt::Key_Down);
    QCOMPARE(cat->currentText(), QStringLiteral("Bebidas"));
    QCOMPARE(textosColuna(*produtos->model(), 2), QStringList{"Coca-Cola"});
}

QTEST_MAIN(TstRelacionarItensConsumo)
#include "tst_relacionaritensconsumo.moc"
