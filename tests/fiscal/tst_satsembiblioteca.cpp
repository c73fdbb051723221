// The SAT bridge on a station without any device library: the loader's
// warning, the silent lookup, the wrappers' failure answers, the return-code
// texts and the environment values.

#include "core/globais.h"
#include "core/sistema.h"
#include "fiscal/ambientesat.h"
#include "fiscal/bibliotecasat.h"
#include "fiscal/darumasat.h"
#include "fiscal/satpadrao.h"
#include "fiscal/tanca.h"
#include "support/modaldriver.h"
#include "support/satteste.h"

#include <QFile>
#include <QTest>

#include <memory>

// Calls the SAT functions while no usable library file is in place and checks that each one gives
// its agreed failure answer. The functions work on globals (the SAT kind, the environment name and
// the library objects), so init() resets the first two before each test and the tests compare the
// rest before and after. A ModalDriver around a call answers the message boxes expected and shows
// whether any appeared. Tests that put a file in the station's folder or set an environment
// variable undo it at their end, because the later ones count on the bare station.
class TstSatSemBiblioteca : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void carregarSemArquivo_data();
    void carregarSemArquivo();
    void localizarSemArquivo();
    void nomesDosArquivos();
    void wrappersSemBiblioteca();
    void valorAmbiente_data();
    void valorAmbiente();
    void mensagemRetorno_data();
    void mensagemRetorno();
    void tancaSemArquivo();

private:
    std::unique_ptr<EstacaoSat> m_sat;
};

void TstSatSemBiblioteca::initTestCase()
{
    m_sat.reset(new EstacaoSat);
    QVERIFY2(m_sat->ok(), qPrintable(m_sat->erro()));
}

void TstSatSemBiblioteca::cleanupTestCase()
{
    m_sat.reset();
}

void TstSatSemBiblioteca::init()
{
    // Other tests change these globals, and they live as long as the process, so each test and
    // data row starts again from SAT off and production.
    gSatAtivo = 0;
    gAmbienteSat = QStringLiteral("PRODUCAO");
}

void TstSatSemBiblioteca::carregarSemArquivo_data()
{
    QTest::addColumn<int>("antes");
    QTest::newRow("SAT desligado") << 0;
    // Starting from 2 shows that the loader leaves the kind alone. Starting from 0 could not tell
    // that apart from a reset to 0.
    QTest::newRow("já marcado padrão") << 2;
}

// Without a file the loader warns once and changes neither the kind nor the handle.
void TstSatSemBiblioteca::carregarSemArquivo()
{
    QFETCH(int, antes);
    gSatAtivo = antes;
    // Remembered rather than assumed empty, as the library object is global and outlives each
    // test.
    const QString nomeAntes = gBibliotecaSat.fileName();
    ModalDriver driver;
    // Queued before the call, which does not return while its modal box is open.
    driver.responder(QMessageBox::Ok);
    CarregarBibliotecaSat(nullptr);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"AVISO - BIBLIOTECA"});
    QCOMPARE(driver.textos(), QStringList{"A Biblioteca SAT não foi encontrada "});
    QCOMPARE(gSatAtivo, antes);
    QCOMPARE(gBibliotecaSat.fileName(), nomeAntes);
}

// The lookup is silent; a ".dll" file is not what a Debian station looks for.
void TstSatSemBiblioteca::localizarSemArquivo()
{
    if (sistemaOperacional() != 1)
        QSKIP("file names of Debian and Linux Mint stations");
    // The library file itself is a real one and only its name is wrong for this system, so the
    // lookup can fail for no reason but the name.
    QVERIFY(QFile::copy(BibliotecasSat::padrao(), m_sat->pasta() + "/libsat.dll"));
    gSatAtivo = 0;
    ModalDriver driver;
    QVERIFY(!localizarBibliotecaSat());
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    // No box at all may appear, in contrast to CarregarBibliotecaSat, which warns when it finds
    // nothing.
    QVERIFY(driver.registros().isEmpty());
    QCOMPARE(gSatAtivo, 0);
    QVERIFY(gBibliotecaSat.fileName().isEmpty());
    // Takes the copy away so that the following tests again find the folder without it.
    QVERIFY(QFile::remove(m_sat->pasta() + "/libsat.dll"));
}

void TstSatSemBiblioteca::nomesDosArquivos()
{
    if (sistemaOperacional() != 1)
        QSKIP("file names of Debian and Linux Mint stations");
    // The caller gives the bare name; the folder and the ".so" ending are added. Without
    // PDV_SAT_PASTA the folder is the current one.
    QCOMPARE(arquivoBibliotecaSat("libsat"), QString("./libsat.so"));
    QCOMPARE(arquivoBibliotecaSat("libDarumaFramework"), QString("./libDarumaFramework.so"));
    // The variable replaces the folder and needs no final slash: "/opt/sat" and "libsat" give
    // "/opt/sat/libsat.so".
    qputenv("PDV_SAT_PASTA", "/opt/sat");
    QCOMPARE(arquivoBibliotecaSat("libsat"), QString("/opt/sat/libsat.so"));
    // The environment belongs to the whole process, so the value would otherwise reach the tests
    // that follow.
    qunsetenv("PDV_SAT_PASTA");
}

