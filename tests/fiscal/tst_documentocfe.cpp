// The sale request of layout 0.08: frame, identification, issuer and
// recipient, the items with their values and tax groups, and the running sums.

#include "core/globais.h"
#include "data/configtags.h"
#include "data/queryutility_leiturapedidos.h"
#include "fiscal/documentocfe.h"
#include "fiscal/emitirnotafiscal.h"
#include "support/leituracfe.h"
#include "support/pedidocupom.h"
#include "support/testdatabase.h"

#include <QDomDocument>
#include <QSqlQueryModel>
#include <QTest>

#include <memory>

using namespace LeituraCfe;
using PedidoCupom::Linha;

namespace {

// Each call builds its own DocumentoCfe, so no recipient or running sum carries over from an
// earlier request. The recipient is set before the text is generated, and the sums are copied
// after it because that pass fills them. The defaults mean no document, type 2 (CPF) and no XML
// declaration; a null totais skips the copy.
QString gerar(int idPedido, const QString &documento = QString(), int tipo = 2,
              bool semDeclaracao = true, TotaisCupom *totais = nullptr)
{
    DocumentoCfe cfe(nullptr);
    cfe.setDestinatario(documento, tipo);
    const QString texto = cfe.venda008(semDeclaracao, idPedido);
    if (totais)
        *totais = cfe.totais();
    return texto;
}

// The fields are the price id, the time value that groups lines into one item, the quantity, the
// value and the flavour fraction: here price 5 at time 10, two units at 6.00.
const Linha kRefrigerante{5, 10, QStringLiteral("2"), QStringLiteral("6.00"), 1};

} // namespace

// QTest keeps column values in a QVariant, so Linha must be a metatype before a column can hold a
// list of them. The macro has to stand outside the namespace.
Q_DECLARE_METATYPE(Linha)

class TstDocumentoCfe : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void moldura();
    void identificacao_data();
    void identificacao();
    void emitente_data();
    void emitente();
    void destinatario_data();
    void destinatario();
    void pizza_data();
    void pizza();
    void valoresArredondados_data();
    void valoresArredondados();
    void itensEmOrdem();
    void classificacao_data();
    void classificacao();
    void elementosVazios();
    void semClassificacao();
    void impostosAproximados_data();
    void impostosAproximados();
    void calcularValorItem_data();
    void calcularValorItem();

private:
    std::unique_ptr<TestDatabase> m_db;
};

void TstDocumentoCfe::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
}

// Qt Test calls this before each test function and again before each data row. Tests rewrite
// store, item and classification rows as well as the globals, so without the reload one row's
// settings would decide the outcome of the next.
void TstDocumentoCfe::init()
{
    QString erro;
    QVERIFY2(PedidoCupom::carregarLoja(&erro), qPrintable(erro));
    gHostName = QStringLiteral("caixa-1");
    gAmbienteSat = QStringLiteral("PRODUCAO");
    gLojaConfig = 0;
}

void TstDocumentoCfe::cleanupTestCase()
{
    gAmbienteSat.clear();
    gLojaConfig = 0;
    m_db.reset();
}

