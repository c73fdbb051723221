// The online menu mapping screen's writes: upload of local entries, new
// online types and sizes, delete, copying the reference's complement mask,
// the two editors and the busy guard, against a local stand-in of the service.

#include "core/globais.h"
#include "online/mascaraonline.h"
#include "support/cardapiomontagem.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/servidorhttp.h"
#include "support/telaplcardapio.h"
#include "support/testdatabase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QItemSelectionModel>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// The service answers both cases with HTTP 200 in these tests; the status field in the body is
// what tells a refusal from an acceptance.
const QByteArray kAceito(R"({"status": true})");
const QByteArray kRecusado(R"({"status": false})");
// Compared letter by letter with the message shown, so it has to change together with the screen's
// text.
const QString kOcupado = QStringLiteral("Favor aguardar término da operação anterior");

// An online row as the service sends it. Size and type are fixed to Grande and Pizza, since the
// tests vary just the id, the PDV code, the complement mask and the info text. An empty code
// stands for a row that cannot be copied to.
QJsonObject item(int id, const QString &codigo, const QString &nome, int mascara, const QString &info)
{
    return {{"id_precoitem", id}, {"id", codigo},           {"nome_item", nome},
            {"mask_cardapio", mascara}, {"nome", "Grande"}, {"tipocardapio", "Pizza"},
            {"info_cardapio", info}};
}

// A body that is not a JSON object gives an empty object, so the comparison in the test fails with
// a readable difference instead of a crash.
QJsonObject corpo(const ServidorHttp::Pedido &p)
{
    return QJsonDocument::fromJson(p.corpo).object();
}

} // namespace

using namespace TelaPlCardapio;

// Unlike the database object, which lives for the whole run, the menu data is loaded again before
// every test and data row, together with a new server. Most tests follow one path: open the
// screen, choose menu 5 and perhaps a reference, select rows, queue the answers to the expected
// dialogs, click, then compare dialogs, recorded requests and the number of reloads.
class TstPlCardapioAcoes : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void semana_data();
    void semana();
    void uploadSemGrupo_data();
    void uploadSemGrupo();
    void upload_data();
    void upload();
    void uploadConta();
    void ocupado();
    void apagar_data();
    void apagar();
    void copiar_data();
    void copiar();
    void copiarSemReferencia();
    void novoNoSite_data();
    void novoNoSite();
    void editarComplementos_data();
    void editarComplementos();
    void editarDuasCelulas();
    void novoMenu();

private:
    std::unique_ptr<PlCardapioTeste> abrir();
    // Menu 5 chosen (one cell selected) and the item with this id as reference.
    void escolherMenu(PlCardapioTeste *t, int referencia = 301);
    void listaLocal(PlCardapioTeste *t, const QString &tipo, const QString &tamanho);
    // Counts unfiltered reads of group 5. Choosing the menu is such a read too, so tests take the
    // number after escolherMenu() and look at the difference.
    int recargas() const { return m_servidor->pedidosEm("GET", "/itens/leritensmenu/5//").size(); }
    QTableView *itens(PlCardapioTeste *t) { return filho<QTableView>(t, "tableView_plitens"); }

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<ServidorHttp> m_servidor;
};

// Opens the database only; init() fills it.
void TstPlCardapioAcoes::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
}

