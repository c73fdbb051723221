// What a table's bill is closed with never passes what it owes: a voucher
// larger than the bill comes off only up to it (the cashier told first, with
// the choice to take it off), and cash below the bill is kept as tendered and
// never closes the bill as paid in full. On a bill paid in part, nothing taken
// off or waived leaves it worth less than was paid.

#include "payments/fechamentoconta.h"
#include "support/fechamentofixture.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/respostasdialogos.h"
#include "support/testdatabase.h"

#include <QCheckBox>
#include <QLabel>
#include <QTest>

namespace {
const QString kHost = QStringLiteral("CAIXA1");
} // namespace

class TstFechamentoMesaValores : public TesteFechamento
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void voucher_data();
    void voucher();
    void dinheiroAbaixoDaConta_data();
    void dinheiroAbaixoDaConta();
    void abatidoDepoisDoParcial_data();
    void abatidoDepoisDoParcial();
    void taxaServicoPercentual();

private:
    // Table 9 with an order of `total` (fee 10 %), its bill dialog open.
    FechamentoTeste *mesa(double total);
    // Total, discount, voucher, service, payment kind, status of the order;
    // then the count and sum of its payments.
    QString pedido();
    int m_idPedido = 0;
};

void TstFechamentoMesaValores::initTestCase()
{
    QString erro;
    QVERIFY2(abrirFechamento(QDateTime(QDate(2026, 3, 10), QTime(21, 0)), false, &erro),
             qPrintable(erro));
}

void TstFechamentoMesaValores::init()
{
    QVERIFY(prepararFechamento(*m_db, 10, kHost));
    QVERIFY(gravarConfigTeste(*m_db, 22, QStringLiteral("0")));
}

FechamentoTeste *TstFechamentoMesaValores::mesa(double total)
{
    int idMesa = 0;
    m_idPedido = abrirContaMesaTeste(*m_db, 9, total, &idMesa);
    m_modelo.reset(modeloFixo({{idMesa, 9, 0, 2, m_idPedido, total, 0.0, "", 0, 0.0}}));
    auto *d = new FechamentoTeste;
    d->IniciarTela(0, m_modelo.data(), TipoFechamento::Mesa, 0, 0, QString(), false);
    d->show();
    return d;
}

QString TstFechamentoMesaValores::pedido()
{
    return m_db
        ->valor(QStringLiteral("select concat_ws('|', total, desconto, voucher, servico, pagamento,"
                               " status, (select count(*) from formapagto f where"
                               " f.id_pedido=p.id_pedido), (select coalesce(sum(valor), 0) from"
                               " formapagto f where f.id_pedido=p.id_pedido)) from pedido p"
                               " where id_pedido=%1")
                    .arg(m_idPedido))
        .toString();
}

void TstFechamentoMesaValores::voucher_data()
{
    QTest::addColumn<QString>("voucher");
    QTest::addColumn<bool>("emAberto");   // "F1 Conta em aberto" instead of the closing
    QTest::addColumn<QString>("escolha");   // the button of the question; empty: none asked
    QTest::addColumn<QString>("aPagar");    // "Total (R$)" once typed
    QTest::addColumn<QString>("final");     // pedido() once closed

    // A bill of 66.00 + 6.60 service; its open account is total + service -
    // discount - voucher.
    QTest::newRow("dentro da conta") << "50" << false << "" << "22.60"
                                     << "66.00|50.00|50.00|6.60|4|16|1|22.60";
    QTest::newRow("acima da conta, usado") << "100" << false << "Usar o voucher" << "6.60"
                                           << "66.00|66.00|66.00|6.60|4|16|1|6.60";
    QTest::newRow("acima da conta, retirado") << "100" << false << "Retirar o voucher" << "6.60"
                                              << "66.00|0.00|0.00|6.60|4|16|1|72.60";
    QTest::newRow("em aberto, usado") << "100" << true << "Usar o voucher" << "6.60"
                                      << "66.00|0.00|66.00|6.60|64|16|0|0.00";
    QTest::newRow("em aberto, retirado") << "100" << true << "Retirar o voucher" << "6.60"
                                         << "66.00|0.00|0.00|6.60|64|16|0|0.00";
}

