// The sales screen's consignment tab: the consignment orders, the lines of
// one, returned lines back to stock, and the payment with the real dialog.

#include "core/globais.h"
#include "core/relogio.h"
#include "data/configtags.h"
#include "sales/venda.h"
#include "support/cardapiovenda.h"
#include "support/fechamentofixture.h"
#include "support/filho.h"
#include "support/gatilhofalha.h"
#include "support/mesasvenda.h"
#include "support/modaldriver.h"
#include "support/respostasdialogos.h"
#include "support/testdatabase.h"
#include "support/vendateste.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTest>

#include <memory>

namespace {

// The printer tests below spell the same station out by hand as "consig:caixa-1", so a rename here
// does not reach them.
const QString kEstacao = QStringLiteral("caixa-1");
// Every test starts with the clock at this moment. The seeded order times are counted back from
// it, so no result depends on the day the tests run.
const QDateTime kAgora(QDate(2026, 3, 10), QTime(15, 0));



QTableView *pedidos(QWidget *v)
{
    return filho<QTableView>(v, "tableView_consignados");
}

// The detail list holds the lines of the order last clicked in pedidos(). It is found by object
// name, so renaming the widget in the form breaks the tests at run time, not at compile time.
QTableView *linhas(QWidget *v)
{
    return filho<QTableView>(v, "tableView_detalheconsig");
}

// Clicks the order with this id in the list.
bool clicarPedido(VendaTeste *v, int idPedido)
{
    // Column 0 of the list is the order id, so callers name an order and need not know its row. An
    // order that is not listed gives false, which the callers turn into a test failure with
    // QVERIFY.
    QSqlQueryModel *m = v->modelConsignados;
    for (int i = 0; i < m->rowCount(); ++i) {
        if (m->index(i, 0).data().toInt() == idPedido) {
            // Emitting the signal runs the connected slot directly. It needs no visible tab, and
            // it does not change the view's selection the way a real mouse click would.
            emit pedidos(v)->clicked(m->index(i, 0));
            return true;
        }
    }
    return false;
}


// Each pair is (row, column). The cells go straight to the selection model, so the view's own
// selection mode does not widen or limit them, and a test can select two cells of one row on
// purpose.
void selecionar(QTableView *vista, const QList<QPair<int, int>> &celulas)
{
    // The cells are added one by one with Select, so without this step an earlier selection would
    // stay and be returned to stock too.
    vista->selectionModel()->clearSelection();
    for (const auto &c : celulas)
        vista->selectionModel()->select(vista->model()->index(c.first, c.second),
                                        QItemSelectionModel::Select);
}

// The click is handled before this returns, including the message boxes it opens. The caller must
// therefore create its ModalDriver and queue the answers first, or the test would sit in a dialog
// nobody closes.
void apagarItens(QWidget *v)
{
    QTest::mouseClick(filho<QPushButton>(v, "pushButton_delitemconsig"), Qt::LeftButton);
}

} // namespace

// The tests share one path: init() seeds the orders, abrir() gives a fresh screen,
// AtualizaConsignados() fills modelConsignados, and clicking an order sets idPedidoConsig and
// fills modelDetalheConsig. The action under test then runs with its dialogs answered by a
// ModalDriver. The results are read back from the database as well as from the models, so a screen
// that only looks right does not pass.
class TstVendaConsignados : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls these three by name: initTestCase() once, init() and cleanup() around each
    // test function and around each data row. A data row therefore never sees what the previous
    // row changed.
    void initTestCase();
    void init();
    void cleanup();

    void lista();
    void escolhaDoPedido();
    void semCliente();
    void semSelecao();
    void devolverLinha();
    void devolverTudo();
    // A slot with the suffix _data fills the table for the test of the same name, which then runs
    // once per row.
    void devolverFalha_data();
    void devolverFalha();
    void pagar();
    void imprimir();
    void procurar();
    void alterarSemConsignador();
    void alterarLinha_data();
    void alterarLinha();
    void alterarUltimaLinha();
    void alterarFalha();

