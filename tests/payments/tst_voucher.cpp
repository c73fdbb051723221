/*
 * Drives the voucher window through its own widgets against a test database. Each test opens the
 * window, emits a table's double-click or presses the search button, lets a ModalDriver answer the
 * dialogs that follow, then compares labels, table rows and database rows. The driver has to get
 * its answers before the double-click, since the dialogs open in response to it. The tests share
 * the database, the fixed clock and the global user id, and init() reloads the rows before each
 * test and data row, so no test depends on what another left.
 */
#include "core/globais.h"
#include "core/relogio.h"
#include "payments/voucher.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/respostasdialogos.h"
#include "support/testdatabase.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <memory>

namespace {

// Day, month, hour and minute are all single digits, so the stored text "05/03/24 09:07" also
// proves the zero padding.
const QDateTime kAgora(QDate(2024, 3, 5), QTime(9, 7));

// Reads one column as text and sorts it, so comparisons do not depend on the row order. Expected
// lists must therefore be written in sorted order.
QStringList coluna(QTableView *view, int c)
{
    QStringList l;
    for (int r = 0; r < view->model()->rowCount(); ++r)
        l << view->model()->index(r, c).data().toString();
    l.sort();
    return l;
}

// A double-click on the line whose column `c` reads `texto`.
bool duploClique(QTableView *view, int c, const QString &texto)
{
    for (int r = 0; r < view->model()->rowCount(); ++r) {
        const QModelIndex i = view->model()->index(r, c);
        if (i.data().toString() == texto) {
            // Emitting the signal directly needs no cell position or mouse events.
            emit view->doubleClicked(i);
            return true;
        }
    }
    // No row matched: the caller's QVERIFY fails here instead of waiting for dialogs that will not
    // open.
    return false;
}

} // namespace

class TstVoucher : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void emitir();
    void naoEmite_data();
    void naoEmite();
    void apagar();
    void busca_data();
    void busca();
    void buscaVazia();

private:
    std::unique_ptr<Voucher> abrir(const QString &nome);
    QScopedPointer<TestDatabase> m_db;
};

void TstVoucher::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    // The clock stays fixed for all the tests, until cleanupTestCase() releases it.
    Relogio::fixar(kAgora);
}

void TstVoucher::cleanupTestCase()
{
    Relogio::liberar();
}

void TstVoucher::init()
{
    // Clients 1 and 2 share two words in different order. Client 3 holds a quote and a backslash:
    // the four backslashes here reach SQL as two and are stored as one. Voucher 10 has a use date
    // and voucher 11 has none, which is what apagar() turns on.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("delete from cliente"), QStringLiteral("delete from voucher"),
        QStringLiteral("insert into cliente (id_cliente, nome, fone, celular) values "
                       "(1, 'Maria Souza', '1133334444', '11999990000'), "
                       "(2, 'Souza Maria Lima', '', '21988887777'), "
                       "(3, 'João d''Ávila \\\\ Neto', '', ''), (4, 'Pedro Alves', '3130001000', '')"),
        QStringLiteral("insert into voucher (idVoucher, idCliente, data, uso, valor, usuario) values "
                       "(10, 4, '01/03/24 10:00', '02/03/24 12:00', 5, 3), (11, 4, '01/03/24 10:00', '', 7, 3)")}));
    // Expected as the last field of the voucher that emitir() reads back.
    gIdUsuario = 3;
}

// Opens the window with `nome` as its starting search. The caller owns it, so it is destroyed when
// the test ends.
std::unique_ptr<Voucher> TstVoucher::abrir(const QString &nome)
{
    std::unique_ptr<Voucher> t(new Voucher);
    t->setDados(nullptr, nome);
    t->show();
    return t;
}

void TstVoucher::emitir()
{
    auto t = abrir("Maria Souza");
    QCOMPARE(t->windowTitle(), QStringLiteral("Voucher"));
    auto *clientes = filho<QTableView>(t.get(), "tableView_usuarios");
    QString legenda;
    ModalDriver driver;
    // The label has to be read while the value dialog is open, because it is back to "Vouchers
    // Emitidos" once the flow ends.
    driver.responderDialogo([&](QWidget *w) {
        legenda = filho<QLabel>(t.get(), "label_voucher")->text();
        digitarKeypad("12.5")(w);
    });
    // Answers are given in the order the dialogs open: first the value, then the confirmation. The
    // typed 12.5 shows up as 12.50 in the question and in the stored row.
    driver.responderTexto("Sim");
    QVERIFY(duploClique(clientes, 1, "Maria Souza"));
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(legenda, QStringLiteral("Emitir voucher para Maria Souza"));
    QCOMPARE(driver.titulos().last(), QStringLiteral("Emitir Voucher"));
    QCOMPARE(driver.textos().last(), QStringLiteral("Confirma emissão de Voucher de R$12.50\npara Maria Souza"));
    // In MySQL, concat gives NULL if one argument is NULL, so the match also shows that `uso` is
    // stored as an empty string, the gap between the two bars.
    QCOMPARE(m_db->valor("select concat(idCliente,'|',data,'|',uso,'|',valor,'|',usuario) from voucher "
                         "where idCliente=1").toString(),
             QStringLiteral("1|05/03/24 09:07||12.50|3"));
    // Pedro's two vouchers are still in the database, so a single row here shows that the table
    // lists this client's vouchers only.
    QCOMPARE(coluna(filho<QTableView>(t.get(), "tableView_vouchers"), 2), QStringList{"Maria Souza"});
    QCOMPARE(filho<QLabel>(t.get(), "label_voucher")->text(), QStringLiteral("Vouchers Emitidos"));
}

