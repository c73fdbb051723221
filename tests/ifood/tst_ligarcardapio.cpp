// "Pausar Vendas": the two lists and their filters on a small catalogue, and
// the switch of chosen lines in the database, on iFood (marketplace stand-in,
// both API generations) and on the online service (a local server).

#include "core/globais.h"
#include "core/relogio.h"
#include "ifood/ligarcardapio.h"
#include "support/cardapiofixture.h"
#include "support/filho.h"
#include "support/marketplaceifood.h"
#include "support/modaldriver.h"
#include "support/servidorhttp.h"
#include "support/testdatabase.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {

// init() puts this name in gHostName and ifoodPos() puts it in gIfoodHost, so under the POS API
// the two match.
const QString kEstacao = QStringLiteral("caixa-pausa");
// Tests that expect requests on the online service open the screen with this id, and it comes back
// there as the text "77" in id_pizzaria. Tests that want no such request open it with 0.
const int kLoja = 77;
const QByteArray kMerchants = "/merchant/v1.0/merchants";
const QByteArray kOnline = "/itens/statusbypdv";

// The merchant part is fixed at m1 and has to stay equal to the gIfoodMerchantId set in
// ifoodPos(), or the routes registered with this path would not match the requests.
QByteArray caminhoSku(const QString &codigo)
{
    return "/v1.0/merchants/m1/skus/" + codigo.toUtf8();
}

QByteArray caminhoLote(const char *merchant)
{
    return QByteArray("/catalog/v1.0/merchants/") + merchant + "/products/status";
}

// The codes a list shows, in its order.
QStringList codigos(QTableView *v)
{
    // Column 1 holds the code, and escolher() searches the same column. Reading the model rather
    // than the view gives rows in the model's order, whatever is scrolled into sight.
    QStringList l;
    for (int r = 0; r < v->model()->rowCount(); ++r)
        l << v->model()->index(r, 1).data().toString();
    return l;
}

// Selects whole rows of a list by code, in the order given.
void escolher(QTableView *v, const QStringList &codigosEscolhidos)
{
    for (const QString &c : codigosEscolhidos) {
        const QModelIndexList achados =
            v->model()->match(v->model()->index(0, 1), Qt::DisplayRole, c, 1, Qt::MatchExactly);
        // A code missing from the list fails the test with that code as the message, instead of
        // leaving a smaller choice behind unnoticed.
        QVERIFY2(!achados.isEmpty(), qPrintable(c));
        // Select without Clear adds to the rows already chosen, and Rows widens the single matched
        // cell to its whole row. Selecting one by one matters because several tests check that
        // requests follow the order of choice.
        v->selectionModel()->select(achados.first(),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

// Gives the state of the whole preco table as one string such as "10=0 11=0 12=1", so one
// comparison also catches a line switched by mistake. The codes used here all have two digits, so
// sorting them as text or as numbers gives the same order.
QString ativos()
{
    QStringList l;
    QSqlQuery q(QStringLiteral("select id, ativo from preco order by id"));
    while (q.next())
        l << q.value(0).toString() + QLatin1Char('=') + q.value(1).toString();
    return l.join(QLatin1Char(' '));
}

// Builds one element of the merchant API's batch body. Tests put these in a QJsonArray and compare
// it with the whole body, so an extra, missing or reordered entry fails.
QJsonObject entrada(const QString &codigo, const char *status)
{
    return QJsonObject{{"externalCode", codigo},
                       {"resources", QJsonArray{"ITEM", "OPTION"}},
                       {"status", QString::fromLatin1(status)}};
}

} // namespace

// Qt Test runs the private slots in the order declared, with init() and cleanup() around each test
// and around each data row. The database object lasts for the whole run, while both servers are
// rebuilt for each test, so request counts start from zero.
class TstLigarCardapio : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void abertura();
    void filtros();
    void buscaNoTemporizador();
    void desligarPorLinha();
    void ligarEmLote();
    void onlineRecusaTerceira();
    void ifoodRecusaPrimeira();
    void limiteDeDez_data();
    void limiteDeDez();
    void semEscolha();
    void segundaPressao();
    void duploClique();

private:
    void abrir(LigarCardapio &tela, int idLoja);
    void ifoodPos();
    void ifoodMerchant();

    // Created once in initTestCase(); init() reloads the catalogue, so what one test switches does
    // not reach the next.
    QScopedPointer<TestDatabase> m_db;
    QScopedPointer<MarketplaceIfood> m_ifood;
    QScopedPointer<ServidorHttp> m_online;
};

// A failure here makes Qt Test skip the tests, since they all need the database.
void TstLigarCardapio::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
}