// Fixes the shape of the request for one plain drink. The lists of child names are compared in
// order, so a swapped element fails just as a missing one does.
void TstDocumentoCfe::moldura()
{
    const int id = PedidoCupom::inserirPedido({kRefrigerante});
    const QString sem = gerar(id);
    QVERIFY2(sem.startsWith(QLatin1String("<CFe>")), qPrintable(sem.left(80)));
    const QString com = gerar(id, QString(), 2, false);
    QVERIFY2(com.startsWith(QLatin1String("<?xml version=\"1.0\" encoding=\"utf-8\"?>")),
             qPrintable(com.left(80)));

    const QDomElement inf = infCFe(sem);
    QCOMPARE(inf.attribute(QStringLiteral("versaoDadosEnt")), QStringLiteral("0.08"));
    QCOMPARE(inf.attributes().count(), 1);
    QCOMPARE(filhos(inf),
             (QStringList{"ide", "emit", "dest", "det", "total", "pgto", "infAdic"}));
    QCOMPARE(filhos(caminho(inf, "det")), (QStringList{"prod", "imposto"}));
    QCOMPARE(filhos(caminho(inf, "det/prod")),
             (QStringList{"cProd", "xProd", "NCM", "CFOP", "uCom", "qCom", "vUnCom", "indRegra"}));
    // Code, name and CFOP are not in the order line; they come from the loaded store. The line
    // supplies the quantity, written with four decimals, and the price, written with two.
    QCOMPARE(caminho(inf, "det/prod/cProd").text(), QStringLiteral("105"));
    QCOMPARE(caminho(inf, "det/prod/xProd").text(), QStringLiteral("Refrigerante"));
    QCOMPARE(caminho(inf, "det/prod/uCom").text(), QStringLiteral("un"));
    QCOMPARE(caminho(inf, "det/prod/qCom").text(), QStringLiteral("2.0000"));
    QCOMPARE(caminho(inf, "det/prod/vUnCom").text(), QStringLiteral("6.00"));
    QCOMPARE(caminho(inf, "det/prod/indRegra").text(), QStringLiteral("A"));
    QCOMPARE(caminho(inf, "det/prod/CFOP").text(), QStringLiteral("5102"));
    QCOMPARE(caminho(inf, "det/imposto/ICMS/ICMS00/pICMS").text(), QStringLiteral("18.00"));
    // The expected base is the unit value 6.00 although the line has two units. The PIS and COFINS
    // rates are fractions with four decimals, unlike the ICMS rate above, a percentage with two.
    QCOMPARE(caminho(inf, "det/imposto/PIS/PISAliq/vBC").text(), QStringLiteral("6.00"));
    QCOMPARE(caminho(inf, "det/imposto/PIS/PISAliq/pPIS").text(), QStringLiteral("0.0165"));
    QCOMPARE(caminho(inf, "det/imposto/COFINS/COFINSAliq/pCOFINS").text(),
             QStringLiteral("0.0760"));
}

void TstDocumentoCfe::identificacao_data()
{
    QTest::addColumn<QString>("ambiente");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("cnpj");
    QTest::addColumn<QString>("signAC");
    QTest::addColumn<QString>("regime");

    QTest::newRow("produção") << "PRODUCAO" << "caixa-1" << "11111111000191"
                              << "ASSINATURA-CAIXA-1" << "3";
    QTest::newRow("outra estação") << "PRODUCAO" << "caixa-2" << "22222222000191"
                                   << "ASSINATURA-CAIXA-2" << "1";
    // The environment name is matched with its case: in small letters it gets the same CNPJ and
    // signAC as DESENVOLVIMENTO, not those of the station. The regime is still the station's.
    QTest::newRow("minúsculas") << "producao" << "caixa-1" << "16716114000172"
                                << "SGR-SAT SISTEMA DE GESTAO E RETAGUARDA DO SAT" << "3";
    QTest::newRow("desenvolvimento") << "DESENVOLVIMENTO" << "caixa-1" << "16716114000172"
                                     << "SGR-SAT SISTEMA DE GESTAO E RETAGUARDA DO SAT" << "3";
    // A station without a row gives empty texts, not a refused request: the three elements under
    // ide are still expected.
    QTest::newRow("estação sem linha") << "PRODUCAO" << "caixa-9" << "" << "" << "";
}

void TstDocumentoCfe::identificacao()
{
    QFETCH(QString, ambiente);
    QFETCH(QString, host);
    gAmbienteSat = ambiente;
    gHostName = host;
    const QDomElement inf = infCFe(gerar(PedidoCupom::inserirPedido({kRefrigerante})));
    QCOMPARE(filhos(caminho(inf, "ide")), (QStringList{"CNPJ", "signAC", "numeroCaixa"}));
    QTEST(caminho(inf, "ide/CNPJ").text(), "cnpj");
    QTEST(caminho(inf, "ide/signAC").text(), "signAC");
    QCOMPARE(caminho(inf, "ide/numeroCaixa").text(), QStringLiteral("001"));
    // The issuer is the store's in both environments.
    QCOMPARE(caminho(inf, "emit/CNPJ").text(), QStringLiteral("01222333000181"));
    // The regime stands in the issuer group but varies with the station: caixa-2 gives 1 where
    // caixa-1 gives 3, while the issuer's CNPJ stays the same.
    QTEST(caminho(inf, "emit/cRegTribISSQN").text(), "regime");
}

