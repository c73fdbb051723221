// The "Complementos" tab of the iFood catalogue editor: the selected SKU's
// complement groups and their options, a group created or changed, and the
// item editor opened to add or change an option, against the marketplace
// stand-in.

#include "core/globais.h"
#include "ifood/categoriamenu.h"
#include "support/cardapiofixture.h"
#include "support/cardapioifood.h"
#include "support/filho.h"
#include "support/marketplaceifood.h"
#include "support/modaldriver.h"
#include "support/respostasdialogos.h"
#include "support/testdatabase.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using namespace CardapioIfood;

namespace {

// The categories path is also the base for reading cat-1, so one change here moves both routes in
// init.
const QByteArray kCategorias = "/v1.0/merchants/m-1/menus/categories";
// Groups are read by the SKU's iFood id sku-z, whereas linking a group to the SKU uses its
// external code 10.
const QByteArray kGrupos = "/v1.0/merchants/m-1/skus/sku-z/option_groups";

const QByteArray kListaCategorias =
    R"([{"order":1,"externalCode":"C1","name":"Pizzas","id":"cat-1","availability":"AVAILABLE"}])";
const QByteArray kSkus =
    R"({"skus":[{"sequence":1,"externalCode":"10","name":"Calabresa","description":"Com cebola",)"
    R"("availability":"AVAILABLE","id":"sku-z","price":{"value":45},"schedules":[]}]})";

// Not valid JSON by itself: it stops after the second option, with the options array and the group
// object still open. That lets kGruposAntes close it at once and kGruposDepois insert a third
// option before closing. Cheddar has no price and an empty description, and Catupiry has a
// schedule with a day but no hours.
const QByteArray kBordas =
    R"({"sequence":1,"externalCode":"G1","name":"Bordas","minQuantity":0,"maxQuantity":1,"id":"g-1",)"
    R"("code":"c-1","options":[)"
    R"({"sequence":1,"externalCode":"30","name":"Catupiry","description":"Borda recheada",)"
    R"("availability":"AVAILABLE","id":"o-1","price":{"value":8},"schedules":[{"dayOfWeek":"SUNDAY"}]},)"
    R"({"sequence":2,"externalCode":"31","name":"Cheddar","description":"","availability":"AVAILABLE",)"
    R"("id":"o-2","schedules":[]})";
// A complete group without options. Its name sorts before Bordas although it comes second in the
// reply, which cliqueGrupo uses.
const QByteArray kAdicionais =
    R"({"sequence":2,"externalCode":"G2","name":"Adicionais","minQuantity":1,"maxQuantity":3,"id":"g-2",)"
    R"("code":"c-2","options":[]})";
// The groups before and after an option was added to "Bordas".
const QByteArray kGruposAntes = "[" + kBordas + "]}," + kAdicionais + "]";
// Must stay below kBordas and kAdicionais, since constants in one source file are initialised in
// the order they are written and this one is built from the other two. The result is Bordas with
// three options, the last being code 12 at 12.5, followed by the unchanged Adicionais.
const QByteArray kGruposDepois =
    "[" + kBordas + R"(,{"sequence":3,"externalCode":"12","name":"Pizza Chocolate","description":"",)"
                    R"("availability":"AVAILABLE","id":"o-3","price":{"value":12.5},"schedules":[]}]},)"
    + kAdicionais + "]";

// Sets the body and leaves the other members at their defaults. It exists for the route in init
// that takes a list of replies.
ServidorHttp::Resposta resposta(const QByteArray &corpo)
{
    ServidorHttp::Resposta r;
    r.corpo = corpo;
    return r;
}

QString campo(QWidget *tela, const char *nome)
{
    return filho<QLineEdit>(tela, nome)->text();
}

// Joins title and text of each box into one string, so a single comparison covers the number of
// boxes, their order, their titles and their texts. With no box shown the list is empty.
QStringList caixas(const ModalDriver &driver)
{
    QStringList l;
    for (const ModalDriver::Registro &r : driver.registros())
        l << r.titulo + QStringLiteral(": ") + r.texto;
    return l;
}

} // namespace