// The fixture's catalogue with one code per line (10 11 15 20 30), the
// chocolate (12) not sold on Mondays, the border (30) paused and one line
// without an iFood id (11); eight more drinks (40 to 47) paused.
void TstLigarCardapio::init()
{
    QString erro;
    QVERIFY2(carregarCardapioFicticio(&erro), qPrintable(erro));
    // The later tests rely on these rows: id_preco 1, 2, 3, 4, 5 and 6 end up as codes 10, 15, 11,
    // 12, 20 and 30. A diasemana of 126 is 127 less its lowest bit, which is enough to drop code
    // 12 on the Monday fixed below; filtros() sets 127 to bring it back.
    QStringList sqls{
        "delete from auditoria",
        "update preco set id='15' where id_preco=2",
        "update preco set diasemana=126 where id_preco=4",
        "update preco set ativo=0 where id_preco=6",
        "update preco set uuid='' where id_preco=3"};
    // Item, price and menu line share one number: i=0 gives row 10 with code 40, i=7 gives row 17
    // with code 47. Together with code 30 that makes nine paused lines, the count several tests
    // start from.
    for (int i = 0; i < 8; ++i) {
        const int id = 10 + i;
        // The first arg() fills every %1 in the text at once, so the second one, where present, is
        // left with %2.
        sqls << QStringLiteral("insert into item (id_item, item_nome, item_descricao, id_tipo, cean)"
                               " values (%1, 'Suco %1', 'Suco natural', 3, '')").arg(id)
             << QStringLiteral("insert into preco (id_preco, id_item, id_tamanho, id, preco, ativo)"
                               " values (%1, %1, 3, '%2', 7.00, 0)").arg(id).arg(40 + i)
             << QStringLiteral("insert into cardapio (id_cardapio, id_menu, id_preco, ativo)"
                               " values (%1, 2, %1, 1)").arg(id);
    }
    QVERIFY(m_db->exec(sqls));
    // A Monday.
    Relogio::fixar(QDateTime(QDate(2026, 5, 4), QTime(11, 0)));
    // Clearing first means a test that calls neither ifoodPos() nor ifoodMerchant() runs without
    // an iFood token, as duploClique() and one row of limiteDeDez() need.
    limparGlobaisIfood();
    gHostName = kEstacao;
    gAuditoria = true;
    m_ifood.reset(new MarketplaceIfood);
    m_online.reset(new ServidorHttp);
    QVERIFY(m_ifood->ok() && m_online->ok());
    // The address is known only once m_online exists, so this has to follow its creation and come
    // before a test uses the screen.
    qputenv("PDV_ONLINE_URL", m_online->url().toUtf8());
    // The default answer accepts each switch. Tests that need a refusal or a held reply register
    // the same route again with their own list.
    m_online->rota("PUT", kOnline, 200, R"({"status":true})");
}

void TstLigarCardapio::cleanup()
{
    // Qt Test calls cleanup() after a failed test too, so the address, the globals and the fixed
    // clock do not leak into the next one. The variable goes before the server it points to.
    qunsetenv("PDV_ONLINE_URL");
    m_online.reset();
    m_ifood.reset();
    limparGlobaisIfood();
    gAuditoria = false;
    Relogio::liberar();
}

