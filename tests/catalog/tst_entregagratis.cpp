/*
 * Works two tabs of the promotions window: free delivery, whose settings are written to config as
 * soon as a widget changes, and holidays, which also go to an online service. A test HTTP server
 * plays that service, and a holiday is added or removed locally once the service has confirmed it.
 * init sets the server's address, the account number and empty tables before a window is opened,
 * and cleanup takes the process-wide settings back. The clock is fixed, as default dates come from
 * it.
 */
#include "catalog/promocao.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "data/configtags.h"
#include "data/queryutility_config.h"
#include "support/colunamodelo.h"
#include "support/dialogosteste.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/servidorhttp.h"
#include "support/testdatabase.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimeEdit>

#include <memory>

namespace {

const QDate kHoje(2026, 3, 10);
// Success takes both HTTP status 200 and "status": true in the body. The rows of
// inserirFeriado_data break one of the two at a time.
const QByteArray kOk = R"({"status": true})";

void clicar(Promocao &p, const char *nome)
{
    // Sends a real press and release to the button, so a disabled button would not react.
    QTest::mouseClick(filho<QPushButton>(&p, nome), Qt::LeftButton);
}

// Reads the value back from config and not from the window, so a check on it proves that the write
// took place.
QString tag(int t)
{
    QString v;
    QueryUtility::LerConfig(t, &v);
    return v;
}

QTableView *feriados(Promocao &p)
{
    return filho<QTableView>(&p, "tableView_feriado");
}

} // namespace

class TstEntregaGratis : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void aberturaSemConfig();
    void aberturaComConfig();
    void diasDaSemana();
    void valorMinimo();
    void datasEHoras();
    void inserirFeriado_data();
    void inserirFeriado();
    void descricaoVazia();
    void descricaoLonga();
    void apagarFeriado_data();
    void apagarFeriado();
    void ordemDosFeriados();
    void semContaNoServico();

private:
    // Tab 1 holds the free delivery settings and is the default. Tab 3 holds the holidays.
    std::unique_ptr<Promocao> abrir(int aba = 1);
    QScopedPointer<TestDatabase> m_db;
    // A new server for each test, so pedidos() starts empty. It is a child of this object, but
    // cleanup deletes it earlier, and Qt then removes it from its parent, so it is not deleted
    // twice.
    ServidorHttp *m_servidor = nullptr;
};

void TstEntregaGratis::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    // The time of day, 15:30, does not show up in the defaults: they take the date from the clock
    // and use 00:00 and 23:59 as times.
    Relogio::fixar(QDateTime(kHoje, QTime(15, 30)));
}

void TstEntregaGratis::cleanupTestCase()
{
    Relogio::liberar();
}

void TstEntregaGratis::init()
{
    QVERIFY(m_db->exec({QStringLiteral("delete from config"), QStringLiteral("delete from feriado")}));
    m_servidor = new ServidorHttp(this);
    QVERIFY(m_servidor->ok());
    // The default reply is a confirmation. Tests that need another one replace it before they
    // click.
    m_servidor->responder(200, kOk);
    qputenv("PDV_ONLINE_URL", m_servidor->url().toUtf8());
    // The account number ends up in the request path, as in /itens/feriado/7. A value of 0 means
    // that there is no account.
    gIdPizzaria = 7;
}

void TstEntregaGratis::cleanup()
{
    // The environment variable and the global outlive a test, so they are reset here. QTest runs
    // cleanup after a failed test too.
    qunsetenv("PDV_ONLINE_URL");
    delete m_servidor;
    m_servidor = nullptr;
    gIdPizzaria = 0;
}

std::unique_ptr<Promocao> TstEntregaGratis::abrir(int aba)
{
    std::unique_ptr<Promocao> p(new Promocao);
    p->IniciarTela(nullptr);
    p->show();
    filho<QTabWidget>(p.get(), "tabWidget")->setCurrentIndex(aba);
    return p;
}