void TstDocumentoCfe::emitente_data()
{
    QTest::addColumn<QString>("cnpj");
    QTest::addColumn<QString>("im");
    QTest::addColumn<QString>("cnpjEscrito");
    QTest::addColumn<QStringList>("elementos");

    // Thirteen digits get one leading zero to reach fourteen. With an empty inscrmunicipal the IM
    // element is left out, not written empty.
    QTest::newRow("13 dígitos, sem IM")
        << "1222333000181" << "" << "01222333000181"
        << QStringList{"CNPJ", "IE", "cRegTribISSQN", "indRatISSQN"};
    // Punctuation in the issuer's CNPJ is kept. This text is already 17 characters long, so it is
    // not padded either, though it holds only 13 digits. The recipient's document is stripped
    // first, as destinatario_data shows.
    QTest::newRow("pontuado, com IM")
        << "12.223.330/0018-1" << "55667" << "12.223.330/0018-1"
        << QStringList{"CNPJ", "IE", "IM", "cRegTribISSQN", "indRatISSQN"};
}

void TstDocumentoCfe::emitente()
{
    QFETCH(QString, cnpj);
    QFETCH(QString, im);
    QVERIFY(m_db->exec(QStringLiteral("update loja set cnpj='%1', inscrmunicipal='%2'")
                           .arg(cnpj, im)));
    const QDomElement inf = infCFe(gerar(PedidoCupom::inserirPedido({kRefrigerante})));
    QTEST(filhos(caminho(inf, "emit")), "elementos");
    QTEST(caminho(inf, "emit/CNPJ").text(), "cnpjEscrito");
    QCOMPARE(caminho(inf, "emit/IE").text(), QStringLiteral("111222333444"));
    // Holds for both rows: where IM is absent caminho gives a null element, whose text is empty
    // like the column.
    QCOMPARE(caminho(inf, "emit/IM").text(), im);
    QCOMPARE(caminho(inf, "emit/indRatISSQN").text(), QStringLiteral("N"));
}

void TstDocumentoCfe::destinatario_data()
{
    QTest::addColumn<QString>("documento");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QStringList>("elementos");
    QTest::addColumn<QString>("valor");

    // Type 2 writes a CPF of 11 digits and type 1 a CNPJ of 14. Punctuation is removed first, then
    // zeros are added on the left, so 1234567890 becomes 01234567890.
    QTest::newRow("vazio") << "" << 2 << QStringList() << "";
    QTest::newRow("CPF pontuado") << "123.456.789-09" << 2 << QStringList{"CPF"}
                                  << "12345678909";
    QTest::newRow("CPF de 10 dígitos") << "1234567890" << 2 << QStringList{"CPF"}
                                       << "01234567890";
    QTest::newRow("CNPJ pontuado") << "11.222.333/0001-81" << 1 << QStringList{"CNPJ"}
                                   << "11222333000181";
    QTest::newRow("CNPJ curto") << "1222333000181" << 1 << QStringList{"CNPJ"}
                                << "01222333000181";
}

void TstDocumentoCfe::destinatario()
{
    QFETCH(QString, documento);
    QFETCH(int, tipo);
    QFETCH(QStringList, elementos);
    const QString texto = gerar(PedidoCupom::inserirPedido({kRefrigerante}), documento, tipo);
    const QDomElement dest = caminho(infCFe(texto), "dest");
    QVERIFY(!dest.isNull());
    QCOMPARE(filhos(dest), elementos);
    // With no document the raw text is checked, because a parsed tree cannot tell a start and end
    // tag from a single empty tag.
    if (!elementos.isEmpty())
        QTEST(dest.firstChildElement().text(), "valor");
    else
        QVERIFY2(texto.contains(QLatin1String("<dest></dest>")), qPrintable(texto));
}

void TstDocumentoCfe::pizza_data()
{
    QTest::addColumn<bool>("media");
    QTest::addColumn<QString>("vUnCom");
    QTest::addColumn<qint64>("valor");

    // The flavours are halves at 30.00 and 40.00, the extra costs 5.00. The average is 35.00, plus
    // 5.00 gives 40.00; the dearest is 40.00 + 5.00 = 45.00. The last column is the same amount in
    // cents.
    QTest::newRow("média dos sabores") << true << "40.00" << qint64(4000);
    QTest::newRow("sabor mais caro") << false << "45.00" << qint64(4500);
}

