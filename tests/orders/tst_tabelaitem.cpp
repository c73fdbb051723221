/*
 * Checks how InsertItemTableWidget and AddItemTableWidget turn menu ids into the rows of an order
 * table, with header, hidden columns, prices, quantities and notes. The test database and the
 * fixture ids are loaded once and shared, while the tables are local to the tests. The clock is
 * shared too, fixed at noon because a promotional unit price depends on the time of day, so a test
 * that moves it has to put it back before it can return.
 */
#include "core/relogio.h"
#include "data/queryutility_cardapio.h"
#include "orders/tabelaitem.h"
#include "support/cardapioextras.h"
#include "support/testdatabase.h"
#include "widgets/delegates.h"

#include <QHeaderView>
#include <QSqlQueryModel>
#include <QTableWidget>
#include <QTest>

namespace {

// Returns a marker for a cell without an item, so that a missing cell can't pass for an empty one:
// the note of an added row is compared with QString() and fails on a null item.
QString celula(const QTableWidget &t, int linha, int coluna)
{
    const QTableWidgetItem *item = t.item(linha, coluna);
    return item ? item->text() : QStringLiteral("<nada>");
}

} // namespace

class TstTabelaItem : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void saboresEmTabelaVazia();
    void promocaoDoHorario();
    void entradaInexistenteNaoDesalinha();
    void adicionarSomaNaMesmaLinha();
    void adicionarSemIds();

private:
    QScopedPointer<TestDatabase> m_db;
    CardapioExtras m_c;
};

void TstTabelaItem::initTestCase()
{
    Relogio::fixar(QDateTime(QDate(2026, 3, 10), QTime(12, 0)));
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    // QTest runs no test function when initTestCase fails, so the tests can count on these ids.
    QVERIFY(m_c.carregar(*m_db));
}

void TstTabelaItem::cleanupTestCase()
{
    Relogio::liberar();
}

void TstTabelaItem::saboresEmTabelaVazia()
{
    QTableWidget t;
    QVERIFY(InsertItemTableWidget({m_c.calabresa, m_c.portuguesa}, {1, 1}, {QString(), QString()}, &t));
    QCOMPARE(t.rowCount(), 2);
    QCOMPARE(t.columnCount(), 12);
    const QList<QPair<int, QString>> titulos{{0, "Qtde"}, {2, "Cod"}, {3, "Item"}, {5, "Tipo"},
                                            {6, "Vl Unit"}, {10, "Vl Item"}, {11, "Obs"}};
    for (const auto &c : titulos)
        QCOMPARE(t.horizontalHeaderItem(c.first)->text(), c.second);
    // Walks all 12 columns, so a column wrongly shown fails as well as one wrongly hidden.
    for (int coluna = 0; coluna < 12; ++coluna)
        QCOMPARE(t.isColumnHidden(coluna), QList<int>({1, 4, 7, 8, 9}).contains(coluna));
    QCOMPARE(celula(t, 0, 1), QString::number(m_c.calabresa));
    QCOMPARE(celula(t, 0, 3), QStringLiteral("CALABRESA"));
    QCOMPARE(celula(t, 0, 6), QStringLiteral("30.00"));
    QCOMPARE(celula(t, 1, 6), QStringLiteral("40.00"));
    QCOMPARE(celula(t, 1, 10), QStringLiteral("40.00"));
    QCOMPARE(celula(t, 0, 8), QStringLiteral("1"));
    QCOMPARE(celula(t, 0, 7), QString::number(m_c.pizzas));
    QCOMPARE(t.item(0, 6)->flags(), Qt::ItemFlags(Qt::ItemIsSelectable));
    QCOMPARE(t.item(0, 2)->flags(), Qt::ItemFlags(Qt::ItemIsSelectable));
    QVERIFY(qobject_cast<NumberFormatDelegate *>(t.itemDelegateForColumn(6)));
    QVERIFY(qobject_cast<NumberFormatDelegate *>(t.itemDelegateForColumn(10)));
    QVERIFY(qobject_cast<SpinBoxDelegate *>(t.itemDelegateForColumn(0)));
}

