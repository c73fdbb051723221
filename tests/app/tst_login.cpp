/*
 * Builds the real login window against a test database and checks what it shows, which globals it
 * sets and when it opens the main window. A case prepares rows and writes config.conf in the
 * current folder before it constructs Login, because the constructor already reads the file,
 * connects and fills the labels. The ModalDriver is declared before the window so that a box
 * raised inside the constructor finds it ready. The opening of the main window is replaced by a
 * callback that records the state at that moment, and the cases read it from the fixture's fields.
 * Globals, tables and the folder are put back before each case, so no case depends on an earlier
 * one.
 */
#include "app/login.h"
#include "app/myserver.h"
#include "widgets/traducao.h"
#include "core/cifratexto.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "core/sistema.h"
#include "data/conexao.h"
#include "support/modaldriver.h"
#include "support/portas.h"
#include "support/testdatabase.h"
#include "login/loginteste.h"

#include <QCheckBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QMessageBox>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using namespace LoginTeste;

namespace {
// The lines that point config.conf at the test database.
QStringList linhasTeste(const TestDatabase &db, const QString &papel = QStringLiteral("SERVIDOR"))
{
    // The order is the file's line order: address, port, user, password, database, role.
    // configDanificado relies on it when it spoils index 1 (the port) and index 3 (the password),
    // and papelDaEstacao when it drops the last line.
    return linhasConfig(TestDatabase::host(), TestDatabase::porta(), TestDatabase::usuario(),
                        TestDatabase::senha(), db.nome(), papel);
}

// The file lands in the current folder, which init has moved to a temporary one, so this must run
// after init and before the Login under test is built.
void configTeste(const TestDatabase &db)
{
    escreverConfig(linhasTeste(db));
}

// Lowercase hex digest of the UTF-8 bytes, the form the usuario rows hold in their password
// column. A single different byte gives another digest, which is why "S3NHA" and "s3nha " are both
// refused for "s3nha".
QString md5(const QString &senha)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(senha.toUtf8(), QCryptographicHash::Md5).toHex());
}

}

// Qt Test calls init and cleanup around every data row, not just around every function, while
// initTestCase and cleanupTestCase run once. The database is therefore shared by all cases and the
// folder belongs to one row alone.
class TstLogin : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void conectado();
    void conexaoFalha_data();
    void conexaoFalha();
    void configDanificado_data();
    void configDanificado();
    void rotuloServidorTerminais_data();
    void rotuloServidorTerminais();
    void recusasSeguidas();
    void botoesEmPortugues();
    void papelDaEstacao_data();
    void papelDaEstacao();
    void modoServidorImpressao_data();
    void modoServidorImpressao();
    void caixaSat();
    void caixaSatSemLinha_data();
    void caixaSatSemLinha();
    void entrar_data();
    void entrar();
    void entrarTabelaVazia();

private:
    // Owned here: created in initTestCase, deleted in cleanupTestCase. Cases that need a database
    // without tables make their own beside it.
    TestDatabase *m_db = nullptr;
    QTemporaryDir *m_pasta = nullptr;
    // The folder the run started in, kept so that cleanup can go back to it.
    QString m_pastaOriginal;
    // How often a login asked for the main window in the current case; init sets it back to 0.
    int m_aberturas = 0;
    // Starts at the value that fails the check in entrar, and so does the field below. Neither is
    // reset by init, so entrar compares m_aberturas with 1 first, which proves that the callback
    // wrote both during this case.
    bool m_conexaoNaAbertura = true;
    bool m_visivelNaAbertura = true;
};

void TstLogin::initTestCase()
{
    m_db = new TestDatabase;
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    // A fixed station name lets the cases insert rows for "this station" and for another one,
    // whatever the machine running them is called.
    Estacao::definirNomeHost(QString::fromLatin1(kEstacao));
    m_pastaOriginal = QDir::currentPath();
    // Stands in for opening the main window, so a successful login ends here and the test goes on
    // with the Login object. It captures this, so the fixture must outlive every login.
    Login::setAberturaPrincipal([this]() {
        ++m_aberturas;
        // Looked up at the instant of the opening, because the login has to have removed its
        // default connection by then, not at some later point.
        m_conexaoNaAbertura = QSqlDatabase::contains(QLatin1String(QSqlDatabase::defaultConnection));
        m_visivelNaAbertura = false;
        // The callback receives no window, so the login is searched for among the application's
        // top-level widgets; one visible Login is enough to set the flag.
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (qobject_cast<Login *>(w) && w->isVisible())
                m_visivelNaAbertura = true;
        }
    });
}

