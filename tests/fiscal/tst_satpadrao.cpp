// The SAT bridge on a station with the standard SAT library: the loader's
// choice, the call number, the reply reader, and the stand-in's answers that
// the emission and the settings screen rely on (the completed coupon, the
// cancellation of the last sale, the queries), and the settings screen's
// "Teste SAT" tab on that library.

#include "core/globais.h"
#include "core/segredo.h"
#include "fiscal/bibliotecasat.h"
#include "fiscal/darumasat.h"
#include "fiscal/satconfig.h"
#include "fiscal/satpadrao.h"
#include "support/capturalog.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/satteste.h"
#include "support/testdatabase.h"

#include <QDir>
#include <QDomDocument>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <memory>

namespace {

// Tests on the kit's code send this one, and the test library accepts it unless a script names
// another. A refusal is provoked by sending something else or by scripting a different
// `codigoAtivacao`.
const QString kCodigo = QStringLiteral("90817263");

// Quantity and unit price stay as text because they go straight into the XML: the decimals a test
// writes are the decimals the library has to read.
struct Item
{
    QString qCom, vUnCom;
};

// A sale request as the coupon builders write it (declaration left out).
QString pedidoVenda(const QList<Item> &itens, const QString &vMP, const QString &desconto = {},
                    const QString &cpf = {})
{
    QString det;
    int n = 0;
    // `++n` numbers the items from 1. The first `arg` fills %1, and the two strings then go into
    // %2 and %3 in a single pass.
    for (const Item &i : itens)
        det += QStringLiteral("<det nItem=\"%1\"><prod><cProd>10</cProd><xProd>PIZZA CAIÇARA"
                              "</xProd><NCM>21069090</NCM><CFOP>5102</CFOP><uCom>UN</uCom>"
                              "<qCom>%2</qCom><vUnCom>%3</vUnCom><indRegra>A</indRegra></prod>"
                              "<imposto><ICMS><ICMS00><Orig>0</Orig><CST>00</CST>"
                              "<pICMS>18.00</pICMS></ICMS00></ICMS></imposto></det>")
                   .arg(++n)
                   .arg(i.qCom, i.vUnCom);
    // An empty discount drops the whole `DescAcrEntr` group rather than sending a zero, so `total`
    // then holds only `vCFeLei12741`.
    const QString ajuste = desconto.isEmpty()
                               ? QString()
                               : QStringLiteral("<DescAcrEntr><vDescSubtot>%1</vDescSubtot>"
                                                "</DescAcrEntr>")
                                     .arg(desconto);
    // The four texts are placed by one `arg` call, so nothing inside the item block can be taken
    // for a later placeholder. Without a CPF the request still carries `dest`, but empty.
    return QStringLiteral("<CFe><infCFe versaoDadosEnt=\"0.08\"><ide><CNPJ>16716114000172</CNPJ>"
                          "<signAC>SGR-SAT SISTEMA DE GESTAO E RETAGUARDA DO SAT</signAC>"
                          "<numeroCaixa>001</numeroCaixa></ide><emit><CNPJ>14200166000166</CNPJ>"
                          "<IE>111111111111</IE><cRegTribISSQN>1</cRegTribISSQN>"
                          "<indRatISSQN>N</indRatISSQN></emit><dest>%1</dest>%2"
                          "<total>%3<vCFeLei12741>1.00</vCFeLei12741></total>"
                          "<pgto><MP><cMP>01</cMP><vMP>%4</vMP></MP></pgto></infCFe></CFe>")
        .arg(cpf.isEmpty() ? QString() : QStringLiteral("<CPF>%1</CPF>").arg(cpf), det, ajuste,
             vMP);
}

// Searches the whole document at any depth, in document order, so a tag used in several groups
// needs the right `indice`: `vProd` occurs in each item and again in `ICMSTot`. A tag that is
// absent gives an empty string, not an error.
QString texto(const QDomDocument &doc, const QString &tag, int indice = 0)
{
    return doc.elementsByTagName(tag).item(indice).toElement().text();
}

// The handle's file, absolute, is this file.
bool mesmoArquivo(const QString &nome, const QString &arquivo)
{
    // The absolute test has to be separate, since `canonicalFilePath` would resolve a relative
    // name against the working folder and hide the difference. Comparing canonical paths lets a
    // temporary folder reached through a symbolic link still match.
    return QFileInfo(nome).isAbsolute()
           && QFileInfo(nome).canonicalFilePath() == QFileInfo(arquivo).canonicalFilePath();
}

// Decodes the reply's Base64 document. The parse result is not returned: a text that cannot be
// parsed leaves the document without the expected elements, and the caller's comparisons then fail
// on empty values.
QDomDocument cupom(const RespostaSat &r)
{
    QDomDocument doc;
    doc.setContent(QByteArray::fromBase64(r.documento.toLatin1()));
    return doc;
}

} // namespace

