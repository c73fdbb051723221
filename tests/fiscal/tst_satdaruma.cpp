// The SAT bridge on a station with the Daruma framework (and the standard
// library beside it): the loader's choice, each wrapper's call as the
// framework receives it, the buffer reads and the Tanca receipt library.

#include "core/globais.h"
#include "fiscal/bibliotecasat.h"
#include "fiscal/darumasat.h"
#include "fiscal/satconfig.h"
#include "fiscal/satpadrao.h"
#include "fiscal/tanca.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/satteste.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>

using Chamada = std::function<int()>;

namespace {
// Compares resolved paths, so a link to the library counts as the library itself. The name must be
// absolute already: a bare name left for the system to search fails even if it would find the same
// file. canonicalFilePath() is empty for a file that does not exist, so compare while the library
// is still on disk, as tanca() does before removing it.
bool mesmoArquivo(const QString &nome, const QString &arquivo)
{
    return QFileInfo(nome).isAbsolute()
           && QFileInfo(nome).canonicalFilePath() == QFileInfo(arquivo).canonicalFilePath();
}
}

// Lets a Chamada travel inside the QVariant that carries each data row, from addColumn() to
// QFETCH. It has to stand at global scope.
Q_DECLARE_METATYPE(Chamada)

class TstSatDaruma : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void carregarComAsDuas();
    void chamadas_data();
    void chamadas();
    void retornoDoRoteiro();
    void leiturasDeBuffer();
    void padraoSemFuncao();
    void tanca();

    // "Teste SAT" tab of the settings screen.
    void testeConsultas_data();
    void testeConsultas();

private:
    // One station for the whole class: its folder holds the libraries and its script decides what
    // they answer. The script and the call record are shared by the tests, so init() empties both.
    std::unique_ptr<EstacaoSat> m_sat;
};

// Installs both libraries in the same folder, so the loader has a real choice to make in every
// test. ok() is checked first because the folder is needed by both installs.
void TstSatDaruma::initTestCase()
{
    m_sat.reset(new EstacaoSat);
    QVERIFY2(m_sat->ok(), qPrintable(m_sat->erro()));
    QVERIFY(BibliotecasSat::instalar(BibliotecasSat::daruma(), m_sat->pasta(),
                                     "libDarumaFramework"));
    QVERIFY(BibliotecasSat::instalar(BibliotecasSat::padrao(), m_sat->pasta(), "libsat"));
}

void TstSatDaruma::cleanupTestCase()
{
    m_sat.reset();
}

// Runs before every test and every data row. With an empty script a function answers 1, and with
// an empty record a test can compare chamadas() from its first entry. gSatAtivo is not reset here,
// so tests locate the library themselves.
void TstSatDaruma::init()
{
    QVERIFY(m_sat->roteiro().definir({}));
    m_sat->roteiro().limpar();
}

// The framework wins over the standard library; the loader checks the link
// once, the lookup calls nothing.
void TstSatDaruma::carregarComAsDuas()
{
    // Zeroed so that the 1 compared below can only have been set by this load.
    gSatAtivo = 0;
    ModalDriver driver;
    CarregarBibliotecaSat(nullptr);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    // No answer was queued and none was asked for: a good link loads without a box.
    QVERIFY(driver.registros().isEmpty());
    QCOMPARE(gSatAtivo, 1);
    const QString esperado = QDir(m_sat->pasta()).filePath("libDarumaFramework.so");
    QVERIFY(mesmoArquivo(gBibliotecaSat.fileName(), esperado));
    QCOMPARE(m_sat->roteiro().funcoes(), QStringList{"rVerificarComunicacao_SAT_Daruma"});

    // The second half repeats the choice through the lookup alone. The record is not cleared in
    // between, so a size still at 1 means the only call is the loader's link check from above.
    gSatAtivo = 0;
    QVERIFY(localizarBibliotecaSat());
    QCOMPARE(gSatAtivo, 1);
    QVERIFY(mesmoArquivo(gBibliotecaSat.fileName(), esperado));
    QCOMPARE(m_sat->roteiro().chamadas().size(), 1);
}

