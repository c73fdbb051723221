// The online service's account dialog: what it shows of the stored row, the
// save and the delete.

#include "core/globais.h"
#include "core/segredo.h"
#include "online/pratolivre.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/gatilhofalha.h"
#include "support/testdatabase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

#include <memory>

namespace {

// Station name given to gHostName before the first dialog opens. The host combo is expected to
// offer it, and conta stores it as the row's hostname in most tests.
const QString kEstacao = QStringLiteral("caixa-online");
// The order matters: valoresDoToken collects the texts in this order and compares them with the
// expected list position by position. A token has ten parts but there are eight fields here, as
// the fourth and seventh parts (senhadb and senhabk in the sample) have no entry.
const char *const kCampos[] = {"lineEdit_servername", "lineEdit_serverdb", "lineEdit_serveruser",
                               "lineEdit_serverport", "lineEdit_brokeruser", "lineEdit_brokerport",
                               "lineEdit_brokervirtualhost", "lineEdit_apikey"};

QString texto(QWidget *t, const char *nome)
{
    return filho<QLineEdit>(t, nome)->text();
}

// Inserts one row directly, past the dialog, so a test decides whether password and token are
// stored plain or through Segredo. A failed QVERIFY2 marks the test as failed but returns from
// this helper alone; the calling test goes on.
void conta(const QString &usuario, const QString &senha, const QString &token, int ativo,
           const QString &host)
{
    QSqlQuery q;
    q.prepare("insert into pratolivre (pl_user, pl_pass, token, ativo, hostname)"
              " values (:u, :p, :t, :a, :h)");
    q.bindValue(":u", usuario);
    q.bindValue(":p", senha);
    q.bindValue(":t", token);
    q.bindValue(":a", ativo);
    q.bindValue(":h", host);
    QVERIFY2(q.exec(), qPrintable(q.lastQuery()));
}

} // namespace

// Qt Test runs the private slots in declaration order, with initTestCase once at the start and
// init before every test and every data row. No test can count on rows left by the one before it.
class TstPratolivre : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void formulario();
    void valoresDoToken_data();
    void valoresDoToken();
    void tabelaVazia();
    void outraEstacao();
    void gravarNova();
    void gravarExistente();
    void gravacaoRecusada();
    void apagar();

private:
    std::unique_ptr<Pratolivre> abrir();

    // Lives from initTestCase to cleanupTestCase, so the tests share one database and only the
    // table's rows are renewed.
    std::unique_ptr<TestDatabase> m_db;
};

void TstPratolivre::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    gHostName = kEstacao;
}

void TstPratolivre::cleanupTestCase()
{
    m_db.reset();
}

void TstPratolivre::init()
{
    // The row counts of 0 and 1 checked below are totals for the whole table, so they hold only if
    // each test starts with it empty.
    QVERIFY(m_db->exec(QStringLiteral("delete from pratolivre")));
}

// A row has to be inserted before this call for the fields to show it. The caller owns the dialog,
// and it is destroyed when the test's pointer goes out of scope.
std::unique_ptr<Pratolivre> TstPratolivre::abrir()
{
    std::unique_ptr<Pratolivre> t(new Pratolivre);
    t->MostrarDados(nullptr);
    t->show();
    return t;
}

void TstPratolivre::formulario()
{
    auto t = abrir();
    QCOMPARE(t->windowTitle(), QStringLiteral("Pratolivre"));
    // Password echo mode hides what is drawn, not what text() returns, so the other tests can
    // still compare these two fields in clear.
    QCOMPARE(filho<QLineEdit>(t.get(), "lineEdit_password")->echoMode(), QLineEdit::Password);
    QCOMPARE(filho<QLineEdit>(t.get(), "lineEdit_apikey")->echoMode(), QLineEdit::Password);
    QCOMPARE(filho<QLineEdit>(t.get(), "lineEdit_username")->placeholderText(), QStringLiteral("UserName"));
    QCOMPARE(filho<QLineEdit>(t.get(), "lineEdit_password")->placeholderText(), QStringLiteral("PassWord"));
    QCOMPARE(filho<QLineEdit>(t.get(), "lineEdit_token")->placeholderText(), QStringLiteral("Token"));
    QCOMPARE(filho<QCheckBox>(t.get(), "checkBox_ativo")->text(), QStringLiteral("Ativo"));
    QCOMPARE(filho<QPushButton>(t.get(), "pushButton_gravar")->text(), QStringLiteral("Gravar"));
    QCOMPARE(filho<QPushButton>(t.get(), "pushButton_apagar")->text(), QStringLiteral("Apagar"));
}

