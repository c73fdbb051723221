// The sales analysis's five reports sent to the user's Telegram chat, against
// a local stand-in of the Bot API: texts, pieces of 30 rows, boxes, refusals,
// no bot, and one run at a time.

#include "core/globais.h"
#include "core/relogio.h"
#include "messaging/telegrambot.h"
#include "reports/analisevendas.h"
#include "reports/curvaabc.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/relatoriosteste.h"
#include "support/servidortelegram.h"
#include "support/testdatabase.h"

#include <QPushButton>
#include <QSqlQueryModel>
#include <QTest>

#include <memory>

namespace {

// The sales, payments and withdrawals of these tests all fall on this day, which is also the day
// of the fixed clock, so the default period already covers them.
const QDate kDia(2026, 3, 10);

// Makes inherited members public for the tests; semTelegram calls the refresh slot directly,
// without going through its button.
class Tela : public AnaliseVendas
{
public:
    using AnaliseVendas::AnaliseVendas;
    using AnaliseVendas::modelRetiradas;
    using AnaliseVendas::on_pushButton_atualizaritens_clicked;
};

QPushButton *botao(QWidget *t, const char *nome) { return filho<QPushButton>(t, nome); }

// Clicks a report button whatever its state on screen (hidden or disabled by
// the daily figures) and waits for the scripted boxes.
void clicar(QWidget *t, const char *nome)
{
    QPushButton *b = botao(t, nome);
    // QPushButton::click() does nothing on a disabled button, so without this line a report button
    // that is switched off would make the test pass or fail without running the report.
    b->setEnabled(true);
    b->click();
}

} // namespace

// One database, one local server and one bot serve the whole run. Each test stores its rows, opens
// a screen wired to the bot, clicks, and then compares the boxes with the requests the server
// received.
class TstAnaliseVendasTelegram : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void letras_data();
    void letras();
    void itensEmPartes_data();
    void itensEmPartes();
    void semTelegram();
    void faturamento_data();
    void faturamento();
    void diario_data();
    void diario();
    void anoENaoVendidos();
    void parteRecusada();
    void semBot();
    void umEnvioPorVez();

private:
    std::unique_ptr<Tela> abrir();
    // Takes a number of lines, not values, because these tests depend on how many rows a report
    // has.
    void vender(int itens);

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<ServidorTelegram> m_api;
    // Declared last, so it is destroyed first, before the server it talks to. Screens get only the
    // raw pointer and must not outlive it.
    std::unique_ptr<Telegram::Bot> m_bot;
};

// Creates 61 items, the largest number that itensEmPartes sells. Item, price and menu entry share
// one id, so line i of an order is item i.
void TstAnaliseVendasTelegram::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    QStringList sql{"delete from tipo", "insert into tipo (id_tipo, tipo) values (1,'Pizza')",
                    "delete from tamanho", "insert into tamanho (id_tamanho, tamanho) values (1,'G')",
                    "delete from menu", "insert into menu (id_menu, itemmenu, tipomenu) values (1,'Pizzas',1)",
                    "delete from item", "delete from preco", "delete from cardapio",
                    "delete from usuario",
                    "insert into usuario (id_usuario, username, nome, tipo) values (1,'ana','Ana',4)"};
    for (int i = 1; i <= 61; ++i)
        sql << QStringLiteral("insert into item (id_item, id_tipo, item_nome) values (%1,1,'Item %2')")
                   .arg(i).arg(i, 2, 10, QLatin1Char('0'))
            << QStringLiteral("insert into preco (id_preco, id_item, id_tamanho, preco) values (%1,%1,1,10)").arg(i)
            << QStringLiteral("insert into cardapio (id_cardapio, id_menu, id_preco) values (%1,1,%1)").arg(i);
    QVERIFY(m_db->exec(sql));
    m_api.reset(new ServidorTelegram);
    QVERIFY(m_api->ok());
    // The server has to be running before this line, because the bot is given its address on
    // construction.
    m_bot.reset(new Telegram::Bot(QStringLiteral("tok"), false, 0, 0, nullptr, m_api->url()));
}

// Gives every test a user with a chat id and a token; the tests about a missing id or a missing
// bot take one of them away again.
void TstAnaliseVendasTelegram::init()
{
    QVERIFY(m_db->exec(QStringList{"delete from pedido", "delete from pedido_detalhe",
                                   "delete from retirada", "delete from formapagto"}));
    Relogio::fixar(QDateTime(kDia, QTime(12, 0)));
    gTelegramUsuario = QStringLiteral("42");
    gTokenTelegram = QStringLiteral("tok");
    gTipoLoja = 0;
    m_api->limpar();
}

