/*
 * Drives the happy-hour tab of the Promocao window through its widgets, then checks the message
 * boxes, the promocao and preco tables and the requests that reached a local HTTP server. init()
 * reloads the data, starts a fresh server and points PDV_ONLINE_URL at it before abrir() builds
 * the window. Dialogs are modal and block the click that opens them, so their answers are queued
 * in a ModalDriver beforehand. Local rows are written first and the online service is told
 * afterwards, which is why a refusal by the service leaves the rows in place.
 */
#include "catalog/promocao.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "support/cardapiofixture.h"
#include "support/dialogosteste.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/servidorhttp.h"
#include "support/testdatabase.h"

#include <QCheckBox>
#include <QItemSelectionModel>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimeEdit>

#include <memory>

using namespace CardapioFicticio;

namespace {

const QDate kHoje(2026, 3, 10);
// Both answers go out with HTTP code 200; the verdict is the status field in the body.
const QByteArray kOk = R"({"status": true})";
const QByteArray kRecusa = R"({"status": false})";

void clicar(Promocao &p, const char *nome)
{
    QTest::mouseClick(filho<QPushButton>(&p, nome), Qt::LeftButton);
}

QTableView *lista(Promocao &p)
{
    return filho<QTableView>(&p, "tableView_hh");
}

// Finds the row by the price id in column 0, so the tests don't depend on the order of the list.
// Returns -1 for an entry that isn't listed; helpers that click need it to be there, as -1 leads
// to an invalid index.
int linhaDoPreco(Promocao &p, int idPreco)
{
    QAbstractItemModel *m = lista(p)->model();
    for (int i = 0; i < m->rowCount(); ++i) {
        if (m->index(i, 0).data().toInt() == idPreco)
            return i;
    }
    return -1;
}

// Setting the current index doesn't emit clicked(), which the view sends on mouse input, so the
// signal is emitted by hand to reach the window.
void clicarPreco(Promocao &p, int idPreco, int coluna = 5)
{
    const QModelIndex idx = lista(p)->model()->index(linhaDoPreco(p, idPreco), coluna);
    lista(p)->setCurrentIndex(idx);
    emit lista(p)->clicked(idx);
}

// Selects two cells, columns 4 and 5, in each row. Three prices give six selected indexes, yet the
// window has to act once per row: copiarEColar() expects three requests, not six.
void selecionar(Promocao &p, const QList<int> &precos)
{
    lista(p)->clearSelection();
    for (int id : precos) {
        const int r = linhaDoPreco(p, id);
        for (int c : {4, 5})
            lista(p)->selectionModel()->select(lista(p)->model()->index(r, c), QItemSelectionModel::Select);
    }
}

// A body that isn't JSON yields an empty object, so it shows up as a failed comparison.
QJsonObject corpo(const ServidorHttp::Pedido &p)
{
    return QJsonDocument::fromJson(p.corpo).object();
}

// Local date and time to seconds since 1970, the unit in which windows are stored and sent.
qint64 epoch(const QDate &d, const QTime &t)
{
    return QDateTime(d, t).toSecsSinceEpoch();
}

} // namespace

class TstHappyHour : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void gravarNovo_data();
    void gravarNovo();
    void gravarSemLinha();
    void precoDeHappyHour();
    void precoDeHappyHourRecusas();
    void copiarEColar_data();
    void copiarEColar();
    void colarAntesDeCopiar();
    void colarComFalhaLocal();
    void colarEsperandoServico();
    void apagar();
    void semContaNoServico();

private:
    std::unique_ptr<Promocao> abrir();
    QScopedPointer<TestDatabase> m_db;
    // Made anew in init() and deleted in cleanup(), so the list of requests starts empty in each
    // test.
    ServidorHttp *m_servidor = nullptr;
};

void TstHappyHour::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    Relogio::fixar(QDateTime(kHoje, QTime(15, 30)));
}

void TstHappyHour::cleanupTestCase()
{
    Relogio::liberar();
}

