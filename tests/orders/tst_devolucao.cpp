/*
 * Drives the item return screen against a real test database and then reads the tables to see what
 * was saved. The catalogue and the session globals are loaded once, while the clock, the orders,
 * the audit rows and the stock are put back before each test. A screen test searches first and
 * clicks a row second, because the click helper reads the model that the search has filled. It
 * then sets the number of pieces and presses the return button, with any dialog answer queued
 * before that press. One test skips the screen and calls the save function directly.
 */
#include "core/globais.h"
#include "core/relogio.h"
#include "orders/devolucao.h"
#include "orders/gravacaodevolucao.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/testdatabase.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>

class TstDevolucao : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void listaPelaBusca();
    void devolverComEstoque();
    void devolverSemEstoque();
    void faltaEscolha_data();
    void faltaEscolha();
    void falhaDesfazTudo_data();
    void falhaDesfazTudo();

private:
    QTableView *buscar(Devolucao &tela, const QString &texto);
    void escolher(QTableView *lista, const QString &item);
    // Created in initTestCase and shared by all tests, so rows written by one test stay for the
    // next unless init() removes them.
    QScopedPointer<TestDatabase> m_db;
};

void TstDevolucao::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    // Two items that differ in size and price: Polo is price 1, size P, at 80, and Lisa is price
    // 2, size M, at 60. Only price 1 gets a stock row, which leaves price 2 for the case where a
    // return finds no stock to add to. The statements go from parent to child because the later
    // rows refer to the ids of the earlier ones.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into tipo (id_tipo, tipo) values (1,'Camisas')"),
        QStringLiteral("insert into tamanho (id_tamanho, tamanho) values (1,'P'),(2,'M')"),
        QStringLiteral("insert into item (id_item, id_tipo, item_nome) values"
                       " (1,1,'Camisa Polo'),(2,1,'Camisa Lisa')"),
        QStringLiteral("insert into preco (id_preco, id_item, id_tamanho, id, preco, ativo,"
                       " diasemana) values (1,1,1,'101',80,1,127),(2,2,2,'102',60,1,127)"),
        QStringLiteral("insert into menu (id_menu, itemmenu, tipomenu) values (1,'Roupas',1)"),
        QStringLiteral("insert into cardapio (id_cardapio, id_menu, id_preco) values (1,1,1),(2,1,2)"),
        QStringLiteral("delete from estoque"),
        QStringLiteral("insert into estoque (id_preco, quant, qmin, qopt) values (1,10,1,5)"),
    }));
    // devolverComEstoque() expects these session values back in the saved order: the user name and
    // id as cashier and as the one who entered it, and the nickname. It also counts an audit row,
    // so auditing is switched on here.
    gUsername = QStringLiteral("maria");
    gIdUsuario = 7;
    gApelido = QStringLiteral("Caixa 1");
    gAuditoria = true;
}

void TstDevolucao::init()
{
    // With the clock pinned, the times stored by a save can be compared for exact equality with
    // agoraSegundos() afterwards.
    Relogio::fixar(QDateTime(QDate(2026, 3, 15), QTime(10, 0)));
    // The trigger left by falhaDesfazTudo() has to go before the stock update, since one of its
    // variants makes each update on estoque fail. Dropping it also frees its name for the next
    // data row. The last statement removes the stock row that devolverSemEstoque() creates for
    // price 2.
    QVERIFY(m_db->exec(QStringList{QStringLiteral("delete from pedido"),
                                   QStringLiteral("delete from pedido_detalhe"),
                                   QStringLiteral("delete from auditoria"),
                                   QStringLiteral("drop trigger if exists falha_devolucao"),
                                   QStringLiteral("update estoque set quant=10 where id_preco=1"),
                                   QStringLiteral("delete from estoque where id_preco=2")}));
}

void TstDevolucao::cleanupTestCase()
{
    // The clock and the audit flag are global state, so they are put back once the last test has
    // run.
    Relogio::liberar();
    gAuditoria = false;
}

