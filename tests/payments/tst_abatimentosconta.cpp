/*
 * Checks how abaterConta shares a bill out among discount, voucher and credit. Each data row gives
 * the bill, the wished reductions and the voucher order, followed by the three amounts that may
 * really come off. The discount passed in already includes the credit, so the discount's own part
 * is what remains above the credit.
 */
#include "payments/abatimentosconta.h"

#include <QTest>

class TstAbatimentosConta : public QObject
{
    Q_OBJECT
private slots:
    void abatimentos_data();
    void abatimentos();
};

// addColumn and QFETCH carry the enum in a QVariant, which needs this declaration ahead of their
// use.
Q_DECLARE_METATYPE(OrdemVoucher)

void TstAbatimentosConta::abatimentos_data()
{
    QTest::addColumn<double>("base");
    QTest::addColumn<double>("desconto");   // the credit included
    QTest::addColumn<double>("cashback");
    QTest::addColumn<double>("voucher");
    QTest::addColumn<OrdemVoucher>("ordem");
    QTest::addColumn<double>("descontoFora");   // the discount that comes off, the credit apart
    QTest::addColumn<double>("voucherFora");
    QTest::addColumn<double>("cashbackFora");

    const OrdemVoucher venda = OrdemVoucher::AntesDoCredito;
    const OrdemVoucher mesa = OrdemVoucher::SoInteiro;
    QTest::newRow("tudo cabe") << 100.0 << 13.0 << 3.0 << 5.0 << venda << 10.0 << 5.0 << 3.0;
    QTest::newRow("voucher maior que a venda") << 12.0 << 0.0 << 0.0 << 20.0 << venda << 0.0
                                               << 12.0 << 0.0;
    QTest::newRow("crédito maior que a conta") << 100.0 << 150.0 << 150.0 << 0.0 << mesa << 0.0
                                               << 0.0 << 100.0;
    QTest::newRow("desconto antes do crédito") << 100.0 << 160.0 << 150.0 << 0.0 << mesa << 10.0
                                               << 0.0 << 90.0;
    // The same bill as in the next row: here the voucher takes 10 of 12 and leaves 2 for the
    // credit.
    QTest::newRow("venda: voucher antes do crédito")
        << 12.0 << 5.0 << 5.0 << 10.0 << venda << 0.0 << 10.0 << 2.0;
    // The credit takes 5 first; the voucher of 10 does not fit in the 7 left, and in this order it
    // is not split.
    QTest::newRow("mesa: crédito antes, voucher só inteiro")
        << 12.0 << 5.0 << 5.0 << 10.0 << mesa << 0.0 << 0.0 << 5.0;
    QTest::newRow("mesa: voucher que cabe inteiro")
        << 20.0 << 5.0 << 5.0 << 10.0 << mesa << 0.0 << 10.0 << 5.0;
    // A discount that replaced the credit's (a coupon without it) spends none of it.
    QTest::newRow("desconto sem o crédito") << 100.0 << 0.0 << 3.0 << 0.0 << mesa << 0.0 << 0.0
                                            << 0.0;
    QTest::newRow("desconto abaixo do crédito") << 100.0 << 2.0 << 3.0 << 0.0 << mesa << 0.0
                                                << 0.0 << 2.0;
    QTest::newRow("desconto maior que a conta") << 50.0 << 80.0 << 0.0 << 0.0 << venda << 50.0
                                                << 0.0 << 0.0;
    // A negative base yields zeros, not negative reductions.
    QTest::newRow("conta já paga") << -5.0 << 3.0 << 3.0 << 2.0 << venda << 0.0 << 0.0 << 0.0;
    QTest::newRow("centavos") << 10.01 << 0.0 << 0.0 << 10.02 << venda << 0.0 << 10.01 << 0.0;
}

// Each part stops at what the bill still owes after the parts before it.
void TstAbatimentosConta::abatimentos()
{
    QFETCH(double, base);
    QFETCH(double, desconto);
    QFETCH(double, cashback);
    QFETCH(double, voucher);
    QFETCH(OrdemVoucher, ordem);
    QFETCH(double, descontoFora);
    QFETCH(double, voucherFora);
    QFETCH(double, cashbackFora);
    const AbatimentosConta a = abaterConta(base, desconto, cashback, voucher, ordem);
    // For doubles QCOMPARE is relative, so an expected 0.0 accepts nothing but exact zero.
    QCOMPARE(a.desconto, descontoFora);
    QCOMPARE(a.voucher, voucherFora);
    QCOMPARE(a.cashback, cashbackFora);
    QCOMPARE(a.descontoTotal(), descontoFora + cashbackFora);
}

// Plain arithmetic needs no application object, hence the APPLESS form.
QTEST_APPLESS_MAIN(TstAbatimentosConta)
#include "tst_abatimentosconta.moc"
