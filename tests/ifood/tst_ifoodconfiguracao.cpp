// The iFood settings screen: opening from the `ifood` row and the tags,
// saving, the app's device-code authorisation and first token against the
// marketplace stand-in, the store status, the immediate switches and the
// screens it opens.

#include "core/globais.h"
#include "core/relogio.h"
#include "core/segredo.h"
#include "ifood/ifood.h"
#include "support/capturalog.h"
#include "support/filho.h"
#include "support/gatilhofalha.h"
#include "support/marketplaceifood.h"
#include "support/modaldriver.h"
#include "support/testdatabase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTest>
#include <QUrlQuery>

namespace {

// The name init() gives this machine; kOutra plays another machine that a stored row may belong
// to.
const QString kEstacao = QStringLiteral("caixa-config");
const QString kOutra = QStringLiteral("caixa-antigo");
const QString kCliente = QStringLiteral("cliente-c41");
// The credentials and tokens from here on are distinctive strings because cleanupTestCase()
// searches the log for them; a new secret constant has to be added to its list too.
const QString kSegredo = QStringLiteral("segredo-app-7f3e");
const QString kSenha = QStringLiteral("senha-loja-19ab");
const QString kSegredoVelho = QStringLiteral("segredo-velho-5d0");
const QString kSenhaVelha = QStringLiteral("senha-velha-c22");
const QString kTokenNovo = QStringLiteral("token-primeiro-8e8");
const QString kRefreshNovo = QStringLiteral("refresh-primeiro-2b6");
// The code the session already holds, as opposed to kCodigoDigitado, which is only typed into the
// form. token() needs the two to differ to tell which one is sent.
const QString kCodigoSalvo = QStringLiteral("codigo-salvo-310");
const QString kCodigoDigitado = QStringLiteral("codigo-digitado-977");
const QString kVerificador = QStringLiteral("verificador-ab45");

const QByteArray kUserCode = "/authentication/v1.0/oauth/userCode";
const QByteArray kOauth = "/authentication/v1.0/oauth/token";

// Takes the place of the desktop's browser and keeps the addresses it is given. QDesktopServices
// calls the slot by its name as text, so renaming abrir() would break portal() without a compile
// error.
class Navegador : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> abertos;
public slots:
    void abrir(const QUrl &url) { abertos << url; }
};

// Reads the stored value straight from the table, so a test can compare it with the global that
// should follow it.
QString tag(TestDatabase &db, int numero)
{
    return db.valor(QStringLiteral("select valor from config where tag=%1").arg(numero)).toString();
}

QStringList itens(QComboBox *c)
{
    QStringList l;
    for (int i = 0; i < c->count(); ++i)
        l << c->itemText(i);
    return l;
}

// The screen is never shown: click() is the user's click on a widget without a size yet.
void clicar(QWidget *tela, const char *nome)
{
    // Going through QAbstractButton lets one helper serve push buttons, check boxes and radio
    // buttons. click() does nothing on a disabled button.
    filho<QAbstractButton>(tela, nome)->click();
}

// Answers a message box with Ok and keeps its icon.
std::function<void(QWidget *)> okComIcone(QMessageBox::Icon *icone)
{
    // The pointer is captured, so the caller's icon variable must still exist when the box opens.
    // A widget that isn't a message box, or one without Ok, is closed instead: left open, its
    // modal loop would never return to the test.
    return [icone](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        *icone = box ? box->icon() : QMessageBox::NoIcon;
        if (box && box->button(QMessageBox::Ok))
            box->button(QMessageBox::Ok)->click();
        else
            w->close();
    };
}

void escrever(QWidget *tela, const char *nome, const QString &texto)
{
    // setText() replaces the whole text, so calling this after preencher() overrides a single
    // field.
    filho<QLineEdit>(tela, nome)->setText(texto);
}

// Every required field, with blanks around the texts.
void preencher(QWidget *tela)
{
    // The blank before the client id and the one after the secret must not survive:
    // salvarNovaLinha() expects both values back without them.
    escrever(tela, "lineEdit_clientid", QStringLiteral(" ") + kCliente);
    escrever(tela, "lineEdit_clientsecret", kSegredo + QStringLiteral(" "));
    escrever(tela, "lineEdit_username", QStringLiteral("loja-centro"));
    escrever(tela, "lineEdit_password", kSenha);
    escrever(tela, "lineEdit_merchantid", QStringLiteral("merchant-1"));
}

// Decodes a form-encoded body into a map, so that tests compare fields whatever their order. A
// repeated field would keep its last value.
QMap<QString, QString> formulario(const QByteArray &corpo)
{
    QMap<QString, QString> m;
    for (const auto &item : QUrlQuery(QString::fromLatin1(corpo)).queryItems(QUrl::FullyDecoded))
        m.insert(item.first, item.second);
    return m;
}

} // namespace

