/*
 * Builds the Principal dialog over a test database and checks what its constructor leaves in the
 * process globals, the widgets and the tables. The database, station name and temporary working
 * folder are set up once for the run, while the tables and many globals are put back before each
 * data row. A case therefore inserts the settings it needs, sets the globals it depends on, builds
 * the window and only then compares, because the constructor is what reads them. Cases that expect
 * no modal box go through construir; those that expect some queue their answers on a ModalDriver
 * of their own before building.
 */
#include "support/capturalog.h"
#include "app/principal.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "data/conexao.h"
#include "data/configconf.h"
#include "data/atualizacao.h"
#include "data/configtags.h"
#include "data/queryutility_config.h"
#include "fiscal/bibliotecasat.h"
#include "support/modaldriver.h"
#include "support/releservidor.h"
#include "support/satteste.h"
#include "support/testdatabase.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// The SQL texts below spell this name out as 'caixa-teste' to key their rows to the station, so
// the two must change together.
const QString kEstacao = QStringLiteral("caixa-teste");

// Messages of the process, to see which fiscal calls the start-up made.
CapturaLog *gLog = nullptr;

// The search needs both the object name and the class T, so a widget of that name but another
// class also comes back null, with a warning. Callers that chain on the result rely on the widget
// being there.
template <typename T>
T *widget(Principal &p, const char *nome)
{
    T *w = p.findChild<T *>(QLatin1String(nome));
    if (!w)
        qWarning("widget %s não encontrado", nome);
    return w;
}

// A missing label gives a marker text instead of an empty one, so a check that expects an empty
// label cannot pass just because the label is gone.
QString textoRotulo(Principal &p, const char *nome)
{
    QLabel *l = widget<QLabel>(p, nome);
    return l ? l->text() : QStringLiteral("<sem widget>");
}

} // namespace

// Qt Test runs the private slots in the order declared here. init and cleanup surround each data
// row rather than each function, and a slot ending in _data supplies the rows of the slot it is
// named after.
class TstPrincipal : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void rotulosModoSpooler_data();
    void rotulosModoSpooler();
    void rotulosLojaEstacao();
    void configuracoes_data();
    void configuracoes();
    void auditoria_data();
    void auditoria();
    void modosPagamento_data();
    void modosPagamento();
    void tipoLoja_data();
    void tipoLoja();
    void ifoodLido();
    void janelaPorFuncao_data();
    void janelaPorFuncao();
    void socketServidorImpressao_data();
    void socketServidorImpressao();
    void envioCuponsDevido_data();
    void envioCuponsDevido();
    void envioMensalCupons_data();
    void envioMensalCupons();
    void bibliotecaSatNaEntrada_data();
    void bibliotecaSatNaEntrada();
    void atualizacoesNaBase();
    void abreConfiguracaoLoja_data();
    void abreConfiguracaoLoja();
    void escapeNaoFecha();
    void servidorSomeNaAbertura();

private:
    // Builds the main window as the login does; no box may appear.
    std::unique_ptr<Principal> construir();
    void config(int tag, const QString &valor);

    TestDatabase *m_db = nullptr;
    // Current directory of the process during the run; the SAT library case installs its library
    // here.
    QTemporaryDir *m_pasta = nullptr;
    // Folder the process started in, restored before the temporary one is deleted.
    QString m_pastaOriginal;
};

void TstPrincipal::initTestCase()
{
    m_db = new TestDatabase;
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    // Set before any window is built, since the nickname, ifood and sat_config rows of the cases
    // carry this station name.
    Estacao::definirNomeHost(kEstacao);
    m_pastaOriginal = QDir::currentPath();
    m_pasta = new QTemporaryDir;
    QVERIFY(m_pasta->isValid());
    QVERIFY(QDir::setCurrent(m_pasta->path()));
    gLog = new CapturaLog;
}

void TstPrincipal::cleanupTestCase()
{
    delete gLog;
    gLog = nullptr;
    // The process leaves the temporary folder first: QTemporaryDir removes it when deleted, and
    // some systems refuse to remove a directory that is in use as the current one.
    QDir::setCurrent(m_pastaOriginal);
    delete m_pasta;
    delete m_db;
    Estacao::definirNomeHost(QString());
}

void TstPrincipal::init()
{
    // The station file points at the shared test database (a case may have
    // pointed the default connection elsewhere).
    QString erro;
    QVERIFY2(m_db->apontarConfigConf(&erro), qPrintable(erro));

    // Cases insert without looking for older rows, so each one depends on these tables being
    // empty. If a check fails here, Qt Test does not run the row.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("delete from config"), QStringLiteral("delete from loja"),
        QStringLiteral("delete from modo_pag"), QStringLiteral("delete from auditoria"),
        QStringLiteral("delete from nickname"), QStringLiteral("delete from sat_config"),
        QStringLiteral("delete from ifood"), QStringLiteral("delete from impressoras")}));

    // Globals outlive the window that set them, so they are put back by hand. User type 1 is the
    // administrator, the one type whose window does not start minimized.
    gTipoUsuario = 1;
    gAuditoria = false;
    gPastaLog.clear();
    // The configuracoes rows with an empty or missing setting expect 255, 0.07 and PRODUCAO back.
    // Without this reset, a value such as 0.08 left by an earlier row could show up in their
    // place.
    gColunasPrtSistema = 255;
    gVersaoCfe = QStringLiteral("0.07");
    gAmbienteSat = QStringLiteral("PRODUCAO");
    gConsignacao = false;
    gStatusIfood.clear();
    gAlarme = false;
    gIfoodHost.clear();
    gIfoodAtivo = false;
    gLog->limpar();
    Relogio::liberar();
}