// Clears the global id and token after failed tests too, so that a following test depends only on
// what init sets.
void TstAnaliseVendasTelegram::cleanup()
{
    Relogio::liberar();
    gTelegramUsuario.clear();
    gTokenTelegram.clear();
    gTipoLoja = 0;
}

// Unlike a user's session, the window is not shown here; tests that work with the billing, daily
// or yearly tab show it themselves. The lambda lets QVERIFY2 return from a void function.
std::unique_ptr<Tela> TstAnaliseVendasTelegram::abrir()
{
    ModalDriver driver;
    std::unique_ptr<Tela> t(new Tela(nullptr));
    t->setBot(m_bot.get());
    [&] { QVERIFY2(driver.ok(), qPrintable(driver.relatorio())); }();
    return t;
}

// One order of the day with `itens` lines, item i worth 1000 - i.
void TstAnaliseVendasTelegram::vender(int itens)
{
    // The order always has id 1, so a test may call this only once; init empties the table in
    // between.
    const qint64 h = QDateTime(kDia, QTime(11, 0)).toSecsSinceEpoch();
    QStringList sql{QStringLiteral("insert into pedido (id_pedido, status, horario) values (1,16,%1)").arg(h)};
    // Values fall from 999 downwards with no ties, so item 01 is first in the report and the row
    // order is certain.
    for (int i = 1; i <= itens; ++i)
        sql << QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, preco, "
                              "fracao, valorItem) values (1,%1,%2,1,%3,1,%3)")
                   .arg(i).arg(h).arg(1000 - i);
    QVERIFY(m_db->exec(sql));
}

// The letters for the chat do not match the curve on screen in every case. In 79 and 21 the second
// item is B here, while classes_data in the other test program expects C for an item of 20 that
// comes after 70.
void TstAnaliseVendasTelegram::letras_data()
{
    QTest::addColumn<QVector<double>>("valores");
    QTest::addColumn<QString>("esperadas");
    // 50 and 75 are below 80, so two items are A. The 10 is B; the next 5 brings that group to 15,
    // which is no longer below the limit, so the rest is C.
    QTest::newRow("50 25 10 5 5 5") << QVector<double>{50, 25, 10, 5, 5, 5} << "AABCCC";
    QTest::newRow("um item") << QVector<double>{3} << "A";
    QTest::newRow("79 e 21") << QVector<double>{79, 21} << "AB";
    QTest::newRow("total zero") << QVector<double>{0, 0, 0} << "CCC";
}

void TstAnaliseVendasTelegram::letras()
{
    QFETCH(QVector<double>, valores);
    QFETCH(QString, esperadas);
    QString obtidas;
    // The letters are derived from the result of curvaAbc, so the test runs both steps and not
    // only the second.
    for (QChar c : letrasAbcTelegram(curvaAbc(valores)))
        obtidas += c;
    QCOMPARE(obtidas, esperadas);
}

// The rows sit on both sides of the limits: 31 rows still fit in one message, 32 need a second
// one, and 61 = 31 + 30 just fill two.
void TstAnaliseVendasTelegram::itensEmPartes_data()
{
    QTest::addColumn<int>("linhas");
    QTest::addColumn<int>("mensagens");
    QTest::newRow("30") << 30 << 1;
    QTest::newRow("31") << 31 << 1;
    QTest::newRow("32") << 32 << 2;
    QTest::newRow("61") << 61 << 2;
}

