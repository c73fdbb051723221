/*
 * Runs the ConfigMesas screen against a real MySQL test database and a local HTTP server, then
 * compares both the stored rows and the widgets with expected values. Constructing the screen
 * already completes the list of table definitions, so a test sets gQtdeMesas and inserts its rows
 * before creating it. The globals, the PDV_ONLINE_URL variable and the tables are shared by the
 * tests, and init() resets them before each one. Failures are provoked with a trigger named
 * "recusar", which the next init() has to drop.
 */
#include "board/configmesas.h"
#include "core/globais.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/servidorhttp.h"
#include "support/testdatabase.h"

#include <QDeadlineTimer>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QThread>

#include <atomic>
#include <thread>

namespace {

// numero:nummesa:apelido of every definition, by number.
QStringList definicoes()
{
    QStringList linhas;
    // The id breaks ties between equal numbers, so a duplicated definition shows up as an extra
    // line in a stable place. A failed query yields an empty list.
    QSqlQuery query(QStringLiteral("select numero, nummesa, apelido from defmesa order by numero, idDefMesa"));
    while (query.next())
        linhas << QStringLiteral("%1:%2:%3").arg(query.value(0).toString(), query.value(1).toString(),
                                                query.value(2).toString());
    return linhas;
}

// Builds the definitions a table gets by default, its number serving also as name and nickname:
// numerados(2) is "1:1:1", "2:2:2".
QStringList numerados(int ate)
{
    QStringList linhas;
    for (int n = 1; n <= ate; ++n)
        linhas << QStringLiteral("%1:%1:%1").arg(n);
    return linhas;
}

void clicar(QWidget *tela, const char *botao)
{
    QTest::mouseClick(filho<QPushButton>(tela, botao), Qt::LeftButton);
}

// Clicks the button and answers the one box it shows: its title and text
// (or what went wrong with the boxes).
QStringList aviso(QWidget *tela, const char *botao, int prazoMs = 5000)
{
    // The answer is queued before the click because a modal box can hold the click until somebody
    // closes it.
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    clicar(tela, botao);
    // A missing box or a driver error returns a single entry, which cannot equal the title and
    // text pair the callers compare with.
    if (!driver.aguardar(prazoMs) || !driver.ok())
        return {driver.relatorio()};
    return driver.titulos() + driver.textos();
}

void clicarLinha(QTableView *view, int linha)
{
    // The row is a position in the view, so after sorting it follows the sorted order. Column 2 is
    // used because it is visible; hidden column 0 has no rectangle to click. visualRect() gives
    // viewport coordinates, hence the click on the viewport.
    const QModelIndex indice = view->model()->index(linha, 2);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(indice).center());
}

} // namespace

class TstConfigMesas : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void completar_data();
    void completar();
    void duasAoMesmoTempo();
    void outraEstacaoCompletando();
    void escolherDepoisDeOrdenar();
    void gravarELimpar();
    void okSemEscolha();
    void falhaAoGravar();
    void onlineSemLoja();
    void online_data();
    void online();
    void corrigirMapa();
    void corrigirMapaFalha();

private:
    // Created in initTestCase() and kept for the whole run, so the schema is built once and init()
    // only has to empty it.
    QScopedPointer<TestDatabase> m_db;
};

void TstConfigMesas::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
}

void TstConfigMesas::init()
{
    // The trigger goes first: corrigirMapaFalha() leaves one that refuses deletes on mesa, and
    // with it in place the cleaning below would fail.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("drop trigger if exists recusar"), QStringLiteral("delete from defmesa"),
        QStringLiteral("delete from mesa"), QStringLiteral("delete from pedido"),
        QStringLiteral("delete from pedido_detalhe"), QStringLiteral("delete from config")}));
    // Process-wide globals that keep the previous test's values. onlineSemLoja() depends on
    // gIdPizzaria being 0 here, and corrigirMapa() on the comanda values being 0.
    gQtdeMesas = 0;
    gIdPizzaria = 0;
    gComandaBase = 0;
    gComandaQtde = 0;
    qunsetenv("PDV_ONLINE_URL");
}

void TstConfigMesas::cleanup()
{
    // The address points at a server local to one test, so it must not outlive that test.
    qunsetenv("PDV_ONLINE_URL");
}

