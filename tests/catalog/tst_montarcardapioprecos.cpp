/*
 * Checks how the menu form changes prices, promotions and stock levels, and how it passes prices
 * on to Pratolivre and iFood. Values are typed through a keypad dialog that the ModalDriver
 * answers, so keypad answers and box answers are queued in the order they will appear. init()
 * resets the iFood globals and sets up fresh local servers with default routes, which a test then
 * overrides before it clicks. The tests keep three things apart: what changes in the form, what is
 * written to the database and what is sent out.
 */
#include "catalog/cardapio.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "core/segredo.h"
#include "support/cardapiomontagem.h"
#include "support/dialogosteste.h"
#include "support/filho.h"
#include "support/gatilhofalha.h"
#include "support/marketplaceifood.h"
#include "support/modaldriver.h"
#include "support/servidorhttp.h"
#include "support/telacardapio.h"
#include "support/testdatabase.h"

#include <QApplication>
#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace TelaCardapio;

namespace {

// iFood is the marketplace stand-in.
using CardapioIfood = CardapioTeste;

QPushButton *botao(QWidget *c, const char *nome)
{
    return filho<QPushButton>(c, nome);
}

// Emits the two signals in the order of a real double click, so whatever the form does on a single
// click has happened before the price is edited. The code must be in the section on screen: for an
// unknown one linha() gives -1 and the index is invalid.
void duploClique(QWidget *c, const QString &codigo)
{
    QTableView *view = entradas(c);
    const QModelIndex idx = view->model()->index(linha(view, Cardapio::CCodigo, codigo), Cardapio::CCodigo);
    emit view->clicked(idx);
    emit view->doubleClicked(idx);
}

// The merchant API's token: a stored pair valid for another hour.
void tokenGuardado(TestDatabase &db, const QString &token)
{
    // Drops the token that init() put in memory, so the form has to fetch the stored one.
    gIfoodToken.clear();
    // Must equal the client_id of the row inserted below.
    gIfoodClientId = QStringLiteral("cli-cardapio");
    // Counted from Relogio and not from the system clock, so it also fits a test that has fixed
    // the time.
    const QString expira = Relogio::agora().addSecs(3600).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // The token is stored through Segredo, and both values go into one arg() call. That call
    // replaces the markers in a single pass, so a percent sign inside the stored token cannot be
    // taken for a marker.
    QVERIFY(db.exec(QStringLiteral("insert into ifood (client_id, token, tk_expire, rftoken, rftk_expire)"
                                   " values ('cli-cardapio', '%1', '%2', '', '%2')")
                        .arg(Segredo::guardar(token), expira)));
}

// A reply that the server holds back until the test calls liberarAoReter(). Tests use it to act
// while the form is still waiting.
ServidorHttp::Resposta retida(const QByteArray &corpo)
{
    ServidorHttp::Resposta r;
    r.corpo = corpo;
    r.atrasoMs = -1;
    return r;
}

} // namespace

class TstMontarCardapioPrecos : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void duploCliqueSalvaEEnvia_data();
    void duploCliqueSalvaEEnvia();
    void duploCliqueComPrecoOnlineProprio();
    void duploCliqueFalhaGravacao();
    void duploCliquePendente();
    void botaoPrecoSoEditaMembro();
    void promocao();
    void promocaoSemLinha();
    void caixaOnline();
    void ifoodGeracao3_data();
    void ifoodGeracao3();
    void ifoodGeracao4();
    void ifoodSemToken();
    void ifoodSemCodigo();
    void mapeamentoIfood();
    void estoque();
    void pratolivre();

private:
    QScopedPointer<TestDatabase> m_db;
    // Built anew by init() and dropped by cleanup(), so neither the routes nor the counted
    // requests of one test reach the next.
    QScopedPointer<MarketplaceIfood> m_ifood;
};

void TstMontarCardapioPrecos::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
}

