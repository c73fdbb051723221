/*
 * Drives the printer setup screen through its real widgets and checks what it leaves in the
 * database, in the form and in the program's global settings. The tests share one test database,
 * and before each run the tables are refilled with the same two printers and the station's globals
 * are reset, so the expected counts start from two. A test opens the screen, fills or clicks
 * widgets found by object name, then compares rows, table cells or globals. Where a message box is
 * expected, a ModalDriver gets its answer before the click that opens the box, and the box's title
 * and text are read from it afterwards. Globals that steer the screen are set before it is built
 * or opened.
 */
#include "core/globais.h"
#include "core/segredo.h"
#include "data/queryutility_config.h"
#include "data/queryutility_impressao.h"
#include "printing/impressoras.h"
#include "printing/impressorassistema.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/testdatabase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

namespace {

// The station the tests run as. The SQL text below repeats it as the literal 'st1', so the two
// have to change together.
const QString kHost = QStringLiteral("st1");

// Takes the screen by reference, so test code can pass a local widget. The leading :: picks the
// global helper, which takes a pointer, instead of this wrapper.
template <typename T>
T *filho(QWidget &tela, const char *nome)
{
    return ::filho<T>(&tela, nome);
}

// Sends a real mouse click to the middle of the button, so a disabled button does not react, as
// for a user. Calling click() or the slot would skip part of that path.
void clicar(QWidget &tela, const char *botao)
{
    QTest::mouseClick(filho<QAbstractButton>(tela, botao), Qt::LeftButton);
}

// setText() emits textChanged but not textEdited, so a slot tied to textEdited does not run here.
void texto(QWidget &tela, const char *campo, const QString &valor)
{
    filho<QLineEdit>(tela, campo)->setText(valor);
}

// Clicks the printer table's row whose "Nome Sistema" is `nome`.
bool clicarImpressora(QWidget &tela, const QString &nome)
{
    QTableWidget *tabela = filho<QTableWidget>(tela, "tableWidget_impressoras");
    for (int linha = 0; linha < tabela->rowCount(); ++linha) {
        if (tabela->item(linha, 0)->text() != nome)
            continue;
        // Column 0 identifies the row, and the click lands on column 1 of it. The rectangle is in
        // viewport coordinates, so the event has to go to the viewport and not to the table.
        // Nothing scrolls here: the row has to be in view.
        const QRect area = tabela->visualItemRect(tabela->item(linha, 1));
        QTest::mouseClick(tabela->viewport(), Qt::LeftButton, {}, area.center());
        return true;
    }
    return false;
}

// Reads one cell of the printer with the given system name. The tests use column 3 for the host, 4
// for the path and 7 for the drawer.
QString celula(QWidget &tela, const QString &nome, int coluna)
{
    QTableWidget *tabela = filho<QTableWidget>(tela, "tableWidget_impressoras");
    for (int linha = 0; linha < tabela->rowCount(); ++linha) {
        if (tabela->item(linha, 0)->text() == nome)
            return tabela->item(linha, coluna)->text();
    }
    // A text no cell holds, so a missing row fails the comparison instead of passing for an empty
    // cell.
    return QStringLiteral("<sem linha>");
}

// Packs the five boxes into one text, a digit each, in the order of the list below: main ticket,
// chapa, cozinha, bebidas, drawer. "10101" means main ticket, cozinha and drawer are checked.
QString setores(QWidget &tela)
{
    QString s;
    for (const char *caixa : {"checkBox_principal", "checkBox_chapa", "checkBox_cozinha",
                              "checkBox_bebidas", "checkBox_gaveta"})
        s += filho<QCheckBox>(tela, caixa)->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}

} // namespace

// Qt Test runs the private slots in the order declared. A slot ending in _data fills the rows its
// namesake is run with, and init() and cleanup() go round each row, so no row sees what another
// one wrote.
class TstImpressoras : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void gravarAtualizarESelecionar();
    void gravarRecusado_data();
    void gravarRecusado();
    void detectar();
    void apagarDepoisInsere();
    void varejoSoCupom();
    void lugarDeImpressao();
    void modoDeImpressao_data();
    void modoDeImpressao();
    void brokerSalvo();
    void larguraSistema_data();
    void larguraSistema();
    void servidores();
    void servidorRecusado_data();
    void servidorRecusado();
    void bibliotecaTanca();