// Types the text as real key events and gives the list up to 3 seconds to show a row, since the
// search result need not be there when the last key returns. The outcome of the wait is discarded,
// so callers check the content of the list themselves.
QTableView *TstDevolucao::buscar(Devolucao &tela, const QString &texto)
{
    QTableView *lista = filho<QTableView>(&tela, "tableView_troca");
    QTest::keyClicks(filho<QLineEdit>(&tela, "lineEdit_troca"), texto);
    (void)QTest::qWaitFor([lista] { return lista->model() && lista->model()->rowCount() > 0; }, 3000);
    return lista;
}

// Selects by the name in column 2 and clicks the first row that matches. The list must already
// have a model, so buscar() comes first.
void TstDevolucao::escolher(QTableView *lista, const QString &item)
{
    for (int r = 0; r < lista->model()->rowCount(); ++r) {
        const QModelIndex i = lista->model()->index(r, 2);
        if (i.data().toString() == item) {
            // Item views take mouse events on their viewport, and visualRect() is given in
            // viewport coordinates, so the click has to be sent there and not to the view itself.
            QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, lista->visualRect(i).center());
            return;
        }
    }
    QFAIL("item fora da lista");
}

void TstDevolucao::listaPelaBusca()
{
    Devolucao tela;
    tela.show();
    QTableView *lista = filho<QTableView>(&tela, "tableView_troca");
    // Before a search the view may have no model at all or an empty one; both count as an empty
    // list.
    QVERIFY(!lista->model() || lista->model()->rowCount() == 0);
    QCOMPARE(filho<QComboBox>(&tela, "comboBox_tipo")->itemText(0), QStringLiteral("Categoria"));
    QCOMPARE(filho<QComboBox>(&tela, "comboBox_tamanho")->itemText(0), QStringLiteral("Tamanhos"));
    QCOMPARE(filho<QComboBox>(&tela, "comboBox_menu")->itemText(0), QStringLiteral("Roupas"));

    buscar(tela, QStringLiteral("Polo"));
    QCOMPARE(lista->model()->rowCount(), 1);
    QCOMPARE(lista->model()->index(0, 2).data().toString(), QStringLiteral("Camisa Polo"));
    QCOMPARE(lista->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Cod."));
    QCOMPARE(lista->model()->headerData(5, Qt::Horizontal).toString(), QStringLiteral("Preço"));
    QVERIFY(lista->isColumnHidden(0));
    QVERIFY(lista->isColumnHidden(3));
    QVERIFY(!lista->isColumnHidden(8));
    QVERIFY(!lista->isColumnHidden(17));
    // No column shown under a database name ("diasemana", "uuid", ...).
    auto *campos = qobject_cast<QSqlQueryModel *>(lista->model());
    QVERIFY(campos);
    // Matches a title made only of lowercase letters and underscores. "diasemana" would match and
    // fail the test, while "Dias da Semana" passes because of its capitals and spaces. Hidden
    // columns may keep their database names.
    const QRegularExpression nomeDoBanco(QStringLiteral("^[a-z_]+$"));
    for (int c = 0; c < campos->columnCount(); ++c) {
        const QString titulo = campos->headerData(c, Qt::Horizontal).toString();
        if (!lista->isColumnHidden(c))
            QVERIFY2(!nomeDoBanco.match(titulo).hasMatch(), qPrintable(titulo));
    }
    QCOMPARE(campos->headerData(15, Qt::Horizontal).toString(), QStringLiteral("Dias da Semana"));
    QCOMPARE(campos->headerData(16, Qt::Horizontal).toString(), QStringLiteral("Código iFood"));

    // The same text again does not reload.
    QSignalSpy recargas(lista->model(), &QAbstractItemModel::modelReset);
    // The slot runs directly within this call, so the number of model resets can be read on the
    // next line without waiting.
    QVERIFY(QMetaObject::invokeMethod(&tela, "SearchItem"));
    QCOMPARE(recargas.count(), 0);

    // A size narrows the list.
    filho<QLineEdit>(&tela, "lineEdit_troca")->clear();
    // With the text gone both catalogue items come back, but not necessarily at once, hence the
    // wait for 2 rows.
    QTRY_COMPARE_WITH_TIMEOUT(lista->model()->rowCount(), 2, 3000);
    QComboBox *tamanho = filho<QComboBox>(&tela, "comboBox_tamanho");
    tamanho->setCurrentIndex(tamanho->findText(QStringLiteral("M")));
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the user,
    // so the signal is raised by hand. Only Camisa Lisa has size M, which leaves one row.
    QVERIFY(QMetaObject::invokeMethod(tamanho, "activated", Q_ARG(int, tamanho->currentIndex())));
    QCOMPARE(lista->model()->rowCount(), 1);
    QCOMPARE(lista->model()->index(0, 2).data().toString(), QStringLiteral("Camisa Lisa"));
}

// Follows a successful return through each table it touches: stock, order, order line and audit.
// The order and its line carry no money, so total and price are both 0, and only the quantity of 3
// is recorded.
void TstDevolucao::devolverComEstoque()
{
    Devolucao tela;
    tela.show();
    QTableView *lista = buscar(tela, QStringLiteral("Polo"));
    escolher(lista, QStringLiteral("Camisa Polo"));
    filho<QSpinBox>(&tela, "spinBox_troca")->setValue(3);
    // No answer is queued because a successful return must not open a dialog; the empty record
    // list below confirms it.
    ModalDriver driver;
    QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_troca"), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QVERIFY(driver.registros().isEmpty());

    // The stock starts at 10 in init() and the 3 returned pieces are added, giving 13.
    QCOMPARE(m_db->valor(QStringLiteral("select quant from estoque where id_preco=1")).toDouble(), 13.0);
    QSqlQuery q(QStringLiteral(
        "select id_pedido, total, status, pagamento, user_entrega, nickname, user_caixa,"
        " user_entrada, id_caixa, id_entrada, horario, limite from pedido"));
    QVERIFY(q.next());
    // Kept to check that the order line and the audit text both refer to this order.
    const int id = q.value(0).toInt();
    QCOMPARE(q.value(1).toDouble(), 0.0);
    QCOMPARE(q.value(2).toInt(), 16);
    QCOMPARE(q.value(3).toInt(), 1);
    QCOMPARE(q.value(4).toString(), QStringLiteral("Devolução"));
    QCOMPARE(q.value(5).toString(), QStringLiteral("Caixa 1"));
    QCOMPARE(q.value(6).toString(), QStringLiteral("maria"));
    QCOMPARE(q.value(7).toString(), QStringLiteral("maria"));
    QCOMPARE(q.value(8).toInt(), 7);
    QCOMPARE(q.value(9).toInt(), 7);
    QCOMPARE(q.value(10).toLongLong(), Relogio::agoraSegundos());
    QCOMPARE(q.value(11).toLongLong(), Relogio::agoraSegundos());
    // A second row would mean that one click had saved more than one order.
    QVERIFY(!q.next());
    QSqlQuery l(QStringLiteral("select id_pedido, id_cardapio, qtde, preco, fracao, comanda, hora"
                               " from pedido_detalhe"));
    QVERIFY(l.next());
    QCOMPARE(l.value(0).toInt(), id);
    QCOMPARE(l.value(1).toInt(), 1);
    QCOMPARE(l.value(2).toDouble(), 3.0);
    QCOMPARE(l.value(3).toDouble(), 0.0);
    QCOMPARE(l.value(4).toInt(), 1);
    QCOMPARE(l.value(5).toInt(), 0);
    QCOMPARE(l.value(6).toLongLong(), Relogio::agoraSegundos());
    QVERIFY(!l.next());
    QCOMPARE(m_db->contar(QStringLiteral("auditoria"),
                          QStringLiteral("descricao='Devolucao pedido %1 id_preco 1 qtde 3'").arg(id)),
             1);

    // The list is reloaded without filters and the choice is gone.
    QCOMPARE(filho<QLineEdit>(&tela, "lineEdit_troca")->text(), QString());
    QCOMPARE(lista->model()->rowCount(), 2);
    // This second click finds no selected item and must be refused. The text list holds just one
    // entry, so it also shows that the first click raised no message.
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_troca"), Qt::LeftButton);
    QCOMPARE(driver.textos(), QStringList{"Selecione o item para devolução"});
}

// Calls the save function without the screen, for a price whose stock row init() has removed. The
// return must create that row with the 2 pieces as its quantity and with 0 for the minimum and
// optimum, and must create it only once.
void TstDevolucao::devolverSemEstoque()
{
    DadosDevolucao d;
    d.idCardapio = 2;
    d.idPreco = 2;
    d.pecas = 2;
    QVERIFY(gravarDevolucao(d) > 0);
    QSqlQuery q(QStringLiteral("select quant, qmin, qopt from estoque where id_preco=2"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toDouble(), 2.0);
    QCOMPARE(q.value(1).toDouble(), 0.0);
    QCOMPARE(q.value(2).toDouble(), 0.0);
    QVERIFY(!q.next());
}

// Each row leaves out exactly one of the two choices: 2 pieces but no item, or an item with 0
// pieces. The message therefore shows which check refused the return.
void TstDevolucao::faltaEscolha_data()
{
    QTest::addColumn<bool>("escolhe");
    QTest::addColumn<int>("pecas");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("texto");
    QTest::newRow("sem item") << false << 2 << "Selecionar item" << "Selecione o item para devolução";
    QTest::newRow("sem peças") << true << 0 << "Quantidade" << "Selecione a quantidade de peças";
}

void TstDevolucao::faltaEscolha()
{
    QFETCH(bool, escolhe);
    QFETCH(int, pecas);
    QFETCH(QString, titulo);
    QFETCH(QString, texto);
    Devolucao tela;
    tela.show();
    QTableView *lista = buscar(tela, QStringLiteral("Polo"));
    if (escolhe)
        escolher(lista, QStringLiteral("Camisa Polo"));
    filho<QSpinBox>(&tela, "spinBox_troca")->setValue(pecas);
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_troca"), Qt::LeftButton);
    // Comparing whole lists also fails the test if a second dialog appears after the expected one.
    QCOMPARE(driver.titulos(), QStringList{titulo});
    QCOMPARE(driver.textos(), QStringList{texto});
    // A refused return must leave no trace: no order, and the stock still at the 10 set by init().
    QCOMPARE(m_db->contar(QStringLiteral("pedido")), 0);
    QCOMPARE(m_db->valor(QStringLiteral("select quant from estoque where id_preco=1")).toDouble(), 10.0);
}

// Two places where the save can break: inserting the order line and updating the stock. Either
// failure has to undo the rows written in the other tables.
void TstDevolucao::falhaDesfazTudo_data()
{
    QTest::addColumn<QString>("gatilho");
    QTest::newRow("linha") << "before insert on pedido_detalhe";
    QTest::newRow("estoque") << "before update on estoque";
}

void TstDevolucao::falhaDesfazTudo()
{
    QFETCH(QString, gatilho);
    // SQLSTATE 45000 is the general user-defined error in MySQL; raised before the row is written,
    // it makes the statement fail as a real database error would. The trigger stays in the
    // database after the test, until the next init() drops it.
    QVERIFY(m_db->exec(QStringLiteral("create trigger falha_devolucao %1 for each row"
                                      " signal sqlstate '45000' set message_text='falha'")
                           .arg(gatilho)));
    Devolucao tela;
    tela.show();
    QTableView *lista = buscar(tela, QStringLiteral("Polo"));
    escolher(lista, QStringLiteral("Camisa Polo"));
    filho<QSpinBox>(&tela, "spinBox_troca")->setValue(3);
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_troca"), Qt::LeftButton);
    QCOMPARE(driver.titulos(), QStringList{"Devolução de item"});
    QCOMPARE(driver.textos(), QStringList{"Erro na gravação de dados"});
    // All four tables are checked because a partial rollback could leave an order without lines or
    // a stock change without an order.
    QCOMPARE(m_db->contar(QStringLiteral("pedido")), 0);
    QCOMPARE(m_db->contar(QStringLiteral("pedido_detalhe")), 0);
    QCOMPARE(m_db->contar(QStringLiteral("auditoria")), 0);
    QCOMPARE(m_db->valor(QStringLiteral("select quant from estoque where id_preco=1")).toDouble(), 10.0);
}

// The Q_OBJECT class is declared in this .cpp, so its moc output has to be included after it.
QTEST_MAIN(TstDevolucao)
#include "tst_devolucao.moc"