void TstHappyHour::init()
{
    QString erro;
    QVERIFY2(carregarCardapioFicticio(&erro), qPrintable(erro));
    // The trigger left by colarComFalhaLocal() must go before the promocao rows are inserted, as
    // it would refuse the one for price 3.
    QVERIFY(m_db->exec({QStringLiteral("DROP TRIGGER IF EXISTS recusa_ins"), QStringLiteral("delete from config"),
                        // Price 1: a happy hour (price 45.00, happy 40.00); price 3: only a quantity promotion.
                        QStringLiteral("insert into promocao (idPromocao, idPreco, tipoPromo, nItens, startDate,"
                                       " endDate, diaSemana, preco) values"
                                       " (1, 1, 2, 0, %1, %2, 96, 0), (2, 3, 1, 3, 0, 0, 127, 9)")
                            .arg(epoch(QDate(2026, 3, 1), QTime(18, 0)))
                            .arg(epoch(QDate(2026, 3, 31), QTime(20, 0))),
                        QStringLiteral("update preco set promocao=1100, preco=1250 where id_preco=3")}));
    m_servidor = new ServidorHttp(this);
    QVERIFY(m_servidor->ok());
    m_servidor->responder(200, kOk);
    qputenv("PDV_ONLINE_URL", m_servidor->url().toUtf8());
    // Ends the request paths, as in /itens/happyhour/7. With 0 no request is sent, see
    // semContaNoServico().
    gIdPizzaria = 7;
}

void TstHappyHour::cleanup()
{
    qunsetenv("PDV_ONLINE_URL");
    // Deleting the server also disconnects the lambdas that tests attached to its recebido signal;
    // they refer to local variables of a function that has ended.
    delete m_servidor;
    m_servidor = nullptr;
    gIdPizzaria = 0;
}

// The caller owns the window, which is destroyed when the test function returns, also after a
// failed check.
std::unique_ptr<Promocao> TstHappyHour::abrir()
{
    std::unique_ptr<Promocao> p(new Promocao);
    p->IniciarTela(nullptr);
    p->show();
    // Tab 2 holds the happy-hour controls and must be current for the mouse clicks to meet visible
    // buttons.
    filho<QTabWidget>(p.get(), "tabWidget")->setCurrentIndex(2);
    return p;
}

// The answer changes the final message and nothing else: the stored row, the request and the reset
// are checked alike for both rows.
void TstHappyHour::gravarNovo_data()
{
    QTest::addColumn<QByteArray>("resposta");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("texto");
    QTest::newRow("confirmado") << kOk << "Salvar Dados" << "Gravação de dados Ok!";
    QTest::newRow("recusado") << kRecusa << "Erro" << "Erro na atualização do site online!";
}

// An entry with only a quantity promotion is listed and gets a happy hour.
void TstHappyHour::gravarNovo()
{
    QFETCH(QByteArray, resposta);
    QFETCH(QString, titulo);
    QFETCH(QString, texto);
    m_servidor->responder(200, resposta);
    auto p = abrir();
    QVERIFY(linhaDoPreco(*p, 3) >= 0);
    clicarPreco(*p, 3);
    QCOMPARE(filho<QLabel>(p.get(), "label_itemHH")->text(), QStringLiteral("Pizza Mussarela"));
    ModalDriver driver;
    responderCalendario(driver, QDate(2026, 3, 20));
    clicar(*p, "pushButton_fimhh");
    responderCalendario(driver, QDate(2026, 3, 12));
    clicar(*p, "pushButton_inihh");
    filho<QTimeEdit>(p.get(), "timeEdit_ini")->setTime(QTime(17, 0));
    filho<QTimeEdit>(p.get(), "timeEdit_fim")->setTime(QTime(19, 30));
    // Each box stands for one bit of diaSemana; these two give 16 + 32 = 48 in the row and in the
    // request.
    filho<QCheckBox>(p.get(), "checkBox_sex_hh")->setChecked(true);
    filho<QCheckBox>(p.get(), "checkBox_sab_hh")->setChecked(true);
    driver.responder(QMessageBox::Ok);
    clicar(*p, "pushButton_gravar_hh");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos().last(), titulo);
    QCOMPARE(driver.textos().last(), texto);

    const qint64 inicio = epoch(QDate(2026, 3, 12), QTime(17, 0));
    const qint64 fim = epoch(QDate(2026, 3, 20), QTime(19, 30));
    // The promocao row keeps preco=0. The happy-hour price is the 1100 that init() put into
    // preco.promocao, and it goes out as "1100.00".
    QCOMPARE(m_db->contar(QStringLiteral("promocao"),
                          QStringLiteral("idPreco=3 and tipoPromo=2 and startDate=%1 and endDate=%2 and diaSemana=48"
                                         " and preco=0").arg(inicio).arg(fim)), 1);
    QCOMPARE(m_servidor->pedidos().size(), 1);
    const ServidorHttp::Pedido &pedido = m_servidor->pedidos().first();
    QCOMPARE(pedido.caminho, QByteArray("/itens/happyhour/7"));
    // The id sent is "11" and not the key 3. The whole object is compared, so a missing or
    // additional field fails too. Epoch seconds are far below 2^53 and stay exact as doubles.
    QCOMPARE(corpo(pedido), (QJsonObject{{"id", "11"}, {"preco", "1100.00"}, {"start", double(inicio)},
                                         {"end", double(fim)}, {"diasemana", 48}}));
    // The tab is reset in both cases.
    QCOMPARE(filho<QLabel>(p.get(), "label_itemHH")->text(), QStringLiteral("[item selec.]"));
    QVERIFY(!filho<QCheckBox>(p.get(), "checkBox_sex_hh")->isChecked());
}

