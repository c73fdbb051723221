/*
 * Drives the menu assembly form through its save, copy, suggest, insert and delete buttons and
 * checks the rows, message boxes and online requests that result. init() reloads the catalogue
 * rows, so the tests can rely on fixed ids and codes. A test builds CardapioTeste, queues answers
 * in a ModalDriver, clicks, and then compares the box texts and the database. Setup that the form
 * must see goes into the database, the globals or PDV_ONLINE_URL before the form is built. Tests
 * of the online price change replace the service with a local ServidorHttp.
 */
#include "catalog/cardapio.h"
#include "core/globais.h"
#include "support/cardapiofixture.h"
#include "support/cardapiomontagem.h"
#include "support/filho.h"
#include "support/gatilhofalha.h"
#include "support/modaldriver.h"
#include "support/servidorhttp.h"
#include "support/telacardapio.h"
#include "support/testdatabase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace CardapioFicticio;
using namespace TelaCardapio;

namespace {

QLineEdit *campo(QWidget *c, const char *nome)
{
    return filho<QLineEdit>(c, nome);
}

// The form filled for a new product in Pizzas.
void preencherNovo(CardapioTeste &c)
{
    escolherMenu(&c, QStringLiteral("Pizzas"));
    escolher(&c, "comboBox_tipo", QStringLiteral("Pizza"));
    escolher(&c, "comboBox_tamanho", QStringLiteral("Grande"));
    campo(&c, "lineEdit_nome")->setText(QStringLiteral("Pizza Teste"));
    // Code 100 must stay unused in the fixture: a code already taken, such as 10 or 20, is refused
    // with "ID já cadastrado!".
    campo(&c, "lineEdit_id")->setText(QStringLiteral("100"));
}

// Adds up the rows of the four tables a new product is written to, so one number compared before
// and after a save shows whether rows were left behind. It counts rows and does not look at their
// contents.
int linhasCatalogo(TestDatabase &db)
{
    return db.contar("item") + db.contar("preco") + db.contar("cardapio") + db.contar("estoque");
}

} // namespace

// Qt Test runs the private slots in the order declared here. It calls initTestCase(), init() and
// cleanup() around them, and a slot ending in _data() feeds the test of the same name.
class TstMontarCardapioGravacao : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void novoProduto();
    void novoProdutoFalha();
    void recusas_data();
    void recusas();
    void copiaRoupaComBarrasUsado();
    void sugestao();
    void alteracaoOnline_data();
    void alteracaoOnline();
    void alteracaoPendente();
    void alteracaoSemLoja();
    void inserirSelecao();
    void inserirJaPresentes();
    void apagarEntradas();
    void apagarEntradasFalha();
    void apagarEntradaEmUso();
    void apagarSemSelecao();
    void apagarPreco();

private:
    // Made once in initTestCase() and kept for the whole run; between tests only the rows are
    // loaded again, by init().
    QScopedPointer<TestDatabase> m_db;
};

// A failure here stops the run before the first test, since nothing below works without the
// database.
void TstMontarCardapioGravacao::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
}

void TstMontarCardapioGravacao::init()
{
    QString erro;
    QVERIFY2(carregarCardapioMontagem(&erro), qPrintable(erro));
    // Globals outlive a test, and copiaRoupaComBarrasUsado() sets this one to 1.
    gTipoLoja = 0;
    // alteracaoOnline() expects this same value in the x-api-key header.
    gApiKey = QStringLiteral("chave-cardapio");
}

// Runs even when a test has failed. A failed QVERIFY returns from the test at once, so anything to
// be undone belongs here and not at the end of the test.
void TstMontarCardapioGravacao::cleanup()
{
    gTipoLoja = 0;
    // The server behind this address is a local variable of the test and is already gone; the next
    // form must not find its address.
    qunsetenv("PDV_ONLINE_URL");
}

