// The sales analysis's figures and files from rows, without the screen.

#include "reports/textosanalise.h"

#include "core/arquivocsv.h"

#include <QTest>

using QueryUtility::PagamentoDia;

class TstTextosAnalise : public QObject
{
    Q_OBJECT
private slots:
    void resumo_data();
    void resumo();
    void periodo_data();
    void periodo();
    void csvItens();
};

void TstTextosAnalise::resumo_data()
{
    QTest::addColumn<QDate>("primeiro");
    QTest::addColumn<QDate>("ultimo");
    QTest::addColumn<QList<int>>("dias");   // Monday first
    const QDate segunda(2026, 3, 2);
    QTest::newRow("um dia") << segunda << segunda << QList<int>{1, 0, 0, 0, 0, 0, 0};
    QTest::newRow("uma semana") << segunda << segunda.addDays(6) << QList<int>{1, 1, 1, 1, 1, 1, 1};
    QTest::newRow("catorze dias") << segunda << segunda.addDays(13) << QList<int>{2, 2, 2, 2, 2, 2, 2};
    QTest::newRow("domingo a terça") << segunda.addDays(-1) << segunda.addDays(1)
                                     << QList<int>{1, 1, 0, 0, 0, 0, 1};
    QTest::newRow("período invertido") << segunda << segunda.addDays(-1) << QList<int>{0, 0, 0, 0, 0, 0, 0};
}

// The weekday counts come from the period's days; every payment counts in its
// weekday, only cash, card and carnê in the sales.
void TstTextosAnalise::resumo()
{
    QFETCH(QDate, primeiro);
    QFETCH(QDate, ultimo);
    QFETCH(QList<int>, dias);
    const QDate segunda(2026, 3, 2);
    const QVector<PagamentoDia> pagamentos{{segunda, 1, 10},      {segunda, 2, 20.5},
                                           {segunda, 4, 7},       {segunda.addDays(1), 128, 12},
                                           {segunda.addDays(7), 1, 5}};
    const ResumoDiario r = resumirDiario(pagamentos, primeiro, ultimo);
    for (int d = 0; d < 7; ++d)
        QCOMPARE(r.dias[d], dias.at(d));
    QCOMPARE(r.dinheiro, 15.0);
    QCOMPARE(r.cartao, 20.5);
    QCOMPARE(r.carne, 12.0);
    QCOMPARE(r.vendas(), 47.5);
    QCOMPARE(r.semana[0], 42.5);
    QCOMPARE(r.mediaSemana(0), dias.at(0) ? 42.5 / dias.at(0) : 0.0);
    QCOMPARE(r.mediaSemana(2), 0.0);
}

void TstTextosAnalise::periodo_data()
{
    QTest::addColumn<QDate>("primeiro");
    QTest::addColumn<QDate>("ultimo");
    QTest::addColumn<qint64>("segundos");   // fim - inicio + 1
    QTest::newRow("um dia") << QDate(2026, 3, 10) << QDate(2026, 3, 10) << qint64(86400);
    QTest::newRow("um ano") << QDate(2025, 1, 1) << QDate(2025, 12, 31) << qint64(365) * 86400;
    QTest::newRow("invertido") << QDate(2026, 3, 10) << QDate(2026, 3, 9) << qint64(0);
}

// From the first second of the first day to the last second of the last.
void TstTextosAnalise::periodo()
{
    QFETCH(QDate, primeiro);
    QFETCH(QDate, ultimo);
    QFETCH(qint64, segundos);
    const QueryUtility::PeriodoAnalise p = QueryUtility::periodoAnalise(primeiro, ultimo);
    QCOMPARE(p.inicio, QDateTime(primeiro, QTime(0, 0)).toSecsSinceEpoch());
    QCOMPARE(p.fim - p.inicio + 1, segundos);
}

// The items file: a title block, then a header and rows of the same width,
// whatever the names hold.
void TstTextosAnalise::csvItens()
{
    const QVector<ItemVendido> itens{{QStringLiteral("Pizza \"G\"; dupla"), QStringLiteral("Pizza"),
                                      QStringLiteral("G"), QStringLiteral("2"), 75},
                                     {QStringLiteral("Suco"), QStringLiteral("Bebida"),
                                      QStringLiteral("300 ml"), QStringLiteral("1.5"), 25.004}};
    const QList<QStringList> linhas = linhasCsvItens(itens, QDate(2026, 3, 1), QDate(2026, 3, 31));
    QCOMPARE(linhas.size(), 7);
    QCOMPARE(linhas.at(1), QStringList{"De 01/03/26 a 31/03/26"});
    QCOMPARE(linhas.at(2), QStringList{"Faturamento: R$100.00"});
    QCOMPARE(linhas.at(4).size(), 7);
    for (int i = 5; i < 7; ++i)
        QCOMPARE(linhas.at(i).size(), linhas.at(4).size());
    QCOMPARE(linhas.at(5), (QStringList{"1", "Pizza \"G\"; dupla", "Pizza", "G", "2", "75.00", "75.00"}));
    QCOMPARE(ArquivoCsv::linhaDeCelulas(linhas.at(5)),
             QStringLiteral("1;\"Pizza \"\"G\"\"; dupla\";Pizza;G;2;75.00;75.00"));
    QCOMPARE(linhas.at(6).at(5), QStringLiteral("25.00"));
}

QTEST_APPLESS_MAIN(TstTextosAnalise)
#include "tst_textosanalise.moc"
