// The SAT settings screen's coupon folders and the monthly package for the
// accountant: folder checks, the accountant's address, the month chosen in
// the calendar, the manual package and the monthly job, with the coupon files
// and rows of a month, ZIP files read back and the mail received by a real
// mail server on 127.0.0.1.

#include "core/globais.h"
#include "core/relogio.h"
#include "data/configtags.h"
#include "fiscal/iniciosat.h"
#include "fiscal/satconfig.h"
#include "support/capturalog.h"
#include "support/escolharoteiro.h"
#include "support/estacaoteste.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/servidorsmtp.h"
#include "support/testdatabase.h"

#include <JlCompress.h>

#include <QCalendarWidget>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// This account signs in to the mail server and is also the envelope sender copiarCupons expects,
// because init leaves PDV_SMTP_REMETENTE unset.
const QString kUsuario = QStringLiteral("cupons@pizzadavila.com.br");
// envioMensal searches the captured log for this exact string, so it has to be distinctive enough
// not to turn up in ordinary log text.
const QString kSenha = QStringLiteral("Xk29pLm4Qr7sTv1w");
const QString kContador = QStringLiteral("contador@escritorio.com.br");
// The blanks in the name matter: the manual package drops them from the ZIP name, while the
// monthly job turns them into underscores. A one-word name would no longer show the difference.
const QString kLoja = QStringLiteral("Pizza da Vila");

// Converts a local date and time to epoch seconds, the unit of sat_venda.timestamp. Without a time
// it gives midnight, which is where a month starts.
qint64 segundos(const QDate &dia, const QTime &hora = QTime(0, 0))
{
    return QDateTime(dia, hora).toSecsSinceEpoch();
}

QString chave(int n)
{
    return QStringLiteral("CFe3524021420016600016659900004019%1").arg(n, 10, 10, QLatin1Char('0'));
}

// Sorted because the order of entries inside an archive is not what the tests check; the result
// compares directly with a list in name order.
QStringList arquivosZip(const QString &zip)
{
    QStringList lista = JlCompress::getFileList(zip);
    lista.sort();
    return lista;
}

// Gives an empty string when the file can't be opened, so a missing file fails the caller's
// comparison with expected text. It can't tell a missing file from an empty one.
QString conteudo(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

// Qt Test runs the private slots as tests, with init and cleanup around each one and around each
// of its data rows; a slot ending in _data supplies the rows for the slot of the same name. The
// database, station and mail server live for the whole run, while folders, settings and rows start
// afresh.
class TstSatEnvio : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void pastaCupons_data();
    void pastaCupons();
    void pastaEnvio_data();
    void pastaEnvio();
    void gravarEmail_data();
    void gravarEmail();
    void escolhaDoMes_data();
    void escolhaDoMes();
    void copiarCupons();
    void copiarLimpezaFalhou();
    void copiarCuponsRecusado_data();
    void copiarCuponsRecusado();
    void copiarSemEmail_data();
    void copiarSemEmail();
    void envioMensal();
    void envioMensalArquivoFaltando_data();
    void envioMensalArquivoFaltando();
    void envioMensalSemAjustes_data();
    void envioMensalSemAjustes();
    void envioMensalMesVazio();

private:
    std::unique_ptr<SatConfig> abrir();
    // Orders and coupon rows: `n` coupons from `inicio`, one every four hours,
    // each with its file in the coupon folder (except the names in `semArquivo`).
    void gravarCupons(int n, qint64 inicio, const QStringList &semArquivo = {});
    // Gives an empty string when the tag has no row, which is how pastaEnvio checks that nothing
    // was stored.
    QString config(int tag);
    void definirConfig(int tag, const QString &valor);
    // Waits for message n at the mail server and for `vezes` statuses of the
    // month's mail in the audit trail.
    bool aguardarEmail(int n, const QString &mes, int vezes = 1);

    // The station is built on this database, so the database is created first and released last,
    // both in cleanupTestCase and by the order of these members.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<EstacaoTeste> m_estacao;
    std::unique_ptr<ServidorAiosmtpd> m_smtp;
    // Stands for the folder where emission leaves the coupon files; gDirCupons points to it and
    // gravarCupons fills it.
    std::unique_ptr<QTemporaryDir> m_cupons;
    std::unique_ptr<QTemporaryDir> m_envio;
    // Goes on counting from one test to the next, so order numbers depend on which tests ran
    // before. A test that needs the names must note this value just before calling gravarCupons.
    int m_proximoPedido = 1;
};

void TstSatEnvio::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    m_estacao.reset(new EstacaoTeste(*m_db, QStringLiteral("caixa-1")));
    QVERIFY(m_estacao->ok());
    ServidorSmtp::confiarCertificado();
    m_smtp.reset(new ServidorAiosmtpd(kUsuario, kSenha));
    QVERIFY2(m_smtp->ok(), qPrintable(m_smtp->erro()));
    // A value inherited from the shell that starts the tests must not reach them.
    qunsetenv("PDV_SAT_PASTA");
}

void TstSatEnvio::cleanupTestCase()
{
    m_smtp.reset();
    m_estacao.reset();
    m_db.reset();
}