class TstIfoodConfiguracao : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void aberturaVazia();
    void aberturaComLinha_data();
    void aberturaComLinha();
    void salvarNovaLinha();
    void formularioIncompleto_data();
    void formularioIncompleto();
    void trocarHostname_data();
    void trocarHostname();
    void gravacaoRecusada();
    void userCode();
    void portal_data();
    void portal();
    void token();
    void tokenNaoGravado_data();
    void tokenNaoGravado();
    void status_data();
    void status();
    void opcoesImediatas();
    void telas();

private:
    void gravarLinha(const QString &host);

    QScopedPointer<CapturaLog> m_log;
    QScopedPointer<TestDatabase> m_db;
    QScopedPointer<MarketplaceIfood> m_ifood;
};

void TstIfoodConfiguracao::initTestCase()
{
    // After the test library installed its own message handler.
    m_log.reset(new CapturaLog);
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
}

void TstIfoodConfiguracao::cleanupTestCase()
{
    // Nothing typed into the form as a credential, nor a token, reached the debug output.
    const QStringList segredos{kSegredo, kSenha, kSegredoVelho, kSenhaVelha, kTokenNovo,
                               kRefreshNovo, kCodigoSalvo, kCodigoDigitado, kVerificador};
    const QString tudo = m_log->mensagens().join(QLatin1Char('\n'));
    // This message must be there first: it shows that the capture was working, since the searches
    // below would also pass on an empty log.
    QVERIFY(tudo.contains(QStringLiteral("userCode recebido iFood")));
    for (const QString &s : segredos)
        QVERIFY2(!tudo.contains(s), qPrintable(s));
}

void TstIfoodConfiguracao::init()
{
    // Tag 12 holds the store status, 67 the API version and 69 the item check; the screen reads or
    // writes them, so leftovers would change how it opens in the next test.
    QVERIFY(m_db->exec(QStringList{"delete from ifood", "delete from ifood_lojas",
                                   "delete from config where tag in (12, 67, 69)"}));
    // Clears the iFood globals before the station name is set, so that each screen opens with an
    // empty session unless the test fills it.
    limparGlobaisIfood();
    gHostName = kEstacao;
    gAlarme = false;
    // Token expiries in status() are computed from this clock; fixed, they can't run out while the
    // test runs.
    Relogio::fixar(QDateTime(QDate(2026, 5, 4), QTime(15, 0)));
    m_ifood.reset(new MarketplaceIfood);
    QVERIFY(m_ifood->ok());
}

void TstIfoodConfiguracao::cleanup()
{
    m_ifood.reset();
    Relogio::liberar();
    limparGlobaisIfood();
    gAlarme = false;
}

// A row as the settings leave it, with the secrets enciphered.
void TstIfoodConfiguracao::gravarLinha(const QString &host)
{
    QSqlQuery q;
    // Codes 'x' and 'y' differ from what the tests put in the session, so a field shows which
    // source it was filled from. The tokens are a single blank, the same value a first save
    // writes.
    q.prepare(QStringLiteral(
        "insert into ifood (client_id, client_secret, username, password, merchant_id, hostname,"
        " ativo, round_mode, taxa, authCode, authCodeVerifier, token, rftoken)"
        " values (:c, :s, 'loja-velha', :p, 'merchant-0', :h, 1, 1, 12, 'x', 'y', ' ', ' ')"));
    q.bindValue(QStringLiteral(":c"), kCliente);
    // The two secrets go in enciphered, as the screen would save them, so opening it also
    // exercises the deciphering.
    q.bindValue(QStringLiteral(":s"), Segredo::guardar(kSegredoVelho));
    q.bindValue(QStringLiteral(":p"), Segredo::guardar(kSenhaVelha));
    q.bindValue(QStringLiteral(":h"), host);
    // On failure QVERIFY leaves only this helper: the failure is recorded, but the calling test
    // carries on.
    QVERIFY(q.exec());
}

void TstIfoodConfiguracao::aberturaVazia()
{
    iFood tela;
    QCOMPARE(tela.windowTitle(), QStringLiteral("Configuração iFood"));
    for (const char *campo : {"lineEdit_clientid", "lineEdit_clientsecret", "lineEdit_username",
                              "lineEdit_password", "lineEdit_merchantid", "lineEdit_conveniencia",
                              "lineEdit_authCode", "lineEdit_authCodeVerifier"})
        QVERIFY2(filho<QLineEdit>(&tela, campo)->text().isEmpty(), campo);
    // With no row neither rounding option is chosen; the screen doesn't preselect one.
    QVERIFY(!filho<QRadioButton>(&tela, "radioButton_10")->isChecked());
    QVERIFY(!filho<QRadioButton>(&tela, "radioButton_50")->isChecked());
    QCOMPARE(itens(filho<QComboBox>(&tela, "comboBox_hostname")), QStringList{kEstacao});
    // With no status in the session the label keeps the placeholder text of the form.
    QCOMPARE(filho<QLabel>(&tela, "label_status")->text(), QStringLiteral("TextLabel"));
    QCOMPARE(filho<QLabel>(&tela, "label_hostname")->text(), kEstacao);
    QCOMPARE(filho<QLabel>(&tela, "label_statusalarme")->text(), QStringLiteral("Alarme OFF"));
    QVERIFY(!filho<QCheckBox>(&tela, "checkBox_chkitem")->isChecked());
    QVERIFY(!filho<QCheckBox>(&tela, "checkBox_v2021")->isChecked());
    // Secrets are typed and shown masked.
    QCOMPARE(filho<QLineEdit>(&tela, "lineEdit_password")->echoMode(), QLineEdit::Password);
    QCOMPARE(filho<QLineEdit>(&tela, "lineEdit_clientsecret")->echoMode(), QLineEdit::Password);
    // Opening the screen makes no request.
    QCOMPARE(m_ifood->total(), 0);
}