void TstDocumentoCfe::pizza()
{
    QFETCH(bool, media);
    gLojaConfig = media ? LojaConfig::saborMedia : 0;
    // The common time value 100 makes these three lines one item. Fraction 2 marks each flavour as
    // a half; price 4 is an extra, whose amount is added to the item instead of becoming a det of
    // its own.
    const int id = PedidoCupom::inserirPedido({{1, 100, "1", "30.00", 2},
                                               {2, 100, "1", "40.00", 2},
                                               {4, 100, "1", "5.00", 1}});
    TotaisCupom totais;
    const QDomElement inf = infCFe(gerar(id, QString(), 2, true, &totais));
    QCOMPARE(inf.elementsByTagName(QStringLiteral("det")).count(), 1);
    QCOMPARE(caminho(inf, "det").attribute(QStringLiteral("nItem")), QStringLiteral("1"));
    QTEST(caminho(inf, "det/prod/vUnCom").text(), "vUnCom");
    QCOMPARE(caminho(inf, "det/prod/qCom").text(), QStringLiteral("1.0000"));
    QTEST(totais.itens, "valor");

    // Named after the first flavour line the order's query gives.
    QSqlQueryModel linhas;
    QVERIFY(QueryUtility::LerItensCupom(nullptr, id, &linhas, 255));
    QCOMPARE(linhas.rowCount(), 3);
    // Columns 4 and 0 of the query hold the name and the code. Comparing with its first row avoids
    // fixing an order for two flavours that share a time value.
    QCOMPARE(caminho(inf, "det/prod/xProd").text(), linhas.index(0, 4).data().toString());
    QCOMPARE(caminho(inf, "det/prod/cProd").text(), linhas.index(0, 0).data().toString());
}

void TstDocumentoCfe::valoresArredondados_data()
{
    QTest::addColumn<QList<Linha>>("linhas");
    QTest::addColumn<QString>("qCom");
    QTest::addColumn<QString>("vUnCom");
    QTest::addColumn<qint64>("valor");

    QTest::newRow("meia unidade")
        << QList<Linha>{{5, 7, "0.5", "10.00", 1}} << "0.5000" << "10.00" << qint64(500);
    // 10.00 for three: 3.33 each, the item worth 9.99.
    QTest::newRow("dízima") << QList<Linha>{{5, 7, "3", "2.00", 1}, {4, 7, "1", "4.00", 1}}
                            << "3.0000" << "3.33" << qint64(999);
    // Half a cent rounds away from zero: 0.5 x 3.33 = 1.665 gives 1.67.
    QTest::newRow("meio centavo")
        << QList<Linha>{{5, 7, "0.5", "3.33", 1}} << "0.5000" << "3.33" << qint64(167);
    // 0.375 at 30.00 is exactly 11.25, so nothing is rounded here.
    QTest::newRow("peso") << QList<Linha>{{6, 7, "0.375", "30.00", 1}} << "0.3750" << "30.00"
                          << qint64(1125);
}

// The sum must agree with the printed figures, so the unit value is rounded to cents before it is
// multiplied by the quantity. In the second row 3 x 2.00 + 4.00 = 10.00 gives 3.33 each; the
// unrounded value would bring the sum back to 10.00 instead of 9.99.
void TstDocumentoCfe::valoresArredondados()
{
    QFETCH(QList<Linha>, linhas);
    TotaisCupom totais;
    const QDomElement inf =
        infCFe(gerar(PedidoCupom::inserirPedido(linhas), QString(), 2, true, &totais));
    QTEST(caminho(inf, "det/prod/qCom").text(), "qCom");
    QTEST(caminho(inf, "det/prod/vUnCom").text(), "vUnCom");
    QTEST(totais.itens, "valor");
}