void TstSatSemBiblioteca::wrappersSemBiblioteca()
{
    const QString resposta = EnviarDadosVenda(1, "90817263", "<CFe/>");
    QCOMPARE(resposta, QString("Biblioteca SAT não encontrada"));
    // The failure text goes through the same parser as a device's answer. It comes out as a single
    // field with code 0 and the other parts empty, so callers need no special case to see that no
    // sale was made.
    const RespostaSat r = lerRespostaSat(resposta);
    QCOMPARE(r.codigo, 0);
    QCOMPARE(r.campos.size(), 1);
    QVERIFY(r.mensagem.isEmpty());
    QVERIFY(r.documento.isEmpty());
    QVERIFY(r.dataHora.isEmpty());
    // The list is built first, so all five calls have run before the first comparison.
    for (const QString &outra : {CancelarUltimaVenda(1, "1", "CFe1", "<CFeCanc/>"), ConsultarSAT(1),
                                 ConsultarStatusOperacional(1, "1"), AtualizarSoftwareSAT(1, "1"),
                                 ExtrairLogs(1, "1")})
        QCOMPARE(outra, kSatSemBiblioteca);

    // Wrappers that return a number use -100000 for a missing library. MensagemRetornoDaruma shows
    // no box for that value, as the "sem função" row below checks.
    QCOMPARE(aCFAbrir_SAT_Daruma("12345678909", "", ""), -100000);
    QCOMPARE(rVerificarComunicacao_SAT_Daruma(), -100000);
    // Starts with a text so that the check below proves the wrapper empties its output even when
    // it fails.
    QString texto = "antes";
    QCOMPARE(rInfoEstendida_SAT_Daruma("4", &texto), -100000);
    QVERIFY(texto.isEmpty());
    QCOMPARE(ImprimirCF_Tanca("a.xml", "1"), -100000);
    QVERIFY(tpdll_last_error_msg().isEmpty());
}

void TstSatSemBiblioteca::valorAmbiente_data()
{
    QTest::addColumn<QString>("ambiente");
    QTest::addColumn<QString>("esperado");
    // Only the exact word gives the production value. Lower case, a trailing space or an empty
    // name all fall to the test value.
    QTest::newRow("PRODUCAO") << "PRODUCAO" << "prod";
    QTest::newRow("minúsculas") << "producao" << "teste";
    QTest::newRow("DESENVOLVIMENTO") << "DESENVOLVIMENTO" << "teste";
    QTest::newRow("vazio") << "" << "teste";
    QTest::newRow("com espaço") << "PRODUCAO " << "teste";
}

void TstSatSemBiblioteca::valorAmbiente()
{
    QFETCH(QString, ambiente);
    QFETCH(QString, esperado);
    gAmbienteSat = ambiente;
    QCOMPARE(valorAmbienteSat("prod", "teste"), esperado);
}

void TstSatSemBiblioteca::mensagemRetorno_data()
{
    QTest::addColumn<int>("codigo");
    QTest::addColumn<QString>("texto");   // empty: no box
    // Success is silent, so a caller may pass on any return code without testing it first.
    QTest::newRow("sucesso") << 1 << QString();
    QTest::newRow("sem função") << -100000 << QString();
    QTest::newRow("sem papel") << -51 << "Impressora sem papel ";
    QTest::newRow("erro genérico")
        << 0
        << "Erro genérico\nErro, comando não executado\nNão foi possível comunicar com a "
           "impressora não fiscal";
    QTest::newRow("backup") << 2
                            << "Comando de emissão CFe executado com sucesso, falha no envio do "
                               "xml para backup";
    QTest::newRow("tampa") << -54 << "Impressora com tampa aberta ";
    QTest::newRow("TEF") << -150 << "Erro retornado pela Interface TEF";
    // A code with no text of its own shows nothing, rather than an empty box.
    QTest::newRow("sem texto") << -9 << QString();
}

void TstSatSemBiblioteca::mensagemRetorno()
{
    QFETCH(int, codigo);
    QFETCH(QString, texto);
    ModalDriver driver;
    // An answer is queued only for rows that expect a box.
    if (!texto.isEmpty())
        driver.responder(QMessageBox::Ok);
    MensagemRetornoDaruma(nullptr, codigo, "vendercompleto");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    if (texto.isEmpty()) {
        QVERIFY(driver.registros().isEmpty());
    } else {
        // The third argument of the call becomes the title of the box.
        QCOMPARE(driver.titulos(), QStringList{"vendercompleto"});
        QCOMPARE(driver.textos(), QStringList{texto});
    }
}

void TstSatSemBiblioteca::tancaSemArquivo()
{
    // init() does not reset this global, so the test sets its own starting value; a failed load
    // must leave it at 0.
    gTpLibEstado = 0;
    QVERIFY(!carregarBibliotecaTanca());
    QCOMPARE(gTpLibEstado, 0);
    QVERIFY(gBibliotecaTanca.fileName().isEmpty());
}

QTEST_MAIN(TstSatSemBiblioteca)
#include "tst_satsembiblioteca.moc"