void TstPrincipal::cleanup()
{
    // Runs even when the row stopped at a failed check, so a date pinned by envioMensalCupons does
    // not reach later cases.
    Relogio::liberar();
}

std::unique_ptr<Principal> TstPrincipal::construir()
{
    // Must exist before the constructor runs, because a modal box opened in there would hold up
    // the constructor until something answered it.
    ModalDriver driver;
    std::unique_ptr<Principal> p(new Principal);
    // QVERIFY2 expands to a return without a value, which does not compile in a function that
    // returns a pointer; the lambda takes that return instead. The failure is recorded, but the
    // window is still handed back and the caller goes on.
    [&] { QVERIFY2(driver.ok(), qPrintable(driver.relatorio())); }();
    return p;
}

// The value enters the SQL text as it stands, so it must not hold a single quote. A null string is
// stored as an empty value, which is not the same as having no row; callers that want the tag
// absent skip the call.
void TstPrincipal::config(int tag, const QString &valor)
{
    QVERIFY(m_db->exec(QStringLiteral("insert into config (tag, valor) values (%1, '%2')")
                           .arg(tag)
                           .arg(valor)));
}

void TstPrincipal::rotulosModoSpooler_data()
{
    QTest::addColumn<QString>("modo");
    QTest::addColumn<QString>("rotulo");
    QTest::addColumn<int>("global");
    // A null mode means that no row is stored, which must give the same result as a stored 0.
    QTest::newRow("sem tag") << QString() << QStringLiteral("Spooler->Tempo") << 0;
    QTest::newRow("tempo") << QStringLiteral("0") << QStringLiteral("Spooler->Tempo") << 0;
    QTest::newRow("evento") << QStringLiteral("1") << QStringLiteral("Spooler->Evento") << 1;
    QTest::newRow("broker") << QStringLiteral("2") << QStringLiteral("Spooler->Broker") << 2;
    QTest::newRow("servidor") << QStringLiteral("3") << QStringLiteral("Spooler->Servidor") << 3;
    // An unknown number still reaches the global as it is, 7 here, while the label shows the
    // neutral [SPOOLER] text.
    QTest::newRow("desconhecido") << QStringLiteral("7") << QStringLiteral("[SPOOLER]") << 7;
}

void TstPrincipal::rotulosModoSpooler()
{
    QFETCH(QString, modo);
    QFETCH(QString, rotulo);
    QFETCH(int, global);
    // Tests for null rather than empty, since null is what the rows use for a missing tag.
    if (!modo.isNull())
        config(TagConfig::modoImpressao, modo);
    auto p = construir();
    QCOMPARE(textoRotulo(*p, "label_modoSpooler"), rotulo);
    QCOMPARE(gModoSpooler, global);
}

void TstPrincipal::rotulosLojaEstacao()
{
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into loja (nome, endereco, numero, fone, cnpj, site, qte_mesas, imprimecupom, "
        "numvias, config, taxaextra_condo, valcouvert, ligacouvert) values ('Pizzaria Bella', "
        "'Rua das Flores', '120', '1133334444', '12345678000190', '', 12, 1, 2, 5, 3.5, 8, 1)")));
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into nickname (hostname, apelido) values ('caixa-teste', 'Caixa 1')")));
    config(TagConfig::mensagemTicket, QStringLiteral("Volte sempre"));

    auto p = construir();
    QCOMPARE(textoRotulo(*p, "label_nomerestaurante"), QStringLiteral("Pizzaria Bella"));
    // Both labels are compared with a fixed text, so a new version number has to be entered here
    // as well.
    QCOMPARE(textoRotulo(*p, "label_versao"), QStringLiteral("250817"));
    QCOMPARE(textoRotulo(*p, "label_versao_2"), QStringLiteral("250817"));
    QCOMPARE(textoRotulo(*p, "label_hostname"), kEstacao);
    QCOMPARE(textoRotulo(*p, "label_nickname"), QStringLiteral("Caixa 1"));
    // No sat_config row exists for the station in this case, so the label has to be present but
    // empty.
    QCOMPARE(textoRotulo(*p, "label_sat"), QString());
    QCOMPARE(widget<QLineEdit>(*p, "lineEdit_msgTicket")->text(), QStringLiteral("Volte sempre"));
    QCOMPARE(widget<QTabWidget>(*p, "tabWidget")->currentIndex(), 1);
    QCOMPARE(p->windowTitle(), QStringLiteral("Principal"));

    QCOMPARE(gHostName, kEstacao);
    QCOMPARE(gLojaNome, QStringLiteral("Pizzaria Bella"));
    // Street and number are stored in separate columns and joined with a comma and no space: 'Rua
    // das Flores' and '120' give 'Rua das Flores,120'.
    QCOMPARE(gLojaEndereco, QStringLiteral("Rua das Flores,120"));
    QCOMPARE(gQtdeMesas, 12);
    QVERIFY(gImprimeCupom);
    QCOMPARE(gNumVias, 2);
    QCOMPARE(gLojaConfig, 5);
    QCOMPARE(gTaxaExtraCondo, 3.5);
    QCOMPARE(gValorCouvert, 8.0);
    QVERIFY(gCouvertLigado);
    QCOMPARE(gMensagemTicket, QStringLiteral("Volte sempre"));
    QCOMPARE(gApelido, QStringLiteral("Caixa 1"));
}

