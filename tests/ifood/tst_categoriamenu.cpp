// The iFood catalogue editor's categories and SKUs: the tables read from the
// POS API, "Nova"/"Alterar" of a category, and the item editor opened on a
// double click, against the marketplace stand-in.

#include "core/globais.h"
#include "ifood/categoriamenu.h"
#include "support/cardapiofixture.h"
#include "support/cardapioifood.h"
#include "support/filho.h"
#include "support/marketplaceifood.h"
#include "support/modaldriver.h"
#include "support/respostasdialogos.h"
#include "support/testdatabase.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using namespace CardapioIfood;

namespace {

// The merchant id in these paths also appears in the request bodies that the tests expect, so the
// two have to change together. The detail path ends in the iFood id of the category, cat-1, and
// not in its external code C1.
const QByteArray kCategorias = "/v1.0/merchants/m-1/menus/categories";
const QByteArray kPizzas = "/v1.0/merchants/m-1/menus/categories/cat-1";

// The three categories differ in what the click tests need: the first is complete, the second has
// an empty external code and a lower-case availability, and the third has an availability that the
// combo box does not list. Tests find a row by its name, so the names must stay distinct.
const QByteArray kListaCategorias =
    R"([{"order":1,"externalCode":"C1","name":"Pizzas","id":"cat-1","availability":"AVAILABLE"},)"
    R"({"order":2,"externalCode":"","name":"Sem código","id":"cat-2","availability":"available"},)"
    R"({"order":3,"externalCode":"C3","name":"Bebidas","id":"cat-3","availability":"PAUSED"}])";

// The reply order and the name order are opposite: Calabresa comes first here, Atum first once
// sorted by name. cliqueSkuOrdenado depends on that to tell the row shown from the position in the
// reply. Atum has no price, which is the case where the table shows 0.
const QByteArray kSkusPizzas =
    R"({"id":"cat-1","skus":[)"
    R"({"sequence":1,"externalCode":"10","name":"Calabresa","description":"Com cebola",)"
    R"("availability":"AVAILABLE","id":"sku-z","price":{"value":45},)"
    R"("schedules":[{"dayOfWeek":"MONDAY","beginHour":"10:00","endHour":"22:00"}]},)"
    R"({"sequence":2,"externalCode":"20","name":"Atum","description":"Com azeitona",)"
    R"("availability":"UNAVAILABLE","id":"sku-a",)"
    R"("schedules":[{"dayOfWeek":"FRIDAY","beginHour":"18:00","endHour":"23:00"}]}]})";

} // namespace

class TstCategoriaMenu : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void abertura();
    void cliqueCategoria_data();
    void cliqueCategoria();
    void salvarCategoria_data();
    void salvarCategoria();
    void foraDaEstacaoIfood();
    void novoItemNaCategoria_data();
    void novoItemNaCategoria();
    void alterarSku();
    void cliqueSkuOrdenado();

private:
    // The tables are looked up by object name in a string, so a widget renamed in the form shows
    // up when the tests run and not when they are built.
    QTableView *categorias(QWidget *tela) { return filho<QTableView>(tela, "tableView_ifoodCategorias"); }
    QTableView *itens(QWidget *tela) { return filho<QTableView>(tela, "tableView_ifoodItens"); }

    QScopedPointer<TestDatabase> m_db;
    QScopedPointer<MarketplaceIfood> m_ifood;
};

// A failure here keeps QtTest from running the test functions at all. The menu has to be loaded
// before them because salvarCategoria expects 10, 11 and 20 to be product codes already, and
// novoItemNaCategoria expects the new item to get the code 12.
void TstCategoriaMenu::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    QString erro;
    QVERIFY2(carregarCardapioFicticio(&erro), qPrintable(erro));
}