void TstLogin::cleanupTestCase()
{
    delete m_db;
}

void TstLogin::init()
{
    // A login closes the default connection, and a case may have pointed it elsewhere.
    ParametrosConexao p;
    p.host = TestDatabase::host();
    p.porta = TestDatabase::porta();
    p.usuario = TestDatabase::usuario();
    p.senha = TestDatabase::senha();
    p.banco = m_db->nome();
    QVERIFY(Conexao::abrirPadrao(p));
    // These tables steer the login: users, the S@T tick, the terminal server's row and the print
    // mode under tag 40. A row left by one case would change what the next one sees.
    QVERIFY(m_db->exec({QStringLiteral("delete from usuario"), QStringLiteral("delete from sat_config"),
                        QStringLiteral("delete from servidores"),
                        QStringLiteral("delete from config where tag=40")}));

    // A new empty folder for each row, so that a config.conf written by one case is never read by
    // another; "sem config.conf" depends on it.
    m_pasta = new QTemporaryDir;
    QVERIFY(QDir::setCurrent(m_pasta->path()));
    m_aberturas = 0;
    gSemUsuarios = false;
    gModoSpooler = 0;
    gPortaServidor = 0;
    gHostName.clear();
    gIdUsuario = 0;
    gUsername.clear();
    gNomeUsuario.clear();
    gTipoUsuario = 0;
    // A marker that no user row holds. If it is still there after a login, the login did not write
    // the field; an empty text means that it wrote an empty one.
    gTelegramUsuario = QStringLiteral("anterior");
}

void TstLogin::cleanup()
{
    // The folder must be left before it is deleted: QTemporaryDir removes it in its destructor,
    // and some systems refuse to remove a process's current folder.
    QDir::setCurrent(m_pastaOriginal);
    delete m_pasta;
    m_pasta = nullptr;
}

void TstLogin::conectado()
{
    TestDatabase &db = *m_db;
    configTeste(db);
    ModalDriver driver;
    Login login;
    // No answer was queued for the driver, so a box during construction would show up here or in
    // the empty record checked next.
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QVERIFY(driver.registros().isEmpty());

    QCOMPARE(login.windowTitle(), QStringLiteral("Login"));
    QCOMPARE(rotulo(login, "label_db")->text(), QStringLiteral("DataBase Conectado..."));
    QCOMPARE(rotulo(login, "label_db")->styleSheet(), kVerde);
    QCOMPARE(rotulo(login, "label_ip")->styleSheet(), kVerde);
    QCOMPARE(rotulo(login, "label_iperror")->styleSheet(), kVerde);
    QCOMPARE(rotulo(login, "label_ip")->text(), QStringLiteral("IP: ") + lerIpLocal());
    QCOMPARE(rotulo(login, "label_versao")->text(), QStringLiteral("250817"));
    QCOMPARE(rotulo(login, "label_tcpserver")->text(), QString());
    QVERIFY(login.findChild<QPushButton *>("pushButton_login")->isEnabled());
    QVERIFY(login.db.isOpen());
    QCOMPARE(login.db.databaseName(), db.nome());
    // The images path is built from the current folder, here the temporary one, and ends with a
    // slash so that a file name can be appended directly.
    QCOMPARE(gPastaImagens, QDir::currentPath() + QStringLiteral("/images/"));
}

void TstLogin::conexaoFalha_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("papel");

    const QString servidor = QStringLiteral("SERVIDOR");
    // 127.0.0.1, ::1 and the machine's own addresses are this machine, as "localhost" is.
    QTest::newRow("senha errada em 127.0.0.1") << "senha" << servidor;
    QTest::newRow("desligado em 127.0.0.1") << "desligado127" << servidor;
    QTest::newRow("desligado em ::1") << "desligado6" << servidor;
    QTest::newRow("servidor desligado no próprio endereço") << "desligado" << servidor;
    QTest::newRow("localhost") << "localhost" << servidor;
    QTest::newRow("outro endereço") << "outro" << servidor;
    // Another station's settings always name the server's address.
    QTest::newRow("outro endereço, estação CLIENTE") << "outro" << "CLIENTE";
    QTest::newRow("nome do banco vazio") << "semBanco" << servidor;
}