// All the tests share one station with its folder, database, script and record of calls. `init`
// puts the script, the record and the SAT globals back before each test and each data row, and
// every test then loads the library itself, directly or through `telaTeste`. A test sets its
// script before the call that should obey it and reads the record afterwards.
class TstSatPadrao : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void carregarPadrao();
    void pastaConfigurada();
    void darumaSemFuncao();
    void numeroSessao();
    void respostaVenda_data();
    void respostaVenda();
    void cupomCompletado();
    void respostasImpostas();
    void cancelamento();
    void consultas();
    void registroSemSegredos();

    // "Teste SAT" tab of the settings screen.
    void testeSatDesligado();
    void testeConsultarStatus_data();
    void testeConsultarStatus();
    void testeConsultarSat();
    void testeAtualizar_data();
    void testeAtualizar();
    void testeExtrairLog_data();
    void testeExtrairLog();

private:
    // The settings screen on this station, `ativo` the session's SAT kind.
    std::unique_ptr<SatConfig> telaTeste(int ativo);

    // Built in `initTestCase`, where a failed set-up can be reported with its message, and
    // released in `cleanupTestCase`.
    std::unique_ptr<EstacaoSat> m_sat;
};

void TstSatPadrao::initTestCase()
{
    m_sat.reset(new EstacaoSat);
    QVERIFY2(m_sat->ok(), qPrintable(m_sat->erro()));
    // Only the standard library is put in the station's folder, which is what makes kind 2 the
    // expected choice in the loader tests. The base name given here is the `libsat.so` they look
    // for.
    QVERIFY(BibliotecasSat::instalar(BibliotecasSat::padrao(), m_sat->pasta(), "libsat"));
}

void TstSatPadrao::cleanupTestCase()
{
    m_sat.reset();
}

void TstSatPadrao::init()
{
    // An empty script keeps a code or reply imposed by one test from answering the next, and
    // clearing the record lets each test count its calls from zero.
    QVERIFY(m_sat->roteiro().definir({}));
    m_sat->roteiro().limpar();
    gSatAtivo = 0;
    gAmbienteSat.clear();
    // The same host name is used for the `sat_config` row in `testeConsultarStatus`; if the two
    // differ, the station's row no longer belongs to this machine.
    gHostName = QStringLiteral("caixa-1");
}

// Only the standard library present: kind 2, the handle on its absolute path,
// no box and no call into the library.
void TstSatPadrao::carregarPadrao()
{
    // No answer is queued, because loading must not open a message box; `registros` being empty is
    // the proof.
    ModalDriver driver;
    CarregarBibliotecaSat(nullptr);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QVERIFY(driver.registros().isEmpty());
    QCOMPARE(gSatAtivo, 2);
    QVERIFY(mesmoArquivo(gBibliotecaSat.fileName(),
                         QDir(m_sat->pasta()).filePath("libsat.so")));
    QVERIFY(m_sat->roteiro().chamadas().isEmpty());

    // Back to 0 so that the 2 checked below has to come from `localizarBibliotecaSat` itself and
    // not from the earlier load.
    gSatAtivo = 0;
    QVERIFY(localizarBibliotecaSat());
    QCOMPARE(gSatAtivo, 2);
}

// A folder named in PDV_SAT_PASTA replaces the working folder.
void TstSatPadrao::pastaConfigurada()
{
    QTemporaryDir outra;
    QVERIFY(BibliotecasSat::instalar(BibliotecasSat::padrao(), outra.path(), "libsat"));
    qputenv("PDV_SAT_PASTA", QFile::encodeName(outra.path()));
    // Both results are kept in locals and the variable is removed before the first check. A
    // failing QVERIFY returns from the function at once, and would otherwise leave the variable
    // set for the tests that follow.
    const bool achou = localizarBibliotecaSat();
    const QString nome = gBibliotecaSat.fileName();
    qunsetenv("PDV_SAT_PASTA");
    QVERIFY(achou);
    QVERIFY(mesmoArquivo(nome, QDir(outra.path()).filePath("libsat.so")));
    // Loading again also moves the global handle off the copy in `outra`, a folder that is deleted
    // when this function ends.
    QVERIFY(localizarBibliotecaSat());   // back to the station's own copy
    QVERIFY(mesmoArquivo(gBibliotecaSat.fileName(),
                         QDir(m_sat->pasta()).filePath("libsat.so")));
}

