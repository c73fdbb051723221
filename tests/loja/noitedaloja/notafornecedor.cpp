/*
 * Supplies the supplier's invoice as XML, reads its duplicates back from a file, and carries the
 * goods and the bills through their two screens. Duplicates read by duplicatas are what
 * lancarDuplicata enters, so due dates and amounts come from the invoice itself. Both screen
 * helpers script a ModalDriver for the keypads and boxes, and report failures through the running
 * test.
 */
#include "notafornecedor.h"

#include "stock/contasapagar.h"
#include "stock/entrada.h"
#include "support/colunamodelo.h"
#include "support/dialogosteste.h"
#include "support/filho.h"
#include "support/modaldriver.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDomDocument>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

namespace NotaFornecedor {

QByteArray xml()
{
    // The amounts agree with each other: 10 x 5.50 = 55.00 of rice and 6 x 12.00 = 72.00 of steak
    // make 127.00, split into duplicates of 55.00 and 72.00. A change to one means changing the
    // others. The issuer's CNPJ is the one that ConfiguracaoNoite::fornecedor types.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><NFe>"
           "<infNFe Id=\"NFe35260312345678000199550010000078901000078905\" versao=\"4.00\">"
           "<ide><cUF>35</cUF><natOp>VENDA</natOp><mod>55</mod><serie>1</serie><nNF>7890</nNF></ide>"
           "<emit><CNPJ>12345678000199</CNPJ><xNome>Atacado do Bairro</xNome></emit>"
           "<det nItem=\"1\"><prod><cProd>ARZ.5</cProd><cEAN>SEM GTIN</cEAN><xProd>Arroz tipo 1</xProd>"
           "<NCM>10063021</NCM><CFOP>5102</CFOP><uCom>KG</uCom><qCom>10.0000</qCom>"
           "<vUnCom>5.5000</vUnCom><vProd>55.00</vProd></prod>"
           "<imposto><ICMS><ICMSSN102><orig>0</orig><CSOSN>102</CSOSN></ICMSSN102></ICMS></imposto></det>"
           "<det nItem=\"2\"><prod><cProd>FIL.1</cProd><cEAN>SEM GTIN</cEAN><xProd>Filé bovino</xProd>"
           "<NCM>02013000</NCM><CFOP>5102</CFOP><uCom>UN</uCom><qCom>6.0000</qCom>"
           "<vUnCom>12.0000</vUnCom><vProd>72.00</vProd></prod>"
           "<imposto><ICMS><ICMSSN102><orig>0</orig><CSOSN>102</CSOSN></ICMSSN102></ICMS></imposto></det>"
           "<total><ICMSTot><vProd>127.00</vProd></ICMSTot></total>"
           "<transp><modFrete>9</modFrete></transp>"
           "<cobr><fat><nFat>7890</nFat><vOrig>127.00</vOrig><vLiq>127.00</vLiq></fat>"
           "<dup><nDup>001</nDup><dVenc>2026-03-25</dVenc><vDup>55.00</vDup></dup>"
           "<dup><nDup>002</nDup><dVenc>2026-04-09</dVenc><vDup>72.00</vDup></dup></cobr>"
           "<pag><detPag><tPag>15</tPag><vPag>127.00</vPag></detPag></pag>"
           "</infNFe></NFe></nfeProc>\n";
}

// An unreadable file or malformed XML gives an empty list, the same as an invoice without
// duplicates, so callers should check the size.
QList<Duplicata> duplicatas(const QString &caminho)
{
    QList<Duplicata> lidas;
    QFile arquivo(caminho);
    QDomDocument doc;
    if (!arquivo.open(QIODevice::ReadOnly) || !doc.setContent(&arquivo))
        return lidas;
    const QDomNodeList dups = doc.elementsByTagName(QStringLiteral("dup"));
    for (int i = 0; i < dups.size(); ++i) {
        const QDomElement dup = dups.at(i).toElement();
        // A missing child element yields an empty text, and for dVenc an invalid date.
        auto campo = [&](const char *nome) {
            return dup.firstChildElement(QLatin1String(nome)).text();
        };
        lidas << Duplicata{campo("nDup"), QDate::fromString(campo("dVenc"), Qt::ISODate),
                           campo("vDup")};
    }
    return lidas;
}

// One driver serves both buttons and keeps its records in order, which lets the last record be
// checked as the final confirmation.
void lancarEntrada(Entrada &tela, const QString &codigo, const QString &nosso)
{
    auto *view = filho<QTableView>(&tela, "tableView_entrada");
    // Column 4 holds the supplier's code and must match in full; indexOf gives -1 when no entry
    // has it.
    const int linha = textosColuna(*view->model(), 4).indexOf(codigo);
    QVERIFY2(linha >= 0, qPrintable(codigo));
    emit view->doubleClicked(view->model()->index(linha, 3));
    auto *campo = filho<QLineEdit>(&tela, "lineEdit_codigo");
    campo->clear();
    QTest::keyClicks(campo, nosso);
    ModalDriver driver;
    // Queued before the click on the price button, whose keypad blocks until answered.
    responderKeypad(driver, QStringLiteral("0"));
    QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_venda"), Qt::LeftButton);
    // The price list comes first and the confirmation box after it, so the answers are queued in
    // that order before the click that opens them.
    driver.responderDialogo([](QWidget *w) {
        auto *precos = w->findChild<QTableView *>(QStringLiteral("tableView_preco"));
        // With exactly one price line, row 0 is sure to be the right one to pick.
        QVERIFY(precos && precos->model()->rowCount() == 1);
        emit precos->doubleClicked(precos->model()->index(0, 5));
    });
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_ajuste"), Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.registros().last().classe, QStringLiteral("QMessageBox"));
    QCOMPARE(driver.titulos().last(), QStringLiteral("Entrada de dados"));
    QCOMPARE(driver.textos().last(), QStringLiteral("Gravação de dados Ok!"));
}

// Enters one duplicate as a single bank-slip bill; the screen must have the boleto box off at the
// start, since click() toggles it.
void lancarDuplicata(ContasaPagar &tela, const Duplicata &d, const QString &descricao)
{
    auto *calendario = filho<QCalendarWidget>(&tela, "calendarWidget");
    calendario->setSelectedDate(d.vencimento);
    // setSelectedDate does not emit clicked, so the signal is sent by hand as a user's click
    // would.
    emit calendario->clicked(d.vencimento);
    QCOMPARE(filho<QLabel>(&tela, "label_data")->text(), d.vencimento.toString(QStringLiteral("dd/MM/yyyy")));
    auto *nome = filho<QLineEdit>(&tela, "lineEdit_nome");
    nome->clear();
    QTest::keyClicks(nome, descricao);
    filho<QRadioButton>(&tela, "radioButton_unico")->click();
    auto *boleto = filho<QCheckBox>(&tela, "checkBox_boleto");
    boleto->click();
    QVERIFY(boleto->isChecked());
    ModalDriver driver;
    responderKeypad(driver, d.valor);
    QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_valor"), Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    // The amount stays text from the invoice to the button: "55.00" must show as "R$55.00".
    QCOMPARE(filho<QPushButton>(&tela, "pushButton_valor")->text(), QStringLiteral("R$") + d.valor);
    auto *gravar = filho<QPushButton>(&tela, "pushButton_gravar");
    QCOMPARE(gravar->text(), QStringLiteral("Novo"));
    // A driver without answers: a box raised by saving would appear in its texts, which must stay
    // empty.
    ModalDriver nada;
    QTest::mouseClick(gravar, Qt::LeftButton);
    QVERIFY2(nada.ok(), qPrintable(nada.relatorio()));
    QCOMPARE(nada.textos(), QStringList());
    // Saved: the editor is clear for the next one.
    QCOMPARE(nome->text(), QString());
}

} // namespace NotaFornecedor