void TstMontarCardapioPrecos::init()
{
    QString erro;
    QVERIFY2(carregarCardapioMontagem(&erro), qPrintable(erro));
    gApiKey = QStringLiteral("chave-precos");
    gIdPizzaria = 0;
    // Has to come before the iFood values set below, which it would otherwise clear.
    limparGlobaisIfood();
    // Removes what tokenGuardado() stored for an earlier test; a leftover token could make a test
    // pass without asking for one.
    QVERIFY(m_db->exec(QStringLiteral("delete from ifood")));
    // Deliberately not the token the server hands out. A request that carries "tok-novo" proves
    // that the form fetched a token first.
    gIfoodToken = QStringLiteral("tok-velho");
    gIfoodMerchantId = QStringLiteral("loja-1");
    // Generation 3 is the default here; the tests for the merchant API switch to "4" before they
    // build the form.
    gVersaoApiIfood = QStringLiteral("3");
    // The POS API hands its token to this station, the iFood one.
    gIfoodAtivo = true;
    gIfoodHost = gHostName;
    m_ifood.reset(new MarketplaceIfood);
    m_ifood->pos.rota("POST", "/oauth/token", 200, R"({"access_token":"tok-novo"})");
    // No stores by default. ifoodGeracao4() replaces this route with one that lists a store.
    m_ifood->merchant.rota("GET", "/merchant/v1.0/merchants", 200, "[]");
}

void TstMontarCardapioPrecos::cleanup()
{
    qunsetenv("PDV_ONLINE_URL");
    // Undoes the fixed time of ifoodGeracao3(), which would otherwise stay in force for the tests
    // after it.
    Relogio::liberar();
    gIdPizzaria = 0;
    m_ifood.reset();
}

void TstMontarCardapioPrecos::duploCliqueSalvaEEnvia_data()
{
    QTest::addColumn<QByteArray>("corpo");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("texto");
    QTest::newRow("aceito") << QByteArray(R"({"status":true})") << "Alterar Preço Pratolivre"
                            << "Preço Pratolivre alterado!";
    QTest::newRow("recusado") << QByteArray(R"({"status":false})") << "Alterer Preço Pratolivre"
                              << "Erro na alteração de preço Pratolivre!";
}

// Stored first, then sent with the online price following the counter price.
void TstMontarCardapioPrecos::duploCliqueSalvaEEnvia()
{
    QFETCH(QByteArray, corpo);
    QFETCH(QString, titulo);
    QFETCH(QString, texto);
    ServidorHttp servidor;
    // The lambda takes corpo by reference, which holds because corpo is declared before the server
    // and outlives it.
    servidor.responderCom([&](const ServidorHttp::Pedido &) { return retida(corpo); });
    qputenv("PDV_ONLINE_URL", servidor.url().toUtf8());
    CardapioIfood c;
    c.ConectarBanco(7);
    ModalDriver driver;
    // The keypad is the first modal, then comes the waiting box, then the result. The answers are
    // queued in that order.
    responderKeypad(driver, QStringLiteral("15"));
    driver.responderDialogo([&](QWidget *) { servidor.liberarAoReter(); });
    driver.responder(QMessageBox::Ok);
    duploClique(&c, QStringLiteral("20"));
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    // mid(1) skips the keypad's own title.
    QCOMPARE(driver.titulos().mid(1), (QStringList{"Atualizando Pratolivre", titulo}));
    QCOMPARE(driver.textos().last(), texto);
    // One typed value changes both columns, because this line has no online price of its own.
    QCOMPARE(m_db->valor("select concat_ws('|', preco, preco_plivre) from preco where id_preco=5").toString(),
             QStringLiteral("15.00|15.00"));
    QCOMPARE(servidor.pedidos().size(), 1);
    const ServidorHttp::Pedido p = servidor.pedidos().first();
    QCOMPARE(p.metodo, QByteArray("PUT"));
    QCOMPARE(p.caminho, QByteArray("/itens/pricebypdv"));
    QCOMPARE(p.cabecalhos.value("x-api-key"), QByteArray("chave-precos"));
    const QJsonObject json = QJsonDocument::fromJson(p.corpo).object();
    QCOMPARE(json.value("id").toString(), QStringLiteral("20"));
    QCOMPARE(json.value("preco").toString(), QStringLiteral("15.00"));
    // Here the store travels in the body, as a number, and not in the path. toInt() gives 0 for a
    // JSON string, so a change of type would fail.
    QCOMPARE(json.value("id_pizzaria").toInt(), 7);
    QVERIFY(!c.pendente());
}