// Items report: title block and header in the first piece only, 31 rows
// there, then 30 per piece; the success box.
void TstAnaliseVendasTelegram::itensEmPartes()
{
    QFETCH(int, linhas);
    QFETCH(int, mensagens);
    vender(linhas);
    auto t = abrir();
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    clicar(t.get(), "pushButton_senditens");
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Relatório de Faturamento"});
    QCOMPARE(driver.textos(), QStringList{"O relatório foi enviado para o seu celular!"});

    const QList<ServidorTelegram::Requisicao> envios = m_api->requisicoes("sendMessage");
    QCOMPARE(envios.size(), mensagens);
    // The parameter map is sorted by key, so the order is fixed; the exact list also proves that
    // no formatting mode is sent along.
    QCOMPARE(envios.first().parametros.keys(), (QList<QString>{"chat_id", "text"}));
    QCOMPARE(envios.first().parametros.value("chat_id"), QStringLiteral("42"));
    const QString primeira = envios.first().parametros.value("text");
    QVERIFY(primeira.startsWith(QStringLiteral("Relatório de itens vendidos no período\n"
                                               "De 10/03/26 a 10/03/26\nFaturamento: R$")));
    QVERIFY(primeira.contains(QStringLiteral("\n\nItem|Nome|Tam|Qtde|Total(R$)|%|ABC\n  1A;Item 01;Pizza;G;")));
    // The title, the period, the turnover, the blank line and the header give five line breaks,
    // and each row adds one: 36 for a full first piece.
    QCOMPARE(primeira.count(QLatin1Char('\n')), 5 + qMin(linhas, 31));
    if (mensagens > 1) {
        const QString segunda = envios.at(1).parametros.value("text");
        // Numbering continues across messages, with the number padded to three characters, so the
        // second one starts with row 32.
        QVERIFY(segunda.startsWith(QStringLiteral(" 32")));
        QVERIFY(!segunda.contains(QStringLiteral("Item|Nome")));
        QCOMPARE(segunda.count(QLatin1Char('\n')), linhas - 31);
    }
}

// No Telegram id: nothing reaches the Bot API; the boxes say why; empty lists say nothing.
void TstAnaliseVendasTelegram::semTelegram()
{
    // Removed before the screen is opened, and init sets it again for the next test.
    gTelegramUsuario.clear();
    auto t = abrir();
    {
        ModalDriver driver;
        for (const char *nome : {"pushButton_senditens", "pushButton_vendasCelular",
                                 "pushButton_naoVendasCelular"})
            clicar(t.get(), nome);
        // Nothing is sold yet and tab 4 has not been opened, so these three reports have no rows:
        // no box may appear. Further down the same buttons do raise boxes.
        QVERIFY(driver.ok());
        QVERIFY(driver.registros().isEmpty());
    }
    vender(3);
    // The sale was stored after the screen had opened, so the items have to be read again; opening
    // tab 4 loads the other two lists.
    t->on_pushButton_atualizaritens_clicked();
    clicarAba(t.get(), "tabWidget", 4);
    ModalDriver driver;
    for (int i = 0; i < 5; ++i)
        driver.responder(QMessageBox::Ok);
    for (const char *nome : {"pushButton_diariotelegram", "pushButton_senditens",
                             "pushButton_sendfaturamento", "pushButton_vendasCelular",
                             "pushButton_naoVendasCelular"})
        clicar(t.get(), nome);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    const QString erro = QStringLiteral("Erro no envio do relatório para o seu celular!");
    // The billing report, third in the order of clicks, names the missing id in its box; the other
    // four show the general error.
    QCOMPARE(driver.textos(), (QStringList{erro, erro, "Usuário não possui TelegramID cadastrado!",
                                           erro, erro}));
    QVERIFY(m_api->requisicoes("sendMessage").isEmpty());
}

// The summary is always one message. The withdrawals add one message for up to 31 rows and a
// second one for row 32.
void TstAnaliseVendasTelegram::faturamento_data()
{
    QTest::addColumn<int>("retiradas");
    QTest::addColumn<int>("mensagens");
    QTest::newRow("sem retiradas") << 0 << 1;
    QTest::newRow("31 retiradas") << 31 << 2;
    QTest::newRow("32 retiradas") << 32 << 3;
}