private:
    QString config(int tag) { return m_db->valor(QStringLiteral("select valor from config where tag=%1").arg(tag)).toString(); }
    // Counts rows instead of reading the value, so a tag that was not written is told from one
    // stored with an empty text.
    bool temConfig(int tag) { return m_db->contar(QStringLiteral("config"), QStringLiteral("tag=%1").arg(tag)) > 0; }
    // IniciarTela() comes before show(), so the screen appears already loaded. Showing it matters
    // to the tests: row clicks need laid out tables, and isVisible() is false for every child of a
    // hidden window.
    void abrir(Impressoras &tela)
    {
        tela.IniciarTela(nullptr);
        tela.show();
    }

    QScopedPointer<TestDatabase> m_db;
    // The globals as they were before the first test; cleanup() puts them back after each one.
    int m_modoAntes = 0;
    int m_colunasAntes = 0;
};

// Runs once, ahead of the first init(), so the globals are saved before a test changes them. If
// the database cannot be opened, the failure here stops the tests from running.
void TstImpressoras::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    m_modoAntes = gModoSpooler;
    m_colunasAntes = gColunasPrtSistema;
}

void TstImpressoras::init()
{
    // The two printers cover different cases. Cozinha belongs to another station, has a path with
    // no colon and a drawer value of 2; Caixa belongs to this station, has a mask that is not a
    // number and no drawer. Tag 71 gets a width so that opening the screen does not have to store
    // its default for a missing one.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("delete from impressoras"), QStringLiteral("delete from lugar_prt"),
        QStringLiteral("delete from servidores"), QStringLiteral("delete from config"),
        QStringLiteral("insert into config (tag, valor) values (71, '48')"),
        QStringLiteral("insert into impressoras (nome_sistema, printer_name, hostname, path,"
                       " fabricante, modelo, gaveta) values"
                       " ('Cozinha','Cozinha','st2','COM4',6,'Epson TM-T20',2),"
                       " ('Caixa','Caixa','st1','COM5:x',3,'Bematech',0)")}));
    gHostName = kHost;
    gTipoLoja = 0;
    gModoSpooler = 0;
    gTpLibEstado = 0;
}

// Qt Test calls this after a failed test too, so a fake list of system printers or a changed mode
// does not reach the next test.
void TstImpressoras::cleanup()
{
    restaurarImpressorasSistema();
    gModoSpooler = m_modoAntes;
    gColunasPrtSistema = m_colunasAntes;
    gTipoLoja = 0;
}

