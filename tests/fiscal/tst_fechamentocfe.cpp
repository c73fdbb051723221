// The sale request's closing groups (adjustment, payment, approximate-tax
// note), the request as the standard stand-in device completes it, layout
// 0.07 and the cancellation request.

#include "core/globais.h"
#include "data/configtags.h"
#include "data/queryutility_config.h"
#include "data/queryutility_sat.h"
#include "fiscal/ambientesat.h"
#include "fiscal/bibliotecasat.h"
#include "fiscal/documentocfe.h"
#include "fiscal/emitirnotafiscal.h"
#include "fiscal/satpadrao.h"
#include "support/leituracfe.h"
#include "support/pedidocupom.h"
#include "support/satteste.h"
#include "support/testdatabase.h"

#include <QDomDocument>
#include <QSqlQuery>
#include <QTest>

#include <memory>

using namespace LeituraCfe;
using PedidoCupom::Linha;

namespace {

// An order of the lines, then its discount, fee and payment kind.
int pedido(const QList<Linha> &linhas, const QString &desconto = "0",
           const QString &entrega = "0", int pagamento = 1)
{
    // The insert gives the id, and the update then adds what a line can't carry: discount, fee and
    // payment kind.
    const int id = PedidoCupom::inserirPedido(linhas);
    QSqlQuery q;
    q.prepare(QStringLiteral("update pedido set desconto=:d, entrega=:e, pagamento=:p"
                             " where id_pedido=:id"));
    q.bindValue(QStringLiteral(":d"), desconto);
    q.bindValue(QStringLiteral(":e"), entrega);
    q.bindValue(QStringLiteral(":p"), pagamento);
    q.bindValue(QStringLiteral(":id"), id);
    // A failed update gives 0 in place of the id, so the request would then be asked for order 0
    // and the caller's checks would fail.
    return q.exec() ? id : 0;
}

// Each call builds its own DocumentoCfe, so nothing carries over from one request to the next, and
// globals or settings changed just before the call are in place when it is built. Callers that
// name no layout get 0.08.
QString venda(int id, DocumentoCfe::Leiaute leiaute = DocumentoCfe::Leiaute::V008)
{
    DocumentoCfe cfe(nullptr);
    return cfe.venda(true, id, leiaute);
}

// 2 x 6.00.
const Linha kRefrigerante{5, 10, QStringLiteral("2"), QStringLiteral("6.00"), 1};

} // namespace

class TstFechamentoCfe : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void ajuste_data();
    void ajuste();
    void pagamento_data();
    void pagamento();
    void notaImpostos_data();
    void notaImpostos();
    void completadoPeloDispositivo();
    void leiauteConfigurado_data();
    void leiauteConfigurado();
    void leiaute007();
    void leiaute007Producao();
    void cancelamento();
    void cancelamentoIdentificacao_data();
    void cancelamentoIdentificacao();

private:
    std::unique_ptr<EstacaoSat> m_sat;
};

void TstFechamentoCfe::initTestCase()
{
    // Only the station is set up here; the library is installed by completadoPeloDispositivo, the
    // one test that sends a request.
    m_sat.reset(new EstacaoSat);
    QVERIFY2(m_sat->ok(), qPrintable(m_sat->erro()));
}

void TstFechamentoCfe::init()
{
    QString erro;
    QVERIFY2(PedidoCupom::carregarLoja(&erro), qPrintable(erro));
    // Empties the SAT codes too, so that those saved by one row of pagamento don't reach the next.
    // The mask of Vale is 4 while its id is 3, and pagamento uses 4 as payment kind.
    QVERIFY(m_sat->db().exec(QStringList{
        "delete from modo_pag", "delete from sat_modpag", "delete from sat_cartoes",
        "insert into modo_pag (id_modopag, modo_pagamento, mask, ordem, ativo) values"
        " (1, 'Dinheiro', 1, 1, 1), (2, 'Cartão', 2, 2, 1), (3, 'Vale', 4, 3, 1)"}));
    // Cash is SAT code "01" (row 1), without card operator.
    QVERIFY(QueryUtility::GravarSatModPag(nullptr, 1, 0, 1));
    // ajuste and leiaute007 write other values, so the fee is switched off again before each test.
    QVERIFY(QueryUtility::GravarConfig(TagConfig::cupomFiscalComTaxa, QStringLiteral("0")));
    gHostName = QStringLiteral("caixa-1");
    gAmbienteSat = QStringLiteral("PRODUCAO");
    gLojaConfig = 0;
}