// Follows the complement tab from the selected SKU down to its groups and their options. Most
// tests begin with selecionarSku, remember how many requests exist by then, act on the screen, and
// compare what was sent after that point. The route for the groups gives a different second reply,
// so a new read after a change can be seen in the tables.
class TstCategoriaMenuComplementos : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void novoSemSkuSelecionado();
    void novoGrupo_data();
    void novoGrupo();
    void cliqueGrupo_data();
    void cliqueGrupo();
    void alterarGrupo_data();
    void alterarGrupo();
    void modosDeQuantidade_data();
    void modosDeQuantidade();
    void semToken_data();
    void semToken();
    void novaOpcao_data();
    void novaOpcao();
    void alterarOpcao();

private:
    // The screen open with the SKU "Calabresa" of "Pizzas" clicked.
    void selecionarSku(CategoriaMenu &tela);
    QTableView *grupos(QWidget *tela) { return filho<QTableView>(tela, "tableView_adicionais"); }
    QTableView *opcoes(QWidget *tela) { return filho<QTableView>(tela, "tableView_listaAdicionais"); }
    // A failed QVERIFY returns from this helper alone: the test is marked as failed, but the
    // calling function goes on with its next line. The same holds for selecionarSku. Column 2 is
    // the group's name.
    void clicarGrupo(QWidget *tela, const QString &nome, bool duplo = false)
    {
        QVERIFY(clicarLinha(grupos(tela), linhaVisivel(grupos(tela), 2, nome), duplo));
    }

    QScopedPointer<TestDatabase> m_db;
    QScopedPointer<MarketplaceIfood> m_ifood;
};

// The code checks in novoGrupo need 10 and 20 to be product codes, and novaOpcao needs 12 to be
// the code of the next item, so the menu is loaded before the tests.
void TstCategoriaMenuComplementos::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    QString erro;
    QVERIFY2(carregarCardapioFicticio(&erro), qPrintable(erro));
}

void TstCategoriaMenuComplementos::init()
{
    estacaoIfoodPos();
    m_ifood.reset(new MarketplaceIfood);
    QVERIFY(m_ifood->ok());
    m_ifood->pos.rota("GET", kCategorias, 200, kListaCategorias);
    m_ifood->pos.rota("GET", kCategorias + "/cat-1", 200, kSkus);
    // The first read of the groups gets the two-option version of Bordas, the second read the
    // three-option one. selecionarSku uses up the first, so a later read made by the screen
    // receives the second.
    m_ifood->pos.rota("GET", kGrupos, {resposta(kGruposAntes), resposta(kGruposDepois)});
}

void TstCategoriaMenuComplementos::cleanup()
{
    m_ifood.reset();
    limparGlobaisIfood();
}

// The order follows the data: the category click fills the item table, and the item click fills
// the group table. The row count at the end confirms that the groups have arrived before a test
// goes on.
void TstCategoriaMenuComplementos::selecionarSku(CategoriaMenu &tela)
{
    tela.show();
    auto *categorias = filho<QTableView>(&tela, "tableView_ifoodCategorias");
    QVERIFY(clicarLinha(categorias, linhaVisivel(categorias, 2, QStringLiteral("Pizzas"))));
    auto *itens = filho<QTableView>(&tela, "tableView_ifoodItens");
    QVERIFY(clicarLinha(itens, linhaVisivel(itens, 2, QStringLiteral("Calabresa"))));
    QCOMPARE(grupos(&tela)->model()->rowCount(), 2);
}

// Code and name are both acceptable here, so the missing SKU is the one reason left for the
// refusal.
void TstCategoriaMenuComplementos::novoSemSkuSelecionado()
{
    CategoriaMenu tela;
    tela.show();
    QCOMPARE(cabecalhos(grupos(&tela)), (QStringList{"Ordem", "Cod.PDV", "Nome.", "Min.", "Max.", "ID", "Code"}));
    QCOMPARE(cabecalhos(opcoes(&tela)),
             (QStringList{"Ordem", "Cod. PDV", "Nome", "Descrição", "Disponibilidade", "ID", "Preço"}));
    digitar(&tela, "lineEdit_complementoID", QStringLiteral("G9"));
    digitar(&tela, "lineEdit_complementoNome", QStringLiteral("Bordas"));
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);

    QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_Complemento"), Qt::LeftButton);

    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(caixas(driver), QStringList{"Novo Complemento: Item não selecionado!"});
    // The read made at opening is the sole request, so the refused group was neither created nor
    // linked.
    QCOMPARE(rotas(m_ifood->pos), QStringList{"GET " + kCategorias});
}

