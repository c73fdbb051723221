/*
 * Drives the database settings dialog with clicks and typed keys and checks the six-line
 * config.conf it writes and reads. The tests work in temporary folders of their own, where they
 * look at the file both as raw lines and through ConfigConf::ler. Tela holds one open dialog,
 * which shows the file's values as soon as it is built, so a file must be in place before its Tela
 * and reopening means building another. The failure tests make the write impossible or cut it
 * short, and expect the dialog to stay open or the previous file to survive. Signals and resource
 * limits tie the code to POSIX systems.
 */
#include "support/capturalog.h"
#include "core/cifratexto.h"
#include "data/configconf.h"
#include "app/database.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QLineEdit>
#include <QNetworkInterface>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

namespace {

// The dialog under test, shown, with its widgets at hand.
struct Tela
{
    // Shown at once: preencher takes the check box's height for its click, and that is settled
    // only when the layout has run.
    explicit Tela(const QString &pasta) : dialogo(pasta)
    {
        dialogo.show();
    }
    // The lookups go by object name, so a widget renamed in the form must be renamed in these
    // tests too.
    QLineEdit *campo(const char *nome) { return dialogo.findChild<QLineEdit *>(nome); }
    QCheckBox *servidor() { return dialogo.findChild<QCheckBox *>("checkBox_servidor"); }
    QPushButton *botao(const char *nome) { return dialogo.findChild<QPushButton *>(nome); }

    // keyClicks only knows ASCII; other characters go as text events.
    static void digitar(QLineEdit *campo, const QString &texto)
    {
        for (const QChar ch : texto) {
            // Below 128 the Latin-1 code is the ASCII one that keyClick expects; "ç" is 231 and
            // takes the other branch.
            if (ch.unicode() < 128) {
                QTest::keyClick(campo, ch.toLatin1());
            } else {
                QTest::sendKeyEvent(QTest::Press, campo, Qt::Key_unknown, QString(ch), Qt::NoModifier);
                QTest::sendKeyEvent(QTest::Release, campo, Qt::Key_unknown, QString(ch), Qt::NoModifier);
            }
        }
    }

    // Types on top of what the dialog has loaded and clears nothing. reabrirMostraOsValores
    // therefore empties the five fields first, or "velho" would stay in the new values.
    void preencher(const QString &host, const QString &porta, const QString &usuario,
                   const QString &senha, const QString &banco, bool ehServidor)
    {
        digitar(campo("lineEdit_dbhostname"), host);
        digitar(campo("lineEdit_port"), porta);
        digitar(campo("lineEdit_username"), usuario);
        digitar(campo("lineEdit_password"), senha);
        digitar(campo("lineEdit_dbname"), banco);
        // A click flips the box, so it is clicked only when its state differs from the wanted one.
        // The point is 5 pixels from the left edge, on the indicator, because the middle of a wide
        // box may lie beyond its caption.
        if (servidor()->isChecked() != ehServidor)
            QTest::mouseClick(servidor(), Qt::LeftButton, {}, QPoint(5, servidor()->height() / 2));
    }
    void gravar() { QTest::mouseClick(botao("pushButton_gravar"), Qt::LeftButton); }

    DataBase dialogo;
};

// A file that cannot be opened gives the same empty array as an empty file.
QByteArray conteudo(const QString &arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

// QVERIFY leaves the function with a plain return, so this must be void, and a failure here marks
// the test as failed without stopping the caller. The file is closed, and so flushed, when f goes
// out of scope.
void escrever(const QString &arquivo, const QByteArray &dados)
{
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(dados);
}
}

class TstDataBase : public QObject
{
    Q_OBJECT
private slots:
    void formulario();
    void gravar_data();
    void gravar();
    void reabrirMostraOsValores();
    void linhaServidorSemDistinguirCaixa_data();
    void linhaServidorSemDistinguirCaixa();
    void arquivoAusente();
    void arquivoIncompletoOuEditado();
    void naoGravavelMantemDialogoAberto();
    void falhaNoMeioMantemArquivoAnterior();
    void senhaNuncaNaSaidaDeDepuracao();
    void botaoIp();
};

void TstDataBase::formulario()
{
    QTemporaryDir pasta;
    Tela tela(pasta.path());
    QCOMPARE(tela.dialogo.windowTitle(), QStringLiteral("DataBase"));
    QCOMPARE(tela.campo("lineEdit_password")->echoMode(), QLineEdit::Password);
    QCOMPARE(tela.botao("pushButton_gravar")->text(), QStringLiteral("Atualizar Dados"));
    QCOMPARE(tela.botao("pushButton_ip")->text(), QStringLiteral("IP"));
    QCOMPARE(tela.servidor()->text(), QStringLiteral("Servidor"));
    QCOMPARE(tela.campo("lineEdit_port")->placeholderText(), QStringLiteral("default 3306"));
}

void TstDataBase::gravar_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("porta");
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("senha");
    QTest::addColumn<QString>("banco");
    QTest::addColumn<bool>("servidor");
    QTest::addColumn<QString>("papel");

