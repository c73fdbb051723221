/*
 * Tests a read-only table model over a JSON array of objects. A header fixes the columns, each
 * naming a title and the key to look up in a row's object, so columns exist before data and
 * survive reloads. loadArray and loadDocument replace all rows through a model reset, and cells
 * are then read through data and headerData. Each test builds its own model, mostly from the two
 * helper functions, so none depends on another.
 */
#include "core/qjsontablemodel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

class TstQJsonTableModel : public QObject
{
    Q_OBJECT
private slots:
    void textoDaCelula_data();
    void textoDaCelula();
    void contagensECabecalho();
    void cabecalhoIncompleto();
    void recargaReiniciaModelo();
    void documentoSemLista();
    void linhaQueNaoEObjeto();
    void somenteLeitura();
    void modeloConsistente();
};

// The tests address columns by number in this order: 0 logradouro, 1 bairro, 2 localidade, 3 cep.
// Reordering the entries breaks their expectations.
static QJsonTableModel::Header cabecalhoCep()
{
    QJsonTableModel::Header h;
    h << QJsonTableModel::Heading{{"title", "Rua"}, {"index", "logradouro"}}
      << QJsonTableModel::Heading{{"title", "Bairro"}, {"index", "bairro"}}
      << QJsonTableModel::Heading{{"title", "Cidade"}, {"index", "localidade"}}
      << QJsonTableModel::Heading{{"title", "CEP"}, {"index", "cep"}};
    return h;
}

static QJsonArray lista(const QByteArray &json)
{
    // Text that does not parse, or is not an array, yields an empty array, so a typo in a test's
    // JSON shows up as missing rows and not as a parse error.
    return QJsonDocument::fromJson(json).array();
}

void TstQJsonTableModel::textoDaCelula_data()
{
    QTest::addColumn<QByteArray>("valor");
    QTest::addColumn<QVariant>("texto");
    QTest::newRow("texto") << QByteArray("\"Rua das Flores\"") << QVariant("Rua das Flores");
    // An empty text stays a valid, empty cell, unlike the booleans, nulls, lists and objects
    // further down, which give an invalid QVariant.
    QTest::newRow("texto-vazio") << QByteArray("\"\"") << QVariant("");
    QTest::newRow("inteiro") << QByteArray("3") << QVariant("3");
    QTest::newRow("decimal") << QByteArray("0.1") << QVariant("0.1");
    QTest::newRow("meio") << QByteArray("12.5") << QVariant("12.5");
    QTest::newRow("grande") << QByteArray("1e7") << QVariant("1e+07");
    // Numbers are shown with six significant digits, so 1234567 turns into 1.23457e+06; keys with
    // long codes have to arrive as JSON strings to be shown in full.
    QTest::newRow("seis-digitos") << QByteArray("1234567") << QVariant("1.23457e+06");
    QTest::newRow("negativo") << QByteArray("-2.25") << QVariant("-2.25");
    QTest::newRow("booleano") << QByteArray("true") << QVariant();
    QTest::newRow("nulo") << QByteArray("null") << QVariant();
    QTest::newRow("lista") << QByteArray("[1]") << QVariant();
    QTest::newRow("objeto") << QByteArray("{\"a\":1}") << QVariant();
}

void TstQJsonTableModel::textoDaCelula()
{
    QFETCH(QByteArray, valor);
    QFETCH(QVariant, texto);
    QJsonTableModel m(cabecalhoCep());
    // The same value goes into two different rows and columns, and the second row leaves out
    // "bairro" to cover a missing key.
    QVERIFY(m.loadArray(lista("[{\"bairro\":" + valor + ",\"cep\":\"01000-000\"},"
                              "{\"cep\":" + valor + "}]")));
    QCOMPARE(m.data(m.index(0, 1)), texto);
    QCOMPARE(m.data(m.index(1, 3)), texto);
    // Cells answer for the display role alone; the edit and tooltip roles get an invalid QVariant.
    QCOMPARE(m.data(m.index(0, 1), Qt::EditRole), QVariant());
    QCOMPARE(m.data(m.index(0, 1), Qt::ToolTipRole), QVariant());
    // key missing from the row
    QCOMPARE(m.data(m.index(1, 1)), QVariant());
    QCOMPARE(m.data(m.index(0, 3)), QVariant("01000-000"));
}

void TstQJsonTableModel::contagensECabecalho()
{
    QJsonTableModel m(cabecalhoCep());
    QCOMPARE(m.rowCount(), 0);
    QCOMPARE(m.columnCount(), 4);
    QCOMPARE(m.headerData(0, Qt::Horizontal), QVariant("Rua"));
    QCOMPARE(m.headerData(3, Qt::Horizontal), QVariant("CEP"));

    // The empty object at the end still counts as a row.
    m.loadArray(lista("[{\"logradouro\":\"Rua A\"},{\"logradouro\":\"Rua B\"},{}]"));
    QCOMPARE(m.rowCount(), 3);
    QCOMPARE(m.columnCount(), 4);
    QCOMPARE(m.data(m.index(1, 0)), QVariant("Rua B"));
    QCOMPARE(m.headerData(2, Qt::Horizontal), QVariant("Cidade"));
    QCOMPARE(m.headerData(2, Qt::Horizontal, Qt::ToolTipRole), QVariant());
    QCOMPARE(m.headerData(0, Qt::Vertical), QVariant());
    QCOMPARE(m.rowObject(1).value(QStringLiteral("logradouro")).toString(),
             QStringLiteral("Rua B"));

    // Loading an empty array clears the rows but leaves the columns and their titles in place.
    m.loadArray(QJsonArray());
    QCOMPARE(m.rowCount(), 0);
    QCOMPARE(m.columnCount(), 4);
    QCOMPARE(m.headerData(1, Qt::Horizontal), QVariant("Bairro"));
}

