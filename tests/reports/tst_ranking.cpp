// The customer ranking: period picked on two date buttons, ranked by number of
// orders or by their value.

#include "core/relogio.h"
#include "reports/ranking.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/relatoriosteste.h"
#include "support/testdatabase.h"

#include <QAbstractItemModel>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include <memory>

namespace {

// Drives the customer ranking window against rows loaded once, then compares its table as joined
// text. The clock is pinned to noon of this day before each test, so a newly opened window starts
// with both date buttons on it. Each test opens its own window, picks dates or a radio button, and
// reads the table back. The tests only read the shared orders, so their order does not matter; the
// pinned clock is released after the last one.
const QDate kHoje(2026, 3, 15);

// Local time in epoch seconds, the unit of the order times, so adding or subtracting 1 lands just
// across a day's edge.
qint64 instante(const QDate &dia, const QTime &hora)
{
    return QDateTime(dia, hora).toSecsSinceEpoch();
}

// "Pedidos|Cliente|Total (R$)" of each row.
QStringList linhas(Ranking *t)
{
    // A table with no model yet and a model with no rows both give an empty list.
    QStringList r;
    QAbstractItemModel *m = filho<QTableView>(t, "tableView")->model();
    if (!m)
        return r;
    for (int i = 0; i < m->rowCount(); ++i)
        r << QStringLiteral("%1|%2|%3").arg(m->index(i, 0).data().toString(),
                                            m->index(i, 1).data().toString(),
                                            m->index(i, 2).data().toString());
    return r;
}

} // namespace

class TstRanking : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void abertura();
    void ordem_data();
    void ordem();
    void inicioDepoisDoFim();
    void fimAntesDoInicio();

private:
    std::unique_ptr<Ranking> abrir();
    // Created once and kept for the whole run: every window opened by the tests reads the same
    // rows.
    std::unique_ptr<TestDatabase> m_db;
};

void TstRanking::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    const QDate marco(2026, 3, 1), fimMarco(2026, 3, 31);
    // Each numbered marker is filled everywhere it appears, so %4 dates Bruno's large order and
    // the three without a customer. Those three total 27,000, which would lead the ranking by
    // value if customer 0 were counted. Bruno's order of 3 falls at 18:00 today, after the pinned
    // noon.
    QVERIFY(m_db->exec(QStringList{
        "delete from cliente", "delete from pedido",
        "insert into cliente (id_cliente, Nome) values (1,'Ana'),(2,'Bruno'),(3,'Carla')",
        // Ana: three small orders, the first and last second of March among them;
        // Bruno: one large; Carla: only outside March; orders without a customer.
        QStringLiteral("insert into pedido (id_cliente, total, status, horario) values"
                       " (1,10,16,%1),(1,20,32,%2),(1,1000.5,16,%3),(2,1250,16,%4),"
                       " (3,500,16,%5),(3,500,16,%6),(0,9000,16,%4),(0,9000,16,%4),(0,9000,16,%4),"
                       " (2,3,16,%7)")
            .arg(instante(marco, QTime(0, 0)))
            .arg(instante(fimMarco, QTime(23, 59, 59)))
            .arg(instante(QDate(2026, 3, 10), QTime(12, 0)))
            .arg(instante(QDate(2026, 3, 11), QTime(12, 0)))
            .arg(instante(marco, QTime(0, 0)) - 1)
            .arg(instante(fimMarco, QTime(23, 59, 59)) + 1)
            .arg(instante(kHoje, QTime(18, 0)))}));
}

void TstRanking::init()
{
    Relogio::fixar(QDateTime(kHoje, QTime(12, 0)));
}

void TstRanking::cleanupTestCase()
{
    Relogio::liberar();
}

// The caller owns the window, which has no parent and closes when the pointer leaves the test. The
// clock must be pinned first for the date buttons to be predictable.
std::unique_ptr<Ranking> TstRanking::abrir()
{
    std::unique_ptr<Ranking> t(new Ranking(nullptr));
    t->IniciarTela();
    t->show();
    return t;
}

