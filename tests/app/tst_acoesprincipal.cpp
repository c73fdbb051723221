/*
 * Presses the settings controls of the Principal window and checks three places after each press:
 * the widget, the process-wide global and the config or nickname row. A test first stores a
 * setting, then calls construir(), because the window loads its settings at start-up, then scripts
 * the answers to the dialogs and only then clicks. The connection test hands its button to a
 * shared helper instead. The database and station folder live for the whole run, while init()
 * resets rows and globals so that no test sees what another one saved.
 */
#include "app/principal.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "data/conexao.h"
#include "data/configtags.h"
#include "data/queryutility_config.h"
#include "support/escolharoteiro.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/estacaologada.h"
#include "support/estacaoteste.h"
#include "support/testdatabase.h"
#include "support/testeonline.h"
#include "support/usuariosfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Host name given to Estacao for the whole run; the last test looks up the saved nickname under
// this same name.
const QString kEstacao = QStringLiteral("caixa-acoes");

// Answers a PassWord dialog with this user and password, or cancels it.
std::function<void(QWidget *)> senha(const QString &usuario, const QString &texto,
                                     bool cancelar = false)
{
    // Captured by value, because the function runs later, when the dialog is open and the caller's
    // arguments may be gone.
    return [=](QWidget *d) {
        if (cancelar) {
            QTest::mouseClick(filho<QPushButton>(d, "pushButton_cancelar"), Qt::LeftButton);
            return;
        }
        auto *combo = filho<QComboBox>(d, "comboBox_user");
        // A name missing from the list gives index -1, which leaves no user selected. The cashier
        // row relies on this: the password is typed but belongs to nobody chosen.
        combo->setCurrentIndex(combo->findText(usuario));
        filho<QLineEdit>(d, "lineEdit_pass")->setText(texto);
        QTest::mouseClick(filho<QPushButton>(d, "pushButton_ok"), Qt::LeftButton);
    };
}

QString tag(TestDatabase &db, int numero)
{
    // Reads the table directly, so a test compares what was really stored and not the global that
    // the window keeps beside it.
    return db.valor(QStringLiteral("select valor from config where tag=%1").arg(numero)).toString();
}

} // namespace

// Qt Test calls init() and cleanup() around each data row, not just around each test function, so
// the rows do not depend on their order.
class TstAcoesPrincipal : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void auditoria_data();
    void auditoria();
    void pastaLog_data();
    void pastaLog();
    void mensagemTicket_data();
    void mensagemTicket();
    void testeOnline_data();
    void testeOnline();
    void abreUsuariosEApelido();

private:
    std::unique_ptr<Principal> construir();

    // Both objects are created in initTestCase() and deleted in cleanupTestCase(); the tests only
    // borrow them.
    TestDatabase *m_db = nullptr;
    EstacaoTeste *m_pasta = nullptr;
};

void TstAcoesPrincipal::initTestCase()
{
    m_db = new TestDatabase;
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    Estacao::definirNomeHost(kEstacao);
    // The session's Login reads the station's folder.
    m_pasta = new EstacaoTeste(*m_db);
    QVERIFY(m_pasta->ok());
}

void TstAcoesPrincipal::cleanupTestCase()
{
    // The folder was built on the database, so it goes first.
    delete m_pasta;
    delete m_db;
    Estacao::definirNomeHost(QString());
}

void TstAcoesPrincipal::init()
{
    QString erro;
    QVERIFY2(carregarUsuariosFicticios(&erro), qPrintable(erro));
    // Both tables are emptied so that a row found later was written by the test itself or by the
    // window under test.
    QVERIFY(m_db->exec(QStringList{QStringLiteral("delete from config"),
                                   QStringLiteral("delete from nickname")}));
    // Ana is the user logged in. These globals outlive each window, so values left by the previous
    // window have to be overwritten here.
    gIdUsuario = 1;
    gUsername = QStringLiteral("ana");
    gTipoUsuario = 1;
    gSemUsuarios = false;
    gAuditoria = false;
    gPastaLog.clear();
    gMensagemTicket.clear();
    gOnlineHost.clear();
    // Cleared before as well as after a test, so that an address inherited from the shell cannot
    // take part either.
    qunsetenv("PDV_ONLINE_URL");
}

void TstAcoesPrincipal::cleanup()
{
    qunsetenv("PDV_ONLINE_URL");
}