void TstImpressoras::gravarAtualizarESelecionar()
{
    Impressoras tela;
    abrir(tela);
    // Any drawer value other than 0 should show as "Sim": the 2 stored here does, and so does the
    // 1 the screen itself writes further down.
    QCOMPARE(celula(tela, QStringLiteral("Cozinha"), 7), QStringLiteral("Sim"));   // gaveta 2
    QCOMPARE(celula(tela, QStringLiteral("Caixa"), 7), QStringLiteral("Não"));

    // No row has been clicked, so saving inserts, and the typed name becomes both the system name
    // and the printer name.
    texto(tela, "lineEdit_printername", QStringLiteral("Bar"));
    clicar(tela, "pushButton_cadHost");
    QCOMPARE(filho<QLineEdit>(tela, "lineEdit_hostname")->text(), kHost);
    texto(tela, "lineEdit_path", QStringLiteral("COM3"));
    filho<QComboBox>(tela, "comboBox_modelo")->setCurrentIndex(3);
    filho<QCheckBox>(tela, "checkBox_gaveta")->setChecked(true);
    filho<QCheckBox>(tela, "checkBox_principal")->setChecked(true);
    filho<QCheckBox>(tela, "checkBox_cozinha")->setChecked(true);
    clicar(tela, "pushButton_salvar");

    // The path column holds the port, a colon and a sum of sector bits. Main ticket is 1 and
    // cozinha is 4, which gives 'COM3:5'. The drawer is not in the mask but in its own column. The
    // model's position in the box, 3, is stored next to its text.
    QCOMPARE(m_db->contar(QStringLiteral("impressoras"),
                          QStringLiteral("nome_sistema='Bar' and printer_name='Bar' and hostname='st1'"
                                         " and path='COM3:5' and fabricante=3 and modelo='Bematech'"
                                         " and gaveta=1")),
             1);
    QCOMPARE(celula(tela, QStringLiteral("Bar"), 7), QStringLiteral("Sim"));
    QCOMPARE(celula(tela, QStringLiteral("Bar"), 4), QStringLiteral("COM3:5"));
    // After a save the form is emptied, so the values checked after the next click come from the
    // stored row and not from what was typed.
    QCOMPARE(setores(tela), QStringLiteral("00000"));
    QCOMPARE(filho<QLineEdit>(tela, "lineEdit_printername")->text(), QString());

    QVERIFY(clicarImpressora(tela, QStringLiteral("Bar")));
    QCOMPARE(filho<QLineEdit>(tela, "lineEdit_printername")->text(), QStringLiteral("Bar"));
    QCOMPARE(filho<QLineEdit>(tela, "lineEdit_hostname")->text(), kHost);
    // The screen splits the stored 'COM3:5' again: the port goes to the field, and the 5 goes back
    // to the boxes as 1 + 4.
    QCOMPARE(filho<QLineEdit>(tela, "lineEdit_path")->text(), QStringLiteral("COM3"));
    QCOMPARE(filho<QComboBox>(tela, "comboBox_modelo")->currentText(), QStringLiteral("Bematech"));
    QCOMPARE(setores(tela), QStringLiteral("10101"));

    // An update keeps the system name.
    texto(tela, "lineEdit_printername", QStringLiteral("Bar do salão"));
    // Bebidas adds bit 8 to the mask, so the path goes from 5 to 13 while the port stays.
    filho<QCheckBox>(tela, "checkBox_bebidas")->setChecked(true);
    clicar(tela, "pushButton_salvar");
    QCOMPARE(m_db->contar(QStringLiteral("impressoras"),
                          QStringLiteral("nome_sistema='Bar' and printer_name='Bar do salão'"
                                         " and path='COM3:13'")),
             1);
    // Two seeded printers plus Bar: the second save changed the row and did not add one.
    QCOMPARE(m_db->contar(QStringLiteral("impressoras")), 3);

    // A path without colon: main ticket only; a mask that is not a number: none.
    QVERIFY(clicarImpressora(tela, QStringLiteral("Cozinha")));
    QCOMPARE(setores(tela), QStringLiteral("10001"));
    QCOMPARE(filho<QComboBox>(tela, "comboBox_modelo")->currentText(), QStringLiteral("Epson TM-T20"));
    QVERIFY(clicarImpressora(tela, QStringLiteral("Caixa")));
    QCOMPARE(setores(tela), QStringLiteral("00000"));
    QCOMPARE(filho<QLineEdit>(tela, "lineEdit_path")->text(), QStringLiteral("COM5"));
}

void TstImpressoras::gravarRecusado_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("mensagem");

    QTest::newRow("sem linha e sem nome") << "" << "Atualizar Impressoras"
                                          << "Nenhuma impressora selecionada";
    // Jobs find a printer by its system name: a second one of the same name would get none.
    QTest::newRow("nome repetido") << "Cozinha" << "Atualizar Impressoras"
                                   << "Já existe uma impressora com este nome!";
}

// Host and path are filled in, so the name alone is what the screen can object to. The count of
// two shows that nothing was written after the message.
void TstImpressoras::gravarRecusado()
{
    QFETCH(QString, nome);
    QFETCH(QString, titulo);
    QFETCH(QString, mensagem);

    Impressoras tela;
    abrir(tela);
    texto(tela, "lineEdit_printername", nome);
    texto(tela, "lineEdit_hostname", kHost);
    texto(tela, "lineEdit_path", QStringLiteral("COM9"));
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    clicar(tela, "pushButton_salvar");
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{titulo});
    QCOMPARE(driver.textos(), QStringList{mensagem});
    QCOMPARE(m_db->contar(QStringLiteral("impressoras")), 2);
}

