// A sale's bill for a customer holding a voucher of 2.00: what the dialog
// hands the sale's save (the voucher amount and the customer's voucher it
// spends) after "Cupom" with an unknown code, an empty field or a valid
// coupon, closed paid or left on the customer's account. The voucher is
// handed over only while its whole amount is on the bill.

#include "core/globais.h"
#include "core/relogio.h"
#include "payments/fechamentoconta.h"
#include "support/fechamentofixture.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/testdatabase.h"

#include <QLineEdit>
#include <QTest>

namespace {
const QString kHost = QStringLiteral("CAIXA1");
}

class TstFechamentoVoucher : public TesteFechamento
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void cupomSobreOVoucher_data();
    void cupomSobreOVoucher();
};

void TstFechamentoVoucher::initTestCase()
{
    QString erro;
    QVERIFY2(abrirFechamento(QDateTime(QDate(2026, 3, 10), QTime(12, 0)), false, &erro),
             qPrintable(erro));
}

void TstFechamentoVoucher::init()
{
    QVERIFY(prepararFechamento(*m_db, 10, kHost));
    QVERIFY(gravarConfigTeste(*m_db, 22, QStringLiteral("0")));
    QVERIFY(gravarConfigTeste(*m_db, 49, QStringLiteral("NAO")));
    QVERIFY(m_db->exec(QStringList{
        "insert into voucher (idVoucher, idCliente, data, uso, valor, usuario) values"
        " (61, 2, '01/03/26 10:00', '', 2.00, 1)",
        QStringLiteral("insert into cupom (tag, modoPag, diaSemana, modo, minValor, quantCupom,"
                       " validade) values ('CINCO', 4, 127, 2, 5, 10, %1)")
            .arg(Relogio::agoraSegundos() + 86400)}));
}

void TstFechamentoVoucher::cupomSobreOVoucher_data()
{
    QTest::addColumn<QString>("cupom");   // typed before "Cupom"; null: not pressed
    QTest::addColumn<bool>("emAberto");   // "F1 Conta em aberto" instead of the closing
    QTest::addColumn<double>("voucher");
    QTest::addColumn<int>("idVoucher");

    const char *contas[] = {"pago", "em aberto"};
    for (int i = 0; i < 2; ++i) {
        const bool aberto = i == 1;
        QTest::addRow("sem cupom, %s", contas[i]) << QString() << aberto << 2.0 << 61;
        QTest::addRow("código desconhecido, %s", contas[i]) << "NADA" << aberto << 0.0 << 0;
        QTest::addRow("campo vazio, %s", contas[i]) << "" << aberto << 0.0 << 0;
        QTest::addRow("cupom válido, %s", contas[i]) << "cinco" << aberto << 5.0 << 0;
    }
}

void TstFechamentoVoucher::cupomSobreOVoucher()
{
    QFETCH(QString, cupom);
    QFETCH(bool, emAberto);
    QFETCH(double, voucher);
    QFETCH(int, idVoucher);

    ModalDriver driver;
    driver.responder(QMessageBox::Ok);   // "Vc tem um voucher de R$2.00"
    m_modelo.reset(new QSqlQueryModel);
    FechamentoTeste d;
    d.IniciarTela(0, m_modelo.data(), TipoFechamento::Venda, 12, 2, QString(), false);
    d.show();
    escolherFormaPagamento(&d, 4);
    if (!cupom.isNull()) {
        filho<QLineEdit>(&d, "lineEdit_cupom")->setText(cupom);
        clicarBotao(&d, "pushButton_cupom");
    }
    if (emAberto) {
        ClienteEscolhido c;
        c.idCliente = 2;
        c.nome = QStringLiteral("Beto Cliente");
        d.cliente = c;
        driver.responderTexto(QStringLiteral("Sim"));   // "Conta em aberto"
        clicarBotao(&d, "pushButton_aberto");
    } else {
        clicarBotao(&d, "pushButton_fecharconta");
    }
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QVERIFY(d.getContaFechada());
    QCOMPARE(d.getContaAberto(), emAberto);
    QCOMPARE(d.getVoucher(), voucher);
    QCOMPARE(d.getIdVoucher(), idVoucher);
    // Handed to the sale's save, which marks it used then: not yet.
    QCOMPARE(m_db->contar("voucher", "uso=''"), 1);
}

QTEST_MAIN(TstFechamentoVoucher)
#include "tst_fechamentovoucher.moc"