private:
    std::unique_ptr<VendaTeste> abrirPedido800();
    std::unique_ptr<VendaTeste> abrir();
    QString estoque();
    QString pedido(int id);

    // Declared first and so destroyed last, because the database pointer below comes from it and
    // the trigger helper uses that database.
    FixtureVenda m_venda;
    // Borrowed from m_venda and not deleted here. It is null until initTestCase() has started the
    // fixture.
    TestDatabase *m_db = nullptr;
    std::unique_ptr<GlobaisFechamento> m_globais;
    // Lives for one test only: init() creates it and cleanup() releases it.
    std::unique_ptr<GatilhosFalha> m_gatilhos;
};

// When the fixture cannot start, the QVERIFY2 fails here and Qt Test runs none of the test
// functions. The database pointer is taken only after the start succeeded.
void TstVendaConsignados::initTestCase()
{
    QString erro;
    QVERIFY2(m_venda.iniciar(true, &erro), qPrintable(erro));
    m_db = m_venda.db();
    m_globais.reset(new GlobaisFechamento);
}

// Customer 40 (address 41) has the consignment orders 800 (two Calabresa with
// two Catupiry borders put in together, three drinks; total 106, discount 5,
// voucher 2) and 801 (one drink); customer 42 has order 802 without an
// address; order 803 of customer 40 was paid in cash. Stock: 5 Calabresa,
// 1 drink, the border has no stock control.
void TstVendaConsignados::init()
{
    // This has to come first. The statements below do not clear pedido, so the ids 800 to 803 must
    // be free when it returns.
    QVERIFY(prepararFechamento(*m_db, 0, kEstacao));
    // One day before the fixed clock. Order 800 gets this time and the other three get it plus 60
    // seconds, which makes 800 the oldest in the list.
    const qint64 h = kAgora.toSecsSinceEpoch() - 86400;
    // The total of 800 is the sum of its lines before discount and voucher: 2 x 40 + 2 x 4 + 3 x 6
    // = 106. The Calabresa and its border share the hour 2000 while the drink has 2001. Price 4,
    // the border, gets no stock row. Orders 800 to 802 carry payment 8 and status 64; 803 carries
    // 1 and 16, which keeps it out of the list.
    QVERIFY(m_db->exec(QStringList{
        "delete from pedido_detalhe", "delete from estoque", "delete from auditoria",
        "delete from endereco", "delete from cliente", "delete from defmesa",
        "insert into cliente (id_cliente, nome, fone, celular) values (40, 'Ana Lima', '1', '2'),"
        " (42, 'Caio Sem', '3', '4')",
        "insert into endereco (id_endereco, id_cliente, rua, numero, bairro) values"
        " (41, 40, 'Rua X', '12', 'Centro')",
        QStringLiteral("insert into pedido (id_pedido, id_cliente, id_endereco, horario, total,"
                       " desconto, voucher, pagamento, status) values"
                       " (800, 40, 41, %1, 106, 5, 2, 8, 64), (801, 40, 41, %2, 6, 0, 0, 8, 64),"
                       " (802, 42, 0, %2, 6, 0, 0, 8, 64), (803, 40, 41, %2, 6, 0, 0, 1, 16)")
            .arg(h)
            .arg(h + 60),
        "insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, obs, preco, fracao,"
        " comanda, id_usuario) values (800, 1, 2000, 2, '', 40, 1, 0, 3),"
        " (800, 4, 2000, 2, '', 4, 1, 0, 3), (800, 5, 2001, 3, '', 6, 1, 0, 3),"
        " (801, 5, 2100, 1, '', 6, 1, 0, 3), (802, 5, 2100, 1, '', 6, 1, 0, 3),"
        " (803, 5, 2100, 1, '', 6, 1, 0, 3)",
        "insert into estoque (id_preco, quant) values (1, 5), (5, 1)"}));
    m_gatilhos.reset(new GatilhosFalha(*m_db));
    Relogio::fixar(kAgora);
    // Set again before each test because procurar() changes gLojaConfig, and a check that fails
    // there returns before the value is put back.
    gQtdeMesas = 0;
    gLojaConfig = 0;
    // pagar() counts a row in auditoria, so auditing has to be on; cleanup() turns it off again.
    gAuditoria = true;
}

