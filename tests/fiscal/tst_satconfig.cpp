// The SAT settings screen: its form and code lists, this station's row, the
// SAT switch with the stand-in library in the station folder, and the layout
// and environment settings.

#include "core/globais.h"
#include "core/segredo.h"
#include "data/configtags.h"
#include "fiscal/satconfig.h"
#include "support/estacaoteste.h"
#include "support/filho.h"
#include "support/gatilhofalha.h"
#include "support/modaldriver.h"
#include "support/satteste.h"
#include "support/testdatabase.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>

#include <memory>

namespace {

// The inserts further down spell this name out as 'caixa-1', so the two must change together or
// the screen will not find its row.
const QString kEstacao = QStringLiteral("caixa-1");

// Finds a widget by its object name in the form. Callers use the pointer at once, so renaming a
// widget in the form means changing the name here too.
template <typename T>
T *w(QWidget *tela, const char *nome)
{
    return filho<T>(tela, nome);
}

// Collects the item data in display order, as strings, so that numeric and text codes compare
// against one list. An entry with no data at all comes out as an empty string, the same as one
// whose data is empty.
QStringList dadosCombo(QComboBox *combo)
{
    QStringList lista;
    for (int i = 0; i < combo->count(); ++i)
        lista << combo->itemData(i).toString();
    return lista;
}

} // namespace

// Each test prepares the database row, the globals and the library file first, then builds the
// screen, which reads them in its constructor. It then works the widgets by name and checks three
// places: the boxes shown, the stored rows and the globals. Changing a global or the library after
// the screen is built does not redo what the constructor did, so the order within a test matters.
class TstSatConfig : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls these three by name: the first two once around the whole run, init before each
    // test function and again before each data row.
    void initTestCase();
    void cleanupTestCase();
    void init();

    void formulario();
    // The _data suffix ties this slot to listas, which runs once for each row it adds.
    void listas_data();
    void listas();
    void semLinha();
    void gravarDados();
    void gravarDadosFalha();
    void ligarDesligar_data();
    void ligarDesligar();
    void abrirComSatLigado();
    void layoutEAmbiente();
    void ajustesGuardados();
    void ambienteNaoGravado();

private:
    // Builds the screen; `respostas` boxes are answered Ok during construction.
    std::unique_ptr<SatConfig> abrir(int respostas = 0);
    void instalarLibsat(bool presente);
    QString config(int tag);

    // Declared before the station, which is built on it, so that the station is also destroyed
    // first.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<EstacaoTeste> m_estacao;
};

void TstSatConfig::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    m_estacao.reset(new EstacaoTeste(*m_db, kEstacao));
    QVERIFY(m_estacao->ok());
    // A library folder inherited from the environment could hide the one the tests fill, which is
    // the station's own.
    qunsetenv("PDV_SAT_PASTA");
}

void TstSatConfig::cleanupTestCase()
{
    // The station was built on the database, so it goes first.
    m_estacao.reset();
    m_db.reset();
}

void TstSatConfig::init()
{
    // Rows saved by one test must not reach the next: ambienteNaoGravado ends by expecting no
    // stored environment, though layoutEAmbiente has saved one before it.
    QVERIFY(m_db->exec(QStringList{"delete from sat_config", "delete from config where tag in (3, 5, 34, 43, 44)"}));
    // These globals belong to the whole process and both the screen and the tests change them, so
    // each test starts from the same values: SAT off, layout 0.08, production, no coupon folder.
    gHostName = kEstacao;
    gSatAtivo = 0;
    gVersaoCfe = QStringLiteral("0.08");
    gAmbienteSat = QStringLiteral("PRODUCAO");
    gDirCupons.clear();
    // No library is the starting state; a test that needs one installs it before building the
    // screen.
    instalarLibsat(false);
}

// The answers are queued before the constructor runs, because a modal box opened inside it would
// hold this thread until something closed it.
std::unique_ptr<SatConfig> TstSatConfig::abrir(int respostas)
{
    ModalDriver driver;
    for (int i = 0; i < respostas; ++i)
        driver.responder(QMessageBox::Ok);
    std::unique_ptr<SatConfig> tela(new SatConfig(nullptr));
    // On failure QVERIFY2 executes a bare return, which does not compile in a function that
    // returns a value; the void lambda gives it a place to return from. The failure is recorded,
    // but the caller still receives the screen and goes on.
    [&] { QVERIFY2(driver.ok(), qPrintable(driver.relatorio())); }();
    return tela;
}