void TstFechamentoMesaValores::voucher()
{
    QFETCH(QString, voucher);
    QFETCH(bool, emAberto);
    QFETCH(QString, escolha);
    QFETCH(QString, aPagar);
    QFETCH(QString, final);

    QScopedPointer<FechamentoTeste> d(mesa(66));
    ModalDriver driver;
    escolherFormaPagamento(d.data(), 4);
    driver.responderDialogo(digitarKeypad(voucher));
    clicarBotao(d.data(), "pushButton_voucher");
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    // Charged as it will be written: never past what the bill owes.
    QCOMPARE(textoDe(d.data(), "label_voucher"), escolha.isEmpty() ? "50.00" : "66.00");
    QCOMPARE(textoDe(d.data(), "label_total"), aPagar);

    const bool retirado = escolha == QLatin1String("Retirar o voucher");
    // `pergunta`: the voucher's question is answered (and the box that it
    // was taken off).
    auto fechar = [&](bool pergunta) {
        if (emAberto) {
            d->cliente.idCliente = 2;
            d->cliente.nome = QStringLiteral("Beto Cliente");
            driver.responderTexto(QStringLiteral("Sim"));   // "Conta em aberto"
        }
        if (pergunta)
            driver.responderTexto(escolha);
        if (pergunta && retirado)
            driver.responder(QMessageBox::Ok);
        clicarBotao(d.data(), emAberto ? "pushButton_aberto" : "pushButton_fecharconta");
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    };
    fechar(!escolha.isEmpty());
    if (!escolha.isEmpty()) {
        QVERIFY(driver.titulos().contains(QStringLiteral("Voucher")));
        QVERIFY(driver.textos().contains(QStringLiteral(
            "O voucher de R$100.00 passa do valor da conta: R$66.00 serão usados e o resto, "
            "R$34.00, não fica para o cliente.\nUsar o voucher assim ou retirá-lo desta conta?")));
    }
    if (retirado) {
        // Taken off: nothing closed, the bill as it is without it.
        QCOMPARE(driver.textos().last(),
                 QStringLiteral("Voucher retirado: a conta é de R$72.60. Escolha a forma de "
                                "pagamento e feche a conta de novo."));
        QVERIFY(!d->getContaFechada());
        QCOMPARE(pedido(), QStringLiteral("66.00|0.00|0.00|0.00|0|1|0|0.00"));
        QCOMPARE(textoDe(d.data(), "label_total"), QStringLiteral("72.60"));
        if (!emAberto)
            escolherFormaPagamento(d.data(), 4);
        fechar(false);
    }
    QVERIFY(d->getContaFechada());
    QCOMPARE(pedido(), final);
}

void TstFechamentoMesaValores::dinheiroAbaixoDaConta_data()
{
    QTest::addColumn<QString>("depois");   // typed when "Dinheiro" is chosen again

    QTest::newRow("o valor que cobre a conta") << "150";
    QTest::newRow("sem valor: o valor exato") << "";
}

// A bill of 108.00 + 10.80, 100.00 tendered in cash.
void TstFechamentoMesaValores::dinheiroAbaixoDaConta()
{
    QFETCH(QString, depois);

    QScopedPointer<FechamentoTeste> d(mesa(108));
    ModalDriver driver;
    driver.responderDialogo(digitarKeypad(QStringLiteral("100")));
    driver.responder(QMessageBox::Ok);
    escolherFormaPagamento(d.data(), 1);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos().last(), QStringLiteral("Pagamento com dinheiro"));
    QCOMPARE(driver.textos(),
             QStringList{"O valor digitado é inferior ao valor da conta!\nFaltam R$18.80."});
    // Kept as tendered.
    QCOMPARE(textoDe(d.data(), "label_pagamento"), QStringLiteral("100.00"));
    QCOMPARE(textoDe(d.data(), "label_total"), QStringLiteral("118.80"));

    driver.responder(QMessageBox::Ok);
    clicarBotao(d.data(), "pushButton_fecharconta");
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos().last(),
             QStringLiteral("O valor recebido, R$100.00, não cobre a conta de R$118.80: faltam "
                            "R$18.80.\nA conta não foi fechada. Escolha \"Dinheiro\" de novo e "
                            "digite o valor que cobre a conta (sem valor, recebe o valor exato), "
                            "ou divida o pagamento."));
    QVERIFY(!d->getContaFechada());
    QCOMPARE(pedido(), QStringLiteral("108.00|0.00|0.00|0.00|0|1|0|0.00"));

    driver.responderDialogo(digitarKeypad(depois));
    escolherFormaPagamento(d.data(), 1);
    clicarBotao(d.data(), "pushButton_fecharconta");
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos().size(), 2);
    QVERIFY(d->getContaFechada());
    // One cash row of what the bill owes.
    QCOMPARE(pedido(), QStringLiteral("108.00|0.00|0.00|10.80|1|16|1|118.80"));
}