// Runs before each test function and each data row. Both routes must be in place before a test
// constructs CategoriaMenu, because the constructor already reads the categories.
void TstCategoriaMenu::init()
{
    estacaoIfoodPos();
    // The merchant API's generation, which this screen does not consult.
    gVersaoApiIfood = QStringLiteral("4");
    m_ifood.reset(new MarketplaceIfood);
    QVERIFY(m_ifood->ok());
    m_ifood->pos.rota("GET", kCategorias, 200, kListaCategorias);
    m_ifood->pos.rota("GET", kPizzas, 200, kSkusPizzas);
}

// QtTest calls this after a failed test as well, so the recorded requests of one test do not reach
// the next.
void TstCategoriaMenu::cleanup()
{
    m_ifood.reset();
    limparGlobaisIfood();
}

void TstCategoriaMenu::abertura()
{
    // The screen is not shown here and no event loop is run by the test, yet the table is expected
    // to be full: the categories are read during construction.
    CategoriaMenu tela;
    QCOMPARE(tela.windowTitle(), QStringLiteral("Categorias e Itens (iFood)"));
    QCOMPARE(cabecalhos(categorias(&tela)),
             (QStringList{"Ordem", "Cod PDV", "Categoria", "ID", "Disponível"}));
    // Each string is one row with its cells joined by a bar, so the missing external code of the
    // second category appears as two bars in a row.
    QCOMPARE(linhas(categorias(&tela)),
             (QStringList{"1|C1|Pizzas|cat-1|AVAILABLE", "2||Sem código|cat-2|available",
                          "3|C3|Bebidas|cat-3|PAUSED"}));
    // Two columns are headed ID. The second column holds the external code and the sixth the iFood
    // id, as in "1|10|Calabresa|Com cebola|AVAILABLE|sku-z|45".
    QCOMPARE(cabecalhos(itens(&tela)),
             (QStringList{"Ordem", "ID", "Nome", "Descrição", "Disponível", "ID", "Preço"}));
    QCOMPARE(itens(&tela)->model()->rowCount(), 0);
    QCOMPARE(filho<QTabWidget>(&tela, "tabWidget")->currentWidget()->objectName(),
             QStringLiteral("tabCategorias"));
    QCOMPARE(filho<QPushButton>(&tela, "pushButton_novaCategoria")->text(), QStringLiteral("Nova"));
    QVERIFY(filho<QRadioButton>(&tela, "radioButton_padrao")->isChecked());
    auto *turnos = filho<QComboBox>(&tela, "comboBox_turnos");
    QCOMPARE(turnos->count(), 5);
    QCOMPARE(turnos->itemText(4), QStringLiteral("4 turno"));
    QCOMPARE(turnos->itemData(4).toInt(), 4);
    // Opening the screen costs one request. The SKUs of a category are not read until the category
    // is clicked, which is why the item table above is still empty.
    QCOMPARE(rotas(m_ifood->pos), QStringList{"GET " + kCategorias});
    QCOMPARE(m_ifood->pos.pedidos().first().cabecalhos.value("authorization"), QByteArray("bearer tk-pos"));
    QCOMPARE(m_ifood->merchant.pedidos().size(), 0);
}

// The last column is the index expected in the availability combo box. "AVAILABLE" and "available"
// both lead to index 0, so case does not matter, while "PAUSED" matches no entry and leaves -1,
// which is Qt's value for no selection.
void TstCategoriaMenu::cliqueCategoria_data()
{
    QTest::addColumn<QString>("categoria");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("ordem");
    QTest::addColumn<int>("disponivel");
    QTest::newRow("disponível") << "Pizzas" << "C1" << "1" << 0;
    QTest::newRow("disponibilidade em minúsculas") << "Sem código" << "" << "2" << 0;
    QTest::newRow("disponibilidade desconhecida") << "Bebidas" << "C3" << "3" << -1;
}