void TstImpressoras::detectar()
{
    // Replaces the system's printer list with a fixed one; the two other hooks are left empty.
    // "Cozinha" is already in the table, though under another host, so detection should add HP1
    // alone: 2 + 1 = 3.
    instalarImpressorasSistema({[]() { return QStringList{"HP1", "Cozinha"}; }, {}, {}});
    Impressoras tela;
    abrir(tela);
    clicar(tela, "pushButton_detectar");
    QCOMPARE(m_db->contar(QStringLiteral("impressoras")), 3);
    QCOMPARE(m_db->contar(QStringLiteral("impressoras"),
                          QStringLiteral("nome_sistema='HP1' and printer_name='HP1' and hostname='st1'"
                                         " and path='' and fabricante=0 and gaveta=0 and modelo=''")),
             1);
    QCOMPARE(celula(tela, QStringLiteral("HP1"), 3), kHost);
    // A second detection adds nothing.
    clicar(tela, "pushButton_detectar");
    QCOMPARE(m_db->contar(QStringLiteral("impressoras")), 3);
}

// Follows the selection through a delete: without one the button just warns, "Não" keeps the row,
// and "Sim" removes it and clears the selection. Each block has its own driver, so the texts
// compared belong to that one dialog.
void TstImpressoras::apagarDepoisInsere()
{
    Impressoras tela;
    abrir(tela);
    {
        ModalDriver driver;
        driver.responder(QMessageBox::Ok);
        clicar(tela, "pushButton_detectar_2");
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.textos(), QStringList{QStringLiteral("Nenhuma impressora selecionada")});
    }
    QVERIFY(clicarImpressora(tela, QStringLiteral("Caixa")));
    {
        ModalDriver driver;
        driver.responderTexto(QStringLiteral("Não"));
        clicar(tela, "pushButton_detectar_2");
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(m_db->contar(QStringLiteral("impressoras")), 2);
    }
    {
        ModalDriver driver;
        driver.responderTexto(QStringLiteral("Sim"));
        clicar(tela, "pushButton_detectar_2");
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.titulos(), QStringList{QStringLiteral("Apagar Impressora")});
        QCOMPARE(driver.textos(), QStringList{QStringLiteral("Confirma apagar impressora selecionada?")});
    }
    QCOMPARE(m_db->contar(QStringLiteral("impressoras"), QStringLiteral("nome_sistema='Caixa'")), 0);

    // Nothing is selected any more: "Gravar" inserts.
    texto(tela, "lineEdit_printername", QStringLiteral("Nova"));
    clicar(tela, "pushButton_salvar");
    // Cozinha is left after the delete, so two rows mean that Nova was inserted. Had the deleted
    // printer still counted as selected, the save would have been an update.
    QCOMPARE(m_db->contar(QStringLiteral("impressoras")), 2);
    QCOMPARE(m_db->contar(QStringLiteral("impressoras"), QStringLiteral("nome_sistema='Nova'")), 1);
}

void TstImpressoras::varejoSoCupom()
{
    // Has to be set before the screen is built and opened, since the shop type decides which
    // sector boxes it offers.
    gTipoLoja = 1;
    Impressoras tela;
    abrir(tela);
    for (const char *caixa : {"checkBox_chapa", "checkBox_cozinha", "checkBox_bebidas"})
        QVERIFY(!filho<QCheckBox>(tela, caixa)->isVisible());
    // In this shop type the main ticket is the one sector left, so its box is checked and locked.
    QCheckBox *cupom = filho<QCheckBox>(tela, "checkBox_principal");
    QVERIFY(cupom->isChecked());
    QVERIFY(!cupom->isEnabled());

    texto(tela, "lineEdit_printername", QStringLiteral("Loja"));
    clicar(tela, "pushButton_salvar");
    // The port was left empty and main ticket is bit 1, so the path is just ':1'.
    QCOMPARE(m_db->contar(QStringLiteral("impressoras"),
                          QStringLiteral("nome_sistema='Loja' and path=':1'")), 1);
    // In the other shop type a save clears all the boxes. Here the main ticket has to survive
    // that, because the user could not check a disabled box again.
    QVERIFY(cupom->isChecked());
    QVERIFY(!cupom->isEnabled());
}