// Keeps the two calls in one place and in this order: the screen is set up first, then bound to
// the database and the store id.
void TstLigarCardapio::abrir(LigarCardapio &tela, int idLoja)
{
    tela.IniciarTela(nullptr);
    tela.ConectarBanco(idLoja);
}

// The older POS API with a token still valid and merchant "m1".
void TstLigarCardapio::ifoodPos()
{
    gVersaoApiIfood = QStringLiteral("3");
    gIfoodAtivo = true;
    gIfoodHost = kEstacao;
    gIfoodMerchantId = QStringLiteral("m1");
    gIfoodToken = QStringLiteral("tk");
    gIfoodTokenEstado = 3600;
}

// The merchant API with a token valid for an hour and two merchants.
void TstLigarCardapio::ifoodMerchant()
{
    gVersaoApiIfood = QStringLiteral("4");
    gIfoodToken = QStringLiteral("tk");
    // Both limits count from the fixed clock, not the real one, so the token stays valid whatever
    // day the tests run.
    gIfoodTokenValidade = Relogio::agora().addSecs(3600);
    gIfoodRefreshValidade = Relogio::agora().addSecs(7200);
    // The two ids returned here are the ones the batches go to, so each needs a PATCH route of its
    // own below.
    m_ifood->merchant.rota("GET", kMerchants, 200, R"([{"id":"m-1"},{"id":"m-2"}])");
    m_ifood->merchant.rota("PATCH", caminhoLote("m-1"), 200, "");
    m_ifood->merchant.rota("PATCH", caminhoLote("m-2"), 200, "");
}

void TstLigarCardapio::abertura()
{
    LigarCardapio tela;
    abrir(tela, 0);
    QCOMPARE(tela.windowTitle(), QStringLiteral("Pausar Vendas"));
    QTableView *on = filho<QTableView>(&tela, "tableView_on");
    QTableView *off = filho<QTableView>(&tela, "tableView_off");
    // Code 12 is active but missing, because the clock stands on a Monday.
    QCOMPARE(codigos(on), (QStringList{"10", "11", "15", "20"}));
    QCOMPARE(codigos(off), (QStringList{"30", "40", "41", "42", "43", "44", "45", "46", "47"}));
    QCOMPARE(filho<QLabel>(&tela, "label_resitemon")->text(), QStringLiteral("(4)"));
    QCOMPARE(filho<QLabel>(&tela, "label_resitemoff")->text(), QStringLiteral("(9)"));
    // isHidden() looks at the widget's own flag. isVisible() would also be false for a bar that
    // merely sits in a window not yet shown, and so would prove nothing.
    QVERIFY(filho<QWidget>(&tela, "progressBar")->isHidden());

    for (QTableView *v : {on, off}) {
        QStringList vistos;
        // Hidden columns are skipped, so the check covers what the user reads and not the model's
        // full set of columns.
        for (int c = 0; c < v->model()->columnCount(); ++c) {
            if (!v->isColumnHidden(c))
                vistos << v->model()->headerData(c, Qt::Horizontal).toString();
        }
        QCOMPARE(vistos, (QStringList{"Código", "Nome", "Descrição", "Categoria", "Tamanho", "Menu",
                                      "Dias da Semana", "Código iFood"}));
    }
    QComboBox *menu = filho<QComboBox>(&tela, "comboBox_menu");
    QStringList menus;
    for (int i = 0; i < menu->count(); ++i)
        menus << menu->itemText(i) + QLatin1Char('=') + menu->itemData(i).toString();
    // Each entry carries its menu id as item data; 0 belongs to the heading entry, which filtros()
    // selects to lift the filter.
    QCOMPARE(menus, (QStringList{"Menu=0", "Pizzas=1", "Bebidas=2", "Bordas=3", "Ponto=4"}));
    QCOMPARE(filho<QComboBox>(&tela, "comboBox_categoria")->itemText(0), QStringLiteral("Categoria"));
    // Opening the screen only reads the database: no server has received anything.
    QCOMPARE(m_ifood->total() + m_online->pedidos().size(), 0);
}