void TstSatEnvio::init()
{
    // The audit rows have to go because aguardarEmail and copiarSemEmail count them over the whole
    // table; a status left by an earlier test for the same month would spoil the exact count.
    // Coupon rows are deleted before the orders they refer to.
    QVERIFY(m_db->exec(QStringList{"delete from sat_venda", "delete from pedido",
                                   "delete from auditoria",
                                   "delete from config where tag in (3, 5, 34)"}));
    // Replacing the old object also deletes its folder from disk, so no package or coupon file
    // passes from one data row to the next.
    m_cupons.reset(new QTemporaryDir);
    m_envio.reset(new QTemporaryDir);
    QVERIFY(m_cupons->isValid() && m_envio->isValid());
    gHostName = QStringLiteral("caixa-1");
    // The tests use 2 for a station with SAT and 0 for one without. A test that wants 0 sets it
    // before calling abrir.
    gSatAtivo = 2;
    gDirCupons = m_cupons->path();
    gLojaNome = kLoja;
    gAuditoria = true;
    // Set again before each test because copiarSemEmail empties the host, and the environment
    // belongs to the whole process.
    qputenv("PDV_SMTP_HOST", "127.0.0.1");
    qputenv("PDV_SMTP_PORTA", QByteArray::number(m_smtp->porta()));
    qputenv("PDV_SMTP_USUARIO", kUsuario.toUtf8());
    qputenv("PDV_SMTP_SENHA", kSenha.toUtf8());
    qunsetenv("PDV_SMTP_REMETENTE");
    // The date in the mail subject comes from this clock, hence the 03/03/24 the tests expect,
    // whatever month is being sent.
    Relogio::fixar(QDateTime(QDate(2024, 3, 3), QTime(9, 15)));
}

// Runs after a failed test too, so the fixed clock and the audit switch don't outlive the test
// that needed them.
void TstSatEnvio::cleanup()
{
    Relogio::liberar();
    gAuditoria = false;
}

// Opens the screen and puts gSatAtivo back to the value the test chose, since the constructor
// changes it. Tests write their config rows before calling this, as they would already be there
// when a user opens the screen.
std::unique_ptr<SatConfig> TstSatEnvio::abrir()
{
    const int ativo = gSatAtivo;
    std::unique_ptr<SatConfig> tela(new SatConfig(nullptr));
    gSatAtivo = ativo;   // no station row: the screen turned it off
    return tela;
}