void TstImpressoras::lugarDeImpressao()
{
    // Gives another station a printer for the same button, to show at the end that this station's
    // changes leave it alone.
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into lugar_prt (cod_botao, id_impressora, hostname) select 15, id_impressora, 'st2'"
        " from impressoras where nome_sistema='Caixa'")));
    Impressoras tela;
    abrir(tela);
    QComboBox *combo = filho<QComboBox>(tela, "comboBox_prtcomanda");
    const int caixa = combo->findText(QStringLiteral("Caixa:st1"));
    // Entries read "name:host". Index 0 is "Não Imprimir" and findText() returns -1 for no match,
    // so a real printer is above 0.
    QVERIFY(caixa > 0);
    combo->setCurrentIndex(caixa);
    // setCurrentIndex() does not emit activated, which Qt keeps for a choice made by the user, so
    // the signal is emitted by hand. The admin box below uses the overload that carries the text.
    QVERIFY(QMetaObject::invokeMethod(combo, "activated", Q_ARG(int, caixa)));
    QCOMPARE(QueryUtility::LerImpressoraBotao(15, kHost), QStringLiteral("Caixa"));
    QCOMPARE(combo->currentText(), QStringLiteral("Caixa:st1"));

    QComboBox *admin = filho<QComboBox>(tela, "comboBox_admin");
    admin->setCurrentIndex(admin->findText(QStringLiteral("Cozinha:st2")));
    QVERIFY(QMetaObject::invokeMethod(admin, "activated", Q_ARG(QString, admin->currentText())));
    QCOMPARE(QueryUtility::LerImpressoraBotao(23, kHost), QStringLiteral("Cozinha"));

    combo->setCurrentIndex(0);   // "Não Imprimir"
    QVERIFY(QMetaObject::invokeMethod(combo, "activated", Q_ARG(int, 0)));
    // Choosing "Não Imprimir" leaves this station with no printer for button 15, while the row of
    // 'st2' still answers with Caixa.
    QCOMPARE(QueryUtility::LerImpressoraBotao(15, kHost), QString());
    QCOMPARE(QueryUtility::LerImpressoraBotao(15, QStringLiteral("st2")), QStringLiteral("Caixa"));
}

// Modes are 0 tempo, 1 evento, 2 broker and 3 server. A broker mode with no host stored falls back
// to 0, and that 0 is saved. A mode outside the range, 7 here, checks no button, writes nothing
// and leaves the global as it was.
void TstImpressoras::modoDeImpressao_data()
{
    QTest::addColumn<int>("modoInicial");
    QTest::addColumn<QString>("brokerHost");
    QTest::addColumn<QString>("marcado");      // empty: none
    QTest::addColumn<QString>("tag40");        // empty: not written
    QTest::addColumn<bool>("brokerLigado");

    QTest::newRow("tempo") << 0 << "" << "radioButton_tempo" << "0" << false;
    QTest::newRow("servidor") << 3 << "" << "radioButton_server" << "3" << false;
    QTest::newRow("broker sem host cai para tempo") << 2 << "" << "radioButton_tempo" << "0" << false;
    QTest::newRow("broker com host") << 2 << "10.0.0.5" << "radioButton_broker" << "2" << true;
    QTest::newRow("modo fora da faixa") << 7 << "10.0.0.5" << "" << "" << true;
}