// Removes the old file in either case, so false leaves the folder without the library and true
// installs a fresh copy. A failed QVERIFY here returns only from this helper; the calling test
// continues, marked as failed.
void TstSatConfig::instalarLibsat(bool presente)
{
    const QString arquivo = QDir(m_estacao->pasta()).filePath("libsat.so");
    QFile::remove(arquivo);
    if (presente)
        QVERIFY(BibliotecasSat::instalar(BibliotecasSat::padrao(), m_estacao->pasta(), "libsat"));
}

// Reads the stored value directly from the table, not through the globals, so a test can tell what
// was saved from what the running program holds. A tag without a row is expected to read as empty
// text.
QString TstSatConfig::config(int tag)
{
    return m_db->valor(QStringLiteral("select valor from config where tag=%1").arg(tag)).toString();
}

void TstSatConfig::formulario()
{
    // Set before the screen is built, since both the field and the label are filled during
    // construction.
    gDirCupons = QStringLiteral("/srv/cupons");
    auto t = abrir();
    QCOMPARE(t->windowTitle(), QString("Configurar SAT"));
    auto *abas = w<QTabWidget>(t.get(), "tabWidget");
    QStringList titulos;
    for (int i = 0; i < abas->count(); ++i)
        titulos << abas->tabText(i);
    // The parentheses keep the commas of the braced list from being taken as separators of the
    // macro's arguments.
    QCOMPARE(titulos, (QStringList{"Teste SAT", "Envio de Cupons Fiscais", "SAT", "Itens",
                                   "Modo de Pagamento", "IBPT"}));
    QCOMPARE(abas->currentIndex(), 0);
    // The ampersand marks the shortcut letter and is part of what text() returns, so moving a
    // shortcut changes these expectations.
    QCOMPARE(w<QRadioButton>(t.get(), "radioButton_producao")->text(), QString("Produ&ção"));
    QCOMPARE(w<QRadioButton>(t.get(), "radioButton_007")->text(), QString("&Xml 0.07"));
    QCOMPARE(w<QRadioButton>(t.get(), "radioButton_008")->text(), QString("Xml &0.08"));
    QCOMPARE(w<QRadioButton>(t.get(), "radioButton_nao")->text(), QString("N&ão"));
    QCOMPARE(w<QPushButton>(t.get(), "pushButton_3")->text(), QString("Atualizar\nSoftware SAT"));
    QCOMPARE(w<QPushButton>(t.get(), "pushButton_gravarsat")->text(), QString("Gravar Dados"));
    QCOMPARE(w<QLineEdit>(t.get(), "lineEdit_codativacao")->echoMode(), QLineEdit::Password);
    QCOMPARE(w<QLineEdit>(t.get(), "lineEdit_codativacao")->placeholderText(),
             QString("cod de ativação"));
    QCOMPARE(w<QTextEdit>(t.get(), "textEdit_signac")->placeholderText(), QString("SIGN-AC"));
    // The widget's name is the failure message, so a broken field can be told from the others in
    // the loop.
    for (const char *nome : {"lineEdit_email", "lineEdit_filtroProdutos", "lineEdit_cean",
                             "lineEdit_ncm", "lineEdit_cfop", "lineEdit_cest", "lineEdit_picms",
                             "lineEdit_aliqpercpis", "lineEdit_aliqvalpis",
                             "lineEdit_aliqperccofins", "lineEdit_aliqvalcofins"})
        QVERIFY2(w<QLineEdit>(t.get(), nome)->isClearButtonEnabled(), nome);
    QVERIFY(!w<QLineEdit>(t.get(), "lineEdit_cnpjswhouse")->isClearButtonEnabled());
    QCOMPARE(w<QLineEdit>(t.get(), "lineEdit_cupomdir")->text(), QString("/srv/cupons"));
    // The coupon folder is only displayed here; the field cannot be edited.
    QVERIFY(!w<QLineEdit>(t.get(), "lineEdit_cupomdir")->isEnabled());
    QCOMPARE(w<QLabel>(t.get(), "label_dircupom")->text(), QString("/srv/cupons"));
    QCOMPARE(w<QCalendarWidget>(t.get(), "calendarWidget_datacupons")->minimumDate(),
             QDate(2018, 1, 1));
    QCOMPARE(w<QComboBox>(t.get(), "comboBox_filtrartipo")->itemText(0), QString("Mostrar tudo"));

    // A second screen is needed to see the empty folder, as the first one already took its text
    // from the old value.
    gDirCupons.clear();
    auto sem = abrir();
    QCOMPARE(w<QLabel>(sem.get(), "label_dircupom")->text(),
             QString("diretorio para gravação de cupons indefinido!!!!"));
}