void TstHappyHour::gravarSemLinha()
{
    auto p = abrir();
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    // Opening the window picks no item by itself, so saving ends at the message.
    clicar(*p, "pushButton_gravar_hh");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos(), QStringList{"Favor Selecionar Item!"});
    QCOMPARE(m_servidor->pedidos().size(), 0);
}

void TstHappyHour::precoDeHappyHour()
{
    auto p = abrir();
    clicarPreco(*p, 1, 9);
    const QModelIndex idx = lista(*p)->model()->index(linhaDoPreco(*p, 1), 9);
    ModalDriver driver;
    responderKeypad(driver, QStringLiteral("7.5"));
    driver.responder(QMessageBox::Ok);
    // A double click in column 9 opens the keypad; the 7.5 typed there is stored as a number and
    // sent with two decimals.
    emit lista(*p)->doubleClicked(idx);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos().last(), QStringLiteral("Gravação de dados Ok!"));
    QCOMPARE(m_db->valor(QStringLiteral("select promocao from preco where id_preco=1")).toDouble(), 7.5);
    QCOMPARE(m_servidor->pedidos().size(), 1);
    // A price change has its own path and carries no window or days.
    QCOMPARE(m_servidor->pedidos().first().caminho, QByteArray("/itens/pricehh/7"));
    QCOMPARE(corpo(m_servidor->pedidos().first()), (QJsonObject{{"id", "10"}, {"preco", "7.50"}}));

    // The same price again: nothing written or sent.
    const QModelIndex denovo = lista(*p)->model()->index(linhaDoPreco(*p, 1), 9);
    // "7.50" is the same number as the stored 7.5, so the check has to be by value and not by
    // text. No message box answer is queued because none is expected. The index was looked up
    // again, since a list refilled by the first change would leave the old one invalid.
    responderKeypad(driver, QStringLiteral("7.50"));
    emit lista(*p)->doubleClicked(denovo);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(m_servidor->pedidos().size(), 1);
}

void TstHappyHour::precoDeHappyHourRecusas()
{
    auto p = abrir();
    ModalDriver driver;
    // Another column of a row with a happy hour.
    driver.responder(QMessageBox::Ok);
    emit lista(*p)->doubleClicked(lista(*p)->model()->index(linhaDoPreco(*p, 1), 8));
    // A row without one.
    driver.responder(QMessageBox::Ok);
    // Price 2 gets no happy hour from init(), so even the right column is refused here.
    emit lista(*p)->doubleClicked(lista(*p)->model()->index(linhaDoPreco(*p, 2), 9));
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos(), (QStringList{"Clique na coluna do valor de Happy Hour para alterar!!!",
                                           "Item não participa da promoção!!!"}));
    QCOMPARE(m_servidor->pedidos().size(), 0);
}

void TstHappyHour::copiarEColar_data()
{
    QTest::addColumn<bool>("segundaRecusada");
    QTest::newRow("todas confirmadas") << false;
    QTest::newRow("segunda recusada") << true;
}