std::unique_ptr<Principal> TstAcoesPrincipal::construir()
{
    QString erro;
    auto p = construirPrincipal(&erro, false);   // timers running, not shown
    // QVERIFY2 expands to a plain return, which does not compile in a function that returns a
    // pointer, hence the lambda. A failure is recorded, but only the lambda ends: p is still
    // returned and the calling test goes on.
    [&] { QVERIFY2(erro.isEmpty(), qPrintable(erro)); }();
    return p;
}

void TstAcoesPrincipal::auditoria_data()
{
    QTest::addColumn<QString>("antes");     // tag 41 before start-up
    QTest::addColumn<QString>("usuario");   // empty: the password prompt is cancelled
    QTest::addColumn<QString>("senha");
    QTest::addColumn<bool>("ligada");       // audit on afterwards
    QTest::addColumn<QString>("depois");    // tag 41 afterwards

    // The administrator logged in types a password as well.
    QTest::newRow("liga") << "0" << "ana" << "segredo" << true << "1";
    QTest::newRow("desliga com senha de gerente") << "1" << "bia" << "gerente1" << false << "0";
    QTest::newRow("senha errada") << "0" << "ana" << "errada" << false << "0";
    QTest::newRow("cancelada") << "1" << "" << "" << true << "1";
    // Only administrators and managers are offered: a cashier's password does not count.
    QTest::newRow("caixa não autoriza") << "0" << "caio" << "caixa" << false << "0";
}

void TstAcoesPrincipal::auditoria()
{
    QFETCH(QString, antes);
    QFETCH(QString, usuario);
    QFETCH(QString, senha);
    QFETCH(bool, ligada);
    QFETCH(QString, depois);
    // Must be stored before construir(), since the check box takes its first state from tag 41
    // while the window is being built.
    QVERIFY(QueryUtility::GravarConfig(TagConfig::auditoriaAtiva, antes));
    auto p = construir();
    auto *caixa = filho<QCheckBox>(p.get(), "checkBox_auditoria");
    QCOMPARE(caixa->isChecked(), antes == QLatin1String("1"));

    // The password counted if the expected state differs from the starting one. "liga" goes from 0
    // to true, so it was accepted; "senha errada" stays at false, so it was refused; "cancelada"
    // stays at true, also without acceptance.
    const bool aceita = ligada != (antes == QLatin1String("1"));
    // A cancelled password box says nothing; a wrong password is said.
    const bool avisa = !aceita && !usuario.isEmpty();
    ModalDriver driver;
    // The answers are queued before the click, because the click does not return until the modal
    // dialogs are closed. The leading :: is needed since the fetched variable senha hides the
    // function of that name.
    driver.responderDialogo(::senha(usuario, senha, usuario.isEmpty()));
    if (avisa)
        driver.responder(QMessageBox::Ok);
    // click() flips the box before the password has been judged, so the refused rows also prove
    // that the box is put back.
    caixa->click();
    // Comes before registros().first(), which needs at least one recorded dialog.
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.registros().first().classe, QStringLiteral("PassWord"));
    QCOMPARE(driver.caixasDeMensagem(), avisa ? 1 : 0);
    if (avisa) {
        QCOMPARE(driver.titulos().mid(1), QStringList{"Trocar Usuário"});
        // The first modal is the password dialog, which has no text.
        QCOMPARE(driver.textos().mid(1), QStringList{"Senha Incorreta"});
    }
    // Global, check box and stored tag must agree, whether the change was accepted or refused.
    QCOMPARE(gAuditoria, ligada);
    QCOMPARE(caixa->isChecked(), ligada);
    QCOMPARE(tag(*m_db, TagConfig::auditoriaAtiva), depois);
}

void TstAcoesPrincipal::pastaLog_data()
{
    QTest::addColumn<bool>("escolhe");
    QTest::newRow("escolhida") << true;
    QTest::newRow("cancelada") << false;
}

void TstAcoesPrincipal::pastaLog()
{
    QFETCH(bool, escolhe);
    QVERIFY(QueryUtility::GravarConfig(TagConfig::pastaLog, QStringLiteral("/antiga")));
    auto p = construir();
    QCOMPARE(gPastaLog, QStringLiteral("/antiga"));
    QTemporaryDir nova;
    QVERIFY(nova.isValid());

    // One scripted answer for the folder chooser; the empty string plays the cancelled choice. It
    // has to exist before the click that opens the chooser.
    EscolhaRoteiro escolha({escolhe ? nova.path() : QString()});
    auto *botao = filho<QPushButton>(p.get(), "pushButton_logAuditoria");
    botao->click();
    QCOMPARE(escolha.titulos(), QStringList{"Procurando diretório para gravar LOG"});
    QCOMPARE(escolha.semResposta(), 0);

    // A chosen path is stored and shown with the platform's own separators, so on Windows the
    // slashes become backslashes. A cancelled choice leaves the old folder on the button and in
    // the table.
    const QString esperada = escolhe ? QDir::toNativeSeparators(nova.path()) : QStringLiteral("/antiga");
    QCOMPARE(botao->text(), esperada);
    QCOMPARE(tag(*m_db, TagConfig::pastaLog), esperada);
    // The log keeps going to the folder read at start-up.
    QCOMPARE(gPastaLog, QStringLiteral("/antiga"));
}