// Each row pairs a deferred call with the record it must leave: the function's name, then its
// arguments. The lambda matters because rows are built before chamadas() has located the library.
void TstSatDaruma::chamadas_data()
{
    QTest::addColumn<Chamada>("chamada");
    QTest::addColumn<QStringList>("registro");

    QTest::newRow("abrir") << Chamada([] { return aCFAbrir_SAT_Daruma("12345678909", "", ""); })
                           << QStringList{"aCFAbrir_SAT_Daruma", "12345678909", "", ""};
    QTest::newRow("alterar valor")
        << Chamada([] { return regAlterarValor_SAT_Daruma("EMIT\\CNPJ", "01234567000189"); })
        << QStringList{"regAlterarValor_SAT_Daruma", "EMIT\\CNPJ", "01234567000189"};
    QTest::newRow("imposto")
        << Chamada([] { return aCFConfImposto_SAT_Daruma("ICMS00", "0;00;18.0000;"); })
        << QStringList{"aCFConfImposto_SAT_Daruma", "ICMS00", "0;00;18.0000;"};
    // All eleven texts differ, so two swapped or dropped arguments change the record. The accent
    // and the fraction sign check the encoding on the way.
    QTest::newRow("vender completo")
        << Chamada([] {
               return aCFVenderCompleto_SAT_Daruma("1", "2", "45.00", "4", "0,00", "6", "7", "8",
                                                   "UN", "10", "Pizza média ½");
           })
        << QStringList{"aCFVenderCompleto_SAT_Daruma", "1", "2", "45.00", "4", "0,00", "6", "7",
                       "8", "UN", "10", "Pizza média ½"};
    QTest::newRow("lei do imposto") << Chamada([] { return aCFValorLeiImposto_SAT_Daruma("2.00"); })
                                    << QStringList{"aCFValorLeiImposto_SAT_Daruma", "2.00"};
    QTest::newRow("totalizar") << Chamada([] { return aCFTotalizar_SAT_Daruma("D$", "0.00"); })
                               << QStringList{"aCFTotalizar_SAT_Daruma", "D$", "0.00"};
    QTest::newRow("pagamento")
        << Chamada([] { return aCFEfetuarPagamento_SAT_Daruma("Cartão de Crédito", "45.00", "003"); })
        << QStringList{"aCFEfetuarPagamento_SAT_Daruma", "Cartão de Crédito", "45.00", "003"};
    QTest::newRow("encerrar")
        << Chamada([] { return tCFEncerrar_SAT_Daruma("0", "Obrigado. Volte Sempre!!!"); })
        << QStringList{"tCFEncerrar_SAT_Daruma", "0", "Obrigado. Volte Sempre!!!"};
    QTest::newRow("cancelar") << Chamada([] { return tCFeCancelar_SAT_Daruma(); })
                              << QStringList{"tCFeCancelar_SAT_Daruma"};
    // An empty argument keeps its place in the record instead of being left out.
    QTest::newRow("cancelar parametrizado")
        << Chamada([] { return tCFeCancelarParametrizado_SAT_Daruma("", "CFe123"); })
        << QStringList{"tCFeCancelarParametrizado_SAT_Daruma", "", "CFe123"};
    // Line breaks and tabs must arrive unchanged, not escaped or trimmed.
    QTest::newRow("enviar com quebras")
        << Chamada([] { return tCFeEnviar_SAT_Daruma("<dest/>\n<total>\t</total>"); })
        << QStringList{"tCFeEnviar_SAT_Daruma", "<dest/>\n<total>\t</total>"};
    QTest::newRow("enviar arquivo") << Chamada([] { return tEnviarXML_SAT_Daruma("/tmp/a.xml"); })
                                    << QStringList{"tEnviarXML_SAT_Daruma", "/tmp/a.xml"};
    QTest::newRow("imprimir")
        << Chamada([] { return iImprimirCFe_SAT_Daruma("/cupons/CFe1.xml", "1"); })
        << QStringList{"iImprimirCFe_SAT_Daruma", "/cupons/CFe1.xml", "1"};
    // The output buffer does not appear in the record, only the key and the size 64. The array
    // lives inside the lambda, which is long enough because just the return code leaves it.
    QTest::newRow("retornar valor") << Chamada([] {
        char valor[64] = {};
        return regRetornarValor_SAT_Daruma("EMIT\\IE", valor, 64);
    }) << QStringList{"regRetornarValor_SAT_Daruma", "EMIT\\IE", "64"};
}

// Each wrapper reaches the framework once, with its arguments in order and as
// typed (UTF-8), and answers its result.
void TstSatDaruma::chamadas()
{
    QFETCH(Chamada, chamada);
    QFETCH(QStringList, registro);
    // The lookup makes no framework call, so the record compared below holds the wrapper's call
    // alone.
    QVERIFY(localizarBibliotecaSat());
    QCOMPARE(chamada(), 1);
    QCOMPARE(m_sat->roteiro().chamadas(), QList<QStringList>{registro});
}