// Starts from settings that work and spoils only what the row names, then compares the label with
// the text for that kind of failure. The address and port put in the file are also the ones
// expected in the label.
void TstLogin::conexaoFalha()
{
    QFETCH(QString, caso);
    QFETCH(QString, papel);

    const QString verifique = QStringLiteral("Verifique se servidor está ON");
    TestDatabase &db = *m_db;
    QString host = TestDatabase::host();
    int porta = TestDatabase::porta();
    QString usuario = TestDatabase::usuario();
    QString senha = TestDatabase::senha();
    QString banco = db.nome();
    // Supplies the port for the rows where nothing is to answer. It stays in scope until the end
    // of the case, past the login's attempt.
    PortaFechada fechada;
    QVERIFY(fechada.ok());
    if (caso == QLatin1String("senha")) {
        host = QStringLiteral("127.0.0.1");
        senha = QStringLiteral("errada");
    } else if (caso == QLatin1String("desligado")) {
        host = lerIpLocal();
        porta = fechada.porta();
    } else if (caso == QLatin1String("desligado127")) {
        host = QStringLiteral("127.0.0.1");
        porta = fechada.porta();
    } else if (caso == QLatin1String("desligado6")) {
        host = QStringLiteral("::1");
        porta = fechada.porta();
    } else if (caso == QLatin1String("outro")) {
        // No route: refused at once, and not an address of this machine.
        host = QStringLiteral("0.0.0.1");
        porta = fechada.porta();
    } else if (caso == QLatin1String("localhost")) {
        host = QStringLiteral("localhost");
        // A server may be listening on the machine's default socket, so the user is one it should
        // not know: the connection then fails whether or not something answers.
        usuario = QStringLiteral("ninguem_pdv");
        senha = QStringLiteral("x");
    } else if (caso == QLatin1String("semBanco")) {
        banco.clear();
    }
    escreverConfig(linhasConfig(host, porta, usuario, senha, banco, papel));

    // What the window says: the server answered and refused the station, or
    // nothing answered at all.
    QString rotuloDb = rotuloInacessivel(verifique, host, porta);
    if (caso == QLatin1String("senha")) {
        rotuloDb = rotuloRecusado(host, porta);
    } else if (caso == QLatin1String("outro") && papel == QLatin1String("SERVIDOR")) {
        rotuloDb = rotuloInacessivel(QStringLiteral("IP cadastrado diferente do IP atual"), host, porta);
    } else if (caso == QLatin1String("semBanco")) {
        rotuloDb = rotuloSemBanco(host, porta);
    }

    // 7 is neither the 0 set by init nor a mode used by another case, so finding 7 in both globals
    // at the end shows that the constructor left them alone.
    gModoSpooler = 7;
    gPortaServidor = 7;
    // No box: the window itself says it, and the driver's own text is not shown.
    ModalDriver driver;
    Login login;
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QVERIFY(driver.titulos().isEmpty());

    const QString texto = rotulo(login, "label_db")->text();
    if (caso == QLatin1String("localhost")) {
        // Through the machine's default socket, where a server may or may not
        // be: either way "localhost" is never another address.
        const bool recusado = texto == rotuloRecusado(host, porta);
        QVERIFY2(recusado || texto == rotuloDb, qPrintable(texto));
    } else {
        QCOMPARE(texto, rotuloDb);
    }
    QCOMPARE(rotulo(login, "label_db")->styleSheet(), kVermelho);
    QCOMPARE(rotulo(login, "label_ip")->styleSheet(), kVermelho);
    QCOMPARE(rotulo(login, "label_iperror")->styleSheet(), kVermelho);
    QVERIFY(!login.findChild<QPushButton *>("pushButton_login")->isEnabled());
    QVERIFY(!login.findChild<QCheckBox *>("checkBox_sat")->isEnabled());
    // The print settings are not read without a database.
    QCOMPARE(gModoSpooler, 7);
    QCOMPARE(int(gPortaServidor), 7);
}

// A file that cannot be read or deciphered: one box that names it and the
// dialog that writes it, nothing else tried, nothing rewritten.
void TstLogin::configDanificado_data()
{
    QTest::addColumn<QString>("caso");
    QTest::newRow("sem config.conf") << "semArquivo";
    QTest::newRow("vazio") << "vazio";
    QTest::newRow("cortado ao meio") << "cortado";
    QTest::newRow("três linhas") << "tresLinhas";
    QTest::newRow("bytes aleatórios") << "aleatorio";
    QTest::newRow("um caractere da senha trocado") << "trocado";
    QTest::newRow("senha que não é cifra") << "naoCifra";
    QTest::newRow("porta que não é número") << "porta";
}