void TstVendaConsignados::cleanup()
{
    // The trigger helper goes before the next init() deletes from and inserts into the same
    // tables.
    m_gatilhos.reset();
    Relogio::liberar();
    gAuditoria = false;
}

// The caller owns the screen, so it is destroyed when the test function returns, before cleanup()
// releases the clock and the trigger helper.
std::unique_ptr<VendaTeste> TstVendaConsignados::abrir()
{
    auto v = m_venda.tela();
    v->cliente = Venda::EscolhaCliente();   // the customer picker answers "no choice" unless scripted
    return v;
}


// Stock of the Calabresa and of the drink.
QString TstVendaConsignados::estoque()
{
    // The quantities come in price order with three decimals, such as "5.000|1.000" after init().
    // A price without a stock row simply drops out, so deleting the drink's row gives "5.000".
    return m_db->valor("select group_concat(quant order by id_preco separator '|') from estoque")
        .toString();
}

QString TstVendaConsignados::pedido(int id)
{
    // One string lets a test compare the whole order at once: "106.00|5.00|2.00|8|64|40|41" is
    // order 800 as seeded. concat_ws skips a NULL column, so a NULL would show up as a shorter
    // string.
    return m_db->valor(QStringLiteral("select concat_ws('|', total, desconto, voucher, pagamento,"
                                      " status, id_cliente, id_endereco) from pedido"
                                      " where id_pedido=%1").arg(id))
        .toString();
}

// Consignment orders only, newest first, of one customer or of all; the
// chosen order is selected again after each reading.
void TstVendaConsignados::lista()
{
    auto v = abrir();
    // Customer 0 stands for all customers. Three of the four seeded orders are expected, since 803
    // is not a consignment.
    v->AtualizaConsignados(0);
    QSqlQueryModel *m = v->modelConsignados;
    QCOMPARE(m->rowCount(), 3);
    QCOMPARE(m->index(0, 0).data().toInt(), 802);
    QCOMPARE(m->index(2, 0).data().toInt(), 800);
    QCOMPARE(m->index(2, 2).data().toString(), QString("Ana Lima"));
    QCOMPARE(m->index(2, 3).data().toDouble(), 106.0);
    const QStringList titulos{"Venda", "Data", "Cliente", "Total (R$)", "Desconto (R$)"};
    for (int c = 0; c < titulos.size(); ++c)
        QCOMPARE(m->headerData(c, Qt::Horizontal).toString(), titulos[c]);
    QVERIFY(pedidos(v.get())->isColumnHidden(5));

    // The field is set by hand, without a click, so the selection checked below can only come from
    // AtualizaConsignados() looking this order up again. With 801 first, order 800 is in row 1.
    v->idPedidoConsig = 800;
    v->AtualizaConsignados(40);
    QCOMPARE(m->rowCount(), 2);
    QCOMPARE(m->index(0, 0).data().toInt(), 801);
    const QModelIndexList escolhidos = pedidos(v.get())->selectionModel()->selectedIndexes();
    QVERIFY(!escolhidos.isEmpty());
    for (const QModelIndex &i : escolhidos)
        QCOMPARE(i.row(), 1);
}

// A click takes the order, its customer and address and shows its lines.
void TstVendaConsignados::escolhaDoPedido()
{
    auto v = abrir();
    v->AtualizaConsignados(0);
    QVERIFY(clicarPedido(v.get(), 800));
    QCOMPARE(v->idPedidoConsig, 800);
    QCOMPARE(v->idCliente, 40);
    QCOMPARE(v->idEndereco, 41);
    QSqlQueryModel *m = v->modelDetalheConsig;
    QCOMPARE(m->rowCount(), 3);
    const QList<QPair<int, QString>> titulos{{3, "Qtde"}, {4, "Item"}, {5, "Categoria"},
                                             {6, "Tamanho"}, {7, "Obs."}, {11, "Preço"},
                                             {17, "Usuário"}};
    for (const auto &t : titulos)
        QCOMPARE(m->headerData(t.first, Qt::Horizontal).toString(), t.second);
    // These eleven hidden columns and the seven titled ones above make up columns 0 to 17. A
    // column added to the query shifts both lists.
    for (int c : {0, 1, 2, 8, 9, 10, 12, 13, 14, 15, 16})
        QVERIFY(linhas(v.get())->isColumnHidden(c));
    QVERIFY(!linhas(v.get())->isColumnHidden(3));
}