// Scripted codes come back unchanged, negative ones and 0 included. A scripted 0 is not taken for
// an absent entry: aCFAbrir_SAT_Daruma, which has no entry, answers 1.
void TstSatDaruma::retornoDoRoteiro()
{
    QVERIFY(localizarBibliotecaSat());
    QVERIFY(m_sat->roteiro().definir({{"aCFVenderCompleto_SAT_Daruma", QJsonObject{{"retorno", -51}}},
                                {"tCFEncerrar_SAT_Daruma", QJsonObject{{"retorno", 0}}}}));
    QCOMPARE(aCFVenderCompleto_SAT_Daruma("", "", "", "", "", "", "", "", "", "", ""), -51);
    QCOMPARE(tCFEncerrar_SAT_Daruma("0", ""), 0);
    QCOMPARE(aCFAbrir_SAT_Daruma("", "", ""), 1);
}

// The reads get their whole answer (a 14-character date included) up to the NUL.
void TstSatDaruma::leiturasDeBuffer()
{
    QVERIFY(localizarBibliotecaSat());
    const QString chave = "CFe35240114200166000166599000040190000011234561";
    // One function carries two answers here: index "4" reads the key and index "3" the date. The
    // status text is made 300 characters long on purpose, to go past what one read returns.
    QVERIFY(m_sat->roteiro().definir(
        {{"rInfoEstendida_SAT_Daruma", QJsonObject{{"chave", chave}, {"data", "20240131094510"}}},
         {"rConsultarStatusEspecifico_SAT_Daruma",
          QJsonObject{{"texto", QString(300, QLatin1Char('x'))}, {"retorno", -6}}}}));
    QString texto;
    QCOMPARE(rInfoEstendida_SAT_Daruma("4", &texto), 1);
    QCOMPARE(texto, chave);
    QCOMPARE(rInfoEstendida_SAT_Daruma("3", &texto), 1);
    QCOMPARE(texto, QString("20240131094510"));
    // The text is filled even when the code is negative. Of the 300 scripted characters 255 come
    // back, so the length is cut while the code -6 still reaches the caller.
    QCOMPARE(rConsultarStatusEspecifico_SAT_Daruma("1", &texto), -6);
    QCOMPARE(texto, QString(255, QLatin1Char('x')));
    QCOMPARE(m_sat->roteiro().chamadas(),
             (QList<QStringList>{{"rInfoEstendida_SAT_Daruma", "4"},
                                 {"rInfoEstendida_SAT_Daruma", "3"},
                                 {"rConsultarStatusEspecifico_SAT_Daruma", "1"}}));
}

// With the framework named, the standard functions are not there.
void TstSatDaruma::padraoSemFuncao()
{
    // The two standard calls fail in their own ways, one with a message and the other with
    // kSatSemBiblioteca. Neither may fall through to the framework, hence the empty record.
    QVERIFY(localizarBibliotecaSat());
    QCOMPARE(EnviarDadosVenda(1, "90817263", "<CFe/>"), QString("Biblioteca SAT não encontrada"));
    QCOMPARE(ConsultarSAT(2), kSatSemBiblioteca);
    QVERIFY(m_sat->roteiro().chamadas().isEmpty());
}

void TstSatDaruma::tanca()
{
    // Starts from the unchosen state. A choice already made is kept without looking at the folder,
    // as the end of this test shows, so an old value could hide a failed search.
    gTpLibEstado = 0;
    QVERIFY(BibliotecasSat::instalarTanca(m_sat->pasta()));
    QVERIFY(carregarBibliotecaTanca());
    QCOMPARE(gTpLibEstado, 3);
    const QString arquivo = QDir(m_sat->pasta()).filePath("libtp650/libtpdll.so");
    QVERIFY(mesmoArquivo(gBibliotecaTanca.fileName(), arquivo));

    QVERIFY(m_sat->roteiro().definir({{"tpdll_imprime_cfe_sat_arq", QJsonObject{{"retorno", 7}}},
                                {"tpdll_last_error_msg", QJsonObject{{"texto", "sem erro"}}}}));
    QCOMPARE(ImprimirCF_Tanca("/cupons/CFe1.xml", "p"), 7);
    // The print call is the first entry, so loading the library recorded no call before it. The
    // result 7 above is passed on as it came, not reduced to success or failure.
    QCOMPARE(m_sat->roteiro().chamadas().value(0),
             (QStringList{"tpdll_imprime_cfe_sat_arq", "/cupons/CFe1.xml", "p"}));
    QCOMPARE(tpdll_last_error_msg(), QString("sem erro"));

    // Already chosen: no look at the folder again.
    QVERIFY(QFile::remove(arquivo));
    // The file is gone, yet the load still succeeds and the state stays 3. The tests that follow
    // use the framework, so they do not need this file back.
    QVERIFY(carregarBibliotecaTanca());
    QCOMPARE(gTpLibEstado, 3);
}