void TstFechamentoCfe::cleanupTestCase()
{
    gAmbienteSat.clear();
    m_sat.reset();
}

// The adjustment is the fee, if switched on, less the discount. Its sign chooses the group, and
// vMP is the 12.00 of the items plus the adjustment.
void TstFechamentoCfe::ajuste_data()
{
    QTest::addColumn<QString>("comTaxa");
    QTest::addColumn<QString>("entrega");
    QTest::addColumn<QString>("desconto");
    QTest::addColumn<QString>("grupo");     // child of DescAcrEntr, "" when absent
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("vMP");

    QTest::newRow("sem taxa nem desconto") << "0" << "0" << "0" << "" << "" << "12.00";
    // With the fee off, only the discount counts: 0 - 2.00 gives vDescSubtot 2.00 and a payment of
    // 10.00.
    QTest::newRow("taxa fora, desconto") << "0" << "5.00" << "2.00" << "vDescSubtot" << "2.00"
                                         << "10.00";
    // 5.00 - 2.00 leaves an increase of 3.00, so a single vAcresSubtot is written and the payment
    // is 15.00.
    QTest::newRow("taxa menos desconto") << "1" << "5.00" << "2.00" << "vAcresSubtot" << "3.00"
                                         << "15.00";
    // 5.00 - 5.00 is zero, which writes no group at all, the same as having neither fee nor
    // discount.
    QTest::newRow("taxa igual ao desconto") << "1" << "5.00" << "5.00" << "" << "" << "12.00";
    QTest::newRow("sem taxa, desconto") << "1" << "0" << "1.50" << "vDescSubtot" << "1.50"
                                        << "10.50";
    // A setting that isn't a number counts as off, so the fee of 5.00 is left out and 12.00
    // remains.
    QTest::newRow("ajuste que não é número") << "sim" << "5.00" << "0" << "" << "" << "12.00";
}

void TstFechamentoCfe::ajuste()
{
    QFETCH(QString, comTaxa);
    QFETCH(QString, entrega);
    QFETCH(QString, desconto);
    QFETCH(QString, grupo);
    // Saved before venda runs, since the request takes the setting as it stands when built.
    QVERIFY(QueryUtility::GravarConfig(TagConfig::cupomFiscalComTaxa, comTaxa));
    const QString texto = venda(pedido({kRefrigerante}, desconto, entrega));
    const QDomElement inf = infCFe(texto);
    // The whole list is compared, so a missing, extra or misplaced group fails as well.
    QCOMPARE(filhos(inf),
             (QStringList{"ide", "emit", "dest", "det", "total", "pgto", "infAdic"}));
    const QDomElement total = caminho(inf, "total");
    if (grupo.isEmpty()) {
        // Without an adjustment DescAcrEntr is left out, not written empty or with zero.
        QCOMPARE(filhos(total), QStringList{"vCFeLei12741"});
    } else {
        QCOMPARE(filhos(total), (QStringList{"DescAcrEntr", "vCFeLei12741"}));
        // Discount and increase exclude each other: only the net one appears, even when the order
        // has both.
        QCOMPARE(filhos(caminho(total, "DescAcrEntr")), QStringList{grupo});
        QTEST(caminho(total, "DescAcrEntr/" + grupo).text(), "valor");
    }
    QTEST(caminho(inf, "pgto/MP/vMP").text(), "vMP");
}

void TstFechamentoCfe::pagamento_data()
{
    QTest::addColumn<int>("pagamento");
    QTest::addColumn<bool>("cartaoComCodigo");
    QTest::addColumn<QString>("cMP");
    QTest::addColumn<QString>("cAdmC");   // "" when absent

    // Cash has a SAT code from init but no operator, so cAdmC is absent.
    QTest::newRow("dinheiro") << 1 << true << "01" << "";
    // Payment kind 4 has no SAT code saved for it, so the request takes the card's code and also
    // its operator.
    QTest::newRow("sem código: o do cartão") << 4 << true << "03" << "005";
    // With no card code to fall back on either, cMP becomes "00" and there is no operator.
    QTest::newRow("sem código algum") << 4 << false << "00" << "";
    QTest::newRow("cartão") << 2 << true << "03" << "005";
}