void TstSatConfig::listas_data()
{
    // Each row gives the combo's name, its codes in display order, and the texts of the first and
    // last entries.
    QTest::addColumn<QString>("combo");
    QTest::addColumn<QStringList>("dados");
    QTest::addColumn<QString>("primeiro");
    QTest::addColumn<QString>("ultimo");

    QTest::newRow("rateio") << "comboBox_descontoissqn" << QStringList{"", "S", "N"}
                            << "Ind. rateio de desconto"
                            << "Desconto NÃO será rateado entre itens ISSQN";
    // Here the code equals the position, so choosing index 3 in gravarDados stores 3.
    QTest::newRow("regime") << "comboBox_regespissqn"
                            << QStringList{"0", "1", "2", "3", "4", "5"}
                            << "Escolha seu regime de tributação"
                            << "MicroEmpresário Individual (MEI)";
    // The opening prompt carries -9999 rather than an empty code, unlike the rateio list above.
    QTest::newRow("ICMS") << "comboBox_icms"
                          << QStringList{"-9999", "00", "20", "90", "40", "41", "50", "60"}
                          << "Escolha sua opção"
                          << "60-ICMS cobrado anteriormente por subst. trib.";
    QTest::newRow("CSOSN") << "comboBox_csosn"
                           << QStringList{"-9999", "102", "300", "400", "500", "900"}
                           << "Escolha sua opção" << "900-Outros";
    QTest::newRow("origem") << "comboBox_origem"
                            << QStringList{"-9999", "0", "1", "2", "3", "4", "5", "6", "7", "8"}
                            << "Escolha sua opção"
                            << "8-Nacional com conteúdo superior a 70% importado";
    // The codes are not in numeric order: 05 stands before 03. The comparison goes position by
    // position, so sorting the entries would fail the test.
    QTest::newRow("PIS") << "comboBox_piscst"
                         << QStringList{"-9999", "01", "05", "03", "04", "06", "07", "08", "09",
                                        "49", "99", "9999"}
                         << "Escolha sua opção" << "PIS Substituição Tributária";
    QTest::newRow("COFINS") << "comboBox_cstcofins"
                            << QStringList{"-9999", "01", "02", "05", "03", "04", "06", "07",
                                           "08", "09", "49", "99", "9999"}
                            << "Escolha sua opção" << "COFINS Substituição Tributária";
}

void TstSatConfig::listas()
{
    QFETCH(QString, combo);
    QFETCH(QStringList, dados);
    QFETCH(QString, primeiro);
    QFETCH(QString, ultimo);
    auto t = abrir();
    auto *c = w<QComboBox>(t.get(), qPrintable(combo));
    QCOMPARE(dadosCombo(c), dados);
    QCOMPARE(c->itemText(0), primeiro);
    // With the code list already matched, its length is known to be right, so this text belongs to
    // the last expected code.
    QCOMPARE(c->itemText(c->count() - 1), ultimo);
    // Checks one real choice besides the two ends: code 00 must sit beside its own description.
    if (combo == QLatin1String("comboBox_icms"))
        QCOMPARE(c->itemText(1), QString("00-Tributada integralmente"));
}

// A station without a row: empty fields, SAT off for the session, and the
// switch asks for the settings first.
void TstSatConfig::semLinha()
{
    // A leftover from an earlier session: the screen has to reset it to 0, and a constructor that
    // merely left it alone would be caught.
    gSatAtivo = 2;
    auto t = abrir();
    QCOMPARE(gSatAtivo, 0);
    QVERIFY(w<QLineEdit>(t.get(), "lineEdit_cnpjswhouse")->text().isEmpty());
    QVERIFY(w<QLineEdit>(t.get(), "lineEdit_codativacao")->text().isEmpty());
    QVERIFY(w<QTextEdit>(t.get(), "textEdit_signac")->toPlainText().isEmpty());
    QCOMPARE(w<QComboBox>(t.get(), "comboBox_descontoissqn")->currentIndex(), 0);
    QCOMPARE(w<QComboBox>(t.get(), "comboBox_regespissqn")->currentIndex(), 0);
    QVERIFY(w<QRadioButton>(t.get(), "radioButton_nao")->isChecked());

    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    // The box opens inside this click, so its answer had to be queued beforehand.
    w<QRadioButton>(t.get(), "radioButton_sim")->click();
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"SAT Config"});
    QCOMPARE(driver.textos(), QStringList{"Configuração de SAT não encontrada!"});
    QCOMPARE(gSatAtivo, 0);
    // The refused switch goes back to "Não", and the count below shows that the click created no
    // row.
    QVERIFY(w<QRadioButton>(t.get(), "radioButton_nao")->isChecked());
    QCOMPARE(m_db->contar("sat_config"), 0);
}