// The load comes first because the statements below build on its rows: they add entries to the
// existing menu 1 and change the price and weekdays of code 10.
void TstPlCardapioAcoes::init()
{
    QString erro;
    QVERIFY2(carregarCardapioMontagem(&erro), qPrintable(erro));
    // A size and a type that differ from the service's only in capitals, and
    // a line without code; all in the list of Pizza / Grande.
    QVERIFY(m_db->exec(QStringList{
        "insert into tamanho (id_tamanho, tamanho) values (4, 'GRANDE')",
        "insert into tipo (id_tipo, tipo) values (4, 'PIZZA')",
        "insert into item (id_item, item_nome, item_descricao, id_tipo) values"
        " (7, 'Pizza Portuguesa', 'Presunto e ovo', 1), (8, 'Pizza Atum', 'Atum', 4),"
        " (9, 'Pizza Sem Código', '', 1)",
        "insert into preco (id_preco, id_item, id_tamanho, id, preco) values"
        " (8, 7, 4, '13', 50), (9, 8, 1, '14', 52), (10, 9, 1, '', 40)",
        "insert into cardapio (id_cardapio, id_menu, id_preco) values (8, 1, 8), (9, 1, 9), (10, 1, 10)",
        "update preco set diasemana = 96, preco = 12.5 where id = '10' and id_tamanho = 1"}));
    m_servidor.reset(new ServidorHttp);
    QVERIFY(m_servidor->ok());
    qputenv("PDV_ONLINE_URL", m_servidor->url().toUtf8());
    gIdPizzaria = 42;
    // Mask 3 is 1 + 2, so menu 5 allows both complements registered below.
    m_servidor->rota("GET", "/itens/menu/42", 200,
                     json({QJsonObject{{"id_menu", 5}, {"item_menu", "Pizzas"}, {"mascara", 3}}}));
    m_servidor->rota("GET", "/itens/complemento/42", 200,
                     json({QJsonObject{{"id_menu", 11}, {"item_menu", "Bordas"}, {"mascara", 1}},
                           QJsonObject{{"id_menu", 12}, {"item_menu", "Molhos"}, {"mascara", 2}}}));
    // The service knows one type and two sizes. Pizzas Doces, Lata and the capital spellings PIZZA
    // and GRANDE exist in the local database alone, which is what the tests for missing and new
    // entries rest on. The ids also differ from the local ones, so an upload has to translate them
    // by name.
    m_servidor->rota("GET", "/itens/lertipo/42", 200,
                     json({QJsonObject{{"id_tipocardapio", 3}, {"tipocardapio", "Pizza"}}}));
    m_servidor->rota("GET", "/itens/lertamanho/42", 200,
                     json({QJsonObject{{"id_tamanho", 8}, {"nome", "Broto"}},
                           QJsonObject{{"id_tamanho", 7}, {"nome", "Grande"}}}));
    // 301 is the usual reference, with mask 3 and info "7". 302 and 1000001 are the rows to act
    // on, the second one having a seven-digit id. 303 has no PDV code.
    m_servidor->rota("GET", "/itens/leritensmenu/5//", 200,
                     json({item(301, "10", "Pizza Calabresa", 3, "7"), item(302, "11", "Pizza Mussarela", 0, "0"),
                           item(1000001, "12", "Pizza Chocolate", 1, "0"), item(303, "", "Sem código", 0, "0")}));
}

void TstPlCardapioAcoes::cleanup()
{
    qunsetenv("PDV_ONLINE_URL");
    gIdPizzaria = 0;
    m_servidor.reset();
}

// Needs the server and the shop id from init(), since opening already reads the four lists.
std::unique_ptr<PlCardapioTeste> TstPlCardapioAcoes::abrir()
{
    std::unique_ptr<PlCardapioTeste> t(new PlCardapioTeste);
    t->IniciarTela(nullptr);
    return t;
}

// Both steps on the menu are needed: the emitted click sets the current group, and the selected
// cell is what the upload checks when it asks for exactly one. Passing 0 as the reference leaves
// the screen without one.
void TstPlCardapioAcoes::escolherMenu(PlCardapioTeste *t, int referencia)
{
    QTableView *menus = filho<QTableView>(t, "tableView_menu");
    const QModelIndex idx = menus->model()->index(0, 1);
    menus->selectionModel()->select(idx, QItemSelectionModel::ClearAndSelect);
    emit menus->clicked(idx);
    // The item is found by selecting it, and its cell is then used for the double click. If the id
    // is not in the list no reference is set, and the test fails later on its own checks.
    if (referencia > 0 && selecionarItem(itens(t), referencia, 0)) {
        const QModelIndex celula = itens(t)->selectionModel()->selectedIndexes().first();
        // The reference must not stay selected, or it would count among the rows that the test
        // later deletes or copies to. The index is taken beforehand because clearing empties the
        // list it comes from.
        itens(t)->clearSelection();
        emit itens(t)->doubleClicked(celula);
    }
}

// Both combos have to be set before rows appear. The list then fills without a click on the filter
// button.
void TstPlCardapioAcoes::listaLocal(PlCardapioTeste *t, const QString &tipo, const QString &tamanho)
{
    ativar(filho<QComboBox>(t, "comboBox_tamlocal"), tamanho);
    filho<QComboBox>(t, "comboBox_tipolocal")->setCurrentIndex(
        filho<QComboBox>(t, "comboBox_tipolocal")->findText(tipo));
}

// Locally bit 1 is Monday and bit 64 Sunday; online the week starts on Sunday with bit 1. Each day
// moves up one bit and Sunday wraps round to the lowest: Saturday and Sunday, 32 + 64 = 96, become
// 64 + 1 = 65, and Monday and Sunday, 1 + 64 = 65, become 2 + 1 = 3.
void TstPlCardapioAcoes::semana_data()
{
    QTest::addColumn<int>("local");
    QTest::addColumn<int>("online");
    QTest::newRow("todos") << 127 << 127;
    QTest::newRow("segunda") << 1 << 2;
    QTest::newRow("domingo") << 64 << 1;
    QTest::newRow("segunda e domingo") << 65 << 3;
    QTest::newRow("sábado e domingo") << 96 << 65;
    QTest::newRow("sábado") << 32 << 64;
    QTest::newRow("nenhum") << 0 << 0;
}

