// The happy-hour rule, and the online price of happy-hour items sent by it.

#include "core/relogio.h"
#include "online/happyhour.h"
#include "support/servidorhttp.h"
#include "support/testdatabase.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQueryModel>
#include <QTest>

#include <memory>

namespace {

// Reads the date and time in the machine's local zone, as the QDateTime values used for "now" do.
qint64 epoch(const QDate &d, const QTime &t)
{
    return QDateTime(d, t).toSecsSinceEpoch();
}

// A happy hour is stored as two moments that carry two facts each: the first gives the starting
// date and the daily start time, the second the last date and the daily end time. Tests combine
// kDe with the start time and kAte with the end time.
const QDate kDe(2026, 3, 2);    // a Monday
const QDate kAte(2026, 3, 31);  // a Tuesday

} // namespace

// Checks the rule by itself in vigente(), then the prices that reach the service. The database
// lasts for the whole run, while the server, the price rows and the clock are set up again around
// each data row.
class TstHappyHourOnline : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void vigente_data();
    void vigente();
    void precoDoItem_data();
    void precoDoItem();
    void todosOsItens();

private:
    // Gives the price text of the i-th recorded request, counted from 0.
    QString precoEnviado(int i) const;

    std::unique_ptr<TestDatabase> m_db;
    // Created in init() and deleted in cleanup(), so request counts start from zero in each row.
    ServidorHttp *m_servidor = nullptr;
};

// If this fails, Qt Test skips the test functions, so they can use m_db without checking it.
void TstHappyHourOnline::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
}

void TstHappyHourOnline::cleanupTestCase()
{
    m_db.reset();
}

void TstHappyHourOnline::init()
{
    // Promotions and holidays inserted by an earlier row would change the price, so the tables are
    // emptied first. PZ1 costs 30, or 20 in happy hour; CH2 costs 8.50, or 6.
    QVERIFY(m_db->exec(QStringList{
        "delete from promocao", "delete from feriado", "delete from preco",
        "insert into preco (id_preco, id, preco, promocao) values (1, 'PZ1', 30, 20),"
        " (2, 'CH2', 8.5, 6)"}));
    m_servidor = new ServidorHttp(this);
    QVERIFY(m_servidor->ok());
    m_servidor->rota("PUT", "/itens/pricebypdv", 200, R"({"status": true})");
    qputenv("PDV_ONLINE_URL", m_servidor->url().toUtf8());
}

void TstHappyHourOnline::cleanup()
{
    qunsetenv("PDV_ONLINE_URL");
    delete m_servidor;
    m_servidor = nullptr;
    // A clock left fixed would carry this row's moment into the next one.
    Relogio::liberar();
}

QString TstHappyHourOnline::precoEnviado(int i) const
{
    // value(i) yields a default request when i is out of range, so a missing request reads as
    // empty text and fails the comparison instead of crashing.
    return QJsonDocument::fromJson(m_servidor->pedidos().value(i).corpo)
        .object()
        .value("preco")
        .toString();
}