void TstSatPadrao::darumaSemFuncao()
{
    QVERIFY(localizarBibliotecaSat());
    // With the standard library loaded, the Daruma entry points have no function to reach and
    // answer -100000 on their own; the empty record at the end shows that nothing was called.
    QCOMPARE(aCFAbrir_SAT_Daruma("", "", ""), -100000);
    QCOMPARE(rVerificarComunicacao_SAT_Daruma(), -100000);
    // Starts with some text so that the later check proves the output parameter is cleared even
    // when the call cannot be made.
    QString texto = "x";
    QCOMPARE(rConsultarStatusEspecifico_SAT_Daruma("1", &texto), -100000);
    QVERIFY(texto.isEmpty());
    QVERIFY(m_sat->roteiro().chamadas().isEmpty());
}

// The call number reaches the library as its low 16 bits.
void TstSatPadrao::numeroSessao()
{
    QVERIFY(localizarBibliotecaSat());
    // 70000 is 65536 + 4464, so the library receives 4464. Both the reply's first field and the
    // recorded argument must show it.
    const QString resposta = ConsultarSAT(70000);
    QVERIFY(resposta.startsWith("4464|08000|"));
    QCOMPARE(m_sat->roteiro().chamadas(), (QList<QStringList>{{"ConsultarSAT", "4464"}}));
}

void TstSatPadrao::respostaVenda_data()
{
    QTest::addColumn<QString>("codigoAtivacao");
    QTest::addColumn<QString>("pedido");
    QTest::addColumn<int>("codigo");
    QTest::addColumn<QString>("mensagem");

    // One item of 30.00 paid with exactly 30.00: payment equal to the total is enough. The
    // wrong-code row reuses this request, so the code is the only possible cause of its refusal.
    const QString valido = pedidoVenda({{"1.0000", "30.00"}}, "30.00");
    QTest::newRow("venda aceita") << kCodigo << valido << 6000
                                  << "Emitido com sucesso + conteúdo notas.";
    QTest::newRow("código errado") << "11111111" << valido << 6001
                                   << "Código de ativação inválido";
    // This row and the next two separate the ways a request can be malformed: XML left unclosed,
    // well-formed XML without `infCFe`, and `infCFe` under another root. All three give the same
    // code and message.
    QTest::newRow("texto quebrado") << kCodigo << "<CFe><infCFe>" << 6010
                                    << "Erro de validação do conteúdo";
    QTest::newRow("sem infCFe") << kCodigo << "<CFe><ide/></CFe>" << 6010
                                << "Erro de validação do conteúdo";
    QTest::newRow("outra raiz") << kCodigo << "<CFeCanc><infCFe/></CFeCanc>" << 6010
                                << "Erro de validação do conteúdo";
    // One cent under the total, the nearest amount that must be refused; it shares code 6010 with
    // the malformed requests, so the message is what tells them apart.
    QTest::newRow("pago a menos") << kCodigo << pedidoVenda({{"1.0000", "30.00"}}, "29.99") << 6010
                                  << "Valor pago menor que o total do cupom";
}

// The reader takes field 1 as a number ("06000" is 6000), 3 as the message,
// 6 as the document and 7 as the device's time.
void TstSatPadrao::respostaVenda()
{
    QFETCH(QString, codigoAtivacao);
    QFETCH(QString, pedido);
    QFETCH(int, codigo);
    QFETCH(QString, mensagem);
    QVERIFY(localizarBibliotecaSat());
    const RespostaSat r = lerRespostaSat(EnviarDadosVenda(12, codigoAtivacao, pedido));
    // Field 0 repeats the call number given to `EnviarDadosVenda`, here 12.
    QCOMPARE(r.campos.value(0), QString("12"));
    QCOMPARE(r.codigo, codigo);
    // Checks the raw field beside the parsed number: 6000 must travel as "06000", five digits
    // padded with zeros.
    QCOMPARE(r.campos.value(1), QStringLiteral("%1").arg(codigo, 5, 10, QLatin1Char('0')));
    QCOMPARE(r.mensagem, mensagem);
    // A refused sale has no document, so the coupon checks below apply to the accepted row alone.
    if (codigo != 6000) {
        QVERIFY(r.documento.isEmpty());
        return;
    }
    QCOMPARE(r.dataHora.size(), 14);
    // Fourteen characters are not enough: they must also form a real date and time.
    QVERIFY(QDateTime::fromString(r.dataHora, "yyyyMMddhhmmss").isValid());
    const QDomDocument doc = cupom(r);
    QCOMPARE(doc.documentElement().tagName(), QString("CFe"));
    const QString id = doc.documentElement().firstChildElement("infCFe").attribute("Id");
    QVERIFY2(QRegularExpression("^CFe\\d{44}$").match(id).hasMatch(), qPrintable(id));
    // `dEmi` and `hEmi` joined give the same fourteen digits as field 7, so the coupon and the
    // reply must carry one and the same instant.
    QCOMPARE(texto(doc, "dEmi") + texto(doc, "hEmi"), r.dataHora);
}

