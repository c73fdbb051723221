/*
 * Checks two calculations, the selling price from cost and percentage and the text of a quantity,
 * with tables of inputs and expected results. Neither needs widgets or a database, so the tests
 * run without an application object.
 */
#include "stock/precoentrada.h"

#include <QTest>

class TstPrecoEntrada : public QObject
{
    Q_OBJECT
private slots:
    void precoVenda_data();
    void precoVenda();
    void quantidade_data();
    void quantidade();
};

void TstPrecoEntrada::precoVenda_data()
{
    QTest::addColumn<double>("custo");
    QTest::addColumn<double>("percentual");
    QTest::addColumn<double>("venda");
    // The price is rounded up to a whole number: 10 x 1.35 = 13.5 gives 14.
    QTest::newRow("13.50 sobe") << 10.0 << 35.0 << 14.0;
    QTest::newRow("inteiro fica") << 10.0 << 30.0 << 13.0;
    QTest::newRow("0 % com centavos") << double(3.2f) << 0.0 << 4.0;
    QTest::newRow("0 % inteiro") << 3.0 << 0.0 << 3.0;
    // As a float column gives it back: 1.1 is 1.10000002; x 10 is 11.00000024.
    QTest::newRow("ruído do float") << double(1.1f) << 900.0 << 11.0;
    // Marks the other side of the tolerance: float noise is dropped, but a real cent still rounds
    // up.
    QTest::newRow("um centavo a mais") << 10.01 << 0.0 << 11.0;
    QTest::newRow("custo zero") << 0.0 << 35.0 << 0.0;
    QTest::newRow("faixa negativa") << 10.0 << -15.0 << 9.0;
}

void TstPrecoEntrada::precoVenda()
{
    QFETCH(double, custo);
    QFETCH(double, percentual);
    QFETCH(double, venda);
    QCOMPARE(precoVendaFaixa(custo, percentual), venda);
}

void TstPrecoEntrada::quantidade_data()
{
    QTest::addColumn<double>("quant");
    QTest::addColumn<QString>("texto");
    QTest::newRow("inteira") << 12.0 << "12";
    QTest::newRow("meio") << 2.5 << "2.5";
    QTest::newRow("milésimos") << 0.125 << "0.125";
    // Rounded to three decimals this is 1.000, and the trailing zeros go.
    QTest::newRow("além dos milésimos") << 1.0004 << "1";
    QTest::newRow("float de 0.1") << double(0.1f) << "0.1";
    QTest::newRow("zero") << 0.0 << "0";
    // Seven digits, where a default six-digit format would switch to an exponent.
    QTest::newRow("grande") << 1234567.0 << "1234567";
}

void TstPrecoEntrada::quantidade()
{
    QFETCH(double, quant);
    QFETCH(QString, texto);
    QCOMPARE(textoQuantidade(quant), texto);
}

QTEST_APPLESS_MAIN(TstPrecoEntrada)
#include "tst_precoentrada.moc"