// Each row derives its bytes from a good file, so only the named damage can cause the refusal. The
// same bytes are compared again at the end to show that the login did not touch the file.
void TstLogin::configDanificado()
{
    QFETCH(QString, caso);
    const QByteArray bom = linhasTeste(*m_db).join(QLatin1Char('\n')).toUtf8();
    QByteArray conteudo;
    if (caso == QLatin1String("cortado")) {
        // Half of the bytes, cut wherever that falls, possibly in the middle of a line.
        conteudo = bom.left(bom.size() / 2);
    } else if (caso == QLatin1String("tresLinhas")) {
        conteudo = linhasTeste(*m_db).mid(0, 3).join(QLatin1Char('\n')).toUtf8();
    } else if (caso == QLatin1String("aleatorio")) {
        // A fixed seed gives the same 300 bytes on every run, so a failure can be repeated. The
        // unsigned product wraps at 32 bits and bits 16 to 23 are taken: the first x is
        // 3554416254, which gives the byte 220.
        quint32 x = 12345;
        for (int i = 0; i < 300; ++i) {
            x = x * 1103515245u + 12345u;
            conteudo += char(x >> 16);
        }
    } else if (caso == QLatin1String("trocado")) {
        QStringList linhas = linhasTeste(*m_db);
        // A reference, so the change below alters the list itself before it is joined again.
        QString &cifra = linhas[3];
        const int meio = cifra.size() / 2;
        // An 'A' becomes 'B' and anything else becomes 'A', so the character always changes while
        // the length of the line stays the same.
        cifra[meio] = cifra.at(meio) == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
        conteudo = linhas.join(QLatin1Char('\n')).toUtf8();
    } else if (caso == QLatin1String("naoCifra")) {
        QStringList linhas = linhasTeste(*m_db);
        linhas[3] = QStringLiteral("bm90LWEtY2lwaGVy");
        conteudo = linhas.join(QLatin1Char('\n')).toUtf8();
    } else if (caso == QLatin1String("porta")) {
        QStringList linhas = linhasTeste(*m_db);
        // A letter o stands between the digits, so the text looks like a port but does not convert
        // to a number.
        linhas[1] = QStringLiteral("33o6");
        conteudo = linhas.join(QLatin1Char('\n')).toUtf8();
    }
    // The row "vazio" matches no branch above and arrives here with no bytes, so the file is
    // created empty; "semArquivo" skips the writing altogether.
    if (caso != QLatin1String("semArquivo")) {
        QFile f(QStringLiteral("config.conf"));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(conteudo);
    }

    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    Login login;
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{QStringLiteral("Banco de Dados")});
    const QString texto = driver.textos().value(0);
    QVERIFY2(texto.contains(QStringLiteral("\"config.conf\"")), qPrintable(texto));
    QVERIFY2(texto.contains(QStringLiteral("F1-DataBase")), qPrintable(texto));
    QCOMPARE(rotulo(login, "label_db")->text(), QStringLiteral("config.conf ausente ou danificado"));
    QCOMPARE(rotulo(login, "label_db")->styleSheet(), kVermelho);
    QVERIFY(!login.findChild<QPushButton *>("pushButton_login")->isEnabled());
    // The database dialog has to stay reachable, as it is the one that writes a new file; with the
    // login button off it is the way forward.
    QVERIFY(login.findChild<QPushButton *>("pushButton_database")->isEnabled());
    // Nothing to try again until the file is written anew.
    login.show();
    QVERIFY(!login.findChild<QPushButton *>("pushButton_tentar")->isVisible());

    QFile f(QStringLiteral("config.conf"));
    if (caso == QLatin1String("semArquivo")) {
        QVERIFY(!f.exists());
    } else {
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), conteudo);
    }
}

// The label tells whether the terminal server listens, and why not.
void TstLogin::rotuloServidorTerminais_data()
{
    QTest::addColumn<bool>("ocupada");
    QTest::newRow("porta livre") << false;
    QTest::newRow("porta ocupada") << true;
}

