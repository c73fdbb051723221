/*
 * Drives the AlteraItem dialog, which changes the quantity and the note of one item, and checks
 * what its getters return. Each test turns a literal select into a one-row model, hands it to
 * setDados, works the widgets as a user would and then reads getQtde and getObs. The select runs
 * on the default connection, so initTestCase must have opened the test database first. The store
 * type travels through the global gTipoLoja, set before the dialog is built and reset after each
 * test.
 */
#include "core/globais.h"
#include "orders/alteraitem.h"
#include "support/filho.h"
#include "support/testdatabase.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQueryModel>
#include <QTest>

class TstAlteraItem : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void valoresDevolvidos_data();
    void valoresDevolvidos();
    void limites();

private:
    // A one-row model laid out as QueryUtility::LerItensPedido's.
    void linha(QSqlQueryModel &model, int qtde, const QString &obs);
    QScopedPointer<TestDatabase> m_db;
};

void TstAlteraItem::initTestCase()
{
    m_db.reset(new TestDatabase(TestDatabase::Vazio));
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
}

void TstAlteraItem::cleanup()
{
    // Also runs after a row that failed half way, so store type 1 of the last row can't leak into
    // limites.
    gTipoLoja = 0;
}

void TstAlteraItem::linha(QSqlQueryModel &model, int qtde, const QString &obs)
{
    // The note is pasted into the SQL text as it is, so a test value mustn't hold a single quote.
    model.setQuery(QStringLiteral("select 101, 1, 500, %1 as Qtde, 'Calabresa' as Nome,"
                                  " 'Pizzas', 'Grande', '%2'")
                       .arg(qtde)
                       .arg(obs));
    QCOMPARE(model.rowCount(), 1);
}

void TstAlteraItem::valoresDevolvidos_data()
{
    QTest::addColumn<int>("tipoLoja");
    QTest::addColumn<int>("qtdeLinha");
    QTest::addColumn<int>("qtdeDigitada");   // -1: untouched
    QTest::addColumn<QString>("obsDigitada"); // appended to the note
    QTest::addColumn<QString>("fechar");      // button, or "moldura"
    QTest::addColumn<int>("qtde");
    QTest::addColumn<QString>("obs");

    QTest::newRow("ok") << 0 << 2 << 3 << " e sem sal" << "pushButton_ok" << 3
                        << "sem cebola e sem sal";
    QTest::newRow("cancelar restaura") << 0 << 2 << 5 << " e sem sal" << "pushButton_cancelar"
                                       << 2 << "sem cebola";
    QTest::newRow("moldura como ok") << 0 << 2 << 7 << "!" << "moldura" << 7 << "sem cebola!";
    QTest::newRow("acima de 99 sem editar") << 0 << 120 << -1 << "!" << "pushButton_ok" << 120
                                            << "sem cebola!";
    QTest::newRow("zero pede remoção") << 0 << 2 << 0 << "" << "pushButton_ok" << 0
                                       << "sem cebola";
    QTest::newRow("roupas: nota travada") << 1 << 2 << 4 << "!" << "pushButton_ok" << 4
                                          << "sem cebola";
}

void TstAlteraItem::valoresDevolvidos()
{
    QFETCH(int, tipoLoja);
    QFETCH(int, qtdeLinha);
    QFETCH(int, qtdeDigitada);
    QFETCH(QString, obsDigitada);
    QFETCH(QString, fechar);
    QFETCH(int, qtde);
    QFETCH(QString, obs);
    gTipoLoja = tipoLoja;
    QSqlQueryModel model;
    linha(model, qtdeLinha, QStringLiteral("sem cebola"));

    AlteraItem d;
    d.setDados(nullptr, 0, &model);
    QCOMPARE(filho<QLabel>(&d, "label_item")->text(), QStringLiteral("Calabresa"));
    QCOMPARE(d.getQtde(), qtdeLinha);
    QCOMPARE(d.getObs(), QStringLiteral("sem cebola"));
    auto *nota = filho<QLineEdit>(&d, "lineEdit_obs");
    QCOMPARE(nota->isEnabled(), tipoLoja != 1);
    d.show();
    // With -1 the spin box isn't touched, and the row with 120 in the model must get 120 back
    // although the box ends at 99. Zero is a real input.
    if (qtdeDigitada >= 0)
        filho<QSpinBox>(&d, "spinBox_qtde")->setValue(qtdeDigitada);
    // Keys go in at the cursor, so it has to stand at the end for "sem cebola" to become "sem
    // cebola!".
    nota->setCursorPosition(nota->text().size());
    QTest::keyClicks(nota, obsDigitada);
    if (fechar == QLatin1String("moldura"))
        d.close();
    else
        QTest::mouseClick(filho<QPushButton>(&d, qPrintable(fechar)), Qt::LeftButton);
    QVERIFY(!d.isVisible());
    QCOMPARE(d.getQtde(), qtde);
    QCOMPARE(d.getObs(), obs);
}

void TstAlteraItem::limites()
{
    QSqlQueryModel model;
    linha(model, 2, QString());
    AlteraItem d;
    d.setDados(nullptr, 0, &model);
    auto *spin = filho<QSpinBox>(&d, "spinBox_qtde");
    QCOMPARE(spin->minimum(), 0);
    QCOMPARE(spin->maximum(), 99);
    // setValue clamps to the range, so 150 becomes 99, unlike an unedited 120.
    spin->setValue(150);
    QCOMPARE(d.getQtde(), 99);
}

QTEST_MAIN(TstAlteraItem)
#include "tst_alteraitem.moc"