void TstVoucher::naoEmite_data()
{
    QTest::addColumn<QString>("valor");
    QTest::newRow("zero") << "0";
    QTest::newRow("teclado fechado") << "";
}

void TstVoucher::naoEmite()
{
    QFETCH(QString, valor);
    auto t = abrir("Maria");
    ModalDriver driver;
    // An empty value stands for closing the keypad without typing. Both ways must leave no voucher
    // and put the label back.
    driver.responderDialogo(valor.isEmpty() ? fecharDialogo() : digitarKeypad(valor));
    QVERIFY(duploClique(filho<QTableView>(t.get(), "tableView_usuarios"), 1, "Maria Souza"));
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(m_db->contar("voucher", "idCliente=1"), 0);
    QCOMPARE(filho<QLabel>(t.get(), "label_voucher")->text(), QStringLiteral("Vouchers Emitidos"));
}

void TstVoucher::apagar()
{
    auto t = abrir("Pedro");
    auto *vouchers = filho<QTableView>(t.get(), "tableView_vouchers");
    {
        // The inner scope ends this driver before the next one starts, so the second check sees
        // only its own titles and texts.
        ModalDriver driver;
        driver.responder(QMessageBox::Ok);
        QVERIFY(duploClique(vouchers, 0, "10"));
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.titulos(), QStringList{"Operação INválida"});
        QCOMPARE(driver.textos(), QStringList{"Voucher usado não pode ser apagado!"});
        QCOMPARE(m_db->contar("voucher"), 2);
    }
    ModalDriver driver;
    driver.responderTexto("Sim");
    QVERIFY(duploClique(vouchers, 0, "11"));
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Apagar"});
    QCOMPARE(driver.textos(), QStringList{"Confirma apagar voucher?"});
    QCOMPARE(m_db->contar("voucher"), 1);
    // The table itself must have been reloaded, not just the database row deleted.
    QCOMPARE(vouchers->model()->rowCount(), 1);
}

void TstVoucher::busca_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("nomes");
    // Words match in any order and without regard to case, so "maria souza" also finds "Souza
    // Maria Lima". The next two rows match digits inside a number: 3333 within 1133334444, 8888
    // within 21988887777.
    QTest::newRow("duas palavras") << "maria souza" << QStringList{"Maria Souza", "Souza Maria Lima"};
    QTest::newRow("fone") << "3333" << QStringList{"Maria Souza"};
    QTest::newRow("celular") << "8888" << QStringList{"Souza Maria Lima"};
    QTest::newRow("aspa e barra") << "d'Ávila \\" << QStringList{"João d'Ávila \\ Neto"};
}

void TstVoucher::busca()
{
    QFETCH(QString, texto);
    QFETCH(QStringList, nomes);
    auto t = abrir(QString());
    filho<QLineEdit>(t.get(), "lineEdit_procura")->setText(texto);
    QTest::mouseClick(filho<QPushButton>(t.get(), "pushButton_procura"), Qt::LeftButton);
    QCOMPARE(coluna(filho<QTableView>(t.get(), "tableView_usuarios"), 1), nomes);
}

void TstVoucher::buscaVazia()
{
    // Adds ids 100 to 124 to the rows from init(): 29 clients and 27 vouchers, both above the 20
    // rows that an empty search shows.
    for (int i = 0; i < 25; ++i)
        QVERIFY(m_db->exec(QStringList{
            QStringLiteral("insert into cliente (id_cliente, nome) values (%1, 'Cliente %1')").arg(100 + i),
            QStringLiteral("insert into voucher (idVoucher, idCliente, data, uso, valor, usuario) "
                           "values (%1, %1, '', '', 1, 3)").arg(100 + i)}));
    auto t = abrir(QString());
    QCOMPARE(filho<QTableView>(t.get(), "tableView_usuarios")->model()->rowCount(), 20);
    QCOMPARE(filho<QTableView>(t.get(), "tableView_vouchers")->model()->rowCount(), 20);
    auto *clientes = filho<QTableView>(t.get(), "tableView_usuarios");
    QVERIFY(clientes->isColumnHidden(0) && clientes->isColumnHidden(5));
}

QTEST_MAIN(TstVoucher)
#include "tst_voucher.moc"