void TstSatEnvio::gravarCupons(int n, qint64 inicio, const QStringList &semArquivo)
{
    QStringList sqls;
    // Coupon i is worth 30.50 + i, with a discount of 2.25 when i is a multiple of 3. So i = 0
    // gives 30.50 less 2.25, and i = 1 gives 31.50 with no discount; envioMensal checks these two
    // lines in its report. The timestamps are 14400 seconds apart, so i = 6 falls exactly one day
    // after the start.
    for (int i = 0; i < n; ++i) {
        const int pedido = m_proximoPedido++;
        const QString nome = chave(pedido);
        sqls << QStringLiteral("insert into pedido (id_pedido, total, desconto, pagamento) values "
                               "(%1, %2, %3, 1)")
                    .arg(pedido)
                    .arg(30.5 + i)
                    .arg(i % 3 == 0 ? QStringLiteral("2.25") : QStringLiteral("0"))
             << QStringLiteral("insert into sat_venda (pedido, nomearquivo, status, timestamp) "
                               "values (%1, '%2', 1, %3)")
                    .arg(pedido)
                    .arg(nome)
                    .arg(inicio + qint64(i) * 4 * 3600);
        if (!semArquivo.contains(nome)) {
            QFile f(QDir(m_cupons->path()).filePath(nome + ".xml"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("<CFe><infCFe Id=\"" + nome.toLatin1() + "\"/></CFe>");
        }
    }
    // The rows go in as one list, with each order before the coupon that names it.
    QVERIFY(m_db->exec(sqls));
}

QString TstSatEnvio::config(int tag)
{
    return m_db->valor(QStringLiteral("select valor from config where tag=%1").arg(tag)).toString();
}

void TstSatEnvio::definirConfig(int tag, const QString &valor)
{
    QVERIFY(m_db->exec(QStringLiteral("insert into config (tag, valor) values (%1, '%2')")
                           .arg(tag)
                           .arg(valor)));
}

// The mail is finished after the click has returned, so this keeps the event loop running until
// both sides agree or 30 seconds pass. The server may hold the message before its status reaches
// the audit trail, so neither check is enough alone. The server's count grows over the whole run,
// hence callers pass the count they noted plus one; the audit count starts at zero in each test.
bool TstSatEnvio::aguardarEmail(int n, const QString &mes, int vezes)
{
    const QString auditoria =
        QStringLiteral("select count(*) from auditoria where descricao='Envio de cupons %1: "
                       "Message sent'")
            .arg(mes);
    return QTest::qWaitFor([&] {
        return m_smtp->mensagens() >= n && m_db->valor(auditoria).toInt() == vezes;
    }, 30000);
}

// The three folders that can't be written to give the same box and text; the screen does not tell
// a missing folder from a blocked one.
void TstSatEnvio::pastaCupons_data()
{
    QTest::addColumn<QString>("pasta");   // "ok", "bloqueada", "inexistente", "vazia"
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("texto");

    const QString permissao = "Você não tem permissão para gravação nesse diretório!";
    QTest::newRow("gravável") << "ok" << "Gravar Diretório" << "Diretório Gravado!";
    QTest::newRow("teste de escrita impossível")
        << "bloqueada" << "Permissão para gravação" << permissao;
    QTest::newRow("pasta inexistente") << "inexistente" << "Permissão para gravação" << permissao;
    QTest::newRow("caminho vazio") << "vazia" << "Permissão para gravação" << permissao;
}

// "Procurar" fills the field; "Gravar Diretorio" stores it only where the
// test file could be written, and leaves emission's folder alone.
void TstSatEnvio::pastaCupons()
{
    QFETCH(QString, pasta);
    QFETCH(QString, titulo);
    QFETCH(QString, texto);
    // An old value that differs from all the folders used here, so that a refused folder shows up
    // as an unchanged setting and not merely as an empty one.
    definirConfig(TagConfig::dirCupons, "/antiga");
    QTemporaryDir escolhida;
    QString caminho = escolhida.path();
    if (pasta == "bloqueada")   // a folder where the test file's name is taken, even for root
        QVERIFY(QDir(caminho).mkdir("testeescrita.txt"));
    else if (pasta == "inexistente")
        caminho += "/não existe";
    else if (pasta == "vazia")
        caminho.clear();
    auto tela = abrir();

    // The scripted answer has to exist before the click, because the button opens the folder
    // chooser and waits for it.
    EscolhaRoteiro escolha({caminho});
    filho<QPushButton>(tela.get(), "pushButton_findcupomdir")->click();
    QCOMPARE(escolha.titulos(), QStringList{"Procurando diretório para gravação de Cupons"});
    QCOMPARE(filho<QLineEdit>(tela.get(), "lineEdit_cupomdir")->text(), caminho);

    // The click below does not return until its message box is closed, so the answers are queued
    // beforehand. The same holds wherever a ModalDriver is used; ok() then tells whether the boxes
    // matched the script.
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    filho<QPushButton>(tela.get(), "pushButton_gravardir")->click();
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{titulo});
    QCOMPARE(driver.textos(), QStringList{texto});
    // The setting changes only in the accepted case, and there the file used for the write test
    // stays behind in the chosen folder with its one line of text.
    const bool gravou = pasta == "ok";
    QCOMPARE(config(TagConfig::dirCupons), gravou ? caminho : QString("/antiga"));
    if (gravou)
        QCOMPARE(conteudo(QDir(caminho).filePath("testeescrita.txt")), QString("Teste de Escrita\n"));
    QCOMPARE(gDirCupons, m_cupons->path());
}

void TstSatEnvio::pastaEnvio_data()
{
    QTest::addColumn<int>("ativo");
    QTest::addColumn<QString>("pasta");   // "ok", "cupons", "bloqueada", "cancelada"
    QTest::addColumn<QStringList>("titulos");
    QTest::addColumn<QStringList>("textos");
    // What the label shows afterwards: "pasta" is the new folder, "vazio" means a refused folder
    // cleared it, and "antes" means it kept its text because no folder was judged at all.
    QTest::addColumn<QString>("rotulo");   // "pasta", "vazio", "antes"

    QTest::newRow("gravável") << 2 << "ok" << QStringList{"Gravar Diretório"}
                              << QStringList{"Diretório Gravado!"} << "pasta";
    QTest::newRow("a pasta dos cupons")
        << 2 << "cupons" << QStringList{"Diretório de envio mensal"}
        << QStringList{"Diretório não pode ser o mesmo de gravação de Cupons!"} << "vazio";
    QTest::newRow("sem permissão")
        << 2 << "bloqueada" << QStringList{"Permissão para gravação"}
        << QStringList{"Você não tem permissão para gravação nesse diretório!"} << "vazio";
    QTest::newRow("escolha cancelada") << 2 << "cancelada" << QStringList{} << QStringList{}
                                       << "antes";
    QTest::newRow("sem SAT") << 0 << "ok" << QStringList{"Gravar Diretório"}
                             << QStringList{"Essa máquina não tem SAT!"} << "antes";
}

void TstSatEnvio::pastaEnvio()
{
    QFETCH(int, ativo);
    QFETCH(QString, pasta);
    QFETCH(QStringList, titulos);
    QFETCH(QStringList, textos);
    QFETCH(QString, rotulo);
    gSatAtivo = ativo;
    QTemporaryDir escolhida;
    QString caminho = escolhida.path();
    // The added slash spells the coupon folder differently from gDirCupons, so a plain comparison
    // of the two strings would miss that they are the same folder.
    if (pasta == "cupons")
        caminho = m_cupons->path() + "/";
    else if (pasta == "bloqueada")
        QVERIFY(QDir(caminho).mkdir("testeescrita.txt"));
    else if (pasta == "cancelada")
        caminho.clear();
    auto tela = abrir();
    auto *label = filho<QLabel>(tela.get(), "label_enviocupomdir");
    const QString antes = label->text();

    EscolhaRoteiro escolha({caminho});
    ModalDriver driver;
    // One answer per expected box. The cancelled choice expects none, so a box appearing there has
    // no answer waiting for it.
    for (int i = 0; i < titulos.size(); ++i)
        driver.responder(QMessageBox::Ok);
    filho<QPushButton>(tela.get(), "pushButton_sendfindcupomdir")->click();
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), titulos);
    QCOMPARE(driver.textos(), textos);
    // Without SAT the refusal comes before the folder chooser opens, so the chooser must not have
    // been asked for anything.
    QCOMPARE(escolha.titulos(), ativo ? QStringList{"Procurando diretório para envio de Cupons"}
                                      : QStringList{});
    QCOMPARE(label->text(), rotulo == "pasta" ? caminho : rotulo == "vazio" ? QString() : antes);
    // A stored folder leaves the label disabled; in the other outcomes it stays enabled.
    QCOMPARE(label->isEnabled(), rotulo != "pasta");
    QCOMPARE(config(TagConfig::pastaEnvioCfe), rotulo == "pasta" ? caminho : QString());
}