// Settings whose reading has a rule of its own.
void TstPrincipal::configuracoes_data()
{
    // A tag of zero or less stores no row, as -1 does in "layout sem linha"; that keeps a missing
    // setting apart from one stored empty.
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("global");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("colunas vazia") << 71 << QString() << "colunas" << "255";
    QTest::newRow("colunas") << 71 << "42" << "colunas" << "42";
    QTest::newRow("layout sem linha") << -1 << QString() << "layout" << "0.07";
    QTest::newRow("layout vazio") << 43 << QString() << "layout" << "0.07";
    QTest::newRow("layout 0.08") << 43 << "0.08" << "layout" << "0.08";
    QTest::newRow("ambiente vazio") << 44 << QString() << "ambiente" << "PRODUCAO";
    QTest::newRow("ambiente") << 44 << "DESENVOLVIMENTO" << "ambiente" << "DESENVOLVIMENTO";
    // Only the exact text 1 turns this on. The value 01 would also be one if read as a number, yet
    // it must give 0, so the comparison has to be made on the text.
    QTest::newRow("consignacao 1") << 21 << "1" << "consignacao" << "1";
    QTest::newRow("consignacao SIM") << 21 << "SIM" << "consignacao" << "0";
    QTest::newRow("consignacao 01") << 21 << "01" << "consignacao" << "0";
    QTest::newRow("estoque") << 47 << "servidor-estoque" << "estoque" << "servidor-estoque";
    QTest::newRow("cozinha") << 6 << "1" << "cozinha" << "1";
    QTest::newRow("codigo de barras") << 11 << "1" << "barras" << "1";
    QTest::newRow("cupons") << 3 << "/srv/cupons" << "cupons" << "/srv/cupons";
}

void TstPrincipal::configuracoes()
{
    QFETCH(int, tag);
    QFETCH(QString, valor);
    QFETCH(QString, global);
    QFETCH(QString, esperado);
    if (tag > 0)
        config(tag, valor);
    auto p = construir();
    // Turns each global into text so that a single column of the data table can name the one to
    // check. It copies the values, so it has to be filled after the window is built.
    const QMap<QString, QString> globais{
        {QStringLiteral("colunas"), QString::number(gColunasPrtSistema)},
        {QStringLiteral("layout"), gVersaoCfe},
        {QStringLiteral("ambiente"), gAmbienteSat},
        {QStringLiteral("consignacao"), gConsignacao ? QStringLiteral("1") : QStringLiteral("0")},
        {QStringLiteral("estoque"), gHostEstoque},
        {QStringLiteral("cozinha"), gControleCozinha},
        {QStringLiteral("barras"), gVendaCodBarras},
        {QStringLiteral("cupons"), gDirCupons}};
    // Looking up an unknown name gives an empty string, so a mistyped name is caught here and not
    // reported as a wrong value.
    QVERIFY(globais.contains(global));
    QCOMPARE(globais.value(global), esperado);
}

void TstPrincipal::auditoria_data()
{
    QTest::addColumn<QString>("valor");
    QTest::addColumn<bool>("ligada");
    QTest::newRow("1") << QStringLiteral("1") << true;
    // The value 2 turns auditing on just as 1 does; only 0 and the missing tag leave it off in
    // these rows.
    QTest::newRow("2") << QStringLiteral("2") << true;
    QTest::newRow("0") << QStringLiteral("0") << false;
    QTest::newRow("sem tag") << QString() << false;
}

// Follows one audit entry to its two places, the auditoria table and a log file named after the
// station. With auditing off neither may be written, although the log folder is configured in
// every row.
void TstPrincipal::auditoria()
{
    QFETCH(QString, valor);
    QFETCH(bool, ligada);
    QTemporaryDir pastaLog;
    QVERIFY(pastaLog.isValid());
    if (!valor.isNull())
        config(TagConfig::auditoriaAtiva, valor);
    config(TagConfig::pastaLog, pastaLog.path());
    const QString arquivo = pastaLog.filePath(kEstacao + QStringLiteral(".log"));

    {
        // The inner block destroys the window before the last check, because the 'Fechando
        // Principal' entry is counted only after the window has gone.
        auto p = construir();
        QCOMPARE(gAuditoria, ligada);
        QCOMPARE(widget<QCheckBox>(*p, "checkBox_auditoria")->isChecked(), ligada);
        QCOMPARE(widget<QPushButton>(*p, "pushButton_logAuditoria")->text(), pastaLog.path());
        QCOMPARE(m_db->contar(QStringLiteral("auditoria"),
                              QStringLiteral("descricao='Start' and hostname='caixa-teste'")),
                 ligada ? 1 : 0);
        QFile log(arquivo);
        QCOMPARE(log.exists(), ligada);
        if (ligada) {
            QVERIFY(log.open(QIODevice::ReadOnly | QIODevice::Text));
            const QStringList linhas = QString::fromUtf8(log.readAll()).split(
                QLatin1Char('\n'), Qt::SkipEmptyParts);
            // The folder is new for each row, so the one line in the file can only come from this
            // start.
            QCOMPARE(linhas.size(), 1);
            // Only the end of the line is compared; whatever comes before the station name is left
            // open.
            QVERIFY2(linhas.first().endsWith(QStringLiteral(" caixa-teste Start")),
                     qPrintable(linhas.first()));
        }
    }
    // Closing the window leaves its own trace.
    QCOMPARE(m_db->contar(QStringLiteral("auditoria"), QStringLiteral("descricao='Fechando Principal'")),
             ligada ? 1 : 0);
}