// A menu restricts only the list on sale and leaves the counts; a category
// (matched by substring) empties the search.
void TstLigarCardapio::filtros()
{
    LigarCardapio tela;
    abrir(tela, 0);
    QTableView *on = filho<QTableView>(&tela, "tableView_on");
    QTableView *off = filho<QTableView>(&tela, "tableView_off");
    QComboBox *menu = filho<QComboBox>(&tela, "comboBox_menu");
    menu->setCurrentIndex(menu->findText(QStringLiteral("Bebidas")));
    // QComboBox emits activated only for a user's choice, not for setCurrentIndex(), so the test
    // has to emit it.
    emit menu->activated(menu->currentIndex());
    QCOMPARE(codigos(on), QStringList{"20"});
    QCOMPARE(on->model()->columnCount(), 21);
    QCOMPARE(on->model()->headerData(17, Qt::Horizontal).toString(), QStringLiteral("Quant"));
    QCOMPARE(codigos(off).size(), 9);
    // The label still says 4 although the list now shows one line: the menu filter does not touch
    // the counts.
    QCOMPARE(filho<QLabel>(&tela, "label_resitemon")->text(), QStringLiteral("(4)"));

    menu->setCurrentIndex(0);
    emit menu->activated(0);
    QLineEdit *busca = filho<QLineEdit>(&tela, "lineEdit_filtrar");
    busca->setText(QStringLiteral("Suco"));
    QComboBox *categoria = filho<QComboBox>(&tela, "comboBox_categoria");
    categoria->setCurrentIndex(categoria->findText(QStringLiteral("Pizza")));
    // The signal is invoked by name with a QString argument to reach its text overload; the menu
    // above uses the index one.
    QVERIFY(QMetaObject::invokeMethod(categoria, "activated", Q_ARG(QString, categoria->currentText())));
    QVERIFY(busca->text().isEmpty());
    // "Pizza" holds "Pizzas Doces" too: the chocolate would show if sold today.
    QCOMPARE(codigos(on), (QStringList{"10", "11", "15"}));
    QCOMPARE(codigos(off), QStringList{"30"});
    QCOMPARE(filho<QLabel>(&tela, "label_resitemon")->text(), QStringLiteral("(3)"));
    QCOMPARE(filho<QLabel>(&tela, "label_resitemoff")->text(), QStringLiteral("(1)"));
    QVERIFY(m_db->exec("update preco set diasemana=127 where id_preco=4"));
    // Choosing the same category again reloads the list, which picks up the day change just
    // written to the database.
    QVERIFY(QMetaObject::invokeMethod(categoria, "activated", Q_ARG(QString, categoria->currentText())));
    QCOMPARE(codigos(on), (QStringList{"10", "11", "12", "15"}));
}