// The device completes the request: item values half up to cents, the
// totals, the change, its own numbers and the issuer's names and address.
void TstSatPadrao::cupomCompletado()
{
    QVERIFY(localizarBibliotecaSat());
    // Fixing the clock, the serial number and the issuer makes the completed coupon predictable
    // enough to compare exact values.
    QVERIFY(m_sat->roteiro().definir(
        {{"dataHora", "20240131094510"},
         {"nserieSAT", "900123456"},
         {"emitente", QJsonObject{{"xNome", "Pizza da Vila Ltda"}, {"xFant", "Pizza da Vila"},
                                  {"xLgr", "Rua das Flores"}, {"nro", "12"},
                                  {"xBairro", "Vila Nova"}, {"xMun", "Campinas"},
                                  {"CEP", "13000000"}}}}));
    // Worked through: 0.5 x 3.33 = 1.665, which becomes 1.67, twice, plus 2 x 10.00 = 20.00, gives
    // 23.34. The discount of 2.00 leaves 21.34, and 50.00 paid gives 28.66 in change. Two
    // half-cent items are needed to show that each is rounded before the sum; rounding only the
    // sum would give 23.33.
    const RespostaSat r = lerRespostaSat(EnviarDadosVenda(
        1, kCodigo,
        pedidoVenda({{"0.5000", "3.33"}, {"0.5000", "3.33"}, {"2.0000", "10.00"}}, "50.00", "2.00",
                    "12345678909")));
    QCOMPARE(r.codigo, 6000);
    QCOMPARE(r.dataHora, QString("20240131094510"));
    const QDomDocument doc = cupom(r);
    QCOMPARE(texto(doc, "vProd", 0), QString("1.67"));
    QCOMPARE(texto(doc, "vProd", 1), QString("1.67"));
    QCOMPARE(texto(doc, "vProd", 2), QString("20.00"));
    // The total is read as a child of `ICMSTot`, because a search for `vProd` over the whole
    // document finds the items' values first.
    const QDomElement icmsTot = doc.elementsByTagName("ICMSTot").item(0).toElement();
    QCOMPARE(icmsTot.firstChildElement("vProd").text(), QString("23.34"));
    QCOMPARE(texto(doc, "vCFe"), QString("21.34"));
    QCOMPARE(texto(doc, "vTroco"), QString("28.66"));
    QCOMPARE(texto(doc, "CPF"), QString("12345678909"));
    QCOMPARE(texto(doc, "nserieSAT"), QString("900123456"));
    QCOMPARE(texto(doc, "dEmi"), QString("20240131"));
    QCOMPARE(texto(doc, "hEmi"), QString("094510"));
    QCOMPARE(texto(doc, "nCFe").size(), 6);
    QVERIFY(!texto(doc, "assinaturaQRCODE").isEmpty());
    QCOMPARE(texto(doc, "xNome"), QString("Pizza da Vila Ltda"));
    QCOMPARE(texto(doc, "xFant"), QString("Pizza da Vila"));
    QCOMPARE(texto(doc, "xMun"), QString("Campinas"));
    QCOMPARE(texto(doc, "CEP"), QString("13000000"));
    QCOMPARE(texto(doc, "xProd"), QString("PIZZA CAIÇARA"));
    const QString id = doc.documentElement().firstChildElement("infCFe").attribute("Id");
    // `mid(3)` skips the "CFe" prefix. The key must contain the issuer's CNPJ from the request's
    // `emit`, not the one in `ide`.
    QVERIFY(id.mid(3).contains("14200166000166"));
    // Field 8 repeats the key, so it can be read without decoding the document.
    QCOMPARE(r.campos.value(8), id);
}

