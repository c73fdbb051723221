/*
 * Drives the barcode sales screen against a test database and checks both what it shows and what
 * it writes to cart. The small menu is loaded once for the run, while init empties the cart and
 * sets the current user and station. Codes go in through ler, which fills the field and clicks OK;
 * the tests then compare warnings, the stored row, the list and the total. Where a message box is
 * expected, the ModalDriver gets its answer before the click that opens it.
 */
#include "core/globais.h"
#include "core/relogio.h"
#include "orders/vendacodbarras.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/testdatabase.h"
#include "widgets/delegates.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

class TstVendaCodBarras : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void codigo_data();
    void codigo();
    void mesmoSegundoItensDistintos();
    void listaETotal();
    void apagar();
    void falhasDeGravacao();

private:
    void ler(VendaCodBarras &tela, const QString &codigo);

    QScopedPointer<TestDatabase> m_db;
    // Holds an id_cardapio (11), not an id_item or id_preco: that is the id the cart row stores.
    int m_item = 0;       // price code 123, 25.00
    int m_semPreco = 0;   // price code 124, 0.00
};

void TstVendaCodBarras::initTestCase()
{
    // Time stands still for the whole run, so the two readings in mesmoSegundoItensDistintos share
    // one second and must still get different hora values.
    Relogio::fixar(QDateTime(QDate(2026, 3, 10), QTime(12, 0)));
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    // Rows go in after the ones they refer to: tipo before item, item and tamanho before preco,
    // menu and preco before cardapio. The cardapio ids start at 11 and the others at 1, so a
    // mix-up would show in the cart check.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into tipo (id_tipo, tipo) values (1, 'FRIOS')"),
        QStringLiteral("insert into tamanho (id_tamanho, tamanho) values (1, 'KG')"),
        QStringLiteral("insert into menu (id_menu, itemmenu, tipomenu) values (1, 'Balcao', 1)"),
        QStringLiteral("insert into item (id_item, id_tipo, item_nome) values (1, 1, 'QUEIJO'),"
                       " (2, 1, 'BRINDE'), (3, 1, 'PRESUNTO')"),
        QStringLiteral("insert into preco (id_preco, id_item, id_tamanho, id, preco) values"
                       " (1, 1, 1, '123', 25.00), (2, 2, 1, '124', 0.00), (3, 3, 1, '125', 10.00)"),
        QStringLiteral("insert into cardapio (id_cardapio, id_menu, id_preco) values (11, 1, 1),"
                       " (12, 1, 2), (13, 1, 3)"),
    }));
    m_item = 11;
    m_semPreco = 12;
}

void TstVendaCodBarras::cleanupTestCase()
{
    Relogio::liberar();
}

void TstVendaCodBarras::init()
{
    // QtTest calls this before each test function and each data row. The trigger left by
    // falhasDeGravacao would refuse further inserts, so it goes along with the old lines.
    QVERIFY(m_db->exec(QStringList{QStringLiteral("delete from cart"),
                                   QStringLiteral("drop trigger if exists cart_recusa")}));
    gIdUsuario = 3;
    gHostName = QStringLiteral("CAIXA1");
}

void TstVendaCodBarras::ler(VendaCodBarras &tela, const QString &codigo)
{
    filho<QLineEdit>(&tela, "lineEdit_codbarras")->setText(codigo);
    QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_ok"), Qt::LeftButton);
}

void TstVendaCodBarras::codigo_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("aviso");    // empty: a line is written
    QTest::addColumn<double>("quantidade");
    // The expected quantities fit this reading: after the leading 2 come five digits of price
    // code, 00123, and the rest counts thousandths of the currency. 012500 is 12.50, and 12.50 /
    // 25.00 = 0.5.
    QTest::newRow("meio quilo") << "200123012500" << "" << 0.5;
    // A decimal mark, comma or point, is honoured within the same amount: 0125,00 is 125
    // thousandths, or 0.125, and 0.125 / 25.00 = 0.005.
    QTest::newRow("virgula") << "2001230125,00" << "" << 0.005;
    QTest::newRow("ponto") << "2001230125.00" << "" << 0.005;
    QTest::newRow("letra") << "20012A0" << "Digitação de código de barras inválido" << 0.0;
    QTest::newRow("curto") << "2001" << "Digitação de código de barras inválido" << 0.0;
    QTest::newRow("sem quantia") << "200123" << "Digitação de código de barras inválido" << 0.0;
    QTest::newRow("quantia negativa") << "200123-5000" << "Digitação de código de barras inválido" << 0.0;
    QTest::newRow("quantia zero") << "2001230000" << "Digitação de código de barras inválido" << 0.0;
    QTest::newRow("dois pontos") << "2001231.2.5" << "Digitação de código de barras inválido" << 0.0;
    // This row and the next have a well-formed amount, so the warning depends on the price: code
    // 99999 is in no price row, and 124 is there at 0.00, by which an amount cannot be divided.
    QTest::newRow("desconhecido") << "299999012500" << "Item não encontrado" << 0.0;
    QTest::newRow("sem preco") << "200124012500" << "Item sem preço cadastrado" << 0.0;
}