// A typed text applies at the next tick, once.
void TstLigarCardapio::buscaNoTemporizador()
{
    LigarCardapio tela;
    abrir(tela, 0);
    QTableView *on = filho<QTableView>(&tela, "tableView_on");
    QTimer *relogio = tela.findChild<QTimer *>(QStringLiteral("temporizador"));
    QVERIFY(relogio);
    QCOMPARE(relogio->interval(), 1000);
    // The spy starts after the screen has loaded, so only reloads caused by the search are
    // counted.
    QSignalSpy recargas(on->model(), &QAbstractItemModel::modelReset);
    QTest::keyClicks(filho<QLineEdit>(&tela, "lineEdit_filtrar"), QStringLiteral("calabresa"));
    QCOMPARE(recargas.count(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(recargas.count() > 0, 3000);
    // One search may reset the model more than once, so the test keeps the count reached and
    // checks only that it stops growing.
    const int aplicada = recargas.count();
    QCOMPARE(codigos(on), (QStringList{"10", "15"}));
    QSignalSpy ticks(relogio, &QTimer::timeout);
    // Two further ticks pass with the text unchanged; a search applied again at each tick would
    // raise the count.
    QVERIFY(ticks.wait(3000));
    QVERIFY(ticks.wait(3000));
    QCOMPARE(recargas.count(), aplicada);
}

// POS API: one request per line on iFood and on the service, then the database.
void TstLigarCardapio::desligarPorLinha()
{
    ifoodPos();
    m_ifood->pos.rota("PATCH", caminhoSku("10"), 200, "");
    m_ifood->pos.rota("PATCH", caminhoSku("11"), 200, "");
    LigarCardapio tela;
    abrir(tela, kLoja);
    QTableView *on = filho<QTableView>(&tela, "tableView_on");
    // Chosen against the list's order on purpose: the requests below must come as 11, then 10.
    escolher(on, {"11", "10"});
    ModalDriver driver;
    // Answers are queued before the click, because click() does not return until the modal box it
    // leads to has been closed.
    driver.responder(QMessageBox::Ok);
    filho<QPushButton>(&tela, "pushButton_desligar")->click();

    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Operação Finalizada"});
    QCOMPARE(driver.textos(), QStringList{"Operação Finalizada!!!"});
    QStringList ifood;
    // Method, path and compact body are joined into one line per request, so a single comparison
    // covers content, number and order.
    for (const ServidorHttp::Pedido &p : m_ifood->pos.pedidos())
        ifood << p.metodo + ' ' + p.caminho + ' ' + MarketplaceIfood::json(p).toJson(QJsonDocument::Compact);
    QCOMPARE(ifood, (QStringList{R"(PATCH /v1.0/merchants/m1/skus/11 {"status":"UNAVAILABLE"})",
                                 R"(PATCH /v1.0/merchants/m1/skus/10 {"status":"UNAVAILABLE"})"}));
    QCOMPARE(m_ifood->merchant.pedidos().size(), 0);
    const QList<ServidorHttp::Pedido> online = m_online->pedidosEm("PUT", kOnline);
    QCOMPARE(online.size(), 2);
    // The service gets all three values as JSON strings, "0" and "77" included; numbers would not
    // compare equal.
    QCOMPARE(QJsonDocument::fromJson(online.at(0).corpo).object(),
             (QJsonObject{{"ativo", "0"}, {"id_pizzaria", "77"}, {"id", "11"}}));
    QCOMPARE(QJsonDocument::fromJson(online.at(1).corpo).object(),
             (QJsonObject{{"ativo", "0"}, {"id_pizzaria", "77"}, {"id", "10"}}));
    QCOMPARE(m_db->contar("preco", "id in ('10','11') and ativo=0"), 2);
    QCOMPARE(codigos(on), (QStringList{"15", "20"}));
    // The lines just paused have moved to the other list, ahead of code 30.
    QCOMPARE(codigos(filho<QTableView>(&tela, "tableView_off")).mid(0, 3), (QStringList{"10", "11", "30"}));
    QCOMPARE(filho<QLabel>(&tela, "label_resitemon")->text(), QStringLiteral("(2)"));
    QVERIFY(filho<QWidget>(&tela, "progressBar")->isHidden());
    QVERIFY(filho<QLabel>(&tela, "label_contador")->text().isEmpty());
    // "Desligar" writes no audit line unless it fails.
    QCOMPARE(m_db->contar("auditoria"), 0);
}

// Merchant API: one batch per merchant at the end, none per line; a line
// without an iFood id is switched without an entry. No store id, no service.
void TstLigarCardapio::ligarEmLote()
{
    ifoodMerchant();
    // These rows are codes 10, 15 and 11, so the paused list gains three lines, one of them
    // without an iFood id.
    QVERIFY(m_db->exec("update preco set ativo=0 where id_preco in (1, 2, 3)"));
    LigarCardapio tela;
    abrir(tela, 0);
    QTableView *off = filho<QTableView>(&tela, "tableView_off");
    escolher(off, {"10", "11", "15"});
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    filho<QPushButton>(&tela, "pushButton_ligar")->click();

    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos(), QStringList{"Operação Finalizada!!!"});
    // Code 11 has no entry here, yet the count of three active rows below shows that it was
    // switched in the database.
    const QJsonDocument lote(QJsonArray{entrada("10", "AVAILABLE"), entrada("15", "AVAILABLE")});
    for (const char *m : {"m-1", "m-2"}) {
        const QList<ServidorHttp::Pedido> p = m_ifood->merchant.pedidosEm("PATCH", caminhoLote(m));
        QCOMPARE(p.size(), 1);
        QCOMPARE(MarketplaceIfood::json(p.first()), lote);
    }
    QCOMPARE(m_ifood->pos.pedidos().size(), 0);
    QCOMPARE(m_online->pedidos().size(), 0);
    QCOMPARE(m_db->contar("preco", "id_preco in (1, 2, 3) and ativo=1"), 3);
    QCOMPARE(codigos(filho<QTableView>(&tela, "tableView_on")), (QStringList{"10", "11", "15", "20"}));
    // A successful "Ligar" leaves one audit line, unlike a successful "Desligar".
    QCOMPARE(m_db->contar("auditoria", "descricao='LigarCardapio::on_pushButton_ligar_clicked'"), 1);
}

// The service refuses the third of five lines: the first two are switched
// everywhere, the rest nowhere; iFood's batch holds the first three.
void TstLigarCardapio::onlineRecusaTerceira()
{
    ifoodMerchant();
    // Code 30 goes on sale so that five lines can be chosen.
    QVERIFY(m_db->exec("update preco set ativo=1 where id_preco=6"));
    ServidorHttp::Resposta sim;
    sim.corpo = R"({"status":true})";
    ServidorHttp::Resposta nao;
    nao.corpo = R"({"status":false})";
    m_online->rota("PUT", kOnline, {sim, sim, nao});
    LigarCardapio tela;
    abrir(tela, kLoja);
    QTableView *on = filho<QTableView>(&tela, "tableView_on");
    escolher(on, {"10", "11", "15", "20", "30"});
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    driver.responder(QMessageBox::Ok);
    filho<QPushButton>(&tela, "pushButton_desligar")->click();

    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos(), (QStringList{"Erro encontrado para pausar/voltar itens.\nVerificar no seu cardápio online",
                                           "Operação Finalizada!!!"}));
    // Three requests for five lines: the loop ends at the refusal, and 20 and 30 are never sent.
    QCOMPARE(m_online->pedidosEm("PUT", kOnline).size(), 3);
    QCOMPARE(ativos(), QStringLiteral("10=0 11=0 12=1 15=1 20=1 30=1 40=0 41=0 42=0 43=0 44=0 45=0 46=0 47=0"));
    // Of the first three lines, 11 has no iFood id and 15 is already in the batch when the service
    // refuses it. So iFood is told 15 is unavailable while the database keeps it on sale.
    const QJsonDocument lote(QJsonArray{entrada("10", "UNAVAILABLE"), entrada("15", "UNAVAILABLE")});
    QCOMPARE(MarketplaceIfood::json(m_ifood->merchant.pedidosEm("PATCH", caminhoLote("m-1")).first()), lote);
    QCOMPARE(codigos(on), (QStringList{"15", "20", "30"}));
}