void TstSatEnvio::gravarEmail_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<bool>("aceito");
    QTest::newRow("inválido") << "abc" << false;
    // An empty address is accepted and replaces the old one: this is how the accountant's address
    // is removed.
    QTest::newRow("vazio") << "" << true;
    QTest::newRow("válido") << kContador << true;
}

void TstSatEnvio::gravarEmail()
{
    QFETCH(QString, email);
    QFETCH(bool, aceito);
    // The earlier address shows the difference between a refusal, which keeps it, and an accepted
    // empty field, which overwrites it.
    definirConfig(TagConfig::emailContador, "antigo@escritorio.com.br");
    auto tela = abrir();
    filho<QLineEdit>(tela.get(), "lineEdit_email")->setText(email);
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    filho<QPushButton>(tela.get(), "pushButton_2")->click();
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"EMail do Contador"});
    QCOMPARE(driver.textos(),
             QStringList{aceito ? "Email gravado com sucesso!" : "Email inválido!"});
    QCOMPARE(config(TagConfig::emailContador), aceito ? email : QString("antigo@escritorio.com.br"));
}

// The end shown is midnight on the first day of the next month, not the last second of the chosen
// one. The two days check the points where that is easy to get wrong: December moves into the next
// year, and 29 February 2024 still has to lead to 1 March.
void TstSatEnvio::escolhaDoMes_data()
{
    QTest::addColumn<QDate>("dia");
    QTest::addColumn<QString>("inicio");
    QTest::addColumn<QString>("fim");
    QTest::newRow("dezembro") << QDate(2024, 12, 17) << "Inicio: 01/12/2024 00:00:00"
                              << "Fim   : 01/01/2025 00:00:00";
    QTest::newRow("fevereiro bissexto") << QDate(2024, 2, 29) << "Inicio: 01/02/2024 00:00:00"
                                        << "Fim   : 01/03/2024 00:00:00";
}

void TstSatEnvio::escolhaDoMes()
{
    QFETCH(QDate, dia);
    QFETCH(QString, inicio);
    QFETCH(QString, fim);
    auto tela = abrir();
    // The signal is emitted directly, which picks the day without having to find its cell on the
    // calendar's grid.
    emit filho<QCalendarWidget>(tela.get(), "calendarWidget_datacupons")->clicked(dia);
    QCOMPARE(filho<QLabel>(tela.get(), "label_datainicio")->text(), inicio);
    QCOMPARE(filho<QLabel>(tela.get(), "label_datafinal")->text(), fim);
}