// Without an address the lines stay.
void TstVendaConsignados::semCliente()
{
    auto v = abrir();
    v->AtualizaConsignados(0);
    QVERIFY(clicarPedido(v.get(), 802));
    // A line is selected on purpose, so that the refusal comes from the order's missing address
    // and not from an empty selection.
    selecionar(linhas(v.get()), {{0, 3}});
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    apagarItens(v.get());
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    // Comparing the whole list also proves that the confirmation question was not asked: this
    // message is the only dialog.
    QCOMPARE(driver.titulos(), QStringList{"Apagar itens consignados"});
    QCOMPARE(driver.textos(), QStringList{"!Selecionar Cliente"});
    QCOMPARE(m_db->contar("pedido_detalhe", "id_pedido=802"), 1);
}

// Nothing selected, or the question answered "Não": nothing changes.
void TstVendaConsignados::semSelecao()
{
    auto v = abrir();
    v->AtualizaConsignados(40);
    QVERIFY(clicarPedido(v.get(), 800));
    {
        ModalDriver driver;
        // The question comes before the check of the selection, so "Sim" has to be queued ahead of
        // the Ok for the warning.
        driver.responderTexto(QStringLiteral("Sim"));
        driver.responder(QMessageBox::Ok);
        apagarItens(v.get());
        QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.textos().last(), QString("Favor Selecionar itens!"));
    }
    // Now a line is selected, so the answer "Não" is the only thing that keeps it.
    selecionar(linhas(v.get()), {{0, 3}});
    ModalDriver driver;
    driver.responderTexto(QStringLiteral("Não"));
    apagarItens(v.get());
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos(), QStringList{"Tem certeza de que quer apagar os itens?\n"
                                          "Essa operação não poderá ser desfeita"});
    QCOMPARE(m_db->contar("pedido_detalhe", "id_pedido=800"), 3);
    QCOMPARE(estoque(), QString("5.000|1.000"));
    // The discount, the voucher and status 64 are compared too, because a return that goes through
    // resets them, as devolverLinha() shows.
    QCOMPARE(pedido(800), QString("106.00|5.00|2.00|8|64|40|41"));
}

// Two cells of the Calabresa line: its quantity goes back once, its border
// goes with it, the order is worth the drinks left and is an open consignment
// account again.
void TstVendaConsignados::devolverLinha()
{
    auto v = abrir();
    v->AtualizaConsignados(40);
    QVERIFY(clicarPedido(v.get(), 800));
    // The row is looked up by item name, so the test does not rely on the order in which the lines
    // are listed.
    const int calabresa = linhaDoItem(v->modelDetalheConsig, "Calabresa");
    QVERIFY(calabresa >= 0);
    // Both cells belong to one row. Counting cells instead of rows would put the two Calabresa
    // back twice and give a stock of 9 instead of 7.
    selecionar(linhas(v.get()), {{calabresa, 3}, {calabresa, 4}});
    ModalDriver driver;
    driver.responderTexto(QStringLiteral("Sim"));
    apagarItens(v.get());
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(m_db->contar("pedido_detalhe", "id_pedido=800"), 1);
    QCOMPARE(m_db->contar("pedido_detalhe", "id_pedido=800 and id_cardapio=5"), 1);
    // 5 + 2 = 7 Calabresa. The border leaves the order without adding a stock row, and the drink
    // stays at 1.
    QCOMPARE(estoque(), QString("7.000|1.000"));
    // Three drinks at 6 are left, so the total is 18. Discount and voucher drop to zero and the
    // status goes from 64 to 1, while payment 8 stays. That is why the order is still among the
    // two listed below.
    QCOMPARE(pedido(800), QString("18.00|0.00|0.00|8|1|40|41"));
    QCOMPARE(v->modelDetalheConsig->rowCount(), 1);
    QCOMPARE(v->modelConsignados->rowCount(), 2);
}