void TstFechamentoCfe::pagamento()
{
    QFETCH(int, pagamento);
    QFETCH(bool, cartaoComCodigo);
    // When this is skipped, the card has no code at all, because init has emptied the tables.
    if (cartaoComCodigo) {
        // Card mode: SAT code "03" (row 3), operator "005" (row 5).
        QVERIFY(QueryUtility::GravarSatModPag(nullptr, 2, 0, 3));
        QVERIFY(QueryUtility::GravarSatCartao(nullptr, 2, 0, 5));
    }
    const QDomElement mp =
        caminho(infCFe(venda(pedido({kRefrigerante}, "0", "0", pagamento))), "pgto/MP");
    QFETCH(QString, cAdmC);
    // The operator comes last, and its element is left out when there is none.
    QCOMPARE(filhos(mp), cAdmC.isEmpty() ? (QStringList{"cMP", "vMP"})
                                         : (QStringList{"cMP", "vMP", "cAdmC"}));
    QTEST(caminho(mp, "cMP").text(), "cMP");
    // The text of an element that isn't there is empty, so this one comparison serves rows with
    // and without an operator.
    QCOMPARE(caminho(mp, "cAdmC").text(), cAdmC);
    QCOMPARE(caminho(mp, "vMP").text(), QStringLiteral("12.00"));
}

void TstFechamentoCfe::notaImpostos_data()
{
    QTest::addColumn<QString>("ncm");
    QTest::addColumn<QString>("vCFeLei12741");
    QTest::addColumn<QString>("nota");

    // One item of 10.00 at 10, 5 and 5 percent gives 1.00, 0.50 and 0.50, together 2.00. The
    // percentages in the note are shares of that tax, not of the price: 1.00 of 2.00 is 50.00 %.
    QTest::newRow("com alíquotas")
        << "10000000" << "2.00"
        << "Trib. aprox. R$: 1.00 Federal (50.00 %),R$ 0.50 Estadual (25.00 %), R$ 0.50 "
           "Municipal (25.00 %)";
    // No rates exist for this NCM, so the total tax is 0 and each share would be 0 divided by 0.
    // The note must still show 0.00 %.
    QTest::newRow("sem alíquotas")
        << "99999999" << "0.00"
        << "Trib. aprox. R$: 0.00 Federal (0.00 %),R$ 0.00 Estadual (0.00 %), R$ 0.00 "
           "Municipal (0.00 %)";
}

void TstFechamentoCfe::notaImpostos()
{
    QFETCH(QString, ncm);
    // Adds rates for one NCM and gives the item the NCM of the row, which either matches those
    // rates or has none.
    QVERIFY(m_sat->db().exec(QStringList{
        "insert into sat_ncm (codigo, descricao, nacionalfederal, estadual, municipal) values"
        " ('10000000', 'teste', 10, 5, 5)",
        QStringLiteral("update sat_item set ncm='%1' where id_preco=5").arg(ncm)}));
    const QString texto = venda(pedido({{5, 1, "1", "10.00", 1}}));
    const QDomElement inf = infCFe(texto);
    QTEST(caminho(inf, "total/vCFeLei12741").text(), "vCFeLei12741");
    QTEST(caminho(inf, "infAdic/infCpl").text(), "nota");
    // Guards the division by a zero tax total, whose result would otherwise be printed as text.
    QVERIFY(!texto.contains(QLatin1String("nan")));
}

void TstFechamentoCfe::completadoPeloDispositivo()
{
    // The library has to be in the station's folder before it can be located.
    QVERIFY(BibliotecasSat::instalar(BibliotecasSat::padrao(), m_sat->pasta(), "libsat"));
    QVERIFY(localizarBibliotecaSat());
    // Two halves at 3.33: each item worth 1.67 (the device rounds each item).
    const QString texto =
        venda(pedido({{5, 1, "0.5", "3.33", 1}, {3, 2, "0.5", "3.33", 1}}));
    // 0.5 x 3.33 is 1.665, rounded to 1.67 for each item, so the payment is 3.34. Rounding only
    // the sum would give 3.33, one cent less than the device's total.
    const QDomElement inf = infCFe(texto);
    QCOMPARE(caminho(inf, "pgto/MP/vMP").text(), QStringLiteral("3.34"));

    const RespostaSat r =
        lerRespostaSat(EnviarDadosVenda(4321, KitTesteSat::codigoAtivacao(), texto));
    QCOMPARE(r.codigo, 6000);
    QDomDocument cupom;
    // The returned coupon is XML in Base64, so it is decoded before parsing.
    QVERIFY(cupom.setContent(QByteArray::fromBase64(r.documento.toLatin1())));
    const QDomElement c = cupom.documentElement().firstChildElement(QStringLiteral("infCFe"));
    QStringList itens;
    // Steps through the det siblings only, so the order of the values follows the order of the
    // items.
    for (QDomElement det = c.firstChildElement(QStringLiteral("det")); !det.isNull();
         det = det.nextSiblingElement(QStringLiteral("det")))
        itens << caminho(det, "prod/vItem").text();
    QCOMPARE(itens, (QStringList{"1.67", "1.67"}));
    QCOMPARE(caminho(c, "total/vCFe").text(), QStringLiteral("3.34"));
    // Payment and total are both 3.34, so no change is due; a difference in rounding between
    // request and device would show up here.
    QCOMPARE(caminho(c, "pgto/vTroco").text(), QStringLiteral("0.00"));
}

