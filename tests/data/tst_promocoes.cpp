/*
 * Checks the promotion and coupon queries of QueryUtility: happy hours by weekday and time window,
 * quantity promotions, and coupons by kind and expiry. Before each test, init fixes the clock at
 * noon on Friday 15 March 2024 and rebuilds the tables, so tests may insert freely and do not
 * depend on their order. A test that needs another moment fixes the clock again after init. Where
 * a query answers through both a return value and an output, the output is first filled with a
 * marker, to tell "left alone" from "emptied".
 */
#include "core/relogio.h"
#include "data/queryutility_promocoes.h"
#include "support/testdatabase.h"

#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTest>

// March 2024: the 15th is a Friday, the 17th a Sunday, the 18th a Monday.
static qint64 segundos(int dia, int hora, int minuto = 0, int mes = 3)
{
    // Built in local time like the fixed clock, so both sides of a comparison shift together in
    // any time zone.
    return QDateTime(QDate(2024, mes, dia), QTime(hora, minuto)).toSecsSinceEpoch();
}

class TstPromocoes : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void happyHour_data();
    void happyHour();
    void promocoesPorQuantidade();
    void precoEQuantidadeDaEntrada();

    void cuponsValidos_data();
    void cuponsValidos();
    void cupomPrimeiraCompra_data();
    void cupomPrimeiraCompra();

private:
    bool cupom(int modo, qint64 validade);
    QScopedPointer<TestDatabase> m_db;
};

void TstPromocoes::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
}

void TstPromocoes::cleanupTestCase()
{
    Relogio::liberar();
}

// QTest calls this before each data row too, so a holiday or coupon inserted for one row is gone
// by the next.
void TstPromocoes::init()
{
    Relogio::fixar(QDateTime(QDate(2024, 3, 15), QTime(12, 0)));
    // The happy hour rows carry price 0.0; the expected 35.50 and 20.00 come from the promocao
    // column of preco. Their startDate and endDate do double duty: the dates bound the period and
    // the times of day bound the daily window. Price 3 has no happy hour and no menu entry.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("delete from promocao"), QStringLiteral("delete from feriado"),
        QStringLiteral("delete from cupom"), QStringLiteral("delete from pedido"),
        QStringLiteral("delete from cardapio"), QStringLiteral("delete from preco"),
        QStringLiteral("insert into preco (id_preco, id_item, id_tamanho, id, preco, promocao,"
                       " quantpromo) values (1, 1, 1, '101', 50.00, 35.50, 3),"
                       " (2, 1, 2, '102', 30.00, 20.00, 0), (3, 2, 1, '103', 9.00, 0, 0)"),
        QStringLiteral("insert into cardapio (id_cardapio, id_menu, id_preco, ativo) values"
                       " (10, 1, 1, 1), (11, 1, 2, 1)"),
        // Line 1: Sundays 18:00 to 20:00 for the whole of March.
        // Line 2: every day 22:00 to 02:00, same period.
        QStringLiteral("insert into promocao (idPreco, tipoPromo, nItens, startDate, endDate,"
                       " diaSemana, preco) values (1, 2, 0, %1, %2, 64, 0.0), (2, 2, 0, %3, %4, 127, 0.0)")
            .arg(segundos(1, 18)).arg(segundos(31, 20)).arg(segundos(1, 22)).arg(segundos(31, 2))}));
}