void TstPrincipal::modosPagamento_data()
{
    QTest::addColumn<int>("ativos");
    QTest::addColumn<int>("carregados");
    QTest::newRow("nenhum") << 0 << 0;
    QTest::newRow("tres") << 3 << 3;
    QTest::newRow("dezesseis") << 16 << 16;
    // Sixteen slots are filled and the other two active modes are dropped, without an error.
    QTest::newRow("dezoito") << 18 << 16;
}

void TstPrincipal::modosPagamento()
{
    QFETCH(int, ativos);
    QFETCH(int, carregados);
    // An inactive mode between the active ones is skipped.
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into modo_pag (modo_pagamento, mask, ativo) values ('Inativo', 999, 0)")));
    // The masks repeat after eight modes: mode 0 gets 1, mode 7 gets 128 and mode 8 gets 1 again.
    // The names stay unique and show that the order was kept.
    for (int i = 0; i < ativos; ++i) {
        QVERIFY(m_db->exec(QStringLiteral("insert into modo_pag (modo_pagamento, mask, ativo) "
                                          "values ('Modo %1', %2, 1)")
                               .arg(i)
                               .arg(1 << (i % 8))));
    }
    // Old values are planted in all sixteen slots so that the check on unused ones means
    // something: with three active modes, slots 3 to 15 must come back as an empty name and mask
    // 0, not as 'antigo' and -1.
    for (int i = 0; i < 16; ++i) {
        gNomeModoPag[i] = QStringLiteral("antigo");
        gMascaraModoPag[i] = -1;
    }

    auto p = construir();
    for (int i = 0; i < 16; ++i) {
        if (i < carregados) {
            QCOMPARE(gNomeModoPag[i], QStringLiteral("Modo %1").arg(i));
            QCOMPARE(gMascaraModoPag[i], 1 << (i % 8));
        } else {
            QCOMPARE(gNomeModoPag[i], QString());
            QCOMPARE(gMascaraModoPag[i], 0);
        }
    }
}

void TstPrincipal::tipoLoja_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<bool>("vestuario");
    QTest::newRow("sem tag") << QString() << false;
    QTest::newRow("alimentacao") << QStringLiteral("0") << false;
    QTest::newRow("vestuario") << QStringLiteral("1") << true;
}

// Builds the same window for food service and for clothing, and compares what is hidden, what is
// renamed and whether the iFood settings are touched. A missing tag counts as food service.
void TstPrincipal::tipoLoja()
{
    QFETCH(QString, tipo);
    QFETCH(bool, vestuario);
    if (!tipo.isNull())
        config(TagConfig::tipoLoja, tipo);
    // With the alarm on, the food service window has a text to show, so the empty label expected
    // for clothing proves that the step was skipped.
    gAlarme = true;

    auto p = construir();
    QCOMPARE(gTipoLoja, vestuario ? 1 : 0);
    auto botao = [&](const char *nome) { return widget<QPushButton>(*p, nome); };
    // isHidden reports only a widget's own hidden state. The window is never shown here, so
    // isVisible would be false for every button and prove nothing.
    QCOMPARE(botao("pushButton_cozinha")->isHidden(), vestuario);
    // The administrator logged in may open the kitchen display.
    QCOMPARE(botao("pushButton_cozinha")->isEnabled(), gTipoUsuario == 1);
    QCOMPARE(botao("pushButton_relacionaritens")->isHidden(), vestuario);
    QCOMPARE(botao("pushButton_consumiveis")->isHidden(), vestuario);
    // These three are hidden in both kinds of store, unlike the buttons above, which depend on the
    // type.
    QVERIFY(botao("pushButton_qtdeinsumos")->isHidden());
    QVERIFY(botao("pushButton_mostrarcontrolados")->isHidden());
    QVERIFY(botao("pushButton_definirestoque")->isHidden());
    QVERIFY(!botao("pushButton_relatorios")->isHidden());
    QCOMPARE(botao("pushButton_montarcardapio")->text(),
             vestuario ? QStringLiteral("Montar Catálogo") : QStringLiteral("Montar Cardápio"));
    QCOMPARE(widget<QTabWidget>(*p, "tabWidget")->tabText(2),
             vestuario ? QStringLiteral("Configurar Catálogo")
                       : QStringLiteral("Configurar Cardápio"));

    // Only food service reads the iFood settings and shows the alarm state.
    QCOMPARE(textoRotulo(*p, "label_ifoodalarm"), vestuario ? QString() : QStringLiteral("Alarme ON"));
    QString status;
    // init emptied config, so an AVAILABLE found here was stored by the window itself as the
    // default status. For clothing the setting must still be absent.
    QueryUtility::LerConfig(TagConfig::statusIfood, &status);
    QCOMPARE(status, vestuario ? QString() : QStringLiteral("AVAILABLE"));
    QCOMPARE(gStatusIfood, vestuario ? QString() : QStringLiteral("AVAILABLE"));
}