// The first save inserts the station's row (off), the code enciphered; the
// screen shows it back, masked.
void TstSatConfig::gravarDados()
{
    // The space in the middle is deliberate. Saving trims only the ends, so "  8765 4321 " must
    // come back as "8765 4321".
    const QString codigo = QStringLiteral("8765 4321");
    {
        // This scope destroys the first screen, so the values checked on the next one can only
        // come from what was stored.
        auto t = abrir();
        w<QLineEdit>(t.get(), "lineEdit_cnpjswhouse")->setText(" 12345678000199 ");
        w<QLineEdit>(t.get(), "lineEdit_codativacao")->setText("  " + codigo + " ");
        w<QTextEdit>(t.get(), "textEdit_signac")->setPlainText(" ASSINATURA DO AC ");
        // Index 2 is the entry with code N and index 3 the one with code 3, as listas_data lists
        // them; the stored columns hold those codes.
        w<QComboBox>(t.get(), "comboBox_descontoissqn")->setCurrentIndex(2);
        w<QComboBox>(t.get(), "comboBox_regespissqn")->setCurrentIndex(3);
        ModalDriver driver;
        driver.responder(QMessageBox::Ok);
        w<QPushButton>(t.get(), "pushButton_gravarsat")->click();
        QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.titulos(), QStringList{"Cardápio"});
        QCOMPARE(driver.textos(), QStringList{"Itens gravados com sucesso!"});
    }
    QCOMPARE(m_db->contar("sat_config"), 1);
    QCOMPARE(m_db->valor("select cnpj_sh from sat_config").toString(), QString("12345678000199"));
    QCOMPARE(m_db->valor("select sign_ac from sat_config").toString(), QString("ASSINATURA DO AC"));
    QCOMPARE(m_db->valor("select indratissqn from sat_config").toString(), QString("N"));
    QCOMPARE(m_db->valor("select regtribissqn from sat_config").toInt(), 3);
    // Saving the settings does not switch SAT on; that is left to the radio buttons.
    QCOMPARE(m_db->valor("select ativo from sat_config").toInt(), 0);
    QCOMPARE(m_db->valor("select hostname from sat_config").toString(), kEstacao);
    const QString guardado = m_db->valor("select codativacao from sat_config").toString();
    // Looks for the first half only, so a value that kept part of the code readable fails as well.
    // The next line proves that it can still be recovered whole.
    QVERIFY(!guardado.contains("8765"));
    QCOMPARE(Segredo::revelar(guardado), codigo);

    auto t = abrir();
    QCOMPARE(w<QLineEdit>(t.get(), "lineEdit_cnpjswhouse")->text(), QString("12345678000199"));
    auto *campo = w<QLineEdit>(t.get(), "lineEdit_codativacao");
    QCOMPARE(campo->text(), codigo);
    QCOMPARE(campo->echoMode(), QLineEdit::Password);
    QCOMPARE(w<QComboBox>(t.get(), "comboBox_descontoissqn")->currentData().toString(),
             QString("N"));
    QCOMPARE(w<QComboBox>(t.get(), "comboBox_regespissqn")->currentData().toInt(), 3);
    QCOMPARE(w<QTextEdit>(t.get(), "textEdit_signac")->toPlainText(), QString("ASSINATURA DO AC"));

    // A second save updates the same row.
    w<QLineEdit>(t.get(), "lineEdit_cnpjswhouse")->setText("99888777000166");
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    w<QPushButton>(t.get(), "pushButton_gravarsat")->click();
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(m_db->contar("sat_config"), 1);
    QCOMPARE(m_db->valor("select cnpj_sh from sat_config").toString(), QString("99888777000166"));
}