void TstCategoriaMenu::cliqueCategoria()
{
    QFETCH(QString, categoria);
    QFETCH(QString, codigo);
    QFETCH(QString, ordem);
    QFETCH(int, disponivel);
    CategoriaMenu tela;
    tela.show();

    // Column 2 is the category name. The row is looked up in the view by that name, so the test
    // does not depend on the order of the reply.
    QVERIFY(clicarLinha(categorias(&tela), linhaVisivel(categorias(&tela), 2, categoria)));

    // The button's text tells which operation comes next: after this click salvarCategoria expects
    // a PUT, and without it a POST.
    QCOMPARE(filho<QPushButton>(&tela, "pushButton_novaCategoria")->text(), QStringLiteral("Alterar"));
    QCOMPARE(filho<QLineEdit>(&tela, "lineEdit_idCategoria")->text(), codigo);
    QCOMPARE(filho<QLineEdit>(&tela, "lineEdit_ordemCategoria")->text(), ordem);
    QCOMPARE(filho<QLineEdit>(&tela, "lineEdit_categoria")->text(), categoria);
    QCOMPARE(filho<QComboBox>(&tela, "comboBox_disponivelCategoria")->currentIndex(), disponivel);
    QCOMPARE(m_ifood->pos.pedidos().last().caminho.startsWith(kCategorias + "/cat-"), true);
    if (categoria == QLatin1String("Pizzas")) {
        // Without a price value the price is 0.
        QCOMPARE(linhas(itens(&tela)),
                 (QStringList{"1|10|Calabresa|Com cebola|AVAILABLE|sku-z|45",
                              "2|20|Atum|Com azeitona|UNAVAILABLE|sku-a|0"}));
    } else {
        // SKUs are served for cat-1 alone. For the other two categories the request still goes
        // out, as checked above, and the table has to end up empty.
        QCOMPARE(itens(&tela)->model()->rowCount(), 0);
    }
}

// An empty "clicar" means a new category, otherwise it names the row clicked first. An empty
// "metodo" means that the form is refused before anything is sent, so "status" and "corpo" play no
// part in that row. "salvo" selects between the cleared form and the kept form at the end of the
// test.
void TstCategoriaMenu::salvarCategoria_data()
{
    QTest::addColumn<QString>("clicar");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("ordem");
    QTest::addColumn<QByteArray>("metodo");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("corpo");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("salvo");

    const QString recusado = QStringLiteral("ID em branco ou já existente!");
    QTest::newRow("código de produto") << "" << "20" << "Sobremesas" << "3" << QByteArray() << 0
                                       << QByteArray() << "Entrega" << recusado << false;
    // The code of a product sold in two sizes.
    QTest::newRow("código de produto em dois tamanhos") << "" << "10" << "Sobremesas" << "3" << QByteArray() << 0
                                       << QByteArray() << "Entrega" << recusado << false;
    // An empty code gets the same message as a code already taken, so the text cannot tell the two
    // cases apart.
    QTest::newRow("código vazio") << "" << "" << "Sobremesas" << "3" << QByteArray() << 0 << QByteArray()
                                  << "Entrega" << recusado << false;
    QTest::newRow("nome vazio") << "" << "C9" << "" << "3" << QByteArray() << 0 << QByteArray()
                                << "Entrega" << "Nome da categoria em branco" << false;
    // The order travels as the text "3" and not as a number. Template and availability are never
    // set by this test: PADRAO goes with the radio button checked at opening, and AVAILABLE is
    // what a new category is sent with.
    QTest::newRow("criada")
        << "" << "C9" << "Sobremesas" << "3" << QByteArray("POST") << 201
        << QByteArray(R"({"merchantId":"m-1","name":"Sobremesas","order":"3","template":"PADRAO",)"
                      R"("externalCode":"C9","availability":"AVAILABLE"})")
        << "Nova Categoria" << "Categoria criada com sucesso!" << true;
    // Differs from the row before in two ways: an empty order is accepted and sent as an empty
    // string, and status 200 counts as success just as 201 does.
    QTest::newRow("criada sem ordem")
        << "" << "C9" << "Sobremesas" << "" << QByteArray("POST") << 200
        << QByteArray(R"({"merchantId":"m-1","name":"Sobremesas","order":"","template":"PADRAO",)"
                      R"("externalCode":"C9","availability":"AVAILABLE"})")
        << "Nova Categoria" << "Categoria criada com sucesso!" << true;
    QTest::newRow("criação recusada")
        << "" << "C9" << "Sobremesas" << "3" << QByteArray("POST") << 500
        << QByteArray(R"({"merchantId":"m-1","name":"Sobremesas","order":"3","template":"PADRAO",)"
                      R"("externalCode":"C9","availability":"AVAILABLE"})")
        << "Nova Categoria" << "Erro na criação de nova categoria!" << false;
    // The category keeps its own code C1, which must not be refused as already existing when it is
    // altered.
    QTest::newRow("alterada")
        << "Pizzas" << "C1" << "Pizzas Grandes" << "1" << QByteArray("PUT") << 200
        << QByteArray(R"({"merchantId":"m-1","name":"Pizzas Grandes","order":"1","template":"PADRAO",)"
                      R"("externalCode":"C1","availability":"AVAILABLE"})")
        << "Edição de Categoria" << "Categoria alterada com sucesso!" << true;
    // Bebidas arrives as "PAUSED", the combo box is left at -1, and the body therefore carries an
    // empty availability. Saving still succeeds.
    QTest::newRow("alterada sem disponibilidade")
        << "Bebidas" << "C3" << "Bebidas" << "3" << QByteArray("PUT") << 200
        << QByteArray(R"({"merchantId":"m-1","name":"Bebidas","order":"3","template":"PADRAO",)"
                      R"("externalCode":"C3","availability":""})")
        << "Edição de Categoria" << "Categoria alterada com sucesso!" << true;
    QTest::newRow("alteração recusada")
        << "Pizzas" << "C1" << "Pizzas" << "1" << QByteArray("PUT") << 500
        << QByteArray(R"({"merchantId":"m-1","name":"Pizzas","order":"1","template":"PADRAO",)"
                      R"("externalCode":"C1","availability":"AVAILABLE"})")
        << "Nova Categoria" << "Erro na gravação de categoria!" << false;
    // The check against product codes applies to an alteration too: 11 is refused and no PUT is
    // sent.
    QTest::newRow("alteração para código de produto") << "Pizzas" << "11" << "Pizzas" << "1" << QByteArray()
                                                      << 0 << QByteArray() << "Entrega" << recusado
                                                      << false;
}