// December 2024: the month's files copied into "12_2024", one ZIP named
// after the store without blanks, the mail with it; a second run asks before
// emptying the folder.
void TstSatEnvio::copiarCupons()
{
    // This coupon and the January one sit just outside the month: one second before it starts and
    // exactly at its end. Both must stay out, so the start is included and the end is not.
    gravarCupons(1, segundos(QDate(2024, 11, 30), QTime(23, 59, 59)));   // November
    // Taken after the November coupon, so it is the number of the first December one; the expected
    // names run from here to primeiro + 2.
    const int primeiro = m_proximoPedido;
    gravarCupons(3, segundos(QDate(2024, 12, 1)));
    gravarCupons(1, segundos(QDate(2025, 1, 1)));                        // January
    definirConfig(TagConfig::pastaEnvioCfe, m_envio->path());
    definirConfig(TagConfig::emailContador, kContador);
    const int mensagens = m_smtp->mensagens();
    auto tela = abrir();
    emit filho<QCalendarWidget>(tela.get(), "calendarWidget_datacupons")->clicked(QDate(2024, 12, 5));

    ModalDriver driver;
    // Two boxes come on a first run: the month folder was created, then the package was copied and
    // sent. There is no question, as there is nothing to empty yet.
    driver.responder(QMessageBox::Ok);
    driver.responder(QMessageBox::Ok);
    filho<QPushButton>(tela.get(), "pushButton_copiarcupons")->click();
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), (QStringList{"Pasta de Envio", "Pasta de Envio"}));
    QCOMPARE(driver.textos(), (QStringList{"Criada pasta do mês corrente",
                                           "Os arquivos foram copiados e enviados com sucesso!"}));

    const QDir mes(m_envio->filePath("12_2024"));
    QStringList esperados;
    for (int i = primeiro; i < primeiro + 3; ++i)
        esperados << chave(i) + ".xml";
    QCOMPARE(mes.entryList(QDir::Files, QDir::Name), esperados);
    const QString zip = m_envio->filePath("12_2024_PizzadaVila_1.zip");
    QCOMPARE(arquivosZip(zip), esperados);
    // Three coupons fit into the first ZIP, so no second one may appear.
    QVERIFY(!QFile::exists(m_envio->filePath("12_2024_PizzadaVila_2.zip")));

    QVERIFY(aguardarEmail(mensagens + 1, "12/2024"));
    const QJsonObject email = m_smtp->ler(mensagens + 1);
    QCOMPARE(email.value("assunto").toString(), QString("Envio de Cupons Fiscais (03/03/24) - Pizza da Vila "));
    QVERIFY(email.value("texto").toString().contains(
        "cupons fiscais emitidos no mês 12/2024 por Pizza da Vila"));
    const QJsonArray anexos = email.value("anexos").toArray();
    QCOMPARE(anexos.size(), 1);
    QCOMPARE(anexos.at(0).toObject().value("nome").toString(), QString("12_2024_PizzadaVila_1.zip"));
    QCOMPARE(m_smtp->envelope(mensagens + 1).value("de").toString(), kUsuario);

    // Again: the folder is there. "Não" keeps it as it is.
    QFile extra(mes.filePath("outro.txt"));
    QVERIFY(extra.open(QIODevice::WriteOnly));
    extra.close();
    ModalDriver nao;
    nao.responderTexto("Não");
    filho<QPushButton>(tela.get(), "pushButton_copiarcupons")->click();
    QVERIFY2(nao.ok(), qPrintable(nao.relatorio()));
    QCOMPARE(nao.titulos(), QStringList{"Apagar Pasta"});
    QCOMPARE(nao.textos(), QStringList{"Confirma apagar conteúdo da pasta para envio:"
                                       + m_envio->path() + "/12_2024"});
    QVERIFY(extra.exists());

    // Three boxes now: the question, the result of the cleaning and the final message. The
    // question's text was checked in the run above, so the comparison skips it with mid(1).
    ModalDriver sim;
    sim.responderTexto("Sim");
    sim.responder(QMessageBox::Ok);
    sim.responder(QMessageBox::Ok);
    filho<QPushButton>(tela.get(), "pushButton_copiarcupons")->click();
    QVERIFY2(sim.ok(), qPrintable(sim.relatorio()));
    QCOMPARE(sim.textos().mid(1), (QStringList{"Limpeza da Pasta OK!",
                                               "Os arquivos foram copiados e enviados com sucesso!"}));
    QVERIFY(!extra.exists());
    QCOMPARE(mes.entryList(QDir::Files, QDir::Name), esperados);
    // The first run's status is still in the audit trail for the same month, so the second mail
    // brings the count to 2.
    QVERIFY(aguardarEmail(mensagens + 2, "12/2024", 2));
}

// The month folder holds the home folder, so the cleaning refuses it: the box
// says the cleaning failed, and nothing is copied, packed or mailed.
void TstSatEnvio::copiarLimpezaFalhou()
{
    gravarCupons(2, segundos(QDate(2024, 12, 10)));
    definirConfig(TagConfig::pastaEnvioCfe, m_envio->path());
    definirConfig(TagConfig::emailContador, kContador);
    const QDir mes(m_envio->filePath("12_2024"));
    QVERIFY(mes.mkpath("casa"));
    // An old file next to the home folder: if it is still there at the end, the refusal came
    // before anything was deleted, not halfway through.
    QFile velho(mes.filePath("velho.xml"));
    QVERIFY(velho.open(QIODevice::WriteOnly));
    velho.close();
    const int mensagens = m_smtp->mensagens();
    auto tela = abrir();
    emit filho<QCalendarWidget>(tela.get(), "calendarWidget_datacupons")->clicked(QDate(2024, 12, 1));

    // HOME is put back right after the click and before the checks, because a failing check leaves
    // the function at once and would hand the changed value to the tests that follow.
    const QByteArray homeAntigo = qgetenv("HOME");
    qputenv("HOME", mes.filePath("casa").toLocal8Bit());
    ModalDriver driver;
    driver.responderTexto("Sim");
    driver.responder(QMessageBox::Ok);
    filho<QPushButton>(tela.get(), "pushButton_copiarcupons")->click();
    qputenv("HOME", homeAntigo);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), (QStringList{"Apagar Pasta", "Pasta de Envio"}));
    QCOMPARE(driver.textos().value(1),
             "Falha na limpeza da pasta para envio:" + m_envio->path() + "/12_2024");

    // Both entries remain and no coupon was added, although December has two coupons ready to
    // copy.
    QCOMPARE(mes.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name),
             (QStringList{"casa", "velho.xml"}));
    QCOMPARE(QDir(m_envio->path()).entryList(QStringList{"*.zip"}), QStringList());
    QCOMPARE(m_smtp->mensagens(), mensagens);
}