void TstIfoodConfiguracao::aberturaComLinha_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("tag69");
    QTest::addColumn<QString>("tag67");
    QTest::addColumn<QStringList>("combo");
    QTest::addColumn<bool>("chkItem");
    QTest::addColumn<bool>("v2021");

    // Host equal to this station: it is listed once, not twice. Tag 69 with "0" and tag 67 with
    // "3" leave both boxes clear.
    QTest::newRow("esta estação") << kEstacao << "0" << "3" << QStringList{kEstacao} << false << false;
    // The row's station comes first and this one is added after it. Tag 69 needs no particular
    // value: "x" ticks the box, as does "4" in tag 67.
    QTest::newRow("outra estação") << kOutra << "x" << "4" << QStringList{kOutra, kEstacao} << true
                                   << true;
    // An empty hostname isn't listed, and empty tags leave both boxes clear.
    QTest::newRow("linha sem estação") << "" << "" << "" << QStringList{kEstacao} << false << false;
}

void TstIfoodConfiguracao::aberturaComLinha()
{
    QFETCH(QString, host);
    QFETCH(QString, tag69);
    QFETCH(QString, tag67);
    QFETCH(QStringList, combo);
    QFETCH(bool, chkItem);
    QFETCH(bool, v2021);
    // The row, the tags and the session globals must all be in place before the screen is
    // constructed, since that is when it reads them.
    gravarLinha(host);
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into config (tag, valor) values (69, '%1'), (67, '%2')").arg(tag69, tag67)}));
    gStatusIfood = QStringLiteral("UNAVAILABLE");
    gIfoodAuthCode = kCodigoSalvo;
    gIfoodAuthVerifier = kVerificador;
    gAlarme = true;

    iFood tela;
    QCOMPARE(filho<QLineEdit>(&tela, "lineEdit_clientid")->text(), kCliente);
    QCOMPARE(filho<QLineEdit>(&tela, "lineEdit_clientsecret")->text(), kSegredoVelho);
    QCOMPARE(filho<QLineEdit>(&tela, "lineEdit_username")->text(), QStringLiteral("loja-velha"));
    QCOMPARE(filho<QLineEdit>(&tela, "lineEdit_password")->text(), kSenhaVelha);
    QCOMPARE(filho<QLineEdit>(&tela, "lineEdit_merchantid")->text(), QStringLiteral("merchant-0"));
    QCOMPARE(filho<QLineEdit>(&tela, "lineEdit_conveniencia")->text(), QStringLiteral("12"));
    // The code and verifier the session holds, not the row's.
    QCOMPARE(filho<QLineEdit>(&tela, "lineEdit_authCode")->text(), kCodigoSalvo);
    QCOMPARE(filho<QLineEdit>(&tela, "lineEdit_authCodeVerifier")->text(), kVerificador);
    QVERIFY(filho<QCheckBox>(&tela, "checkBox_ativo")->isChecked());
    // round_mode 1 is shown as radioButton_50; salvarNovaLinha() checks that radioButton_10 is
    // stored as 0.
    QVERIFY(filho<QRadioButton>(&tela, "radioButton_50")->isChecked());
    QCOMPARE(itens(filho<QComboBox>(&tela, "comboBox_hostname")), combo);
    // The row's own station is the one selected, even when this machine is another.
    QCOMPARE(filho<QComboBox>(&tela, "comboBox_hostname")->currentIndex(), 0);
    QCOMPARE(filho<QLabel>(&tela, "label_status")->text(), QStringLiteral("UNAVAILABLE"));
    QCOMPARE(filho<QLabel>(&tela, "label_statusalarme")->text(), QStringLiteral("Alarme ON"));
    QCOMPARE(filho<QCheckBox>(&tela, "checkBox_chkitem")->isChecked(), chkItem);
    QCOMPARE(filho<QCheckBox>(&tela, "checkBox_v2021")->isChecked(), v2021);
    // Opening the screen also copies tag 67 into the global version, an empty tag included,
    // whatever the session held.
    QCOMPARE(gVersaoApiIfood, tag67);
}