// With config empty, opening the window writes one setting, the end of the period: today at 23:59.
// The minimum value and the start are shown with defaults but not stored.
void TstEntregaGratis::aberturaSemConfig()
{
    auto p = abrir();
    QCOMPARE(m_db->contar(QStringLiteral("config")), 1);
    QCOMPARE(tag(TagConfig::entregaGratisFim), QStringLiteral("10/03/2026 23:59"));
    QCOMPARE(filho<QPushButton>(p.get(), "pushButton_valEntrGratis")->text(), QStringLiteral("R$ 10000.00"));
    QCOMPARE(filho<QPushButton>(p.get(), "pushButton_entrGratisIni")->text(), QStringLiteral("Data Inicial: 10/03/2026"));
    QCOMPARE(filho<QTimeEdit>(p.get(), "timeEdit_entrIni")->time(), QTime(0, 0));
}

// Loads four stored settings, checks the widgets, then checks that the stored values are
// unchanged. Days are bits as in the coupons: 96 is Saturday 32 plus Sunday 64, so Monday, 1,
// stays unchecked.
void TstEntregaGratis::aberturaComConfig()
{
    QVERIFY(QueryUtility::GravarConfig(TagConfig::entregaGratisValor, QStringLiteral("80.00")));
    QVERIFY(QueryUtility::GravarConfig(TagConfig::entregaGratisInicio, QStringLiteral("01/03/2026 18:00")));
    QVERIFY(QueryUtility::GravarConfig(TagConfig::entregaGratisFim, QStringLiteral("30/04/2026 22:30")));
    QVERIFY(QueryUtility::GravarConfig(TagConfig::entregaGratisDias, QStringLiteral("96")));
    auto p = abrir();
    QCOMPARE(filho<QPushButton>(p.get(), "pushButton_entrGratisIni")->text(), QStringLiteral("Data Inicial: 01/03/2026"));
    QCOMPARE(filho<QPushButton>(p.get(), "pushButton_entrGratisFim")->text(), QStringLiteral("Data Final: 30/04/2026"));
    QCOMPARE(filho<QTimeEdit>(p.get(), "timeEdit_entrIni")->time(), QTime(18, 0));
    QCOMPARE(filho<QTimeEdit>(p.get(), "timeEdit_entrFim")->time(), QTime(22, 30));
    QVERIFY(filho<QCheckBox>(p.get(), "checkBox_entrGrsab")->isChecked());
    QVERIFY(filho<QCheckBox>(p.get(), "checkBox_entrGrdom")->isChecked());
    QVERIFY(!filho<QCheckBox>(p.get(), "checkBox_entrGrseg")->isChecked());
    QCOMPARE(filho<QPushButton>(p.get(), "pushButton_valEntrGratis")->text(), QStringLiteral("R$ 80.00"));
    // Filling a widget emits its change signals, the same ones that save after a user's change. If
    // loading were treated as a change, half-filled values would overwrite the stored ones.
    QCOMPARE(tag(TagConfig::entregaGratisValor), QStringLiteral("80.00"));
    QCOMPARE(tag(TagConfig::entregaGratisInicio), QStringLiteral("01/03/2026 18:00"));
    QCOMPARE(tag(TagConfig::entregaGratisFim), QStringLiteral("30/04/2026 22:30"));
    QCOMPARE(tag(TagConfig::entregaGratisDias), QStringLiteral("96"));
    // No extra setting was written on opening, as the end already had a value.
    QCOMPARE(m_db->contar(QStringLiteral("config")), 4);
}

void TstEntregaGratis::diasDaSemana()
{
    auto p = abrir();
    filho<QCheckBox>(p.get(), "checkBox_entrGrseg")->setChecked(true);
    filho<QCheckBox>(p.get(), "checkBox_entrGrdom")->setChecked(true);
    // Monday 1 plus Sunday 64 gives 65. Each change is saved at once, with no OK button.
    QCOMPARE(tag(TagConfig::entregaGratisDias), QStringLiteral("65"));
    filho<QCheckBox>(p.get(), "checkBox_entrGrseg")->setChecked(false);
    filho<QCheckBox>(p.get(), "checkBox_entrGrdom")->setChecked(false);
    // No day at all is stored as "0"; the setting is not removed.
    QCOMPARE(tag(TagConfig::entregaGratisDias), QStringLiteral("0"));
}

