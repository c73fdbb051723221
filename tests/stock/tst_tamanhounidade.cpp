/*
 * Drives the TamanhoUnidade screen through its child widgets and checks the outcome in the est_tam
 * table of a test database. The database object is made once, and the table is refilled with the
 * same four rows before each test, so a test may add, change or delete rows freely. Each test
 * builds its own screen after that refill, finds widgets by object name, clicks, and then compares
 * widgets, recorded dialogs and stored rows.
 */
#include "stock/tamanhounidade.h"
#include "support/colunamodelo.h"
#include "support/filho.h"
#include "support/gatilhofalha.h"
#include "support/modaldriver.h"
#include "support/testdatabase.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

// Package units for stock.
class TstTamanhoUnidade : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls initTestCase once, and init before each test function and again before each
    // data row of one.
    void initTestCase();
    void init();

    void formulario();
    void novoEAtualizar();
    void quantidadeInvalida_data();
    void quantidadeInvalida();
    void unidadeDesconhecida();
    void apagar();
    void apagarAUnidadeEmEdicao();
    void gravacaoRecusada();
    void deleteListIdTable_data();
    void deleteListIdTable();
    void cancelar();

private:
    static void clicar(TamanhoUnidade &t, int id);
    QString linha(int id);

    // Lives for the whole run, so rows outlast a single test and init has to reset them.
    QScopedPointer<TestDatabase> m_db;
};

void TstTamanhoUnidade::initTestCase()
{
    m_db.reset(new TestDatabase);
    // A failure here makes Qt Test skip the test functions, so none of them runs without a
    // database.
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
}

void TstTamanhoUnidade::init()
{
    // The tests refer to ids 3, 5, 7 and 9 and to the count of four. Row 9 carries the unit text
    // 'Pct', which the combo box does not offer; unidadeDesconhecida depends on that.
    QVERIFY(m_db->exec({QStringLiteral("delete from est_tam"),
                        QStringLiteral("insert into est_tam (id_esttam, nome_unidade, qtde_pac, unidade, unidstr)"
                                       " values (3,'Fardo',6,0,'Unid'),(5,'Pacote',0.5,1,'Kg'),"
                                       " (7,'Galão',5,2,'L'),(9,'Saco',10,0,'Pct')")}));
}

// Joins the columns so that one comparison covers the row: after init, id 9 reads
// "Saco|10.000|0|Pct".
QString TstTamanhoUnidade::linha(int id)
{
    return m_db->valor(QStringLiteral("select concat_ws('|', nome_unidade, qtde_pac, unidade, unidstr)"
                                      " from est_tam where id_esttam=%1").arg(id)).toString();
}

// Imitates a user's click on the unit with this id. A failed check returns from this helper only,
// and the calling test goes on.
void TstTamanhoUnidade::clicar(TamanhoUnidade &t, int id)
{
    auto *view = filho<QTableView>(&t, "tableView_unidades");
    const int l = colunaInt(*view->model(), 0).indexOf(id);
    QVERIFY(l >= 0);
    // The selection is set before the signal goes out, because select() does not emit clicked and
    // emitting clicked does not select.
    view->selectionModel()->select(view->model()->index(l, 1), QItemSelectionModel::ClearAndSelect);
    emit view->clicked(view->model()->index(l, 1));
}