void TstSatConfig::gravarDadosFalha()
{
    auto t = abrir();
    GatilhosFalha falha(*m_db);
    // init left no row for this station, so the save has to insert one; a trigger on updates alone
    // would never fire here.
    QVERIFY(falha.criar("sat_config", "before insert"));
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    w<QPushButton>(t.get(), "pushButton_gravarsat")->click();
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"SAT Config"});
    QCOMPARE(driver.textos(), QStringList{"Erro na gravação de dados!"});
    // The error box is not enough: nothing may remain of the failed save.
    QCOMPARE(m_db->contar("sat_config"), 0);
}

void TstSatConfig::ligarDesligar_data()
{
    // libsat says whether the library is there at the moment of the click, ativo is what the row
    // must hold afterwards, and tipo is what gSatAtivo must hold.
    QTest::addColumn<QString>("botao");
    QTest::addColumn<bool>("libsat");
    QTest::addColumn<int>("ativo");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QStringList>("textos");

    QTest::newRow("Sim, biblioteca padrão") << "radioButton_sim" << true << 1 << 2 << QStringList();
    // The stored switch and the session part ways here: the row becomes 1 while gSatAtivo stays 0,
    // since there is no library to use.
    QTest::newRow("Sim, sem biblioteca")
        << "radioButton_sim" << false << 1 << 0
        << QStringList{"A Biblioteca SAT não foi encontrada "};
    QTest::newRow("Não") << "radioButton_nao" << true << 0 << 0 << QStringList();
}

// "Sim" stores the station on and takes the kind of library found (0 when
// none, after the warning); "Não" stores it off.
void TstSatConfig::ligarDesligar()
{
    QFETCH(QString, botao);
    QFETCH(bool, libsat);
    QFETCH(int, ativo);
    QFETCH(int, tipo);
    QFETCH(QStringList, textos);
    // Starts from the opposite state, so the click makes a real change: clicking a radio button
    // that is already checked toggles nothing.
    const int inicial = botao == QLatin1String("radioButton_nao") ? 1 : 0;
    // The second station's row is there to show that the switch writes only to its own host name;
    // it must still be 1 at the end.
    QVERIFY(m_db->exec(QStringLiteral("insert into sat_config (hostname, ativo) values "
                                      "('caixa-1', %1), ('outra', 1)")
                           .arg(inicial)));
    // Installed for every row while the screen is being built. For "Não" the station starts on,
    // and without a library the constructor would show its warning, which abrir does not expect
    // here.
    instalarLibsat(true);
    auto t = abrir();
    QCOMPARE(gSatAtivo, inicial ? 2 : 0);
    // Only now does the row's own condition apply, so a missing library is noticed by the click
    // and not by the constructor.
    instalarLibsat(libsat);

    ModalDriver driver;
    for (int i = 0; i < textos.size(); ++i)
        driver.responder(QMessageBox::Ok);
    w<QRadioButton>(t.get(), qPrintable(botao))->click();
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos(), textos);
    QCOMPARE(m_db->valor("select ativo from sat_config where hostname='caixa-1'").toInt(), ativo);
    QCOMPARE(m_db->valor("select ativo from sat_config where hostname='outra'").toInt(), 1);
    QCOMPARE(gSatAtivo, tipo);
    QVERIFY(w<QRadioButton>(t.get(), ativo ? "radioButton_sim" : "radioButton_nao")->isChecked());
}

// Opening on a station switched on loads its library; without one the
// warning comes during construction and SAT stays off.
void TstSatConfig::abrirComSatLigado()
{
    QVERIFY(m_db->exec("insert into sat_config (hostname, ativo) values ('caixa-1', 1)"));
    instalarLibsat(true);
    {
        auto t = abrir();
        QCOMPARE(gSatAtivo, 2);
        QVERIFY(w<QRadioButton>(t.get(), "radioButton_sim")->isChecked());
    }
    instalarLibsat(false);
    // One answer is queued for the warning. gSatAtivo still holds 2 from the first screen, so the
    // 0 checked next shows that the constructor cleared it.
    auto t = abrir(1);
    QCOMPARE(gSatAtivo, 0);
    // The missing library affects only the session: the button and the stored switch both stay on.
    QVERIFY(w<QRadioButton>(t.get(), "radioButton_sim")->isChecked());
    QCOMPARE(m_db->valor("select ativo from sat_config").toInt(), 1);
}