// semana is a bit mask with Monday as the lowest bit: Tuesday is 2, Sunday is 64, and 127 covers
// the seven days.
void TstHappyHourOnline::vigente_data()
{
    QTest::addColumn<qint64>("inicio");
    QTest::addColumn<qint64>("fim");
    QTest::addColumn<int>("semana");
    QTest::addColumn<QDateTime>("agora");
    QTest::addColumn<bool>("vigente");

    const qint64 i18 = epoch(kDe, QTime(18, 0));
    const qint64 f20 = epoch(kAte, QTime(20, 0));
    const QDate terca(2026, 3, 10);
    // Both ends are inclusive to the second: 20:00:00 is still in force and 20:00:01 is not.
    QTest::newRow("início exato") << i18 << f20 << 127 << QDateTime(terca, QTime(18, 0)) << true;
    QTest::newRow("fim exato") << i18 << f20 << 127 << QDateTime(terca, QTime(20, 0)) << true;
    QTest::newRow("um segundo depois") << i18 << f20 << 127 << QDateTime(terca, QTime(20, 0, 1)) << false;
    QTest::newRow("um segundo antes") << i18 << f20 << 127 << QDateTime(terca, QTime(17, 59, 59)) << false;
    QTest::newRow("domingo listado") << i18 << f20 << 64 << QDateTime(QDate(2026, 3, 8), QTime(19, 0)) << true;
    QTest::newRow("segunda fora") << i18 << f20 << 64 << QDateTime(QDate(2026, 3, 9), QTime(19, 0)) << false;
    QTest::newRow("primeiro dia") << i18 << f20 << 127 << QDateTime(kDe, QTime(19, 0)) << true;
    QTest::newRow("último dia") << i18 << f20 << 127 << QDateTime(kAte, QTime(19, 0)) << true;
    QTest::newRow("antes das datas") << i18 << f20 << 127 << QDateTime(kDe.addDays(-1), QTime(19, 0)) << false;
    QTest::newRow("depois das datas") << i18 << f20 << 127 << QDateTime(kAte.addDays(1), QTime(19, 0)) << false;
    // A zero at either end means that no happy hour is in force, whatever the other end says.
    QTest::newRow("início 0") << qint64(0) << f20 << 127 << QDateTime(terca, QTime(0, 0)) << false;
    QTest::newRow("fim 0") << i18 << qint64(0) << 127 << QDateTime(terca, QTime(19, 0)) << false;

    // 22:00 to 02:00 on Tuesdays only.
    const qint64 i22 = epoch(kDe, QTime(22, 0));
    const qint64 f02 = epoch(kAte, QTime(2, 0));
    QTest::newRow("noite, 23h") << i22 << f02 << 2 << QDateTime(terca, QTime(23, 0)) << true;
    // The hours after midnight belong to the evening before. Wednesday at 01:00 is still Tuesday's
    // night and passes mask 2, while Tuesday at 01:00 began on Monday and does not.
    QTest::newRow("noite, 1h do dia seguinte") << i22 << f02 << 2 << QDateTime(terca.addDays(1), QTime(1, 0)) << true;
    QTest::newRow("noite, 2h do dia seguinte") << i22 << f02 << 2 << QDateTime(terca.addDays(1), QTime(2, 0)) << true;
    QTest::newRow("noite, 3h do dia seguinte") << i22 << f02 << 2 << QDateTime(terca.addDays(1), QTime(3, 0)) << false;
    QTest::newRow("noite, 1h de terça (começou na segunda)") << i22 << f02 << 2 << QDateTime(terca, QTime(1, 0)) << false;
    QTest::newRow("noite, 21h") << i22 << f02 << 2 << QDateTime(terca, QTime(21, 0)) << false;
    // The last date limits the evening on which the period starts. The night of Tuesday 31 March
    // therefore still counts at 01:00 on 1 April.
    QTest::newRow("noite do último dia, madrugada seguinte")
        << i22 << f02 << 2 << QDateTime(kAte.addDays(1), QTime(1, 0)) << true;
}

void TstHappyHourOnline::vigente()
{
    QFETCH(qint64, inicio);
    QFETCH(qint64, fim);
    QFETCH(int, semana);
    QFETCH(QDateTime, agora);
    QFETCH(bool, vigente);
    // The moment is passed in, so this test needs no fixed clock.
    QCOMPARE(happyHourVigente(inicio, fim, semana, agora), vigente);
}

