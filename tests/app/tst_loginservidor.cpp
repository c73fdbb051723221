// The login window of a station whose database server is down: at the start
// (a power cut brings the stations up before the server) or while it waits.

#include "app/login.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "data/conexao.h"
#include "support/modaldriver.h"
#include "support/releservidor.h"
#include "support/servidormariadb.h"
#include "support/testdatabase.h"
#include "login/loginteste.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace LoginTeste;

class TstLoginServidor : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void esperaServidor_data();
    void esperaServidor();
    void entrarSemServidor();
    void inicioComServidorMudo();
    void servidorBloqueiaEstacao();

private:
    // Logs joao in through the window; his session opens once.
    void entrarComoJoao(Login &login, ModalDriver &driver);

    QTemporaryDir *m_pasta = nullptr;
    QString m_pastaOriginal;
    int m_aberturas = 0;
};

void TstLoginServidor::initTestCase()
{
    Estacao::definirNomeHost(QString::fromLatin1(kEstacao));
    m_pastaOriginal = QDir::currentPath();
    Login::setAberturaPrincipal([this]() { ++m_aberturas; });
}

void TstLoginServidor::init()
{
    m_pasta = new QTemporaryDir;
    QVERIFY(QDir::setCurrent(m_pasta->path()));
    m_aberturas = 0;
    gModoSpooler = 0;
    gPortaServidor = 0;
    gHostName.clear();
    gIdUsuario = 0;
}

void TstLoginServidor::cleanup()
{
    Conexao::fecharPadrao();
    QDir::setCurrent(m_pastaOriginal);
    delete m_pasta;
    m_pasta = nullptr;
}