void TstSatConfig::layoutEAmbiente()
{
    {
        auto t = abrir();
        QVERIFY(w<QRadioButton>(t.get(), "radioButton_008")->isChecked());
        QVERIFY(w<QRadioButton>(t.get(), "radioButton_producao")->isChecked());
        // These two buttons save at once, with no save button and no box; each click must reach
        // both the table and its global.
        w<QRadioButton>(t.get(), "radioButton_007")->click();
        w<QRadioButton>(t.get(), "radioButton_desenvolvimento")->click();
    }
    QCOMPARE(config(TagConfig::versaoLayoutCfe), QString("0.07"));
    QCOMPARE(gVersaoCfe, QString("0.07"));
    QCOMPARE(config(TagConfig::ambienteSat), QString("DESENVOLVIMENTO"));
    QCOMPARE(gAmbienteSat, QString("DESENVOLVIMENTO"));
    // Built again to see that the choices are shown back, and then changed once more, this time
    // with a value already stored for each tag.
    auto t = abrir();
    QVERIFY(w<QRadioButton>(t.get(), "radioButton_007")->isChecked());
    QVERIFY(!w<QRadioButton>(t.get(), "radioButton_008")->isChecked());
    QVERIFY(w<QRadioButton>(t.get(), "radioButton_desenvolvimento")->isChecked());
    w<QRadioButton>(t.get(), "radioButton_008")->click();
    w<QRadioButton>(t.get(), "radioButton_producao")->click();
    QCOMPARE(config(TagConfig::versaoLayoutCfe), QString("0.08"));
    QCOMPARE(config(TagConfig::ambienteSat), QString("PRODUCAO"));
    QCOMPARE(gAmbienteSat, QString("PRODUCAO"));
}

// Stored values that match no entry leave the controls without a choice.
void TstSatConfig::ajustesGuardados()
{
    // Neither layout button stands for this value, so neither may be checked.
    gVersaoCfe = QStringLiteral("0.09");
    gAmbienteSat = QString();
    // Neither value has an entry: the match is case-sensitive, so 'n' is not N, and 9 lies outside
    // the codes 0 to 5. Both combos end at index -1, not at their prompt, which is index 0.
    QVERIFY(m_db->exec("insert into sat_config (hostname, ativo, indratissqn, regtribissqn) "
                       "values ('caixa-1', 0, 'n', 9)"));
    auto t = abrir();
    QVERIFY(!w<QRadioButton>(t.get(), "radioButton_007")->isChecked());
    QVERIFY(!w<QRadioButton>(t.get(), "radioButton_008")->isChecked());
    // The environment differs from the other settings: when empty it shows as development instead
    // of leaving both buttons unchecked.
    QVERIFY(w<QRadioButton>(t.get(), "radioButton_desenvolvimento")->isChecked());
    QCOMPARE(w<QComboBox>(t.get(), "comboBox_descontoissqn")->currentIndex(), -1);
    QCOMPARE(w<QComboBox>(t.get(), "comboBox_regespissqn")->currentIndex(), -1);
}

// A setting that was not stored changes nothing in the running program.
void TstSatConfig::ambienteNaoGravado()
{
    auto t = abrir();
    GatilhosFalha falha(*m_db);
    // Both statements are blocked, so the save fails whichever one it tries. The triggers come
    // after the screen is built, leaving only the click to meet them.
    QVERIFY(falha.criar("config", "before insert"));
    QVERIFY(falha.criar("config", "before update"));
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    w<QRadioButton>(t.get(), "radioButton_desenvolvimento")->click();
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos(), QStringList{"Erro na gravação de dados!"});
    QCOMPARE(gAmbienteSat, QString("PRODUCAO"));
    // The click had already moved the selection, so the screen must put it back to match the
    // unchanged global.
    QVERIFY(w<QRadioButton>(t.get(), "radioButton_producao")->isChecked());
    QVERIFY(!w<QRadioButton>(t.get(), "radioButton_desenvolvimento")->isChecked());
    QVERIFY(config(TagConfig::ambienteSat).isEmpty());
}

// Supplies main with the application object the widgets need. The moc file is included after it
// because the Q_OBJECT class lives in a .cpp, and without its generated code the test would not
// link.
QTEST_MAIN(TstSatConfig)
#include "tst_satconfig.moc"