// Item, price line, entry and stock row; no message; the form is cleared.
void TstMontarCardapioGravacao::novoProduto()
{
    CardapioTeste c;
    ModalDriver driver;
    preencherNovo(c);
    clicar(&c, "pushButton_novo");
    // Checked before the texts, so that a box that went otherwise than planned is reported with
    // the driver's own account of the run.
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.registros().size(), 0);
    // The description was not typed and must come out equal to the name. concat_ws leaves out NULL
    // values, so a NULL column would shorten the string and fail the comparison.
    QCOMPARE(m_db->valor("select concat_ws('|', item_descricao, cean) from item where item_nome='Pizza Teste'")
                 .toString(),
             QStringLiteral("Pizza Teste|255"));
    // The typed code leads to the generated key, and the checks below follow that key to the entry
    // and the stock row.
    const QString preco = m_db->valor("select id_preco from preco where id='100'").toString();
    // Empty means no price line has code 100. The test stops here, because the queries below would
    // otherwise be built with no id in them.
    QVERIFY(!preco.isEmpty());
    // The test set none of these three in the form, so they are the values a new price line gets
    // when the user leaves them alone.
    QCOMPARE(m_db->valor("select concat_ws('|', ativo, custo, diasemana) from preco where id_preco=" + preco).toString(),
             QStringLiteral("1|0|127"));
    // Section 1 is "Pizzas", the one preencherNovo() selected.
    QCOMPARE(m_db->contar("cardapio", "ativo=1 and id_menu=1 and id_preco=" + preco), 1);
    QCOMPARE(m_db->contar("estoque", "id_preco=" + preco), 1);
    // linha() gives -1 for a code it cannot find, so this shows that the list took in the new
    // entry without the test reloading it.
    QVERIFY(linha(entradas(&c), Cardapio::CCodigo, QStringLiteral("100")) >= 0);
    QCOMPARE(campo(&c, "lineEdit_nome")->text(), QString());
}

// The stock insert is made to fail. An unchanged row count then proves that the item, the price
// line and the entry do not stay behind without their stock row: the four are saved together or
// not at all.
void TstMontarCardapioGravacao::novoProdutoFalha()
{
    const int antes = linhasCatalogo(*m_db);
    GatilhosFalha gatilhos(*m_db);
    // The trigger must exist before the click; it is what turns the otherwise valid form of
    // novoProduto() into a failed save.
    QVERIFY(gatilhos.criar(QStringLiteral("estoque"), QStringLiteral("before insert")));
    CardapioTeste c;
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    preencherNovo(c);
    clicar(&c, "pushButton_novo");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos(), (QStringList{"Erro na gravação de dados!"}));
    QCOMPARE(driver.titulos(), (QStringList{"Inserir Novo Item"}));
    QCOMPARE(linhasCatalogo(*m_db), antes);
}

// The column "caso" picks the branches in recusas() and "texto" is the exact text of the box. The
// row name is only a label and may differ from "caso", as in "código de outra linha" with "código
// 20". A "caso" that matches no branch would send a complete form, which is saved without a box.
void TstMontarCardapioGravacao::recusas_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("texto");
    QTest::newRow("sem seção") << "sem seção" << "Selecione um Menu!";
    QTest::newRow("sem tipo") << "sem tipo" << "Selecione um tipo!";
    QTest::newRow("sem tamanho") << "sem tamanho" << "Selecione um tamanho!";
    QTest::newRow("sem dias") << "sem dias" << "Selecione dias da semana!!!";
    QTest::newRow("sem código livre") << "sem código livre" << "ID não pode ser em branco!";
    QTest::newRow("código de outra linha") << "código 20" << "ID já cadastrado!";
    QTest::newRow("código já repetido") << "código 10" << "ID já cadastrado!";
    QTest::newRow("sem nome") << "sem nome" << "Nome não pode ser vazio";
    QTest::newRow("cópia com o mesmo código") << "cópia mesmo código" << "ID inválido!!!";
    QTest::newRow("cópia para um tamanho do item") << "cópia tamanho do item" << "Item já cadastrado!";
    // This case starts with "cópia" but matches no inner branch, so the copy is saved untouched.
    // The expected text shows that copying leaves no size selected.
    QTest::newRow("salvar logo após copiar") << "cópia sem tamanho" << "Selecione um tamanho!";
}