void TstTabelaItem::promocaoDoHorario()
{
    QTableWidget t;
    InsertItemTableWidget({m_c.marguerita}, {2}, {QStringLiteral("sem cebola")}, &t);
    QCOMPARE(celula(t, 0, 6), QStringLiteral("28.00"));
    QCOMPARE(celula(t, 0, 0), QStringLiteral("2"));
    QCOMPARE(celula(t, 0, 10), QStringLiteral("56.00"));
    QCOMPARE(celula(t, 0, 11), QStringLiteral("sem cebola"));

    // Out of the happy hour's window: the catalogue price.
    Relogio::fixar(QDateTime(QDate(2026, 3, 10), QTime(23, 59, 30)));
    QTableWidget fora;
    InsertItemTableWidget({m_c.marguerita}, {1}, {QString()}, &fora);
    // Put back before the QCOMPARE, which returns from the function on failure and would leave the
    // later tests at 23:59:30.
    Relogio::fixar(QDateTime(QDate(2026, 3, 10), QTime(12, 0)));
    QCOMPARE(celula(fora, 0, 6), QStringLiteral("32.00"));
}

// A missing entry adds no row, and the next entry keeps its own quantity and note.
void TstTabelaItem::entradaInexistenteNaoDesalinha()
{
    QTableWidget t;
    // The three lists are matched by position. 99999 is skipped along with its 5 and "b", so the
    // third id takes quantity 2 and note "c", and its total is 2 x 5.00 = 10.00.
    InsertItemTableWidget({m_c.calabresa, 99999, m_c.catupiry}, {1, 5, 2},
                          {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, &t);
    QCOMPARE(t.rowCount(), 2);
    QCOMPARE(celula(t, 1, 3), QStringLiteral("CATUPIRY"));
    QCOMPARE(celula(t, 1, 0), QStringLiteral("2"));
    QCOMPARE(celula(t, 1, 10), QStringLiteral("10.00"));
    QCOMPARE(celula(t, 1, 11), QStringLiteral("c"));
}

void TstTabelaItem::adicionarSomaNaMesmaLinha()
{
    QSqlQueryModel extras;
    QVERIFY(QueryUtility::LeCardapio(m_c.bordas, QString(), QString(), QString(), &extras, 1, 100));
    QCOMPARE(extras.rowCount(), 2);

    QTableWidget t;
    InsertItemTableWidget({m_c.calabresa}, {1}, {QString()}, &t);
    QVERIFY(AddItemTableWidget({m_c.catupiry}, &extras, &t));
    // False means that no row was added, not that nothing changed: this call finds the item's row
    // and raises its quantity from 1 to 2, so the total becomes 2 x 5.00 = 10.00.
    QVERIFY(!AddItemTableWidget({m_c.catupiry}, &extras, &t));
    QCOMPARE(t.rowCount(), 2);
    QCOMPARE(celula(t, 1, 0), QStringLiteral("2"));
    QCOMPARE(celula(t, 1, 6).toDouble(), 5.0);
    QCOMPARE(celula(t, 1, 10), QStringLiteral("10.00"));
    QCOMPARE(celula(t, 1, 7), QString::number(m_c.bordas));
    QCOMPARE(celula(t, 1, 8), QStringLiteral("2"));
    QCOMPARE(celula(t, 1, 11), QString());

    // An id the model does not hold adds nothing.
    QVERIFY(!AddItemTableWidget({m_c.bacon}, &extras, &t));
    QCOMPARE(t.rowCount(), 2);

    // Into an empty table: the header and hidden columns come with the first row.
    QTableWidget vazia;
    QVERIFY(AddItemTableWidget({m_c.cheddar}, &extras, &vazia));
    QCOMPARE(vazia.rowCount(), 1);
    QCOMPARE(vazia.horizontalHeaderItem(6)->text(), QStringLiteral("Vl Unit"));
    QVERIFY(vazia.isColumnHidden(1));
}

void TstTabelaItem::adicionarSemIds()
{
    QSqlQueryModel extras;
    QTableWidget t;
    // With no ids the result is false and the table stays empty, here with a model that has run no
    // query.
    QVERIFY(!AddItemTableWidget({}, &extras, &t));
    QCOMPARE(t.rowCount(), 0);
}

QTEST_MAIN(TstTabelaItem)
#include "tst_tabelaitem.moc"