// titulos and textos list the boxes in the order they appear and must have the same length, since
// testeConsultas() queues one OK for each title.
void TstSatDaruma::testeConsultas_data()
{
    QTest::addColumn<QString>("botao");
    QTest::addColumn<QJsonObject>("roteiro");
    QTest::addColumn<QStringList>("chamada");
    QTest::addColumn<QStringList>("titulos");
    QTest::addColumn<QStringList>("textos");

    const QString status = "Consultar Status Operacional SAT";
    const QStringList verificar{"rVerificarComunicacao_SAT_Daruma"};
    QTest::newRow("SAT ok") << "pushButton_consultarsat" << QJsonObject{} << verificar
                            << QStringList{"Consultar SAT"} << QStringList{"SAT OK!"};
    QTest::newRow("SAT sem comunicação")
        << "pushButton_consultarsat"
        << QJsonObject{{"rVerificarComunicacao_SAT_Daruma", QJsonObject{{"retorno", -7}}}}
        << verificar << QStringList{status} << QStringList{"Erro de comunicação com o SAT"};
    // The code -200 has no message of its own, so the click makes its call and shows nothing.
    QTest::newRow("SAT código sem texto")
        << "pushButton_consultarsat"
        << QJsonObject{{"rVerificarComunicacao_SAT_Daruma", QJsonObject{{"retorno", -200}}}}
        << verificar << QStringList{} << QStringList{};

    const QStringList especifico{"rConsultarStatusEspecifico_SAT_Daruma", "5"};
    QTest::newRow("status ok")
        << "pushButton_consultarstatus"
        << QJsonObject{{"rConsultarStatusEspecifico_SAT_Daruma",
                        QJsonObject{{"texto", "Nível de bateria: alto"}}}}
        << especifico << QStringList{status} << QStringList{"Nível de bateria: alto"};
    // Two boxes under the same title: first the text the device answered, then the message for -6.
    // The next row has a code without a message and so stops after the first box.
    QTest::newRow("status em timeout")
        << "pushButton_consultarstatus"
        << QJsonObject{{"rConsultarStatusEspecifico_SAT_Daruma",
                        QJsonObject{{"texto", "Sem resposta"}, {"retorno", -6}}}}
        << especifico << QStringList{status, status}
        << QStringList{"Sem resposta", "TimeOut, erro de comunicação com o SAT"};
    QTest::newRow("status, código sem texto")
        << "pushButton_consultarstatus"
        << QJsonObject{{"rConsultarStatusEspecifico_SAT_Daruma",
                        QJsonObject{{"texto", "Sem resposta"}, {"retorno", -200}}}}
        << especifico << QStringList{status} << QStringList{"Sem resposta"};
}

// With the framework the queries go to its own functions and its return
// codes come through its messages.
void TstSatDaruma::testeConsultas()
{
    QFETCH(QString, botao);
    QFETCH(QJsonObject, roteiro);
    QFETCH(QStringList, chamada);
    QFETCH(QStringList, titulos);
    QFETCH(QStringList, textos);

    gHostName = QStringLiteral("caixa-1");
    SatConfig tela(nullptr);
    QVERIFY(localizarBibliotecaSat());
    QCOMPARE(gSatAtivo, 1);
    QVERIFY(m_sat->roteiro().definir(roteiro));
    // Drops whatever was recorded while the screen was built and the library located, so the final
    // comparison sees the click's call alone.
    m_sat->roteiro().limpar();

    ModalDriver driver;
    // The answers are queued before the click because a modal box holds click() until it is
    // closed. Rows without titles queue none, and a box there would be unexpected.
    for (int i = 0; i < titulos.size(); ++i)
        driver.responder(QMessageBox::Ok);
    filho<QPushButton>(&tela, qPrintable(botao))->click();
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), titulos);
    QCOMPARE(driver.textos(), textos);
    QCOMPARE(m_sat->roteiro().chamadas(), QList<QStringList>{chamada});
}

// Supplies main() with the application object that the settings screen's widgets need. The moc
// include after it is required because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TstSatDaruma)
#include "tst_satdaruma.moc"