// Billing summary, then the withdrawals counting their own pieces.
void TstAnaliseVendasTelegram::faturamento()
{
    QFETCH(int, retiradas);
    QFETCH(int, mensagens);
    const qint64 h = QDateTime(kDia, QTime(10, 5)).toSecsSinceEpoch();
    // The payment of 120.50 and the order total of 30 differ on purpose here: the summary must
    // show the payment as turnover. The table has one order and no people.
    QStringList sql{QStringLiteral("insert into formapagto (valor, modopagto, data) values (120.5,1,%1)").arg(h),
                    QStringLiteral("insert into mesa (id_mesa, num_mesa, num_pessoas) values (900,5,0)"),
                    QStringLiteral("insert into pedido (id_mesa, total, status, horario) values (900,30,16,%1)").arg(h)};
    for (int i = 0; i < retiradas; ++i)
        sql << QStringLiteral("insert into retirada (id_user, valor, data, modo, descricao) values "
                              "(1,2.5,%1,0,'troco')").arg(h);
    QVERIFY(m_db->exec(sql));
    auto t = abrir();
    t->show();
    QVERIFY(QTest::qWaitForWindowExposed(t.get()));
    clicarAba(t.get(), "tabWidget", 0);
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    clicar(t.get(), "pushButton_sendfaturamento");
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    // The mesa table is not emptied by init, so the row is removed here, before the comparisons of
    // the texts that could end the test early.
    QVERIFY(m_db->exec("delete from mesa where id_mesa=900"));
    QCOMPARE(driver.textos(), QStringList{"O relatório foi enviado para o seu celular!"});
    const QList<ServidorTelegram::Mensagem> m = m_api->mensagens();
    QCOMPARE(m.size(), mensagens);
    const QString resumo = m.first().texto;
    QVERIFY(resumo.startsWith(QStringLiteral("Faturamento\nPeríodo: 10/03 até 10/03\n\n")));
    QVERIFY(resumo.contains(QStringLiteral("Total Faturamento: R$120.50\n")));
    QVERIFY(resumo.contains(QStringLiteral("\nPagamentos\nDINHEIRO             R$120.50\n")));
    QVERIFY(resumo.contains(QStringLiteral("Pagamento Online: R$0.00\n")));
    // With no people at the table an average per person would divide by zero; the expected text
    // shows 0.00 and still counts the one order.
    QVERIFY(resumo.contains(QStringLiteral("Ticket Médio (mesa): R$0.00 (0 pessoas em 1 ocorrências)\n")));
    if (retiradas) {
        const QString r = m.at(1).texto;
        QVERIFY(r.startsWith(QStringLiteral("\nRetiradas\n10/03/26 10:05 ")
                             + QStringLiteral("Ana").rightJustified(20) + QStringLiteral(" R$ 2.50 troco\n")));
        // A leading line break and the heading give two, and the first withdrawals message holds
        // 31 rows in both data rows that have any.
        QCOMPARE(r.count(QLatin1Char('\n')), 2 + 31);
    }
}

// Food stores have a S@T column and no Carnê; clothing stores have the Carnê column and its total
// line instead. The S@T total closes both texts.
void TstAnaliseVendasTelegram::diario_data()
{
    QTest::addColumn<int>("tipoLoja");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("alimentação")
        << 0 << "Resultado de vendas\nPeríodo: 10/03 até 10/03\n\nData|Dinheiro|Cartão|Total|S@T\n\n"
                "Total das vendas no período\nTotal Dinheiro: R$ 7.00\nTotal Cartão: R$ 0.00\n"
                "Total PIX: R$ 0.00\nTotal (Período): R$ 7.00\n\nTotal S@T: R$ 0.00\n";
    QTest::newRow("vestuário")
        << 1 << "Resultado de vendas\nPeríodo: 10/03 até 10/03\n\nData|Dinheiro|Cartão|Carnê|Total\n\n"
                "Total das vendas no período\nTotal Dinheiro: R$ 7.00\nTotal Cartão: R$ 0.00\n"
                "Total PIX: R$ 0.00\nTotal Carnê: R$ 0.00\nTotal (Período): R$ 7.00\n\nTotal S@T: R$ 0.00\n";
}

void TstAnaliseVendasTelegram::diario()
{
    QFETCH(int, tipoLoja);
    QFETCH(QString, esperado);
    gTipoLoja = tipoLoja;
    QVERIFY(m_db->exec(QStringLiteral("insert into formapagto (valor, modopagto, data) values (7,1,%1)")
                           .arg(QDateTime(kDia, QTime(9, 0)).toSecsSinceEpoch())));
    auto t = abrir();
    t->show();
    QVERIFY(QTest::qWaitForWindowExposed(t.get()));
    // Opening the tab computes the daily figures, so it comes before the click.
    clicarAba(t.get(), "tabWidget", 1);
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    clicar(t.get(), "pushButton_diariotelegram");
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Relatório de Vendas"});
    QCOMPARE(m_api->mensagens().size(), 1);
    // The whole message is compared, so any change in wording, order or spacing of the daily
    // report fails here.
    QCOMPARE(m_api->mensagens().first().texto, esperado);
}