void TstSatEnvio::copiarCuponsRecusado_data()
{
    QTest::addColumn<int>("ativo");
    QTest::addColumn<bool>("pasta");
    QTest::addColumn<bool>("mes");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("texto");

    // December has no coupons in any of these rows, yet the first three give other reasons. So the
    // checks for SAT, the sending folder and the month come before the search for coupons.
    QTest::newRow("sem SAT") << 0 << true << true << "Gravar Diretório"
                             << "Essa máquina não tem SAT!";
    QTest::newRow("sem pasta de envio") << 2 << false << true << "Copiar Cupons"
                                        << "Escolha um diretório para envio de cupons!";
    QTest::newRow("sem mês") << 2 << true << false << "Copiar Cupons"
                             << "Selecione o mês para copiar!";
    QTest::newRow("mês sem cupons") << 2 << true << true << "Copiar Cupons"
                                    << "Nenhum cupom fiscal no mês escolhido!";
}

// Each refusal says why and touches no file.
void TstSatEnvio::copiarCuponsRecusado()
{
    QFETCH(int, ativo);
    QFETCH(bool, pasta);
    QFETCH(bool, mes);
    QFETCH(QString, titulo);
    QFETCH(QString, texto);
    gSatAtivo = ativo;
    // The coupons are from November while the calendar picks December, so the last row fails on
    // the chosen month and not on an empty table.
    gravarCupons(2, segundos(QDate(2024, 11, 10)));
    if (pasta)
        definirConfig(TagConfig::pastaEnvioCfe, m_envio->path());
    auto tela = abrir();
    if (mes)
        emit filho<QCalendarWidget>(tela.get(), "calendarWidget_datacupons")
            ->clicked(QDate(2024, 12, 5));
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    filho<QPushButton>(tela.get(), "pushButton_copiarcupons")->click();
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{titulo});
    QCOMPARE(driver.textos(), QStringList{texto});
    // Not even the month folder may have been created when the copy is refused.
    QVERIFY(QDir(m_envio->path()).isEmpty());
}

// Two ways to have no mail: nobody to send it to, or no server to send it through. Both end in the
// same message, after the package was made.
void TstSatEnvio::copiarSemEmail_data()
{
    QTest::addColumn<QString>("contador");
    QTest::addColumn<QByteArray>("host");
    QTest::newRow("sem endereço do contador") << QString() << QByteArray("127.0.0.1");
    QTest::newRow("sem conta de email") << kContador << QByteArray();
}

// The package is made; no mail goes, and the box says so.
void TstSatEnvio::copiarSemEmail()
{
    QFETCH(QString, contador);
    QFETCH(QByteArray, host);
    qputenv("PDV_SMTP_HOST", host);
    gravarCupons(2, segundos(QDate(2024, 12, 10)));
    definirConfig(TagConfig::pastaEnvioCfe, m_envio->path());
    definirConfig(TagConfig::emailContador, contador);
    const int mensagens = m_smtp->mensagens();
    auto tela = abrir();
    emit filho<QCalendarWidget>(tela.get(), "calendarWidget_datacupons")->clicked(QDate(2024, 12, 1));
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    driver.responder(QMessageBox::Ok);
    filho<QPushButton>(tela.get(), "pushButton_copiarcupons")->click();
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos().value(1),
             QString("Arquivos copiados. Email não enviado: verifique o email do contador!"));
    QCOMPARE(arquivosZip(m_envio->filePath("12_2024_PizzadaVila_1.zip")).size(), 2);
    // No status was written for the mail, so it was not even tried; a failed attempt would be a
    // different case.
    QCOMPARE(m_db->contar("auditoria", "descricao like 'Envio de cupons%'"), 0);
    QCOMPARE(m_smtp->mensagens(), mensagens);
}