void TstVendaCodBarras::codigo()
{
    QFETCH(QString, codigo);
    QFETCH(QString, aviso);
    QFETCH(double, quantidade);
    VendaCodBarras tela;
    tela.show();
    // Focus arrives only in an active window and some time after show, hence the activation and
    // the retrying check.
    QApplication::setActiveWindow(&tela);
    auto *campo = filho<QLineEdit>(&tela, "lineEdit_codbarras");
    QTRY_VERIFY(campo->hasFocus());

    ModalDriver driver;
    if (!aviso.isEmpty())
        driver.responder(QMessageBox::Ok);
    // Scanners end the code with Return.
    QCOMPARE(filho<QPushButton>(&tela, "pushButton_ok")->shortcut(), QKeySequence(Qt::Key_Return));
    ler(tela, codigo);
    QVERIFY(driver.aguardar());
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    if (!aviso.isEmpty()) {
        QCOMPARE(driver.titulos(), QStringList{QStringLiteral("Código de Barras")});
        QCOMPARE(driver.textos(), QStringList{aviso});
        // A refused code writes nothing and stays in the field, where it can be corrected.
        QCOMPARE(m_db->contar(QStringLiteral("cart")), 0);
        QCOMPARE(campo->text(), codigo);
        return;
    }
    QSqlQuery q(QStringLiteral("select id_cardapio, qde, preco, obs, vendafrac, hostname, id_usuario"
                               " from cart"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), m_item);
    QCOMPARE(q.value(1).toDouble(), quantidade);
    QCOMPARE(q.value(2).toDouble(), 25.0);
    QCOMPARE(q.value(3).toString(), QString());
    QCOMPARE(q.value(4).toInt(), 0);
    QCOMPARE(q.value(5).toString(), QStringLiteral("CAIXA1"));
    QCOMPARE(q.value(6).toInt(), 3);
    QVERIFY(!q.next());
    QCOMPARE(campo->text(), QString());
    QVERIFY(campo->hasFocus());
    QCOMPARE(filho<QLabel>(&tela, "label_total")->text(),
             QStringLiteral("R$%1").arg(quantidade * 25.0, 0, 'f', 2));
}

void TstVendaCodBarras::mesmoSegundoItensDistintos()
{
    VendaCodBarras tela;
    ler(tela, QStringLiteral("200123012500"));
    ler(tela, QStringLiteral("200123025000"));
    QCOMPARE(m_db->contar(QStringLiteral("cart")), 2);
    QCOMPARE(m_db->valor(QStringLiteral("select count(distinct hora) from cart")).toInt(), 2);
}

void TstVendaCodBarras::listaETotal()
{
    // Lines already in this station's cart (and one of another station, not shown).
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into cart (id_usuario, id_cardapio, qde, obs, hora, preco, hostname) values"
        " (3, 11, 2, '', 1, 25.00, 'CAIXA1'), (3, 13, 1.5, '', 2, 10.00, 'CAIXA1'),"
        " (3, 13, 9, '', 3, 10.00, 'SALAO')")));
    VendaCodBarras tela;
    auto *view = filho<QTableView>(&tela, "tableView_cart");
    QCOMPARE(view->model()->rowCount(), 2);
    // 2 x 25.00 + 1.5 x 10.00 = 65.00; the 90.00 of the other station stays out.
    QCOMPARE(filho<QLabel>(&tela, "label_total")->text(), QStringLiteral("R$65.00"));
    const QList<QPair<int, QString>> titulos{{4, "Qtde"}, {5, "Item"}, {6, "Categ."},
                                            {7, "Tamanho"}, {9, "Preço"}};
    for (const auto &t : titulos)
        QCOMPARE(view->model()->headerData(t.first, Qt::Horizontal).toString(), t.second);
    // Compares both ways: a listed column must be hidden and an unlisted one visible.
    for (int coluna = 0; coluna < view->model()->columnCount(); ++coluna)
        QCOMPARE(view->isColumnHidden(coluna), QList<int>({0, 1, 2, 3, 8, 10, 11, 12}).contains(coluna));
    QVERIFY(qobject_cast<NumberFormatDelegate *>(view->itemDelegateForColumn(9)));

    ler(tela, QStringLiteral("200125005000"));   // 5.00 of a 10.00 item
    QCOMPARE(view->model()->rowCount(), 3);
    QCOMPARE(filho<QLabel>(&tela, "label_total")->text(), QStringLiteral("R$70.00"));
}