// With its own online price the line keeps it and nothing is sent from here.
void TstMontarCardapioPrecos::duploCliqueComPrecoOnlineProprio()
{
    ServidorHttp servidor;
    qputenv("PDV_ONLINE_URL", servidor.url().toUtf8());
    CardapioIfood c;
    c.ConectarBanco(7);
    // Code 11 is not in the section the form opens on, and duploClique() needs its row in the
    // list.
    escolherMenu(&c, QStringLiteral("Pizzas"));
    ModalDriver driver;
    responderKeypad(driver, QStringLiteral("1300"));
    duploClique(&c, QStringLiteral("11"));
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    // Only the counter price becomes 1300.00; the online price keeps its 1234.50.
    QCOMPARE(m_db->valor("select concat_ws('|', preco, preco_plivre) from preco where id_preco=3").toString(),
             QStringLiteral("1300.00|1234.50"));
    // Both the address and the store are set, so the only thing that stops the request is the
    // line's own online price.
    QCOMPARE(servidor.pedidos().size(), 0);
}

// The database refuses the update, and then nothing may be sent: the service must not get a price
// that the till itself does not have.
void TstMontarCardapioPrecos::duploCliqueFalhaGravacao()
{
    ServidorHttp servidor;
    qputenv("PDV_ONLINE_URL", servidor.url().toUtf8());
    GatilhosFalha gatilhos(*m_db);
    // The trigger acts on updates, so the form can still read the price and open the keypad, and
    // the failure comes only when it writes.
    QVERIFY(gatilhos.criar(QStringLiteral("preco"), QStringLiteral("before update")));
    CardapioIfood c;
    c.ConectarBanco(7);
    ModalDriver driver;
    responderKeypad(driver, QStringLiteral("15"));
    driver.responder(QMessageBox::Ok);
    duploClique(&c, QStringLiteral("20"));
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos().last(), QStringLiteral("Gravação de Preço"));
    QCOMPARE(driver.textos().last(), QStringLiteral("Erro na gravação de dados!"));
    QCOMPARE(servidor.pedidos().size(), 0);
}

// A second double click while the first price is still on its way gets a box and no keypad, and it
// sends nothing.
void TstMontarCardapioPrecos::duploCliquePendente()
{
    ServidorHttp servidor;
    servidor.responderCom([](const ServidorHttp::Pedido &) { return retida(R"({"status":true})"); });
    qputenv("PDV_ONLINE_URL", servidor.url().toUtf8());
    CardapioIfood c;
    c.ConectarBanco(7);
    ModalDriver driver;
    responderKeypad(driver, QStringLiteral("15"));
    driver.responderDialogo([&](QWidget *) {
        // Waits for the driver's callback to return, so the second double click happens with the
        // waiting box open and the request unanswered.
        QTimer::singleShot(0, &c, [&] {
            // The first row will do, since the edit is refused because of the pending request and
            // not because of the row.
            const QModelIndex idx = entradas(&c)->model()->index(0, Cardapio::CCodigo);
            emit entradas(&c)->doubleClicked(idx);
            // Comes after the refused double click; releasing the reply earlier could end the
            // pending state too soon.
            servidor.liberarAoReter();
        });
    });
    driver.responder(QMessageBox::Ok);   // "Aguarde. Operação pendente..."
    driver.responder(QMessageBox::Ok);   // "Preço Pratolivre alterado!"
    duploClique(&c, QStringLiteral("20"));
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    // The keypad has no text; the first is the wait for the service's answer.
    QCOMPARE(driver.textos().mid(1), (QStringList{"Aguarde. Operação pendente...", "Preço Pratolivre alterado!"}));
    // registros() includes the keypad, which textos() leaves out. So the keypad is at 0, the
    // waiting box at 1 and the refusal at 2.
    QCOMPARE(driver.registros().at(2).titulo, QStringLiteral("Gravação de Preço"));
    QCOMPARE(servidor.pedidos().size(), 1);
}

// One click, one keypad; only the member changes.
void TstMontarCardapioPrecos::botaoPrecoSoEditaMembro()
{
    CardapioIfood c;
    QVERIFY(clicarEntrada(&c, QStringLiteral("20")));
    ModalDriver driver;
    responderKeypad(driver, QStringLiteral("20"));
    clicar(&c, "pushButton_alterarpreco");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.registros().size(), 1);
    QCOMPARE(c.balcao(), 20.0);
    // The online price moves along, as it does with the double click, because the line has none of
    // its own.
    QCOMPARE(c.plivre(), 20.0);
    QCOMPARE(botao(&c, "pushButton_alterarpreco")->text(), QStringLiteral("R$ 20.00"));
    // Still the loaded 12.50: this button changes the form, and nothing is written until the form
    // is saved.
    QCOMPARE(m_db->valor("select preco from preco where id_preco=5").toDouble(), 12.5);
}