// iFood refuses the first line: nothing switched anywhere, the write error follows.
void TstLigarCardapio::ifoodRecusaPrimeira()
{
    ifoodPos();
    m_ifood->pos.rota("PATCH", caminhoSku("10"), 500, "{}");
    LigarCardapio tela;
    abrir(tela, kLoja);
    escolher(filho<QTableView>(&tela, "tableView_on"), {"10", "11"});
    ModalDriver driver;
    // Three boxes come in turn: the iFood error, the write error and the closing message.
    for (int i = 0; i < 3; ++i)
        driver.responder(QMessageBox::Ok);
    filho<QPushButton>(&tela, "pushButton_desligar")->click();

    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), (QStringList{"Erro", "Erro", "Operação Finalizada"}));
    QCOMPARE(driver.textos(), (QStringList{"Erro na comunicação com iFood!\nErro de Internet ou código em branco",
                                           "Erro na gravação de dados!\n", "Operação Finalizada!!!"}));
    // The refusal of code 10 ends the run before code 11 is tried and before the service is
    // called.
    QCOMPARE(m_ifood->pos.pedidos().size(), 1);
    QCOMPARE(m_online->pedidos().size(), 0);
    // Nine is the count of paused lines init() leaves, so nothing was switched.
    QCOMPARE(m_db->contar("preco", "ativo=0"), 9);
    QCOMPARE(m_db->contar("auditoria", "descricao like 'LigarCardapio::on_pushButton_desligar_clicked - Erro na grava%'"), 1);
}