    QTest::newRow("servidor") << "192.168.0.10" << "3307" << "pdv" << "s3nh@Forte" << "loja" << true << "SERVIDOR";
    QTest::newRow("cliente") << "caixa-01" << "3306" << "root" << "x" << "pizzaria" << false << "CLIENTE";
    // The empty port is kept as an empty line and read back as number 0, the same as toInt() gives
    // for the empty text.
    QTest::newRow("porta vazia") << "localhost" << "" << "pdv" << "senha com espaço" << "loja" << false << "CLIENTE";
    // An empty password must still give a line that is not empty, or the file would show that
    // there is none.
    QTest::newRow("senha vazia") << "localhost" << "3306" << "pdv" << "" << "loja" << true << "SERVIDOR";
}

void TstDataBase::gravar()
{
    QFETCH(QString, host);
    QFETCH(QString, porta);
    QFETCH(QString, usuario);
    QFETCH(QString, senha);
    QFETCH(QString, banco);
    QFETCH(bool, servidor);
    QFETCH(QString, papel);

    QTemporaryDir pasta;
    const QString arquivo = QDir(pasta.path()).filePath("config.conf");
    Tela tela(pasta.path());
    tela.preencher(host, porta, usuario, senha, banco, servidor);
    tela.gravar();
    QVERIFY(!tela.dialogo.isVisible());

    // Six parts mean five line breaks and none after the role: a final line break would add a
    // seventh, empty part.
    const QStringList linhas = QString::fromLocal8Bit(conteudo(arquivo)).split('\n');
    QCOMPARE(linhas.size(), 6);
    QCOMPARE(linhas.at(0), host);
    QCOMPARE(linhas.at(1), porta);
    QCOMPARE(linhas.at(2), usuario);
    QVERIFY(linhas.at(3) != senha);
    QVERIFY(!linhas.at(3).isEmpty());
    QCOMPARE(CifraTexto(CifraTexto::chavePrograma()).decifrar(linhas.at(3)), senha);
    QCOMPARE(linhas.at(4), banco);
    QCOMPARE(linhas.at(5), papel);

    // The mask leaves out the 0x0700 bits, Qt's rights of the current user, which are reported
    // beside the owner's and would spoil the exact comparison.
    const QFileDevice::Permissions todos(0x7077);   // owner, group, others
    QCOMPARE(QFile::permissions(arquivo) & todos,
             QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    const ConfigConf conf = ConfigConf::ler(pasta.path());
    QCOMPARE(conf.senha, senha);
    QCOMPARE(conf.servidor, servidor);
    QCOMPARE(conf.portaNumero(), porta.toInt());
}

void TstDataBase::reabrirMostraOsValores()
{
    QTemporaryDir pasta;
    const QString arquivo = QDir(pasta.path()).filePath("config.conf");
    // An older, world-readable file: rewriting restricts it.
    escrever(arquivo, "velho\n1\nvelho\nvelho\nvelho\nCLIENTE");
    QFile::setPermissions(arquivo, QFile::permissions(arquivo) | QFileDevice::ReadOther);
    {
        // The block destroys this first dialog before the file is checked and opened again by
        // another.
        Tela tela(pasta.path());
        QCOMPARE(tela.campo("lineEdit_dbhostname")->text(), QStringLiteral("velho"));
        for (const char *nome : {"lineEdit_dbhostname", "lineEdit_port", "lineEdit_username",
                                 "lineEdit_password", "lineEdit_dbname"})
            tela.campo(nome)->clear();
        tela.preencher("10.0.0.5", "3310", "gerente", "pão&café", "matriz", true);
        tela.gravar();
    }
    QCOMPARE(QFile::permissions(arquivo) & QFileDevice::ReadOther, QFileDevice::Permissions());

    Tela tela(pasta.path());
    QCOMPARE(tela.campo("lineEdit_dbhostname")->text(), QStringLiteral("10.0.0.5"));
    QCOMPARE(tela.campo("lineEdit_port")->text(), QStringLiteral("3310"));
    QCOMPARE(tela.campo("lineEdit_username")->text(), QStringLiteral("gerente"));
    QCOMPARE(tela.campo("lineEdit_password")->text(), QStringLiteral("pão&café"));
    QCOMPARE(tela.campo("lineEdit_dbname")->text(), QStringLiteral("matriz"));
    QVERIFY(tela.servidor()->isChecked());
}

void TstDataBase::linhaServidorSemDistinguirCaixa_data()
{
    QTest::addColumn<QByteArray>("linha");
    QTest::addColumn<bool>("servidor");
    QTest::newRow("minusculas") << QByteArray("servidor") << true;
    // The role must be recognised with its line ending still attached, as a file edited on Windows
    // has it.
    QTest::newRow("maiusculas com CRLF") << QByteArray("SERVIDOR\r\n") << true;
    QTest::newRow("cliente") << QByteArray("CLIENTE") << false;
    QTest::newRow("vazia") << QByteArray() << false;
    // The whole word counts: a line that only begins with SERVIDOR does not make a server.
    QTest::newRow("outra") << QByteArray("SERVIDOR2") << false;
}

void TstDataBase::linhaServidorSemDistinguirCaixa()
{
    QFETCH(QByteArray, linha);
    QFETCH(bool, servidor);
    QTemporaryDir pasta;
    // The five lines before the role also end in CRLF, and the port must come back as "3306"
    // without the carriage return. The password line is blank; the row's own text is the sixth
    // line.
    escrever(QDir(pasta.path()).filePath("config.conf"), "h\r\n3306\r\nu\r\n\r\nb\r\n" + linha);
    Tela tela(pasta.path());
    QCOMPARE(tela.servidor()->isChecked(), servidor);
    QCOMPARE(tela.campo("lineEdit_port")->text(), QStringLiteral("3306"));
    QCOMPARE(tela.campo("lineEdit_dbname")->text(), QStringLiteral("b"));
}

void TstDataBase::arquivoAusente()
{
    QTemporaryDir pasta;
    const QString arquivo = QDir(pasta.path()).filePath("config.conf");
    // Starts as true, so the false checked below can come only from ler.
    bool aberto = true;
    const ConfigConf conf = ConfigConf::ler(pasta.path(), &aberto);
    QVERIFY(!aberto);
    QVERIFY(conf.host.isEmpty() && conf.senha.isEmpty() && !conf.servidor);
    QCOMPARE(conf.portaNumero(), 0);

    Tela tela(pasta.path());
    for (const char *nome : {"lineEdit_dbhostname", "lineEdit_port", "lineEdit_username",
                             "lineEdit_password", "lineEdit_dbname"})
        QVERIFY2(tela.campo(nome)->text().isEmpty(), nome);
    QVERIFY(!tela.servidor()->isChecked());

    tela.preencher("db", "", "u", "p", "loja", false);
    tela.gravar();
    QVERIFY(QFile::exists(arquivo));
    QCOMPARE(ConfigConf::ler(pasta.path()).senha, QStringLiteral("p"));
    QVERIFY(ConfigConf::ler(pasta.path()).integro);
}

void TstDataBase::arquivoIncompletoOuEditado()
{
    QTemporaryDir pasta;
    // Three lines only; no password line.
    escrever(QDir(pasta.path()).filePath("config.conf"), "servidor.local\n\npdv\n");
    // The blank second line keeps its place, so "pdv" is still read as the user and the port gives
    // 0. The lines that are absent read as empty values.
    ConfigConf conf = ConfigConf::ler(pasta.path());
    QCOMPARE(conf.host, QStringLiteral("servidor.local"));
    QCOMPARE(conf.usuario, QStringLiteral("pdv"));
    QVERIFY(conf.senha.isEmpty() && conf.banco.isEmpty() && !conf.servidor);
    QCOMPARE(conf.portaNumero(), 0);
    // integro is false for missing lines here and for a password that does not decipher further
    // down. After a normal save arquivoAusente sees it true.
    QVERIFY(!conf.integro);

    // A password typed in clear by hand does not decipher: the field is empty.
    escrever(QDir(pasta.path()).filePath("config.conf"), "h\n3306\nu\nsenha123\nb\nCLIENTE");
    Tela tela(pasta.path());
    QVERIFY(tela.campo("lineEdit_password")->text().isEmpty());
    QCOMPARE(tela.campo("lineEdit_dbname")->text(), QStringLiteral("b"));
    QVERIFY(!ConfigConf::ler(pasta.path()).integro);
}

void TstDataBase::naoGravavelMantemDialogoAberto()
{
    QTemporaryDir pasta;
    // A folder in the file's place cannot be opened for writing, even by root.
    QVERIFY(QDir(pasta.path()).mkdir("config.conf"));
    Tela tela(pasta.path());
    tela.preencher("h", "1", "u", "p", "b", false);
    // Must be registered before the save and match the text exactly, leading space included. The
    // test also fails if this message does not come.
    QTest::ignoreMessage(QtDebugMsg, " Could not open file for writing");
    tela.gravar();
    QVERIFY(tela.dialogo.isVisible());
    QVERIFY(QFileInfo(QDir(pasta.path()).filePath("config.conf")).isDir());
}

// A write cut short (here by a file size limit, as a full disk would) leaves
// the previous file as it was.
void TstDataBase::falhaNoMeioMantemArquivoAnterior()
{
    QTemporaryDir pasta;
    const QString arquivo = QDir(pasta.path()).filePath("config.conf");
    ConfigConf antiga;
    antiga.host = QStringLiteral("servidor-loja");
    antiga.porta = QStringLiteral("3306");
    antiga.usuario = QStringLiteral("pdv");
    antiga.senha = QStringLiteral("segredo");
    antiga.banco = QStringLiteral("pdv");
    antiga.servidor = true;
    QVERIFY(antiga.gravar(pasta.path()));
    const QByteArray antes = conteudo(arquivo);

    ConfigConf nova = antiga;
    nova.host = QStringLiteral("outro-servidor-com-um-nome-bem-mais-comprido");
    rlimit limite{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &limite), 0);
    // The first values are kept whole to be put back. Only the soft limit is lowered, since a
    // process without privileges may raise it again up to an unchanged hard limit.
    const rlimit original = limite;
    limite.rlim_cur = 16;   // less than one line and a half of the file
    // By default SIGXFSZ ends the process. Ignored, it lets the write over the limit fail with an
    // error that gravar can report. The new host alone has 44 bytes, so 16 cut the write inside
    // the first line.
    auto sinalAnterior = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limite), 0);
    // The limit holds for the whole process, so the result is only stored here and checked once
    // limit and signal are back: a failing check would return at once and leave both changed.
    const bool gravou = nova.gravar(pasta.path());
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &original), 0);
    std::signal(SIGXFSZ, sinalAnterior);

    QVERIFY(!gravou);
    QCOMPARE(conteudo(arquivo), antes);
    QCOMPARE(ConfigConf::ler(pasta.path()).host, antiga.host);
    // Hidden files are listed too, so a temporary file left behind by the failed write would show.
    QCOMPARE(QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"config.conf"});
}