void TstCategoriaMenu::salvarCategoria()
{
    QFETCH(QString, clicar);
    QFETCH(QString, codigo);
    QFETCH(QString, nome);
    QFETCH(QString, ordem);
    QFETCH(QByteArray, metodo);
    QFETCH(int, status);
    QFETCH(QByteArray, corpo);
    QFETCH(QString, titulo);
    QFETCH(QString, texto);
    QFETCH(bool, salvo);
    // Both methods answer with the row's status, so the row alone decides which one is used. The
    // rows with status 0 send nothing and never get this answer.
    m_ifood->pos.rota("POST", "/v1.0/categories", status, "{}");
    m_ifood->pos.rota("PUT", "/v1.0/categories", status, "{}");
    CategoriaMenu tela;
    tela.show();
    // The click has to come before the typing, because it fills the same three fields and would
    // overwrite the typed values.
    if (!clicar.isEmpty())
        QVERIFY(clicarLinha(categorias(&tela), linhaVisivel(categorias(&tela), 2, clicar)));
    digitar(&tela, "lineEdit_idCategoria", codigo);
    digitar(&tela, "lineEdit_categoria", nome);
    digitar(&tela, "lineEdit_ordemCategoria", ordem);
    auto *abas = filho<QTabWidget>(&tela, "tabWidget");
    // Leaves the first tab so that the return to index 0 after a successful save can be observed.
    abas->setCurrentIndex(1);
    ModalDriver driver;
    // Queued before the click because a modal box holds the click until it is answered.
    driver.responder(QMessageBox::Ok);

    QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_novaCategoria"), Qt::LeftButton);

    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{titulo});
    QCOMPARE(driver.textos(), QStringList{texto});
    const QList<ServidorHttp::Pedido> envios = m_ifood->pos.pedidosEm(metodo, "/v1.0/categories");
    QCOMPARE(envios.size(), metodo.isEmpty() ? 0 : 1);
    // Compared as JSON objects, so the order of the keys does not matter but the types do: "3" and
    // 3 are different values.
    if (!metodo.isEmpty())
        QCOMPARE(MarketplaceIfood::json(envios.first()).object(), objetoJson(corpo));
    // The first read belongs to the opening of the screen. A successful save reads the list once
    // more, a refused one does not.
    QCOMPARE(m_ifood->pos.pedidosEm("GET", kCategorias).size(), salvo ? 2 : 1);
    auto *botao = filho<QPushButton>(&tela, "pushButton_novaCategoria");
    if (salvo) {
        QVERIFY(filho<QLineEdit>(&tela, "lineEdit_idCategoria")->text().isEmpty());
        QVERIFY(filho<QLineEdit>(&tela, "lineEdit_categoria")->text().isEmpty());
        QVERIFY(filho<QLineEdit>(&tela, "lineEdit_ordemCategoria")->text().isEmpty());
        QCOMPARE(botao->text(), QStringLiteral("Nova"));
        QCOMPARE(abas->currentIndex(), 0);
    } else {
        // After a refusal the typed values and the button's mode remain, so the user can correct
        // the form and send it again.
        QCOMPARE(filho<QLineEdit>(&tela, "lineEdit_idCategoria")->text(), codigo);
        QCOMPARE(filho<QLineEdit>(&tela, "lineEdit_categoria")->text(), nome);
        QCOMPARE(filho<QLineEdit>(&tela, "lineEdit_ordemCategoria")->text(), ordem);
        QCOMPARE(botao->text(), clicar.isEmpty() ? QStringLiteral("Nova") : QStringLiteral("Alterar"));
    }
}

