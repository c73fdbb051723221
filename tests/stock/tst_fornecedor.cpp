/*
 * Drives the supplier form through its widgets, looked up by object name, and checks the outcome
 * both on screen and in the fornecedor table. The test database is opened once for the run, and
 * its customers and suppliers are rewritten before each test, so no test depends on another. The
 * form lists nobody until a search is made, so a test that saves opens it, searches, clicks a
 * customer row, edits the texts and presses the button. Counts through m_db then tell an insert
 * from an update or a refused save.
 */
#include "stock/fornecedor.h"

#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/gatilhofalha.h"
#include "support/testdatabase.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

class TstFornecedor : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void formulario();
    void procurar_data();
    void procurar();
    void gravarInsereEAtualiza();
    void gravarSemCliente();
    void gravarFalha();

private:
    static QStringList nomes(Fornecedor &t);
    static void procurarTexto(Fornecedor &t, const QString &texto);
    static void clicarCliente(Fornecedor &t, const QString &nome);
    static void abrir(Fornecedor &t);

    // Null until initTestCase() runs; the other methods use it unchecked, which holds because
    // QtTest runs no test once initTestCase() has failed.
    QScopedPointer<TestDatabase> m_db;
};

void TstFornecedor::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
}

void TstFornecedor::init()
{
    // The supplier row refers to customer 1, so suppliers are deleted before customers and
    // inserted after them. The tests count from this state: one supplier in all, with customers 2
    // and 3 still free for an insert.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("delete from fornecedor"),
        QStringLiteral("delete from cliente"),
        QStringLiteral("insert into cliente (id_cliente, nome, fone, celular, email) values "
                       "(1, 'Distribuidora Sul', '3333-1000', '', 'sul@x'), "
                       "(2, 'Padaria Pão_Bom', '3333-2000', '99111-2222', ''), "
                       "(3, 'Maria', '', '98765-4321', 'maria@x')"),
        QStringLiteral("insert into fornecedor (id_cliente, cnpj, insc_est) values (1, '11.222.333/0001-44', '123')")}));
}

// Waits until the window is on screen, because clicarCliente() needs cells that have a laid-out
// position to click on.
void TstFornecedor::abrir(Fornecedor &t)
{
    t.IniciarTela(nullptr);
    t.show();
    QVERIFY(QTest::qWaitForWindowExposed(&t));
}

QStringList TstFornecedor::nomes(Fornecedor &t)
{
    QStringList lista;
    QAbstractItemModel *m = filho<QTableView>(&t, "tableView_clientes")->model();
    // Before the first search the view may have no model; the null test then gives an empty list.
    for (int r = 0; m && r < m->rowCount(); ++r)
        lista << m->index(r, 1).data().toString();
    // Sorted so that the order of the search result doesn't matter; expected lists must therefore
    // be written in sorted order.
    lista.sort();
    return lista;
}

void TstFornecedor::procurarTexto(Fornecedor &t, const QString &texto)
{
    filho<QLineEdit>(&t, "lineEdit_procura")->setText(texto);
    QTest::mouseClick(filho<QPushButton>(&t, "pushButton_procurar"), Qt::LeftButton);
}

void TstFornecedor::clicarCliente(Fornecedor &t, const QString &nome)
{
    auto *view = filho<QTableView>(&t, "tableView_clientes");
    for (int r = 0; r < view->model()->rowCount(); ++r) {
        if (view->model()->index(r, 1).data().toString() == nome) {
            // Item rectangles are in viewport coordinates, so the click goes to the viewport and
            // not to the view. Column 0 is hidden and has no area to hit. Column 2 is the phone,
            // which is empty for Maria, so a click on a blank cell has to choose the row too.
            const QPoint ponto = view->visualRect(view->model()->index(r, 2)).center();
            QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, ponto);
            return;
        }
    }
    QFAIL("cliente não listado");
}

void TstFornecedor::formulario()
{
    Fornecedor t;
    abrir(t);
    QCOMPARE(t.windowTitle(), QStringLiteral("Cadastro de Fornecedor"));
    QCOMPARE(filho<QLabel>(&t, "label_nome")->text(), QStringLiteral("[nome]"));
    QVERIFY(filho<QLineEdit>(&t, "lineEdit_procura")->isClearButtonEnabled());
    QVERIFY(nomes(t).isEmpty());

    // An empty text matches every customer, which fills the table for the column checks below.
    procurarTexto(t, QString());
    auto *view = filho<QTableView>(&t, "tableView_clientes");
    QVERIFY(view->isColumnHidden(0));
    QStringList titulos;
    for (int c = 1; c < view->model()->columnCount(); ++c)
        titulos << view->model()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(titulos, (QStringList{"Nome", "Fone", "Celular", "E-mail", "CNPJ", "Inscr. Est."}));
    // Integer division: a form 800 wide expects a name column of 266.
    QCOMPARE(view->columnWidth(1), t.width() / 3);
}

void TstFornecedor::procurar_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("achados");
    QTest::newRow("vazio lista todos") << "" << QStringList{"Distribuidora Sul", "Maria", "Padaria Pão_Bom"};
    QTest::newRow("nome") << "sul" << QStringList{"Distribuidora Sul"};
    QTest::newRow("fone") << "3333-" << QStringList{"Distribuidora Sul", "Padaria Pão_Bom"};
    QTest::newRow("só no celular") << "4321" << QStringList{"Maria"};
    // Pasted unescaped into a query, these quotes could end the text and make the condition true
    // for everybody; the expected result is nobody.
    QTest::newRow("aspas não quebram") << "x' or '1'='1" << QStringList{};
    QTest::newRow("sublinhado é curinga") << "o_B" << QStringList{"Padaria Pão_Bom"};
}

