/*
 * Drives the PercVenda form through its own widgets and checks both what the form shows and what
 * the perc_venda table holds afterwards. The test database is opened once and shared by all tests,
 * while three known bands are restored before each run, so ids and counts can be written as fixed
 * numbers. A test finds widgets by object name, fills them in, clicks the button and then queries
 * the table. Expected message boxes get their answer queued before the click that opens them.
 */
#include "catalog/percvenda.h"
#include "support/colunamodelo.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/testdatabase.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

class TstPercVenda : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void tela();
    void gravar_data();
    void gravar();
    void atualizarSoAFaixaEscolhida();
    void recusadaPeloBanco();

private:
    // Set in initTestCase and kept until the test object goes, because init and the tests all use
    // this one database.
    QScopedPointer<TestDatabase> m_db;
};

void TstPercVenda::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
}

void TstPercVenda::init()
{
    // Qt Test calls init before each test function and before each data row. The trigger must be
    // dropped before the insert, since recusadaPeloBanco leaves it behind and it would refuse
    // these three rows.
    QVERIFY(m_db->exec({QStringLiteral("delete from perc_venda"), QStringLiteral("DROP TRIGGER IF EXISTS recusa_ins"),
                        QStringLiteral("insert into perc_venda (id_percvenda, nomefaixa, percentual) values"
                                       " (1, 'Alta', 80), (2, 'Baixa', 20), (3, 'Média', 50)")}));
}

void TstPercVenda::tela()
{
    PercVenda p;
    QCOMPARE(p.objectName(), QStringLiteral("PercVenda"));
    QCOMPARE(p.windowTitle(), QStringLiteral("Percentual Venda"));
    QCOMPARE(p.size(), QSize(320, 410));
    QCOMPARE(filho<QLabel>(&p, "label")->text(), QStringLiteral("Ajuste sobre preço de custo"));
    QCOMPARE(filho<QLineEdit>(&p, "lineEdit_faixa")->placeholderText(), QStringLiteral("Faixa"));
    auto *view = filho<QTableView>(&p, "tableView_faixas");
    // Ids 1, 2, 3 would give Alta, Baixa, Média. The expected order follows the percentages 20,
    // 50, 80 instead.
    QCOMPARE(textosColuna(*view->model(), 1), (QStringList{"Baixa", "Média", "Alta"}));
    QCOMPARE(view->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("%"));
    QVERIFY(view->isColumnHidden(0));
}

void TstPercVenda::gravar_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("perc");
    QTest::addColumn<QString>("mensagem");   // empty: stored
    // Not read for the refused rows, as gravar returns before comparing it, so their 0.0 is only
    // filler.
    QTest::addColumn<double>("gravado");
    QTest::newRow("vírgula") << "Promo" << "12,5" << "" << 12.5;
    QTest::newRow("por cento") << "Promo" << "10%" << "" << 10.0;
    QTest::newRow("negativo") << "Promo" << "-5" << "" << -5.0;
    QTest::newRow("zero") << "Promo" << "0" << "" << 0.0;
    QTest::newRow("dois pontos") << "Promo" << "1.2.3" << "Favor digitar um valor para essa faixa!" << 0.0;
    QTest::newRow("letra") << "Promo" << "10a" << "Favor digitar um valor para essa faixa!" << 0.0;
    QTest::newRow("vazio") << "Promo" << "" << "Favor digitar um valor para essa faixa!" << 0.0;
    QTest::newRow("sem nome") << "" << "10" << "Favor digitar um nome para essa faixa!" << 0.0;
}

void TstPercVenda::gravar()
{
    QFETCH(QString, nome);
    QFETCH(QString, perc);
    QFETCH(QString, mensagem);
    QFETCH(double, gravado);
    PercVenda p;
    p.show();
    filho<QLineEdit>(&p, "lineEdit_faixa")->setText(nome);
    filho<QLineEdit>(&p, "lineEdit_perc")->setText(perc);
    // A modal box holds up mouseClick until it is closed, so the driver and its answer must be in
    // place before the click.
    ModalDriver driver;
    if (!mensagem.isEmpty())
        driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(&p, "pushButton_ok"), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    if (!mensagem.isEmpty()) {
        QCOMPARE(driver.titulos(), QStringList{"Faixa de %"});
        QCOMPARE(driver.textos(), QStringList{mensagem});
        // A refusal leaves the three seeded bands alone and keeps the typed percentage in its
        // field for correction.
        QCOMPARE(m_db->contar(QStringLiteral("perc_venda")), 3);
        QCOMPARE(filho<QLineEdit>(&p, "lineEdit_perc")->text(), perc);
        return;
    }
    QVERIFY(driver.caixasDeMensagem() == 0);
    QCOMPARE(m_db->valor(QStringLiteral("select percentual from perc_venda where nomefaixa='Promo'")).toDouble(),
             gravado);
    QCOMPARE(filho<QLineEdit>(&p, "lineEdit_faixa")->text(), QString());
    // Listed at the place of its percentage.
    auto *view = filho<QTableView>(&p, "tableView_faixas");
    // The accepted values, from -5 to 12.5, all sort before Baixa at 20, hence index 0. A new data
    // row between 20 and 50 would land at 1, but one above 50 needs another expectation here. A
    // band missing from the list gives -1 and fails too.
    QCOMPARE(textosColuna(*view->model(), 1).indexOf(QStringLiteral("Promo")), gravado > 20 ? 1 : 0);
}