void TstLigarCardapio::limiteDeDez_data()
{
    // Both rows expect the same ten lines switched; they differ in whether the warning box and the
    // iFood batch appear.
    QTest::addColumn<bool>("comToken");
    QTest::newRow("com iFood") << true;
    QTest::newRow("sem iFood") << false;
}

// Twelve lines chosen: the first ten in the order chosen are switched.
void TstLigarCardapio::limiteDeDez()
{
    QFETCH(bool, comToken);
    if (comToken)
        ifoodMerchant();
    // Codes 10, 15, 11 and 20 join the nine already paused, which gives thirteen lines to choose
    // twelve from.
    QVERIFY(m_db->exec("update preco set ativo=0 where id_preco in (1, 2, 3, 5)"));
    LigarCardapio tela;
    abrir(tela, kLoja);
    // Descending, the reverse of the list, so taking the first ten rows on screen would give a
    // different set. The cut falls after 20 and leaves out 15 and 11.
    const QStringList ordem{"47", "46", "45", "44", "43", "42", "41", "40", "30", "20", "15", "11"};
    escolher(filho<QTableView>(&tela, "tableView_off"), ordem);
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    // The warning about the limit shows only with an iFood token, so only that case needs a second
    // answer.
    if (comToken)
        driver.responder(QMessageBox::Ok);
    filho<QPushButton>(&tela, "pushButton_ligar")->click();

    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    if (comToken) {
        QCOMPARE(driver.titulos().first(), QStringLiteral("Máximo permitido por vez"));
        QCOMPARE(driver.textos().first(),
                 QStringLiteral("Permitido ligar/desligar somente até 10 itens por vez\n(limitação do iFood)"));
        QCOMPARE(MarketplaceIfood::json(m_ifood->merchant.pedidosEm("PATCH", caminhoLote("m-1")).first())
                     .array().size(), 10);
    }
    QCOMPARE(driver.textos().last(), QStringLiteral("Operação Finalizada!!!"));
    QStringList enviados;
    for (const ServidorHttp::Pedido &p : m_online->pedidosEm("PUT", kOnline))
        enviados << QJsonDocument::fromJson(p.corpo).object().value("id").toString();
    QCOMPARE(enviados, ordem.mid(0, 10));
    // Codes 15 and 11 stay at 0 because they were eleventh and twelfth, and 10 because it was not
    // chosen.
    QCOMPARE(ativos(), QStringLiteral("10=0 11=0 12=1 15=0 20=1 30=1 40=1 41=1 42=1 43=1 44=1 45=1 46=1 47=1"));
}