void TstFechamentoCfe::leiauteConfigurado_data()
{
    QTest::addColumn<QString>("versao");
    QTest::addColumn<bool>("v007");

    QTest::newRow("0.07") << "0.07" << true;
    // The version must match exactly: a trailing space is enough to miss layout 0.07.
    QTest::newRow("0.07 com espaço") << "0.07 " << false;
    QTest::newRow("vazio") << "" << false;
    QTest::newRow("0.08") << "0.08" << false;
}

void TstFechamentoCfe::leiauteConfigurado()
{
    QFETCH(QString, versao);
    // init doesn't set this global, so the test saves it and puts it back before QTEST, which
    // would leave the function on failure.
    const QString antes = gVersaoCfe;
    gVersaoCfe = versao;
    const bool v007 = DocumentoCfe::leiauteConfigurado() == DocumentoCfe::Leiaute::V007;
    gVersaoCfe = antes;
    QTEST(v007, "v007");
}

void TstFechamentoCfe::leiaute007()
{
    // Outside production the issuer's CNPJ and IE and the software house's CNPJ come from the test
    // kit, while IM is still the one stored in loja.
    gAmbienteSat = QStringLiteral("DESENVOLVIMENTO");
    QVERIFY(m_sat->db().exec(QStringList{
        "update item set item_nome='Guaraná Açaí' where id_item=5",
        "update loja set inscrmunicipal='55667'"}));
    // The fee never enters this layout, tag 58 or not.
    QVERIFY(QueryUtility::GravarConfig(TagConfig::cupomFiscalComTaxa, QStringLiteral("1")));
    EmitirNotaFiscal dlg(nullptr);
    const QDomElement inf = infCFe(dlg.GerarXmlVenda007(true, pedido({kRefrigerante}, "5.00",
                                                                     "7.00")));
    QCOMPARE(inf.attribute(QStringLiteral("versaoDadosEnt")), QStringLiteral("0.07"));
    // The accented letters have to come through unchanged.
    QCOMPARE(caminho(inf, "det/prod/xProd").text(), QStringLiteral("Guaraná Açaí"));
    QCOMPARE(filhos(caminho(inf, "total")), (QStringList{"DescAcrEntr", "vCFeLei12741"}));
    // If the fee counted, 7.00 - 5.00 would give an increase of 2.00. The full discount of 5.00
    // shows that it stayed out.
    QCOMPARE(caminho(inf, "total/DescAcrEntr/vDescSubtot").text(), QStringLiteral("5.00"));
    // The payment here is the plain item sum, 2 x 6.00. Unlike in layout 0.08, the discount
    // doesn't lower it.
    QCOMPARE(caminho(inf, "pgto/MP/vMP").text(), QStringLiteral("12.00"));
    QCOMPARE(caminho(inf, "emit/CNPJ").text(), KitTesteSat::cnpjEmitente());
    QCOMPARE(caminho(inf, "emit/IE").text(), KitTesteSat::ieEmitente());
    QCOMPARE(caminho(inf, "emit/IM").text(), QStringLiteral("55667"));
    QCOMPARE(caminho(inf, "ide/CNPJ").text(), KitTesteSat::cnpjSoftwareHouse());
    QCOMPARE(caminho(inf, "emit/cRegTribISSQN").text(), QStringLiteral("3"));
}