// Off the iFood station nothing is read or sent.
void TstCategoriaMenu::foraDaEstacaoIfood()
{
    // Has to be set before the screen is constructed, since construction is when the categories
    // would be read. It replaces the value that init has just prepared.
    gIfoodHost = QStringLiteral("outra-estacao");
    CategoriaMenu tela;
    tela.show();
    QCOMPARE(categorias(&tela)->model()->rowCount(), 0);
    digitar(&tela, "lineEdit_idCategoria", QStringLiteral("C9"));
    digitar(&tela, "lineEdit_categoria", QStringLiteral("Sobremesas"));
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);

    QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_novaCategoria"), Qt::LeftButton);

    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    // C9 and the name pass the form's own checks, so the save gets as far as the sending step and
    // ends with the same text as a creation refused by the server.
    QCOMPARE(driver.textos(), QStringList{"Erro na criação de nova categoria!"});
    QCOMPARE(m_ifood->total(), 0);
}

// "depois" is the exact sequence of requests expected from the double click onwards. Those made by
// opening the screen and selecting the category are cut off before comparing.
void TstCategoriaMenu::novoItemNaCategoria_data()
{
    QTest::addColumn<QString>("categoria");
    QTest::addColumn<int>("editor");   // 0 none opens, 1 creates an item, 2 closed
    QTest::addColumn<QStringList>("depois");
    QTest::newRow("categoria sem código") << "Sem código" << 0 << QStringList();
    // The link is addressed by the external code C1, the read that follows by the iFood id cat-1.
    // The SKU has to exist before it can be linked, hence the order.
    QTest::newRow("item criado")
        << "Pizzas" << 1
        << QStringList{"POST /v1.0/skus", "POST /v1.0/categories/C1/skus:link", "GET " + kPizzas};
    // Closing the editor without creating anything still reads the category again.
    QTest::newRow("editor fechado") << "Pizzas" << 2 << QStringList{"GET " + kPizzas};
}