// The conversion is a static function, so no screen is opened here. upload() checks the same rule
// again through a real request.
void TstPlCardapioAcoes::semana()
{
    QFETCH(int, local);
    QFETCH(int, online);
    QCOMPARE(MascaraOnline::semanaOnline(local), online);
}

void TstPlCardapioAcoes::uploadSemGrupo_data()
{
    QTest::addColumn<int>("escolha");   // 0 none, 1 menu with two cells, 2 group without a cell
    QTest::addColumn<QString>("texto");
    QTest::newRow("nenhum grupo") << 0 << "Favor selecionar Menu ou Complemento";
    QTest::newRow("duas células do menu") << 1 << "Favor selecionar somente um item Menu/Complemento";
    QTest::newRow("complemento sem célula") << 2 << "Favor selecionar somente um item Menu/Complemento";
}

// The three ways of having no usable target: nothing chosen, too many cells, and a group set by a
// click without any cell selected.
void TstPlCardapioAcoes::uploadSemGrupo()
{
    QFETCH(int, escolha);
    QFETCH(QString, texto);
    auto t = abrir();
    listaLocal(t.get(), "Pizza", "Grande");
    // A valid local row is selected first, so that the refusal can come from the group alone.
    QVERIFY(selecionar(filho<QTableView>(t.get(), "tableView_cardapio"), 1, "10", 1));
    if (escolha == 1) {
        escolherMenu(t.get(), 0);
        QTableView *menus = filho<QTableView>(t.get(), "tableView_menu");
        // A second cell in the same row is enough to be refused, because cells are counted here
        // and not rows.
        menus->selectionModel()->select(menus->model()->index(0, 2), QItemSelectionModel::Select);
    } else if (escolha == 2) {
        QTableView *grupos = filho<QTableView>(t.get(), "tableView_opcionais");
        // Sets the group but selects no cell, which is refused with the same text as two cells.
        emit grupos->clicked(grupos->model()->index(0, 1));
    }
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    filho<QPushButton>(t.get(), "pushButton_inserir")->click();
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Selecionar Menu"});
    QCOMPARE(driver.textos(), QStringList{texto});
    // The refusal comes before anything is sent, and the screen must not be left busy by it.
    QVERIFY(m_servidor->pedidosEm("POST", "/itens/insitem/42/10").isEmpty());
    QVERIFY(!t->busy());
}

// Rows go out one at a time in selection order, and the first problem ends the run: what was sent
// before it stays sent, what follows is not tried, and the online list is not read again.
void TstPlCardapioAcoes::upload_data()
{
    QTest::addColumn<QStringList>("codigos");   // selected local rows, in order
    QTest::addColumn<QByteArray>("resposta");
    QTest::addColumn<QStringList>("enviados");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("recarrega");
    // Code 13 has the size GRANDE. The local list shows it under Grande, but the lookup among the
    // online sizes tells capitals apart and finds nothing. So 10 has gone out, 13 stops the run
    // and 11 is not reached.
    QTest::newRow("tamanho ausente no meio")
        << QStringList{"10", "13", "11"} << kAceito << QStringList{"10"} << "Erro!"
        << "Tamanho não cadastrado no site!" << false;
    // Code 14 fails in the same way through its type PIZZA, while its size is known to the
    // service.
    QTest::newRow("tipo ausente") << QStringList{"14"} << kAceito << QStringList() << "Erro!"
                                  << "Categoria não Cadastrado no site!" << false;
    QTest::newRow("sem código") << QStringList{"10", ""} << kAceito << QStringList{"10"} << "Erro!"
                                << "Código PDV em branco!" << false;
    // The first row is sent and refused, so 11 does not follow.
    QTest::newRow("recusado") << QStringList{"10", "11"} << kRecusado << QStringList{"10"} << "Erro!"
                              << "Erro no gravação dos Dados!" << false;
    QTest::newRow("completo") << QStringList{"10", "11"} << kAceito << QStringList{"10", "11"}
                              << "Atualização" << "Dados gravados!" << true;
    // With no local row selected nothing is posted, and the run still ends with the success
    // message and one reload.
    QTest::newRow("nada selecionado") << QStringList() << kAceito << QStringList() << "Atualização"
                                      << "Dados gravados!" << true;
}