void TstRanking::abertura()
{
    auto t = abrir();
    QCOMPARE(t->windowTitle(), QStringLiteral("Ranking"));
    QCOMPARE(t->objectName(), QStringLiteral("Ranking"));
    QCOMPARE(filho<QLabel>(t.get(), "label")->text(), QStringLiteral("Ranking de Clientes"));
    QCOMPARE(filho<QPushButton>(t.get(), "pushButton_inicio")->text(), QStringLiteral("15/03/26"));
    QCOMPARE(filho<QPushButton>(t.get(), "pushButton_final")->text(), QStringLiteral("15/03/26"));
    // The object names run opposite to the captions: radioButton_valor ranks by number of orders,
    // radioButton_quant by value.
    auto *quantidade = filho<QRadioButton>(t.get(), "radioButton_valor");
    QCOMPARE(quantidade->text(), QStringLiteral("Quantidade de Pedidos"));
    QVERIFY(quantidade->isChecked());
    QCOMPARE(filho<QRadioButton>(t.get(), "radioButton_quant")->text(), QStringLiteral("Valor total"));
    // Empty although an order exists for today: opening the window lists nothing by itself.
    QCOMPARE(linhas(t.get()), QStringList());
}

void TstRanking::ordem_data()
{
    QTest::addColumn<QString>("radio");
    QTest::addColumn<QStringList>("esperadas");
    // Ana has 10 + 20 + 1000.5 = 1,030.50 in three orders, Bruno 1250 + 3 = 1,253.00 in two, so
    // the two criteria give opposite orders.
    QTest::newRow("quantidade") << "radioButton_valor"
                                << QStringList{"3|Ana|1,030.50", "2|Bruno|1,253.00"};
    QTest::newRow("valor") << "radioButton_quant"
                           << QStringList{"2|Bruno|1,253.00", "3|Ana|1,030.50"};
}

// March: both bounds counted, customer 0 and orders outside left out.
void TstRanking::ordem()
{
    QFETCH(QString, radio);
    QFETCH(QStringList, esperadas);
    auto t = abrir();
    QVERIFY(escolherDataNoBotao(t.get(), "pushButton_inicio", QDate(2026, 3, 1)));
    QVERIFY(escolherDataNoBotao(t.get(), "pushButton_final", QDate(2026, 3, 31)));
    QCOMPARE(filho<QPushButton>(t.get(), "pushButton_inicio")->text(), QStringLiteral("01/03/26"));
    QCOMPARE(filho<QPushButton>(t.get(), "pushButton_final")->text(), QStringLiteral("31/03/26"));
    // For the "quantidade" row this button is already checked, so the selection stays as it was on
    // opening.
    filho<QRadioButton>(t.get(), qPrintable(radio))->click();
    QCOMPARE(linhas(t.get()), esperadas);
    QAbstractItemModel *m = filho<QTableView>(t.get(), "tableView")->model();
    // The extra parentheses keep the commas of the braced lists from being split into macro
    // arguments.
    QCOMPARE((QStringList{m->headerData(0, Qt::Horizontal).toString(),
                          m->headerData(1, Qt::Horizontal).toString(),
                          m->headerData(2, Qt::Horizontal).toString()}),
             (QStringList{"Pedidos", "Cliente", "Total (R$)"}));
}

// A start picked after the end takes the whole of that day.
void TstRanking::inicioDepoisDoFim()
{
    auto t = abrir();
    QVERIFY(escolherDataNoBotao(t.get(), "pushButton_inicio", QDate(2026, 3, 31)));
    QCOMPARE(filho<QPushButton>(t.get(), "pushButton_final")->text(), QStringLiteral("31/03/26"));
    // Only Ana's order at 23:59:59 is in; Carla's, one second later, belongs to April.
    QCOMPARE(linhas(t.get()), QStringList{"1|Ana|20.00"});
}

// An end picked before the start takes the whole of that day.
void TstRanking::fimAntesDoInicio()
{
    auto t = abrir();
    QVERIFY(escolherDataNoBotao(t.get(), "pushButton_final", QDate(2026, 3, 1)));
    QCOMPARE(filho<QPushButton>(t.get(), "pushButton_inicio")->text(), QStringLiteral("01/03/26"));
    // Ana's order at 00:00:00 is in, and Carla's, one second earlier, is out.
    QCOMPARE(linhas(t.get()), QStringList{"1|Ana|10.00"});
    // Today's own order, once the period is today.
    QVERIFY(escolherDataNoBotao(t.get(), "pushButton_final", kHoje));
    QVERIFY(escolherDataNoBotao(t.get(), "pushButton_inicio", kHoje));
    // The 18:00 order counts with the clock at noon: the period runs to the end of the day, not to
    // the current time.
    QCOMPARE(linhas(t.get()), QStringList{"1|Bruno|3.00"});
}

QTEST_MAIN(TstRanking)
#include "tst_ranking.moc"