void TstMontarCardapioPrecos::promocao()
{
    // Two different values, 12 and 9, make it visible which one each button shows. They are set
    // before the form is built so that the form loads them.
    QVERIFY(m_db->exec(QStringLiteral("update preco set preco=12, promocao=9 where id_preco=5")));
    CardapioIfood c;
    QVERIFY(clicarEntrada(&c, QStringLiteral("20")));
    auto *caixa = filho<QCheckBox>(&c, "checkBox_promocao");
    ModalDriver driver;

    // Ticking the box swaps the two amounts: the price button shows 9.00, and the promotion button
    // shows 12.00 and is locked while the promotion is on.
    caixa->click();
    QVERIFY(caixa->isChecked());
    QCOMPARE(botao(&c, "pushButton_alterarpreco")->text(), QStringLiteral("R$ 9.00"));
    QCOMPARE(botao(&c, "pushButton_promocao")->text(), QStringLiteral("R$ 12.00"));
    QVERIFY(!botao(&c, "pushButton_promocao")->isEnabled());
    QVERIFY(c.ligada());

    // The second click swaps them back, so ticking and unticking loses neither value.
    caixa->click();
    QCOMPARE(c.balcao(), 12.0);
    QCOMPARE(c.promocao(), 9.0);
    QVERIFY(botao(&c, "pushButton_promocao")->isEnabled());
    QVERIFY(!c.ligada());

    // A promotion not below the counter price is refused.
    responderKeypad(driver, QStringLiteral("15"));
    clicar(&c, "pushButton_promocao");
    // Queued only now because the keypad comes first; the box appears when the tick below is
    // refused.
    driver.responder(QMessageBox::Ok);
    // The typed promotion of 15 is above the counter price of 12. The click itself ticks the box,
    // so the form has to untick it again when it refuses.
    caixa->click();
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos().last(), QStringLiteral("Corrija o valor da promoção"));
    QVERIFY(!caixa->isChecked());
    QCOMPARE(c.balcao(), 12.0);
    // The refused amount stays in the form for the user to correct; only the swap does not take
    // place.
    QCOMPARE(c.promocao(), 15.0);
    QCOMPARE(botao(&c, "pushButton_alterarpreco")->text(), QStringLiteral("R$ 12.00"));
    QVERIFY(!c.ligada());
    // None of the clicks above saved anything, so the database still has 12 and 9 with the
    // promotion off.
    QCOMPARE(m_db->valor("select concat_ws('|', preco, promocao, promoligado) from preco where id_preco=5").toString(),
             QStringLiteral("12.00|9.00|0"));
}

// No entry was clicked, so there is no price to swap. The form shows a box and takes the tick
// back.
void TstMontarCardapioPrecos::promocaoSemLinha()
{
    CardapioIfood c;
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    filho<QCheckBox>(&c, "checkBox_promocao")->click();
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos(), QStringList{"Selecione um item para promocção"});
    QVERIFY(!filho<QCheckBox>(&c, "checkBox_promocao")->isChecked());
}

// Ticking or unticking brings the online price back to the counter price.
void TstMontarCardapioPrecos::caixaOnline()
{
    CardapioIfood c;
    QVERIFY(clicarEntrada(&c, QStringLiteral("20")));
    auto *caixa = filho<QCheckBox>(&c, "checkBox_plivre");
    caixa->click();
    QVERIFY(botao(&c, "pushButton_plivre")->isEnabled());
    // Ticking only unlocks the online price; it starts from the counter price of 12.50.
    QCOMPARE(c.plivre(), 12.5);
    QCOMPARE(botao(&c, "pushButton_plivre")->text(), QStringLiteral("R$ 12.50"));

    ModalDriver driver;
    responderKeypad(driver, QStringLiteral("14"));
    clicar(&c, "pushButton_plivre");
    QCOMPARE(c.plivre(), 14.0);
    // The online price was raised to 14 by hand. Unticking throws that away, goes back to 12.50
    // and locks the button.
    caixa->click();
    QVERIFY(!botao(&c, "pushButton_plivre")->isEnabled());
    QCOMPARE(c.plivre(), 12.5);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
}