// An empty "corpo" marks a row that the form itself refuses, in which case "status" is not used.
// "esperadas" lists the boxes as title and text, and is empty for a creation that succeeds, since
// success is silent.
void TstCategoriaMenuComplementos::novoGrupo_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("minimo");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("esperadas");
    QTest::addColumn<QByteArray>("corpo");

    const QStringList invalido{"novo Complemento: Cod. PDV inválido!"};
    QTest::newRow("código de produto") << "20" << "Bordas" << "0" << 201 << invalido << QByteArray();
    QTest::newRow("código de produto em dois tamanhos") << "10" << "Bordas" << "0" << 201 << invalido
                                                        << QByteArray();
    QTest::newRow("código vazio") << "" << "Bordas" << "0" << 201 << invalido << QByteArray();
    QTest::newRow("nome vazio") << "G9" << "" << "0" << 201
                                << QStringList{"novo Complemento: Nome em branco!"} << QByteArray();
    // Sequence and quantities are sent as numbers here, unlike the order of a category, which is
    // sent as text. Sequence 2 and maximum 3 are typed by the test for all rows.
    QTest::newRow("criado")
        << "G9" << "Bordas" << "0" << 201 << QStringList()
        << QByteArray(R"({"merchantId":"m-1","name":"Bordas","sequence":2,"externalCode":"G9",)"
                      R"("minQuantity":0,"maxQuantity":3})");
    // A minimum that cannot be read as a number is sent as 0 and does not stop the creation.
    QTest::newRow("mínimo que não é número")
        << "G9" << "Bordas" << "abc" << 201 << QStringList()
        << QByteArray(R"({"merchantId":"m-1","name":"Bordas","sequence":2,"externalCode":"G9",)"
                      R"("minQuantity":0,"maxQuantity":3})");
    // A refused creation still sends the link; both are told, in order.
    QTest::newRow("criação e vínculo recusados")
        << "G9" << "Bordas" << "1" << 500
        << QStringList{"Novo Complemento: Erro ao criar novo grupo de complementos!",
                       "Novo Complemento: Erro ao associar complemento ao item!"}
        << QByteArray(R"({"merchantId":"m-1","name":"Bordas","sequence":2,"externalCode":"G9",)"
                      R"("minQuantity":1,"maxQuantity":3})");
}

void TstCategoriaMenuComplementos::novoGrupo()
{
    QFETCH(QString, codigo);
    QFETCH(QString, nome);
    QFETCH(QString, minimo);
    QFETCH(int, status);
    QFETCH(QStringList, esperadas);
    QFETCH(QByteArray, corpo);
    // Creation and link share one status, so the refused row fails in both places and produces
    // both messages.
    m_ifood->pos.rota("POST", "/v1.0/option-groups", status, "{}");
    m_ifood->pos.rota("POST", "/v1.0/skus/10/option-groups:link", status, "{}");
    CategoriaMenu tela;
    selecionarSku(tela);
    auto *abas = filho<QTabWidget>(&tela, "tabWidget");
    abas->setCurrentWidget(filho<QWidget>(&tela, "tabComplementos"));
    digitar(&tela, "lineEdit_complementoID", codigo);
    digitar(&tela, "lineEdit_complementoNome", nome);
    digitar(&tela, "lineEdit_complementoOrdem", QStringLiteral("2"));
    digitar(&tela, "lineEdit_complementoMin", minimo);
    digitar(&tela, "lineEdit_complementoMax", QStringLiteral("3"));
    // Taken after the SKU was selected and the form was filled, so what is compared later belongs
    // to the button alone.
    const int antes = m_ifood->pos.pedidos().size();
    ModalDriver driver;
    const bool enviado = !corpo.isEmpty();
    // A row that is not sent gets one answer for its refusal box. A row that is sent gets as many
    // as it has messages: none when created, two when both requests are refused.
    for (int i = 0; i < (enviado ? esperadas.size() : 1); ++i)
        driver.responder(QMessageBox::Ok);

    QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_Complemento"), Qt::LeftButton);

    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(caixas(driver), esperadas);
    if (!enviado) {
        // Nothing was sent and nothing was lost: the typed code and name are still there, and the
        // tab has not changed.
        QCOMPARE(m_ifood->pos.pedidos().size(), antes);
        QCOMPARE(campo(&tela, "lineEdit_complementoID"), codigo);
        QCOMPARE(campo(&tela, "lineEdit_complementoNome"), nome);
        QCOMPARE(abas->currentWidget()->objectName(), QStringLiteral("tabComplementos"));
        return;
    }
    // The same three requests are expected with status 201 and with 500. The categories are read
    // again at the end, not the groups.
    QCOMPARE(rotas(m_ifood->pos).mid(antes),
             (QStringList{"POST /v1.0/option-groups", "POST /v1.0/skus/10/option-groups:link",
                          "GET " + kCategorias}));
    QCOMPARE(MarketplaceIfood::json(m_ifood->pos.pedidosEm("POST", "/v1.0/option-groups").first()).object(),
             objetoJson(corpo));
    // The link has quantities of its own, 1 and 1, and order 0. The values typed for the group go
    // into the creation body and do not appear here.
    QCOMPARE(MarketplaceIfood::json(m_ifood->pos.pedidosEm("POST", "/v1.0/skus/10/option-groups:link").first())
                 .object(),
             objetoJson(R"({"merchantId":"m-1","maxQuantity":1,"minQuantity":1,"externalCode":"G9","order":0})"));
    // The form is emptied and the first tab shown once the requests have gone out, in the refused
    // row as well.
    for (const char *nome : {"lineEdit_complementoID", "lineEdit_complementoNome", "lineEdit_complementoOrdem",
                             "lineEdit_complementoMin", "lineEdit_complementoMax"})
        QVERIFY2(campo(&tela, nome).isEmpty(), nome);
    QCOMPARE(filho<QPushButton>(&tela, "pushButton_Complemento")->text(), QStringLiteral("Novo"));
    QCOMPARE(abas->currentWidget()->objectName(), QStringLiteral("tabCategorias"));
}