// The script can impose a reply, a document holding a NUL, a key of its own
// and a delay before a timeout code.
void TstSatPadrao::respostasImpostas()
{
    QVERIFY(localizarBibliotecaSat());
    const QString pedido = pedidoVenda({{"1.0000", "30.00"}}, "30.00");

    // A reply without separators is kept whole as the single field, and the code, having no field
    // to come from, is 0.
    QVERIFY(m_sat->roteiro().definir({{"EnviarDadosVenda", QJsonObject{{"resposta", "um campo"}}}}));
    RespostaSat r = lerRespostaSat(EnviarDadosVenda(1, kCodigo, pedido));
    QCOMPARE(r.campos, QStringList{"um campo"});
    QCOMPARE(r.codigo, 0);

    QVERIFY(m_sat->roteiro().definir(
        {{"EnviarDadosVenda", QJsonObject{{"id", "../x"}, {"nulNoDocumento", true}}}}));
    r = lerRespostaSat(EnviarDadosVenda(1, kCodigo, pedido));
    QCOMPARE(r.codigo, 6000);
    const QByteArray bruto = QByteArray::fromBase64(r.documento.toLatin1());
    // The XML is complete up to the NUL and only that part is parsed; the scripted key must come
    // back unchanged in `Id`.
    QVERIFY(bruto.contains('\0'));
    QDomDocument doc;
    QVERIFY(doc.setContent(bruto.left(bruto.indexOf('\0'))));
    QCOMPARE(doc.documentElement().firstChildElement("infCFe").attribute("Id"), QString("../x"));

    // The code is scripted as it travels, "06098", and the reader must give 6098. No document
    // comes with it.
    QVERIFY(m_sat->roteiro().definir({{"EnviarDadosVenda",
                                 QJsonObject{{"atraso", 50}, {"codigo", "06098"},
                                             {"mensagem", "SAT em processamento"}}}}));
    r = lerRespostaSat(EnviarDadosVenda(1, kCodigo, pedido));
    QCOMPARE(r.codigo, 6098);
    QCOMPARE(r.mensagem, QString("SAT em processamento"));
    QVERIFY(r.documento.isEmpty());
}

// Only the key of the last sale cancels; the cancellation carries its own
// key, the sale's total and its buyer.
void TstSatPadrao::cancelamento()
{
    QVERIFY(localizarBibliotecaSat());
    // The sale has to come first, since the library cancels only what it last sold. It names a
    // buyer so that the cancellation has a CPF to carry over.
    const RespostaSat venda = lerRespostaSat(EnviarDadosVenda(
        1, kCodigo, pedidoVenda({{"1.0000", "30.00"}}, "30.00", {}, "12345678909")));
    QCOMPARE(venda.codigo, 6000);
    const QString chave = cupom(venda).documentElement().firstChildElement("infCFe").attribute("Id");
    // `dest` and `total` are sent empty, so the CPF and the 30.00 found in the answer can only
    // come from the sale the library remembers.
    const QString pedido = QStringLiteral("<CFeCanc><infCFe chCanc=\"%1\"><ide/><emit/><dest/>"
                                          "<total/><infAdic/></infCFe></CFeCanc>")
                               .arg(chave);

    // The two refusals come before the valid call on purpose: a wrong code (7001) and a
    // well-formed key of another sale (7002) must leave the sale still open to cancellation.
    QCOMPARE(lerRespostaSat(CancelarUltimaVenda(1, "00000000", chave, pedido)).codigo, 7001);
    QCOMPARE(lerRespostaSat(CancelarUltimaVenda(1, kCodigo, "CFe" + QString(44, '1'), pedido))
                 .codigo,
             7002);
    const RespostaSat r = lerRespostaSat(CancelarUltimaVenda(1, kCodigo, chave, pedido));
    QCOMPARE(r.codigo, 7000);
    QDomDocument canc;
    QVERIFY(canc.setContent(QByteArray::fromBase64(r.documento.toLatin1())));
    QCOMPARE(canc.documentElement().tagName(), QString("CFeCanc"));
    const QDomElement inf = canc.documentElement().firstChildElement("infCFe");
    QVERIFY(QRegularExpression("^CFe\\d{44}$").match(inf.attribute("Id")).hasMatch());
    QVERIFY(inf.attribute("Id") != chave);
    QCOMPARE(inf.attribute("chCanc"), chave);
    QCOMPARE(texto(canc, "vCFe"), QString("30.00"));
    QCOMPARE(inf.firstChildElement("dest").firstChildElement("CPF").text(), QString("12345678909"));
    // Cancelled already: no longer the last sale.
    QCOMPARE(lerRespostaSat(CancelarUltimaVenda(1, kCodigo, chave, pedido)).codigo, 7002);
}