// Each refusal shows its box and writes nothing.
void TstMontarCardapioGravacao::recusas()
{
    QFETCH(QString, caso);
    QFETCH(QString, texto);
    // The sections go before the form is built, so it opens with none to select. For the same
    // reason preencherNovo() is skipped further down: it would look for "Pizzas".
    if (caso == QStringLiteral("sem seção"))
        QVERIFY(m_db->exec(QStringLiteral("delete from menu")));
    // sugestao() shows that the proposed code is one above the highest item id, 6 giving 7. With
    // item 40 the first proposal would be 41, and the loop takes the 21 codes from 41 to 61. A
    // blank code then finds no replacement and is refused.
    if (caso == QStringLiteral("sem código livre")) {
        QVERIFY(m_db->exec(QStringLiteral("insert into item (id_item, item_nome, id_tipo) values (40,'X',1)")));
        for (int k = 41; k <= 61; ++k)
            QVERIFY(m_db->exec(QStringLiteral("insert into preco (id_item, id_tamanho, id) values (40,1,'%1')").arg(k)));
    }
    // Taken after the setup above, because its item and 21 price lines are counted too and would
    // show as 22 extra rows.
    const int antes = linhasCatalogo(*m_db);
    CardapioTeste c;
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    // The prefix separates two ways into the same save button: copying an existing entry, or
    // filling in a new product.
    if (caso.startsWith(QStringLiteral("cópia"))) {
        escolherMenu(&c, QStringLiteral("Pizzas"));
        QVERIFY(clicarEntrada(&c, QStringLiteral("11")));   // Mussarela, Grande
        clicar(&c, "pushButton_copiar");
        // Makes sure the form is in copy mode; otherwise the refusals below could come from the
        // checks for a plain change.
        QVERIFY(c.copia());
        // Only the size changes. The code stays as copied, which leaves it as the one thing to
        // refuse.
        if (caso == QStringLiteral("cópia mesmo código"))
            escolher(&c, "comboBox_tamanho", QStringLiteral("Broto"));
        // A new code gets past the code check, so the refusal comes from the size: Mussarela
        // already has a price line in "Grande".
        if (caso == QStringLiteral("cópia tamanho do item")) {
            campo(&c, "lineEdit_id")->setText(QStringLiteral("77"));
            escolher(&c, "comboBox_tamanho", QStringLiteral("Grande"));
        }
    } else {
        if (caso != QStringLiteral("sem seção"))
            preencherNovo(c);
        // "Tipo" is the heading of the list and counts as no choice, as does "Tamanho" in the next
        // case.
        if (caso == QStringLiteral("sem tipo"))
            escolher(&c, "comboBox_tipo", QStringLiteral("Tipo"));
        if (caso == QStringLiteral("sem tamanho"))
            escolher(&c, "comboBox_tamanho", QStringLiteral("Tamanho"));
        // An untouched form saves diasemana 127, as novoProduto() shows. The two clicks bring the
        // box back to its first state but leave no day selected, and that is what gets refused.
        if (caso == QStringLiteral("sem dias")) {
            filho<QCheckBox>(&c, "checkBox_todos")->click();
            filho<QCheckBox>(&c, "checkBox_todos")->click();
        }
        if (caso == QStringLiteral("sem código livre"))
            campo(&c, "lineEdit_id")->clear();
        if (caso == QStringLiteral("código 20"))
            campo(&c, "lineEdit_id")->setText(QStringLiteral("20"));
        if (caso == QStringLiteral("código 10"))
            campo(&c, "lineEdit_id")->setText(QStringLiteral("10"));
        if (caso == QStringLiteral("sem nome"))
            campo(&c, "lineEdit_nome")->clear();
    }
    clicar(&c, "pushButton_novo");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    // The whole list is compared, so a second box after the refusal would fail the test as well.
    QCOMPARE(driver.textos(), QStringList{texto});
    QCOMPARE(linhasCatalogo(*m_db), antes);
}