// Goes from the database row to the label: Login reads the port, MyServer tries to listen, and the
// result is handed back to the window, which only displays it.
void TstLogin::rotuloServidorTerminais()
{
    QFETCH(bool, ocupada);
    // Taken by another listener, or kept free for the station's server.
    QTcpServer outro;
    PortaReservada livre;
    quint16 porta = 0;
    if (ocupada) {
        // Without a port argument the system picks a free one, and the listener keeps it until the
        // end of the case, so the station's server finds it taken.
        QVERIFY(outro.listen(QHostAddress::Any));
        porta = outro.serverPort();
    } else {
        QVERIFY(livre.ok());
        porta = livre.porta();
    }
    // Mode 3 together with a servidores row under this station's name is what makes the login load
    // the port into gPortaServidor.
    QVERIFY(m_db->exec(QStringLiteral("insert into config (tag, valor) values (40, '3')")));
    QVERIFY(m_db->exec(QStringLiteral("insert into servidores (hostname, ip, porta) values ('%1', '127.0.0.1', %2)")
                           .arg(kEstacao).arg(porta)));
    configTeste(*m_db);
    ModalDriver driver;
    Login login;
    // Checked before the server starts, because iniciar() is given no port of its own.
    QCOMPARE(int(gPortaServidor), int(porta));
    MyServer servidor;
    const bool ouvindo = servidor.iniciar();
    QCOMPARE(ouvindo, !ocupada);
    login.mostrarServidorTerminais(ouvindo, servidor.errorString());
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QLabel *l = rotulo(login, "label_tcpserver");
    if (ocupada) {
        QCOMPARE(l->styleSheet(), kVermelho);
        QVERIFY2(l->text().startsWith(QStringLiteral("TCP Server falhou na porta %1: ").arg(porta)),
                 qPrintable(l->text()));
        // Longer than the prefix alone means that the reason for the failure was added after the
        // colon.
        QVERIFY(l->text().size() > QStringLiteral("TCP Server falhou na porta %1: ").arg(porta).size());
    } else {
        QCOMPARE(l->text(), QStringLiteral("Config TCP Server Ok!"));
        QCOMPARE(l->styleSheet(), kVerde);
    }
}