// Copies the window and days of price 1 and pastes them onto prices 1, 2 and 3, the source
// included. A refusal of the second request changes no local row and doesn't keep the third from
// being sent.
void TstHappyHour::copiarEColar()
{
    QFETCH(bool, segundaRecusada);
    m_servidor->responderEmOrdem({{200, kOk, 0}, {200, segundaRecusada ? kRecusa : kOk, 0}, {200, kOk, 0}});
    auto p = abrir();
    clicarPreco(*p, 1);
    clicar(*p, "pushButton_copiarHH");
    selecionar(*p, {1, 2, 3});
    QString durante;
    // Read while request 3 is at the server: requests go out one after another, and the counter
    // shows the one in progress.
    connect(m_servidor, &ServidorHttp::recebido, this, [&](int n) {
        if (n == 3)
            durante = filho<QLabel>(p.get(), "label_contador")->text();
    });
    ModalDriver driver;
    driver.responderTexto(QStringLiteral("Sim"));
    driver.responder(QMessageBox::Ok);
    // The refusal adds a third box after the one for the local save, so its answer is queued last.
    if (segundaRecusada)
        driver.responder(QMessageBox::Ok);
    clicar(*p, "pushButton_colarHH");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(durante, QStringLiteral("Copiando 3 de 3"));
    QCOMPARE(driver.textos().value(1), QStringLiteral("Gravação de Dados Ok!!!"));
    if (segundaRecusada)
        QCOMPARE(driver.textos().last(), QStringLiteral("Erro na atualização do site online!"));
    QCOMPARE(driver.registros().size(), segundaRecusada ? 3 : 2);

    const QString janela = QStringLiteral("startDate=%1 and endDate=%2 and diaSemana=96")
                               .arg(epoch(QDate(2026, 3, 1), QTime(18, 0)))
                               .arg(epoch(QDate(2026, 3, 31), QTime(20, 0)));
    for (int id : {1, 2, 3}) {
        // First one happy hour in total, then one with the copied window: price 1 already had a
        // row, which must be replaced and not joined by a second.
        QCOMPARE(m_db->contar(QStringLiteral("promocao"), QStringLiteral("idPreco=%1 and tipoPromo=2").arg(id)), 1);
        QCOMPARE(m_db->contar(QStringLiteral("promocao"),
                              QStringLiteral("idPreco=%1 and tipoPromo=2 and %2").arg(id).arg(janela)), 1);
    }
    QCOMPARE(m_servidor->pedidos().size(), 3);
    QStringList precos;
    for (const ServidorHttp::Pedido &pedido : m_servidor->pedidos()) {
        QCOMPARE(pedido.caminho, QByteArray("/itens/happyhour/7"));
        precos << corpo(pedido).value("id").toString() + "=" + corpo(pedido).value("preco").toString();
    }
    // Sorted so that the order of sending doesn't matter. Code 10 appears twice because prices 1
    // and 2 share it.
    precos.sort();
    // Each row's own happy-hour price, 1100.00 read from its raw column.
    QCOMPARE(precos, (QStringList{"10=0.00", "10=40.00", "11=1100.00"}));
    QCOMPARE(filho<QLabel>(p.get(), "label_contador")->text(), QString());

    // The copy is gone.
    driver.responder(QMessageBox::Ok);
    clicar(*p, "pushButton_colarHH");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos().last(), QStringLiteral("Selecione antes de copiar!!!"));
}

void TstHappyHour::colarAntesDeCopiar()
{
    auto p = abrir();
    // A selection alone isn't enough to paste. The refusal comes before the confirmation question,
    // so no "Sim" is queued.
    selecionar(*p, {1});
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    clicar(*p, "pushButton_colarHH");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"ERRO"});
    QCOMPARE(driver.textos(), QStringList{"Selecione antes de copiar!!!"});
}

void TstHappyHour::colarComFalhaLocal()
{
    QVERIFY(m_db->exec(QStringLiteral("CREATE TRIGGER recusa_ins BEFORE INSERT ON promocao FOR EACH ROW"
                                      " IF NEW.idPreco=3 THEN SIGNAL SQLSTATE '45000'"
                                      " SET MESSAGE_TEXT = 'recusado'; END IF")));
    auto p = abrir();
    clicarPreco(*p, 1);
    clicar(*p, "pushButton_copiarHH");
    selecionar(*p, {1, 2, 3});
    ModalDriver driver;
    driver.responderTexto(QStringLiteral("Sim"));
    driver.responder(QMessageBox::Ok);
    clicar(*p, "pushButton_colarHH");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos().last(), QStringLiteral("Erro na gravação de dados!"));
    QCOMPARE(m_db->contar(QStringLiteral("promocao"), QStringLiteral("tipoPromo=2")), 1);
    // The happy hour left is still the row with idPromocao 1: the paste was undone as a whole,
    // since a row deleted and inserted again would have taken a new id.
    QCOMPARE(m_db->contar(QStringLiteral("promocao"), QStringLiteral("idPromocao=1")), 1);
    // The service hears nothing of a paste that was undone locally.
    QCOMPARE(m_servidor->pedidos().size(), 0);
}

