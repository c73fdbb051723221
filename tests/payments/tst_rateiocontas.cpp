// Several account orders paid together: each order gets its own share of the
// payments taken, served in the list's order (oldest first).

#include "payments/rateiocontas.h"

#include <QTest>

namespace {

// "order:payment=value/change ..." of every share, orders by index.
QString texto(const QVector<QVector<ParteRateio>> &partes)
{
    QStringList t;
    for (int k = 0; k < partes.size(); ++k)
        for (const ParteRateio &p : partes.at(k))
            t << QStringLiteral("%1:%2=%3/%4").arg(k).arg(p.pagamento).arg(p.valor).arg(p.troco);
    return t.join(QLatin1Char(' '));
}

QVector<qint64> lista(const QString &s)
{
    QVector<qint64> v;
    for (const QString &x : s.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        v << x.toLongLong();
    return v;
}

} // namespace

class TstRateioContas : public QObject
{
    Q_OBJECT
private slots:
    void ratear_data();
    void ratear();
    void abatimento_data();
    void abatimento();
};

void TstRateioContas::ratear_data()
{
    QTest::addColumn<QString>("devidos");      // cents, list order
    QTest::addColumn<QString>("pagamentos");   // cents, as taken
    QTest::addColumn<QString>("trocos");
    QTest::addColumn<QString>("partes");
    QTest::newRow("um pagamento, três pedidos") << "3500 1320 2700" << "7520" << "0"
                                                << "0:0=3500/0 1:0=1320/0 2:0=2700/0";
    QTest::newRow("dinheiro com troco vai na última parte") << "3500 1320" << "4820" << "5180"
                                                            << "0:0=3500/0 1:0=1320/5180";
    QTest::newRow("dividido: o mais antigo leva o primeiro")
        << "3500 1320 2700" << "5000 2520" << "0 0"
        << "0:0=3500/0 1:0=1320/0 2:0=180/0 2:1=2520/0";
    QTest::newRow("um pagamento por pedido") << "3500 1320" << "3500 1320" << "0 0"
                                             << "0:0=3500/0 1:1=1320/0";
    // A discount at the closing: the newest order takes less, or nothing.
    QTest::newRow("abaixo do devido") << "3500 1320 2700" << "4000" << "0"
                                      << "0:0=3500/0 1:0=500/0";
    QTest::newRow("acima do devido vai no último") << "3500 1320" << "5000" << "0"
                                                   << "0:0=3500/0 1:0=1500/0";
    QTest::newRow("pedido sem nada a pagar") << "3500 0 2700" << "6200" << "0"
                                             << "0:0=3500/0 2:0=2700/0";
    QTest::newRow("pagamento vazio pulado") << "1000" << "0 1000" << "0 0" << "0:1=1000/0";
    QTest::newRow("nada pago") << "1000 2000" << "" << "" << "";
}

void TstRateioContas::ratear()
{
    QFETCH(QString, devidos);
    QFETCH(QString, pagamentos);
    QFETCH(QString, trocos);
    const auto partes = ratearPagamentos(lista(devidos), lista(pagamentos), lista(trocos));
    QCOMPARE(partes.size(), lista(devidos).size());
    QTEST(texto(partes), "partes");
}

// What a closing took off the orders paid together, shared out to the cent.
void TstRateioContas::abatimento_data()
{
    QTest::addColumn<QString>("devidos");   // cents, list order
    QTest::addColumn<double>("taxa");
    QTest::addColumn<int>("voucher");       // cents
    QTest::addColumn<int>("abatido");       // cents: what the closing charged less
    QTest::addColumn<QString>("partes");
    QTest::newRow("taxa de uma conta") << "4837" << 10.0 << 0 << 484 << "484";
    // 7 % of 10.05, 20.10 and 30.15 is 0.7035, 1.407 and 2.1105: each order
    // rounded alone would give 0.70 three times, 2.10, not the 2.11 charged.
    QTest::newRow("meios centavos somam o desconto") << "1005 1005 1005" << 7.0 << 0 << 211
                                                     << "70 71 70";
    QTest::newRow("voucher pelo que cada um deve") << "4000 2500" << 0.0 << 1000 << 1000
                                                   << "615 385";
    QTest::newRow("taxa e voucher") << "4000 2500" << 10.0 << 1000 << 1650 << "1015 635";
    // Nothing past what an order owes, its rest on the others.
    QTest::newRow("além do devido") << "4000 2500" << 150.0 << 0 << 6500 << "4000 2500";
    QTest::newRow("pedido que nada deve") << "4000 0 2500" << 10.0 << 0 << 650 << "400 0 250";
    QTest::newRow("nada abatido") << "4000 2500" << 0.0 << 0 << 0 << "0 0";
}

void TstRateioContas::abatimento()
{
    QFETCH(QString, devidos);
    QFETCH(double, taxa);
    QFETCH(int, voucher);
    QFETCH(int, abatido);
    QStringList t;
    for (qint64 p : repartirAbatimento(lista(devidos), taxa, voucher, abatido))
        t << QString::number(p);
    QTEST(t.join(QLatin1Char(' ')), "partes");
}

QTEST_GUILESS_MAIN(TstRateioContas)
#include "tst_rateiocontas.moc"