void TstTamanhoUnidade::formulario()
{
    TamanhoUnidade t;
    t.IniciarTela(nullptr);
    QCOMPARE(t.size(), QSize(561, 311));
    QCOMPARE(filho<QLabel>(&t, "label")->text(), QStringLiteral("Cadastrar Unidades para estoque"));
    QVERIFY(filho<QLabel>(&t, "label")->font().bold());
    QCOMPARE(filho<QLabel>(&t, "label_2")->text(), QStringLiteral("Nome"));
    QCOMPARE(filho<QLabel>(&t, "label_3")->text(), QStringLiteral("Qde"));
    QCOMPARE(filho<QLabel>(&t, "label_4")->text(), QStringLiteral("Unidade"));
    auto *unid = filho<QComboBox>(&t, "comboBox_unid");
    // Text and item data are separate values: saving with "Kg" chosen stores unidade 1 and unidstr
    // "Kg", as novoEAtualizar shows.
    QCOMPARE(unid->count(), 3);
    QCOMPARE(unid->itemText(1), QStringLiteral("Kg"));
    QCOMPARE(unid->itemData(2).toInt(), 2);
    QCOMPARE(filho<QPushButton>(&t, "pushButton_ok")->text(), QStringLiteral("Novo"));
    auto *view = filho<QTableView>(&t, "tableView_unidades");
    QCOMPARE(view->model()->rowCount(), 4);
    QCOMPARE(view->model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Unidade"));
    // A hidden column is still in the model, which is why clicar can look ids up in column 0.
    QVERIFY(view->isColumnHidden(0));
    QVERIFY(view->isColumnHidden(3));
}

// The same button inserts or updates, depending on whether a unit was clicked before, and its text
// shows which: "Novo" becomes "Atualizar" and returns to "Novo" after the save.
void TstTamanhoUnidade::novoEAtualizar()
{
    TamanhoUnidade t;
    t.IniciarTela(nullptr);
    filho<QLineEdit>(&t, "lineEdit_nome")->setText(QStringLiteral("Caixa"));
    filho<QLineEdit>(&t, "lineEdit_qde")->setText(QStringLiteral("12"));
    filho<QComboBox>(&t, "comboBox_unid")->setCurrentIndex(1);
    QTest::mouseClick(filho<QPushButton>(&t, "pushButton_ok"), Qt::LeftButton);
    // The new id is not known beforehand, so it is read back by name; toInt gives 0 if no number
    // came back.
    const int id = m_db->valor(QStringLiteral("select id_esttam from est_tam where nome_unidade='Caixa'")).toInt();
    QVERIFY(id > 0);
    // The quantity comes back with three decimals, so the "12" typed above is compared as
    // "12.000".
    QCOMPARE(linha(id), QStringLiteral("Caixa|12.000|1|Kg"));
    QCOMPARE(filho<QLineEdit>(&t, "lineEdit_nome")->text(), QString());
    QCOMPARE(filho<QComboBox>(&t, "comboBox_unid")->currentIndex(), 0);

    clicar(t, id);
    QCOMPARE(filho<QPushButton>(&t, "pushButton_ok")->text(), QStringLiteral("Atualizar"));
    QCOMPARE(filho<QLineEdit>(&t, "lineEdit_nome")->text(), QStringLiteral("Caixa"));
    QCOMPARE(filho<QComboBox>(&t, "comboBox_unid")->currentText(), QStringLiteral("Kg"));
    filho<QLineEdit>(&t, "lineEdit_qde")->setText(QStringLiteral("6"));
    QTest::mouseClick(filho<QPushButton>(&t, "pushButton_ok"), Qt::LeftButton);
    QCOMPARE(linha(id), QStringLiteral("Caixa|6.000|1|Kg"));
    // Four rows from init plus one: the second save changed the row and did not add another.
    QCOMPARE(m_db->contar(QStringLiteral("est_tam")), 5);
    QCOMPARE(filho<QPushButton>(&t, "pushButton_ok")->text(), QStringLiteral("Novo"));
}

// The first four rows keep a good name and vary the quantity; "2,5" is there because a decimal
// comma is refused. The last row turns this round, with a good quantity and no name.
void TstTamanhoUnidade::quantidadeInvalida_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("qde");
    QTest::newRow("vírgula") << "Caixa" << "2,5";
    QTest::newRow("zero") << "Caixa" << "0";
    QTest::newRow("negativa") << "Caixa" << "-3";
    QTest::newRow("texto") << "Caixa" << "doze";
    QTest::newRow("sem nome") << "" << "12";
}