void TstPromocoes::happyHour_data()
{
    QTest::addColumn<QDateTime>("agora");
    QTest::addColumn<int>("idPreco");
    QTest::addColumn<QString>("feriado");
    QTest::addColumn<bool>("ativa");
    QTest::addColumn<double>("preco");   // -1: left unchanged

    const auto em = [](int dia, int hora, int minuto = 0, int mes = 3) {
        return QDateTime(QDate(2024, mes, dia), QTime(hora, minuto));
    };
    // The return value and the price answer different questions. Weekday, period and holidays
    // decide the bool; the time of day decides whether the price is written. On Sunday at 21:00
    // the result is true but the price stays at -1, so a caller cannot take true as "use this
    // price".
    QTest::newRow("domingo dentro da janela") << em(17, 19) << 1 << "" << true << 35.5;
    QTest::newRow("no inicio da janela") << em(17, 18) << 1 << "" << true << 35.5;
    // Both ends of the window are inclusive, 18:00 and 20:00 to the minute.
    QTest::newRow("no fim da janela") << em(17, 20) << 1 << "" << true << 35.5;
    QTest::newRow("domingo depois da janela") << em(17, 21) << 1 << "" << true << -1.0;
    QTest::newRow("domingo antes da janela") << em(17, 17, 59) << 1 << "" << true << -1.0;
    QTest::newRow("segunda") << em(18, 19) << 1 << "" << false << -1.0;
    // A holiday, stored as day/month, switches off the happy hour for that date even when the
    // weekday matches.
    QTest::newRow("domingo feriado") << em(17, 19) << 1 << "17/03" << false << -1.0;
    QTest::newRow("feriado de outro dia") << em(17, 19) << 1 << "18/03" << true << 35.5;
    // 7 April is also a Sunday, so only the end of the period on 31 March rules it out.
    QTest::newRow("domingo fora do periodo") << em(7, 19, 0, 4) << 1 << "" << false << -1.0;
    QTest::newRow("sem happy hour") << em(17, 19) << 3 << "" << false << -1.0;
    // A window that crosses midnight runs from its start to midnight only.
    QTest::newRow("antes da meia-noite") << em(15, 23) << 2 << "" << true << 20.0;
    QTest::newRow("depois da meia-noite") << em(16, 1) << 2 << "" << true << -1.0;
}

void TstPromocoes::happyHour()
{
    QFETCH(QDateTime, agora);
    QFETCH(int, idPreco);
    QFETCH(QString, feriado);
    QFETCH(bool, ativa);
    QFETCH(double, preco);

    if (!feriado.isEmpty())
        QVERIFY(m_db->exec(QStringLiteral("insert into feriado (data, descricao) values ('%1', 'Feriado')")
                               .arg(feriado)));
    Relogio::fixar(agora);
    // No price in the tables is negative, so -1 surviving the call proves that nothing was
    // written.
    double lido = -1;
    QCOMPARE(QueryUtility::LerPromocaoAtiva(idPreco, &lido), ativa);
    QCOMPARE(lido, preco);
}

void TstPromocoes::promocoesPorQuantidade()
{
    // diaSemana is a bit mask: Friday is 16, Sunday 64 and the whole week 127. At the fixed Friday
    // noon only the first row qualifies; the third ended at 11:59.
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into promocao (idPreco, tipoPromo, nItens, startDate, endDate, diaSemana, preco)"
        " values (1, 1, 3, %1, %2, 16, 120.00),"   // Fridays
        " (2, 1, 2, %1, %2, 64, 50.00),"           // Sundays only
        " (3, 1, 4, %1, %3, 127, 30.00)")          // over before today
        .arg(segundos(1, 0)).arg(segundos(31, 23)).arg(segundos(15, 11, 59))));

    QSqlQueryModel model;
    QueryUtility::lerPromocao(&model);
    QCOMPARE(model.rowCount(), 1);
    const QSqlRecord linha = model.record(0);
    QCOMPARE(linha.value(0).toInt(), 1);
    QCOMPARE(linha.value(1).toInt(), 3);
    QCOMPARE(linha.value(2).toDouble(), 120.0);

    // The happy hours (no item count) are the other list.
    QVERIFY(QueryUtility::LerPromocoes(&model));
    QStringList codigos;
    for (int i = 0; i < model.rowCount(); ++i)
        codigos << model.record(i).value(0).toString();
    // The query's order is not part of what is checked. Code 101 is listed on a Friday although
    // its happy hour is on Sundays, so this list does not depend on the day.
    codigos.sort();
    QCOMPARE(codigos, QStringList({"101", "102"}));
}

void TstPromocoes::precoEQuantidadeDaEntrada()
{
    // These take a cardapio id, unlike LerPromocaoAtiva, which takes an id_preco: entry 10 leads
    // to price 1, with quantity 3 and 35.50. An unknown entry gives zero.
    QCOMPARE(QueryUtility::LerQuantPromo(10), 3);
    QCOMPARE(QueryUtility::LerPrecoPromocao(10), 35.5);
    QCOMPARE(QueryUtility::LerQuantPromo(99), 0);
    QCOMPARE(QueryUtility::LerPrecoPromocao(99), 0.0);
}