void TstImpressoras::modoDeImpressao()
{
    QFETCH(int, modoInicial);
    QFETCH(QString, brokerHost);
    QFETCH(QString, marcado);
    QFETCH(QString, tag40);
    QFETCH(bool, brokerLigado);

    // Tag 35 is the broker's host. It is stored before the screen is built because it decides
    // whether "Broker" can be chosen.
    QVERIFY(QueryUtility::GravarConfig(35, brokerHost));
    gModoSpooler = modoInicial;
    Impressoras tela;
    abrir(tela);
    // Compares all four buttons, so a second checked one fails as well. With an empty `marcado` no
    // name matches, and all four have to be off.
    for (const char *radio : {"radioButton_tempo", "radioButton_evento", "radioButton_broker",
                              "radioButton_server"})
        QCOMPARE(filho<QRadioButton>(tela, radio)->isChecked(), marcado == QLatin1String(radio));
    QCOMPARE(filho<QRadioButton>(tela, "radioButton_broker")->isEnabled(), brokerLigado);
    // init() emptied the config table, so a row for tag 40 at this point was written by opening
    // the screen.
    QCOMPARE(temConfig(40), !tag40.isEmpty());
    if (!tag40.isEmpty()) {
        QCOMPARE(config(40), tag40);
        QCOMPARE(gModoSpooler, tag40.toInt());
    } else {
        QCOMPARE(gModoSpooler, modoInicial);
    }

    // Evento is not the starting mode of any row, and server is clicked after it, so both clicks
    // change the selection. Each is stored at once, with no save button.
    clicar(tela, "radioButton_evento");
    QCOMPARE(config(40), QStringLiteral("1"));
    QCOMPARE(gModoSpooler, 1);
    clicar(tela, "radioButton_server");
    QCOMPARE(config(40), QStringLiteral("3"));
    QCOMPARE(gModoSpooler, 3);
}

void TstImpressoras::brokerSalvo()
{
    // Broker mode with no host stored: the screen falls back to tempo when it opens, and the
    // broker button stays off until a host is saved.
    gModoSpooler = 2;
    Impressoras tela;
    abrir(tela);
    QVERIFY(!filho<QRadioButton>(tela, "radioButton_broker")->isEnabled());
    texto(tela, "lineEdit_brokerserver", QStringLiteral("10.0.0.5"));
    texto(tela, "lineEdit_brokerport", QStringLiteral("5672"));
    texto(tela, "lineEdit_virtualhost", QStringLiteral("loja"));
    texto(tela, "lineEdit_brokeruser", QStringLiteral("pdv"));
    texto(tela, "lineEdit_brokerpass", QStringLiteral("s3gr3d0"));
    {
        ModalDriver driver;
        driver.responder(QMessageBox::Ok);
        clicar(tela, "pushButton_save");
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.titulos(), QStringList{QStringLiteral("Broker Config")});
        QCOMPARE(driver.textos(), QStringList{QStringLiteral("Config Broker Server Ok")});
    }
    QVERIFY(filho<QRadioButton>(tela, "radioButton_broker")->isEnabled());
    // Saving a host makes the mode available but does not switch to it; that is left to the user.
    QVERIFY(!filho<QRadioButton>(tela, "radioButton_broker")->isChecked());
    QCOMPARE(config(35), QStringLiteral("10.0.0.5"));
    QCOMPARE(config(39), QStringLiteral("5672"));
    QCOMPARE(config(36), QStringLiteral("loja"));
    QCOMPARE(config(37), QStringLiteral("pdv"));
    // Tag 38 holds the broker password in encrypted form. The checks cover three things: it
    // differs from what was typed, it is recognised as encrypted, and it decrypts back to the
    // typed text.
    const QString guardada = config(38);
    QVERIFY(guardada != QStringLiteral("s3gr3d0"));
    QVERIFY(Segredo::cifrado(guardada));
    QCOMPARE(Segredo::revelar(guardada), QStringLiteral("s3gr3d0"));

    // Reopened, the password shows as typed; an old plain value too.
    {
        Impressoras outra;
        abrir(outra);
        QCOMPARE(filho<QLineEdit>(outra, "lineEdit_brokerpass")->text(), QStringLiteral("s3gr3d0"));
    }
    // Overwrites the encrypted value with a plain one, to check that the screen shows a value that
    // was stored unencrypted just as it is.
    QVERIFY(QueryUtility::GravarConfig(38, QStringLiteral("antiga")));
    Impressoras antiga;
    abrir(antiga);
    QCOMPARE(filho<QLineEdit>(antiga, "lineEdit_brokerpass")->text(), QStringLiteral("antiga"));

    // Broker mode, then the host emptied: back to Tempo, "Broker" off.
    clicar(antiga, "radioButton_broker");
    QCOMPARE(gModoSpooler, 2);
    texto(antiga, "lineEdit_brokerserver", QString());
    ModalDriver driver2;
    driver2.responder(QMessageBox::Ok);
    clicar(antiga, "pushButton_save");
    QVERIFY2(driver2.aguardar() && driver2.ok(), qPrintable(driver2.relatorio()));
    // The fallback has to reach both the global and tag 40; otherwise the running program and the
    // next start would disagree on the mode.
    QCOMPARE(gModoSpooler, 0);
    QCOMPARE(config(40), QStringLiteral("0"));
    QVERIFY(!filho<QRadioButton>(antiga, "radioButton_broker")->isEnabled());
}