void TstEntregaGratis::valorMinimo()
{
    auto p = abrir();
    ModalDriver driver;
    responderKeypad(driver, QStringLiteral("50"));
    clicar(*p, "pushButton_valEntrGratis");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    // The typed 50 is stored with two decimals, without the currency sign that the button shows.
    QCOMPARE(tag(TagConfig::entregaGratisValor), QStringLiteral("50.00"));
    QCOMPARE(filho<QPushButton>(p.get(), "pushButton_valEntrGratis")->text(), QStringLiteral("R$ 50.00"));
}

// Date and time come from separate widgets but are stored as one text, so changing one must keep
// the other. The start goes from 10/03 00:00 to 10/03 18:00 and then to 15/03 18:00. The later
// steps depend on that start.
void TstEntregaGratis::datasEHoras()
{
    auto p = abrir();
    filho<QTimeEdit>(p.get(), "timeEdit_entrIni")->setTime(QTime(18, 0));
    QCOMPARE(tag(TagConfig::entregaGratisInicio), QStringLiteral("10/03/2026 18:00"));
    ModalDriver driver;
    responderCalendario(driver, QDate(2026, 3, 15));
    clicar(*p, "pushButton_entrGratisIni");
    QCOMPARE(tag(TagConfig::entregaGratisInicio), QStringLiteral("15/03/2026 18:00"));
    QCOMPARE(filho<QPushButton>(p.get(), "pushButton_entrGratisIni")->text(), QStringLiteral("Data Inicial: 15/03/2026"));

    // An end before the start: the start's date at 23:59.
    responderCalendario(driver, QDate(2026, 3, 12));
    // The calendar's date, 12/03, is before the start on 15/03, so an error box follows it and
    // needs its own answer.
    driver.responder(QMessageBox::Ok);
    clicar(*p, "pushButton_entrGratisFim");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos().last(), QStringLiteral("Erro"));
    QCOMPARE(driver.textos().last(), QStringLiteral("Data Inválida!"));
    // The refused date is replaced and not just ignored: the end takes the start's day, 15/03, at
    // 23:59.
    QCOMPARE(tag(TagConfig::entregaGratisFim), QStringLiteral("15/03/2026 23:59"));

    // An end time earlier than the start's time stores nothing.
    filho<QTimeEdit>(p.get(), "timeEdit_entrFim")->setTime(QTime(17, 0));
    QCOMPARE(tag(TagConfig::entregaGratisFim), QStringLiteral("15/03/2026 23:59"));
    // 22:00 is after the start's 18:00, so this one is stored.
    filho<QTimeEdit>(p.get(), "timeEdit_entrFim")->setTime(QTime(22, 0));
    QCOMPARE(tag(TagConfig::entregaGratisFim), QStringLiteral("15/03/2026 22:00"));
}

void TstEntregaGratis::inserirFeriado_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("resposta");
    QTest::addColumn<bool>("aceito");
    QTest::newRow("confirmado") << 200 << kOk << true;
    QTest::newRow("recusado") << 200 << QByteArray(R"({"status": false})") << false;
    // The body says yes but the HTTP status says no, so the status has to be checked as well.
    QTest::newRow("erro 500") << 500 << kOk << false;
    // A reply without the field counts as a refusal.
    QTest::newRow("sem status") << 200 << QByteArray(R"({"message": "x"})") << false;
}