// With gTipoLoja at 1 a copy keeps the code of its original and the barcode has to be unique
// instead. Code 11 is copied into the size "Broto", first with the barcode 789 of another line,
// which is refused, and then with 790, which is saved.
void TstMontarCardapioGravacao::copiaRoupaComBarrasUsado()
{
    // Set before the form is built, so the form sees this value from its construction on.
    gTipoLoja = 1;
    QVERIFY(m_db->exec(QStringLiteral("update preco set cbarraspreco='789' where id_preco=6")));
    const int antes = linhasCatalogo(*m_db);
    CardapioTeste c;
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    escolherMenu(&c, QStringLiteral("Pizzas"));
    QVERIFY(clicarEntrada(&c, QStringLiteral("11")));
    clicar(&c, "pushButton_copiar");
    // The disabled field is the visible side of the rule that the code is carried over; the next
    // check confirms it still holds 11.
    QVERIFY(!campo(&c, "lineEdit_id")->isEnabled());
    QCOMPARE(campo(&c, "lineEdit_id")->text(), QStringLiteral("11"));
    escolher(&c, "comboBox_tamanho", QStringLiteral("Broto"));
    campo(&c, "lineEdit_cbarras")->setText(QStringLiteral("789"));
    clicar(&c, "pushButton_novo");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos(), QStringList{"Item já cadastrado!!!"});
    QCOMPARE(linhasCatalogo(*m_db), antes);

    // A new barcode: the copy keeps the code.
    campo(&c, "lineEdit_cbarras")->setText(QStringLiteral("790"));
    // Goes on from the form as the refusal left it. Size and copy mode are not set again, so this
    // also shows that a refusal keeps what the user entered.
    clicar(&c, "pushButton_novo");
    QCOMPARE(m_db->contar("preco", "id='11' and id_tamanho=2 and cbarraspreco='790'"), 1);
}

void TstMontarCardapioGravacao::sugestao()
{
    CardapioTeste c;
    ModalDriver driver;
    // No answer is queued yet, because the first suggestion fills the empty field without a box.
    clicar(&c, "pushButton_sugestao");
    QCOMPARE(campo(&c, "lineEdit_id")->text(), QStringLiteral("7"));   // highest item 6
    driver.responder(QMessageBox::Ok);
    // The field now holds the 7 from the first click. It counts as a typed code, so the form shows
    // a box instead of suggesting again.
    clicar(&c, "pushButton_sugestao");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos(), QStringList{"Já existe um código digitado"});
}

// Success needs both HTTP status 200 and "status":true in the body. A 500 with a good body, a 200
// with false and a 200 without the key all end in the same error text.
void TstMontarCardapioGravacao::alteracaoOnline_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("corpo");
    QTest::addColumn<QString>("texto");
    QTest::newRow("aceito") << 200 << QByteArray(R"({"status":true})") << "Dados Alterados!";
    QTest::newRow("recusado") << 200 << QByteArray(R"({"status":false})") << "Erro na alteração de preço Pratolivre!";
    QTest::newRow("erro http") << 500 << QByteArray(R"({"status":true})") << "Erro na alteração de preço Pratolivre!";
    QTest::newRow("sem status") << 200 << QByteArray(R"({"ok":true})") << "Erro na alteração de preço Pratolivre!";
}