// The token is a list joined by colons, and exactly ten parts are accepted. The first row gives
// 3306 as the fourth expected text because the fourth part, senhadb, is passed over.
void TstPratolivre::valoresDoToken_data()
{
    QTest::addColumn<QString>("valores");
    QTest::addColumn<QStringList>("esperados");
    QTest::newRow("dez valores") << "srv.exemplo:banco:usuario:senhadb:3306:broker:senhabk:5672:vh:chave"
                                 << QStringList{"srv.exemplo", "banco", "usuario", "3306", "broker",
                                                "5672", "vh", "chave"};
    // Empty parts still count towards the ten, so the first and last values land in their own
    // fields and the rest stay blank.
    QTest::newRow("dez com vazios") << "srv:::::::::chave"
                                    << QStringList{"srv", "", "", "", "", "", "", "chave"};
    // One part too few or too many fills nothing at all, rather than filling the fields that could
    // be matched.
    QTest::newRow("nove") << "a:b:c:d:e:f:g:h:i" << QStringList{"", "", "", "", "", "", "", ""};
    QTest::newRow("onze") << "a:b:c:d:e:f:g:h:i:j:k" << QStringList{"", "", "", "", "", "", "", ""};
}

void TstPratolivre::valoresDoToken()
{
    QFETCH(QString, valores);
    QFETCH(QStringList, esperados);
    // Kept in a variable because the token field must show this stored string unchanged, while the
    // eight fields show the parts it reveals.
    const QString token = Segredo::guardar(valores);
    conta(QStringLiteral("loja"), Segredo::guardar(QStringLiteral("s3nha")), token, 1, kEstacao);
    auto t = abrir();
    QCOMPARE(texto(t.get(), "lineEdit_username"), QStringLiteral("loja"));
    // The row holds the output of Segredo::guardar, yet the field shows the password in clear.
    QCOMPARE(texto(t.get(), "lineEdit_password"), QStringLiteral("s3nha"));
    QCOMPARE(texto(t.get(), "lineEdit_token"), token);
    QVERIFY(filho<QCheckBox>(t.get(), "checkBox_ativo")->isChecked());
    QStringList vistos;
    for (const char *campo : kCampos) {
        vistos << texto(t.get(), campo);
        // Checked for the nine and eleven part tokens too: with a row stored, the fields are
        // locked even when the token gave them no text.
        QVERIFY2(filho<QLineEdit>(t.get(), campo)->isReadOnly(), campo);
    }
    QCOMPARE(vistos, esperados);
    auto *combo = filho<QComboBox>(t.get(), "comboBox_hostname");
    // The prompt at index 0 plus this station. The row's hostname is the station itself, so it
    // must not be listed a second time.
    QCOMPARE(combo->count(), 2);
    QCOMPARE(combo->currentIndex(), 1);
    QCOMPARE(combo->currentData().toString(), kEstacao);
}

void TstPratolivre::tabelaVazia()
{
    auto t = abrir();
    auto *combo = filho<QComboBox>(t.get(), "comboBox_hostname");
    QCOMPARE(combo->count(), 2);
    QCOMPARE(combo->itemText(0), QStringLiteral("Escolha Host..."));
    QCOMPARE(combo->itemText(1), kEstacao);
    // Without a row the prompt stays selected, although this station is on offer; a host has to be
    // chosen by hand, as gravarNova does.
    QCOMPARE(combo->currentIndex(), 0);
    for (const char *campo : kCampos)
        QVERIFY2(!filho<QLineEdit>(t.get(), campo)->isReadOnly(), campo);
}