void TstPlCardapioAcoes::upload()
{
    QFETCH(QStringList, codigos);
    QFETCH(QByteArray, resposta);
    QFETCH(QStringList, enviados);
    QFETCH(QString, titulo);
    QFETCH(QString, texto);
    QFETCH(bool, recarrega);
    // Routes exist for the rows that should not be sent as well, so a wrong upload would be
    // answered normally and then show up in the list of posts.
    for (const char *c : {"10", "11", "13", "14"})
        m_servidor->rota("POST", QByteArray("/itens/insitem/42/") + c, 200, resposta);
    auto t = abrir();
    escolherMenu(t.get());
    listaLocal(t.get(), "Pizza", "Grande");
    QTableView *local = filho<QTableView>(t.get(), "tableView_cardapio");
    // Column 1 holds the code that is searched for, and a cell in column 2 is selected. The
    // selections add up from one call to the next.
    for (const QString &c : codigos)
        QVERIFY(selecionar(local, 1, c, 2));
    const int antes = recargas();
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    filho<QPushButton>(t.get(), "pushButton_inserir")->click();
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{titulo});
    QCOMPARE(driver.textos(), QStringList{texto});
    QStringList feitos;
    // Keeps the order of the posts and cuts each path down to the code at its end.
    for (const ServidorHttp::Pedido &p : m_servidor->pedidos()) {
        if (p.metodo == "POST")
            feitos << QString::fromUtf8(p.caminho.mid(int(qstrlen("/itens/insitem/42/"))));
    }
    QCOMPARE(feitos, enviados);
    if (!enviados.isEmpty() && enviados.first() == QLatin1String("10")) {
        // Traces one row through: the type and size are the service's ids 3 and 7 and not the
        // local ones, the price 12.5 becomes the text "12.50", and the weekdays 96 become 65. The
        // info "7" comes from reference 301. Mask 3 does not show its source, as menu 5 and the
        // reference have the same value.
        QCOMPARE(corpo(m_servidor->pedidosEm("POST", "/itens/insitem/42/10").first()),
                 (QJsonObject{{"nome", "Pizza Calabresa"}, {"descricao", "Calabresa com cebola"},
                              {"tipo", 3}, {"tamanho", 7}, {"preco", "12.50"}, {"menu", 5},
                              {"mask_cardapio", 3}, {"semana", 65}, {"info_cardapio", "7"}}));
    }
    // Only a run that reaches its end reads the group again.
    QCOMPARE(recargas() - antes, recarrega ? 1 : 0);
    QVERIFY(!t->busy());
    // The counter is blank and transparent again after an error too.
    QCOMPARE(filho<QLabel>(t.get(), "label_contador")->text(), QString());
    QCOMPARE(filho<QLabel>(t.get(), "label_contador")->styleSheet(),
             QStringLiteral("QLabel{ background-color: transparent }"));
}

// A row with two selected cells goes once and counts once.
void TstPlCardapioAcoes::uploadConta()
{
    m_servidor->rota("POST", "/itens/insitem/42/10", 200, kAceito);
    auto t = abrir();
    escolherMenu(t.get());
    listaLocal(t.get(), "Pizza", "Grande");
    QTableView *local = filho<QTableView>(t.get(), "tableView_cardapio");
    QVERIFY(selecionar(local, 1, "10", 1));
    // The same row again through another cell.
    QVERIFY(selecionar(local, 1, "10", 2));
    ModalDriver driver;
    QString contador;
    // The counter is read while the final message is still open, because it is cleared once the
    // upload ends. The callback replaces a plain answer and therefore has to press Ok itself;
    // without that the dialog would stay open.
    driver.responderDialogo([&](QWidget *w) {
        contador = filho<QLabel>(t.get(), "label_contador")->text();
        qobject_cast<QMessageBox *>(w)->button(QMessageBox::Ok)->click();
    });
    filho<QPushButton>(t.get(), "pushButton_inserir")->click();
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos(), QStringList{"Dados gravados!"});
    QCOMPARE(contador, QStringLiteral("Upload 1 de 1"));
    QCOMPARE(m_servidor->pedidosEm("POST", "/itens/insitem/42/10").size(), 1);
}