// The change is committed first, then sent with the code as loaded.
void TstMontarCardapioGravacao::alteracaoOnline()
{
    QFETCH(int, status);
    QFETCH(QByteArray, corpo);
    QFETCH(QString, texto);
    ServidorHttp servidor;
    QVERIFY(servidor.ok());
    // The lambda reads status and corpo by reference. They are declared before the server and so
    // outlive it.
    servidor.responderCom([&](const ServidorHttp::Pedido &) {
        ServidorHttp::Resposta r;
        r.status = status;
        r.corpo = corpo;
        r.atrasoMs = -1;   // held until the waiting box was seen
        return r;
    });
    // Set before the form exists, so the local address is there whenever the form reads it.
    qputenv("PDV_ONLINE_URL", servidor.url().toUtf8());

    CardapioTeste c;
    // The 7 comes back as the last part of the request path. Without this call nothing is sent, as
    // alteracaoSemLoja() shows.
    c.ConectarBanco(7);
    ModalDriver driver;
    QVERIFY(clicarEntrada(&c, QStringLiteral("20")));
    campo(&c, "lineEdit_nome")->setText(QStringLiteral("Coca-Cola Zero"));
    campo(&c, "lineEdit_id")->setEnabled(true);
    // Changing 20 to 25 makes the loaded code and the saved code differ, so the checks below can
    // tell which went where: 20 to the service, 25 to the database.
    campo(&c, "lineEdit_id")->setText(QStringLiteral("25"));
    // The first dialog is the waiting box. Letting the reply go from inside it means that a quick
    // answer cannot close the box before the driver has met it.
    driver.responderDialogo([&](QWidget *) { servidor.liberarAoReter(); });
    driver.responder(QMessageBox::Ok);
    clicar(&c, "pushButton_novo");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), (QStringList{"Atualizando Pratolivre", "Alterar Preço Pratolivre"}));
    // The waiting box comes first, so the result is the last text.
    QCOMPARE(driver.textos().last(), texto);

    // Must come before first(), which may not be called on an empty list.
    QCOMPARE(servidor.pedidos().size(), 1);
    const ServidorHttp::Pedido p = servidor.pedidos().first();
    QCOMPARE(p.metodo, QByteArray("PUT"));
    QCOMPARE(p.caminho, QByteArray("/itens/pricepromo/7"));
    QCOMPARE(p.cabecalhos.value("x-api-key"), QByteArray("chave-cardapio"));
    const QJsonObject json = QJsonDocument::fromJson(p.corpo).object();
    QCOMPARE(json.value("id").toString(), QStringLiteral("20"));
    // The prices travel as JSON strings with two decimals. toString() gives an empty string for a
    // JSON number, so a change of type fails here too.
    QCOMPARE(json.value("preco").toString(), QStringLiteral("12.50"));
    QCOMPARE(json.value("promo").toString(), QStringLiteral("0.00"));

    // The local change stays whatever the service said.
    QCOMPARE(m_db->valor("select item_nome from item where id_item=4").toString(), QStringLiteral("Coca-Cola Zero"));
    QCOMPARE(m_db->valor("select id from preco where id_preco=5").toString(), QStringLiteral("25"));
    // The save ends with no request pending and with neither an entry nor a price line loaded in
    // the form.
    QVERIFY(!c.pendente());
    QCOMPARE(c.entrada(), 0);
    QCOMPARE(c.preco(), 0);
}

// A second save while the service has not answered is turned away.
void TstMontarCardapioGravacao::alteracaoPendente()
{
    ServidorHttp servidor;
    servidor.responderCom([](const ServidorHttp::Pedido &) {
        ServidorHttp::Resposta r;
        r.corpo = R"({"status":true})";
        r.atrasoMs = -1;
        return r;
    });
    qputenv("PDV_ONLINE_URL", servidor.url().toUtf8());
    CardapioTeste c;
    c.ConectarBanco(7);
    ModalDriver driver;
    QVERIFY(clicarEntrada(&c, QStringLiteral("20")));
    // Recorded here and checked at the end, because a failed QVERIFY inside the lambda would only
    // leave the lambda and the test would go on.
    bool viuPendente = false;
    driver.responderDialogo([&](QWidget *) {
        // The timer lets the driver's callback return first, so the second click comes from the
        // event loop while the waiting box is open. click() works from code even though the box
        // blocks the user's mouse.
        QTimer::singleShot(0, &c, [&] {
            viuPendente = c.pendente();
            filho<QPushButton>(&c, "pushButton_novo")->click();
            // Released only after the second click. The other way round, the first save could be
            // finished before the second one is tried.
            servidor.liberarAoReter();
        });
    });
    driver.responder(QMessageBox::Ok);   // "Aguarde. Operação pendente..."
    driver.responder(QMessageBox::Ok);   // "Dados Alterados!"
    clicar(&c, "pushButton_novo");
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QVERIFY(viuPendente);
    // The first modal is the edit dialog, which has no text.
    QCOMPARE(driver.textos().mid(1), (QStringList{"Aguarde. Operação pendente...", "Dados Alterados!"}));
    // The second click was refused before it could send anything.
    QCOMPARE(servidor.pedidos().size(), 1);
    QVERIFY(!c.pendente());
}