// Outside the period and on holidays the item is still sent, at its normal price of 30.00.
void TstHappyHourOnline::precoDoItem_data()
{
    QTest::addColumn<QDateTime>("agora");
    QTest::addColumn<bool>("feriado");
    QTest::addColumn<QString>("preco");
    const QDate terca(2026, 3, 10);
    QTest::newRow("dentro") << QDateTime(terca, QTime(23, 30)) << false << "20.00";
    QTest::newRow("madrugada seguinte") << QDateTime(terca.addDays(1), QTime(1, 30)) << false << "20.00";
    QTest::newRow("fora") << QDateTime(terca, QTime(12, 0)) << false << "30.00";
    QTest::newRow("feriado") << QDateTime(terca, QTime(23, 30)) << true << "30.00";
}

void TstHappyHourOnline::precoDoItem()
{
    QFETCH(QDateTime, agora);
    QFETCH(bool, feriado);
    QFETCH(QString, preco);
    // The promotion runs from 22:00 to 02:00 on Tuesdays and its own preco is 0. The 20.00
    // expected in happy hour comes from the promocao column of table preco.
    QVERIFY(m_db->exec(QStringLiteral("insert into promocao (idPreco, tipoPromo, nItens, startDate,"
                                      " endDate, diaSemana, preco) values (1, 2, 0, %1, %2, 2, 0)")
                           .arg(epoch(kDe, QTime(22, 0)))
                           .arg(epoch(kAte, QTime(2, 0)))));
    // Holidays are stored as day and month without a year, here "10/03".
    if (feriado)
        QVERIFY(m_db->exec(QStringLiteral("insert into feriado (data, descricao) values ('%1', 'x')")
                               .arg(agora.toString("dd/MM"))));
    Relogio::fixar(agora);
    QSqlQueryModel model;
    // Row 0 is a position in the model, which the call fills, and 42 is the store. Only PZ1 has a
    // promotion, so the model holds one row.
    QVERIFY(updateItemHH(0, 42, &model));
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(m_servidor->pedidos().size(), 1);
    // The service gets the product's text code, not the numeric id_preco, and the price as text
    // with two decimals.
    QCOMPARE(QJsonDocument::fromJson(m_servidor->pedidos().first().corpo).object(),
             (QJsonObject{{"id", "PZ1"}, {"preco", preco}, {"id_pizzaria", 42}}));

    // Store 0 and a row past the end send nothing.
    QVERIFY(!updateItemHH(0, 0, &model));
    QVERIFY(!updateItemHH(1, 42, &model));
    // Still the one request from the first call.
    QCOMPARE(m_servidor->pedidos().size(), 1);
}

void TstHappyHourOnline::todosOsItens()
{
    // A Tuesday at 19:00 lies inside the 18:00 to 20:00 promotions inserted further down.
    Relogio::fixar(QDateTime(QDate(2026, 3, 10), QTime(19, 0)));
    QSqlQueryModel model;
    QVERIFY(updatePricesHH(42, &model));   // no happy hour: nothing to send
    QCOMPARE(m_servidor->pedidos().size(), 0);

    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into promocao (idPreco, tipoPromo, nItens, startDate, endDate,"
                       " diaSemana, preco) values (1, 2, 0, %1, %2, 127, 0), (2, 2, 0, %1, %2, 127, 0)")
            .arg(epoch(kDe, QTime(18, 0)))
            .arg(epoch(kAte, QTime(20, 0)))}));
    QVERIFY(updatePricesHH(42, &model));
    QCOMPARE(m_servidor->pedidos().size(), 2);
    QCOMPARE(precoEnviado(0), QStringLiteral("20.00"));
    QCOMPARE(precoEnviado(1), QStringLiteral("6.00"));

    // Stops at the first refusal.
    ServidorHttp::Resposta nao;
    nao.corpo = R"({"status": false})";
    // Replaces the accepting reply that init() set for the same route.
    m_servidor->rota("PUT", "/itens/pricebypdv", {nao});
    QVERIFY(!updatePricesHH(42, &model));
    // Two requests from the accepted run plus one refused: the second item was not tried.
    QCOMPARE(m_servidor->pedidos().size(), 3);
}

QTEST_MAIN(TstHappyHourOnline)
#include "tst_happyhouronline.moc"
