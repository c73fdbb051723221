// The coupon dialog: its state after construction, the print check box, the
// device's result texts and the sale request built from its own fields.

#include "core/globais.h"
#include "fiscal/emitirnotafiscal.h"
#include "support/capturalog.h"
#include "support/filho.h"
#include "support/pedidocupom.h"
#include "support/testdatabase.h"

#include <QCheckBox>
#include <QDomDocument>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QTest>

#include <memory>

// Checks the coupon dialog without any SAT device: its widgets before an order is set, the flag
// behind the print check box, the texts for result codes and the sale request. One database serves
// all tests, while init reloads the shop data and sets the station and environment again. Each
// test builds its own dialog, and the station must be set before that, since the dialog reads its
// row at construction. Widgets are reached by object name, and the print flag is observed only
// through the debug log.
class TstEmitirNotaFiscal : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void construcao();
    void imprimirAlternado();
    void mensagemErroSat_data();
    void mensagemErroSat();
    void documentoDoDialogo();

private:
    std::unique_ptr<TestDatabase> m_db;
};

void TstEmitirNotaFiscal::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
}

void TstEmitirNotaFiscal::init()
{
    QString erro;
    QVERIFY2(PedidoCupom::carregarLoja(&erro), qPrintable(erro));
    // documentoDoDialogo changes this global halfway, so it is set again for each test.
    gHostName = QStringLiteral("caixa-2");
    gAmbienteSat = QStringLiteral("PRODUCAO");
}

void TstEmitirNotaFiscal::cleanupTestCase()
{
    gAmbienteSat.clear();
    m_db.reset();
}

// setPedido isn't called here, so these are the values of a dialog without an order: only the
// print check box can be used.
void TstEmitirNotaFiscal::construcao()
{
    EmitirNotaFiscal dlg(nullptr);
    QVERIFY(!filho<QLineEdit>(&dlg, "lineEdit_cpf")->isEnabled());
    QVERIFY(!filho<QPushButton>(&dlg, "pushButton")->isEnabled());
    QVERIFY(!filho<QPushButton>(&dlg, "pushButton_cancelar")->isEnabled());
    QVERIFY(!filho<QPushButton>(&dlg, "pushButton_imprimir")->isEnabled());
    QVERIFY(filho<QCheckBox>(&dlg, "checkBox_imprimir")->isEnabled());
    QVERIFY(!dlg.getEmitir());
    QCOMPARE(dlg.getTipoDocumento(), 0);
    QVERIFY(dlg.getDocumento().isEmpty());
    QVERIFY(dlg.parent() == nullptr);
    QCOMPARE(filho<QLineEdit>(&dlg, "lineEdit_cpf")->placeholderText(),
             QStringLiteral("CPF/CNPJ na nota?"));
    // The slot is called directly, without a click; closing must not turn the emit flag on.
    dlg.on_pushButton_fechar_clicked();
    QVERIFY(!dlg.getEmitir());
}

void TstEmitirNotaFiscal::imprimirAlternado()
{
    // Debug output of this category carries the flag's value, so it has to be enabled before the
    // clicks.
    QLoggingCategory::setFilterRules(QStringLiteral("pdv.sat.debug=true"));
    CapturaLog log;
    EmitirNotaFiscal dlg(nullptr);
    QCheckBox *caixa = filho<QCheckBox>(&dlg, "checkBox_imprimir");
    // The flag flips on each click, whatever the box shows.
    caixa->setChecked(true);
    // setChecked emits no clicked signal, so only the two clicks count. The box goes from checked
    // to unchecked while the flag becomes true, then back to checked while the flag becomes false.
    caixa->click();
    caixa->click();
    QStringList valores;
    for (const QString &m : log.mensagens()) {
        // The value is the last word of the message, so a text ending in " true" gives "true".
        if (m.contains(QLatin1String("imprimir")))
            valores << m.section(QLatin1Char(' '), -1);
    }
    // Restored before the comparison, because a failure there would leave the test with the filter
    // still set.
    QLoggingCategory::setFilterRules(QString());
    QCOMPARE(valores, (QStringList{"true", "false"}));
}

void TstEmitirNotaFiscal::mensagemErroSat_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("texto");

    // Codes are matched by their number but shown as given: "06001" finds its text despite the
    // leading zero, and the zero stays in the prefix.
    QTest::newRow("06001") << "06001" << "06001-Código de ativação inválido";
    QTest::newRow("7001") << "7001" << "7001-Código de ativação inválido";
    QTest::newRow("6005") << "6005" << "6005-Tamanho do CF-e-SAT superior a 1.500KB";
    QTest::newRow("7011") << "7011" << "7011-SAT bloqueado por vencimento do certificado digital";
    QTest::newRow("6099") << "6099" << "6099-SAT-Erro desconhecido na emissão";
    QTest::newRow("7099") << "7099" << "7099-Erro desconhecido no cancelamento";
    // From here on no code has a text of its own. The general text follows whatever was passed, so
    // an empty code gives a line that starts with the hyphen.
    QTest::newRow("7003") << "7003" << "7003-SAT-Informe Admin";
    QTest::newRow("07003") << "07003" << "07003-SAT-Informe Admin";
    QTest::newRow("vazio") << "" << "-SAT-Informe Admin";
    QTest::newRow("não numérico") << "abc" << "abc-SAT-Informe Admin";
    QTest::newRow("6000") << "6000" << "6000-SAT-Informe Admin";
}

void TstEmitirNotaFiscal::mensagemErroSat()
{
    QFETCH(QString, codigo);
    EmitirNotaFiscal dlg(nullptr);
    QTEST(dlg.MensagemErroSat(codigo), "texto");
}

void TstEmitirNotaFiscal::documentoDoDialogo()
{
    // The station row is the one read at construction (caixa-2), the
    // customer's document the field's text.
    const int id = PedidoCupom::inserirPedido({{5, 10, "1", "6.00", 1}});
    EmitirNotaFiscal dlg(nullptr);
    // Changed only after the dialog exists. If the station were read again while building the
    // request, ide/CNPJ would no longer be that of caixa-2.
    gHostName = QStringLiteral("caixa-1");
    // The punctuation must be gone in the request, where the eleven digits stand under CPF.
    filho<QLineEdit>(&dlg, "lineEdit_cpf")->setText(QStringLiteral("123.456.789-09"));
    const QString texto = dlg.GerarXmlVenda008(true, id);
    QDomDocument doc;
    // The request is passed as failure text, so a parse error shows the XML that caused it.
    QVERIFY2(doc.setContent(texto), qPrintable(texto));
    const QDomElement inf = doc.documentElement().firstChildElement(QStringLiteral("infCFe"));
    QCOMPARE(inf.firstChildElement(QStringLiteral("ide")).firstChildElement("CNPJ").text(),
             QStringLiteral("22222222000191"));
    QCOMPARE(inf.firstChildElement(QStringLiteral("dest")).firstChildElement("CPF").text(),
             QStringLiteral("12345678909"));
    QCOMPARE(inf.firstChildElement(QStringLiteral("det")).attribute("nItem"), QStringLiteral("1"));
}

QTEST_MAIN(TstEmitirNotaFiscal)
#include "tst_emitirnotafiscal.moc"