void TstConfigMesas::completar_data()
{
    QTest::addColumn<QStringList>("antes");   // numbers already defined
    QTest::addColumn<int>("mesas");
    QTest::addColumn<QStringList>("depois");
    QTest::newRow("nenhuma") << QStringList() << 10 << numerados(10);
    QTest::newRow("faltam as últimas") << numerados(8) << 10 << numerados(10);
    // Five tables with 1, 2 and 7 defined: 3, 4 and 5 are added, while 7 stays although it is
    // above the number of tables, and 6 is not created.
    QTest::newRow("lacunas preenchidas")
        << QStringList{"1:1:1", "2:2:2", "7:7:7"} << 5
        << QStringList{"1:1:1", "2:2:2", "3:3:3", "4:4:4", "5:5:5", "7:7:7"};
    // Completing never removes or renames: definition 3 survives with only two tables, and 2 keeps
    // its own name.
    QTest::newRow("mais definições que mesas")
        << QStringList{"1:1:1", "2:Janela:J", "3:3:3"} << 2
        << QStringList{"1:1:1", "2:Janela:J", "3:3:3"};
}

void TstConfigMesas::completar()
{
    QFETCH(QStringList, antes);
    QFETCH(int, mesas);
    QFETCH(QStringList, depois);
    for (const QString &d : antes) {
        // The parts go into the SQL unescaped, so the rows of completar_data() must have exactly
        // three parts and no quotes.
        const QStringList c = d.split(QLatin1Char(':'));
        QVERIFY(m_db->exec(QStringLiteral(
            "insert into defmesa (numero, nummesa, apelido) values (%1, '%2', '%3')")
                               .arg(c[0], c[1], c[2])));
    }
    gQtdeMesas = mesas;
    ConfigMesas tela;
    QCOMPARE(definicoes(), depois);
    auto *view = filho<QTableView>(&tela, "tableView_mesas");
    QCOMPARE(view->model()->rowCount(), depois.size());
    // The hidden column still counts in model indexes, which makes 1 the number, 2 the name and 3
    // the nickname throughout these tests.
    QVERIFY(view->isColumnHidden(0));
    QCOMPARE(view->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Número"));
    QCOMPARE(view->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Apelido"));
    QCOMPARE(filho<QLabel>(&tela, "label_mesa")->text(), QStringLiteral("Selecione a mesa na tabela"));
}

void TstConfigMesas::duasAoMesmoTempo()
{
    gQtdeMesas = 4;
    // Both screens are alive together. The second one finds 1 to 4 already defined and must add
    // nothing, otherwise eight lines would come back.
    ConfigMesas a;
    ConfigMesas b;
    QCOMPARE(definicoes(), numerados(4));
}

// Another station adds a table's definition in a transaction still open while
// this one completes the list: this one waits for it and does not add it again.
void TstConfigMesas::outraEstacaoCompletando()
{
    gQtdeMesas = 5;
    // Read before the thread starts, so that the thread does not touch m_db.
    const QString banco = m_db->nome();
    std::atomic<int> estado{0};   // 1 inserted and waiting, 2 committed, -1 failed
    // The lambda holds references to estado and banco, so the thread must be joined before this
    // function returns.
    std::thread outra([&]() {
        {
            // A Qt SQL connection may only be used in the thread that created it, so this thread
            // opens one of its own.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"),
                                                        QStringLiteral("outra"));
            db.setHostName(TestDatabase::host());
            db.setPort(TestDatabase::porta());
            db.setUserName(TestDatabase::usuario());
            db.setPassword(TestDatabase::senha());
            db.setDatabaseName(banco);
            QSqlQuery q(db);
            // The transaction is left open on purpose: row 3 is inserted but not committed when
            // the screen starts completing the list.
            if (!db.open() || !db.transaction()
                || !q.exec(QStringLiteral("insert into defmesa (numero, nummesa, apelido) "
                                          "values (3, '3', '3')"))) {
                // Any value but 0 releases the main thread; with -1 it skips the screen and the
                // final comparison with 2 fails.
                estado = -1;
                return;
            }
            estado = 1;
            // Commits once this station's insert runs (it waits on the row), or
            // after a while, to never hang.
            const QDeadlineTimer prazo(20000);
            while (!prazo.hasExpired()) {
                QSqlQuery espera(db);
                // The pattern is anchored at the start, so this select does not match itself
                // although it contains the same text. The backquotes set the screen's insert apart
                // from the one executed above.
                espera.prepare(QStringLiteral(
                    "select count(*) from information_schema.processlist "
                    "where db=:banco and info like 'INSERT INTO `defmesa`%'"));
                espera.bindValue(QStringLiteral(":banco"), banco);
                if (espera.exec() && espera.next() && espera.value(0).toInt() > 0)
                    break;
                QThread::msleep(20);
            }
            db.commit();
            estado = 2;
            db.close();
        }
        // Runs after the inner block has destroyed the connection object and its queries, since Qt
        // warns when a connection is removed while still in use.
        QSqlDatabase::removeDatabase(QStringLiteral("outra"));
    });
    while (estado == 0)
        QThread::msleep(5);
    if (estado == 1) {
        // The constructor does the work under test: its insert waits here until the other thread
        // commits.
        ConfigMesas tela;
        Q_UNUSED(tela);
    }
    // Joined before the checks, because a failing QCOMPARE returns at once and destroying a
    // joinable std::thread ends the program.
    outra.join();
    QCOMPARE(int(estado), 2);
    QCOMPARE(definicoes(), numerados(5));
}

// The view sorted by another column still fills the fields of the row clicked.
void TstConfigMesas::escolherDepoisDeOrdenar()
{
    // Names run against the numbers: sorted by name the rows are tables 2, 3 and 1. Taking view
    // row 0 for the first stored row would fill in "Centro" instead of "Area".
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into defmesa (numero, nummesa, apelido) values "
        "(1, 'Centro', 'c'), (2, 'Area', 'a'), (3, 'Bar', 'b')")));
    gQtdeMesas = 3;
    ConfigMesas tela;
    tela.show();
    // Clicks are aimed by geometry, so the window must be laid out and on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(&tela));
    auto *view = filho<QTableView>(&tela, "tableView_mesas");
    QTest::mouseClick(view->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(view->horizontalHeader()->sectionViewportPosition(2) + 5, 5));
    // Proves the header click really sorted; without this the checks below could pass or fail for
    // the wrong reason.
    QCOMPARE(view->model()->index(0, 2).data().toString(), QStringLiteral("Area"));

    clicarLinha(view, 0);
    QCOMPARE(filho<QLineEdit>(&tela, "lineEdit_nome")->text(), QStringLiteral("Area"));
    QCOMPARE(filho<QLineEdit>(&tela, "lineEdit_apelido")->text(), QStringLiteral("a"));
    QCOMPARE(filho<QLabel>(&tela, "label_mesa")->text(), QStringLiteral("Mesa: 2"));
}