// No store on the service: nothing is sent and no box appears.
void TstMontarCardapioGravacao::alteracaoSemLoja()
{
    ServidorHttp servidor;
    // The address is set although no request is expected, so it is the missing store, and not a
    // missing address, that keeps the form from sending.
    qputenv("PDV_ONLINE_URL", servidor.url().toUtf8());
    CardapioTeste c;
    ModalDriver driver;
    QVERIFY(clicarEntrada(&c, QStringLiteral("20")));
    campo(&c, "lineEdit_descr")->setText(QStringLiteral("Lata 350"));
    clicar(&c, "pushButton_novo");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.registros().size(), 0);
    QCOMPARE(servidor.pedidos().size(), 0);
    QCOMPARE(m_db->valor("select item_descricao from item where id_item=4").toString(), QStringLiteral("Lata 350"));
    // The quantity was not typed: a sale made meanwhile is kept.
    QCOMPARE(m_db->valor("select quant from estoque where id_preco=5").toDouble(), 5.0);
}

// Judged against the section in the database, whatever the list filter shows.
void TstMontarCardapioGravacao::inserirSelecao()
{
    CardapioTeste c;
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    // A filter that hides the entry "20" from the list.
    campo(&c, "lineEdit_filtrar_cardapio")->setText(QStringLiteral("Suco"));
    c.SearchItem();
    QVERIFY(selecionar(precos(&c), Cardapio::PIdPreco, {"5", "1", "3"}));
    clicar(&c, "pushButton_inserircardapio");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos(), QStringList{"Itens gravados com sucesso!"});
    // Section 2 starts with two entries. Of the three selected lines, 5 is already there, so only
    // 1 and 3 are added: 2 + 2 = 4.
    QCOMPARE(m_db->contar("cardapio", "id_menu=2"), 4);
    QCOMPARE(m_db->contar("cardapio", "id_menu=2 and id_preco=5"), 1);
}

// When every selected line is already in the section, nothing is inserted and the box says so
// instead of reporting success.
void TstMontarCardapioGravacao::inserirJaPresentes()
{
    CardapioTeste c;
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    QVERIFY(selecionar(precos(&c), Cardapio::PIdPreco, {"5", "7"}));
    clicar(&c, "pushButton_inserircardapio");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos(), QStringList{"Os dados selecionados já estavam no Cardápio!"});
    QCOMPARE(m_db->contar("cardapio", "id_menu=2"), 2);
}

void TstMontarCardapioGravacao::apagarEntradas()
{
    // Gives entry 5 a submenu link, so the test can show that links are deleted along with their
    // entry.
    QVERIFY(m_db->exec(QStringLiteral("insert into submenu (id_cardapio, id_menu, max) values (5,3,1)")));
    CardapioTeste c;
    ModalDriver driver;
    // Two boxes follow one another: the question, answered by the button text "Sim", and then the
    // result, closed with Ok.
    driver.responderTexto(QStringLiteral("Sim"));
    driver.responder(QMessageBox::Ok);
    // The code 2'1 contains a quote, which would end an SQL string early if it were pasted in
    // without escaping.
    QVERIFY(selecionar(entradas(&c), Cardapio::CCodigo, {"20", "2'1"}));
    clicar(&c, "pushButton_apagar");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos(), (QStringList{"Confirma apagar item?", "Itens apagados!"}));
    QCOMPARE(m_db->contar("cardapio", "id_menu=2"), 0);
    QCOMPARE(m_db->contar("submenu", "id_cardapio=5"), 0);
    // Deleting an entry takes the product out of the section; its price line stays available for
    // other sections.
    QCOMPARE(m_db->contar("preco", "id_preco in (5,7)"), 2);
    QCOMPARE(entradas(&c)->model()->rowCount(), 0);
}