void TstDocumentoCfe::itensEmOrdem()
{
    // The first line has the time value 0: it is an item all the same.
    const int id = PedidoCupom::inserirPedido({{5, 9, "1", "6.00", 1},
                                               {1, 0, "1", "40.00", 1},
                                               {3, 5, "1", "45.00", 1},
                                               {4, 0, "1", "4.00", 1}});
    // Items follow the time value, not the order of insertion: time 0 with 40.00 plus the 4.00
    // extra, then time 5 with 45.00 and time 9 with 6.00. Together that is 95.00, or 9500 cents.
    TotaisCupom totais;
    const QDomElement inf = infCFe(gerar(id, QString(), 2, true, &totais));
    QStringList nomes, numeros, valores;
    for (QDomElement det = inf.firstChildElement(QStringLiteral("det")); !det.isNull();
         det = det.nextSiblingElement(QStringLiteral("det"))) {
        numeros << det.attribute(QStringLiteral("nItem"));
        nomes << caminho(det, "prod/xProd").text();
        valores << caminho(det, "prod/vUnCom").text();
    }
    QCOMPARE(numeros, (QStringList{"1", "2", "3"}));
    QCOMPARE(nomes, (QStringList{"Calabresa", "Portuguesa", "Refrigerante"}));
    QCOMPARE(valores, (QStringList{"44.00", "45.00", "6.00"}));
    QCOMPARE(totais.itens, qint64(9500));
}

void TstDocumentoCfe::classificacao_data()
{
    // Each row changes the store with its own statements, then lists what the det element must and
    // must not hold. The paths are relative to det.
    QTest::addColumn<QStringList>("sql");
    QTest::addColumn<QStringList>("esperado");   // "path=text"
    QTest::addColumn<QStringList>("ausentes");   // paths

    const QString item = QStringLiteral("update sat_item set %1 where id_preco=5");
    // CFOP is filled with zeros to four digits, 102 giving 0102, and the NCM loses its dots.
    QTest::newRow("CFOP curto, NCM pontuado")
        << QStringList{item.arg("cfop='102', ncm='2106.90.90'")}
        << QStringList{"prod/CFOP=0102", "prod/NCM=21069090"} << QStringList();
    // Text that does not read as a whole number counts as zero, which is then padded to 0000.
    QTest::newRow("CFOP que não é inteiro")
        << QStringList{item.arg("cfop='5.1'")} << QStringList{"prod/CFOP=0000"}
        << QStringList();
    QTest::newRow("código vazio")
        << QStringList{"update preco set id='' where id_preco=5"}
        << QStringList{"prod/cProd=()"} << QStringList();
    // Accents become plain letters. The ampersand has to be escaped in the generated text, since a
    // bare one would not parse; the parser gives it back as one character.
    QTest::newRow("nome com acento")
        << QStringList{"update item set item_nome='Guaraná Açaí & Cia' where id_item=5"}
        << QStringList{"prod/xProd=Guarana Acai & Cia"} << QStringList();
    // CST 50 is written under ICMS40, a group with origin and CST but no rate.
    QTest::newRow("ICMS 50")
        << QStringList{item.arg("cst_icms=50")}
        << QStringList{"imposto/ICMS/ICMS40/Orig=0", "imposto/ICMS/ICMS40/CST=50"}
        << QStringList{"imposto/ICMS/ICMS00", "imposto/ICMS/ICMS40/pICMS"};
    // The two codes are independent: with both set, ICMS holds a group for each, and the origin is
    // repeated in both.
    QTest::newRow("ICMS 00 e CSOSN 102")
        << QStringList{item.arg("cst_icms=0, csosn=102, origem=2")}
        << QStringList{"imposto/ICMS/ICMS00/CST=00", "imposto/ICMS/ICMS00/Orig=2",
                       "imposto/ICMS/ICMSSN102/CSOSN=102", "imposto/ICMS/ICMSSN102/Orig=2"}
        << QStringList();
    // -9999 stands for no choice, so the CSOSN group appears without ICMS00. Its rate has four
    // decimals, 2.5 giving 2.5000, against two in ICMS00.
    QTest::newRow("CSOSN 900")
        << QStringList{item.arg("cst_icms=-9999, csosn=900, perc_icms=2.5")}
        << QStringList{"imposto/ICMS/ICMSSN900/CSOSN=900", "imposto/ICMS/ICMSSN900/pICMS=2.5000"}
        << QStringList{"imposto/ICMS/ICMS00"};
    // One-digit codes are padded, 3 giving 03. COFINS 03 goes by quantity: the base is the 2 units
    // ordered and the rate an amount per unit.
    QTest::newRow("PIS 49, COFINS 03")
        << QStringList{item.arg("cst_pis=49, cst_cofins=3, valiq_cofins=0.25")}
        << QStringList{"imposto/PIS/PISSN/CST=49", "imposto/COFINS/COFINSQtde/CST=03",
                       "imposto/COFINS/COFINSQtde/qBCProd=2.0000",
                       "imposto/COFINS/COFINSQtde/vAliqProd=0.2500"}
        << QStringList();
    // 9999 selects the substitution group, which carries no CST. A percentage and a unit amount
    // are both set; the nonzero percentage wins and the quantity fields are left out.
    QTest::newRow("PIS por substituição com alíquota")
        << QStringList{item.arg("cst_pis=9999, perc_pis=0.0165, valiq_pis=0.1")}
        << QStringList{"imposto/PIS/PISST/vBC=6.00", "imposto/PIS/PISST/pPIS=0.0165"}
        << QStringList{"imposto/PIS/PISST/CST", "imposto/PIS/PISST/qBCProd",
                       "imposto/PIS/PISST/vAliqProd"};
    // With the percentage at zero the group turns to the quantity fields, so vBC and pCOFINS must
    // be absent.
    QTest::newRow("COFINS outras sem alíquota")
        << QStringList{item.arg("cst_cofins=99, perc_cofins=0, valiq_cofins=0.1")}
        << QStringList{"imposto/COFINS/COFINSOutr/CST=99",
                       "imposto/COFINS/COFINSOutr/qBCProd=2.0000",
                       "imposto/COFINS/COFINSOutr/vAliqProd=0.1000"}
        << QStringList{"imposto/COFINS/COFINSOutr/vBC", "imposto/COFINS/COFINSOutr/pCOFINS"};
    QTest::newRow("PIS 06")
        << QStringList{item.arg("cst_pis=6")} << QStringList{"imposto/PIS/PISNT/CST=06"}
        << QStringList{"imposto/PIS/PISNT/vBC"};
}