void TstCategoriaMenuComplementos::cliqueGrupo_data()
{
    QTest::addColumn<bool>("ordenar");
    QTest::addColumn<QString>("grupo");
    QTest::addColumn<QStringList>("valores");   // order, code, name, min, max
    QTest::addColumn<QStringList>("linhasOpcoes");
    // Cheddar shows both empty cases: no description gives two bars in a row, and no price gives
    // 0.
    QTest::newRow("na ordem do iFood")
        << false << "Bordas" << QStringList{"1", "G1", "Bordas", "0", "1"}
        << QStringList{"1|30|Catupiry|Borda recheada|AVAILABLE|o-1|8", "2|31|Cheddar||AVAILABLE|o-2|0"};
    // Sorting by name puts Adicionais in the first row although it is second in the reply. It has
    // no options, so the option table must be empty; if the click used the reply's position, the
    // two options of Bordas would show.
    QTest::newRow("depois de ordenar pelo nome")
        << true << "Adicionais" << QStringList{"2", "G2", "Adicionais", "1", "3"} << QStringList();
}

// A group click fills the fields and locks the code; the quantity mode and
// the fields' locks stay as they were.
void TstCategoriaMenuComplementos::cliqueGrupo()
{
    QFETCH(bool, ordenar);
    QFETCH(QString, grupo);
    QFETCH(QStringList, valores);
    QFETCH(QStringList, linhasOpcoes);
    CategoriaMenu tela;
    selecionarSku(tela);
    // Chosen before the group is clicked, because this mode locks the quantity fields. The checks
    // at the end can then show that the click changed neither the mode nor the lock.
    filho<QRadioButton>(&tela, "radioButton_max")->click();
    if (ordenar) {
        clicarCabecalho(grupos(&tela), 2);
        QCOMPARE(grupos(&tela)->model()->index(0, 2).data().toString(), grupo);
        QVERIFY(clicarLinha(grupos(&tela), 0));
    } else {
        clicarGrupo(&tela, grupo);
    }

    QCOMPARE(filho<QPushButton>(&tela, "pushButton_Complemento")->text(), QStringLiteral("Alterar"));
    // The code identifies the group in the path of the PUT, so it cannot be edited while a group
    // is being altered.
    QVERIFY(!filho<QLineEdit>(&tela, "lineEdit_complementoID")->isEnabled());
    QCOMPARE((QStringList{campo(&tela, "lineEdit_complementoOrdem"), campo(&tela, "lineEdit_complementoID"),
                          campo(&tela, "lineEdit_complementoNome"), campo(&tela, "lineEdit_complementoMin"),
                          campo(&tela, "lineEdit_complementoMax")}),
             valores);
    QCOMPARE(filho<QLabel>(&tela, "label_idAdicional")->text(), valores.at(1));
    QCOMPARE(filho<QLabel>(&tela, "label_nomeAdicional")->text(), valores.at(2));
    QCOMPARE(linhas(opcoes(&tela)), linhasOpcoes);
    QVERIFY(filho<QRadioButton>(&tela, "radioButton_max")->isChecked());
    // The field is still locked although the click has just written the group's minimum into it.
    QVERIFY(!filho<QLineEdit>(&tela, "lineEdit_complementoMin")->isEnabled());
}

