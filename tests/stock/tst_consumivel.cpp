/*
 * Drives the Consumivel screen against a test database, through its child widgets found by object
 * name. The database is created once and kept in m_db, and the fixture is loaded again before each
 * test and each data row, so tests may change rows freely. A test builds the screen, selects or
 * types, clicks, then compares the list models with the table. Answers to modal dialogs are queued
 * in a ModalDriver before the click, because the dialog blocks until it is closed.
 */
#include "stock/consumivel.h"
#include "support/colunamodelo.h"
#include "support/estoquefixture.h"
#include "support/filho.h"
#include "support/gatilhofalha.h"
#include "support/modaldriver.h"
#include "support/testdatabase.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>

// The consumables register.
class TstConsumivel : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void listas();
    void procuraDepoisDaPausa();
    void inserirLinhaInteira();
    void inserirJaConsumivelOculto();
    void inserirRecusado();
    void apagarComListaOrdenada_data();
    void apagarComListaOrdenada();
    void embalagemPeloTeclado();

private:
    qint64 status(const char *nome);
    static void selecionarLinha(QTableView *view, int id, int colunaId);

    QScopedPointer<TestDatabase> m_db;
};

void TstConsumivel::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
}

void TstConsumivel::init()
{
    QString erro;
    QVERIFY2(carregarConsumiveisFicticios(&erro), qPrintable(erro));
}

// A counter of this session (the default connection the screen uses).
qint64 TstConsumivel::status(const char *nome)
{
    // The statement returns name and value, so the count is in column 1. A failed query or an
    // unknown counter gives -1.
    QSqlQuery q;
    if (!q.exec(QStringLiteral("show session status like '%1'").arg(QLatin1String(nome))) || !q.next())
        return -1;
    return q.value(1).toLongLong();
}

void TstConsumivel::selecionarLinha(QTableView *view, int id, int colunaId)
{
    const int linha = colunaInt(*view->model(), colunaId).indexOf(id);
    // A failed check returns only from this helper: the test is marked as failed, but the caller
    // runs on.
    QVERIFY(linha >= 0);
    for (int c = 0; c < view->model()->columnCount(); ++c) {
        // Hidden columns are skipped, as a user could not select them. Select adds to the current
        // selection without clearing it.
        if (!view->isColumnHidden(c))
            view->selectionModel()->select(view->model()->index(linha, c), QItemSelectionModel::Select);
    }
}

void TstConsumivel::listas()
{
    Consumivel t;
    QCOMPARE(t.windowTitle(), QStringLiteral("Ingredientes"));
    QCOMPARE(t.size(), QSize(952, 424));
    QCOMPARE(filho<QLineEdit>(&t, "lineEdit_procurar")->placeholderText(), QStringLiteral("digite parte do nome"));
    QVERIFY(filho<QLineEdit>(&t, "lineEdit_procurar")->isClearButtonEnabled());
    auto *itens = filho<QTableView>(&t, "tableView_itens");
    // Only entries of ingredient sections; the flour is in two of them.
    QList<int> precos = colunaInt(*itens->model(), 0);
    // Sorted because the test does not fix the list's order, only its content.
    std::sort(precos.begin(), precos.end());
    QCOMPARE(precos, (QList<int>{7, 7, 8, 9}));
    auto *consumiveis = filho<QTableView>(&t, "tableView_consumiveis");
    QStringList titulos;
    for (int c = 0; c < consumiveis->model()->columnCount(); ++c) {
        if (!consumiveis->isColumnHidden(c))
            titulos << consumiveis->model()->headerData(c, Qt::Horizontal).toString();
    }
    QCOMPARE(titulos, (QStringList{"Ingrediente", "Quant. Embalagem", "Unidade"}));
    QStringList nomes = textosColuna(*consumiveis->model(), 2);
    nomes.sort();
    QCOMPARE(nomes, (QStringList{"Farinha de trigo", "Mussarela ralada"}));
}