void TstFechamentoCfe::leiaute007Producao()
{
    // In production both layouts write the same identification and issuer;
    // no discount, no DescAcrEntr.
    const int id = pedido({kRefrigerante});
    // Both layouts are built from the same order, so a difference can only come from the layout.
    const QDomElement v7 = infCFe(venda(id, DocumentoCfe::Leiaute::V007));
    const QDomElement v8 = infCFe(venda(id));
    // The fixed value comes first; comparing the two layouts alone would also pass if both were
    // empty.
    QCOMPARE(caminho(v7, "emit/CNPJ").text(), QStringLiteral("01222333000181"));
    QCOMPARE(caminho(v7, "emit/CNPJ").text(), caminho(v8, "emit/CNPJ").text());
    QCOMPARE(caminho(v7, "emit/IE").text(), caminho(v8, "emit/IE").text());
    QCOMPARE(caminho(v7, "ide/signAC").text(), caminho(v8, "ide/signAC").text());
    QCOMPARE(filhos(caminho(v7, "total")), QStringList{"vCFeLei12741"});
}

void TstFechamentoCfe::cancelamento()
{
    const QString chave = QStringLiteral("CFe35261201222333000181599000040190000011234567");
    EmitirNotaFiscal dlg(nullptr);
    // The whole text is compared, line breaks and indents included, so a change in how the XML is
    // written fails here even if its content is the same.
    QCOMPARE(dlg.GerarXmlCancelamento(true, chave),
             // A group whose first child is its (empty) text starts its
             // first child on its own line.
             QStringLiteral("<CFeCanc>\n"
                            " <infCFe chCanc=\"%1\"><ide><CNPJ>11111111000191</CNPJ>\n"
                            "   <signAC>ASSINATURA-CAIXA-1</signAC>\n"
                            "   <numeroCaixa>001</numeroCaixa>\n"
                            "  </ide>\n"
                            "  <emit></emit>\n"
                            "  <dest></dest>\n"
                            "  <total></total>\n"
                            "  <infAdic></infAdic>\n"
                            " </infCFe>\n"
                            "</CFeCanc>\n")
                 .arg(chave));
    // The first argument decides about the XML declaration: true leaves it out, false puts it in
    // front.
    const QString comDeclaracao = dlg.GerarXmlCancelamento(false, chave);
    QVERIFY(comDeclaracao.startsWith(
        QLatin1String("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<CFeCanc>")));
    // The key is copied into chCanc as given, whatever its length.
    QVERIFY(dlg.GerarXmlCancelamento(true, QStringLiteral("12345"))
                .contains(QLatin1String("<infCFe chCanc=\"12345\">")));
}

void TstFechamentoCfe::cancelamentoIdentificacao_data()
{
    QTest::addColumn<QString>("ambiente");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("cnpj");
    QTest::addColumn<QString>("signAC");

    // In production CNPJ and signature come from the row of the station named by the host.
    QTest::newRow("produção") << "PRODUCAO" << "caixa-2" << "22222222000191"
                              << "ASSINATURA-CAIXA-2";
    // The station caixa-1 has its own row, yet outside production the test kit's values are used.
    QTest::newRow("teste") << "DESENVOLVIMENTO" << "caixa-1" << KitTesteSat::cnpjSoftwareHouse()
                           << KitTesteSat::signAC();
    // No row exists for this host. CNPJ and signAC are then empty, and the request is still well
    // formed.
    QTest::newRow("sem linha") << "PRODUCAO" << "caixa-9" << "" << "";
}

void TstFechamentoCfe::cancelamentoIdentificacao()
{
    QFETCH(QString, ambiente);
    QFETCH(QString, host);
    gAmbienteSat = ambiente;
    gHostName = host;
    // Built after both globals are set, because the dialog reads its station row at construction.
    EmitirNotaFiscal dlg(nullptr);
    QDomDocument doc;
    QVERIFY(doc.setContent(dlg.GerarXmlCancelamento(true, QStringLiteral("CFe1"))));
    const QDomElement inf = doc.documentElement().firstChildElement(QStringLiteral("infCFe"));
    // The groups are those of a sale without det and pgto: a cancellation carries neither items
    // nor payment.
    QCOMPARE(filhos(inf), (QStringList{"ide", "emit", "dest", "total", "infAdic"}));
    QTEST(caminho(inf, "ide/CNPJ").text(), "cnpj");
    QTEST(caminho(inf, "ide/signAC").text(), "signAC");
    // The same number is expected in each row, even where the station has no row.
    QCOMPARE(caminho(inf, "ide/numeroCaixa").text(), QStringLiteral("001"));
}

QTEST_MAIN(TstFechamentoCfe)
#include "tst_fechamentocfe.moc"