void TstCategoriaMenuComplementos::alterarGrupo_data()
{
    QTest::addColumn<int>("status");
    QTest::newRow("alterado") << 200;
    QTest::newRow("recusado") << 500;
}

void TstCategoriaMenuComplementos::alterarGrupo()
{
    QFETCH(int, status);
    m_ifood->pos.rota("PUT", "/v1.0/option-groups/G1", status, "{}");
    CategoriaMenu tela;
    selecionarSku(tela);
    // Selecting the group first fills the form and turns the button to "Alterar". Name and maximum
    // are then replaced, while sequence 1 and minimum 0 in the expected body come from this click.
    clicarGrupo(&tela, QStringLiteral("Bordas"));
    digitar(&tela, "lineEdit_complementoNome", QStringLiteral("Bordas Especiais"));
    digitar(&tela, "lineEdit_complementoMax", QStringLiteral("2"));
    const int antes = m_ifood->pos.pedidos().size();
    ModalDriver driver;
    // An accepted change shows no box, so an answer is queued for the refused row alone.
    if (status != 200)
        driver.responder(QMessageBox::Ok);

    QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_Complemento"), Qt::LeftButton);

    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    const QList<ServidorHttp::Pedido> put = m_ifood->pos.pedidosEm("PUT", "/v1.0/option-groups/G1");
    QCOMPARE(put.size(), 1);
    // The body has no external code. The group is named by G1 in the path.
    QCOMPARE(MarketplaceIfood::json(put.first()).object(),
             objetoJson(R"({"merchantId":"m-1","name":"Bordas Especiais","sequence":1,)"
                        R"("minQuantity":0,"maxQuantity":2})"));
    auto *botao = filho<QPushButton>(&tela, "pushButton_Complemento");
    if (status == 200) {
        QVERIFY(driver.registros().isEmpty());
        // A change reads the groups of the SKU again, whereas a creation reads the categories.
        QCOMPARE(rotas(m_ifood->pos).mid(antes),
                 (QStringList{"PUT /v1.0/option-groups/G1", "GET " + kGrupos}));
        QVERIFY(campo(&tela, "lineEdit_complementoNome").isEmpty());
        QVERIFY(campo(&tela, "lineEdit_complementoID").isEmpty());
        QVERIFY(filho<QLineEdit>(&tela, "lineEdit_complementoID")->isEnabled());
        QCOMPARE(botao->text(), QStringLiteral("Novo"));
    } else {
        QCOMPARE(caixas(driver), QStringList{"Editar Complemento: Erro ao editar complemento!"});
        // Just the PUT went out. After a refusal there is no new read, and the form keeps the
        // typed name and its altering mode.
        QCOMPARE(m_ifood->pos.pedidos().size(), antes + 1);
        QCOMPARE(campo(&tela, "lineEdit_complementoNome"), QStringLiteral("Bordas Especiais"));
        QCOMPARE(campo(&tela, "lineEdit_complementoID"), QStringLiteral("G1"));
        QCOMPARE(botao->text(), QStringLiteral("Alterar"));
    }
}

// "livre" tells whether the two quantity fields can be edited. The unlimited modes lock both
// fields on fixed values, 0 and 1 or 1 and 0, while the free mode starts from 0 and 1 and leaves
// them open.
void TstCategoriaMenuComplementos::modosDeQuantidade_data()
{
    QTest::addColumn<QString>("modo");
    QTest::addColumn<bool>("livre");
    QTest::addColumn<QString>("minimo");
    QTest::addColumn<QString>("maximo");
    QTest::newRow("Min. ilimitado") << "radioButton_min" << false << "0" << "1";
    QTest::newRow("Max. ilimitado") << "radioButton_max" << false << "1" << "0";
    QTest::newRow("Min/Max") << "radioButton_defQtd" << true << "0" << "1";
}