void TstSatPadrao::consultas()
{
    QVERIFY(localizarBibliotecaSat());
    QVERIFY(ConsultarStatusOperacional(1, kCodigo).startsWith("1|10000|"));
    QVERIFY(ConsultarStatusOperacional(1, "errado").startsWith("1|10001|"));
    QVERIFY(AtualizarSoftwareSAT(2, kCodigo).startsWith("2|14000|"));

    QVERIFY(m_sat->roteiro().definir({{"ExtrairLogs", QJsonObject{{"log", "Comunicação em ordem"}}}}));
    // Field 5 holds the log in Base64, whose alphabet has no "|", so splitting the reply cannot
    // cut it. The decoded bytes are Latin-1; reading them as UTF-8 would spoil the accents.
    const QStringList campos = ExtrairLogs(3, kCodigo).split('|');
    QCOMPARE(campos.value(1), QString("15000"));
    QCOMPARE(QString::fromLatin1(QByteArray::fromBase64(campos.value(5).toLatin1())),
             QString("Comunicação em ordem"));
    // The record keeps the order of the calls and includes the refused query. In each entry the
    // name comes first, then the call number, then the activation code.
    QCOMPARE(m_sat->roteiro().funcoes(),
             (QStringList{"ConsultarStatusOperacional", "ConsultarStatusOperacional",
                          "AtualizarSoftwareSAT", "ExtrairLogs"}));
    QCOMPARE(m_sat->roteiro().chamadas().value(0).value(2), kCodigo);
}

// A sale through the bridge leaves neither the activation code nor the
// request's text in the debug output.
void TstSatPadrao::registroSemSegredos()
{
    QVERIFY(localizarBibliotecaSat());
    // A code and a CPF used by no other test, so finding either in the log can only mean that this
    // sale wrote it.
    const QString codigo = QStringLiteral("73519246");
    QVERIFY(m_sat->roteiro().definir({{"codigoAtivacao", codigo}}));
    const QString pedido = pedidoVenda({{"1.0000", "30.00"}}, "30.00", {}, "98765432100");
    CapturaLog log;
    // The category's debug output must be switched on before the sale. With it off the log would
    // stay empty and the "does not contain" checks would pass without proving anything; the check
    // for "EnviarDadosVenda" guards against that.
    QLoggingCategory::setFilterRules(QStringLiteral("pdv.sat.debug=true"));
    const RespostaSat r = lerRespostaSat(EnviarDadosVenda(1, codigo, pedido));
    QCOMPARE(r.codigo, 6000);
    QVERIFY(log.registrou("EnviarDadosVenda"));
    const QString tudo = log.mensagens().join('\n');
    QVERIFY(!tudo.contains(codigo));
    QVERIFY(!tudo.contains("98765432100"));
    QVERIFY(!tudo.contains("CAIÇARA"));
    // The first 20 characters of the Base64 are enough to recognise the coupon, even if the log
    // had cut it short.
    QVERIFY(!tudo.contains(r.documento.left(20)));
    QCOMPARE(m_sat->roteiro().chamadas().value(0).value(3), pedido);   // the library got it whole
}

// The order matters: `localizarBibliotecaSat` sets the kind to 2, so `ativo` is written after it,
// and the record is cleared last so that the tests count only calls made by the buttons. Callers
// set the environment, and any station row, before asking for the screen.
std::unique_ptr<SatConfig> TstSatPadrao::telaTeste(int ativo)
{
    std::unique_ptr<SatConfig> tela(new SatConfig(nullptr));
    // The library is there; the kind alone decides what the queries do.
    localizarBibliotecaSat();
    gSatAtivo = ativo;
    m_sat->roteiro().limpar();
    return tela;
}

// SAT off: the two queries say so and call nothing.
void TstSatPadrao::testeSatDesligado()
{
    gAmbienteSat = QStringLiteral("DESENVOLVIMENTO");
    auto tela = telaTeste(0);
    ModalDriver driver;
    // `click` does not return until the message box it opens is closed, so the answers are queued
    // beforehand, one for each expected box.
    driver.responder(QMessageBox::Ok);
    driver.responder(QMessageBox::Ok);
    filho<QPushButton>(tela.get(), "pushButton_consultarstatus")->click();
    filho<QPushButton>(tela.get(), "pushButton_consultarsat")->click();
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(),
             (QStringList{"Consultar Status Operacional SAT", "Consultar SAT"}));
    QCOMPARE(driver.textos(), (QStringList{"SAT não Ativado nesta máquina",
                                           "SAT não Ativado nesta máquina"}));
    QVERIFY(m_sat->roteiro().chamadas().isEmpty());
}