// Every refusal leaves an audit row without the password; the third in a row
// makes the next attempt wait.
void TstLogin::recusasSeguidas()
{
    // init does not empty auditoria, so it is done here; the counts below start from zero.
    QVERIFY(m_db->exec({QStringLiteral("delete from auditoria"),
                        QStringLiteral("insert into usuario (id_usuario, username, nome, email, tipo,"
                                       " password, ativo) values (7, 'joao', 'João', '', 4, '%1', 1)")
                            .arg(md5(QStringLiteral("s3nha")))}));
    configTeste(*m_db);
    ModalDriver driver;
    Login login;
    auto *usuario = login.findChild<QLineEdit *>("lineEdit_user");
    auto *senha = login.findChild<QLineEdit *>("lineEdit_pass");
    auto *botao = login.findChild<QPushButton *>("pushButton_login");
    digitar(usuario, QStringLiteral("joao"));
    for (int i = 1; i <= Login::kFalhasAntesDaEspera; ++i) {
        // The button must be enabled at the start of every round, the last one included: the wait
        // begins after the last allowed refusal and not before.
        QVERIFY(botao->isEnabled());
        senha->clear();
        digitar(senha, QStringLiteral("errada%1").arg(i));
        QTest::mouseClick(botao, Qt::LeftButton);
        // One row per refusal, counted at once, so a refusal that writes none or two fails in its
        // own round.
        QCOMPARE(m_db->contar(QStringLiteral("auditoria")), i);
    }
    QCOMPARE(m_db->contar(QStringLiteral("auditoria"),
                          QStringLiteral("descricao='Login recusado: usuario joao' and hostname='%1'")
                              .arg(kEstacao)),
             Login::kFalhasAntesDaEspera);
    // Every wrong password typed here contains "errada" ("errada1", "errada2" and so on), so one
    // pattern finds any of them in the audit text.
    QCOMPARE(m_db->contar(QStringLiteral("auditoria"), QStringLiteral("descricao like '%errada%'")), 0);
    QVERIFY(!botao->isEnabled());
    QVERIFY(rotulo(login, "label_db")->text().contains(QStringLiteral("Aguarde")));

    // Keeps the event loop running while it waits, so the window's wait can end; the 5 seconds on
    // top allow for a slow machine.
    QTRY_VERIFY_WITH_TIMEOUT(botao->isEnabled(), Login::kEsperaMs + 5000);
    senha->clear();
    digitar(senha, QStringLiteral("s3nha"));
    QTest::mouseClick(botao, Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(m_aberturas, 1);
    QCOMPARE(gIdUsuario, 7);
}

// Qt's own texts in Portuguese, as the program installs them at start.
void TstLogin::botoesEmPortugues()
{
    // Installed before the box is built, so that its standard buttons are created with the
    // translated texts.
    QVERIFY(instalarTraducaoQt(qApp));
    QMessageBox caixa(QMessageBox::Question, QStringLiteral("Titulo"), QStringLiteral("Confirma?"),
                      QMessageBox::Yes | QMessageBox::No);
    // The ampersand marks the keyboard shortcut and its place may vary, so it is taken out before
    // comparing.
    QCOMPARE(caixa.button(QMessageBox::Yes)->text().remove(QLatin1Char('&')), QStringLiteral("Sim"));
    QCOMPARE(caixa.button(QMessageBox::No)->text().remove(QLatin1Char('&')), QStringLiteral("Não"));
}

void TstLogin::papelDaEstacao_data()
{
    QTest::addColumn<QString>("linha6");
    QTest::addColumn<bool>("cortada");
    QTest::addColumn<QString>("rotulo");

    QTest::newRow("SERVIDOR") << "SERVIDOR" << false << "SERVIDOR";
    QTest::newRow("minúsculas") << "servidor" << false << "SERVIDOR";
    QTest::newRow("misturado") << "Servidor" << false << "SERVIDOR";
    QTest::newRow("CLIENTE") << "CLIENTE" << false << "CLIENTE";
    QTest::newRow("cinco linhas") << "" << true << "CLIENTE";
}

// The role is compared without regard to case, and a file of only five lines counts as CLIENTE
// without any box, unlike the three-line file in configDanificado.
void TstLogin::papelDaEstacao()
{
    QFETCH(QString, linha6);
    QFETCH(bool, cortada);
    QFETCH(QString, rotulo);

    QStringList linhas = linhasTeste(*m_db, linha6);
    if (cortada)
        linhas.removeLast();
    escreverConfig(linhas);
    ModalDriver driver;
    Login login;
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    // The fetched column hides the helper of the same name, so the helper is reached through the
    // global scope.
    QCOMPARE(::rotulo(login, "label_iperror")->text(), rotulo);
    QCOMPARE(login.isServidor(), rotulo == QLatin1String("SERVIDOR"));
}

void TstLogin::modoServidorImpressao_data()
{
    QTest::addColumn<QString>("modo");
    QTest::addColumn<QString>("hostServidor");
    QTest::addColumn<int>("porta");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("estilo");

    // With a port, the terminal server's start fills the label (rotuloServidorTerminais).
    QTest::newRow("modo 3 com porta") << "3" << kEstacao << 9100 << "" << "";
    // The servidores row belongs to another station, so the port stays 0 and the label warns in
    // yellow.
    QTest::newRow("modo 3 sem linha desta estação")
        << "3" << "outra-estacao" << 0 << "Máquina não possui impressora" << kAmarelo;
    QTest::newRow("modo 1") << "1" << kEstacao << 0 << "" << "";
}

void TstLogin::modoServidorImpressao()
{
    QFETCH(QString, modo);
    QFETCH(QString, hostServidor);
    QFETCH(int, porta);
    QFETCH(QString, texto);
    QFETCH(QString, estilo);

    TestDatabase &db = *m_db;
    QVERIFY(db.exec(QStringLiteral("insert into config (tag, valor) values (40, '%1')").arg(modo)));
    // The row always carries port 9100, so the 0 expected for mode 1 shows that the row is not
    // used outside mode 3.
    QVERIFY(db.exec(QStringLiteral("insert into servidores (hostname, ip, porta) values ('%1', '10.0.0.5', 9100)")
                        .arg(hostServidor)));
    configTeste(db);
    ModalDriver driver;
    Login login;
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(gModoSpooler, modo.toInt());
    QCOMPARE(int(gPortaServidor), porta);
    QCOMPARE(gHostName, modo == QLatin1String("3") ? QString::fromLatin1(kEstacao) : QString());
    QCOMPARE(rotulo(login, "label_tcpserver")->text(), texto);
    QCOMPARE(rotulo(login, "label_tcpserver")->styleSheet(), estilo);
}

// The other station's row has the opposite value, so a read or an update that ignored the host
// name would show: the tick would start off, or that row would not stay 0.
void TstLogin::caixaSat()
{
    TestDatabase &db = *m_db;
    QVERIFY(db.exec({QStringLiteral("insert into sat_config (hostname, ativo) values ('outra-estacao', 0)"),
                     QStringLiteral("insert into sat_config (hostname, ativo) values ('%1', 1)").arg(kEstacao)}));
    configTeste(db);
    ModalDriver driver;
    Login login;
    login.show();
    QVERIFY(QTest::qWaitForWindowExposed(&login));
    QCheckBox *sat = login.findChild<QCheckBox *>("checkBox_sat");
    QVERIFY(sat->isEnabled());
    QVERIFY(sat->isChecked());

    const QString ativo = QStringLiteral("select ativo from sat_config where hostname='%1'");
    // Near the left edge, on the box itself: the widget may be wider than its text, and a click in
    // its centre could fall where the tick does not react.
    QTest::mouseClick(sat, Qt::LeftButton, {}, QPoint(5, sat->height() / 2));
    QVERIFY(!sat->isChecked());
    QCOMPARE(db.valor(ativo.arg(kEstacao)).toInt(), 0);
    QTest::mouseClick(sat, Qt::LeftButton, {}, QPoint(5, sat->height() / 2));
    QCOMPARE(db.valor(ativo.arg(kEstacao)).toInt(), 1);
    QCOMPARE(db.valor(ativo.arg("outra-estacao")).toInt(), 0);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
}

void TstLogin::caixaSatSemLinha_data()
{
    QTest::addColumn<bool>("semTabelas");
    QTest::newRow("sem linha desta estação") << false;
    QTest::newRow("consulta falha") << true;
}

void TstLogin::caixaSatSemLinha()
{
    QFETCH(bool, semTabelas);
    // Declared before the login, so it is destroyed after it: the empty database still exists
    // while the window is open. The pointer stays null for the other row, which uses the shared
    // database.
    QScopedPointer<TestDatabase> vazio(semTabelas ? new TestDatabase(TestDatabase::Vazio) : nullptr);
    TestDatabase &db = vazio ? *vazio : *m_db;
    if (!semTabelas)
        QVERIFY(db.exec(QStringLiteral("insert into sat_config (hostname, ativo) values ('outra-estacao', 1)")));
    configTeste(db);
    ModalDriver driver;
    Login login;
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QVERIFY(!login.findChild<QCheckBox *>("checkBox_sat")->isEnabled());
}

void TstLogin::entrar_data()
{
    QTest::addColumn<bool>("semTabelas");
    QTest::addColumn<QStringList>("preparo");
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("senha");
    QTest::addColumn<QString>("mensagem");

    // The places are filled from the lowest number up. The digest and the active flag go in one
    // arg call, which replaces %6 and %7 together.
    const QString insere = QStringLiteral(
        "insert into usuario (id_usuario, username, nome, email, tipo, password, ativo) "
        "values (%1, '%2', '%3', '%4', %5, '%6', %7)");
    // The fourth value is the email column, which the login copies into gTelegramUsuario; entrar
    // expects "55501" there.
    const QString joao = insere.arg(7).arg("joaosilva", "João da Silva", "55501")
                             .arg(4).arg(md5("s3nha"), "1");
    const QString alvaro = insere.arg(8).arg("alvaro", "Álvaro Dias", "")
                               .arg(2).arg(md5("s3nha"), "1");
    const QString ok = QStringLiteral("Usuário e senha corretos");
    const QString nao = QStringLiteral("Usuário não encontrado");

    // Accents, capitals and all blanks are dropped from what was typed: "  João \t Silva  "
    // becomes "joaosilva", which matches the username and not the full name "João da Silva".
    QTest::newRow("nome normalizado") << false << QStringList{joao} << "  João \t Silva  " << "s3nha" << ok;
    QTest::newRow("maiúsculas acentuadas") << false << QStringList{alvaro} << " ÁLVARO " << "s3nha" << ok;
    // Unlike the name, the password is taken exactly as typed, so the final blank makes it wrong.
    QTest::newRow("senha com espaço final") << false << QStringList{joao} << "joaosilva" << "s3nha " << nao;
    QTest::newRow("senha errada") << false << QStringList{joao} << "joaosilva" << "S3NHA" << nao;
    QTest::newRow("inativo") << false << QStringList{joao, "update usuario set ativo=0"} << "joaosilva"
                             << "s3nha" << nao;
    // Users 7 and 9 share both name and password. The login cannot tell which one is meant, so it
    // refuses instead of taking the first.
    QTest::newRow("duplicados")
        << false << QStringList{joao, insere.arg(9).arg("joaosilva", "Outro João", "").arg(8).arg(md5("s3nha"), "1")}
        << "joaosilva" << "s3nha" << "Usuário e senha duplicados";
    QTest::newRow("tabela ausente") << true << QStringList() << "joaosilva" << "s3nha" << nao;
    // The table exists and holds the name but lacks the other columns, so a query that needs them
    // fails even though there is a user row.
    QTest::newRow("consulta do usuário falha")
        << true
        << QStringList{"create table usuario (username varchar(50))",
                       "insert into usuario (username) values ('joaosilva')"}
        << "joaosilva" << "s3nha" << nao;
}

void TstLogin::entrar()
{
    QFETCH(bool, semTabelas);
    QFETCH(QStringList, preparo);
    QFETCH(QString, usuario);
    QFETCH(QString, senha);
    QFETCH(QString, mensagem);

    QScopedPointer<TestDatabase> vazio(semTabelas ? new TestDatabase(TestDatabase::Vazio) : nullptr);
    TestDatabase &db = vazio ? *vazio : *m_db;
    QVERIFY(db.exec(preparo));
    configTeste(db);
    ModalDriver driver;
    Login login;
    login.show();
    QVERIFY(QTest::qWaitForWindowExposed(&login));
    digitar(login.findChild<QLineEdit *>("lineEdit_user"), usuario);
    digitar(login.findChild<QLineEdit *>("lineEdit_pass"), senha);
    QTest::mouseClick(login.findChild<QPushButton *>("pushButton_login"), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));

    QCOMPARE(rotulo(login, "label_db")->text(), mensagem);
    // A missing table or a failed query must not count as a table without users, since that state
    // lets anyone in (entrarTabelaVazia).
    QVERIFY(!gSemUsuarios);
    // A refusal shows as an error, not on the connection's green.
    const bool aceito = mensagem == QStringLiteral("Usuário e senha corretos");
    QCOMPARE(rotulo(login, "label_db")->styleSheet(), aceito ? kVerde : kVermelho);
    if (!aceito) {
        // A refusal opens nothing and leaves the window and its connection ready for another try.
        QCOMPARE(m_aberturas, 0);
        QVERIFY(login.isVisible());
        QVERIFY(login.db.isOpen());
        QCOMPARE(gIdUsuario, 1);   // the built-in values are set before the lookup
        QCOMPARE(gTelegramUsuario, QStringLiteral("anterior"));
        return;
    }
    QCOMPARE(m_aberturas, 1);
    QVERIFY(!m_conexaoNaAbertura);
    QVERIFY(!m_visivelNaAbertura);
    QCOMPARE(rotulo(login, "label_sat")->text(), QStringLiteral("Carregando biblioteca do S@T..."));
    // Only the João row types a name with "Silva"; the other accepted row is Álvaro, whose empty
    // email must replace the marker with an empty text.
    if (usuario.contains(QStringLiteral("Silva"))) {
        QCOMPARE(gIdUsuario, 7);
        QCOMPARE(gUsername, QStringLiteral("joaosilva"));
        QCOMPARE(gNomeUsuario, QStringLiteral("João da Silva"));
        QCOMPARE(gTipoUsuario, 4);
        QCOMPARE(gTelegramUsuario, QStringLiteral("55501"));
    } else {
        QCOMPARE(gIdUsuario, 8);
        QCOMPARE(gUsername, QStringLiteral("alvaro"));
        QCOMPARE(gTipoUsuario, 2);
        QCOMPARE(gTelegramUsuario, QString());
    }
}

// init has emptied usuario, so any name and password open the main window with the built-in user:
// id 1, type 1. gTelegramUsuario keeps the marker because there is no row to copy it from.
void TstLogin::entrarTabelaVazia()
{
    configTeste(*m_db);
    ModalDriver driver;
    Login login;
    digitar(login.findChild<QLineEdit *>("lineEdit_user"), QStringLiteral("qualquer"));
    digitar(login.findChild<QLineEdit *>("lineEdit_pass"), QStringLiteral("coisa"));
    QTest::mouseClick(login.findChild<QPushButton *>("pushButton_login"), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));

    QCOMPARE(m_aberturas, 1);
    QVERIFY(gSemUsuarios);
    QCOMPARE(gUsername, QStringLiteral("usuario"));
    QCOMPARE(gNomeUsuario, QStringLiteral("nome"));
    QCOMPARE(gIdUsuario, 1);
    QCOMPARE(gTipoUsuario, 1);
    QCOMPARE(gTelegramUsuario, QStringLiteral("anterior"));
}

// Creates the QApplication that the widgets need and runs the slots. The moc file is included
// after it because the class with Q_OBJECT is declared in this source and not in a header.
QTEST_MAIN(TstLogin)
#include "tst_login.moc"