// While a paste waits for the service its rows are committed and no second
// write starts.
void TstHappyHour::colarEsperandoServico()
{
    // At the server's usual isolation a second connection doesn't see uncommitted rows, so
    // counting through it shows whether the paste was committed.
    const QString outra = m_db->abrirOutraConexao(QStringLiteral("segunda"));
    QVERIFY(!outra.isEmpty());
    // The -1 holds the first answer until liberar(), which keeps the paste waiting while the
    // lambda below examines the window.
    m_servidor->responderEmOrdem({{200, kOk, -1}, {200, kOk, 0}});
    auto p = abrir();
    clicarPreco(*p, 1);
    clicar(*p, "pushButton_copiarHH");
    selecionar(*p, {2, 3});
    ModalDriver driver;
    driver.responderTexto(QStringLiteral("Sim"));
    bool verificado = false;
    int vistos = 0;
    bool filtroLigado = true;
    connect(m_servidor, &ServidorHttp::recebido, this, [&](int n) {
        if (n != 1)
            return;
        // Put off to the event loop so that the dialogs open after the server's signal has
        // returned, not inside it.
        QTimer::singleShot(0, this, [&] {
            QSqlQuery q(QSqlDatabase::database(outra));
            q.exec(QStringLiteral("select count(*) from promocao where tipoPromo=2 and idPreco in (2,3)"));
            vistos = q.next() ? q.value(0).toInt() : -1;
            filtroLigado = filho<QPushButton>(p.get(), "pushButton_filtrarHH")->isEnabled();
            driver.responder(QMessageBox::Ok);
            // Two ways to start a write, the save button and a double click in the price column,
            // must both meet the waiting message.
            clicar(*p, "pushButton_gravar_hh");
            driver.responder(QMessageBox::Ok);
            emit lista(*p)->doubleClicked(lista(*p)->model()->index(0, 9));
            verificado = true;
            driver.responder(QMessageBox::Ok);   // "Gravação de Dados Ok!!!"
            // Comes last, because the paste goes on from here and its box needs the answer queued
            // just above.
            m_servidor->liberar();
        });
    });
    clicar(*p, "pushButton_colarHH");
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QVERIFY(verificado);
    QCOMPARE(vistos, 2);
    QVERIFY(!filtroLigado);
    // Text 0 is the confirmation question; the next two belong to the refused writes.
    QCOMPARE(driver.textos().mid(1, 2), (QStringList{"Aguarde...aguardando resposta!!!",
                                                      "Aguarde...aguardando resposta!!!"}));
    QVERIFY(filho<QPushButton>(p.get(), "pushButton_filtrarHH")->isEnabled());
    QCOMPARE(m_servidor->pedidos().size(), 2);
}

void TstHappyHour::apagar()
{
    // Price 3 now has a quantity promotion and a happy hour, so the deletion has to tell the two
    // types apart.
    m_db->exec(QStringLiteral("insert into promocao (idPreco, tipoPromo, nItens, startDate, endDate, diaSemana,"
                              " preco) values (3, 2, 0, 1, 2, 3, 0)"));
    auto p = abrir();
    selecionar(*p, {1, 3});
    ModalDriver driver;
    driver.responderTexto(QStringLiteral("Sim"));
    driver.responder(QMessageBox::Ok);
    clicar(*p, "pushButton_apagarHH");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos().last(), QStringLiteral("Apagar Dados"));
    QCOMPARE(driver.textos().last(), QStringLiteral("Os Dados foram apagados!!!"));
    QCOMPARE(m_db->contar(QStringLiteral("promocao"), QStringLiteral("tipoPromo=2")), 0);
    QCOMPARE(m_db->contar(QStringLiteral("promocao"), QStringLiteral("tipoPromo=1")), 1);
    QStringList enviados;
    for (const ServidorHttp::Pedido &pedido : m_servidor->pedidos()) {
        const QJsonObject c = corpo(pedido);
        enviados << QStringLiteral("%1 %2 %3 %4 %5").arg(c.value("id").toString(), c.value("preco").toString())
                        .arg(c.value("start").toInt()).arg(c.value("end").toInt()).arg(c.value("diasemana").toInt());
    }
    enviados.sort();
    // A deletion is sent as a happy hour at the normal price, 45.00 and not 40.00 for price 1,
    // with start and end both 10 and diasemana 256, a bit outside the 127 used in init().
    QCOMPARE(enviados, (QStringList{"10 45.00 10 10 256", "11 1250.00 10 10 256"}));
}

void TstHappyHour::semContaNoServico()
{
    // Overrides the 7 set by init() before the window is opened.
    gIdPizzaria = 0;
    auto p = abrir();
    clicarPreco(*p, 2);
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    clicar(*p, "pushButton_gravar_hh");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    // A single message: the error takes the place of the confirmation even though the row was
    // stored.
    QCOMPARE(driver.textos(), QStringList{"Erro na atualização do site online!"});
    // The local change stays.
    QCOMPARE(m_db->contar(QStringLiteral("promocao"), QStringLiteral("idPreco=2 and tipoPromo=2")), 1);
    QCOMPARE(m_servidor->pedidos().size(), 0);
}

QTEST_MAIN(TstHappyHour)
#include "tst_happyhour.moc"