void TstDocumentoCfe::classificacao()
{
    QFETCH(QStringList, sql);
    QFETCH(QStringList, esperado);
    QFETCH(QStringList, ausentes);
    QVERIFY(m_db->exec(sql));
    const QString texto = gerar(PedidoCupom::inserirPedido({kRefrigerante}));
    const QDomElement det = caminho(infCFe(texto), "det");
    QVERIFY2(!det.isNull(), qPrintable(texto));
    for (const QString &e : esperado) {
        const QString trajeto = e.section(QLatin1Char('='), 0, 0);
        const QDomElement el = caminho(det, trajeto);
        // A missing path has to fail by itself: the text of a null element is empty and could pass
        // for an expected empty value.
        QVERIFY2(!el.isNull(), qPrintable(trajeto + QLatin1Char('\n') + texto));
        QCOMPARE(el.text(), e.section(QLatin1Char('='), 1));
    }
    for (const QString &a : ausentes)
        QVERIFY2(caminho(det, a).isNull(), qPrintable(a + QLatin1Char('\n') + texto));
}

void TstDocumentoCfe::elementosVazios()
{
    // No ICMS, PIS or COFINS choice: ICMS keeps its start and end tag, the
    // other two are written empty.
    QVERIFY(m_db->exec(QStringLiteral("update sat_item set cst_icms=-9999, csosn=-9999,"
                                      " cst_pis=-9999, cst_cofins=-9999 where id_preco=5")));
    const QString texto = gerar(PedidoCupom::inserirPedido({kRefrigerante}));
    QVERIFY2(texto.contains(QLatin1String("<ICMS></ICMS>")), qPrintable(texto));
    QVERIFY2(texto.contains(QLatin1String("<PIS/>")), qPrintable(texto));
    QVERIFY2(texto.contains(QLatin1String("<COFINS/>")), qPrintable(texto));
    QVERIFY2(texto.contains(QLatin1String("<imposto>")), qPrintable(texto));
    QVERIFY2(texto.contains(QLatin1String("<dest></dest>")), qPrintable(texto));
}

void TstDocumentoCfe::semClassificacao()
{
    // The second item (price 7) has no classification: nothing at all.
    const int id = PedidoCupom::inserirPedido({kRefrigerante, {7, 20, "1", "12.00", 1}});
    // One unclassified item voids the whole request, declaration included; the classified drink is
    // not sent alone.
    QVERIFY(gerar(id).isEmpty());
    QVERIFY(gerar(id, QString(), 2, false).isEmpty());
    // An extra needs none.
    QVERIFY(m_db->exec(QStringLiteral("delete from sat_item where id_preco=4")));
    // Price 4 shares time 10 with the drink and so is its extra. Its amount joins the drink's,
    // whose classification serves for both.
    QVERIFY(!gerar(PedidoCupom::inserirPedido({kRefrigerante, {4, 10, "1", "4.00", 1}}))
                 .isEmpty());
}