// The first save inserts the row, the next ones update it; the session
// follows at once.
void TstIfoodConfiguracao::salvarNovaLinha()
{
    iFood tela;
    // No answer is queued, so the check after the second save, that nothing was recorded, means
    // that neither save opened a box.
    ModalDriver driver;
    preencher(&tela);
    escrever(&tela, "lineEdit_authCode", kCodigoDigitado);
    clicar(&tela, "checkBox_ativo");
    clicar(&tela, "radioButton_50");
    clicar(&tela, "pushButton_salvar");

    QCOMPARE(m_db->contar("ifood"), 1);
    QSqlQuery q(QStringLiteral("select id_ifood, client_id, client_secret, username, password,"
                               " merchant_id, hostname, ativo, round_mode, taxa, authCode, token,"
                               " rftoken from ifood"));
    QVERIFY(q.next());
    // Kept to compare after the second save: the same id shows that the row was updated rather
    // than deleted and inserted again.
    const int id = q.value(0).toInt();
    QCOMPARE(q.value(1).toString(), kCliente);
    // Only the column is enciphered. Further down the globals must hold the same secrets in clear,
    // ready to use.
    QVERIFY(Segredo::cifrado(q.value(2).toString()));
    QCOMPARE(Segredo::revelar(q.value(2).toString()), kSegredo);
    QCOMPARE(q.value(3).toString(), QStringLiteral("loja-centro"));
    QVERIFY(Segredo::cifrado(q.value(4).toString()));
    QCOMPARE(Segredo::revelar(q.value(4).toString()), kSenha);
    QCOMPARE(q.value(5).toString(), QStringLiteral("merchant-1"));
    QCOMPARE(q.value(6).toString(), kEstacao);
    QCOMPARE(q.value(7).toInt(), 1);
    QCOMPARE(q.value(8).toInt(), 1);
    // The fee field was left empty and is stored as 0.
    QCOMPARE(q.value(9).toInt(), 0);
    QCOMPARE(q.value(10).toString(), kCodigoDigitado);
    // A new row gets a single blank for each token, since none has been asked for yet.
    QCOMPARE(q.value(11).toString(), QStringLiteral(" "));
    QCOMPARE(q.value(12).toString(), QStringLiteral(" "));
    QCOMPARE(gIfoodClientId, kCliente);
    QCOMPARE(gIfoodClientSecret, kSegredo);
    QCOMPARE(gIfoodSenha, kSenha);
    QCOMPARE(gIfoodHost, kEstacao);
    QCOMPARE(gIfoodAuthCode, kCodigoDigitado);
    QVERIFY(gIfoodAtivo);
    QCOMPARE(gIfoodArredonda, 1);

    // Typed key by key instead of set, so a validator on the field would take part; setText()
    // bypasses it.
    QTest::keyClicks(filho<QLineEdit>(&tela, "lineEdit_conveniencia"), QStringLiteral("15"));
    clicar(&tela, "radioButton_10");
    escrever(&tela, "lineEdit_username", QStringLiteral("loja-nova"));
    clicar(&tela, "pushButton_salvar");

    QVERIFY2(driver.ok() && driver.registros().isEmpty(), qPrintable(driver.relatorio()));
    QCOMPARE(m_db->contar("ifood"), 1);
    QCOMPARE(m_db->valor("select id_ifood from ifood").toInt(), id);
    QCOMPARE(m_db->valor("select username from ifood").toString(), QStringLiteral("loja-nova"));
    QCOMPARE(m_db->valor("select taxa from ifood").toInt(), 15);
    QCOMPARE(m_db->valor("select round_mode from ifood").toInt(), 0);
    QCOMPARE(gIfoodTaxa, 15);
    // Saving is purely local: neither save contacts iFood.
    QCOMPARE(m_ifood->total(), 0);
}

void TstIfoodConfiguracao::formularioIncompleto_data()
{
    QTest::addColumn<QByteArray>("campo");
    QTest::addColumn<QString>("texto");
    QTest::newRow("sem client id") << QByteArray("lineEdit_clientid") << "";
    // Three blanks count as an empty field: the text is trimmed before it is checked.
    QTest::newRow("senha só de espaços") << QByteArray("lineEdit_password") << "   ";
    QTest::newRow("sem merchant") << QByteArray("lineEdit_merchantid") << "";
}

void TstIfoodConfiguracao::formularioIncompleto()
{
    QFETCH(QByteArray, campo);
    QFETCH(QString, texto);
    iFood tela;
    preencher(&tela);
    // The form is filled completely and then one field is spoiled, so the message can only come
    // from that field.
    escrever(&tela, campo.constData(), texto);
    ModalDriver driver;
    // The answer is queued before the click, because the box is modal and the click doesn't return
    // until it is closed.
    driver.responder(QMessageBox::Ok);
    clicar(&tela, "pushButton_salvar");

    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Formuário iFood"});
    QCOMPARE(driver.textos(), QStringList{"Favor completar formulário!"});
    QCOMPARE(m_db->contar("ifood"), 0);
    // A refused form changes neither the table nor the session: the check comes before both.
    QVERIFY(gIfoodClientId.isEmpty());
    QVERIFY(gIfoodSenha.isEmpty());
}