// Holds back the answer to an upload and uses the screen in the meantime. The attempts run inside
// the server's signal, at a moment when the upload is waiting for its reply.
void TstPlCardapioAcoes::ocupado()
{
    ServidorHttp::Resposta retida;
    retida.corpo = kAceito;
    // A negative delay keeps the reply back until liberarAoReter() is called below.
    retida.atrasoMs = -1;
    m_servidor->rota("POST", "/itens/insitem/42/10", {retida});
    auto t = abrir();
    // Has to be shown, or the later checks of isVisible() would say nothing about closing.
    t->show();
    escolherMenu(t.get());
    listaLocal(t.get(), "Pizza", "Grande");
    QVERIFY(selecionar(filho<QTableView>(t.get(), "tableView_cardapio"), 1, "10", 1));
    // Gives the delete and edit buttons a row to work on, so that it is the busy guard and not an
    // empty selection that stops them.
    QVERIFY(selecionarItem(itens(t.get()), 302, 3));
    ModalDriver driver;
    // Five answers for five attempts: the four buttons and the choice of a local type.
    for (int i = 0; i < 5; ++i)
        driver.responder(QMessageBox::Ok);
    driver.responder(QMessageBox::Ok);   // "Dados gravados!"
    bool feito = false;
    QStringList contadores;
    connect(m_servidor.get(), &ServidorHttp::recebido, this, [&] {
        // The screen's reads raise the same signal, so anything but the POST is passed over. The
        // flag is set before the clicks, so the attempts cannot start a second time from within
        // themselves.
        if (feito || m_servidor->pedidos().last().metodo != "POST")
            return;
        feito = true;
        contadores << filho<QLabel>(t.get(), "label_contador")->text();
        QVERIFY(t->busy());
        for (const char *b : {"pushButton_inserir", "pushButton_apagar", "pushButton_cpCompl",
                              "pushButton_editComplemento"})
            filho<QPushButton>(t.get(), b)->click();
        // Pizzas Doces is unknown to the service, so when idle this choice would ask about
        // inserting it. While busy it gives the waiting message instead.
        ativar(filho<QComboBox>(t.get(), "comboBox_tipolocal"), QStringLiteral("Pizzas Doces"));
        // Esc and close() are ignored without a message: the five messages expected below are
        // already used up by the buttons and the combo.
        QTest::keyClick(t.get(), Qt::Key_Escape);
        t->close();
        contadores << QString::number(t->isVisible());
        // Comes last, because the upload finishes once the reply is let go and the attempts above
        // need it to be still running.
        m_servidor->liberarAoReter();
    });
    filho<QPushButton>(t.get(), "pushButton_inserir")->click();
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QVERIFY(feito);
    QCOMPARE(driver.textos(), (QStringList{kOcupado, kOcupado, kOcupado, kOcupado, kOcupado, "Dados gravados!"}));
    QCOMPARE(driver.titulos().first(), QStringLiteral("Subindo itens"));
    // The label is still blank while the first row is on its way, as the count appears after a row
    // is done. The "1" is isVisible() after the two attempts to close.
    QCOMPARE(contadores, (QStringList{"", "1"}));
    QVERIFY(t->isVisible());
    QVERIFY(!t->busy());
    // The second click on the upload button did not post the row again, and neither the delete nor
    // the new type reached the service.
    QCOMPARE(m_servidor->pedidosEm("POST", "/itens/insitem/42/10").size(), 1);
    QVERIFY(m_servidor->pedidosEm("PUT", "/itens/delitem/302").isEmpty());
    QVERIFY(m_servidor->pedidosEm("POST", "/itens/instipo/42").isEmpty());
    QCOMPARE(filho<QLabel>(t.get(), "label_contador")->text(), QString());
    QCOMPARE(filho<QLabel>(t.get(), "label_contador")->styleSheet(),
             QStringLiteral("QLabel{ background-color: transparent }"));
    // Idle again: Esc closes.
    QTest::keyClick(t.get(), Qt::Key_Escape);
    QVERIFY(!t->isVisible());
}

// The second column is the service's answer to the second delete; the first is accepted
// throughout.
void TstPlCardapioAcoes::apagar_data()
{
    QTest::addColumn<QString>("resposta");   // "Sim" / "Não"
    QTest::addColumn<QByteArray>("segundo");
    QTest::addColumn<QStringList>("enviados");
    QTest::addColumn<QString>("texto");
    QTest::newRow("não") << "Não" << kAceito << QStringList() << "";
    QTest::newRow("sim") << "Sim" << kAceito << QStringList{"302", "1000001"}
                         << "Item removido do cardapio online";
    // The refusal of the second row decides the message, although the first row is already gone.
    QTest::newRow("segundo recusado") << "Sim" << kRecusado << QStringList{"302", "1000001"}
                                      << "Erro na remoção do Item online";
}

void TstPlCardapioAcoes::apagar()
{
    QFETCH(QString, resposta);
    QFETCH(QByteArray, segundo);
    QFETCH(QStringList, enviados);
    QFETCH(QString, texto);
    m_servidor->rota("PUT", "/itens/delitem/302", 200, kAceito);
    m_servidor->rota("PUT", "/itens/delitem/1000001", 200, segundo);
    auto t = abrir();
    escolherMenu(t.get());
    // Three cells over two rows. The second cell of 302 must not cause a second delete, so the
    // expected ids are 302 and then 1000001.
    QVERIFY(selecionarItem(itens(t.get()), 302, 3));
    QVERIFY(selecionarItem(itens(t.get()), 1000001, 3));
    QVERIFY(selecionarItem(itens(t.get()), 302, 5));
    const int antes = recargas();
    ModalDriver driver;
    driver.responderTexto(resposta);
    // Declining ends the matter without another message, so an answer for one is queued only when
    // a text is expected.
    if (!texto.isEmpty())
        driver.responder(QMessageBox::Ok);
    filho<QPushButton>(t.get(), "pushButton_apagar")->click();
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos().first(), QStringLiteral("Confirma?"));
    QCOMPARE(driver.titulos().first(), QStringLiteral("Apagar Itens"));
    QStringList feitos;
    for (const ServidorHttp::Pedido &p : m_servidor->pedidos()) {
        if (p.metodo == "PUT") {
            feitos << QString::fromUtf8(p.caminho.mid(int(qstrlen("/itens/delitem/"))));
            // The id is sent in the body as well as in the path. With 1000001 this also shows that
            // seven digits go out whole in both places.
            QCOMPARE(corpo(p), (QJsonObject{{"id", feitos.last().toInt()}}));
        }
    }
    QCOMPARE(feitos, enviados);
    if (texto.isEmpty()) {
        QCOMPARE(driver.textos().size(), 1);
        QCOMPARE(recargas(), antes);
    } else {
        QCOMPARE(driver.textos().last(), texto);
        QCOMPARE(driver.titulos().last(), QStringLiteral("Apagar"));
        // Read again after a refusal too, since the rows deleted before it are no longer online.
        QCOMPARE(recargas() - antes, 1);
    }
    QVERIFY(!t->busy());
    QCOMPARE(filho<QLabel>(t.get(), "label_contador")->text(), QString());
}

