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

QTEST_GUILESS_MAIN(TstRateioContas)
#include "tst_rateiocontas.moc"