void TstVendaCodBarras::apagar()
{
    VendaCodBarras tela;
    tela.show();
    ler(tela, QStringLiteral("200123012500"));
    ler(tela, QStringLiteral("200125020000"));
    auto *view = filho<QTableView>(&tela, "tableView_cart");
    QCOMPARE(view->model()->rowCount(), 2);
    // The id comes from hidden column 0 and is read before the delete, since row 1 is gone from
    // the list afterwards.
    const int segunda = view->model()->index(1, 0).data().toInt();
    // The click needs the on-screen rectangle of a visible column; 5 is shown, while column 0 is
    // hidden and has none.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                      view->visualRect(view->model()->index(1, 5)).center());
    auto *apagar = filho<QPushButton>(&tela, "pushButton_apagar");
    QTest::mouseClick(apagar, Qt::LeftButton);
    QCOMPARE(m_db->contar(QStringLiteral("cart"), QStringLiteral("id_cart=%1").arg(segunda)), 0);
    QCOMPARE(view->model()->rowCount(), 1);
    QCOMPARE(filho<QLabel>(&tela, "label_total")->text(), QStringLiteral("R$12.50"));

    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    // The delete has left no line chosen, so the same button now asks for one and the remaining
    // line stays.
    QTest::mouseClick(apagar, Qt::LeftButton);
    QVERIFY(driver.aguardar());
    QCOMPARE(driver.titulos(), QStringList{QStringLiteral("Apagar Item")});
    QCOMPARE(driver.textos(), QStringList{QStringLiteral("Selecione um item para apagar")});
    QCOMPARE(m_db->contar(QStringLiteral("cart")), 1);
}

void TstVendaCodBarras::falhasDeGravacao()
{
    VendaCodBarras tela;
    tela.show();
    ler(tela, QStringLiteral("200123012500"));
    QVERIFY(m_db->exec(QStringLiteral(
        "create trigger cart_recusa before insert on cart for each row"
        " signal sqlstate '45000' set message_text='recusado'")));
    {
        ModalDriver driver;
        driver.responder(QMessageBox::Ok);
        ler(tela, QStringLiteral("200123025000"));
        QVERIFY(driver.aguardar());
        QCOMPARE(driver.titulos(), QStringList{QStringLiteral("Código de Barras")});
        QCOMPARE(driver.textos(), QStringList{QStringLiteral("Erro na gravação de dados!")});
        QCOMPARE(m_db->contar(QStringLiteral("cart")), 1);
    }

    // A failed delete keeps the chosen line.
    QVERIFY(m_db->exec(QStringLiteral("rename table cart to cart_fora")));
    // With the table renamed the delete statement must fail, while the list still has its row to
    // click.
    auto *view = filho<QTableView>(&tela, "tableView_cart");
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                      view->visualRect(view->model()->index(0, 5)).center());
    {
        ModalDriver apagar;
        apagar.responder(QMessageBox::Ok);
        QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_apagar"), Qt::LeftButton);
        QVERIFY(apagar.aguardar());
        QVERIFY(m_db->exec(QStringLiteral("rename table cart_fora to cart")));
        QCOMPARE(apagar.titulos(), QStringList{QStringLiteral("Apagar Item")});
        QCOMPARE(apagar.textos(), QStringList{QStringLiteral("Erro na gravação de dados!")});
    }
    // No new click on the list and no answer queued: the line must still be chosen, and the delete
    // must go through without a box. The trigger is still there, but it acts on inserts only.
    ModalDriver denovo;
    QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_apagar"), Qt::LeftButton);
    QVERIFY2(denovo.ok(), qPrintable(denovo.relatorio()));
    QCOMPARE(m_db->contar(QStringLiteral("cart")), 0);
}

// QTEST_MAIN supplies the QApplication the widgets need; the moc include is there because the
// Q_OBJECT class lives in a .cpp file.
QTEST_MAIN(TstVendaCodBarras)
#include "tst_vendacodbarras.moc"