void TstConfigMesas::gravarELimpar()
{
    gQtdeMesas = 3;
    ConfigMesas tela;
    tela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tela));
    auto *view = filho<QTableView>(&tela, "tableView_mesas");
    clicarLinha(view, 1);
    auto *nome = filho<QLineEdit>(&tela, "lineEdit_nome");
    auto *apelido = filho<QLineEdit>(&tela, "lineEdit_apelido");
    // The quotes check that the text reaches the database unharmed, as spliced SQL would break on
    // them.
    nome->setText(QStringLiteral("Varanda 'sul'"));
    apelido->setText(QStringLiteral("V2"));
    clicar(&tela, "pushButton_ok");
    QCOMPARE(definicoes(), (QStringList{"1:1:1", "2:Varanda 'sul':V2", "3:3:3"}));
    // The open view must show the saved name without the screen being built again.
    QCOMPARE(view->model()->index(1, 2).data().toString(), QStringLiteral("Varanda 'sul'"));
    QCOMPARE(nome->text(), QString());
    QCOMPARE(apelido->text(), QString());
    QCOMPARE(filho<QLabel>(&tela, "label_mesa")->text(),
             QStringLiteral("Selecione a mesa na tabela abaixo"));

    // "Limpar" drops the choice: "ok" then changes nothing.
    clicarLinha(view, 0);
    clicar(&tela, "pushButton_limpar");
    QCOMPARE(nome->text(), QString());
    nome->setText(QStringLiteral("X"));
    clicar(&tela, "pushButton_ok");
    QCOMPARE(definicoes(), (QStringList{"1:1:1", "2:Varanda 'sul':V2", "3:3:3"}));
}