void TstIfoodConfiguracao::trocarHostname_data()
{
    QTest::addColumn<QString>("resposta");
    QTest::addColumn<bool>("escolherEsta");
    QTest::addColumn<QString>("hostDepois");
    QTest::addColumn<QString>("usuarioDepois");

    // "Não" drops the whole save, not just the station: the username typed meanwhile isn't stored
    // either, although this station was chosen in the combo.
    QTest::newRow("não") << "Não" << true << kOutra << "loja-velha";
    // "Sim" with the combo left on the other station saves the form, so the username changes, but
    // the row stays with that station.
    QTest::newRow("sim, combo na outra") << "Sim" << false << kOutra << "loja-centro";
    QTest::newRow("sim, esta escolhida") << "Sim" << true << kEstacao << "loja-centro";
}

// The question comes whatever the combo shows; "Sim" stores the combo's station.
void TstIfoodConfiguracao::trocarHostname()
{
    QFETCH(QString, resposta);
    QFETCH(bool, escolherEsta);
    QFETCH(QString, hostDepois);
    QFETCH(QString, usuarioDepois);
    gravarLinha(kOutra);
    iFood tela;
    preencher(&tela);
    // The row belongs to the other station, which therefore takes index 0 of the combo; index 1 is
    // this one.
    if (escolherEsta)
        filho<QComboBox>(&tela, "comboBox_hostname")->setCurrentIndex(1);
    ModalDriver driver;
    driver.responderTexto(resposta);
    clicar(&tela, "pushButton_salvar");

    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Trocar Hostname"});
    QCOMPARE(driver.textos(),
             QStringList{QStringLiteral("Quer trocar [%1] por [%2]").arg(kOutra, kEstacao)});
    QCOMPARE(m_db->contar("ifood"), 1);
    QCOMPARE(m_db->valor("select hostname from ifood").toString(), hostDepois);
    QCOMPARE(m_db->valor("select username from ifood").toString(), usuarioDepois);
    // After "Não" the session is as empty as init() left it; after "Sim" it has the new username.
    QCOMPARE(gIfoodUsuario.isEmpty(), resposta == QStringLiteral("Não"));
}

// A write the database refuses is told; the session keeps the new settings.
void TstIfoodConfiguracao::gravacaoRecusada()
{
    GatilhosFalha falha(*m_db);
    // Only inserts are made to fail, so the screen can still read the table and the error arises
    // in the save itself.
    QVERIFY(falha.criar(QStringLiteral("ifood"), QStringLiteral("before insert")));
    iFood tela;
    preencher(&tela);
    ModalDriver driver;
    QMessageBox::Icon icone = QMessageBox::NoIcon;
    driver.responderDialogo(okComIcone(&icone));
    clicar(&tela, "pushButton_salvar");

    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Configuração iFood"});
    QCOMPARE(driver.textos(), QStringList{"Erro na gravação de dados!"});
    QCOMPARE(icone, QMessageBox::Critical);
    QCOMPARE(m_db->contar("ifood"), 0);
    // The session was given the typed values although the table is still empty, so until the
    // program ends it works with settings that aren't stored.
    QCOMPARE(gIfoodClientId, kCliente);
    QCOMPARE(gIfoodSenha, kSenha);
}

void TstIfoodConfiguracao::userCode()
{
    {
        // A client id made of blanks only is caught before any request. The scope destroys this
        // screen before the second one is opened.
        iFood tela;
        ModalDriver driver;
        driver.responder(QMessageBox::Ok);
        escrever(&tela, "lineEdit_clientid", QStringLiteral("  "));
        clicar(&tela, "pushButton_userCode");
        QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.titulos(), QStringList{"Client ID"});
        QCOMPARE(driver.textos(), QStringList{"Favor preencher Client ID"});
        QCOMPARE(m_ifood->total(), 0);
    }
    m_ifood->merchant.rota("POST", kUserCode, 200,
                           "{\"userCode\":\"WXYZ-9876\",\"authorizationCodeVerifier\":\""
                               + kVerificador.toLatin1()
                               + "\",\"verificationUrlComplete\":\"https://portal.exemplo/a?c=1\"}");
    iFood tela;
    escrever(&tela, "lineEdit_clientid", kCliente);
    clicar(&tela, "pushButton_userCode");

    const QList<ServidorHttp::Pedido> p = m_ifood->merchant.pedidosEm("POST", kUserCode);
    QCOMPARE(p.size(), 1);
    // The whole map is compared, so sending any field besides the client id, such as the secret,
    // would fail here.
    QCOMPARE(formulario(p.first().corpo), (QMap<QString, QString>{{"clientId", kCliente}}));
    QCOMPARE(filho<QLabel>(&tela, "label_userCode")->text(), QStringLiteral("WXYZ-9876"));
    // The verifier goes into the form, as the token request needs it later together with the
    // authorisation code.
    QCOMPARE(filho<QLineEdit>(&tela, "lineEdit_authCodeVerifier")->text(), kVerificador);
    // The log line names the client id and the user code but leaves out the verifier, which
    // cleanupTestCase() makes sure of.
    QVERIFY(m_log->registrou(QStringLiteral("userCode recebido iFood: \"%1\" \"WXYZ-9876\"").arg(kCliente)));
}