// The time in the accepted text follows from the clock that ifoodGeracao3() fixes: 10:00:30 plus
// five minutes is 10:05:30, shown without the seconds.
void TstMontarCardapioPrecos::ifoodGeracao3_data()
{
    QTest::addColumn<bool>("resposta");
    QTest::addColumn<QString>("texto");
    QTest::newRow("aceito") << true << "Aguarde 5 min para Atualização no iFood (a partir das 10:05)";
    QTest::newRow("recusado") << false << "Erro na atualização de preços do iFood";
}

// The iFood price is stored, then sent on the POS call with the press time + 5 min.
void TstMontarCardapioPrecos::ifoodGeracao3()
{
    QFETCH(bool, resposta);
    QFETCH(QString, texto);
    // Without a fixed time neither the text of the box nor the startDate could be compared with
    // constants.
    Relogio::fixar(QDateTime(QDate(2026, 3, 2), QTime(10, 0, 30)));
    // The item's code is part of the path. The body is empty in both cases, so the form has only
    // the HTTP status to go by.
    m_ifood->pos.rota("PATCH", "/v1.0/skus/20/prices", resposta ? 200 : 500, "");
    CardapioIfood c;
    QVERIFY(clicarEntrada(&c, QStringLiteral("20")));
    ModalDriver driver;
    responderKeypad(driver, QStringLiteral("13.9"));
    driver.responder(QMessageBox::Ok);
    clicar(&c, "pushButton_alterarprecoonline");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos().last(), texto);
    QCOMPARE(driver.titulos().last(), QStringLiteral("Alterar preço iFood"));
    const QList<ServidorHttp::Pedido> precos = m_ifood->pos.pedidosEm("PATCH", "/v1.0/skus/20/prices");
    // Must come before first(), which needs a list that is not empty.
    QCOMPARE(precos.size(), 1);
    QCOMPARE(precos.first().cabecalhos.value("authorization"), QByteArray("bearer tok-novo"));
    // Whole objects are compared, so an extra or missing key fails as well. The price has to be a
    // JSON number, and startDate carries the five minutes and the -0300 offset.
    QCOMPARE(QJsonDocument::fromJson(precos.first().corpo).object(),
             QJsonObject({{"merchantIds", QJsonArray{"loja-1"}}, {"externalCode", "20"}, {"price", 13.9},
                          {"startDate", "2026-03-02T10:05:30.000-0300"}}));
    QCOMPARE(m_ifood->pos.pedidosEm("POST", "/oauth/token").size(), 1);
    QCOMPARE(gIfoodToken, QStringLiteral("tok-novo"));
    // Holds for both data rows: the price is kept locally even when the call to iFood fails.
    QCOMPARE(m_db->valor("select preco_online from preco where id_preco=5").toDouble(), 13.9);
}

void TstMontarCardapioPrecos::ifoodGeracao4()
{
    gVersaoApiIfood = QStringLiteral("4");
    // The merchant API takes its token from the database, so a stored pair stands in for a login.
    tokenGuardado(*m_db, QStringLiteral("tok-novo"));
    // Replaces the empty list from init(). The id m-1 must match the path of the price route
    // below.
    m_ifood->merchant.rota("GET", "/merchant/v1.0/merchants", 200, R"([{"id":"m-1"}])");
    m_ifood->merchant.rota("PATCH", "/catalog/v1.0/merchants/m-1/products/price", 200, "");
    CardapioIfood c;
    QVERIFY(clicarEntrada(&c, QStringLiteral("20")));
    ModalDriver driver;
    responderKeypad(driver, QStringLiteral("12.9"));
    driver.responder(QMessageBox::Ok);
    clicar(&c, "pushButton_alterarprecoonline");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos().last(), QStringLiteral("Preço Alterado"));
    const QList<ServidorHttp::Pedido> precos =
        m_ifood->merchant.pedidosEm("PATCH", "/catalog/v1.0/merchants/m-1/products/price");
    QCOMPARE(precos.size(), 1);
    QCOMPARE(precos.first().cabecalhos.value("authorization"), QByteArray("bearer tok-novo"));
    // QJsonDocument writes object keys in sorted order, so the compact text can be compared
    // whatever order the keys were sent in.
    QCOMPARE(QJsonDocument::fromJson(precos.first().corpo).toJson(QJsonDocument::Compact),
             QByteArray(R"([{"externalCode":"20","price":{"originalValue":12.9,"value":12.9},"resources":["ITEM","OPTION"]}])"));
}