void TstDocumentoCfe::impostosAproximados_data()
{
    QTest::addColumn<QString>("ncm");
    QTest::addColumn<qint64>("federal");
    QTest::addColumn<qint64>("estadual");
    QTest::addColumn<qint64>("municipal");
    QTest::addColumn<qint64>("total");

    // 10.00 at 13.45 % is 1.345: half a cent up; the sum 3.345 also.
    QTest::newRow("com alíquotas") << "21069090" << qint64(135) << qint64(180) << qint64(20)
                                   << qint64(335);
    // The tax table is searched with the NCM as stored, dots included, so no rates are found and
    // the sums are zero. The request still gets the NCM without dots.
    QTest::newRow("NCM pontuado não está na tabela")
        << "2106.90.90" << qint64(0) << qint64(0) << qint64(0) << qint64(0);
}

void TstDocumentoCfe::impostosAproximados()
{
    QFETCH(QString, ncm);
    QVERIFY(m_db->exec(
        QStringLiteral("update sat_item set ncm='%1' where id_preco=5").arg(ncm)));
    TotaisCupom totais;
    const QString texto = gerar(PedidoCupom::inserirPedido({{5, 1, "1", "10.00", 1}}),
                                QString(), 2, true, &totais);
    QVERIFY(!texto.isEmpty());
    QCOMPARE(caminho(infCFe(texto), "det/prod/NCM").text(), QStringLiteral("21069090"));
    QTEST(totais.federalCentavos(), "federal");
    QTEST(totais.estadualCentavos(), "estadual");
    QTEST(totais.municipalCentavos(), "municipal");
    QTEST(totais.impostosCentavos(), "total");
    // The item total stays 10.00: the approximate taxes are kept apart and not added to it.
    QCOMPARE(totais.itens, qint64(1000));
}

void TstDocumentoCfe::calcularValorItem_data()
{
    QTest::addColumn<int>("config");
    QTest::addColumn<int>("fracao");
    QTest::addColumn<double>("valor");

    QTest::newRow("sabor mais caro") << 0 << 2 << 45.0;
    QTest::newRow("média") << int(LojaConfig::saborMedia) << 2 << 40.0;
    // A fraction of 0 counts as a whole instead of being divided by: 30.00 + 40.00 + 5.00 = 75.00.
    // Under the dearest-flavour rule below the fraction changes nothing.
    QTest::newRow("média, fração 0") << int(LojaConfig::saborMedia) << 0 << 75.0;
    QTest::newRow("mais caro, fração 0") << 0 << 0 << 45.0;
}

void TstDocumentoCfe::calcularValorItem()
{
    QFETCH(int, config);
    QFETCH(int, fracao);
    gLojaConfig = config;
    // Two items in one order, at times 100 and 200, so each call must pick only the lines with its
    // own time value. The second is worth 3 x 6.00 = 18.00 under either setting.
    const int id = PedidoCupom::inserirPedido({{1, 100, "1", "30.00", fracao},
                                               {2, 100, "1", "40.00", fracao},
                                               {4, 100, "1", "5.00", 1},
                                               {5, 200, "3", "6.00", 1}});
    QSqlQueryModel linhas;
    QVERIFY(QueryUtility::LerItensCupom(nullptr, id, &linhas, 255));
    QCOMPARE(linhas.rowCount(), 4);
    QFETCH(double, valor);
    QCOMPARE(EmitirNotaFiscal::CalcularValorItem(100, &linhas), valor);
    QCOMPARE(EmitirNotaFiscal::CalcularValorItem(200, &linhas), 18.0);
    // A time value that no line has gives zero, not an error.
    QCOMPARE(EmitirNotaFiscal::CalcularValorItem(300, &linhas), 0.0);
}

// Supplies main. The moc file is included below because the Q_OBJECT class is declared in this
// source and not in a header.
QTEST_MAIN(TstDocumentoCfe)
#include "tst_documentocfe.moc"