// The counter column holds the label as it stood when each request arrived, so it shows progress
// up to the row before.
void TstPlCardapioAcoes::copiar_data()
{
    QTest::addColumn<QStringList>("linhas");   // online item ids, in selection order
    QTest::addColumn<QByteArray>("resposta");
    QTest::addColumn<QList<int>>("enviados");
    QTest::addColumn<QStringList>("contadores");   // label_contador at each request
    QTest::addColumn<QString>("erro");
    // The reference itself is passed over but still counted. 302 goes out with the label blank,
    // 301 is skipped, and 1000001 goes out when the label already reads 2 of 3.
    QTest::newRow("referência no meio") << QStringList{"302", "301", "1000001"} << kAceito
                                        << QList<int>{302, 1000001}
                                        << QStringList{"", "Update 2 de 3"} << "";
    // The first refusal ends the run, so 1000001 is not sent.
    QTest::newRow("recusado") << QStringList{"302", "1000001"} << kRecusado << QList<int>{302}
                              << QStringList{""} << "Erro no gravação dos Dados!";
    // 303 has no PDV code and stops the run before its own request; 302 has already been changed
    // by then.
    QTest::newRow("sem código") << QStringList{"302", "303", "1000001"} << kAceito << QList<int>{302}
                                << QStringList{""} << "Código PDV em branco!";
}

void TstPlCardapioAcoes::copiar()
{
    QFETCH(QStringList, linhas);
    QFETCH(QByteArray, resposta);
    QFETCH(QList<int>, enviados);
    QFETCH(QStringList, contadores);
    QFETCH(QString, erro);
    m_servidor->rota("PUT", "/itens/editcompl/42", 200, resposta);
    auto t = abrir();
    escolherMenu(t.get());
    for (const QString &l : linhas)
        QVERIFY(selecionarItem(itens(t.get()), l.toInt(), 3));
    const int antes = recargas();
    QStringList vistos;
    // Connected after the setup so that its requests are not recorded. The lambda refers to locals
    // of this test, and the connection ends when cleanup() destroys the server.
    connect(m_servidor.get(), &ServidorHttp::recebido, this,
            [&] { vistos << filho<QLabel>(t.get(), "label_contador")->text(); });
    ModalDriver driver;
    // A successful copy shows no message, so an answer is queued only for the error rows.
    if (!erro.isEmpty())
        driver.responder(QMessageBox::Ok);
    filho<QPushButton>(t.get(), "pushButton_cpCompl")->click();
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QList<int> feitos;
    for (const ServidorHttp::Pedido &p : m_servidor->pedidosEm("PUT", "/itens/editcompl/42")) {
        feitos << corpo(p).value("idPrecoItem").toInt();
        // Mask 3 is that of reference 301; the rows themselves had 0 and 1.
        QCOMPARE(corpo(p).value("mascara").toInt(), 3);
    }
    QCOMPARE(feitos, enviados);
    // After a success the reload of the group adds one more label at the end, which the cut leaves
    // out.
    QCOMPARE(vistos.mid(0, enviados.size()), contadores);
    if (erro.isEmpty()) {
        QCOMPARE(driver.textos(), QStringList());
        QCOMPARE(recargas() - antes, 1);
    } else {
        QCOMPARE(driver.titulos(), QStringList{"Erro!"});
        QCOMPARE(driver.textos(), QStringList{erro});
        // Unlike a delete, a copy that stops half way does not read the list again.
        QCOMPARE(recargas(), antes);
    }
    QVERIFY(!t->busy());
}