void TstIfoodConfiguracao::portal_data()
{
    QTest::addColumn<QByteArray>("resposta");   // empty: no device code asked for
    QTest::addColumn<QStringList>("abertos");
    QTest::addColumn<QStringList>("caixas");

    // Of the three schemes only https is opened. The http and file addresses give the same warning
    // box and open nothing.
    QTest::newRow("https") << QByteArray("{\"verificationUrlComplete\":\"https://portal.exemplo/a?c=1\"}")
                           << QStringList{"https://portal.exemplo/a?c=1"} << QStringList{};
    QTest::newRow("http") << QByteArray("{\"verificationUrlComplete\":\"http://portal.exemplo/a\"}")
                          << QStringList{} << QStringList{"Portal iFood|Endereço do portal inválido!"};
    QTest::newRow("arquivo") << QByteArray("{\"verificationUrlComplete\":\"file:///etc/passwd\"}")
                             << QStringList{} << QStringList{"Portal iFood|Endereço do portal inválido!"};
    // With no device code asked for there is no address yet, and the button does nothing: no box
    // and nothing opened.
    QTest::newRow("sem código") << QByteArray() << QStringList{} << QStringList{};
}

void TstIfoodConfiguracao::portal()
{
    QFETCH(QByteArray, resposta);
    QFETCH(QStringList, abertos);
    QFETCH(QStringList, caixas);
    Navegador navegador;
    // http and file are captured too, so if the screen let one through, the test would record it
    // instead of the desktop opening it.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &navegador, "abrir");
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &navegador, "abrir");
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &navegador, "abrir");
    m_ifood->merchant.rota("POST", kUserCode, 200, resposta);
    iFood tela;
    escrever(&tela, "lineEdit_clientid", kCliente);
    if (!resposta.isEmpty())
        clicar(&tela, "pushButton_userCode");
    ModalDriver driver;
    // One Ok for each expected box; an https address gets none, so a box appearing there isn't
    // answered from the queue.
    for (int i = 0; i < caixas.size(); ++i)
        driver.responder(QMessageBox::Ok);
    clicar(&tela, "pushButton_userCodeLink");
    // Unset before the checks, since a failing QVERIFY2 leaves the function and would leave the
    // handlers pointing at a destroyed Navegador.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));

    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QStringList vistas;
    for (const auto &r : driver.registros())
        vistas << r.titulo + QLatin1Char('|') + r.texto;
    // Each box is reduced to "title|text", so count, order and wording are compared at once.
    QCOMPARE(vistas, caixas);
    QStringList urls;
    for (const QUrl &u : navegador.abertos)
        urls << u.toString();
    QCOMPARE(urls, abertos);
}

// The first token pair, asked with the saved code (not the one just typed),
// is stored enciphered.
void TstIfoodConfiguracao::token()
{
    gravarLinha(kEstacao);
    // The code and verifier of the session must be set before the screen opens, which copies them
    // into the form.
    gIfoodAuthCode = kCodigoSalvo;
    gIfoodAuthVerifier = kVerificador;
    m_ifood->merchant.rota("POST", kOauth, 200,
                           "{\"accessToken\":\"" + kTokenNovo.toLatin1() + "\",\"refreshToken\":\""
                               + kRefreshNovo.toLatin1() + "\",\"expiresIn\":21600}");
    iFood tela;
    escrever(&tela, "lineEdit_authCode", kCodigoDigitado);
    // The secret typed here isn't saved, yet it is the one sent, in place of the row's old one.
    // The code works the other way round: the session's is sent and the typed one ignored.
    escrever(&tela, "lineEdit_clientsecret", kSegredo);
    ModalDriver driver;
    QMessageBox::Icon icone = QMessageBox::NoIcon;
    driver.responderDialogo(okComIcone(&icone));
    clicar(&tela, "pushButton_token");

    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Token"});
    QCOMPARE(driver.textos(), QStringList{"Dados Gravados com sucesso!"});
    QCOMPARE(icone, QMessageBox::Information);
    const QMap<QString, QString> form = formulario(m_ifood->merchant.pedidosEm("POST", kOauth).first().corpo);
    QCOMPARE(form.value("grantType"), QStringLiteral("authorization_code"));
    QCOMPARE(form.value("clientId"), kCliente);
    QCOMPARE(form.value("clientSecret"), kSegredo);
    QCOMPARE(form.value("authorizationCode"), kCodigoSalvo);
    QCOMPARE(form.value("authorizationCodeVerifier"), kVerificador);
    const QString token = m_db->valor("select token from ifood").toString();
    // Checked as enciphered first, then deciphered; comparing only the deciphered text wouldn't
    // show how the column was stored.
    QVERIFY(Segredo::cifrado(token));
    QCOMPARE(Segredo::revelar(token), kTokenNovo);
    QCOMPARE(Segredo::revelar(m_db->valor("select rftoken from ifood").toString()), kRefreshNovo);
    // The new token goes to the table only; the session's token isn't set by this button.
    QVERIFY(gIfoodToken.isEmpty());
}