// A missing width becomes 255 and is stored. A stored 0 is kept as it is. The "-" stands for no
// row, to keep that case apart from a stored text.
void TstImpressoras::larguraSistema_data()
{
    QTest::addColumn<QString>("tag71");   // "-": no row
    QTest::addColumn<int>("caixa");
    QTest::addColumn<QString>("gravado");  // "-": no row

    QTest::newRow("vazia vira 255") << "-" << 255 << "255";
    QTest::newRow("zero nao grava") << "0" << 0 << "0";
    QTest::newRow("valor") << "40" << 40 << "40";
}

void TstImpressoras::larguraSistema()
{
    QFETCH(QString, tag71);
    QFETCH(int, caixa);
    QFETCH(QString, gravado);

    // Removes the width init() puts there, so each row starts from its own value or from none.
    QVERIFY(m_db->exec(QStringLiteral("delete from config where tag=71")));
    if (tag71 != QLatin1String("-"))
        QVERIFY(QueryUtility::GravarConfig(71, tag71));
    // A value no row uses, so it shows whether the screen changed the global.
    gColunasPrtSistema = 7;
    Impressoras tela;
    // The screen is built but not opened with abrir(): the width is loaded by the constructor
    // alone.
    QSpinBox *spin = filho<QSpinBox>(tela, "spinBox_prtsys");
    QCOMPARE(spin->value(), caixa);
    QCOMPARE(config(71), gravado);
    // A spin box does not emit valueChanged when it is set to the value it already has. With a
    // stored 0 the box stays at its start, no slot runs and the global keeps its 7; with 40 it
    // becomes 40.
    QCOMPARE(gColunasPrtSistema, caixa == 0 ? 7 : caixa);   // 0 is the box's start: no change

    // A change in the box is stored and applied at once, without a save button.
    spin->setValue(60);
    QCOMPARE(config(71), QStringLiteral("60"));
    QCOMPARE(gColunasPrtSistema, 60);
}

// Takes one print server through its life: refused while the fields are empty, inserted, updated
// after a click on its row, and deleted once the question is answered.
void TstImpressoras::servidores()
{
    Impressoras tela;
    abrir(tela);
    {
        ModalDriver driver;
        driver.responder(QMessageBox::Ok);
        clicar(tela, "pushButton_gravar");
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.titulos(), QStringList{QStringLiteral("Server Config")});
        QCOMPARE(driver.textos(), QStringList{QStringLiteral("Obrigatório preencher todos os campos!")});
    }
    clicar(tela, "pushButton_hostname");
    QCOMPARE(filho<QLineEdit>(tela, "lineEdit_servidor")->text(), kHost);
    texto(tela, "lineEdit_ip", QStringLiteral("192.168.0.10"));
    texto(tela, "lineEdit_porta", QStringLiteral("9100"));
    {
        ModalDriver driver;
        driver.responder(QMessageBox::Ok);
        clicar(tela, "pushButton_gravar");
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.textos(), QStringList{QStringLiteral("Favor reiniciar programa para iniciar servidor!")});
    }
    QCOMPARE(m_db->contar(QStringLiteral("servidores"),
                          QStringLiteral("hostname='st1' and ip='192.168.0.10' and porta='9100'")), 1);
    QVERIFY(filho<QLineEdit>(tela, "lineEdit_servidor")->text().isEmpty());
    QVERIFY(filho<QLineEdit>(tela, "lineEdit_ip")->text().isEmpty());

    // Select it and change its port: an update.
    QTableView *lista = filho<QTableView>(tela, "tableView_servidores");
    QCOMPARE(lista->model()->rowCount(), 1);
    // Column 0 is hidden and has no visible area to click, so the row is clicked through column 1.
    QVERIFY(lista->isColumnHidden(0));
    const QModelIndex primeira = lista->model()->index(0, 1);
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, lista->visualRect(primeira).center());
    QCOMPARE(filho<QLineEdit>(tela, "lineEdit_ip")->text(), QStringLiteral("192.168.0.10"));
    texto(tela, "lineEdit_porta", QStringLiteral("9200"));
    {
        ModalDriver driver;
        driver.responder(QMessageBox::Ok);
        clicar(tela, "pushButton_gravar");
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    }
    // Still one row, now with the new port: the click had selected the server, so the save was an
    // update.
    QCOMPARE(m_db->contar(QStringLiteral("servidores")), 1);
    QCOMPARE(m_db->contar(QStringLiteral("servidores"), QStringLiteral("porta='9200'")), 1);

    // Delete after the question.
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {},
                      lista->visualRect(lista->model()->index(0, 1)).center());
    {
        ModalDriver driver;
        driver.responderTexto(QStringLiteral("Sim"));
        clicar(tela, "pushButton_apagar");
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.titulos(), QStringList{QStringLiteral("Apagar Servidor")});
        QCOMPARE(driver.textos(), QStringList{QStringLiteral("Confirma apagar Dados?")});
    }
    QCOMPARE(m_db->contar(QStringLiteral("servidores")), 0);
    QCOMPARE(lista->model()->rowCount(), 0);
}