void TstPlCardapioAcoes::copiarSemReferencia()
{
    m_servidor->rota("PUT", "/itens/editcompl/42", 200, kAceito);
    auto t = abrir();
    // The 0 leaves out the reference, while a row is selected, so the missing reference is the one
    // thing that can be refused.
    escolherMenu(t.get(), 0);
    QVERIFY(selecionarItem(itens(t.get()), 302, 3));
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    filho<QPushButton>(t.get(), "pushButton_cpCompl")->click();
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Erro!"});
    QCOMPARE(driver.textos(), QStringList{"Selecione item para referência de complementos!!!!"});
    QVERIFY(m_servidor->pedidosEm("PUT", "/itens/editcompl/42").isEmpty());
    QVERIFY(!t->busy());
}

// Choosing a local name that the service lacks leads to a question. Accepted, it gives one POST, a
// second message and two more reads of the list; refused by the service, one read and no second
// message; declined, nothing is sent.
void TstPlCardapioAcoes::novoNoSite_data()
{
    QTest::addColumn<QString>("combo");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("resposta");   // empty: no question
    QTest::addColumn<QByteArray>("criacao");
    QTest::addColumn<QStringList>("textos");
    QTest::addColumn<int>("leituras");   // further reads of the online list
    const QString tipo = QStringLiteral("comboBox_tipolocal");
    const QString tamanho = QStringLiteral("comboBox_tamlocal");
    QTest::newRow("tipo novo") << tipo << "Pizzas Doces" << "Sim" << kAceito
                               << QStringList{"Inserir novo tipo em Pratolivre", "Novo Tipo inserido em Pratolivre"}
                               << 2;
    QTest::newRow("tipo recusado") << tipo << "Pizzas Doces" << "Sim" << kRecusado
                                   << QStringList{"Inserir novo tipo em Pratolivre"} << 1;
    QTest::newRow("tipo não") << tipo << "Pizzas Doces" << "Não" << kAceito
                              << QStringList{"Inserir novo tipo em Pratolivre"} << 0;
    QTest::newRow("tipo existente") << tipo << "Pizza" << "" << kAceito << QStringList() << 0;
    // The first entry is a heading and not a type, so it is not offered for insertion although the
    // service has no such name.
    QTest::newRow("tipo primeira entrada") << tipo << "Tipos" << "" << kAceito << QStringList() << 0;
    QTest::newRow("tamanho novo") << tamanho << "Lata" << "Sim" << kAceito
                                  << QStringList{"Inserir novo tamanho em Pratolivre",
                                                 "Novo Tamanho inserido em Pratolivre"}
                                  << 2;
    // GRANDE counts as new although Grande is online, because the names are compared with their
    // capitals.
    QTest::newRow("tamanho em outras letras") << tamanho << "GRANDE" << "Não" << kAceito
                                              << QStringList{"Inserir novo tamanho em Pratolivre"} << 0;
    QTest::newRow("tamanho existente") << tamanho << "Broto" << "" << kAceito << QStringList() << 0;
    QTest::newRow("tamanho primeira entrada") << tamanho << "Tamanho" << "" << kAceito << QStringList() << 0;
}

void TstPlCardapioAcoes::novoNoSite()
{
    QFETCH(QString, combo);
    QFETCH(QString, nome);
    QFETCH(QString, resposta);
    QFETCH(QByteArray, criacao);
    QFETCH(QStringList, textos);
    QFETCH(int, leituras);
    const bool ehTamanho = combo == QLatin1String("comboBox_tamlocal");
    const QByteArray insercao = ehTamanho ? "/itens/instamanho/42" : "/itens/instipo/42";
    const QByteArray leitura = ehTamanho ? "/itens/lertamanho/42" : "/itens/lertipo/42";
    m_servidor->rota("POST", insercao, 200, criacao);
    auto t = abrir();
    // Leaves out the read made while opening.
    const int antes = m_servidor->pedidosEm("GET", leitura).size();
    ModalDriver driver;
    if (!resposta.isEmpty())
        driver.responderTexto(resposta);
    // A second text is expected only after a successful insertion, and only then is there a second
    // dialog to answer.
    if (textos.size() > 1)
        driver.responder(QMessageBox::Ok);
    ativar(filho<QComboBox>(t.get(), qPrintable(combo)), nome);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos(), textos);
    QCOMPARE(m_servidor->pedidosEm("GET", leitura).size() - antes, leituras);
    const QList<ServidorHttp::Pedido> criados = m_servidor->pedidosEm("POST", insercao);
    // Exactly one insertion after a yes, none after a no or when nothing was asked.
    QCOMPARE(criados.size(), resposta == QLatin1String("Sim") ? 1 : 0);
    // The body has a single field, named after the kind of entry, with the name spelled as in the
    // local list.
    if (!criados.isEmpty())
        QCOMPARE(corpo(criados.first()),
                 (QJsonObject{{ehTamanho ? "tamanho" : "tipo", nome}}));
    QVERIFY(!t->busy());
    QCOMPARE(filho<QLabel>(t.get(), "label_contador")->text(), QString());
}