void TstConsumivel::procuraDepoisDaPausa()
{
    Consumivel t;
    auto *timer = t.findChild<QTimer *>();
    QVERIFY(timer);
    // With the five quiet ticks checked below, the search waits about half a second after typing.
    QCOMPARE(timer->interval(), 100);
    QSignalSpy ticks(timer, &QTimer::timeout);
    auto *itens = filho<QTableView>(&t, "tableView_itens");
    auto *consumiveis = filho<QTableView>(&t, "tableView_consumiveis");
    filho<QLineEdit>(&t, "lineEdit_procurar")->setText(QStringLiteral("farin"));
    // No event loop runs between setText and this line, so no tick can slip in before the count is
    // taken.
    const int antes = ticks.count();
    QTRY_COMPARE(textosColuna(*itens->model(), 2), (QStringList{"Farinha de trigo", "Farinha de trigo"}));
    QCOMPARE(textosColuna(*consumiveis->model(), 2), QStringList{"Farinha de trigo"});
    // Not before the fifth quiet tick.
    QVERIFY(ticks.count() - antes >= 5);
    // Further ticks on the same text send nothing.
    const qint64 a = status("Questions");
    // Questions also counts the statement that reads it. If a reading costs 1 and a is 100, the
    // next gives 101 and custo is 1; q0 is then 102 and the final reading 103, again a difference
    // of 1. One extra query from the screen would make it 2.
    const qint64 custo = status("Questions") - a;   // the reading itself
    const qint64 q0 = status("Questions");
    const int marca = ticks.count();
    // Eight ticks exceed the five-tick pause, so a search repeated after every pause would show
    // up.
    QTRY_VERIFY(ticks.count() >= marca + 8);
    QCOMPARE(status("Questions") - q0, custo);
}