// Twelve months and unsold items: their texts, and no success box.
void TstAnaliseVendasTelegram::anoENaoVendidos()
{
    vender(2);
    auto t = abrir();
    t->show();
    QVERIFY(QTest::qWaitForWindowExposed(t.get()));
    clicarAba(t.get(), "tabWidget", 4);
    // No answer is scripted, because success is silent for these two reports; an unexpected box
    // would show up in the records.
    ModalDriver driver;
    clicar(t.get(), "pushButton_vendasCelular");
    clicar(t.get(), "pushButton_naoVendasCelular");
    QVERIFY(driver.ok());
    QVERIFY(driver.registros().isEmpty());
    const QList<ServidorTelegram::Mensagem> m = m_api->mensagens();
    // Two sold items fit in one message. The 59 unsold ones need two, 31 + 28, which makes three.
    QCOMPARE(m.size(), 3);
    QVERIFY(m.at(0).texto.startsWith(QStringLiteral(
        "Relatório de Vendas (12 meses)\nItem|Nome|Menu|Preço(R$)|Qtde\n  1;Item 01;Pizzas;R$999.00;")));
    // The price here is the menu price of 10, while the yearly list above shows the 999 for which
    // item 1 was sold.
    QVERIFY(m.at(1).texto.startsWith(QStringLiteral(
        "Relatório de itens não vendidos\nItem|Nome|Menu|Preço(R$)\n  1;Item ")));
    QVERIFY(m.at(1).texto.contains(QStringLiteral(";Pizzas;R$10.00\n")));
    QCOMPARE(m.at(1).texto.count(QLatin1Char('\n')), 2 + 31);
}

// A refused second piece: both were asked for, then the error box.
void TstAnaliseVendasTelegram::parteRecusada()
{
    vender(32);
    // Answers are queued before the click and used in order: the first piece is accepted and the
    // second gets status 429.
    m_api->responderOk(QStringLiteral("sendMessage"), QJsonValue(QJsonObject()));
    m_api->responder(QStringLiteral("sendMessage"), 429,
                     R"({"ok":false,"error_code":429,"description":"Too Many Requests"})");
    auto t = abrir();
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    clicar(t.get(), "pushButton_senditens");
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    // Exactly two requests means that the refused piece is not sent again.
    QCOMPARE(m_api->requisicoes("sendMessage").size(), 2);
    QCOMPARE(driver.textos(), QStringList{"Erro no envio do relatório para o seu celular!"});
    QCOMPARE(driver.registros().first().classe, QStringLiteral("QMessageBox"));
}

// A token and a Telegram id but no bot: nothing sent, the error box.
void TstAnaliseVendasTelegram::semBot()
{
    vender(3);
    auto t = abrir();
    // The chat id from init is still set, so the billing report shows the general error and not
    // the box about a missing id.
    t->setBot(nullptr);
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    driver.responder(QMessageBox::Ok);
    clicar(t.get(), "pushButton_senditens");
    clicar(t.get(), "pushButton_sendfaturamento");
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos(), (QStringList{"Erro no envio do relatório para o seu celular!",
                                           "Erro no envio do relatório para o seu celular!"}));
    QVERIFY(m_api->requisicoes("sendMessage").isEmpty());
}

// While a piece waits for its answer the other report buttons are off.
void TstAnaliseVendasTelegram::umEnvioPorVez()
{
    vender(3);
    auto t = abrir();
    // Starts as true, so the test fails if the callback never runs and nothing was checked.
    bool outroLigado = true;
    int envios = 0;
    m_api->aoReceber([&](const ServidorTelegram::Requisicao &r) {
        // Each sendMessage is counted, but only the first one tries the other button. The order of
        // the two conditions keeps requests of other methods out of the count.
        if (r.metodo != QLatin1String("sendMessage") || ++envios > 1)
            return;
        outroLigado = botao(t.get(), "pushButton_sendfaturamento")->isEnabled();
        // Clicks directly and not through clicar, which would enable the button first and so
        // defeat the check.
        botao(t.get(), "pushButton_sendfaturamento")->click();
    });
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    clicar(t.get(), "pushButton_senditens");
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    m_api->aoReceber({});
    QVERIFY(!outroLigado);
    // A second report started by the click would have added its own request.
    QCOMPARE(envios, 1);
    QCOMPARE(driver.textos(), QStringList{"O relatório foi enviado para o seu celular!"});
    // The buttons must come back on once the report is finished.
    QVERIFY(botao(t.get(), "pushButton_sendfaturamento")->isEnabled());
}

QTEST_MAIN(TstAnaliseVendasTelegram)
#include "tst_analisevendastelegram.moc"