void TstPratolivre::outraEstacao()
{
    // Older rows hold the password as typed: it still shows.
    conta(QStringLiteral("loja"), QStringLiteral("digitada"), QStringLiteral("x"), 0, "outra");
    // The second row belongs to this station, yet the dialog is expected to show the first one:
    // the row is not picked by host name.
    conta(QStringLiteral("segunda"), QStringLiteral("y"), QStringLiteral("y"), 1, kEstacao);
    auto t = abrir();
    QCOMPARE(texto(t.get(), "lineEdit_username"), QStringLiteral("loja"));
    QCOMPARE(texto(t.get(), "lineEdit_password"), QStringLiteral("digitada"));
    QVERIFY(!filho<QCheckBox>(t.get(), "checkBox_ativo")->isChecked());
    auto *combo = filho<QComboBox>(t.get(), "comboBox_hostname");
    // The prompt, the stored host and this station make three, because the stored host differs
    // from gHostName.
    QCOMPARE(combo->count(), 3);
    QCOMPARE(combo->currentText(), QStringLiteral("outra"));
    QCOMPARE(combo->itemText(2), kEstacao);
}

void TstPratolivre::gravarNova()
{
    auto t = abrir();
    filho<QComboBox>(t.get(), "comboBox_hostname")->setCurrentIndex(1);
    filho<QCheckBox>(t.get(), "checkBox_ativo")->setChecked(true);
    QTest::keyClicks(filho<QLineEdit>(t.get(), "lineEdit_username"), "loja");
    QTest::keyClicks(filho<QLineEdit>(t.get(), "lineEdit_password"), "s3nha");
    QTest::keyClicks(filho<QLineEdit>(t.get(), "lineEdit_token"), "TOKEN");
    ModalDriver driver;
    // The answer is queued before the click, since the message box runs modally inside it and
    // mouseClick does not return until the box is closed.
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(t.get(), "pushButton_gravar"), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Pratolivre"});
    QCOMPARE(driver.textos(), QStringList{"Favor reiniciar programa para ativar modificações!"});
    // A successful save closes the dialog; gravacaoRecusada checks that a refused one leaves it
    // open.
    QVERIFY(!t->isVisible());
    QCOMPARE(m_db->contar("pratolivre"), 1);
    // The token is stored as typed, unlike the password. In MySQL concat gives null if one part is
    // null, so a column left null would fail the comparison too.
    QCOMPARE(m_db->valor("select concat(pl_user, '|', token, '|', ativo, '|', hostname) from pratolivre")
                 .toString(),
             QStringLiteral("loja|TOKEN|1|") + kEstacao);
    // The stored text is not compared literally: it must be recognised as encrypted and must
    // reveal what was typed.
    const QString senha = m_db->valor("select pl_pass from pratolivre").toString();
    QVERIFY(Segredo::cifrado(senha));
    QCOMPARE(Segredo::revelar(senha), QStringLiteral("s3nha"));
}

void TstPratolivre::gravarExistente()
{
    conta(QStringLiteral("loja"), QStringLiteral("velha"), QStringLiteral("T1"), 1, kEstacao);
    auto t = abrir();
    auto *senha = filho<QLineEdit>(t.get(), "lineEdit_password");
    // keyClicks adds to the text already there, so without clearing it the password would become
    // "velhanova".
    senha->clear();
    QTest::keyClicks(senha, "nova");
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(t.get(), "pushButton_gravar"), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    // Still one row, so the save updated the stored one instead of adding another. The token,
    // which was not edited, keeps its value.
    QCOMPARE(m_db->contar("pratolivre"), 1);
    QCOMPARE(Segredo::revelar(m_db->valor("select pl_pass from pratolivre").toString()),
             QStringLiteral("nova"));
    QCOMPARE(m_db->valor("select token from pratolivre").toString(), QStringLiteral("T1"));
}