// The text values and the two numbers all differ from one another, so a column read into the wrong
// global shows up as a mismatch.
void TstPrincipal::ifoodLido()
{
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into ifood (client_id, client_secret, username, password, merchant_id, hostname, "
        "ativo, round_mode, taxa, authCode, authCodeVerifier, token, rftoken) values ('cli', "
        "'segredo', 'loja', 'senha', 'm-1', 'caixa-teste', 1, 2, 7, 'cod', 'ver', '', '')")));
    // A status already stored has to survive the start; AVAILABLE is filled in only when there is
    // none, as tipoLoja checks.
    config(TagConfig::statusIfood, QStringLiteral("UNAVAILABLE"));

    auto p = construir();
    QVERIFY(gIfoodAtivo);
    QCOMPARE(gIfoodClientId, QStringLiteral("cli"));
    QCOMPARE(gIfoodClientSecret, QStringLiteral("segredo"));
    QCOMPARE(gIfoodUsuario, QStringLiteral("loja"));
    QCOMPARE(gIfoodSenha, QStringLiteral("senha"));
    QCOMPARE(gIfoodMerchantId, QStringLiteral("m-1"));
    QCOMPARE(gIfoodHost, kEstacao);
    QCOMPARE(gIfoodArredonda, 2);
    QCOMPARE(gIfoodTaxa, 7);
    QCOMPARE(gIfoodAuthCode, QStringLiteral("cod"));
    QCOMPARE(gIfoodAuthVerifier, QStringLiteral("ver"));
    QCOMPARE(gStatusIfood, QStringLiteral("UNAVAILABLE"));
}

// The role values add up: 1 administrator, 2 manager, 4 cashier, 8 operator, so 3 is administrator
// and manager. That row still expects a minimized window, so only a type of exactly 1 opens
// normally, not every type that includes 1.
void TstPrincipal::janelaPorFuncao_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<bool>("minimizada");
    QTest::newRow("admin") << 1 << false;
    QTest::newRow("gerente") << 2 << true;
    QTest::newRow("admin e gerente") << 3 << true;
    QTest::newRow("caixa") << 4 << true;
    QTest::newRow("gerente e caixa") << 6 << true;
    QTest::newRow("operador") << 8 << true;
    QTest::newRow("sem usuario") << 0 << true;
}

void TstPrincipal::janelaPorFuncao()
{
    QFETCH(int, tipo);
    QFETCH(bool, minimizada);
    gTipoUsuario = tipo;
    auto p = construir();
    QCOMPARE(p->windowState().testFlag(Qt::WindowMinimized), minimizada);
    QVERIFY(!p->isVisible());
    // Nothing of the start-up is left on screen.
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY2(!w->isVisible() || w->windowTitle() != QLatin1String("Iniciando"), "caixa Iniciando");
}

// The socket needs both conditions: spooler mode 3 and a user type of exactly 4. A manager who is
// also a cashier, 2 + 4 = 6, gets none.
void TstPrincipal::socketServidorImpressao_data()
{
    QTest::addColumn<QString>("modo");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<bool>("socket");
    QTest::newRow("servidor, caixa") << QStringLiteral("3") << 4 << true;
    QTest::newRow("servidor, gerente e caixa") << QStringLiteral("3") << 6 << false;
    QTest::newRow("evento, caixa") << QStringLiteral("1") << 4 << false;
}

void TstPrincipal::socketServidorImpressao()
{
    QFETCH(QString, modo);
    QFETCH(int, tipo);
    QFETCH(bool, socket);
    config(TagConfig::modoImpressao, modo);
    gTipoUsuario = tipo;
    // init does not reset this global, so it is cleared here; otherwise the check for a missing
    // socket could see an older one.
    gSocket = nullptr;
    {
        // The inner block ends the window's life before the last check. The socket is a child of
        // the window and is deleted with it, and the global must then read null instead of keeping
        // a dead address.
        auto p = construir();
        QCOMPARE(gSocket != nullptr, socket);
        if (socket)
            QCOMPARE(gSocket->parent(), p.get());
    }
    // The window took its socket along.
    QVERIFY(gSocket == nullptr);
}

// With a known month the package is due when it differs from the current year and month, whatever
// the day. With an unknown month only the day is left to judge by: a current day lower than the
// stored one means that a month has turned.
void TstPrincipal::envioCuponsDevido_data()
{
    QTest::addColumn<QString>("dia");
    QTest::addColumn<QString>("mes");
    QTest::addColumn<QDate>("hoje");
    QTest::addColumn<bool>("devido");
    const QDate dia10(2026, 4, 10);
    QTest::newRow("nunca rodou") << QString() << QString() << dia10 << true;
    // Stored day 28 and today the 3rd: 3 is below 28, so a new month must have begun. In the next
    // two rows 10 is not below 5 or 10, so nothing is due.
    QTest::newRow("dia menor, mês desconhecido") << "28" << QString() << QDate(2026, 4, 3) << true;
    QTest::newRow("dia maior, mês desconhecido") << "5" << QString() << dia10 << false;
    QTest::newRow("mesmo dia, mês desconhecido") << "10" << QString() << dia10 << false;
    QTest::newRow("mês novo, dia maior") << "5" << "2026-03" << dia10 << true;
    QTest::newRow("mês novo, dia menor") << "28" << "2026-03" << QDate(2026, 4, 3) << true;
    QTest::newRow("mesmo mês") << "3" << "2026-04" << dia10 << false;
    QTest::newRow("mesmo mês, mesmo dia") << "10" << "2026-04" << dia10 << false;
    // The year counts as well: April 2025 is not April 2026, although the month number is the
    // same.
    QTest::newRow("mesmo mês do ano anterior") << "5" << "2025-04" << dia10 << true;
    QTest::newRow("virada de ano") << "20" << "2025-12" << QDate(2026, 1, 25) << true;
}