void TstCategoriaMenuComplementos::modosDeQuantidade()
{
    QFETCH(QString, modo);
    QFETCH(bool, livre);
    QFETCH(QString, minimo);
    QFETCH(QString, maximo);
    CategoriaMenu tela;
    tela.show();
    // From a locked mode with other texts.
    filho<QRadioButton>(&tela, "radioButton_max")->click();
    // 5 and 7 occur in none of the expected results, so finding the right values later proves that
    // the mode wrote them.
    digitar(&tela, "lineEdit_complementoMin", QStringLiteral("5"));
    digitar(&tela, "lineEdit_complementoMax", QStringLiteral("7"));

    // In the "Max. ilimitado" row this button is already checked. Qt then emits clicked but not
    // toggled, so the values are written again only if the screen reacts to the click itself.
    filho<QRadioButton>(&tela, modo.toLatin1().constData())->click();

    QCOMPARE(campo(&tela, "lineEdit_complementoMin"), minimo);
    QCOMPARE(campo(&tela, "lineEdit_complementoMax"), maximo);
    QCOMPARE(filho<QLineEdit>(&tela, "lineEdit_complementoMin")->isEnabled(), livre);
    QCOMPARE(filho<QLineEdit>(&tela, "lineEdit_complementoMax")->isEnabled(), livre);
}

void TstCategoriaMenuComplementos::semToken_data()
{
    QTest::addColumn<bool>("alteracao");
    QTest::addColumn<QString>("esperada");
    QTest::newRow("criação") << false << "Novo Complemento: Erro ao criar novo grupo de complementos!";
    QTest::newRow("alteração") << true << "Editar Complemento: Erro ao editar complemento!";
}

// Off the iFood station nothing goes out, and the user is told.
void TstCategoriaMenuComplementos::semToken()
{
    QFETCH(bool, alteracao);
    QFETCH(QString, esperada);
    CategoriaMenu tela;
    selecionarSku(tela);
    // The branch decides which request would be attempted: with a group selected it is a change,
    // without one it is a creation that needs a code.
    if (alteracao)
        clicarGrupo(&tela, QStringLiteral("Bordas"));
    else
        digitar(&tela, "lineEdit_complementoID", QStringLiteral("G9"));
    digitar(&tela, "lineEdit_complementoNome", QStringLiteral("Bordas"));
    // Changed only now, because selecting the SKU and the group needs the station to read from the
    // POS API.
    gIfoodHost = QStringLiteral("outra-estacao");
    const int antes = m_ifood->pos.pedidos().size();
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);

    QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_Complemento"), Qt::LeftButton);

    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    // One box is expected for a creation too. This differs from a creation refused by the server,
    // where the link is still attempted and reports an error of its own.
    QCOMPARE(caixas(driver), QStringList{esperada});
    QCOMPARE(m_ifood->pos.pedidos().size(), antes);
    QCOMPARE(campo(&tela, "lineEdit_complementoNome"), QStringLiteral("Bordas"));
}

void TstCategoriaMenuComplementos::novaOpcao_data()
{
    QTest::addColumn<bool>("criada");
    QTest::newRow("opção criada") << true;
    QTest::newRow("editor fechado") << false;
}