void TstSatPadrao::testeConsultarStatus_data()
{
    QTest::addColumn<QString>("ambiente");
    QTest::addColumn<bool>("comLinha");
    QTest::addColumn<QString>("codigoEnviado");
    QTest::addColumn<QString>("resultado");

    // The station's code is 46203917; the stand-in takes it in production.
    QTest::newRow("teste, código do kit") << "DESENVOLVIMENTO" << true << kCodigo << "10000";
    QTest::newRow("produção, código da estação") << "PRODUCAO" << true << "46203917" << "10000";
    // Without a row, production has no code to send: an empty one goes out and the library refuses
    // it with 10001. The test environment needs no row, as the last case shows.
    QTest::newRow("produção sem linha") << "PRODUCAO" << false << "" << "10001";
    QTest::newRow("teste sem linha") << "DESENVOLVIMENTO" << false << kCodigo << "10000";
}

// The status answer is shown as received; the code sent follows the
// environment, deciphered from the station's row.
void TstSatPadrao::testeConsultarStatus()
{
    QFETCH(QString, ambiente);
    QFETCH(bool, comLinha);
    QFETCH(QString, codigoEnviado);
    QFETCH(QString, resultado);

    // The database outlives each data row, so the row left by the previous case is removed first.
    QVERIFY(m_sat->db().exec("delete from sat_config"));
    if (comLinha) {
        const QString guardado = Segredo::guardar("46203917");
        // Makes sure the stored text differs from the code; otherwise the code arriving at the
        // library would not prove that the screen deciphered it.
        QVERIFY(guardado != "46203917");
        QVERIFY(m_sat->db().exec(QStringLiteral("insert into sat_config (hostname, ativo, "
                                                "codativacao) values ('caixa-1', 0, '%1')")
                                     .arg(guardado)));
    }
    gAmbienteSat = ambiente;
    QVERIFY(m_sat->roteiro().definir(
        {{"codigoAtivacao", ambiente == "PRODUCAO" ? "46203917" : kCodigo}}));
    auto tela = telaTeste(2);

    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    filho<QPushButton>(tela.get(), "pushButton_consultarstatus")->click();
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    const QList<QStringList> chamadas = m_sat->roteiro().chamadas();
    QCOMPARE(chamadas.size(), 1);
    QCOMPARE(chamadas.at(0).value(0), QString("ConsultarStatusOperacional"));
    QCOMPARE(chamadas.at(0).value(2), codigoEnviado);
    // The screen picks the call number itself, so the test takes it from the record, checks that
    // it fits 16 bits and builds the expected answer from it.
    const QString sessao = chamadas.at(0).value(1);
    QVERIFY(sessao.toInt() >= 0 && sessao.toInt() < 65536);
    QCOMPARE(driver.titulos(), QStringList{"Consultar Status Operacional SAT"});
    const QString texto = driver.textos().value(0);
    QVERIFY2(texto.startsWith(sessao + "|" + resultado + "|"), qPrintable(texto));
    if (resultado == "10000")
        QCOMPARE(texto, sessao + "|10000|0000|Resposta com Sucesso.||900004019|DHCP|127.0.0.1|"
                                 "ALTO|ATIVO");
    else
        QVERIFY(texto.contains("Código de ativação inválido"));
}

void TstSatPadrao::testeConsultarSat()
{
    gAmbienteSat = QStringLiteral("DESENVOLVIMENTO");
    auto tela = telaTeste(2);
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    driver.responder(QMessageBox::Ok);
    filho<QPushButton>(tela.get(), "pushButton_consultarsat")->click();
    // The script changes between the clicks, so the first answer is the library's own and the
    // second is imposed. The imposed one starts with 7, whatever number was sent, and must still
    // be shown as it came.
    QVERIFY(m_sat->roteiro().definir(
        {{"ConsultarSAT", QJsonObject{{"resposta", "7|08098|SAT em processamento. Tente novamente."}}}}));
    filho<QPushButton>(tela.get(), "pushButton_consultarsat")->click();
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), (QStringList{"Consultar SAT", "Consultar SAT"}));
    const QList<QStringList> chamadas = m_sat->roteiro().chamadas();
    QCOMPARE(m_sat->roteiro().funcoes(), (QStringList{"ConsultarSAT", "ConsultarSAT"}));
    QCOMPARE(driver.textos(),
             (QStringList{chamadas.at(0).value(1) + "|08000|SAT em operação||",
                          "7|08098|SAT em processamento. Tente novamente."}));
}