void TstLoginServidor::entrarComoJoao(Login &login, ModalDriver &driver)
{
    digitar(login.findChild<QLineEdit *>("lineEdit_user"), QStringLiteral("joao"));
    digitar(login.findChild<QLineEdit *>("lineEdit_pass"), QStringLiteral("s3nha"));
    QTest::mouseClick(login.findChild<QPushButton *>("pushButton_login"), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(m_aberturas, 1);
    QCOMPARE(gIdUsuario, 7);
}

// Started before its server: the window says where the server is, keeps the
// login shut while it is down and opens it as soon as the server answers (by
// itself, or at once with "Tentar agora"), with the settings a start with
// the database reads.
void TstLoginServidor::esperaServidor_data()
{
    QTest::addColumn<bool>("botao");
    QTest::newRow("tentativa automática") << false;
    QTest::newRow("Tentar agora") << true;
}

void TstLoginServidor::esperaServidor()
{
    QFETCH(bool, botao);
    ServidorMariaDB servidor;
    QVERIFY2(servidor.ok(), qPrintable(servidor.erro()));
    QVERIFY(servidor.sql(QStringLiteral(
        "create table pdv.usuario (id_usuario int, username varchar(50), nome varchar(50),"
        " email varchar(50), tipo int, password varchar(50), ativo int);"
        "insert into pdv.usuario values (7, 'joao', 'João', '', 4, md5('s3nha'), 1);"
        "create table pdv.config (id_config int auto_increment primary key, tag int, valor varchar(255));"
        "insert into pdv.config (tag, valor) values (40, '3');"
        "create table pdv.servidores (hostname varchar(50), ip varchar(50), porta int);"
        "insert into pdv.servidores values ('%1', '127.0.0.1', 9123);"
        "create table pdv.sat_config (hostname varchar(50), ativo int);"
        "insert into pdv.sat_config values ('%1', 1);").arg(QString::fromLatin1(kEstacao))));
    QVERIFY(servidor.parar());
    const ParametrosConexao p = servidor.parametros();
    escreverConfig(linhasConfig(p.host, p.porta, p.usuario, p.senha, p.banco));

    ModalDriver driver;
    Login login;
    QSignalSpy conectou(&login, &Login::conectado);
    auto *entrar = login.findChild<QPushButton *>("pushButton_login");
    auto *tentar = login.findChild<QPushButton *>("pushButton_tentar");
    auto *sat = login.findChild<QCheckBox *>("checkBox_sat");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QVERIFY(driver.titulos().isEmpty());
    const QString inacessivel =
        rotuloInacessivel(QStringLiteral("Verifique se servidor está ON"), p.host, p.porta);
    QCOMPARE(rotulo(login, "label_db")->text(), inacessivel);
    QVERIFY(!entrar->isEnabled());
    QVERIFY(!sat->isEnabled());

    login.show();
    QVERIFY(QTest::qWaitForWindowExposed(&login));
    QVERIFY(tentar->isVisible());
    if (botao) {
        // Still down: trying now changes nothing.
        QTest::mouseClick(tentar, Qt::LeftButton);
        QVERIFY(!tentar->isEnabled());   // while the attempt runs
        QTRY_VERIFY_WITH_TIMEOUT(tentar->isEnabled(), 15000);
        QVERIFY(!entrar->isEnabled());
        QCOMPARE(rotulo(login, "label_db")->text(), inacessivel);
        QCOMPARE(conectou.count(), 0);
        QCOMPARE(gModoSpooler, 0);

        // Off screen the window makes no attempt; shown again it waits a
        // whole interval first, so only the button can open it sooner.
        login.hide();
        QVERIFY2(servidor.iniciar(), qPrintable(servidor.erro()));
        login.show();
        QVERIFY(QTest::qWaitForWindowExposed(&login));
        QTest::mouseClick(tentar, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(entrar->isEnabled(), Login::kIntervaloTentativasMs - 1500);
    } else {
        QVERIFY2(servidor.iniciar(), qPrintable(servidor.erro()));
        QTRY_VERIFY_WITH_TIMEOUT(entrar->isEnabled(), Login::kIntervaloTentativasMs + 15000);
    }
    QCOMPARE(conectou.count(), 1);
    QCOMPARE(rotulo(login, "label_db")->text(), QStringLiteral("DataBase Conectado..."));
    QCOMPARE(rotulo(login, "label_db")->styleSheet(), kVerde);
    QCOMPARE(rotulo(login, "label_ip")->styleSheet(), kVerde);
    QVERIFY(!tentar->isVisible());
    QCOMPARE(gModoSpooler, 3);
    QCOMPARE(gHostName, QString::fromLatin1(kEstacao));
    QCOMPARE(int(gPortaServidor), 9123);
    QVERIFY(sat->isEnabled());
    QVERIFY(sat->isChecked());

    entrarComoJoao(login, driver);
}

// The server goes down while the login window waits: the user is told that,
// not that the account does not exist.
void TstLoginServidor::entrarSemServidor()
{
    ServidorMariaDB servidor;
    QVERIFY2(servidor.ok(), qPrintable(servidor.erro()));
    QVERIFY(servidor.sql(QStringLiteral(
        "create table pdv.usuario (id_usuario int, username varchar(50), nome varchar(50),"
        " email varchar(50), tipo int, password varchar(50), ativo int);"
        "insert into pdv.usuario values (7, 'joao', 'João', '', 4, md5('s3nha'), 1);")));
    const ParametrosConexao p = servidor.parametros();
    escreverConfig(linhasConfig(p.host, p.porta, p.usuario, p.senha, p.banco));
    ModalDriver driver;
    Login login;
    QCOMPARE(rotulo(login, "label_db")->text(), QStringLiteral("DataBase Conectado..."));
    QVERIFY(servidor.parar());

    digitar(login.findChild<QLineEdit *>("lineEdit_user"), QStringLiteral("joao"));
    digitar(login.findChild<QLineEdit *>("lineEdit_pass"), QStringLiteral("s3nha"));
    QTest::mouseClick(login.findChild<QPushButton *>("pushButton_login"), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(rotulo(login, "label_db")->text(),
             QStringLiteral("Sem conexão com o banco de dados. Verifique se o servidor está ON."));
    QCOMPARE(m_aberturas, 0);

    // Back up: the same window logs in without a restart.
    QVERIFY2(servidor.iniciar(), qPrintable(servidor.erro()));
    QTRY_VERIFY_WITH_TIMEOUT(QSqlQuery(QStringLiteral("select 1")).next(), 15000);
    QTest::mouseClick(login.findChild<QPushButton *>("pushButton_login"), Qt::LeftButton);
    QCOMPARE(rotulo(login, "label_db")->text(), QStringLiteral("Usuário e senha corretos"));
    QCOMPARE(m_aberturas, 1);
    QCOMPARE(gIdUsuario, 7);
}

// Started while the server's PC is switched off (nothing refuses, nothing
// answers): the window opens at once saying so, with no box, and the login
// opens by itself once the server is back.
void TstLoginServidor::inicioComServidorMudo()
{
    TestDatabase db;
    QVERIFY2(db.ok(), qPrintable(db.erro()));
    QVERIFY(db.exec(QStringLiteral(
        "insert into usuario (id_usuario, username, nome, tipo, password, ativo)"
        " values (7, 'joao', 'João', 4, md5('s3nha'), 1)")));
    ParametrosConexao base;
    base.host = TestDatabase::host();
    base.porta = TestDatabase::porta();
    base.usuario = TestDatabase::usuario();
    base.senha = TestDatabase::senha();
    base.banco = db.nome();
    ReleServidor rele;
    QVERIFY(rele.ok());
    const ParametrosConexao p = rele.parametros(base);
    escreverConfig(linhasConfig(p.host, p.porta, p.usuario, p.senha, p.banco, QStringLiteral("CLIENTE")));
    Conexao::fecharPadrao();
    rele.desligar();

    ModalDriver driver;
    QElapsedTimer relogio;
    relogio.start();
    Login login(nullptr, Login::kEsperaInicioMs);
    login.show();
    QVERIFY(QTest::qWaitForWindowExposed(&login));
    QVERIFY2(relogio.elapsed() < Login::kEsperaInicioMs + 2000, qPrintable(QString::number(relogio.elapsed())));
    QCOMPARE(rotulo(login, "label_db")->text(),
             rotuloInacessivel(QStringLiteral("Verifique se servidor está ON"), p.host, p.porta));
    auto *entrar = login.findChild<QPushButton *>("pushButton_login");
    QVERIFY(!entrar->isEnabled());
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QVERIFY(driver.titulos().isEmpty());

    // The window keeps serving its events while the server stays silent.
    QElapsedTimer passo;
    passo.start();
    qint64 maiorPausa = 0;
    while (relogio.elapsed() < 6000) {
        QTest::qWait(50);
        maiorPausa = qMax(maiorPausa, passo.restart());
    }
    QVERIFY2(maiorPausa < 1000, qPrintable(QString::number(maiorPausa)));
    QVERIFY(!entrar->isEnabled());

    rele.religar();
    QTRY_VERIFY_WITH_TIMEOUT(entrar->isEnabled(), 30000);
    QCOMPARE(rotulo(login, "label_db")->text(), QStringLiteral("DataBase Conectado..."));
    entrarComoJoao(login, driver);
}

// The server blocked this station's host after many broken connections: the
// window says so and what to do, and opens the login once the server lets it in.
void TstLoginServidor::servidorBloqueiaEstacao()
{
    TestDatabase db;
    QVERIFY2(db.ok(), qPrintable(db.erro()));
    ParametrosConexao base = db.parametros();
    ReleServidor rele;
    QVERIFY(rele.ok());
    const ParametrosConexao p = rele.parametros(base);
    escreverConfig(linhasConfig(p.host, p.porta, p.usuario, p.senha, p.banco, QStringLiteral("CLIENTE")));
    Conexao::fecharPadrao();
    rele.recusarComErro(1129, QStringLiteral("Host '127.0.0.1' is blocked because of many "
                                             "connection errors"));

    ModalDriver driver;
    Login login(nullptr, Login::kEsperaInicioMs);
    login.show();
    QVERIFY(QTest::qWaitForWindowExposed(&login));
    QTRY_COMPARE(rotulo(login, "label_db")->text(),
                 QStringLiteral("O servidor de banco de dados (%1, porta %2) bloqueou esta estação "
                                "depois de muitas conexões interrompidas (\"Host is blocked\"): "
                                "execute FLUSH HOSTS no servidor (mariadb-admin flush-hosts); nova "
                                "tentativa a cada 5 s.")
                     .arg(p.host)
                     .arg(p.porta));
    auto *entrar = login.findChild<QPushButton *>("pushButton_login");
    QVERIFY(!entrar->isEnabled());
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));

    rele.religar();
    QTRY_VERIFY_WITH_TIMEOUT(entrar->isEnabled(), Login::kIntervaloTentativasMs + 15000);
}

QTEST_MAIN(TstLoginServidor)
#include "tst_loginservidor.moc"