void TstConsumivel::inserirLinhaInteira()
{
    Consumivel t;
    selecionarLinha(filho<QTableView>(&t, "tableView_itens"), 8, 0);
    ModalDriver driver;
    QTest::mouseClick(filho<QPushButton>(&t, "pushButton_ok"), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(m_db->contar(QStringLiteral("consumivel"), QStringLiteral("id_precoitem=8")), 1);
    // A new consumable starts with package 0; the quantity is entered later on the keypad.
    QCOMPARE(m_db->valor(QStringLiteral("select embalagem from consumivel where id_precoitem=8")).toDouble(), 0.0);
    QVERIFY(textosColuna(*filho<QTableView>(&t, "tableView_consumiveis")->model(), 2)
                .contains(QStringLiteral("Fermento biológico")));
}

void TstConsumivel::inserirJaConsumivelOculto()
{
    Consumivel t;
    // Another station makes the yeast a consumable; this screen's right list
    // does not show it.
    QVERIFY(m_db->exec(QStringLiteral("insert into consumivel (id_precoitem, embalagem) values (8, 0)")));
    // Confirms that the list is stale. This depends on the screen being built before the insert
    // above.
    QVERIFY(!colunaInt(*filho<QTableView>(&t, "tableView_consumiveis")->model(), 1).contains(8));
    selecionarLinha(filho<QTableView>(&t, "tableView_itens"), 8, 0);
    // Read after the test's own insert, so only one sent by the screen can raise it.
    const qint64 inserts = status("Com_insert");
    ModalDriver driver;
    QTest::mouseClick(filho<QPushButton>(&t, "pushButton_ok"), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    // The row count alone could not tell a skipped insert from one the server refused; this
    // counter shows that none was sent.
    QCOMPARE(status("Com_insert"), inserts);
    QCOMPARE(m_db->contar(QStringLiteral("consumivel"), QStringLiteral("id_precoitem=8")), 1);
}

void TstConsumivel::inserirRecusado()
{
    GatilhosFalha gatilhos(*m_db);
    // The trigger makes the server refuse the insert, so the screen meets a real database error.
    QVERIFY(gatilhos.criar(QStringLiteral("consumivel"), QStringLiteral("before insert")));
    Consumivel t;
    selecionarLinha(filho<QTableView>(&t, "tableView_itens"), 8, 0);
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(&t, "pushButton_ok"), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Ingredientes"});
    QCOMPARE(driver.textos(), QStringList{"Erro na gravação de dados!"});
    // Only the two fixture rows remain: the refused entry must not appear in the list.
    QCOMPARE(textosColuna(*filho<QTableView>(&t, "tableView_consumiveis")->model(), 2).size(), 2);
}

void TstConsumivel::apagarComListaOrdenada_data()
{
    QTest::addColumn<QString>("resposta");
    QTest::newRow("sim") << "Sim";
    QTest::newRow("não") << "Não";
}

void TstConsumivel::apagarComListaOrdenada()
{
    QFETCH(QString, resposta);
    // Inserted before the screen is built, so that its first load includes the third row.
    QVERIFY(m_db->exec(QStringLiteral("insert into consumivel (id_consumivel, id_precoitem, embalagem)"
                                      " values (3, 8, 0.5)")));
    Consumivel t;
    auto *view = filho<QTableView>(&t, "tableView_consumiveis");
    view->sortByColumn(4, Qt::DescendingOrder);   // by package: 12, 1, 0.5
    QCOMPARE(colunaInt(*view->model(), 0), (QList<int>{1, 2, 3}));
    // One cell in each of two rows, in different columns, must stand for whole rows: ids 2 and 3.
    // Once row 1 is removed, id 3 moves up from row 2 to row 1, so deleting by row numbers taken
    // from a list that has since changed would miss it.
    view->selectionModel()->select(view->model()->index(1, 2), QItemSelectionModel::Select);
    view->selectionModel()->select(view->model()->index(2, 4), QItemSelectionModel::Select);
    ModalDriver driver;
    driver.responderTexto(resposta);
    QTest::mouseClick(filho<QPushButton>(&t, "pushButton_apagar"), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Apagar Ingredientes"});
    QCOMPARE(driver.textos(), QStringList{"Confirma apagar?"});
    if (resposta == QLatin1String("Sim")) {
        QCOMPARE(colunaInt(*view->model(), 0), QList<int>{1});
        QCOMPARE(m_db->contar(QStringLiteral("consumivel")), 1);
        // Its recipe quantities stay.
        QCOMPARE(m_db->contar(QStringLiteral("quant_ingrediente"), QStringLiteral("id_consumivel=2")), 1);
    } else {
        QCOMPARE(m_db->contar(QStringLiteral("consumivel")), 3);
    }
}

void TstConsumivel::embalagemPeloTeclado()
{
    Consumivel t;
    auto *view = filho<QTableView>(&t, "tableView_consumiveis");
    const int linha = colunaInt(*view->model(), 0).indexOf(2);
    ModalDriver driver;
    // -2: digits, then the sign key.
    driver.responderDialogo([](QWidget *w) {
        // The package starts at 1. The keys enter -2 and the stored value is 2.0, so the sign is
        // dropped on saving.
        for (const char *tecla : {"AC", "2", "Return", "Enter"})
            w->findChild<QAbstractButton *>(QStringLiteral("pushButtonKey") + QLatin1String(tecla))->click();
    });
    // Emitting the signal stands in for a mouse double-click, here on the name column and not on
    // the package itself.
    emit view->doubleClicked(view->model()->index(linha, 2));
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(m_db->valor(QStringLiteral("select embalagem from consumivel where id_consumivel=2")).toDouble(), 2.0);
    // The same value again: no update.
    const qint64 updates = status("Com_update");
    driver.responderDialogo([](QWidget *w) {
        for (const char *tecla : {"AC", "2", "Enter"})
            w->findChild<QAbstractButton *>(QStringLiteral("pushButtonKey") + QLatin1String(tecla))->click();
    });
    // The row is looked up again, since saving may have reloaded or reordered the list.
    const int nova = colunaInt(*view->model(), 0).indexOf(2);
    emit view->doubleClicked(view->model()->index(nova, 2));
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    // Com_update counts statements even when they change no data, so a needless update would be
    // noticed.
    QCOMPARE(status("Com_update"), updates);
}

// The Q_OBJECT class is defined in a .cpp file, so its moc output has to be included after it.
QTEST_MAIN(TstConsumivel)
#include "tst_consumivel.moc"