void TstPratolivre::gravacaoRecusada()
{
    // Makes the insert fail in the database itself. It is local to this test because apagar
    // inserts into the same table afterwards.
    GatilhosFalha gatilhos(*m_db);
    QVERIFY(gatilhos.criar(QStringLiteral("pratolivre"), QStringLiteral("before insert")));
    auto t = abrir();
    QTest::keyClicks(filho<QLineEdit>(t.get(), "lineEdit_username"), "loja");
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(t.get(), "pushButton_gravar"), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Pratolivre"});
    QCOMPARE(driver.textos(), QStringList{"Erro na gravação de dados!"});
    // After a refused save the dialog stays open with the typed text, so the user can try again
    // without entering it anew.
    QVERIFY(t->isVisible());
    QCOMPARE(texto(t.get(), "lineEdit_username"), QStringLiteral("loja"));
    QCOMPARE(m_db->contar("pratolivre"), 0);
}

void TstPratolivre::apagar()
{
    {
        // With no row to delete the dialog reports that at once, without asking for confirmation:
        // one Ok is the whole exchange.
        auto t = abrir();
        ModalDriver driver;
        driver.responder(QMessageBox::Ok);
        QTest::mouseClick(filho<QPushButton>(t.get(), "pushButton_apagar"), Qt::LeftButton);
        QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.titulos(), QStringList{"Dados"});
        QCOMPARE(driver.textos(), QStringList{"Configuração não encontrada"});
    }

    // Ten parts, so the token fields hold text before the delete and the later check for empty
    // fields has something to prove.
    conta(QStringLiteral("loja"), QStringLiteral("x"), Segredo::guardar("a:b:c:d:e:f:g:h:i:j"), 1, kEstacao);
    auto t = abrir();
    {
        ModalDriver nao;
        nao.responderTexto(QStringLiteral("Não"));
        QTest::mouseClick(filho<QPushButton>(t.get(), "pushButton_apagar"), Qt::LeftButton);
        QVERIFY2(nao.ok(), qPrintable(nao.relatorio()));
        QCOMPARE(m_db->contar("pratolivre"), 1);
    }
    ModalDriver sim;
    sim.responderTexto(QStringLiteral("Sim"));
    QTest::mouseClick(filho<QPushButton>(t.get(), "pushButton_apagar"), Qt::LeftButton);
    QVERIFY2(sim.ok(), qPrintable(sim.relatorio()));
    QCOMPARE(sim.titulos(), QStringList{"Apagar configuração"});
    QCOMPARE(sim.textos(), QStringList{"Confirma apagar config?"});
    QCOMPARE(m_db->contar("pratolivre"), 0);
    QVERIFY(t->isVisible());
    QVERIFY(!filho<QCheckBox>(t.get(), "checkBox_ativo")->isChecked());
    // Goes through every line edit in the dialog, so the fields filled from the token are covered
    // along with the typed ones.
    for (QLineEdit *campo : t->findChildren<QLineEdit *>())
        QVERIFY2(campo->text().isEmpty(), qPrintable(campo->objectName()));
    QCOMPARE(filho<QComboBox>(t.get(), "comboBox_hostname")->currentIndex(), 0);

    // Saved again: a new row, not an update of the deleted one.
    QTest::keyClicks(filho<QLineEdit>(t.get(), "lineEdit_username"), "de novo");
    ModalDriver grava;
    grava.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(t.get(), "pushButton_gravar"), Qt::LeftButton);
    QVERIFY2(grava.ok(), qPrintable(grava.relatorio()));
    // An update aimed at the deleted row would match nothing and leave the count at 0.
    QCOMPARE(m_db->contar("pratolivre"), 1);
    QCOMPARE(m_db->valor("select pl_user from pratolivre").toString(), QStringLiteral("de novo"));
}

// QTEST_MAIN supplies a main with the QApplication that widgets need. The moc include has to
// follow because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TstPratolivre)
#include "tst_pratolivre.moc"
