/*
 * Checks the card totals per brand that the GestaoBandeiras screen shows for a range of days.
 * initTestCase fixes the clock and fills the database once, with payments placed on the edges of
 * the day; the tests add no rows of their own, so they don't depend on each other. A test opens
 * its own screen, picks days through escolher and reads the table back through totais.
 */
#include "core/relogio.h"
#include "payments/gestaobandeiras.h"
#include "support/filho.h"
#include "support/testdatabase.h"

#include <QCalendarWidget>
#include <QTableView>
#include <QTest>

namespace {
const QDate kHoje(2024, 3, 5);

// Local time turned into epoch seconds, the form in which both the order's time and the payment's
// time are stored here.
qint64 em(const QDate &dia, const QTime &hora) { return QDateTime(dia, hora).toSecsSinceEpoch(); }

// Brand -> total, as the table shows it.
QMap<QString, double> totais(GestaoBandeiras &t)
{
    QMap<QString, double> m;
    auto *model = filho<QTableView>(&t, "tableView")->model();
    // A table with no model yet reads as an empty map, the same as a model with no rows.
    if (!model)
        return m;
    for (int r = 0; r < model->rowCount(); ++r)
        m[model->index(r, 0).data().toString()] = model->index(r, 1).data().toDouble();
    return m;
}

// Picks a day on a calendar as a click does.
void escolher(GestaoBandeiras &t, const char *calendario, const QDate &dia)
{
    auto *c = filho<QCalendarWidget>(&t, calendario);
    // setSelectedDate does not emit clicked, so the signal is sent by hand, and only after the
    // date is set, for a slot that reads the calendar's selection.
    c->setSelectedDate(dia);
    emit c->clicked(dia);
}
} // namespace

class TstGestaoBandeiras : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void mesmoDia();
    void fimAntesDoInicio();
    void pagoNoDiaConta();
    void soFinalNaAbertura();

private:
    void pagamento(int pedido, qint64 horarioPedido, int modo, int bandeira, double valor);
    QScopedPointer<TestDatabase> m_db;
};

void TstGestaoBandeiras::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    // Fixed before a screen is built, so that what Relogio gives as today is kHoje on whatever day
    // the test runs.
    Relogio::fixar(QDateTime(kHoje, QTime(15, 0)));
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("delete from bandeira_cartaocredito"),
        QStringLiteral("insert into bandeira_cartaocredito (id_bandeira, nomebandeira) values "
                       "(1, 'Visa'), (2, 'Master'), (3, 'Elo')")}));
    // The first and the last second of the day: Visa reaches 10 + 5.5 = 15.5 only if both ends of
    // the range are included.
    pagamento(1, em(kHoje, QTime(0, 0, 0)), 2, 1, 10);
    pagamento(2, em(kHoje, QTime(23, 59, 59)), 2, 1, 5.5);
    pagamento(3, em(kHoje, QTime(12, 0)), 2, 2, 1200);
    pagamento(4, em(kHoje, QTime(12, 0)), 1, 3, 99);       // cash with a brand id
    pagamento(5, em(kHoje, QTime(12, 0)), 2, 99, 7);       // unknown brand
    // pagamento stores one time for both the order and its payment; the update below then moves
    // only the payment to 01:00 of kHoje.
    pagamento(6, em(kHoje.addDays(-1), QTime(23, 59, 59)), 2, 3, 40);  // ordered the day before
    pagamento(7, em(kHoje.addDays(1), QTime(0, 0, 0)), 2, 2, 3);
    // Paid today, ordered the day before.
    QVERIFY(m_db->exec(QStringLiteral("update formapagto set data=%1 where id_pedido=6").arg(em(kHoje, QTime(1, 0)))));
}

void TstGestaoBandeiras::cleanupTestCase()
{
    // The fixed time is global state, so it is given back when the tests end.
    Relogio::liberar();
}

// A QVERIFY that fails in here returns from this helper only: the caller goes on, with the test
// already marked as failed.
void TstGestaoBandeiras::pagamento(int pedido, qint64 horarioPedido, int modo, int bandeira, double valor)
{
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into pedido (id_pedido, status, horario) values (%1, 16, %2)")
            .arg(pedido).arg(horarioPedido),
        QStringLiteral("insert into formapagto (id_pedido, modopagto, id_bandeira, valor, data) "
                       "values (%1, %2, %3, %4, %5)").arg(pedido).arg(modo).arg(bandeira).arg(valor).arg(horarioPedido)}));
}

void TstGestaoBandeiras::mesmoDia()
{
    GestaoBandeiras t;
    QVERIFY(totais(t).isEmpty());   // nothing runs before a click
    escolher(t, "calendarWidget_inicio", kHoje);
    escolher(t, "calendarWidget_final", kHoje);
    const QMap<QString, double> m = totais(t);
    // A card of a brand the store does not have is still card money.
    QCOMPARE(m.keys(), (QStringList{"Elo", "Master", "Outras", "Visa"}));
    QCOMPARE(m["Outras"], 7.0);
    // The cash payment of 99 carries Elo's id too; counted by brand alone, the total would be 139.
    QCOMPARE(m["Elo"], 40.0);
    QCOMPARE(m["Visa"], 15.5);
    QCOMPARE(m["Master"], 1200.0);
    auto *model = filho<QTableView>(&t, "tableView")->model();
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Bandeira"));
    QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Total (R$)"));
}

void TstGestaoBandeiras::fimAntesDoInicio()
{
    GestaoBandeiras t;
    escolher(t, "calendarWidget_inicio", kHoje);
    escolher(t, "calendarWidget_final", kHoje);
    QVERIFY(!totais(t).isEmpty());
    // The table held totals a moment ago, so an end before the start has to clear it, not just
    // skip the new search.
    escolher(t, "calendarWidget_final", kHoje.addDays(-1));
    QVERIFY(totais(t).isEmpty());
}

// A card payment counts on the day it was taken, whatever the order's day.
void TstGestaoBandeiras::pagoNoDiaConta()
{
    GestaoBandeiras t;
    escolher(t, "calendarWidget_inicio", kHoje);
    escolher(t, "calendarWidget_final", kHoje.addDays(1));
    const QMap<QString, double> m = totais(t);
    QCOMPARE(m["Elo"], 40.0);
    // The 1200 of kHoje plus the 3 taken at the first second of the next day.
    QCOMPARE(m["Master"], 1203.0);
    escolher(t, "calendarWidget_inicio", kHoje.addDays(-1));
    escolher(t, "calendarWidget_final", kHoje.addDays(-1));
    // Order 6 belongs to this day, but its 40 was paid on kHoje, so the day has no card money.
    QVERIFY(totais(t).isEmpty());
}

void TstGestaoBandeiras::soFinalNaAbertura()
{
    GestaoBandeiras t;
    // The start calendar is not touched: the range the screen opens with must already reach back
    // to the midnight of kHoje, when 10 of Visa's 15.5 was paid.
    escolher(t, "calendarWidget_final", kHoje.addDays(1));
    const QMap<QString, double> m = totais(t);
    QCOMPARE(m["Visa"], 15.5);
    QCOMPARE(m["Master"], 1203.0);
}

QTEST_MAIN(TstGestaoBandeiras)
#include "tst_gestaobandeiras.moc"