// Every line returned: the order goes, the other stays listed.
void TstVendaConsignados::devolverTudo()
{
    // The quantity is changed before the screen reads the lines. The drink's stock must then
    // become 1 + 1.5 = 2.5, where a whole-number conversion would give 2.
    QVERIFY(m_db->exec("update pedido_detalhe set qtde=1.5 where id_pedido=800 and id_cardapio=5"));
    auto v = abrir();
    v->AtualizaConsignados(40);
    QVERIFY(clicarPedido(v.get(), 800));
    // One cell in each of the three rows is enough to return the whole order.
    selecionar(linhas(v.get()), {{0, 3}, {1, 3}, {2, 3}});
    ModalDriver driver;
    driver.responderTexto(QStringLiteral("Sim"));
    apagarItens(v.get());
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(m_db->contar("pedido", "id_pedido=800"), 0);
    QCOMPARE(m_db->contar("pedido_detalhe", "id_pedido=800"), 0);
    // The drink's real quantity, not cut to a whole number.
    QCOMPARE(estoque(), QString("7.000|2.500"));
    QCOMPARE(v->modelConsignados->rowCount(), 1);
    QCOMPARE(v->modelConsignados->index(0, 0).data().toInt(), 801);
}

void TstVendaConsignados::devolverFalha_data()
{
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("momento");
    // True returns the three lines instead of only the Calabresa. The order itself is deleted only
    // when no line is left, so the trigger on deleting from pedido would never fire with a partial
    // return.
    QTest::addColumn<bool>("tudo");
    QTest::newRow("linhas") << "pedido_detalhe" << "before delete" << false;
    QTest::newRow("estoque") << "estoque" << "before update" << false;
    QTest::newRow("pedido atualizado") << "pedido" << "before update" << false;
    QTest::newRow("pedido apagado") << "pedido" << "before delete" << true;
}

// Any failing statement leaves the lines, the stock and the order as they were.
void TstVendaConsignados::devolverFalha()
{
    QFETCH(QString, tabela);
    QFETCH(QString, momento);
    QFETCH(bool, tudo);
    auto v = abrir();
    v->AtualizaConsignados(40);
    QVERIFY(clicarPedido(v.get(), 800));
    if (tudo)
        selecionar(linhas(v.get()), {{0, 3}, {1, 3}, {2, 3}});
    else
        selecionar(linhas(v.get()), {{linhaDoItem(v->modelDetalheConsig, "Calabresa"), 3}});
    // The trigger is created after the order was opened and the cells were selected, so only the
    // return itself can run into it.
    QVERIFY(m_gatilhos->criar(tabela, momento));
    ModalDriver driver;
    driver.responderTexto(QStringLiteral("Sim"));
    driver.responder(QMessageBox::Ok);
    apagarItens(v.get());
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos().last(), QString("Apagar itens consignados"));
    QCOMPARE(driver.textos().last(), QString("Erro na gravação de dados!"));
    // Whichever statement fails, the ones before it must be undone as well. These checks cover the
    // lines, the stock and the order, and the last one covers the list on the screen.
    QCOMPARE(m_db->contar("pedido_detalhe", "id_pedido=800"), 3);
    QCOMPARE(estoque(), QString("5.000|1.000"));
    QCOMPARE(pedido(800), QString("106.00|5.00|2.00|8|64|40|41"));
    QCOMPARE(v->modelDetalheConsig->rowCount(), 3);
}

// A double-click opens the bill of the order as a consignment account and
// reads the list again afterwards.
void TstVendaConsignados::pagar()
{
    auto v = abrir();
    v->AtualizaConsignados(40);
    QVERIFY(clicarPedido(v.get(), 800));
    // Order 801 leaves the consignments behind the screen's back. The list still shows two rows
    // here, and the count of one at the end is reached only if it is read again after the dialog.
    QVERIFY(m_db->exec("update pedido set pagamento=1 where id_pedido=801"));
    ModalDriver driver;
    QString classe, pedidoMostrado;
    // The lambda captures locals by reference. This works because the dialog opens and closes
    // inside the doubleClicked call below, while they are still alive.
    driver.responderDialogo([&](QWidget *w) {
        classe = QString::fromLatin1(w->metaObject()->className());
        pedidoMostrado = w->findChild<QLabel *>("label_nummesa")->text();
        qobject_cast<QDialog *>(w)->reject();
    });
    // Row 1 is order 800, since the newer 801 comes first.
    emit pedidos(v.get())->doubleClicked(v->modelConsignados->index(1, 0));
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(classe, QString("FechamentoConta"));
    QCOMPARE(pedidoMostrado, QString("800"));
    QCOMPARE(v->modelConsignados->rowCount(), 1);
    QCOMPARE(m_db->contar("auditoria", "descricao='on_tableView_consignados_doubleClicked:'"), 1);
}