void TstCategoriaMenuComplementos::novaOpcao()
{
    QFETCH(bool, criada);
    m_ifood->pos.rota("POST", "/v1.0/skus", 201, "{}");
    m_ifood->pos.rota("POST", "/v1.0/option-groups/G1/skus:link", 200, "{}");
    CategoriaMenu tela;
    selecionarSku(tela);
    // Counted before the double click, so a request caused by the click on the group would show up
    // in the comparisons below.
    const int antes = m_ifood->pos.pedidos().size();
    ModalDriver driver;
    QString cabecalho;
    if (criada) {
        // Reads the header while the editor is open and then lets criarItem fill in the form with
        // order 5. The dialog is gone by the time the text is compared.
        driver.responderDialogo([&cabecalho](QWidget *w) {
            cabecalho = w->findChild<QLabel *>(QStringLiteral("label_nomeItem"))->text();
            criarItem(QStringLiteral("Pizzas"), QStringLiteral("Pizza Chocolate"), QStringLiteral("5"))(w);
        });
    } else {
        driver.responderDialogo(fecharDialogo());
    }

    // The last argument asks for a double click, which opens the item editor for a new option of
    // this group.
    clicarGrupo(&tela, QStringLiteral("Bordas"), true);

    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    if (!criada) {
        // Closing the editor sends nothing at all. The double click on a category behaves
        // differently and reads the category again in that case.
        QCOMPARE(m_ifood->pos.pedidos().size(), antes);
        return;
    }
    // The header combines the code of the selected category with the name of the group, not with
    // the group's own code G1.
    QCOMPARE(cabecalho, QStringLiteral("C1 Bordas"));
    // The item is created first, then linked to the group by its code, and finally the groups are
    // read by the SKU's iFood id. That read receives the second reply.
    QCOMPARE(rotas(m_ifood->pos).mid(antes),
             (QStringList{"POST /v1.0/skus", "POST /v1.0/option-groups/G1/skus:link", "GET " + kGrupos}));
    QCOMPARE(MarketplaceIfood::json(m_ifood->pos.pedidosEm("POST", "/v1.0/option-groups/G1/skus:link").first())
                 .object(),
             objetoJson(R"({"externalCode":"12","merchantId":"m-1","order":"5"})"));
    // The same group again, with the option the new reply lists.
    QCOMPARE(grupos(&tela)->selectionModel()->selectedRows().value(0).row(), 0);
    QCOMPARE(campo(&tela, "lineEdit_complementoID"), QStringLiteral("G1"));
    // Two options were listed before. The third row comes from the new reply, which shows that the
    // table was refilled and not just left selected.
    QCOMPARE(linhas(opcoes(&tela)).size(), 3);
    QCOMPARE(linhas(opcoes(&tela)).last(), QStringLiteral("3|12|Pizza Chocolate||AVAILABLE|o-3|12.5"));
}

void TstCategoriaMenuComplementos::alterarOpcao()
{
    // This path is written with an underscore in option_groups, while the paths for creating,
    // linking and changing a group use a hyphen. The route has to match the spelling that the
    // screen sends.
    m_ifood->pos.rota("PATCH", "/v1.0/option_groups/G1/skus/30", 200, "{}");
    CategoriaMenu tela;
    selecionarSku(tela);
    clicarGrupo(&tela, QStringLiteral("Bordas"));
    const int antes = m_ifood->pos.pedidos().size();
    // A click on an option does nothing.
    QVERIFY(clicarLinha(opcoes(&tela), 0));
    QCOMPARE(m_ifood->pos.pedidos().size(), antes);
    ModalDriver driver;
    QMap<QString, QString> campos;
    driver.responderDialogo(enviarItem(&campos));

    // The row is found by the option's name in column 2, and the last argument makes it a double
    // click, which opens the editor for changing the option.
    QVERIFY(clicarLinha(opcoes(&tela), linhaVisivel(opcoes(&tela), 2, QStringLiteral("Catupiry")), true));

    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    // The editor is filled from the option and not from the SKU above it: code 30, the price 8
    // shown as "8.00", and Sunday ticked because it is the one day in the option's schedule.
    QCOMPARE(campos.value("pushButton_item"), QStringLiteral("ALTERAR"));
    QCOMPARE(campos.value("lineEdit_id_2"), QStringLiteral("30"));
    QCOMPARE(campos.value("lineEdit_nomeItem_2"), QStringLiteral("Catupiry"));
    QCOMPARE(campos.value("lineEdit_descricaoItem_2"), QStringLiteral("Borda recheada"));
    QCOMPARE(campos.value("lineEdit_ordem_2"), QStringLiteral("1"));
    QCOMPARE(campos.value("lineEdit_precoPreco_2"), QStringLiteral("8.00"));
    QCOMPARE(campos.value("checkBox_dom_2"), QStringLiteral("1"));
    QCOMPARE(campos.value("checkBox_seg_2"), QStringLiteral("0"));
    // The groups are read again after the PATCH. The second reply would bring three options for
    // Bordas, which is how the check at the end can tell that the option table was not refilled.
    QCOMPARE(rotas(m_ifood->pos).mid(antes),
             (QStringList{"PATCH /v1.0/option_groups/G1/skus/30", "GET " + kGrupos}));
    // The option's schedule has a day without hours, so the two hour columns stay empty.
    QCOMPARE(linhas(filho<QTableView>(&tela, "tableView_disponibilicade")), QStringList{"SUNDAY||"});
    // The options stay as they were until the group is clicked again.
    QCOMPARE(opcoes(&tela)->model()->rowCount(), 2);
}

QTEST_MAIN(TstCategoriaMenuComplementos)
#include "tst_categoriamenucomplementos.moc"