void TstFechamentoMesaValores::abatidoDepoisDoParcial_data()
{
    QTest::addColumn<double>("pago");      // paid in part before the closing opens
    QTest::addColumn<QString>("acao");     // voucher:N, desconto:N (%), sem taxa
    QTest::addColumn<QString>("caixa");    // the box the cashier is shown; empty: none
    QTest::addColumn<QString>("aPagar");   // "Total (R$)" then
    QTest::addColumn<QString>("final");    // pedido() once closed by cheque

    // A bill of 66.00 + 6.60 service.
    QTest::newRow("voucher além do que falta")
        << 60.0 << "voucher:20"
        << "O voucher de R$20.00 passa do valor da conta: R$12.60 serão usados e o resto, R$7.40, "
           "não fica para o cliente.\nUsar o voucher assim ou retirá-lo desta conta?"
        << "0.00" << "66.00|12.60|12.60|6.60|16|16|2|60.00";
    QTest::newRow("desconto além do que falta") << 60.0 << "desconto:20" << "" << "0.00"
                                                << "66.00|12.60|0.00|6.60|16|16|2|60.00";
    // The rate is of the items, not of the items and what was paid.
    QTest::newRow("desconto dentro do que falta") << 30.0 << "desconto:5" << "" << "39.30"
                                                  << "66.00|3.30|0.00|6.60|16|16|2|69.30";
    QTest::newRow("taxa dispensada, pago além dos itens")
        << 70.0 << "sem taxa"
        << "Esta conta já tem R$70.00 pagos (pagamento parcial) e ficaria valendo R$66.00 (itens, "
           "promoção, voucher, desconto, taxa de serviço e couvert): uma conta não vale menos que "
           "o que já foi pago.\nA taxa de serviço não foi dispensada."
        << "2.60" << "66.00|0.00|0.00|6.60|16|16|2|72.60";
    QTest::newRow("taxa dispensada, pago dentro dos itens")
        << 60.0 << "sem taxa" << "" << "6.00" << "66.00|0.00|0.00|0.00|16|16|2|66.00";
}

void TstFechamentoMesaValores::abatidoDepoisDoParcial()
{
    QFETCH(double, pago);
    QFETCH(QString, acao);
    QFETCH(QString, caixa);
    QFETCH(QString, aPagar);
    QFETCH(QString, final);

    int idMesa = 0;
    m_idPedido = abrirContaMesaTeste(*m_db, 9, 66, &idMesa);
    QVERIFY(m_db->exec(QStringLiteral("insert into formapagto (id_pedido, valor, modopagto, data)"
                                      " values (%1, %2, 1, 1)").arg(m_idPedido).arg(pago)));
    m_modelo.reset(modeloFixo({{idMesa, 9, 0, 2, m_idPedido, 66.0, 0.0, "", 0, 0.0}}));
    QScopedPointer<FechamentoTeste> d(new FechamentoTeste);
    d->IniciarTela(0, m_modelo.data(), TipoFechamento::Mesa, 0, 0, QString(), false);
    d->show();
    ModalDriver driver;
    escolherFormaPagamento(d.data(), 4);
    const QString valor = acao.section(QLatin1Char(':'), 1);
    if (acao == QLatin1String("sem taxa")) {
        if (!caixa.isEmpty())
            driver.responder(QMessageBox::Ok);
        filho<QCheckBox>(d.data(), "checkBox_taxaServico")->click();
        // Refused: the box is left unticked.
        QCOMPARE(filho<QCheckBox>(d.data(), "checkBox_taxaServico")->isChecked(), caixa.isEmpty());
    } else {
        driver.responderDialogo(digitarKeypad(valor));
        clicarBotao(d.data(), acao.startsWith(QLatin1String("voucher")) ? "pushButton_voucher"
                                                                       : "pushButton_desconto");
    }
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(textoDe(d.data(), "label_total"), aPagar);
    if (acao.startsWith(QLatin1String("voucher")))
        driver.responderTexto(QStringLiteral("Usar o voucher"));
    escolherFormaPagamento(d.data(), 4);
    clicarBotao(d.data(), "pushButton_fecharconta");
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos().filter(QStringLiteral("R$")).value(0), caixa);
    QVERIFY(d->getContaFechada());
    QCOMPARE(pedido(), final);
}

// The store's service rate is a percentage, as its settings screen says:
// 12 gives 12 % (not a twelfth), written as such by the closing.
void TstFechamentoMesaValores::taxaServicoPercentual()
{
    QVERIFY(m_db->exec(QStringLiteral("update loja set taxa_servico=12")));
    QScopedPointer<FechamentoTeste> d(mesa(27));
    QCOMPARE(textoDe(d.data(), "label_servico"), QStringLiteral("3.24"));
    QCOMPARE(textoDe(d.data(), "label_total"), QStringLiteral("30.24"));
    ModalDriver driver;
    escolherFormaPagamento(d.data(), 4);
    clicarBotao(d.data(), "pushButton_fecharconta");
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QVERIFY(d->getContaFechada());
    QCOMPARE(pedido(), QStringLiteral("27.00|0.00|0.00|3.24|4|16|1|30.24"));
}

QTEST_MAIN(TstFechamentoMesaValores)
#include "tst_fechamentomesavalores.moc"