// Each row has one bad field, so the message shows which check refused it. The address needs four
// numeric parts of at most 255, none empty; the port has to lie between 1 and 65535.
void TstImpressoras::servidorRecusado_data()
{
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("porta");
    QTest::addColumn<QString>("mensagem");

    const QString ip = QStringLiteral("Favor corrigir IP para o formato X.X.X.X!");
    const QString porta = QStringLiteral("Favor corrigir a porta!");
    QTest::newRow("tres partes") << "192.168.0" << "9100" << ip;
    QTest::newRow("letras") << "a.b.c.d" << "9100" << ip;
    QTest::newRow("parte acima de 255") << "192.168.0.256" << "9100" << ip;
    QTest::newRow("parte vazia") << "192..0.1" << "9100" << ip;
    QTest::newRow("porta zero") << "192.168.0.1" << "0" << porta;
    QTest::newRow("porta acima de 65535") << "192.168.0.1" << "70000" << porta;
}

void TstImpressoras::servidorRecusado()
{
    QFETCH(QString, ip);
    QFETCH(QString, porta);
    QFETCH(QString, mensagem);

    Impressoras tela;
    abrir(tela);
    texto(tela, "lineEdit_servidor", kHost);
    texto(tela, "lineEdit_ip", ip);
    texto(tela, "lineEdit_porta", porta);
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    clicar(tela, "pushButton_gravar");
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{QStringLiteral("Server Config")});
    QCOMPARE(driver.textos(), QStringList{mensagem});
    // A refusal writes nothing and keeps the typed address in the form, so the user can correct it
    // without typing it again.
    QCOMPARE(m_db->contar(QStringLiteral("servidores")), 0);
    QCOMPARE(filho<QLineEdit>(tela, "lineEdit_ip")->text(), ip);
}

// The label follows gTpLibEstado as it stands when a screen is opened, so each state gets a new
// screen.
void TstImpressoras::bibliotecaTanca()
{
    {
        Impressoras tela;
        abrir(tela);
        QCOMPARE(filho<QLabel>(tela, "label_dllTP650")->text(), QStringLiteral("DLL TP 650 não carregada"));
    }
    gTpLibEstado = 1;
    Impressoras tela;
    abrir(tela);
    QCOMPARE(filho<QLabel>(tela, "label_dllTP650")->text(), QStringLiteral("DLL TP 650 carregada"));
    gTpLibEstado = 0;
}

// The Q_OBJECT class is declared in this .cpp, so the code moc generates for it has to be included
// here, after the class.
QTEST_MAIN(TstImpressoras)
#include "tst_impressoras.moc"