void TstPercVenda::atualizarSoAFaixaEscolhida()
{
    PercVenda p;
    p.show();
    auto *view = filho<QTableView>(&p, "tableView_faixas");
    // Row 1 is Média, id 3, because the list is ordered by percentage. The signal is emitted
    // directly, so no mouse position on the table is needed.
    emit view->clicked(view->model()->index(1, 1));
    QCOMPARE(filho<QLineEdit>(&p, "lineEdit_faixa")->text(), QStringLiteral("Média"));
    QCOMPARE(filho<QLineEdit>(&p, "lineEdit_perc")->text(), QStringLiteral("50"));
    QCOMPARE(filho<QPushButton>(&p, "pushButton_ok")->text(), QStringLiteral("Atualizar"));
    filho<QLineEdit>(&p, "lineEdit_perc")->setText(QStringLiteral("90"));
    QTest::mouseClick(filho<QPushButton>(&p, "pushButton_ok"), Qt::LeftButton);
    QCOMPARE(m_db->contar(QStringLiteral("perc_venda")), 3);
    QCOMPARE(m_db->valor(QStringLiteral("select percentual from perc_venda where id_percvenda=3")).toDouble(), 90.0);
    // A neighbouring band is read as well, to catch an update that touches more rows than the
    // chosen one.
    QCOMPARE(m_db->valor(QStringLiteral("select percentual from perc_venda where id_percvenda=1")).toDouble(), 80.0);
    QCOMPARE(filho<QPushButton>(&p, "pushButton_ok")->text(), QStringLiteral("Ok"));
    // With 90 in place of 50, Média moves from the middle to the end: 20, 80, 90.
    QCOMPARE(textosColuna(*view->model(), 1), (QStringList{"Baixa", "Alta", "Média"}));
}

void TstPercVenda::recusadaPeloBanco()
{
    // The trigger makes the database refuse inserts only, which lets the same form show a passing
    // update and then a failing insert.
    QVERIFY(m_db->exec(QStringLiteral("CREATE TRIGGER recusa_ins BEFORE INSERT ON perc_venda FOR EACH ROW"
                                      " SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'recusado'")));
    PercVenda p;
    p.show();
    auto *view = filho<QTableView>(&p, "tableView_faixas");
    emit view->clicked(view->model()->index(0, 1));
    filho<QLineEdit>(&p, "lineEdit_faixa")->clear();
    filho<QLineEdit>(&p, "lineEdit_faixa")->setText(QStringLiteral("Nova"));
    // An update of the chosen band is not refused; a new one is.
    QTest::mouseClick(filho<QPushButton>(&p, "pushButton_ok"), Qt::LeftButton);
    QCOMPARE(m_db->contar(QStringLiteral("perc_venda"), QStringLiteral("nomefaixa='Nova'")), 1);
    // The update has ended the choice of the band, so this second click inserts and meets the
    // trigger. The total therefore stays at 3, with Nova in place of Baixa.
    filho<QLineEdit>(&p, "lineEdit_faixa")->setText(QStringLiteral("Outra"));
    filho<QLineEdit>(&p, "lineEdit_perc")->setText(QStringLiteral("5"));
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(&p, "pushButton_ok"), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Faixa de %"});
    QCOMPARE(driver.textos(), QStringList{"Erro na gravação de dados!"});
    QCOMPARE(filho<QLineEdit>(&p, "lineEdit_faixa")->text(), QStringLiteral("Outra"));
    QCOMPARE(m_db->contar(QStringLiteral("perc_venda")), 3);
}

// Supplies a main with a QApplication, which widgets need. The moc include below is required
// because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TstPercVenda)
#include "tst_percvenda.moc"