void TstDataBase::senhaNuncaNaSaidaDeDepuracao()
{
    QTemporaryDir pasta;
    const QString senha = QStringLiteral("SenhaSecreta#77");
    QStringList mensagens;
    {
        CapturaLog log;
        Tela tela(pasta.path());
        tela.preencher("h", "1", "u", senha, "b", true);
        tela.gravar();
        Tela reaberta(pasta.path());
        QCOMPARE(reaberta.campo("lineEdit_password")->text(), senha);
        // And when the write fails.
        QFile::remove(QDir(pasta.path()).filePath("config.conf"));
        // A folder now stands where the file was, which makes the next save fail; reaberta had
        // already loaded the values.
        QDir(pasta.path()).mkdir("config.conf");
        reaberta.campo("lineEdit_password")->setText(senha);
        reaberta.gravar();
        mensagens = log.mensagens();
    }
    // With no message captured the loop would pass without having checked anything.
    QVERIFY(!mensagens.isEmpty());
    for (const QString &m : qAsConst(mensagens))
        QVERIFY2(!m.contains(senha), qPrintable(m));
}

void TstDataBase::botaoIp()
{
    QTemporaryDir pasta;
    Tela tela(pasta.path());
    QTest::mouseClick(tela.botao("pushButton_ip"), Qt::LeftButton);
    const QString texto = tela.campo("lineEdit_dbhostname")->text();
    QCOMPARE(tela.dialogo.getIpAddress(), texto);

    QList<QHostAddress> naoLoopback;
    for (const QHostAddress &a : QNetworkInterface::allAddresses()) {
        bool ipv4 = false;
        a.toIPv4Address(&ipv4);
        if (ipv4 && a != QHostAddress(QHostAddress::LocalHost))
            naoLoopback << a;
    }
    if (naoLoopback.isEmpty())
        QCOMPARE(texto, QStringLiteral("127.0.0.1"));
    else
        QVERIFY2(naoLoopback.contains(QHostAddress(texto)), qPrintable(texto));
}

QTEST_MAIN(TstDataBase)
#include "tst_database.moc"