void TstQJsonTableModel::cabecalhoIncompleto()
{
    QJsonTableModel::Header h;
    h << QJsonTableModel::Heading{{"title", "Sem chave"}}
      << QJsonTableModel::Heading{{"index", "nome"}};
    QJsonTableModel m(h);
    m.loadArray(lista("[{\"nome\":\"Ana\"}]"));
    // A column without a key has nothing to look up, so its cells stay invalid.
    QCOMPARE(m.data(m.index(0, 0)), QVariant());
    QCOMPARE(m.data(m.index(0, 1)), QVariant("Ana"));
    const QVariant titulo = m.headerData(1, Qt::Horizontal);
    // A missing title gives a valid but empty text, which differs from the invalid QVariant
    // returned for other roles.
    QVERIFY(titulo.isValid());
    QCOMPARE(titulo.toString(), QString());
}

void TstQJsonTableModel::recargaReiniciaModelo()
{
    QJsonTableModel m(cabecalhoCep());
    QSignalSpy antes(&m, &QAbstractItemModel::modelAboutToBeReset);
    QSignalSpy depois(&m, &QAbstractItemModel::modelReset);
    QVERIFY(m.loadDocument(QJsonDocument(lista("[{\"cep\":\"1\"},{\"cep\":\"2\"}]"))));
    // One load must cause exactly one reset, with both signals paired, or attached views would
    // refresh twice or keep stale indexes.
    QCOMPARE(antes.count(), 1);
    QCOMPARE(depois.count(), 1);
    QCOMPARE(m.rowCount(), 2);
    QVERIFY(m.loadArray(lista("[{\"cep\":\"9\"}]")));
    QCOMPARE(depois.count(), 2);
    QCOMPARE(m.rowCount(), 1);
    QCOMPARE(m.data(m.index(0, 3)), QVariant("9"));
}

void TstQJsonTableModel::documentoSemLista()
{
    QJsonTableModel m(cabecalhoCep());
    m.loadArray(lista("[{\"cep\":\"1\"}]"));
    // A document that holds an object, or nothing at all, is accepted as an empty table: the call
    // returns true and the row loaded before is gone.
    QVERIFY(m.loadDocument(QJsonDocument::fromJson("{\"erro\":true}")));
    QCOMPARE(m.rowCount(), 0);
    QVERIFY(m.loadDocument(QJsonDocument()));
    QCOMPARE(m.rowCount(), 0);
}

void TstQJsonTableModel::linhaQueNaoEObjeto()
{
    QJsonTableModel m(cabecalhoCep());
    m.loadArray(lista("[\"texto\",5,{\"cep\":\"3\"}]"));
    // Entries that are not objects keep their row, so row numbers still match positions in the
    // array; their cells are just empty.
    QCOMPARE(m.rowCount(), 3);
    QVERIFY(m.rowObject(0).isEmpty());
    QCOMPARE(m.data(m.index(0, 3)), QVariant());
    QCOMPARE(m.data(m.index(1, 0)), QVariant());
    QCOMPARE(m.data(m.index(2, 3)), QVariant("3"));
    // The valid rows are 0 to 2; an index past either end gives an empty object instead of reading
    // outside the array.
    QVERIFY(m.rowObject(3).isEmpty());
    QVERIFY(m.rowObject(-1).isEmpty());
}

void TstQJsonTableModel::somenteLeitura()
{
    QJsonTableModel m(cabecalhoCep());
    m.loadArray(lista("[{\"cep\":\"1\"}]"));
    const QModelIndex i = m.index(0, 3);
    QVERIFY(!(m.flags(i) & Qt::ItemIsEditable));
    // The refused write must also leave the cell as it was.
    QVERIFY(!m.setData(i, QStringLiteral("2")));
    QCOMPARE(m.data(i), QVariant("1"));
}

void TstQJsonTableModel::modeloConsistente()
{
    QTableView vista;
    auto *m = new QJsonTableModel(cabecalhoCep(), &vista);
    // The tester listens to the model's signals and fails the test on any inconsistency, so it is
    // attached before the first load. It is declared after the view, which owns the model, and is
    // therefore destroyed before both.
    QAbstractItemModelTester tester(m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    vista.setModel(m);
    vista.show();
    // A mixed load: a complete row, one with missing keys and a numeric cep, then null and a list,
    // which still count toward the four rows.
    m->loadDocument(QJsonDocument::fromJson(
        "[{\"logradouro\":\"Rua A\",\"bairro\":\"Centro\",\"localidade\":\"Campinas\","
        "\"cep\":\"13010-000\"},{\"logradouro\":\"Rua B\",\"cep\":13020},null,[]]"));
    QCOMPARE(vista.model()->rowCount(), 4);
    m->loadArray(QJsonArray());
    m->loadArray(lista("[{\"bairro\":\"Taquaral\"}]"));
    QCOMPARE(vista.model()->data(vista.model()->index(0, 1)), QVariant("Taquaral"));
}

// QTableView is a widget and needs the QApplication that this main creates.
QTEST_MAIN(TstQJsonTableModel)
#include "tst_qjsontablemodel.moc"