// Nothing chosen: no request anywhere, the write error box, the end box.
void TstLigarCardapio::semEscolha()
{
    // With a token and a store id both destinations are open, so the lack of requests comes from
    // the empty choice alone.
    ifoodMerchant();
    LigarCardapio tela;
    abrir(tela, kLoja);
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    driver.responder(QMessageBox::Ok);
    filho<QPushButton>(&tela, "pushButton_ligar")->click();

    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos(), (QStringList{"Erro na gravação de dados!\n", "Operação Finalizada!!!"}));
    QCOMPARE(m_ifood->merchant.pedidosEm("PATCH", caminhoLote("m-1")).size(), 0);
    QCOMPARE(m_online->pedidos().size(), 0);
}

// A press while the first waits on the service is refused; the first ends
// normally and the screen takes presses again.
void TstLigarCardapio::segundaPressao()
{
    ServidorHttp::Resposta retida;
    retida.corpo = R"({"status":true})";
    // A delay of -1 holds the reply until liberarAoReter() lets it go, which keeps the first press
    // waiting for as long as the test needs.
    retida.atrasoMs = -1;
    m_online->rota("PUT", kOnline, {retida});
    LigarCardapio tela;
    abrir(tela, kLoja);
    escolher(filho<QTableView>(&tela, "tableView_off"), {"30"});
    QPushButton *ligar = filho<QPushButton>(&tela, "pushButton_ligar");
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    driver.responder(QMessageBox::Ok);
    // Runs while the first click() is still waiting for its reply. The second press has to come
    // before the release, or the first could finish and there would be nothing to refuse. The test
    // on quantos keeps the later request, made by "Desligar", from pressing again.
    connect(m_online.data(), &ServidorHttp::recebido, this, [&](int quantos) {
        if (quantos != 1)
            return;
        ligar->click();
        m_online->liberarAoReter();
    });
    ligar->click();

    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    // The box of the refused press comes first, since the first operation can finish only after
    // it.
    QCOMPARE(driver.titulos(), (QStringList{"Liga/Desliga", "Operação Finalizada"}));
    QCOMPARE(driver.textos().first(), QStringLiteral("Aguarde finalização de operação anterior"));
    QCOMPARE(m_online->pedidos().size(), 1);
    QCOMPARE(m_db->contar("preco", "id='30' and ativo=1"), 1);

    // Puts back an immediate reply, so the next press shows that the screen is free again.
    m_online->rota("PUT", kOnline, 200, R"({"status":true})");
    escolher(filho<QTableView>(&tela, "tableView_on"), {"30"});
    ModalDriver depois;
    depois.responder(QMessageBox::Ok);
    filho<QPushButton>(&tela, "pushButton_desligar")->click();
    QVERIFY2(depois.ok(), qPrintable(depois.relatorio()));
    QCOMPARE(depois.textos(), QStringList{"Operação Finalizada!!!"});
    QCOMPARE(m_db->contar("preco", "id='30' and ativo=0"), 1);
}

// A double click acts on the list's selection, as its button does.
void TstLigarCardapio::duploClique()
{
    LigarCardapio tela;
    abrir(tela, 0);
    QTableView *off = filho<QTableView>(&tela, "tableView_off");
    escolher(off, {"40", "41"});
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    // Row 5 is code 44 (30, 40, 41, 42, 43, 44), outside the selection. Emitting the signal
    // directly leaves the selection alone, so 40 and 41 are switched and 44 stays paused: nine
    // less two gives seven.
    emit off->doubleClicked(off->model()->index(5, 2));

    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(m_db->contar("preco", "id in ('40', '41') and ativo=1"), 2);
    QCOMPARE(m_db->contar("preco", "ativo=0"), 7);
    QCOMPARE(m_ifood->total() + m_online->pedidos().size(), 0);
}

// The class with Q_OBJECT is defined in a .cpp file, so the generated .moc has to be included
// after it.
QTEST_MAIN(TstLigarCardapio)
#include "tst_ligarcardapio.moc"