void TstCategoriaMenu::novoItemNaCategoria()
{
    QFETCH(QString, categoria);
    QFETCH(int, editor);
    QFETCH(QStringList, depois);
    m_ifood->pos.rota("POST", "/v1.0/skus", 201, "{}");
    m_ifood->pos.rota("POST", "/v1.0/categories/C1/skus:link", 200, "{}");
    CategoriaMenu tela;
    tela.show();
    QTableView *view = categorias(&tela);
    const int linha = linhaVisivel(view, 2, categoria);
    // This click selects the category and sends its own GET, so it must come before the requests
    // are counted.
    QVERIFY(clicarLinha(view, linha));
    filho<QTabWidget>(&tela, "tabWidget")->setCurrentIndex(2);
    const int antes = m_ifood->pos.pedidos().size();
    ModalDriver driver;
    QString cabecalho;
    if (editor == 0) {
        driver.responder(QMessageBox::Ok);
    } else if (editor == 1) {
        // The header is copied while the editor is open, before criarItem fills in and sends the
        // form, because the dialog is no longer there when the checks run.
        driver.responderDialogo([&cabecalho](QWidget *w) {
            cabecalho = w->findChild<QLabel *>(QStringLiteral("label_nomeItem"))->text();
            criarItem(QStringLiteral("Pizzas"), QStringLiteral("Pizza Chocolate"), QStringLiteral("4"))(w);
        });
    } else {
        driver.responderDialogo(fecharDialogo());
    }

    // Item views receive mouse events on their viewport, so the double click goes there and is
    // aimed at the centre of the row's first cell.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                       view->visualRect(view->model()->index(linha, 0)).center());

    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(rotas(m_ifood->pos).mid(antes), depois);
    if (editor == 0) {
        QCOMPARE(driver.titulos(), QStringList{"Novo item"});
        QCOMPARE(driver.textos(), QStringList{"Categoria com Cód. PDV em branco"});
        return;
    }
    QCOMPARE(driver.registros().first().classe, QStringLiteral("IfoodEditItem"));
    QCOMPARE(filho<QTabWidget>(&tela, "tabWidget")->currentIndex(), 0);
    if (editor == 1) {
        QCOMPARE(cabecalho, QStringLiteral("C1 Pizzas"));
        const ServidorHttp::Pedido vinculo = m_ifood->pos.pedidosEm("POST", "/v1.0/categories/C1/skus:link").first();
        // 12 is the code given to the new item, and the same code must appear in the link and in
        // the SKU sent. The order is the 4 typed in the editor, again as text.
        QCOMPARE(MarketplaceIfood::json(vinculo).object(),
                 objetoJson(R"({"externalCode":"12","merchantId":"m-1","order":"4"})"));
        QCOMPARE(skuEnviado(m_ifood->pos.pedidosEm("POST", "/v1.0/skus").first())
                     .value(QLatin1String("externalCode")).toString(),
                 QStringLiteral("12"));
    }
}