void TstMontarCardapioPrecos::ifoodSemToken()
{
    // Overrides the good token route from init(), so the price call cannot be made.
    m_ifood->pos.rota("POST", "/oauth/token", 401, R"({"error":"invalid_client"})");
    CardapioIfood c;
    QVERIFY(clicarEntrada(&c, QStringLiteral("20")));
    ModalDriver driver;
    responderKeypad(driver, QStringLiteral("12.9"));
    driver.responder(QMessageBox::Ok);
    clicar(&c, "pushButton_alterarprecoonline");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos().last(), QStringLiteral("iFood não configurado!!!"));
    // The price was stored before the token was asked for and is not taken back.
    QCOMPARE(m_db->valor("select preco_online from preco where id_preco=5").toDouble(), 12.9);
    // One attempt is made; a refused login is not tried again.
    QCOMPARE(m_ifood->pos.pedidosEm("POST", "/oauth/token").size(), 1);
}

void TstMontarCardapioPrecos::ifoodSemCodigo()
{
    gVersaoApiIfood = QStringLiteral("4");
    // Blanks the code before the form is built; the entry is then found by an empty code, as a
    // null QString compares equal to an empty one.
    QVERIFY(m_db->exec(QStringLiteral("update preco set id='' where id_preco=5")));
    tokenGuardado(*m_db, QStringLiteral("tok-novo"));
    CardapioIfood c;
    QVERIFY(clicarEntrada(&c, QString()));
    ModalDriver driver;
    responderKeypad(driver, QStringLiteral("11"));
    driver.responder(QMessageBox::Ok);
    clicar(&c, "pushButton_alterarprecoonline");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos().last(), QStringLiteral("Código de item em branco!!!"));
    // tokenGuardado() had cleared this global, so the form did get a token. The refusal is
    // therefore about the blank code and not about the login.
    QCOMPARE(gIfoodToken, QStringLiteral("tok-novo"));
    QCOMPARE(m_db->valor("select preco_online from preco where id_preco=5").toDouble(), 11.0);
}

// Only lines still "-" take the iFood id; both lists are shown; the waiting box goes.
void TstMontarCardapioPrecos::mapeamentoIfood()
{
    // Gives the line with code 11 an id of its own, which the product list below tries to replace
    // with u-mussarela.
    QVERIFY(m_db->exec(QStringLiteral("update preco set uuid='u-antigo' where id_preco=3")));
    CardapioIfood c;
    // The merchant API's products of the first cached store: one page, then none.
    gVersaoApiIfood = QStringLiteral("4");
    gIfoodMerchantsCatalogo = QStringLiteral("m-1");
    tokenGuardado(*m_db, QStringLiteral("tok-novo"));
    ServidorHttp::Resposta pagina;
    // Five products cover the cases: two without a code, one whose code 999 is unknown here, code
    // 20, whose line has no id yet, and code 11, whose line already has one.
    pagina.corpo = R"({"elements":[{"externalCode":"","name":"Sem Código A","id":"a"},)"
                   R"({"externalCode":"","name":"Sem Código B","id":"b"},)"
                   R"({"externalCode":"999","name":"Desconhecido","id":"c"},)"
                   R"({"externalCode":"20","name":"Coca","id":"u-coca"},)"
                   R"({"externalCode":"11","name":"Mussarela","id":"u-mussarela"}]})";
    // The first page waits until the waiting box is up, so the box is always seen.
    pagina.atrasoMs = -1;
    ServidorHttp::Resposta vazia;
    vazia.corpo = R"({"elements":[]})";
    // The replies are served in this order, and the empty page is what ends the reading.
    m_ifood->merchant.rota("GET", "/catalog/v1.0/merchants/m-1/products", {pagina, vazia});
    ModalDriver driver;
    // The waiting box needs no answer of its own: it goes away once the released pages have been
    // read.
    driver.responderDialogo([this](QWidget *) { m_ifood->merchant.liberarAoReter(); });
    driver.responder(QMessageBox::Ok);
    driver.responder(QMessageBox::Ok);
    clicar(&c, "pushButton_ifoodUUID");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), (QStringList{"Lista de Produtos iFood", "Itens no iFood sem código PDV",
                                            "Itens iFood não encontrados local"}));
    // Leaves out the waiting box, so index 0 is the list of products without a code and index 1
    // the list of unknown codes.
    const QStringList textos = driver.textos().mid(1);
    QVERIFY(textos.at(0).contains(QStringLiteral("Sem Código A")));
    // Each code once: the second product without a code is not listed.
    QVERIFY(!textos.at(0).contains(QStringLiteral("Sem Código B")));
    QVERIFY(!textos.at(0).contains(QStringLiteral("Coca")));
    QVERIFY(textos.at(1).contains(QStringLiteral("999")));
    QVERIFY(!textos.at(1).contains(QStringLiteral("20")));
    QCOMPARE(m_db->valor("select uuid from preco where id_preco=5").toString(), QStringLiteral("u-coca"));
    QCOMPARE(m_db->valor("select uuid from preco where id_preco=3").toString(), QStringLiteral("u-antigo"));
    // None of these three products matched a line here, so their ids must not be stored anywhere.
    QCOMPARE(m_db->contar("preco", "uuid='a' or uuid='b' or uuid='c'"), 0);
    // A hidden widget may still exist, so only a visible one with that title counts as a box left
    // open.
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY(!(w->isVisible() && w->windowTitle() == QLatin1String("Lista de Produtos iFood")));
}