// The trigger fails for entry 7 only, so the other selected entry could be deleted by itself. Both
// must still be there afterwards: one failure undoes the whole deletion.
void TstMontarCardapioGravacao::apagarEntradasFalha()
{
    QVERIFY(m_db->exec(QStringLiteral("create trigger falha_entrada7 before delete on cardapio for each row"
                                      " begin if old.id_cardapio=7 then signal sqlstate '45000'"
                                      " set message_text='falha'; end if; end")));
    CardapioTeste c;
    ModalDriver driver;
    driver.responderTexto(QStringLiteral("Sim"));
    driver.responder(QMessageBox::Ok);
    QVERIFY(selecionar(entradas(&c), Cardapio::CCodigo, {"20", "2'1"}));
    clicar(&c, "pushButton_apagar");
    // Dropped right after the click and before the next checks. A failed check returns at once and
    // would leave the trigger in the database for the tests that follow.
    QVERIFY(m_db->exec(QStringLiteral("drop trigger falha_entrada7")));
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos().last(), QStringLiteral("Erro para apagar itens!"));
    QCOMPARE(m_db->contar("cardapio", "id_menu=2"), 2);
}

// Order lines reach their names and prices through the entry: it stays.
void TstMontarCardapioGravacao::apagarEntradaEmUso()
{
    // Only entry 7 has an order line. The other selected entry has none, yet both stay, because
    // the selection is refused as a whole.
    QVERIFY(m_db->exec(QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio) values (1, 7)")));
    CardapioTeste c;
    ModalDriver driver;
    driver.responderTexto(QStringLiteral("Sim"));
    driver.responder(QMessageBox::Ok);
    QVERIFY(selecionar(entradas(&c), Cardapio::CCodigo, {"20", "2'1"}));
    clicar(&c, "pushButton_apagar");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos().last(), QStringLiteral("Existem pedidos com este item: desative-o em vez de apagar!"));
    QCOMPARE(m_db->contar("cardapio", "id_menu=2"), 2);
}

// With nothing selected the form does not ask for confirmation. Both buttons show the same text,
// so the titles tell which of them opened which box.
void TstMontarCardapioGravacao::apagarSemSelecao()
{
    CardapioTeste c;
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    driver.responder(QMessageBox::Ok);
    clicar(&c, "pushButton_apagar");
    clicar(&c, "pushButton_apagarpreco");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), (QStringList{"Cardápio", "Apagar Preço"}));
    QCOMPARE(driver.textos(), (QStringList{"Favor Selecionar os Itens!", "Favor Selecionar os Itens!"}));
}

// The price line goes with its entries in every section, their links, its
// stock and its promotions; other lines stay.
void TstMontarCardapioGravacao::apagarPreco()
{
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into cardapio (id_cardapio, id_menu, id_preco) values (8, 1, 5)"),
        QStringLiteral("insert into submenu (id_cardapio, id_menu, max) values (8,3,1)"),
        QStringLiteral("insert into promocao (idPreco, tipoPromo, nItens, startDate, endDate, diaSemana, preco)"
                       " values (5, 1, 2, 0, 0, 127, 10)")}));
    // This local name hides the function precos(), which is why the calls below are written
    // TelaCardapio::precos().
    const int precos = m_db->contar("preco");
    CardapioTeste c;
    ModalDriver driver;
    driver.responderTexto(QStringLiteral("Sim"));
    driver.responder(QMessageBox::Ok);
    QVERIFY(selecionar(TelaCardapio::precos(&c), Cardapio::PIdPreco, {"5"}));
    clicar(&c, "pushButton_apagarpreco");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos().last(), QStringLiteral("Preço apagado com sucesso!"));
    QCOMPARE(m_db->contar("preco"), precos - 1);
    QCOMPARE(m_db->contar("cardapio", "id_preco=5"), 0);
    QCOMPARE(m_db->contar("submenu", "id_cardapio=8"), 0);
    QCOMPARE(m_db->contar("estoque", "id_preco=5"), 0);
    QCOMPARE(m_db->contar("promocao", "idPreco=5"), 0);
    QCOMPARE(m_db->contar("cardapio", "id_preco=7"), 1);
    QCOMPARE(m_db->contar("estoque", "id_preco=1"), 1);
    QCOMPARE(linha(TelaCardapio::precos(&c), Cardapio::PIdPreco, QStringLiteral("5")), -1);
}

// Supplies main(). The .moc include has to follow it because the Q_OBJECT class is defined in this
// .cpp and its generated code is compiled in from there.
QTEST_MAIN(TstMontarCardapioGravacao)
#include "tst_montarcardapiogravacao.moc"