void TstAcoesPrincipal::mensagemTicket_data()
{
    QTest::addColumn<QString>("texto");
    QTest::newRow("mensagem") << QStringLiteral("Obrigado pela preferência!");
    QTest::newRow("vazia") << QString();
}

void TstAcoesPrincipal::mensagemTicket()
{
    QFETCH(QString, texto);
    // An earlier message is stored first, so that saving has a row to replace.
    QVERIFY(QueryUtility::GravarConfig(TagConfig::mensagemTicket, QStringLiteral("anterior")));
    auto p = construir();
    filho<QLineEdit>(p.get(), "lineEdit_msgTicket")->setText(texto);
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    filho<QPushButton>(p.get(), "pushButton_msgTicket")->click();
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Gravação de Dados"});
    QCOMPARE(driver.textos(), QStringList{"Mensagem Gravada!"});
    QCOMPARE(gMensagemTicket, texto);
    QCOMPARE(tag(*m_db, TagConfig::mensagemTicket), texto);
    // Exactly one row means that the save replaced "anterior" and added no second row. For "vazia"
    // it also means that an empty message keeps its row, with an empty value.
    QCOMPARE(m_db->contar(QStringLiteral("config"),
                          QStringLiteral("tag=%1").arg(TagConfig::mensagemTicket)), 1);
}

void TstAcoesPrincipal::testeOnline_data()
{
    QTest::addColumn<int>("status");        // 0: nobody listens at the address
    QTest::addColumn<QByteArray>("corpo");
    QTest::addColumn<bool>("ok");

    QTest::newRow("status verdadeiro") << 200 << QByteArray("{\"status\": true}") << true;
    QTest::newRow("status falso") << 200 << QByteArray("{\"status\": false}") << false;
    // The text "true" is not the boolean true and has to fail.
    QTest::newRow("status em texto") << 200 << QByteArray("{\"status\": \"true\"}") << false;
    // The body alone would pass, so this row shows that the HTTP status counts too.
    QTest::newRow("erro do servidor") << 503 << QByteArray("{\"status\": true}") << false;
    QTest::newRow("sem servidor") << 0 << QByteArray() << false;
}

void TstAcoesPrincipal::testeOnline()
{
    QFETCH(int, status);
    QFETCH(QByteArray, corpo);
    QFETCH(bool, ok);
    auto p = construir();
    verificarTesteOnline(filho<QPushButton>(p.get(), "pushButton_teste"), status, corpo, ok);
}

void TstAcoesPrincipal::abreUsuariosEApelido()
{
    auto p = construir();
    ModalDriver driver;
    // Answers are used in the order they were queued: this one meets the dialog of the first
    // click, the next one that of the second. Each must close its dialog, or the click that opened
    // it would not return.
    driver.responderDialogo([](QWidget *d) {
        QCOMPARE(d->metaObject()->className(), "Userinfo");
        QCOMPARE(d->windowTitle(), QStringLiteral("Informações de Usuário"));
        QVERIFY(d->isModal());
        auto *ativos = filho<QTableView>(d, "tableView_ativo");
        QVERIFY(ativos->model()->rowCount() > 0);
        d->close();
    });
    driver.responderDialogo([](QWidget *d) {
        QCOMPARE(d->metaObject()->className(), "Apelido");
        filho<QLineEdit>(d, "lineEdit_apelido")->setText(QStringLiteral("Caixa Frente"));
        QTest::mouseClick(filho<QPushButton>(d, "pushButton_ok"), Qt::LeftButton);
    });
    filho<QPushButton>(p.get(), "pushButton")->click();
    filho<QPushButton>(p.get(), "pushButton_apelidos")->click();
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    // init() emptied the nickname table, so this value can only come from the dialog.
    QCOMPARE(QueryUtility::LerApelido(kEstacao), QStringLiteral("Caixa Frente"));
    QCOMPARE(gApelido, QStringLiteral("Caixa Frente"));
}

QTEST_MAIN(TstAcoesPrincipal)
#include "tst_acoesprincipal.moc"