void TstIfoodConfiguracao::tokenNaoGravado_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("resposta");
    QTest::addColumn<QString>("cliente");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("texto");

    const QByteArray bom = "{\"accessToken\":\"" + kTokenNovo.toLatin1() + "\",\"refreshToken\":\""
                           + kRefreshNovo.toLatin1() + "\",\"expiresIn\":21600}";
    // An error answer that carries a message has that message shown as it is, under its own title;
    // the cases below get the general text.
    QTest::newRow("erro do iFood") << 401
                                   << QByteArray("{\"error\":{\"code\":\"Unauthorized\",\"message\":\"Código expirado\"}}")
                                   << kCliente << "Código Autorização" << "Código expirado";
    QTest::newRow("resposta vazia") << 500 << QByteArray() << kCliente << "Token"
                                    << "Erro na gravação de dados!!!";
    // A 200 isn't enough: without an accessToken the answer counts as a failure.
    QTest::newRow("sem accessToken") << 200 << QByteArray("{\"expiresIn\":21600}") << kCliente
                                     << "Token" << "Erro na gravação de dados!!!";
    // The answer is good, but the row belongs to another client id, so there is nowhere to store
    // the pair.
    QTest::newRow("client id sem linha") << 200 << bom << "cliente-outro" << "Token"
                                         << "Erro na gravação de dados!!!";
}

// Nothing replaces the stored pair unless a token came for a stored client id.
void TstIfoodConfiguracao::tokenNaoGravado()
{
    QFETCH(int, status);
    QFETCH(QByteArray, resposta);
    QFETCH(QString, cliente);
    QFETCH(QString, titulo);
    QFETCH(QString, texto);
    gravarLinha(kEstacao);
    // Plain marker values, so the checks at the end can compare the columns directly and see that
    // neither token was touched.
    QVERIFY(m_db->exec(QStringLiteral("update ifood set token='antigo', rftoken='rf-antigo'")));
    m_ifood->merchant.rota("POST", kOauth, status, resposta);
    iFood tela;
    escrever(&tela, "lineEdit_clientid", cliente);
    ModalDriver driver;
    QMessageBox::Icon icone = QMessageBox::NoIcon;
    driver.responderDialogo(okComIcone(&icone));
    clicar(&tela, "pushButton_token");

    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{titulo});
    QCOMPARE(driver.textos(), QStringList{texto});
    QCOMPARE(icone, QMessageBox::Critical);
    // The request went out in all the cases, the unknown client id included: whether a row matches
    // only shows when the pair is stored.
    QCOMPARE(m_ifood->merchant.pedidosEm("POST", kOauth).size(), 1);
    QCOMPARE(m_db->valor("select token from ifood").toString(), QStringLiteral("antigo"));
    QCOMPARE(m_db->valor("select rftoken from ifood").toString(), QStringLiteral("rf-antigo"));
}

void TstIfoodConfiguracao::status_data()
{
    QTest::addColumn<QString>("versao");
    QTest::addColumn<QByteArray>("botao");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QByteArray>("corpo");   // empty: no status request

    // Going unavailable sends a reason along with the status; going available sends the status
    // alone.
    QTest::newRow("POS indisponível") << "3" << QByteArray("pushButton_desliga") << "UNAVAILABLE"
                                      << QByteArray(R"({"reason":"MANUTENCAO SISTEMA","status":"UNAVAILABLE"})");
    QTest::newRow("POS disponível") << "3" << QByteArray("pushButton_liga") << "AVAILABLE"
                                    << QByteArray(R"({"status":"AVAILABLE"})");
    // On version 4 the button makes no status request to the POS API, but the status is still
    // stored and shown.
    QTest::newRow("merchant indisponível") << "4" << QByteArray("pushButton_desliga")
                                           << "UNAVAILABLE" << QByteArray();
}