void TstSatPadrao::testeAtualizar_data()
{
    QTest::addColumn<int>("ativo");
    QTest::addColumn<bool>("confirma");

    QTest::newRow("não") << 2 << false;
    QTest::newRow("sim") << 2 << true;
    // The button does not look at the station's kind.
    QTest::newRow("sim, SAT desligado") << 0 << true;
}

void TstSatPadrao::testeAtualizar()
{
    QFETCH(int, ativo);
    QFETCH(bool, confirma);
    gAmbienteSat = QStringLiteral("DESENVOLVIMENTO");
    auto tela = telaTeste(ativo);

    ModalDriver driver;
    // The question is answered by the text of its button. Only "Sim" leads to a second box with
    // the result, so an answer for that one is queued in that case alone.
    driver.responderTexto(confirma ? "Sim" : "Não");
    if (confirma)
        driver.responder(QMessageBox::Ok);
    filho<QPushButton>(tela.get(), "pushButton_3")->click();
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.registros().value(0).titulo, QString("Atualizar Software Básico SAT?"));
    QCOMPARE(driver.registros().value(0).texto, QString("Confirma atualizar?"));
    // Refusing must end there: the question is the only box shown and the library is not called.
    if (!confirma) {
        QCOMPARE(driver.registros().size(), 1);
        QVERIFY(m_sat->roteiro().chamadas().isEmpty());
        return;
    }
    const QList<QStringList> chamadas = m_sat->roteiro().chamadas();
    QCOMPARE(chamadas.size(), 1);
    QCOMPARE(chamadas.at(0).value(0), QString("AtualizarSoftwareSAT"));
    QCOMPARE(chamadas.at(0).value(2), kCodigo);
    QCOMPARE(driver.titulos().value(1), QString("Atualizar Software SAT"));
    QCOMPARE(driver.textos().value(1),
             chamadas.at(0).value(1) + "|14000|0000|Software atualizado com sucesso.||");
}

void TstSatPadrao::testeExtrairLog_data()
{
    QTest::addColumn<QJsonObject>("roteiro");
    QTest::addColumn<QString>("log");

    QTest::newRow("log com acentos")
        << QJsonObject{{"ExtrairLogs", QJsonObject{{"log", "Sessão 12: comunicação ok\nfim"}}}}
        << "Sessão 12: comunicação ok\nfim";
    // The NUL is added as a `QChar` because one written inside the literal would end the string
    // there, and the text after it would never reach the script.
    QTest::newRow("cortado no NUL")
        << QJsonObject{{"ExtrairLogs", QJsonObject{{"log", QString("Início") + QChar(0) + "lixo"}}}}
        << "Início";
    QTest::newRow("resposta de um campo")
        << QJsonObject{{"ExtrairLogs", QJsonObject{{"resposta", "Biblioteca SAT não encontrada"}}}}
        << "Biblioteca SAT não encontrada";
    // The script expects another code, so the kit's code is refused and the text box must end up
    // empty.
    QTest::newRow("código recusado")
        << QJsonObject{{"codigoAtivacao", "11111111"}} << "";
}

// The log field decoded as Latin-1 up to its NUL; a reply without that
// field is shown whole.
void TstSatPadrao::testeExtrairLog()
{
    QFETCH(QJsonObject, roteiro);
    QFETCH(QString, log);
    gAmbienteSat = QStringLiteral("DESENVOLVIMENTO");
    // Kind 0 on purpose: unlike the two queries, extracting the log reaches the library even with
    // SAT off.
    auto tela = telaTeste(0);
    QVERIFY(m_sat->roteiro().definir(roteiro));
    auto *texto = filho<QTextEdit>(tela.get(), "textEdit_log");
    // Old text in the box shows that the result replaces it; in the refused case, an untouched box
    // would otherwise look like a correct empty one.
    texto->setPlainText("anterior");

    ModalDriver driver;
    filho<QPushButton>(tela.get(), "pushButton_log")->click();
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    // The result goes to the text box alone, with no message box even when the code is refused.
    QVERIFY(driver.registros().isEmpty());
    QCOMPARE(m_sat->roteiro().funcoes(), QStringList{"ExtrairLogs"});
    QCOMPARE(m_sat->roteiro().chamadas().at(0).value(2), kCodigo);
    QCOMPARE(texto->toPlainText(), log);
}

QTEST_MAIN(TstSatPadrao)
#include "tst_satpadrao.moc"