// The tag is built from modo, so coupons of different kinds in one test get different tags.
// validade is an absolute time in seconds.
bool TstPromocoes::cupom(int modo, qint64 validade)
{
    return m_db->exec(QStringLiteral("insert into cupom (tag, modoPag, diaSemana, modo, minValor,"
                                     " quantCupom, validade) values ('CUPOM%1', 1, 127, %1, 10, -1, %2)")
                          .arg(modo).arg(validade));
}

void TstPromocoes::cuponsValidos_data()
{
    QTest::addColumn<int>("modo");
    QTest::addColumn<int>("validadeRelativa");
    QTest::addColumn<bool>("valido");

    QTest::newRow("percentual, um segundo a mais") << 1 << 1 << true;
    QTest::newRow("em reais, um dia a mais") << 2 << 86400 << true;
    // Expiry is exclusive: a coupon is valid only while validade is greater than now.
    QTest::newRow("vence neste segundo") << 1 << 0 << false;
    QTest::newRow("vencido") << 2 << -1 << false;
    QTest::newRow("primeira compra nao entra") << 3 << 86400 << false;
}

void TstPromocoes::cuponsValidos()
{
    QFETCH(int, modo);
    QFETCH(int, validadeRelativa);
    QFETCH(bool, valido);

    // The one-second cases work because the clock is fixed: the time used here and the time the
    // query compares with are the same.
    QVERIFY(cupom(modo, Relogio::agoraSegundos() + validadeRelativa));
    QSqlQueryModel model;
    model.setQuery(QStringLiteral("select 'anterior'"));
    QCOMPARE(QueryUtility::LerCupons(nullptr, &model), valido);
    if (valido) {
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.record(0).value(QStringLiteral("modo")).toInt(), modo);
    } else {
        // With no valid coupon the caller's model keeps its old contents, so the return value is
        // the only sign.
        QCOMPARE(model.record(0).value(0).toString(), QStringLiteral("anterior"));
    }
}

void TstPromocoes::cupomPrimeiraCompra_data()
{
    QTest::addColumn<int>("cliente");
    QTest::addColumn<int>("validadeRelativa");
    QTest::addColumn<bool>("temPedido");
    QTest::addColumn<bool>("resultado");
    QTest::addColumn<int>("linhas");   // -1: model untouched

    QTest::newRow("cliente novo") << 7 << 3600 << false << true << 1;
    QTest::newRow("cliente com pedido") << 7 << 3600 << true << false << 0;
    QTest::newRow("cupom vence agora") << 7 << 0 << false << false << 0;
    // Customer 0 is turned down before the model is touched, while the other refusals leave it
    // empty.
    QTest::newRow("sem cliente") << 0 << 3600 << false << false << -1;
}

void TstPromocoes::cupomPrimeiraCompra()
{
    QFETCH(int, cliente);
    QFETCH(int, validadeRelativa);
    QFETCH(bool, temPedido);
    QFETCH(bool, resultado);
    QFETCH(int, linhas);

    QVERIFY(cupom(3, Relogio::agoraSegundos() + validadeRelativa));
    // A valid coupon of another kind, which must not be returned here.
    QVERIFY(cupom(1, Relogio::agoraSegundos() + 3600));
    // Another customer's order does not count.
    QVERIFY(m_db->exec(QStringLiteral("insert into pedido (id_cliente, status) values (8, 4)")));
    if (temPedido)
        QVERIFY(m_db->exec(QStringLiteral("insert into pedido (id_cliente, status) values (%1, 4)")
                               .arg(cliente)));

    QSqlQueryModel model;
    model.setQuery(QStringLiteral("select 'anterior'"));
    QCOMPARE(QueryUtility::LerCupomPrimeiraCompra(cliente, &model), resultado);
    // The marker query has one row itself, so this case checks its text and skips the row counts
    // below.
    if (linhas < 0) {
        QCOMPARE(model.record(0).value(0).toString(), QStringLiteral("anterior"));
        return;
    }
    QCOMPARE(model.rowCount(), linhas);
    if (linhas)
        QCOMPARE(model.record(0).value(QStringLiteral("modo")).toInt(), 3);
}

// Runs without a GUI application object; QSqlQueryModel does not need one.
QTEST_GUILESS_MAIN(TstPromocoes)
#include "tst_promocoes.moc"