void TstEntregaGratis::inserirFeriado()
{
    QFETCH(int, status);
    QFETCH(QByteArray, resposta);
    QFETCH(bool, aceito);
    m_servidor->responder(status, resposta);
    auto p = abrir(3);
    auto *cal = filho<QCalendarWidget>(p.get(), "calendarWidget_feriado");
    cal->setSelectedDate(QDate(2026, 12, 25));
    // setSelectedDate does not emit clicked, so the signal is sent by hand to complete what a
    // mouse click would do.
    emit cal->clicked(QDate(2026, 12, 25));
    filho<QLineEdit>(p.get(), "lineEdit_descricao")->setText(QStringLiteral("Natal"));
    ModalDriver driver;
    if (!aceito)
        driver.responder(QMessageBox::Ok);
    clicar(*p, "pushButton_inserir");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(m_servidor->pedidos().size(), 1);
    const ServidorHttp::Pedido &pedido = m_servidor->pedidos().first();
    QCOMPARE(pedido.metodo, QByteArray("POST"));
    QCOMPARE(pedido.caminho, QByteArray("/itens/feriado/7"));
    // Parsed objects are compared, so key order and spacing in the body do not matter. The date
    // goes out as day and month, without the year. The outer parentheses keep the macro from
    // splitting the braces at their commas.
    QCOMPARE(QJsonDocument::fromJson(pedido.corpo).object(),
             (QJsonObject{{"data", "25/12"}, {"descricao", "Natal"}}));
    // The local row depends on the service's answer. After a refusal nothing is stored, so the two
    // sides stay the same.
    QCOMPARE(m_db->contar(QStringLiteral("feriado"), QStringLiteral("data='25/12' and descricao='Natal'")),
             aceito ? 1 : 0);
    QCOMPARE(feriados(*p)->model()->rowCount(), aceito ? 1 : 0);
    // The description is cleared after success and kept after a refusal.
    QCOMPARE(filho<QLineEdit>(p.get(), "lineEdit_descricao")->text(), aceito ? QString() : QStringLiteral("Natal"));
    if (!aceito) {
        QCOMPARE(driver.titulos(), QStringList{"Erro"});
        QCOMPARE(driver.textos(), QStringList{"Erro na atualização do site online!"});
    }
}

void TstEntregaGratis::descricaoVazia()
{
    auto p = abrir(3);
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    clicar(*p, "pushButton_inserir");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos(), QStringList{"Preencher descrição do feriado!!!"});
    // The empty description is caught before the service is contacted.
    QCOMPARE(m_servidor->pedidos().size(), 0);
}

// Without a click on the calendar, today; a long text is cut at the column's 20.
void TstEntregaGratis::descricaoLonga()
{
    auto p = abrir(3);
    filho<QLineEdit>(p.get(), "lineEdit_descricao")->setText(QStringLiteral("Aniversário da cidade X"));
    clicar(*p, "pushButton_inserir");
    QCOMPARE(m_servidor->pedidos().size(), 1);
    const QJsonObject c = QJsonDocument::fromJson(m_servidor->pedidos().first().corpo).object();
    QCOMPARE(c.value("data").toString(), QStringLiteral("10/03"));
    // The cut falls after 20 characters, not bytes: "Aniversário da cidad". The service and the
    // local table must get the same shortened text.
    QCOMPARE(c.value("descricao").toString(), QStringLiteral("Aniversário da cidad"));
    QCOMPARE(m_db->valor(QStringLiteral("select descricao from feriado")).toString(),
             QStringLiteral("Aniversário da cidad"));
}

void TstEntregaGratis::apagarFeriado_data()
{
    QTest::addColumn<QString>("resposta");   // "Não": no question answered yes
    QTest::addColumn<bool>("apagado");
    QTest::newRow("confirmado") << "ok" << true;
    QTest::newRow("recusado") << "recusa" << false;
    QTest::newRow("não") << "Não" << false;
}