void TstFornecedor::procurar()
{
    QFETCH(QString, texto);
    QFETCH(QStringList, achados);
    Fornecedor t;
    abrir(t);
    procurarTexto(t, texto);
    QCOMPARE(nomes(t), achados);
}

void TstFornecedor::gravarInsereEAtualiza()
{
    Fornecedor t;
    abrir(t);
    procurarTexto(t, QString());
    clicarCliente(t, QStringLiteral("Maria"));
    QCOMPARE(filho<QLabel>(&t, "label_nome")->text(), QStringLiteral("Maria"));
    // Maria has no supplier row yet, so the field starts empty and the first save has to insert.
    QCOMPARE(filho<QLineEdit>(&t, "lineEdit_cnpj")->text(), QString());
    filho<QLineEdit>(&t, "lineEdit_cnpj")->setText(QStringLiteral("55.666.777/0001-88"));
    filho<QLineEdit>(&t, "lineEdit_inscr_est")->setText(QStringLiteral("ISENTO"));
    // No answer is queued, since a successful save is expected to show no message.
    ModalDriver nada;
    QTest::mouseClick(filho<QPushButton>(&t, "pushButton"), Qt::LeftButton);
    QVERIFY2(nada.ok(), qPrintable(nada.relatorio()));
    QCOMPARE(m_db->contar("fornecedor", "id_cliente=3 and cnpj='55.666.777/0001-88' and insc_est='ISENTO'"), 1);
    QCOMPARE(filho<QLabel>(&t, "label_nome")->text(), QStringLiteral("[nome]"));
    QCOMPARE(filho<QLineEdit>(&t, "lineEdit_cnpj")->text(), QString());
    QCOMPARE(filho<QLineEdit>(&t, "lineEdit_inscr_est")->text(), QString());
    // The list has to show the saved texts without a new search. Column 0 is the customer id, 5
    // and 6 hold the two texts; visto stays false if customer 3 is not listed.
    auto *m = filho<QTableView>(&t, "tableView_clientes")->model();
    bool visto = false;
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->index(r, 0).data().toInt() == 3)
            visto = m->index(r, 5).data().toString() == QLatin1String("55.666.777/0001-88")
                && m->index(r, 6).data().toString() == QLatin1String("ISENTO");
    QVERIFY(visto);

    // Again for the same customer: the row is updated, also to empty texts.
    clicarCliente(t, QStringLiteral("Maria"));
    QCOMPARE(filho<QLineEdit>(&t, "lineEdit_cnpj")->text(), QStringLiteral("55.666.777/0001-88"));
    filho<QLineEdit>(&t, "lineEdit_cnpj")->clear();
    filho<QLineEdit>(&t, "lineEdit_inscr_est")->clear();
    QTest::mouseClick(filho<QPushButton>(&t, "pushButton"), Qt::LeftButton);
    // Still one row for Maria, so the second save made no duplicate; with the row from init() the
    // table holds 2.
    QCOMPARE(m_db->contar("fornecedor", "id_cliente=3"), 1);
    QCOMPARE(m_db->contar("fornecedor", "id_cliente=3 and cnpj='' and insc_est=''"), 1);
    QCOMPARE(m_db->contar("fornecedor"), 2);
}

void TstFornecedor::gravarSemCliente()
{
    Fornecedor t;
    abrir(t);
    procurarTexto(t, QString());
    filho<QLineEdit>(&t, "lineEdit_cnpj")->setText(QStringLiteral("1"));
    ModalDriver driver;
    // Queued before the click, because a modal message box keeps mouseClick() from returning until
    // it is answered.
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(&t, "pushButton"), Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Fornecedor"});
    QCOMPARE(driver.textos(), QStringList{"Selecione um cliente"});
    QCOMPARE(m_db->contar("fornecedor"), 1);
    // Catches a save that went through with an unset id of zero.
    QCOMPARE(m_db->contar("fornecedor", "id_cliente=0"), 0);
}

void TstFornecedor::gravarFalha()
{
    GatilhosFalha gatilhos(*m_db);
    // The trigger acts on inserts, so the test needs a customer without a supplier row: 2 will do,
    // while 1 already has one.
    QVERIFY(gatilhos.criar(QStringLiteral("fornecedor"), QStringLiteral("before insert")));
    Fornecedor t;
    abrir(t);
    procurarTexto(t, QStringLiteral("Padaria"));
    clicarCliente(t, QStringLiteral("Padaria Pão_Bom"));
    filho<QLineEdit>(&t, "lineEdit_cnpj")->setText(QStringLiteral("99"));
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(&t, "pushButton"), Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos(), QStringList{"Erro na gravação de dados!"});
    // A failed save keeps the typed text and the chosen customer, whereas a successful one clears
    // both.
    QCOMPARE(filho<QLineEdit>(&t, "lineEdit_cnpj")->text(), QStringLiteral("99"));
    QCOMPARE(filho<QLabel>(&t, "label_nome")->text(), QStringLiteral("Padaria Pão_Bom"));
    QCOMPARE(m_db->contar("fornecedor", "id_cliente=2"), 0);
}

QTEST_MAIN(TstFornecedor)
#include "tst_fornecedor.moc"