void TstConfigMesas::okSemEscolha()
{
    gQtdeMesas = 2;
    ConfigMesas tela;
    filho<QLineEdit>(&tela, "lineEdit_nome")->setText(QStringLiteral("Nova"));
    filho<QLineEdit>(&tela, "lineEdit_apelido")->setText(QStringLiteral("N"));
    // Nothing was chosen, so no row may change, yet the fields are still emptied.
    clicar(&tela, "pushButton_ok");
    QCOMPARE(definicoes(), numerados(2));
    QCOMPARE(filho<QLineEdit>(&tela, "lineEdit_nome")->text(), QString());
    QCOMPARE(filho<QLineEdit>(&tela, "lineEdit_apelido")->text(), QString());
}

void TstConfigMesas::falhaAoGravar()
{
    gQtdeMesas = 2;
    ConfigMesas tela;
    tela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tela));
    // Refuses updates only, so the save fails while inserts of definitions still work.
    QVERIFY(m_db->exec(QStringLiteral(
        "create trigger recusar before update on defmesa for each row "
        "signal sqlstate '45000' set message_text='recusado'")));
    clicarLinha(filho<QTableView>(&tela, "tableView_mesas"), 0);
    filho<QLineEdit>(&tela, "lineEdit_nome")->setText(QStringLiteral("Salão"));

    QCOMPARE(aviso(&tela, "pushButton_ok"),
             (QStringList{"Atualizar Mesas", "Erro na gravação de dados!"}));
    QCOMPARE(definicoes(), numerados(2));
    // After the failure the view must show the stored name again, not the rejected "Salão".
    QCOMPARE(filho<QTableView>(&tela, "tableView_mesas")->model()->index(0, 2).data().toString(),
             QStringLiteral("1"));
}

void TstConfigMesas::onlineSemLoja()
{
    ServidorHttp servidor;
    QVERIFY(servidor.ok());
    qputenv("PDV_ONLINE_URL", servidor.url().toUtf8());
    gQtdeMesas = 2;
    ConfigMesas tela;
    QCOMPARE(aviso(&tela, "pushButton_online"),
             (QStringList{"Atualizar Online", "Pratolivre não inicializado"}));
    // Lets pending events run, so that a request already under way would reach the server before
    // the count.
    QTest::qWait(0);
    QCOMPARE(servidor.pedidos().size(), 0);
}

void TstConfigMesas::online_data()
{
    QTest::addColumn<int>("status");      // 0: no answer
    QTest::addColumn<QByteArray>("corpo");
    QTest::addColumn<QString>("texto");
    const QString erro = QStringLiteral("Erro na atualização em Pratolivre!");
    QTest::newRow("aceito") << 200 << QByteArray("{\"status\":true}")
                            << "Mesas em Pratolivre atualizado!";
    QTest::newRow("recusado") << 200 << QByteArray("{\"status\":false}") << erro;
    QTest::newRow("sem status") << 200 << QByteArray("{}") << erro;
    // Success needs both the HTTP status and the body: this body says true, but 500 still counts
    // as an error.
    QTest::newRow("erro http") << 500 << QByteArray("{\"status\":true}") << erro;
    QTest::newRow("sem resposta") << 0 << QByteArray() << erro;
}

// The whole list in ascending numbers, whatever order the view shows.
void TstConfigMesas::online()
{
    QFETCH(int, status);
    QFETCH(QByteArray, corpo);
    QFETCH(QString, texto);
    ServidorHttp servidor;
    QVERIFY(servidor.ok());
    if (status)
        servidor.responder(status, corpo);
    else
        servidor.naoResponder();
    qputenv("PDV_ONLINE_URL", servidor.url().toUtf8());
    // Inserted as 2, 1, 3 and shown by name as 3, 2, 1, so neither order can be mistaken for the
    // ascending one expected in the request.
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into defmesa (numero, nummesa, apelido) values "
        "(2, 'Bar', 'b'), (1, 'Varanda', 'v'), (3, 'Area', 'a')")));
    gQtdeMesas = 3;
    gIdPizzaria = 77;
    ConfigMesas tela;
    filho<QTableView>(&tela, "tableView_mesas")->sortByColumn(2, Qt::AscendingOrder);

    // A longer wait than the default, because with no answer the box only comes once the screen
    // gives up on the server.
    QCOMPARE(aviso(&tela, "pushButton_online", 15000),
             (QStringList{"Atualizar Online", texto}));

    // Checked before first(), which needs a non-empty list. It also shows that one click sends one
    // request.
    QCOMPARE(servidor.pedidos().size(), 1);
    const ServidorHttp::Pedido &pedido = servidor.pedidos().first();
    QCOMPARE(pedido.metodo, QByteArray("PUT"));
    QCOMPARE(pedido.caminho, QByteArray("/merchants/updatemesas"));
    // In the request "nummesa" carries the table's name, not its number, and the shop's id is
    // repeated in each table.
    auto mesa = [](const char *nome, const char *apelido) {
        return QJsonObject{{"nummesa", nome}, {"apelido", apelido}, {"idPizzaria", 77}};
    };
    const QJsonObject esperado{
        {"idPizzaria", 77},
        {"mesas", QJsonArray{mesa("Varanda", "v"), mesa("Bar", "b"), mesa("Area", "a")}}};
    // Comparing parsed objects ignores the order of keys but not the order of the array, which is
    // what matters here.
    QCOMPARE(QJsonDocument::fromJson(pedido.corpo).object(), esperado);
}