void TstPrincipal::envioCuponsDevido()
{
    QFETCH(QString, dia);
    QFETCH(QString, mes);
    QFETCH(QDate, hoje);
    QFETCH(bool, devido);
    // The rule is called directly with the date as an argument, so neither the config table nor
    // the pinned clock plays a part.
    QCOMPARE(Principal::envioCuponsDevido(dia, mes, QDateTime(hoje, QTime(9, 30))), devido);
}

void TstPrincipal::envioMensalCupons_data()
{
    QTest::addColumn<bool>("satConfig");
    QTest::addColumn<bool>("ajustes");   // send folder and accountant's address
    QTest::addColumn<QString>("dia");
    QTest::addColumn<QString>("mes");
    QTest::addColumn<QDate>("hoje");
    // Texts of the boxes expected during the first start, in order; an empty list means that none
    // may appear.
    QTest::addColumn<QStringList>("caixas");
    // Month expected in config after the first start. It equals the given month when nothing ran
    // or the run failed, and is empty if there was none.
    QTest::addColumn<QString>("mesGravado");

    const QDate dia10(2026, 4, 10);
    // The package covers the month before the pinned date, so a start in April 2026 reports on
    // 03/2026.
    const QStringList feito{"Nenhum cupom fiscal emitido em 03/2026: nada foi enviado."};
    const QStringList erro{"ERRO! Verifique pasta para gravação e endereço de email para envio!"};
    // The month alone would make the package due, but a station without a sat_config row does not
    // run it and its stored month stays.
    QTest::newRow("sem sat_config") << false << true << "28" << "2026-03" << dia10 << QStringList{}
                                    << "2026-03";
    QTest::newRow("mês novo") << true << true << "5" << "2026-03" << dia10 << feito << "2026-04";
    QTest::newRow("mês novo sem pasta nem email") << true << false << "5" << "2026-03" << dia10
                                                  << erro << "2026-03";
    QTest::newRow("já enviado no mês") << true << true << "3" << "2026-04" << dia10
                                       << QStringList{} << "2026-04";
    QTest::newRow("dia maior, mês desconhecido") << true << true << "5" << QString() << dia10
                                                 << QStringList{} << "";
    QTest::newRow("dia menor, mês desconhecido") << true << true << "28" << QString()
                                                 << QDate(2026, 4, 2) << feito << "2026-04";
    QTest::newRow("dia menor sem pasta nem email") << true << false << "28" << QString()
                                                   << QDate(2026, 4, 2) << erro << "";
}

// The package runs on a screen made for it; the month is marked only when
// it was made, so a failed run comes back at the next start.
void TstPrincipal::envioMensalCupons()
{
    QFETCH(bool, satConfig);
    QFETCH(bool, ajustes);
    QFETCH(QString, dia);
    QFETCH(QString, mes);
    QFETCH(QDate, hoje);
    QFETCH(QStringList, caixas);
    QFETCH(QString, mesGravado);
    // Has to come before the window is built: this date decides whether the package is due and
    // which month it covers.
    Relogio::fixar(QDateTime(hoje, QTime(8, 0)));
    if (satConfig) {
        // It is enough that the row exists: the package runs with ativo 0 too, and that value
        // keeps the library search and its message out of this case.
        QVERIFY(m_db->exec(QStringLiteral(
            "insert into sat_config (hostname, ativo) values ('caixa-teste', 0)")));
    }
    // Created even when no folder is configured, so the later look for the report file always has
    // a real path to search.
    QTemporaryDir envio;
    if (ajustes) {
        config(TagConfig::pastaEnvioCfe, envio.path());
        config(TagConfig::emailContador, QStringLiteral("contador@escritorio.com.br"));
    }
    config(TagConfig::diaExportacaoSat, dia);
    if (!mes.isNull())
        config(TagConfig::mesExportacaoSat, mes);

    // Queues one Ok for each expected box, builds the window and compares the texts that appeared.
    // The inner lambda takes the bare return of the check macros, as in construir.
    auto construirRespondendo = [&](const QStringList &esperadas) {
        ModalDriver driver;
        for (int i = 0; i < esperadas.size(); ++i)
            driver.responder(QMessageBox::Ok);
        std::unique_ptr<Principal> p(new Principal);
        [&] {
            QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
            QCOMPARE(driver.textos(), esperadas);
        }();
        return p;
    };
    // The returned window is not kept, so it is destroyed at the end of this statement and the
    // second start below begins without it.
    construirRespondendo(caixas);
    // A failed check inside the lambda ends only the lambda, so the case has to stop itself here.
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(gSatAtivo, 0);   // ativo 0: no library looked for
    // The report is named after the covered month, 03_26 for a start in April 2026. It must exist
    // after a successful run even though no coupon was issued, and must not exist otherwise.
    QCOMPARE(QFile::exists(envio.filePath(QStringLiteral("rel_03_26.csv"))), caixas == QStringList{
        QStringLiteral("Nenhum cupom fiscal emitido em 03/2026: nada foi enviado.")});

    // A failed run stores neither the month nor the day.
    const bool falhou = !caixas.isEmpty() && mesGravado != QStringLiteral("2026-04");
    // A run counts as failed when a box appeared and the month was still not marked as April; the
    // success message also brings a box, so a box alone does not decide it.
    QString diaGravado, mesLido;
    QueryUtility::LerConfig(TagConfig::diaExportacaoSat, &diaGravado);
    QueryUtility::LerConfig(TagConfig::mesExportacaoSat, &mesLido);
    // With a sat_config row the day is updated at each start that does not fail, even when no
    // package was due: the row already sent this month stores 3 and must end with 10.
    QCOMPARE(diaGravado, satConfig && !falhou ? QString::number(hoje.day()) : dia);
    QCOMPARE(mesLido, mesGravado);

    // The next start the same day: only a failed run comes back.
    construirRespondendo(falhou ? caixas : QStringList{});
}