// 3 March 2024: February's 151 records (a cancellation among them) in two
// ZIP files of 150 and 1, the report and the mail with the three files.
void TstSatEnvio::envioMensal()
{
    const QDate fevereiro(2024, 2, 1);
    gravarCupons(1, segundos(QDate(2024, 1, 31), QTime(23, 59, 59)));
    const int primeiro = m_proximoPedido;
    // At four hours apart, the 150th sale falls 596 hours after the start, on 25 February at
    // 20:00. All of them stay within the month and before the cancellation below, which is
    // therefore the 151st record.
    gravarCupons(150, segundos(fevereiro));
    // The cancellation of the first February sale: its own record and file.
    QVERIFY(m_db->exec(QStringLiteral("insert into sat_venda (pedido, nomearquivo, status, "
                                      "timestamp) values (%1, 'CFe35240299990000000000000000000000"
                                      "00000001', 0, %2)")
                           .arg(primeiro)
                           .arg(segundos(QDate(2024, 2, 29), QTime(23, 59, 59)))));
    QFile canc(m_cupons->filePath("CFe3524029999000000000000000000000000000001.xml"));
    QVERIFY(canc.open(QIODevice::WriteOnly));
    canc.write("<CFeCanc/>");
    canc.close();
    gravarCupons(1, segundos(QDate(2024, 3, 1)));   // March: not in it
    definirConfig(TagConfig::pastaEnvioCfe, m_envio->path());
    definirConfig(TagConfig::emailContador, kContador);
    const int mensagens = m_smtp->mensagens();

    auto tela = abrir();
    CapturaLog log;
    // Debug output has to be on, or the search for the password and addresses at the end would
    // have little to look through.
    QLoggingCategory::setFilterRules(QStringLiteral("pdv.*.debug=true"));
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    // The date passed is the day of the run, and the job sends the month before it: 3 March gives
    // February.
    QVERIFY(tela->EnviarCuponsMes(QDateTime(QDate(2024, 3, 3), QTime(10, 0))));
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Pasta de Envio"});
    QCOMPARE(driver.textos(),
             QStringList{"Arquivo ZIP com cupons criado e enviado para o email: " + kContador});

    // The job names its folder with a two-digit year, 02_24, unlike the 12_2024 of the manual
    // copy. All 151 files lie in it, while the ZIP files split them.
    QCOMPARE(QDir(m_envio->filePath("02_24")).entryList(QDir::Files).size(), 151);
    const QString zip1 = m_envio->filePath("02_24_Pizza_da_Vila_1.zip");
    const QString zip2 = m_envio->filePath("02_24_Pizza_da_Vila_2.zip");
    QCOMPARE(arquivosZip(zip1).size(), 150);
    QCOMPARE(arquivosZip(zip2), QStringList{"CFe3524029999000000000000000000000000000001.xml"});
    QVERIFY(arquivosZip(zip1).contains(chave(primeiro) + ".xml"));

    const QStringList linhas = conteudo(m_envio->filePath("rel_02_24.csv")).split('\n');
    QCOMPARE(linhas.value(0), QString("Relatório de cupons fiscais emitidos em 02/2024-Pizza da Vila"));
    QCOMPARE(linhas.value(1), QString("Data;Valor(R$);Desconto(R$);Total(R$);Arquivo XML"));
    // Two heading lines, 151 records and the empty piece that split leaves after the final line
    // break: 154 in all.
    QCOMPARE(linhas.size(), 2 + 151 + 1);   // the last line ends with its line break
    QVERIFY(linhas.last().isEmpty());
    // First February sale: 30.50 less 2.25 at midnight of the 1st.
    QCOMPARE(linhas.value(2), "01/02/2024;30.50;2.25;28.25;" + chave(primeiro));
    QCOMPARE(linhas.value(3), "01/02/2024;31.50;0.00;31.50;" + chave(primeiro + 1));
    // Records start at index 2, so the 151st is at 2 + 150 = 152.
    QCOMPARE(linhas.value(152),
             QString("29/02/2024;30.50;2.25;28.25;CFe3524029999000000000000000000000000000001"));

    // The wait must come before the log checks too, since the line saying the mail was sent only
    // appears once the sending is over.
    QVERIFY(aguardarEmail(mensagens + 1, "02/2024"));
    const QJsonObject email = m_smtp->ler(mensagens + 1);
    QCOMPARE(email.value("assunto").toString(),
             QString("Envio de Cupons Fiscais (03/03/24) - Pizza da Vila "));
    // Lines end in CR LF on the wire; the text part closes with one more.
    const QString corpo = email.value("texto").toString().replace("\r\n", "\n");
    QVERIFY2(corpo.startsWith("Olá, esta é uma mensagem automática enviada pelo Sistema Pratolivre.\n"
                              "Segue o arquivo contendo os cupons fiscais emitidos no mês 02/2024 "
                              "por Pizza da Vila\nFavor não responder esse email.\nAtt. Pizza da "
                              "Vila\n\n"),
             qPrintable(corpo));
    QStringList nomes;
    for (const QJsonValue &a : email.value("anexos").toArray())
        nomes << a.toObject().value("nome").toString();
    // The ZIP files come first, in number order, and the report last.
    QCOMPARE(nomes, (QStringList{"02_24_Pizza_da_Vila_1.zip", "02_24_Pizza_da_Vila_2.zip",
                                 "rel_02_24.csv"}));
    const QJsonObject envelope = m_smtp->envelope(mensagens + 1);
    QCOMPARE(envelope.value("para").toArray().at(0).toString(), kContador);

    // Neither the account's password nor the addresses in the debug output.
    QVERIFY(log.registrou("Message sent"));
    const QString tudo = log.mensagens().join('\n');
    QVERIFY(!tudo.contains(kSenha));
    QVERIFY(!tudo.contains(kContador));
    QVERIFY(!tudo.contains(kUsuario));
    // The filter rules apply to the whole process, so they return to the default for the tests
    // after this one.
    QLoggingCategory::setFilterRules(QString());
}

void TstSatEnvio::envioMensalArquivoFaltando_data()
{
    QTest::addColumn<QString>("faltando");
    // The name order 1000001 would normally get, but no file is created for it.
    QTest::newRow("arquivo apagado") << chave(1000001);
    QTest::newRow("nome que sai da pasta") << QString("../../etc/passwd");
}