// The wanted status is recorded and told even when iFood failed to take it.
void TstIfoodConfiguracao::status()
{
    QFETCH(QString, versao);
    QFETCH(QByteArray, botao);
    QFETCH(QString, status);
    QFETCH(QByteArray, corpo);
    // The version has to come from the table: the screen overwrites the global with tag 67 when it
    // opens, so setting the global here would be lost.
    QVERIFY(m_db->exec(QStringLiteral("insert into config (tag, valor) values (67, '%1')").arg(versao)));
    gHostName = kEstacao;
    gIfoodHost = kEstacao;
    gIfoodAtivo = true;
    // The blank is there on purpose: the id must be percent-encoded in the path, as "m%207".
    gIfoodMerchantId = QStringLiteral("m 7");
    // A POS token still valid; on the merchant API one valid for an hour.
    gIfoodToken = QStringLiteral("tk");
    gIfoodTokenEstado = 3600;
    gIfoodTokenValidade = Relogio::agora().addSecs(3600);
    gIfoodRefreshValidade = Relogio::agora().addSecs(7200);
    const QByteArray caminho = "/v1.0/merchants/m%207/statuses";
    // The route answers 500, yet the checks below expect the same message, tag, global and label
    // as for a success.
    m_ifood->pos.rota("PUT", caminho, 500, "{}");
    iFood tela;
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    clicar(&tela, botao.constData());

    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Status iFood"});
    QCOMPARE(driver.textos(), QStringList{"Em alguns minutos seu STATUS será atualizado pelo iFood"});
    const QList<ServidorHttp::Pedido> p = m_ifood->pos.pedidosEm("PUT", caminho);
    if (corpo.isEmpty()) {
        QCOMPARE(m_ifood->pos.pedidos().size(), 0);
    } else {
        QCOMPARE(p.size(), 1);
        // Bodies are compared as compact text. QJsonObject keeps its keys sorted, so "reason"
        // comes before "status" in the expected string.
        QCOMPARE(MarketplaceIfood::json(p.first()).toJson(QJsonDocument::Compact), corpo);
        QCOMPARE(p.first().cabecalhos.value("authorization"), QByteArray("bearer tk"));
    }
    // The status is kept in three places that must agree: tag 12, the global and the label on the
    // screen.
    QCOMPARE(tag(*m_db, 12), status);
    QCOMPARE(gStatusIfood, status);
    QCOMPARE(filho<QLabel>(&tela, "label_status")->text(), status);
}

void TstIfoodConfiguracao::opcoesImediatas()
{
    iFood tela;
    QCheckBox *v2021 = filho<QCheckBox>(&tela, "checkBox_v2021");
    QCheckBox *chkItem = filho<QCheckBox>(&tela, "checkBox_chkitem");
    QStringList vistos;
    // The first round ticks both boxes and the second clears them, so both directions of each
    // switch are covered.
    for (int i = 0; i < 2; ++i) {
        clicar(&tela, "checkBox_v2021");
        clicar(&tela, "checkBox_chkitem");
        // Each round gives four digits: tag 67, the global version, tag 69 and the number of
        // ticked boxes. "4412" is version 4 in table and session, item check 1, two boxes ticked;
        // "3300" is the way back.
        vistos << tag(*m_db, 67) + gVersaoApiIfood + tag(*m_db, 69)
                      + QString::number(v2021->isChecked() + chkItem->isChecked());
    }
    QCOMPARE(vistos, (QStringList{"4412", "3300"}));

    QLabel *alarme = filho<QLabel>(&tela, "label_statusalarme");
    // The play and stop buttons change the global and the label together, without a save in
    // between.
    clicar(&tela, "pushButton_play");
    QVERIFY(gAlarme);
    QCOMPARE(alarme->text(), QStringLiteral("Alarme ON"));
    clicar(&tela, "pushButton_stop");
    QVERIFY(!gAlarme);
    QCOMPARE(alarme->text(), QStringLiteral("Alarme OFF"));
    // The alarm lives in memory only; nothing is saved by these switches.
    QCOMPARE(m_db->contar("ifood"), 0);
}

// "Ler Lojas" runs the stores list modally; "Cardápio" the catalogue editor.
void TstIfoodConfiguracao::telas()
{
    iFood tela;
    ModalDriver driver;
    QStringList visto;
    // Notes the class and modality while the window is still open, then closes it; otherwise the
    // click that opened it would never return.
    auto registrar = [&](QWidget *w) {
        visto << QString::fromLatin1(w->metaObject()->className()) + QLatin1Char('/')
                     + (w->isModal() ? QStringLiteral("modal") : QStringLiteral("não modal"));
        w->close();
    };
    // Queued twice, one for each window, in the order of the clicks below.
    driver.responderDialogo(registrar);
    driver.responderDialogo(registrar);
    clicar(&tela, "pushButton_lerlojas");
    clicar(&tela, "pushButton_ifoodCardapio");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(visto, (QStringList{"ifood_lojas/modal", "CategoriaMenu/modal"}));
}

// QTEST_MAIN creates the QApplication the widgets need. The .moc after it carries the meta-objects
// of both Navegador and the test class.
QTEST_MAIN(TstIfoodConfiguracao)
#include "tst_ifoodconfiguracao.moc"