void TstPrincipal::bibliotecaSatNaEntrada_data()
{
    QTest::addColumn<int>("ativo");
    QTest::addColumn<bool>("libsat");
    QTest::addColumn<int>("tipo");
    // The last column is the value gSatAtivo must end with: 2 for the standard library, 0 when the
    // library is missing or SAT is off.
    QTest::newRow("SAT ligado, biblioteca padrão") << 1 << true << 2;
    QTest::newRow("SAT ligado, sem biblioteca") << 1 << false << 0;
    QTest::newRow("SAT desligado") << 0 << true << 0;
}

// At login a station whose SAT is on takes the kind of the library in its folder.
void TstPrincipal::bibliotecaSatNaEntrada()
{
    QFETCH(int, ativo);
    QFETCH(bool, libsat);
    QFETCH(int, tipo);
    QVERIFY(m_db->exec(QStringLiteral("insert into sat_config (hostname, ativo) values "
                                      "('caixa-teste', %1)")
                           .arg(ativo)));
    // Installed in the temporary folder, which is the current directory of the process during the
    // run.
    if (libsat)
        QVERIFY(BibliotecasSat::instalar(BibliotecasSat::padrao(), m_pasta->path(), "libsat"));
    // This month's coupon package is done: the start loads the library only.
    config(TagConfig::mesExportacaoSat, Relogio::agora().toString(QStringLiteral("yyyy-MM")));
    // None of the rows expects 5, so a value that is still 5 afterwards shows that the window did
    // not set it.
    gSatAtivo = 5;

    ModalDriver driver;
    // Only a station with SAT on and no library gets the message. With SAT off no answer is
    // queued, because the library is not looked for.
    if (ativo && !libsat)
        driver.responder(QMessageBox::Ok);
    std::unique_ptr<Principal> p(new Principal);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    // Removed ahead of the comparisons below, since a failing one returns at once; the next row
    // needs a folder without the library.
    QFile::remove(QDir(m_pasta->path()).filePath(QFileInfo(arquivoBibliotecaSat("libsat")).fileName()));
    QCOMPARE(gSatAtivo, tipo);
    if (ativo && !libsat)
        QCOMPARE(driver.textos(), QStringList{"A Biblioteca SAT não foi encontrada "});
    else
        QVERIFY(driver.registros().isEmpty());
}

// A database with only the base tables is brought to the current schema while
// the window is built, each upgrade message answered over the window.
void TstPrincipal::atualizacoesNaBase()
{
    // A separate database, so the shared one is not touched. The station file is pointed at it
    // below, and init points it back before the next case.
    TestDatabase base(TestDatabase::SomenteBase);
    QVERIFY2(base.ok(), qPrintable(base.erro()));
    // Confirms the starting point: without the atualizacao table no upgrade can have been recorded
    // yet.
    QCOMPARE(base.valor(QStringLiteral("select count(*) from information_schema.tables where "
                                       "table_schema='%1' and table_name='atualizacao'")
                            .arg(base.nome()))
                 .toInt(),
             0);
    // Reads the file that init prepared and changes only the database name, so the other
    // connection settings stay as they were.
    ConfigConf conf = ConfigConf::ler();
    conf.banco = base.nome();
    QVERIFY(conf.gravar());

    ModalDriver driver;
    // An upper limit, not the expected number of boxes. Unused answers stay in the queue, so the
    // case counts the boxes itself and compares the remainder at the end.
    const int respostas = 400;
    int caixas = 0;
    QStringList problemas;
    for (int i = 0; i < respostas; ++i) {
        // Problems are collected in a list instead of checked on the spot: a failing check macro
        // would return before the click on Ok and leave the modal box open with the constructor
        // waiting behind it.
        driver.responderDialogo([&](QWidget *w) {
            ++caixas;
            auto *box = qobject_cast<QMessageBox *>(w);
            // Each box must have the Principal window as its direct parent; the class is compared
            // by its meta-object name.
            if (!box || !w->parentWidget()
                || qstrcmp(w->parentWidget()->metaObject()->className(), "Principal") != 0)
                problemas << QStringLiteral("caixa fora da janela: ") + w->windowTitle();
            // The "Iniciando" box has to stay visible while an upgrade message is up, so all
            // top-level widgets are searched for it.
            bool esperando = false;
            for (QWidget *t : QApplication::topLevelWidgets())
                esperando |= t->isVisible() && t->windowTitle() == QLatin1String("Iniciando");
            if (!esperando)
                problemas << QStringLiteral("sem a caixa Iniciando: ") + w->windowTitle();
            if (box)
                box->button(QMessageBox::Ok)->click();
        });
    }
    auto p = std::unique_ptr<Principal>(new Principal);
    QVERIFY2(problemas.isEmpty(), qPrintable(problemas.join(QLatin1Char('\n'))));
    QVERIFY(caixas > 0);
    // Each box must have used up exactly one answer: 30 boxes, for example, would leave 370 of the
    // 400.
    QCOMPARE(driver.pendentes(), respostas - caixas);
    QVERIFY(driver.titulos().contains(QStringLiteral("Atualização de tabelas")));

    const auto &lista = AtualizacaoEsquema::lista();
    // One recorded row per entry of the schema list; the next check also needs the last entry to
    // carry the highest number.
    QCOMPARE(base.contar(QStringLiteral("atualizacao")), lista.size());
    QCOMPARE(base.valor(QStringLiteral("select max(numero) from atualizacao")).toInt(),
             lista.last().numero);
    // The settings were read from the upgraded tables.
    QCOMPARE(textoRotulo(*p, "label_modoSpooler"), QStringLiteral("Spooler->Tempo"));
}