void TstPlCardapioAcoes::editarComplementos_data()
{
    QTest::addColumn<bool>("gravar");
    QTest::newRow("gravado") << true;
    QTest::newRow("cancelado") << false;
}

void TstPlCardapioAcoes::editarComplementos()
{
    QFETCH(bool, gravar);
    m_servidor->rota("PUT", "/itens/editcompl/42", 200, kAceito);
    auto t = abrir();
    // The editor works on the selected row and needs no reference, so none is set.
    escolherMenu(t.get(), 0);
    QVERIFY(selecionarItem(itens(t.get()), 301, 3));
    const int antes = recargas();
    ModalDriver driver;
    QStringList visto;
    // Runs while the editor is open. It notes what the dialog shows, changes one box and then
    // leaves by the button that the row calls for.
    driver.responderDialogo([&](QWidget *w) {
        visto << QString::fromLatin1(w->metaObject()->className())
              << (w->parentWidget() ? QStringLiteral("com pai") : QStringLiteral("sem pai"));
        for (const char *l : {"label_id", "label_nome", "label_tipo", "label_tamanho"})
            visto << filho<QLabel>(w, l)->text();
        // Box ad0 is Bordas, mask 1, and ad1 is Molhos, mask 2. Row 301 has mask 3, so ad1 starts
        // out checked.
        visto << filho<QCheckBox>(w, "checkBox_ad0")->text()
              << QString::number(filho<QCheckBox>(w, "checkBox_ad1")->isChecked());
        // Unchecks Molhos, which takes 2 away from 3; the saved mask is therefore 1.
        QTest::mouseClick(filho<QCheckBox>(w, "checkBox_ad1"), Qt::LeftButton);
        QAbstractButton *b = filho<QDialogButtonBox>(w, "buttonBox")
                                 ->button(gravar ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
        // The click is queued so that this callback returns before the editor closes, as saving
        // brings up another message that the driver has to answer. The button is the context
        // object, so nothing is clicked if it is gone by then.
        QTimer::singleShot(0, b, &QAbstractButton::click);
    });
    if (gravar)
        driver.responder(QMessageBox::Ok);
    filho<QPushButton>(t.get(), "pushButton_editComplemento")->click();
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    // label_id shows the PDV code 10, while the request below uses the online id 301.
    QCOMPARE(visto, (QStringList{"EditOnline", "sem pai", "10", "Pizza Calabresa", "Pizza", "Grande",
                                 "Bordas", "1"}));
    if (gravar) {
        // value(0) gives an empty request when none was made, so a missing PUT fails the
        // comparison instead of reading past the end of the list.
        QCOMPARE(corpo(m_servidor->pedidosEm("PUT", "/itens/editcompl/42").value(0)),
                 (QJsonObject{{"idPrecoItem", 301}, {"mascara", 1}}));
        QCOMPARE(driver.textos().last(), QStringLiteral("Item atualizado!"));
    } else {
        // The box was changed before cancelling as well, so this shows that the change is dropped.
        QVERIFY(m_servidor->pedidosEm("PUT", "/itens/editcompl/42").isEmpty());
    }
    QCOMPARE(recargas() - antes, gravar ? 1 : 0);
}

// Two cells of one row are refused. The editor counts cells, where upload and delete bring the
// cells of a row together.
void TstPlCardapioAcoes::editarDuasCelulas()
{
    auto t = abrir();
    escolherMenu(t.get(), 0);
    QVERIFY(selecionarItem(itens(t.get()), 301, 3));
    QVERIFY(selecionarItem(itens(t.get()), 301, 4));
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    filho<QPushButton>(t.get(), "pushButton_editComplemento")->click();
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Apagar"});
    QCOMPARE(driver.textos(), QStringList{"Favor selecionar somente um item"});
}

// The dialog opens without any group chosen and gets its complement names from what the screen has
// already loaded: the request count is the same before the click and after Ok.
void TstPlCardapioAcoes::novoMenu()
{
    auto t = abrir();
    const int antes = m_servidor->pedidos().size();
    ModalDriver driver;
    QStringList visto;
    driver.responderDialogo([&](QWidget *w) {
        // The boxes are numbered from zero, so ad01 is the second complement, Molhos.
        visto << QString::fromLatin1(w->metaObject()->className()) << w->windowTitle()
              << filho<QCheckBox>(w, "checkBox_ad01")->text();
        filho<QDialogButtonBox>(w, "buttonBox")->button(QDialogButtonBox::Ok)->click();
    });
    filho<QPushButton>(t.get(), "pushButton_menuOnline")->click();
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(visto, (QStringList{"MenuOnline", "Menu Online", "Molhos"}));
    QCOMPARE(m_servidor->pedidos().size(), antes);
}

// This macro defines main(), so the two test sources have to be built as separate programs.
QTEST_MAIN(TstPlCardapioAcoes)
#include "tst_plcardapioacoes.moc"