// "Procurar": the chosen customer's data and consignment orders; no choice
// changes nothing.
// "Imprimir consignado" queues each selected order once on place 16's printer.
void TstVendaConsignados::imprimir()
{
    // Only this printer is left in the table. Its id is assigned by the database, so the check at
    // the end looks it up by name instead of using a fixed number.
    QVERIFY(m_db->exec(QStringList{
        "delete from fila_impressao", "delete from impressoras",
        "insert into impressoras (nome_sistema, printer_name, hostname, path) values"
        " ('consig', 'consig', 'sem-servidor', 'COM1:1')"}));
    auto v = abrir();
    v->AtualizaConsignados(0);
    v->prtConsignado = QStringLiteral("consig:caixa-1");
    QTableView *lista = pedidos(v.get());
    // Reading the list may have selected an order, so the test starts from no selection and no
    // current cell.
    lista->selectionModel()->clear();
    QSqlQueryModel *m = v->modelConsignados;
    auto linha = [m](int id) {
        for (int i = 0; i < m->rowCount(); ++i)
            if (m->index(i, 0).data().toInt() == id)
                return i;
        return -1;
    };
    // Two cells of 801: it is queued once.
    for (const QPair<int, int> &celula : {qMakePair(801, 0), qMakePair(800, 0), qMakePair(801, 2)})
        lista->selectionModel()->select(m->index(linha(celula.first), celula.second),
                                        QItemSelectionModel::Select);
    // No answer is queued, because printing with a printer and a selection should not open a
    // dialog.
    ModalDriver driver;
    QTest::mouseClick(filho<QPushButton>(v.get(), "pushButton_prtconsig"), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(m_db->valor("select group_concat(pedido order by pedido separator '|')"
                         " from fila_impressao").toString(),
             QStringLiteral("800|801"));
    QCOMPARE(m_db->contar("fila_impressao", "id_prt=(select id_impressora from impressoras"
                                            " where nome_sistema='consig')"),
             2);
}

void TstVendaConsignados::procurar()
{
    auto v = abrir();
    v->cliente.reset();   // the real picker
    // Fees by neighbourhood: the picker needs no map key and opens without a warning.
    gLojaConfig = LojaConfig::entregaPorBairro;
    {
        ModalDriver driver;
        QString classe;
        driver.responderDialogo([&classe](QWidget *w) {
            classe = QString::fromLatin1(w->metaObject()->className());
            qobject_cast<QDialog *>(w)->reject();
        });
        QTest::mouseClick(filho<QPushButton>(v.get(), "pushButton_procurar"), Qt::LeftButton);
        QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(classe, QString("Cliente"));
    }
    // Put back at once, so that the second half runs with the same setting as the other tests.
    gLojaConfig = 0;
    QCOMPARE(v->clientesAbertos, 1);
    QCOMPARE(v->idCliente, 0);
    // "[nome]" is the text the label has before a customer is chosen, so the cancelled picker left
    // it alone.
    QCOMPARE(filho<QLabel>(v.get(), "label_nomeconsignador")->text(), QString("[nome]"));
    // From here the picker is scripted again, this time with customer 40 and address 41, so the
    // second click opens no dialog.
    v->cliente = Venda::EscolhaCliente();
    v->cliente->idCliente = 40;
    v->cliente->idEndereco = 41;
    QTest::mouseClick(filho<QPushButton>(v.get(), "pushButton_procurar"), Qt::LeftButton);
    QCOMPARE(v->idCliente, 40);
    QCOMPARE(v->idEndereco, 41);
    // The label shows the name in capitals although the customer is stored as "Ana Lima". The next
    // one joins street and number into "Rua X, 12".
    QCOMPARE(filho<QLabel>(v.get(), "label_nomeconsignador")->text(), QString("ANA LIMA"));
    QCOMPARE(filho<QLabel>(v.get(), "label_endconsignador")->text(), QString("Rua X, 12"));
    QCOMPARE(filho<QLabel>(v.get(), "label_bairroconsignador")->text(), QString("Centro"));
    QCOMPARE(v->modelConsignados->rowCount(), 2);
}

std::unique_ptr<VendaTeste> TstVendaConsignados::abrirPedido800()
{
    auto v = abrir();
    v->AtualizaConsignados(40);
    // QVERIFY contains a plain return, which does not compile in a function that returns a value,
    // so it sits in a void lambda. A failure is recorded there, but the caller still receives the
    // screen and goes on.
    [&] { QVERIFY(clicarPedido(v.get(), 800)); }();
    return v;
}

void TstVendaConsignados::alterarSemConsignador()
{
    auto v = abrir();
    v->AtualizaConsignados(0);
    QVERIFY(clicarPedido(v.get(), 802));
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    // A line's double-click meets the same address check as the delete button. The message is the
    // only dialog, so the item editor did not open.
    emit linhas(v.get())->doubleClicked(v->modelDetalheConsig->index(0, 3));
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Apagar itens consignados"});
    QCOMPARE(driver.textos(), QStringList{"!Selecionar Cliente"});
}

void TstVendaConsignados::alterarLinha_data()
{
    QTest::addColumn<double>("antes");   // the drinks taken
    QTest::addColumn<bool>("comEstoque");
    QTest::addColumn<int>("qtde");
    QTest::addColumn<QString>("obs");
    QTest::addColumn<QString>("estoqueDepois");
    QTest::addColumn<QString>("pedidoDepois");
    // Going from 10 to 6 puts 4 back: 1 + 4 = 5 in stock. The total becomes 80 + 8 + 6 x 6 = 124,
    // with discount and voucher at zero.
    QTest::newRow("devolve 4 de 10") << 10.0 << true << 6 << "" << "5.000|5.000"
                                     << "124.00|0.00|0.00|8|1|40|41";
    // Two more are taken with only one in stock, and the stock stops at 0 instead of going to -1.
    // The total is 88 + 8 x 6 = 136.
    QTest::newRow("leva mais 2 sem estoque") << 6.0 << true << 8 << "" << "5.000|0.000"
                                             << "136.00|0.00|0.00|8|1|40|41";
    // The drink's stock row is deleted first and must not be created by the return, so only the
    // Calabresa's 5.000 is left. The total is 88 + 6 = 94.
    QTest::newRow("sem controle de estoque") << 3.0 << false << 1 << "" << "5.000"
                                             << "94.00|0.00|0.00|8|1|40|41";
    // With the quantity unchanged the order keeps its discount, voucher and status 64, and no
    // stock moves.
    QTest::newRow("só a observação") << 3.0 << true << 3 << "gelado" << "5.000|1.000"
                                     << "106.00|5.00|2.00|8|64|40|41";
    // The dialog edits whole quantities: its quantity is left as it shows it.
    QTest::newRow("observação de 2,5") << 2.5 << true << -1 << "gelado" << "5.000|1.000"
                                       << "106.00|5.00|2.00|8|64|40|41";
}

// A changed quantity moves the difference in or out of stock and writes the
// order's total; a note alone is only saved.
void TstVendaConsignados::alterarLinha()
{
    QFETCH(double, antes);
    QFETCH(bool, comEstoque);
    QFETCH(int, qtde);
    QFETCH(QString, obs);
    QFETCH(QString, estoqueDepois);
    QFETCH(QString, pedidoDepois);
    // Only the line is changed, not the order's total. With 2.5 drinks the lines add up to 103, so
    // finding 106 afterwards proves that a note alone does not rewrite the total.
    QVERIFY(m_db->exec(QStringLiteral("update pedido_detalhe set qtde=%1 where id_pedido=800"
                                      " and id_cardapio=5").arg(antes)));
    if (!comEstoque)
        QVERIFY(m_db->exec("delete from estoque where id_preco=5"));
    auto v = abrirPedido800();
    ModalDriver driver;
    driver.responderDialogo(alterarItem(qtde, obs));
    emit linhas(v.get())->doubleClicked(
        v->modelDetalheConsig->index(linhaDoItem(v->modelDetalheConsig, "Refrigerante"), 3));
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    const double depois = obs.isEmpty() ? qtde : antes;   // a note alone keeps the quantity
    // The quantity has three decimals, and an empty note still leaves its separator: six drinks
    // without a note read "6.000|".
    QCOMPARE(m_db->valor("select concat_ws('|', qtde, obs) from pedido_detalhe"
                         " where id_pedido=800 and id_cardapio=5").toString(),
             QStringLiteral("%1|%2").arg(depois, 0, 'f', 3).arg(obs));
    QCOMPARE(estoque(), estoqueDepois);
    QCOMPARE(pedido(800), pedidoDepois);
    QCOMPARE(v->modelDetalheConsig->index(linhaDoItem(v->modelDetalheConsig, "Refrigerante"), 3)
                 .data()
                 .toDouble(),
             depois);
}

// The last line removed: "Não" keeps it, "Sim" deletes the order.
void TstVendaConsignados::alterarUltimaLinha()
{
    auto v = abrir();
    v->AtualizaConsignados(40);
    QVERIFY(clicarPedido(v.get(), 801));
    {
        ModalDriver driver;
        // A quantity of 0 means removing the line, which is why a confirmation follows the item
        // dialog.
        driver.responderDialogo(alterarItem(0, QString()));
        driver.responderTexto(QStringLiteral("Não"));
        emit linhas(v.get())->doubleClicked(v->modelDetalheConsig->index(0, 3));
        QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.titulos().last(), QString("Apagar item"));
        QCOMPARE(driver.textos().last(), QString("Confirma apagar Refrigerante?"));
    }
    QCOMPARE(m_db->contar("pedido_detalhe", "id_pedido=801"), 1);
    ModalDriver driver;
    driver.responderDialogo(alterarItem(0, QString()));
    driver.responderTexto(QStringLiteral("Sim"));
    emit linhas(v.get())->doubleClicked(v->modelDetalheConsig->index(0, 3));
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(m_db->contar("pedido", "id_pedido=801"), 0);
    QCOMPARE(m_db->contar("pedido_detalhe", "id_pedido=801"), 0);
    // The single drink goes back, 1 + 1 = 2, and the order disappears together with its last line.
    QCOMPARE(estoque(), QString("5.000|2.000"));
    QCOMPARE(v->modelConsignados->rowCount(), 1);
}