void TstCategoriaMenu::alterarSku()
{
    // The SKU is altered by its external code 10, while its option groups are read by the iFood id
    // sku-z.
    m_ifood->pos.rota("PATCH", "/v1.0/skus/10", 200, "{}");
    CategoriaMenu tela;
    tela.show();
    QVERIFY(clicarLinha(categorias(&tela), linhaVisivel(categorias(&tela), 2, QStringLiteral("Pizzas"))));
    ModalDriver driver;
    QMap<QString, QString> campos;
    driver.responderDialogo(enviarItem(&campos));
    // Selecting a SKU also reads its option groups, so this route has to exist before the double
    // click below.
    m_ifood->pos.rota("GET", "/v1.0/merchants/m-1/skus/sku-z/option_groups", 200, "[]");

    QVERIFY(clicarLinha(itens(&tela), linhaVisivel(itens(&tela), 2, QStringLiteral("Calabresa")), true));

    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    // The fields were captured while the editor was open. They come from the SKU's row and
    // schedule: the price 45 is shown as "45.00", and a schedule with Monday alone ticks Monday
    // and leaves Sunday clear.
    QCOMPARE(campos.value("pushButton_item"), QStringLiteral("ALTERAR"));
    QCOMPARE(campos.value("lineEdit_id_2"), QStringLiteral("10"));
    QCOMPARE(campos.value("lineEdit_nomeItem_2"), QStringLiteral("Calabresa"));
    QCOMPARE(campos.value("lineEdit_descricaoItem_2"), QStringLiteral("Com cebola"));
    QCOMPARE(campos.value("lineEdit_ordem_2"), QStringLiteral("1"));
    QCOMPARE(campos.value("lineEdit_precoPreco_2"), QStringLiteral("45.00"));
    QCOMPARE(campos.value("checkBox_seg_2"), QStringLiteral("1"));
    QCOMPARE(campos.value("checkBox_dom_2"), QStringLiteral("0"));
    QCOMPARE(campos.value("comboBox_disponivel_2"), QStringLiteral("Disponível"));
    QCOMPARE(campos.value("enabled:comboBox_itemMenu"), QStringLiteral("0"));
    // Starts at the PATCH, which leaves out whatever the clicks read before it. Altering an item
    // is followed by one new read of its category.
    const QStringList depois = rotas(m_ifood->pos).mid(rotas(m_ifood->pos).indexOf("PATCH /v1.0/skus/10"));
    QCOMPARE(depois, (QStringList{"PATCH /v1.0/skus/10", "GET " + kPizzas}));
    // The category chosen before is still the one shown.
    QCOMPARE(filho<QLineEdit>(&tela, "lineEdit_categoria")->text(), QStringLiteral("Pizzas"));
    QCOMPARE(filho<QLineEdit>(&tela, "lineEdit_idCategoria")->text(), QStringLiteral("C1"));
}

// After a sort by a header, a click acts on the SKU that row shows.
void TstCategoriaMenu::cliqueSkuOrdenado()
{
    m_ifood->pos.rota("GET", "/v1.0/merchants/m-1/skus/sku-a/option_groups", 200,
                      R"([{"sequence":1,"externalCode":"G1","name":"Bordas","minQuantity":0,)"
                      R"("maxQuantity":1,"id":"g-1","code":"x","options":[]}])");
    CategoriaMenu tela;
    tela.show();
    QVERIFY(clicarLinha(categorias(&tela), linhaVisivel(categorias(&tela), 2, QStringLiteral("Pizzas"))));
    // Column 2 is the name. Sorting moves Atum, second in the reply, to the first row of the view.
    clicarCabecalho(itens(&tela), 2);
    QCOMPARE(itens(&tela)->model()->index(0, 2).data().toString(), QStringLiteral("Atum"));

    QVERIFY(clicarLinha(itens(&tela), 0));

    // A handler that took the view's row 0 as a position in the reply would have asked for sku-z.
    // The labels and the schedule below must belong to the same SKU.
    QCOMPARE(m_ifood->pos.pedidos().last().caminho,
             QByteArray("/v1.0/merchants/m-1/skus/sku-a/option_groups"));
    QCOMPARE(filho<QLabel>(&tela, "label_idItem")->text(), QStringLiteral("20"));
    QCOMPARE(filho<QLabel>(&tela, "label_nomeItem")->text(), QStringLiteral("Atum"));
    QCOMPARE(filho<QLabel>(&tela, "label_descricaoItem")->text(), QStringLiteral("Com azeitona"));
    QCOMPARE(linhas(filho<QTableView>(&tela, "tableView_disponibilicade")),
             QStringList{"FRIDAY|18:00|23:00"});
    QCOMPARE(filho<QTableView>(&tela, "tableView_adicionais")->model()->rowCount(), 1);
    QVERIFY(filho<QRadioButton>(&tela, "radioButton_defQtd")->isChecked());
    QCOMPARE(filho<QTabWidget>(&tela, "tabWidget")->currentIndex(), 0);
}

QTEST_MAIN(TstCategoriaMenu)
#include "tst_categoriamenu.moc"