// Levels keep their decimals; the quantity typed is written by the next save.
void TstMontarCardapioPrecos::estoque()
{
    CardapioIfood c;
    QVERIFY(clicarEntrada(&c, QStringLiteral("20")));
    ModalDriver driver;
    // The answers are used in order: 4.7 for the quantity, then 2.5 for the minimum.
    responderKeypad(driver, QStringLiteral("4.7"));
    responderKeypad(driver, QStringLiteral("2.5"));
    clicar(&c, "pushButton_quant");
    clicar(&c, "pushButton_qtmin");
    QCOMPARE(botao(&c, "pushButton_quant")->text(), QStringLiteral("Quant:4.7"));
    QCOMPARE(botao(&c, "pushButton_qtmin")->text(), QStringLiteral("Mínima:2.5"));
    clicar(&c, "pushButton_novo");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    // The two typed levels are saved with three decimals, while qopt, which was not touched, keeps
    // its 10.000.
    QCOMPARE(m_db->valor("select concat_ws('|', quant, qmin, qopt) from estoque where id_preco=5").toString(),
             QStringLiteral("4.700|2.500|10.000"));
}

void TstMontarCardapioPrecos::pratolivre()
{
    ServidorHttp servico;
    QVERIFY(servico.ok());
    qputenv("PDV_ONLINE_URL", servico.url().toUtf8());
    servico.rota("GET", "/itens/menu/7", 200, "[]");
    CardapioIfood c;
    {
        ModalDriver driver;
        driver.responder(QMessageBox::Ok);
        clicar(&c, "pushButton_pratolivre");
        QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.textos(), QStringList{"Pratolivre não está configurado!"});
        QVERIFY(servico.pedidos().isEmpty());
    }
    // The form was built while this was still 0 and works with 7 now, so the store is looked up at
    // the click and not when the form is built.
    gIdPizzaria = 7;
    ModalDriver driver;
    QStringList visto;
    // The window can only be examined while it is open, so its class, title, parent and modality
    // are noted here and compared after the click.
    driver.responderDialogo([&](QWidget *w) {
        visto << QString::fromLatin1(w->metaObject()->className()) << w->windowTitle()
              << (w->parentWidget() ? QStringLiteral("com pai") : QStringLiteral("sem pai"))
              << (w->isModal() ? QStringLiteral("modal") : QStringLiteral("não modal"));
        // Closing the window ends the modal wait, and only then does the click return.
        w->close();
    });
    clicar(&c, "pushButton_pratolivre");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(visto, (QStringList{"PlCardapio", "Cardápio Pratolivre", "sem pai", "modal"}));
    QCOMPARE(servico.pedidosEm("GET", "/itens/menu/7").size(), 1);
}

QTEST_MAIN(TstMontarCardapioPrecos)
#include "tst_montarcardapioprecos.moc"