// A coupon whose file is not in the coupon folder (or whose name would lead
// out of it) is left out of the ZIP and named; the others go.
void TstSatEnvio::envioMensalArquivoFaltando()
{
    QFETCH(QString, faltando);
    // Fixes the numbers: gravarCupons takes 1000000 for the coupon that has its file, and the next
    // number belongs to the coupon written by hand below. Data rows can reuse them because init
    // empties the tables.
    m_proximoPedido = 1000000;
    gravarCupons(1, segundos(QDate(2024, 2, 3)));
    QVERIFY(m_db->exec(QStringLiteral("insert into pedido (id_pedido, total, desconto) values "
                                      "(1000001, 12, 0)")));
    QVERIFY(m_db->exec(QStringLiteral("insert into sat_venda (pedido, nomearquivo, status, "
                                      "timestamp) values (1000001, '%1', 1, %2)")
                           .arg(faltando)
                           .arg(segundos(QDate(2024, 2, 4)))));
    definirConfig(TagConfig::pastaEnvioCfe, m_envio->path());
    definirConfig(TagConfig::emailContador, kContador);
    const int mensagens = m_smtp->mensagens();
    auto tela = abrir();
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    // A missing file does not make the job fail: it still returns true and sends what it has,
    // naming the missing coupon in the box.
    QVERIFY(tela->EnviarCuponsMes(QDateTime(QDate(2024, 3, 10), QTime(8, 0))));
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    const QString texto = driver.textos().value(0);
    QVERIFY2(texto.startsWith("Arquivo ZIP com cupons criado e enviado para o email: " + kContador),
             qPrintable(texto));
    QVERIFY2(texto.contains(faltando), qPrintable(texto));

    QCOMPARE(arquivosZip(m_envio->filePath("02_24_Pizza_da_Vila_1.zip")),
             QStringList{chave(1000000) + ".xml"});
    QCOMPARE(QDir(m_envio->filePath("02_24")).entryList(QDir::Files),
             QStringList{chave(1000000) + ".xml"});
    // The report lists the coupon even though its file is missing, with its order's amounts: 12.00
    // less 0.00 gives 12.00.
    QVERIFY(conteudo(m_envio->filePath("rel_02_24.csv")).contains(";12.00;0.00;12.00;" + faltando));
    QCOMPARE(m_db->contar("auditoria", QStringLiteral("descricao='Envio de cupons 02/2024: "
                                                      "arquivo não encontrado %1'")
                                           .arg(faltando)),
             1);
    QVERIFY(aguardarEmail(mensagens + 1, "02/2024"));
    // Two attachments: the single ZIP and the report.
    QCOMPARE(m_smtp->ler(mensagens + 1).value("anexos").toArray().size(), 2);
}

// Each row leaves out one of the two settings; either gap is enough for the same refusal.
void TstSatEnvio::envioMensalSemAjustes_data()
{
    QTest::addColumn<bool>("pasta");
    QTest::addColumn<bool>("email");
    QTest::newRow("sem pasta") << false << true;
    QTest::newRow("sem email") << true << false;
}

void TstSatEnvio::envioMensalSemAjustes()
{
    QFETCH(bool, pasta);
    QFETCH(bool, email);
    gravarCupons(2, segundos(QDate(2024, 2, 3)));
    if (pasta)
        definirConfig(TagConfig::pastaEnvioCfe, m_envio->path());
    if (email)
        definirConfig(TagConfig::emailContador, kContador);
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    // The job also runs without the settings screen, with no parent window. Here it returns false,
    // whereas a month with nothing to send returns true.
    QVERIFY(!InicioSat::enviarCuponsMes(nullptr, QDateTime(QDate(2024, 3, 3), QTime(10, 0))));
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Envio de Cupons"});
    QCOMPARE(driver.textos(), QStringList{"ERRO! Verifique pasta para gravação e endereço de email "
                                          "para envio!"});
    // Holds for the row that has a folder as well: a missing address stops the job before it
    // writes anything there.
    QVERIFY(QDir(m_envio->path()).isEmpty());
}

// A month without coupons: the empty report, no ZIP, no mail, nothing to ask again.
void TstSatEnvio::envioMensalMesVazio()
{
    // A January coupon, so the table is not empty and it is the search for February that finds
    // nothing.
    gravarCupons(1, segundos(QDate(2024, 1, 20)));
    definirConfig(TagConfig::pastaEnvioCfe, m_envio->path());
    definirConfig(TagConfig::emailContador, kContador);
    const int mensagens = m_smtp->mensagens();
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    QVERIFY(InicioSat::enviarCuponsMes(nullptr, QDateTime(QDate(2024, 3, 3), QTime(10, 0))));
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos(), QStringList{"Nenhum cupom fiscal emitido em 02/2024: nada foi enviado."});
    // Two line breaks are the title and the column headings, with no record after them.
    QCOMPARE(conteudo(m_envio->filePath("rel_02_24.csv")).count('\n'), 2);
    QVERIFY(!QFile::exists(m_envio->filePath("02_24_Pizza_da_Vila_1.zip")));
    QCOMPARE(m_smtp->mensagens(), mensagens);
}

// Supplies main() with the application object the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TstSatEnvio)
#include "tst_satenvio.moc"