void TstPrincipal::abreConfiguracaoLoja_data()
{
    QTest::addColumn<QString>("botao");
    QTest::addColumn<QString>("aberta");   // class/title of the screen run
    QTest::newRow("loja") << "pushButton_configloja" << "Estabelecimento/Loja";
    QTest::newRow("SAT") << "pushButton_configsat" << "SatConfig/Configurar SAT";
}

// An administrator's settings buttons run their screens.
void TstPrincipal::abreConfiguracaoLoja()
{
    QFETCH(QString, botao);
    QFETCH(QString, aberta);
    auto p = construir();
    QString vista;
    ModalDriver driver;
    // Queued after construir, which uses a driver of its own. The class and title are noted before
    // the close, which lets the click handler's modal screen end.
    driver.responderDialogo([&](QWidget *w) {
        vista = QString::fromLatin1(w->metaObject()->className()) + QLatin1Char('/') + w->windowTitle();
        w->close();
    });
    auto *b = widget<QPushButton>(*p, qPrintable(botao));
    // Checked first because a click on a disabled button does nothing, and the failure would then
    // look like a screen that did not open.
    QVERIFY(b->isEnabled());
    QTest::mouseClick(b, Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(vista, aberta);
}

// Escape is pressed by accident at a counter: the program stays open.
void TstPrincipal::escapeNaoFecha()
{
    auto p = construir();
    // Unlike the other cases, this one needs the window on screen, both to receive the key and so
    // that isVisible can tell whether it was closed.
    p->show();
    QVERIFY(QTest::qWaitForWindowExposed(p.get()));
    // By default QDialog answers Escape with reject, which hides the dialog and emits this signal.
    // Both effects are checked: the window stays visible and the count stays at 0.
    QSignalSpy rejeitada(p.get(), &QDialog::rejected);
    QTest::keyClick(p.get(), Qt::Key_Escape);
    QVERIFY(p->isVisible());
    QCOMPARE(rejeitada.count(), 0);
}

// The server's PC vanishes just as the main window starts (its own login
// connects again, after the start's closed the connection): the window's
// thread waits for that attempt a moment only, as at the program's start.
void TstPrincipal::servidorSomeNaAbertura()
{
    ReleServidor rele;
    QVERIFY(rele.ok());
    // The station file is pointed at the relay's port instead of the server itself, so the test
    // can cut the server off without stopping it.
    ConfigConf conf;
    conf.host = QStringLiteral("127.0.0.1");
    conf.porta = QString::number(rele.porta());
    conf.usuario = TestDatabase::usuario();
    conf.senha = TestDatabase::senha();
    conf.banco = m_db->nome();
    conf.servidor = true;
    QVERIFY(conf.gravar());
    // Without this the window could go on using the connection that is already open; closing it
    // forces a new attempt through the relay, which is switched off next.
    Conexao::fecharPadrao();
    rele.desligar();

    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    QElapsedTimer relogio;
    relogio.start();
    std::unique_ptr<Principal> p(new Principal);
    // The time is only reported, with no limit checked. The proof that the window did not wait is
    // the attempt still open in the checks below.
    qInfo() << "janela principal construída em" << relogio.elapsed() << "ms";
    // The login's attempt on the server still waits for a greeting that never
    // comes, off the window's thread: the window was built without waiting
    // for it (had it waited, the attempt would have run out and closed).
    QTRY_COMPARE(rele.conexoes(), 1);
    QTRY_COMPARE(rele.engolidasAbertas(), 1);
    // The relay is switched on again before the window is destroyed, so the teardown does not
    // happen with the server still cut off.
    rele.religar();
    p.reset();
}

// The test class with Q_OBJECT is defined in this .cpp, so the moc output is included after it;
// without that the class would lack its meta-object code and the program would not link.
QTEST_MAIN(TstPrincipal)
#include "tst_principal.moc"