// Unopened rows of the tables' map: the stale ones go with their empty orders,
// every table and comanda without an open row gets exactly one.
void TstConfigMesas::corrigirMapa()
{
    // Table 1 is open and row 5 is closed, so both stay. Table 2 has two unopened rows and 7 lies
    // beyond the three tables. With the globals at 0, comandas 100 and 101 can only come from the
    // "100:2" setting.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into config (tag, valor) values (26, '100:2')"),
        QStringLiteral("insert into mesa (id_mesa, num_mesa, abertura_mesa, fechamento_mesa, num_pessoas) "
                       "values (1, 1, 1000, 0, 2), (2, 2, 0, 0, 0), (3, 2, 0, 0, 0), (4, 7, 0, 0, 0), "
                       "(5, 3, 500, 900, 2)"),
        QStringLiteral("insert into pedido (id_mesa, status, total) values (1, 1, 30), (2, 0, 0), "
                       "(3, 0, 0), (4, 0, 0), (5, 16, 20)")}));
    gQtdeMesas = 3;
    ConfigMesas tela;
    QCOMPARE(aviso(&tela, "pushButton_corrigir"),
             (QStringList{"Limpeza Mapa Celular", "Verifique as mesas no celular"}));

    QStringList vazias;
    QSqlQuery query(QStringLiteral(
        "select num_mesa from mesa where abertura_mesa=0 and fechamento_mesa=0 order by num_mesa"));
    while (query.next())
        vazias << query.value(0).toString();
    // Table 1 is absent because its open row already represents it; table 3 is present because its
    // only earlier row is closed.
    QCOMPARE(vazias, (QStringList{"2", "3", "100", "101"}));
    QCOMPARE(m_db->contar(QStringLiteral("mesa"), QStringLiteral("id_mesa in (1, 5)")), 2);
    QCOMPARE(m_db->contar(QStringLiteral("pedido"),
                          QStringLiteral("id_mesa not in (select id_mesa from mesa)")),
             0);
    // One order for each of the four unopened rows above; with no orphans left, the stale orders
    // went with their rows.
    QCOMPARE(m_db->contar(QStringLiteral("pedido"),
                          QStringLiteral("id_mesa in (select id_mesa from mesa where abertura_mesa=0)")),
             4);
    QCOMPARE(m_db->contar(QStringLiteral("pedido"), QStringLiteral("total>0")), 2);
}

void TstConfigMesas::corrigirMapaFalha()
{
    // The unopened row gives the correction something to delete, which the trigger refuses.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into mesa (num_mesa, abertura_mesa, fechamento_mesa, num_pessoas) "
                       "values (2, 0, 0, 0)"),
        QStringLiteral("create trigger recusar before delete on mesa for each row "
                       "signal sqlstate '45000' set message_text='recusado'")}));
    gQtdeMesas = 3;
    ConfigMesas tela;
    QCOMPARE(aviso(&tela, "pushButton_corrigir"),
             (QStringList{"Limpeza Mapa Celular", "Erro na Limpeza dos mapas"}));
    // Still one row: tables 1 and 3 must not have gained rows when the deletion failed.
    QCOMPARE(m_db->contar(QStringLiteral("mesa")), 1);
}

// Supplies main() with a QApplication, which widgets need. The .moc include follows because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TstConfigMesas)
#include "tst_configmesas.moc"
