#include "payments/fechamentoconta.h"
#include "support/fechamentofixture.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/respostasdialogos.h"
#include "support/testdatabase.h"

#include <QLabel>
#include <QTest>

// The cash tendered on the bill-closing screen, typed on the keypad's keys or
// on the keyboard: the amount taken is the one the keypad showed, and an
// amount below the bill leaves "Pagamento (R$)" as it was.

namespace {

const QString kHost = QStringLiteral("CAIXA1");
const QString kInferior = QStringLiteral("O valor digitado é inferior ao valor da conta!");

// Types `texto` on the keyboard and confirms with Return.
std::function<void(QWidget *)> digitarNoTeclado(const QString &texto)
{
    return [texto](QWidget *w) {
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w))
            qWarning("teclado: a janela do teclado não ficou ativa");
        QTest::keyClick(w, Qt::Key_C);
        QTest::keyClicks(w, texto);
        QTest::keyClick(w, Qt::Key_Return);
    };
}

} // namespace

class TstFechamentoTeclado : public TesteFechamento
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void dinheiro_data();
    void dinheiro();
    void recusadoMantemOAnterior();

private:
    FechamentoTeste *venda(double total);
};

void TstFechamentoTeclado::initTestCase()
{
    QString erro;
    QVERIFY2(abrirFechamento(QDateTime(QDate(2026, 1, 31), QTime(10, 0)), true, &erro),
             qPrintable(erro));
}

void TstFechamentoTeclado::init()
{
    QVERIFY(prepararFechamento(*m_db, 10, kHost));
    QVERIFY(gravarConfigTeste(*m_db, 22, QStringLiteral("0")));
}

FechamentoTeste *TstFechamentoTeclado::venda(double total)
{
    m_modelo.reset(new QSqlQueryModel);
    auto *d = new FechamentoTeste;
    d->IniciarTela(0, m_modelo.data(), TipoFechamento::Venda, total, 0, QString(), false);
    return d;
}

void TstFechamentoTeclado::dinheiro_data()
{
    QTest::addColumn<double>("conta");
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<bool>("teclado");   // the keyboard and Return, else the keypad's keys
    QTest::addColumn<QString>("pagamento");
    QTest::addColumn<QString>("troco");
    QTest::addColumn<bool>("recusado");

    // Refused, the payment shows what it showed before: a sale opens paying its total.
    QTest::newRow("1.500 nas teclas é 1,50") << 85.0 << "1.500" << false << "85.00" << "0.00" << true;
    QTest::newRow("1.500 no teclado é 1,50") << 85.0 << "1.500" << true << "85.00" << "0.00" << true;
    QTest::newRow("1.500,00 é 1,50") << 85.0 << "1.500,00" << false << "85.00" << "0.00" << true;
    QTest::newRow("1,50 numa conta menor") << 1.0 << "1.500" << false << "1.50" << "0.50" << false;
    QTest::newRow("1500,00 nas teclas") << 85.0 << "1500,00" << false << "1500.00" << "1415.00" << false;
    QTest::newRow("1500,00 no teclado") << 85.0 << "1500,00" << true << "1500.00" << "1415.00" << false;
    QTest::newRow("1500.5 no teclado") << 85.0 << "1500.5" << true << "1500.50" << "1415.50" << false;
    QTest::newRow("o valor exato") << 85.0 << "85" << true << "85.00" << "0.00" << false;
}

void TstFechamentoTeclado::dinheiro()
{
    QFETCH(double, conta);
    QFETCH(QString, digitado);
    QFETCH(bool, teclado);
    QFETCH(QString, pagamento);
    QFETCH(QString, troco);
    QFETCH(bool, recusado);

    QScopedPointer<FechamentoTeste> d(venda(conta));
    ModalDriver driver;
    driver.responderDialogo(teclado ? digitarNoTeclado(digitado) : digitarKeypad(digitado));
    if (recusado)
        driver.responder(QMessageBox::Ok);
    escolherFormaPagamento(d.data(), 1);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos(), recusado ? QStringList{kInferior} : QStringList());
    QCOMPARE(textoDe(d.data(), "label_pagamento"), pagamento);
    QCOMPARE(textoDe(d.data(), "label_troco"), troco);
    // What the closing records as tendered is what the screen shows.
    QCOMPARE(d->getFormaPagtoTroco(), (QVariantList{QVariant(pagamento.toDouble())}));
}

// A cash amount taken before stays when the next one is refused.
void TstFechamentoTeclado::recusadoMantemOAnterior()
{
    QScopedPointer<FechamentoTeste> d(venda(85));
    ModalDriver driver;
    driver.responderDialogo(digitarKeypad(QStringLiteral("100")));
    driver.responderDialogo(digitarKeypad(QStringLiteral("1.500")));
    driver.responder(QMessageBox::Ok);
    escolherFormaPagamento(d.data(), 1);
    QCOMPARE(textoDe(d.data(), "label_pagamento"), QStringLiteral("100.00"));
    escolherFormaPagamento(d.data(), 1);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos(), QStringList{kInferior});
    QCOMPARE(textoDe(d.data(), "label_pagamento"), QStringLiteral("100.00"));
    QCOMPARE(textoDe(d.data(), "label_troco"), QStringLiteral("15.00"));
    QCOMPARE(d->getFormaPagtoTroco(), (QVariantList{QVariant(100.0)}));
}

QTEST_MAIN(TstFechamentoTeclado)
#include "tst_fechamentoteclado.moc"