void TstEntregaGratis::apagarFeriado()
{
    QFETCH(QString, resposta);
    QFETCH(bool, apagado);
    QVERIFY(m_db->exec(QStringLiteral("insert into feriado (data, descricao) values ('25/12', 'Natal')")));
    // The other two rows keep the confirming reply from init. For "Não" it does not matter, as no
    // request is sent.
    if (resposta == QLatin1String("recusa"))
        m_servidor->responder(200, R"({"status": false, "message": "não"})");
    auto p = abrir(3);
    ModalDriver driver;
    driver.responderTexto(resposta == QStringLiteral("Não") ? QStringLiteral("Não") : QStringLiteral("Sim"));
    // After a refusal a second box, the error, follows the question.
    if (resposta == QLatin1String("recusa"))
        driver.responder(QMessageBox::Ok);
    // Column 1 holds the date. The signal is emitted directly, so the handler runs without a real
    // double click.
    emit feriados(*p)->doubleClicked(feriados(*p)->model()->index(0, 1));
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos().first(), QStringLiteral("Apagar data"));
    if (resposta == QStringLiteral("Não")) {
        QCOMPARE(m_servidor->pedidos().size(), 0);
    } else {
        QCOMPARE(m_servidor->pedidos().size(), 1);
        QCOMPARE(m_servidor->pedidos().first().metodo, QByteArray("PUT"));
        // The service gets the date alone, without the description, to find the holiday.
        QCOMPARE(QJsonDocument::fromJson(m_servidor->pedidos().first().corpo).object(),
                 (QJsonObject{{"data", "25/12"}}));
    }
    if (resposta == QLatin1String("recusa"))
        QCOMPARE(driver.textos().last(), QStringLiteral("Erro para apagar data no Pratolivre!!!"));
    // The local row goes when the service has confirmed. After a refusal or a "Não" both the table
    // and the list keep it.
    QCOMPARE(m_db->contar(QStringLiteral("feriado")), apagado ? 0 : 1);
    QCOMPARE(feriados(*p)->model()->rowCount(), apagado ? 0 : 1);
}

void TstEntregaGratis::ordemDosFeriados()
{
    auto p = abrir(3);
    auto *cal = filho<QCalendarWidget>(p.get(), "calendarWidget_feriado");
    for (const QDate &d : {QDate(2026, 12, 25), QDate(2027, 1, 1), QDate(2026, 9, 7)}) {
        cal->setSelectedDate(d);
        filho<QLineEdit>(p.get(), "lineEdit_descricao")->setText(QStringLiteral("Feriado"));
        clicar(*p, "pushButton_inserir");
    }
    // The holidays were added as 25/12, 01/01, 07/09 and come back ordered within the year. The
    // year is not stored, so 1 January 2027 comes before the two dates of 2026.
    QCOMPARE(textosColuna(*feriados(*p)->model(), 1), (QStringList{"01/01", "07/09", "25/12"}));
}

void TstEntregaGratis::semContaNoServico()
{
    // Undoes the account that init set, before the window is opened.
    gIdPizzaria = 0;
    QVERIFY(m_db->exec(QStringLiteral("insert into feriado (data, descricao) values ('25/12', 'Natal')")));
    auto p = abrir(3);
    filho<QLineEdit>(p.get(), "lineEdit_descricao")->setText(QStringLiteral("Ano Novo"));
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    clicar(*p, "pushButton_inserir");
    driver.responderTexto(QStringLiteral("Sim"));
    driver.responder(QMessageBox::Ok);
    emit feriados(*p)->doubleClicked(feriados(*p)->model()->index(0, 1));
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    // The whole sequence of texts is compared: the failed insert, the question, then the failed
    // delete. A missing account gives the same messages as a refusal by the service.
    QCOMPARE(driver.textos(), (QStringList{"Erro na atualização do site online!", "Confirma apagar data de feriado?",
                                           "Erro para apagar data no Pratolivre!!!"}));
    // Without an account neither action sends a request.
    QCOMPARE(m_servidor->pedidos().size(), 0);
    // Natal was not deleted and Ano Novo was not added.
    QCOMPARE(m_db->contar(QStringLiteral("feriado")), 1);
}

QTEST_MAIN(TstEntregaGratis)
#include "tst_entregagratis.moc"
