// An order's credits over a sequence of prints, spends and undone orders:
// each customer's unspent credit is what was earned minus what came off
// bills, whatever the order.

#include "core/relogio.h"
#include "data/queryutility_vouchers.h"
#include "support/testdatabase.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

namespace {
const QString kLigado = QStringLiteral("1");
const QString kDias = QStringLiteral("30");
// The order that earns (a table's bill, customers 1 and 2) and two that spend.
const int kMesa = 50;
}

class TstCreditoCashback : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void sequencia_data();
    void sequencia();
    void desligadoNaoMudaCredito();

private:
    double soma(int cliente, bool usado)
    {
        return m_db->valor(QStringLiteral("select coalesce(sum(valor), 0) from cashback where"
                                          " idCliente=%1 and dataUso%2")
                               .arg(cliente)
                               .arg(usado ? QStringLiteral("<>0") : QStringLiteral("=0")))
            .toDouble();
    }

    QScopedPointer<TestDatabase> m_db;
};

void TstCreditoCashback::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    Relogio::fixar(QDateTime(QDate(2026, 6, 12), QTime(20, 0)));
}

void TstCreditoCashback::cleanupTestCase()
{
    Relogio::liberar();
}

void TstCreditoCashback::init()
{
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("delete from cashback"), QStringLiteral("delete from pedido"),
        QStringLiteral("delete from cliente"),
        QStringLiteral("insert into cliente (id_cliente, nome) values (1, 'Ana'), (2, 'Beto')"),
        QStringLiteral("insert into pedido (id_pedido, total, status) values (50, 100, 1),"
                       " (900, 10, 16), (901, 10, 16)")}));
}

void TstCreditoCashback::sequencia_data()
{
    // Steps: "ganho V" the table's bill printed or closed with a credit of V
    // for customers 1 and 2; "gasto C V P" customer C spends V at order P;
    // "desfaz P" order P deleted; "cancela P" order P cancelled (its status,
    // then undone).
    QTest::addColumn<QStringList>("passos");
    QTest::addColumn<double>("livre1");
    QTest::addColumn<double>("usado1");
    QTest::addColumn<double>("livre2");
    QTest::addColumn<double>("jaUsado");   // told by the last undo
    QTest::newRow("impressa de novo, igual")
        << QStringList{"ganho 10", "gasto 1 3 900", "ganho 10"} << 2.0 << 3.0 << 5.0 << 0.0;
    QTest::newRow("impressa de novo, maior")
        << QStringList{"ganho 10", "gasto 1 3 900", "ganho 14"} << 4.0 << 3.0 << 7.0 << 0.0;
    QTest::newRow("impressa de novo, menor que o gasto")
        << QStringList{"ganho 10", "gasto 1 5 900", "ganho 4"} << 0.0 << 5.0 << 2.0 << 0.0;
    QTest::newRow("gasto em duas vendas, impressa de novo")
        << QStringList{"ganho 10", "gasto 1 1 900", "gasto 1 2 901", "ganho 10"}
        << 2.0 << 3.0 << 5.0 << 0.0;
    QTest::newRow("venda que gastou desfeita")
        << QStringList{"ganho 10", "gasto 1 3 900", "desfaz 900", "ganho 10"}
        << 5.0 << 0.0 << 5.0 << 0.0;
    QTest::newRow("pedido que ganhou desfeito, parte gasta")
        << QStringList{"ganho 10", "gasto 1 3 900", "desfaz 50"} << 0.0 << 3.0 << 0.0 << 3.0;
    QTest::newRow("desfeito duas vezes")
        << QStringList{"ganho 10", "desfaz 50", "desfaz 50"} << 0.0 << 0.0 << 0.0 << 0.0;
    // The credit spent came from an order cancelled since: it is not given back.
    QTest::newRow("gasto de um pedido cancelado depois")
        << QStringList{"ganho 10", "gasto 1 3 900", "cancela 50", "desfaz 900"}
        << 0.0 << 0.0 << 0.0 << 0.0;
}

void TstCreditoCashback::sequencia()
{
    QFETCH(QStringList, passos);
    QFETCH(double, livre1);
    QFETCH(double, usado1);
    QFETCH(double, livre2);
    QFETCH(double, jaUsado);
    QSqlDatabase db = QSqlDatabase::database();
    double avisado = 0;
    for (const QString &passo : qAsConst(passos)) {
        const QStringList p = passo.split(QLatin1Char(' '));
        QVERIFY(db.transaction());
        bool ok = false;
        if (p[0] == "ganho") {
            ok = QueryUtility::UpdateCashback(kMesa, p[1].toDouble(), kLigado, {1, 2});
        } else if (p[0] == "gasto") {
            const int cliente = p[1].toInt();
            const double lido = QueryUtility::LerValorCashback(kDias, {cliente}, kLigado);
            ok = QueryUtility::GastarCashback(kDias, {cliente}, kLigado, lido, p[2].toDouble(),
                                              nullptr, p[3].toInt())
                 == QueryUtility::GastoCashback::Gasto;
        } else if (p[0] == "cancela") {
            QSqlQuery status;
            ok = status.exec(QStringLiteral("update pedido set status=32 where id_pedido=%1")
                                 .arg(p[1].toInt()))
                 && QueryUtility::DesfazerCashback(p[1].toInt(), &avisado);
        } else {
            ok = QueryUtility::DesfazerCashback(p[1].toInt(), &avisado);
        }
        QVERIFY2(ok, qPrintable(passo));
        QVERIFY(db.commit());
    }
    QCOMPARE(soma(1, false), livre1);
    QCOMPARE(soma(1, true), usado1);
    QCOMPARE(soma(2, false), livre2);
    QCOMPARE(avisado, jaUsado);
    QCOMPARE(m_db->contar(QStringLiteral("cashback"), QStringLiteral("valor<=0")), 0);
}

// With cashback off a print writes no credit, and an order undone still
// undoes the credit it has.
void TstCreditoCashback::desligadoNaoMudaCredito()
{
    QVERIFY(QueryUtility::UpdateCashback(kMesa, 10, kLigado, {1}));
    QVERIFY(QueryUtility::UpdateCashback(kMesa, 20, QStringLiteral("0"), {1, 2}));
    QCOMPARE(soma(1, false), 10.0);
    QCOMPARE(soma(2, false), 0.0);
    double avisado = -1;
    QVERIFY(QueryUtility::DesfazerCashback(kMesa, &avisado));
    QCOMPARE(avisado, 0.0);
    QCOMPARE(m_db->contar(QStringLiteral("cashback")), 0);
}

QTEST_MAIN(TstCreditoCashback)
#include "tst_creditocashback.moc"