void TstTamanhoUnidade::quantidadeInvalida()
{
    QFETCH(QString, nome);
    QFETCH(QString, qde);
    TamanhoUnidade t;
    t.IniciarTela(nullptr);
    filho<QLineEdit>(&t, "lineEdit_nome")->setText(nome);
    filho<QLineEdit>(&t, "lineEdit_qde")->setText(qde);
    // The click returns only when the slot has finished, so a modal dialog would block it unless
    // the driver exists beforehand.
    ModalDriver driver;
    QTest::mouseClick(filho<QPushButton>(&t, "pushButton_ok"), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    // The refusal is silent: no dialog, no new row, and the typed quantity stays in its field.
    QCOMPARE(driver.registros().size(), 0);
    QCOMPARE(m_db->contar(QStringLiteral("est_tam")), 4);
    QCOMPARE(filho<QLineEdit>(&t, "lineEdit_qde")->text(), qde);
}

// 'Pct' matches no entry, so the combo box ends with no current item and an empty text. Saving
// then writes that empty text, and "Saco|10.000|0|Pct" becomes "Saco|10.000|0|".
void TstTamanhoUnidade::unidadeDesconhecida()
{
    TamanhoUnidade t;
    t.IniciarTela(nullptr);
    clicar(t, 9);
    QCOMPARE(filho<QComboBox>(&t, "comboBox_unid")->currentIndex(), -1);
    QCOMPARE(filho<QComboBox>(&t, "comboBox_unid")->currentText(), QString());
    QTest::mouseClick(filho<QPushButton>(&t, "pushButton_ok"), Qt::LeftButton);
    QCOMPARE(linha(9), QStringLiteral("Saco|10.000|0|"));
}

// Three rounds on one screen: "Sim" with no unit clicked, "Não" with unit 5 clicked, then "Sim"
// for it. Only the last removes a row.
void TstTamanhoUnidade::apagar()
{
    TamanhoUnidade t;
    t.IniciarTela(nullptr);
    ModalDriver driver;
    driver.responderTexto(QStringLiteral("Sim"));
    QTest::mouseClick(filho<QPushButton>(&t, "pushButton_apagar"), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    // The question appears even with nothing selected, and confirming it leaves all four rows. The
    // lists are compared here, while they hold just this one dialog.
    QCOMPARE(driver.titulos(), QStringList{"Apagar Unidades"});
    QCOMPARE(driver.textos(), QStringList{"Confirma apagar?"});
    QCOMPARE(m_db->contar(QStringLiteral("est_tam")), 4);

    clicar(t, 5);
    driver.responderTexto(QStringLiteral("Não"));
    QTest::mouseClick(filho<QPushButton>(&t, "pushButton_apagar"), Qt::LeftButton);
    QCOMPARE(m_db->contar(QStringLiteral("est_tam")), 4);
    driver.responderTexto(QStringLiteral("Sim"));
    QTest::mouseClick(filho<QPushButton>(&t, "pushButton_apagar"), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(m_db->contar(QStringLiteral("est_tam"), QStringLiteral("id_esttam=5")), 0);
    // The view's model must shrink as well, from four rows to three, without the screen being
    // reopened.
    QCOMPARE(filho<QTableView>(&t, "tableView_unidades")->model()->rowCount(), 3);
}

void TstTamanhoUnidade::apagarAUnidadeEmEdicao()
{
    TamanhoUnidade t;
    t.IniciarTela(nullptr);
    clicar(t, 7);
    ModalDriver driver;
    driver.responderTexto(QStringLiteral("Sim"));
    QTest::mouseClick(filho<QPushButton>(&t, "pushButton_apagar"), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    // The screen has to forget id 7 along with the row; otherwise the next save would update a row
    // that is gone and the typed unit would be lost.
    QCOMPARE(filho<QPushButton>(&t, "pushButton_ok")->text(), QStringLiteral("Novo"));
    // What is still typed is saved as a new unit.
    QTest::mouseClick(filho<QPushButton>(&t, "pushButton_ok"), Qt::LeftButton);
    QCOMPARE(m_db->contar(QStringLiteral("est_tam"), QStringLiteral("nome_unidade='Galão'")), 1);
    QCOMPARE(m_db->contar(QStringLiteral("est_tam"), QStringLiteral("id_esttam=7")), 0);
}

void TstTamanhoUnidade::gravacaoRecusada()
{
    GatilhosFalha gatilhos(*m_db);
    // Set up after init has inserted its rows, since a trigger on insert would act on those too.
    QVERIFY(gatilhos.criar(QStringLiteral("est_tam"), QStringLiteral("before insert")));
    TamanhoUnidade t;
    t.IniciarTela(nullptr);
    filho<QLineEdit>(&t, "lineEdit_nome")->setText(QStringLiteral("Caixa"));
    filho<QLineEdit>(&t, "lineEdit_qde")->setText(QStringLiteral("12"));
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(&t, "pushButton_ok"), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Cadastrar Unidades"});
    QCOMPARE(driver.textos(), QStringList{"Erro na gravação de dados!"});
    // After a refused save the fields keep their text, whereas a successful one clears them.
    QCOMPARE(filho<QLineEdit>(&t, "lineEdit_nome")->text(), QStringLiteral("Caixa"));
    QCOMPARE(filho<QLineEdit>(&t, "lineEdit_qde")->text(), QStringLiteral("12"));
}

// Each row pairs the ids to delete with those expected to remain, in ascending order like the
// query. A repeated id, an absent id and an empty list must all still report success.
void TstTamanhoUnidade::deleteListIdTable_data()
{
    QTest::addColumn<QVariantList>("ids");
    QTest::addColumn<QList<int>>("restam");
    QTest::newRow("3 e 7") << QVariantList{3, 7} << QList<int>{5, 9};
    QTest::newRow("vazia") << QVariantList{} << QList<int>{3, 5, 7, 9};
    QTest::newRow("o mesmo duas vezes") << QVariantList{5, 5} << QList<int>{3, 7, 9};
    QTest::newRow("inexistente") << QVariantList{40} << QList<int>{3, 5, 7, 9};
}

void TstTamanhoUnidade::deleteListIdTable()
{
    QFETCH(QVariantList, ids);
    QFETCH(QList<int>, restam);
    TamanhoUnidade t;
    bool ok = false;
    QVariantList lista = ids;
    // The method is looked up by name at run time, and the argument type must match its signature
    // as text. The outer check catches a failed call, the next one the method's own result.
    QVERIFY(QMetaObject::invokeMethod(&t, "DeleteListIdTable", Q_RETURN_ARG(bool, ok),
                                      Q_ARG(QVariantList *, &lista)));
    QVERIFY(ok);
    // Without a connection argument QSqlQuery uses the default connection, so the test database
    // has to be that one.
    QSqlQuery q(QStringLiteral("select id_esttam from est_tam order by id_esttam"));
    QList<int> lidos;
    while (q.next())
        lidos << q.value(0).toInt();
    QCOMPARE(lidos, restam);
}

void TstTamanhoUnidade::cancelar()
{
    TamanhoUnidade t;
    t.IniciarTela(nullptr);
    // A screen that was never shown is already invisible, and the check after the click would then
    // prove nothing.
    t.show();
    filho<QLineEdit>(&t, "lineEdit_nome")->setText(QStringLiteral("Caixa"));
    filho<QLineEdit>(&t, "lineEdit_qde")->setText(QStringLiteral("12"));
    QTest::mouseClick(filho<QPushButton>(&t, "pushButton_cancelar"), Qt::LeftButton);
    QVERIFY(!t.isVisible());
    QCOMPARE(m_db->contar(QStringLiteral("est_tam")), 4);
}

// Supplies main() with a QApplication. The .moc include is needed because the Q_OBJECT class is
// declared in a .cpp file.
QTEST_MAIN(TstTamanhoUnidade)
#include "tst_tamanhounidade.moc"