// The order's update fails: line, stock and order stay as they were.
void TstVendaConsignados::alterarFalha()
{
    auto v = abrirPedido800();
    // Created once the order is open, so that it stops the save and not the preparation.
    QVERIFY(m_gatilhos->criar(QStringLiteral("pedido"), QStringLiteral("before update")));
    ModalDriver driver;
    driver.responderDialogo(alterarItem(1, QString()));
    driver.responder(QMessageBox::Ok);
    emit linhas(v.get())->doubleClicked(
        v->modelDetalheConsig->index(linhaDoItem(v->modelDetalheConsig, "Refrigerante"), 3));
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos().last(), QString("Apagar itens consignados"));
    QCOMPARE(driver.textos().last(), QString("Erro na gravação de dados!"));
    QCOMPARE(m_db->valor("select qtde from pedido_detalhe where id_pedido=800 and id_cardapio=5")
                 .toDouble(),
             3.0);
    // Going from 3 drinks to 1 would have raised the stock to 3, so finding 1.000 shows that the
    // stock change did not outlive the failed order update.
    QCOMPARE(estoque(), QString("5.000|1.000"));
    QCOMPARE(pedido(800), QString("106.00|5.00|2.00|8|64|40|41"));
}

// Supplies main() with the application object that widgets need. The moc file has to be included
// below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TstVendaConsignados)
#include "tst_vendaconsignados.moc"
