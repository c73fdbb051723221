/*
 * Runs proximoVencimento over a table of due date, period code and expected date: code 2 moves a
 * month ahead, 1 moves seven days, and the other codes tried, 0 and 7, give the date back
 * unchanged.
 */
#include "stock/contasapagar_vencimento.h"

#include <QTest>

class TstContasaPagarVencimento : public QObject
{
    Q_OBJECT
private slots:
    void proximoVencimento_data();
    void proximoVencimento();
};

void TstContasaPagarVencimento::proximoVencimento_data()
{
    QTest::addColumn<QDate>("vencimento");
    QTest::addColumn<int>("periodo");
    QTest::addColumn<QDate>("proximo");
    QTest::newRow("mensal 31/01 bissexto") << QDate(2024, 1, 31) << 2 << QDate(2024, 2, 29);
    // The month is counted from the date given, so a day cut to 29 stays 29 and does not return to
    // 31.
    QTest::newRow("mensal 29/02 segue 29") << QDate(2024, 2, 29) << 2 << QDate(2024, 3, 29);
    QTest::newRow("mensal 31/01 comum") << QDate(2023, 1, 31) << 2 << QDate(2023, 2, 28);
    QTest::newRow("mensal 31/03") << QDate(2024, 3, 31) << 2 << QDate(2024, 4, 30);
    QTest::newRow("mensal dezembro") << QDate(2024, 12, 15) << 2 << QDate(2025, 1, 15);
    QTest::newRow("semanal") << QDate(2024, 3, 1) << 1 << QDate(2024, 3, 8);
    QTest::newRow("semanal virada de ano") << QDate(2024, 12, 28) << 1 << QDate(2025, 1, 4);
    QTest::newRow("única") << QDate(2024, 3, 1) << 0 << QDate(2024, 3, 1);
    QTest::newRow("outro número") << QDate(2024, 3, 1) << 7 << QDate(2024, 3, 1);
}

void TstContasaPagarVencimento::proximoVencimento()
{
    QFETCH(QDate, vencimento);
    QFETCH(int, periodo);
    QFETCH(QDate, proximo);
    // The :: picks the free function; the plain name would find this slot, which takes no
    // arguments.
    QCOMPARE(::proximoVencimento(vencimento, periodo), proximo);
}

QTEST_APPLESS_MAIN(TstContasaPagarVencimento)
#include "tst_contasapagarvencimento.moc"
