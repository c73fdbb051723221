// The sales screen's order lists: Delivery/Retirada and Diários with their
// filters and totals, the order detail, the order dialog on a double-click,
// the open-account selection, "Visualizar Pedido" and printing listed orders.

#include "cash/caixa.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "data/queryutility_leiturapedidos.h"
#include "orders/textospedido.h"
#include "sales/venda.h"
#include "support/cardapiovenda.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/ruasfixture.h"
#include "support/servidorimpressao.h"
#include "support/testdatabase.h"
#include "support/usuariosfixture.h"
#include "support/vendateste.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

const QString kEstacao = QStringLiteral("caixa-1");
// The fixture's orders are dated from this day, and the expected texts spell it out as literals
// (10/03/26, 11/03/2026, 09/03/2026). Moving it means changing those strings as well.
const QDate kHoje(2026, 3, 10);

// Turns a local time of day into seconds since the epoch, the form in which the fixture writes
// horario. as(11, 30) is 11:30 on kHoje; a moment of another day needs all three arguments, as in
// as(20, 0, kHoje.addDays(-1)).
qint64 as(int hora, int minuto = 0, const QDate &dia = kHoje)
{
    return QDateTime(dia, QTime(hora, minuto)).toSecsSinceEpoch();
}


// Reads column 0 of each row as an order id, in the model's order, so a comparison checks both
// which orders are listed and how they are sorted. A cell that holds no number would come out as
// 0.
QList<int> ids(const QAbstractItemModel *m)
{
    QList<int> l;
    for (int i = 0; i < m->rowCount(); ++i)
        l << m->index(i, 0).data().toInt();
    return l;
}

// Selects cells of a view (row, column pairs) the way a click would, then
// sends the click of the last one.
void clicar(QTableView *view, const QList<QPair<int, int>> &celulas)
{
    // The selection starts empty because Select only adds cells; without the clear, cells left
    // from an earlier step would count too.
    view->selectionModel()->clear();
    QModelIndex ultimo;
    for (const auto &c : celulas) {
        ultimo = view->model()->index(c.first, c.second);
        view->selectionModel()->select(ultimo, QItemSelectionModel::Select);
    }
    // Changing the selection model from code does not send clicked(), so it is emitted here. The
    // list of cells must not be empty, or the signal would carry an invalid index.
    emit view->clicked(ultimo);
}

// Finds the row of an order by the id in column 0, so the tests don't depend on where a list puts
// it. An id that isn't listed gives -1, which the callers pass on unchecked as a row number.
int linhaDe(const QAbstractItemModel *m, int id)
{
    for (int i = 0; i < m->rowCount(); ++i)
        if (m->index(i, 0).data().toInt() == id)
            return i;
    return -1;
}

// Copies the whole model as displayed text, row by row, so that a detail list can be compared in
// one step with its expected lines, number formats such as "25.00" included.
QList<QStringList> grade(const QAbstractItemModel *m)
{
    QList<QStringList> linhas;
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList l;
        for (int c = 0; c < m->columnCount(); ++c)
            l << m->index(r, c).data().toString();
        linhas << l;
    }
    return linhas;
}

// As a user's choice does: both overloads of activated(); the text one, which
// the screen listens to, is marked deprecated, so it is reached by name.
void ativar(QComboBox *combo, int indice)
{
    // setCurrentIndex() alone does not send activated(), which Qt keeps for a choice made by the
    // user. A test that sets a combo without this helper therefore changes the shown value without
    // telling whoever listens to activated().
    combo->setCurrentIndex(indice);
    emit combo->activated(indice);
    QMetaObject::invokeMethod(combo, "activated", Q_ARG(QString, combo->itemText(indice)));
}

} // namespace

// Drives the sales screen through its widgets and compares lists and labels with a small fixed set
// of orders. initTestCase() loads the customers, addresses, users and streets once; init() empties
// the order tables and writes the same six orders before each test and each data row, so a test
// may change them freely. A test opens its own screen with abrir(), acts on it and reads the
// result from widgets or from the database. Tests that raise message boxes queue the answers in a
// ModalDriver before the action, because a modal box blocks the call that opened it.
class TstVendaListas : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void listaDelivery();
    void buscaEFiltrosDelivery();
    void hoje();
    void diarios_data();
    void diarios();
    void filtroDiarios();
    void diariosEOCaixa_data();
    void diariosEOCaixa();
    void varejoOk();
    void limiteDaLista();
    void detalhe();
    void duploCliqueSemSelecao();
    void cancelamentoNoPedidoRecarregaLista();
    void selecaoAbertos();
    void visualizarPedido_data();
    void visualizarPedido();
    void imprimir_data();
    void imprimir();
    void imprimirSemSelecao();

private:
    // Rows that a test adds or changes have to be in the database before this call if the Diários
    // list is to show them, as that list is loaded when the screen opens.
    std::unique_ptr<VendaTeste> abrir();
    // Goes after abrir(), since it fills a model and a view that belong to the open screen.
    void contasAbertas(VendaTeste *v);

    FixtureVenda m_venda;
    // Taken from m_venda once it has started, and not deleted here; null until initTestCase() has
    // got that far.
    TestDatabase *m_db = nullptr;
};

void TstVendaListas::initTestCase()
{
    QString erro;
    QVERIFY2(m_venda.iniciar(true, &erro), qPrintable(erro));
    m_db = m_venda.db();
    QVERIFY2(carregarUsuariosFicticios(&erro), qPrintable(erro));
    // The street register: a single order's read joins its neighbourhoods.
    QVERIFY2(carregarRuasFicticias(&erro), qPrintable(erro));
    // Customers 40 and 50 with addresses 41 and 51 are the ones the orders refer to. They are
    // written only once because init() doesn't empty these tables; the tests search for them by
    // the names Ana and Beto.
    QVERIFY(m_db->exec(QStringList{
        "insert into cliente (id_cliente, nome, fone, celular) values"
        " (40, 'Ana Lima', '1', '2'), (50, 'Beto Souza', '3', '4')",
        "insert into endereco (id_endereco, id_cliente, rua, numero, bairro) values"
        " (41, 40, 'Rua X', '12', 'Centro'), (51, 50, 'Rua Y', '7', 'Gonzaga')",
        "insert into config (tag, valor) values (63, 'CEPNOVO')",
        "delete from defmesa"}));
}

void TstVendaListas::init()
{
    // The expected totals all derive from these rows. The day's values add up to 20.50 + 1234.50 +
    // 30 + 80 + 40 = 1405.00, its delivery fees to 5 + 3 = 8.00 and its discounts to 2.00. Order
    // 1006, of the evening before, must stay out of those sums and shows up only where a test asks
    // for the earlier day. Changing an amount here means reworking the literals in several tests.
    QVERIFY(m_db->exec(QStringList{
        "delete from pedido", "delete from pedido_detalhe", "delete from formapagto",
        "delete from mesa", "delete from fila_impressao", "delete from servidores",
        "delete from impressoras", "delete from lugar_prt", "delete from cart",
        // A table with 4 people, in use.
        QStringLiteral("insert into mesa (id_mesa, num_mesa, num_pessoas, abertura_mesa)"
                       " values (7, 1, 4, %1)").arg(as(19)),
        // The day: a finished counter order, a delivery of R$ 1.234,50, a
        // counter order in ENTRADA, a table order, a scheduled delivery; and
        // one of the day before.
        QStringLiteral(
            "insert into pedido (id_pedido, status, pagamento, id_cliente, id_endereco, id_mesa,"
            " user_entrada, user_caixa, user_entrega, total, entrega, desconto, horario,"
            " nickname, obsfinal, correlationid) values"
            " (1001, 16, 1, 0, 0, 0, 'caio', 'caio', '', 20.5, 0, 0, %1, '', '', ''),"
            " (1002, 2, 2, 40, 41, 0, 'caio', 'caio', 'moto', 1234.5, 5, 2, %2, '', 'sem troco',"
            " ''),"
            " (1003, 1, 1, 0, 0, 0, 'caio', '', '', 30, 0, 0, %3, '', '', ''),"
            " (1004, 16, 1, 0, 0, 7, 'caio', 'caio', 'Mesa 1', 80, 0, 0, %4, '', '', ''),"
            " (1005, 1024, 1, 50, 51, 0, 'caio', '', '', 40, 3, 0, %5, '', '', ''),"
            " (1006, 16, 1, 0, 0, 0, 'caio', 'caio', '', 99, 0, 0, %6, '', '', '')")
            .arg(as(10))
            .arg(as(11))
            .arg(as(11, 30))
            .arg(as(12))
            .arg(as(12, 30))
            .arg(as(20, 0, kHoje.addDays(-1))),
        // 1002: a half-and-half pizza (two flavours of one hora) and two drinks.
        QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, preco,"
                       " fracao, obs) values"
                       " (1002, 1, 100, 1, 40, 2, 'sem cebola'), (1002, 2, 100, 1, 50, 2, ''),"
                       " (1002, 5, 200, 2, 6, 1, '')")}));
    // 13:00 is later than the last order of the day, 1005 at 12:30.
    m_venda.sessao(QDateTime(kHoje, QTime(13, 0)));
    gNomeUsuario = QStringLiteral("Caio Caixa");
}

void TstVendaListas::cleanup()
{
    m_venda.limpar();
}

std::unique_ptr<VendaTeste> TstVendaListas::abrir()
{
    return m_venda.tela();
}

// Delivery orders and orders in ENTRADA of today and tomorrow, newest first,
// with totals over the list's orders.
void TstVendaListas::listaDelivery()
{
    auto v = abrir();
    QTest::mouseClick(filho<QPushButton>(v.get(), "pushButton_buscapedido"), Qt::LeftButton);
    QTableView *lista = filho<QTableView>(v.get(), "tableView_buscapedido");
    // 1003 has no address and is listed for its ENTRADA status; 1002 and 1005 are deliveries. The
    // finished counter order 1001 and the table order 1004 stay out, and 1006 falls before the
    // interval.
    QCOMPARE(ids(lista->model()), (QList<int>{1005, 1003, 1002}));
    QCOMPARE(textoDe(v.get(), "label_intervalo"), QStringLiteral("10/03/26 até 11/03/26"));
    // Over the three listed orders: values 1234.50 + 30 + 40 = 1304.50, fees 5 + 3 = 8.00, and
    // 1304.50 + 8.00 - 2.00 = 1310.50 for the orders. Except for the discount, the amounts are
    // padded on the left to ten characters, and the comparison includes those spaces.
    QCOMPARE(textoDe(v.get(), "label_totaldesconto"), QStringLiteral("2.00"));
    QCOMPARE(textoDe(v.get(), "label_totalentrega"), QStringLiteral("      8.00"));
    QCOMPARE(textoDe(v.get(), "label_totalvalor"), QStringLiteral("   1304.50"));
    QCOMPARE(textoDe(v.get(), "label_totalpedidos"), QStringLiteral("   1310.50"));
    QCOMPARE(lista->model()->headerData(5, Qt::Horizontal).toString(), QStringLiteral("Valor\n(R$)"));
    QCOMPARE(lista->model()->headerData(32, Qt::Horizontal).toString(), QStringLiteral("Couvert"));
    // The cast keeps every element of the braced list an int, which the loop needs to deduce the
    // list's type. The failure message is the column number, since the line alone would not tell
    // which one failed.
    for (int c : {11, 12, 16, 20, 24, 29, 30, 31, int(QueryUtility::ColTotalValor)})
        QVERIFY2(lista->isColumnHidden(c), qPrintable(QString::number(c)));
    for (int c : {0, 5, 10, 13, 14, 25, 26, 32})
        QVERIFY2(!lista->isColumnHidden(c), qPrintable(QString::number(c)));
    // The Diários list is emptied by this reload.
    QCOMPARE(filho<QTableView>(v.get(), "tableView_finalizados")->model()->rowCount(), 0);
}

void TstVendaListas::buscaEFiltrosDelivery()
{
    auto v = abrir();
    auto *status = filho<QComboBox>(v.get(), "comboBox_filtrostatus");
    auto *pagamento = filho<QComboBox>(v.get(), "comboBox_pagamento");
    auto *busca = filho<QLineEdit>(v.get(), "lineEdit_buscapedido");
    QTableView *lista = filho<QTableView>(v.get(), "tableView_buscapedido");

    // A search covers every status, courier, payment and cashier.
    ativar(status, status->findText(QStringLiteral("Cozinha")));
    // 1002 is the only listed order with status 2. The filter is left on for the next step, where
    // it would hide the order being searched for.
    QCOMPARE(ids(lista->model()), QList<int>{1002});
    // Set without activated(), so this alone stands for no choice by the user; it only puts the
    // combo off its first entry, so that the check for index 0 below has something to prove.
    pagamento->setCurrentIndex(1);
    busca->setText(QStringLiteral("Beto"));
    QTest::mouseClick(filho<QPushButton>(v.get(), "pushButton_buscapedido"), Qt::LeftButton);
    QCOMPARE(status->currentIndex(), 0);
    QCOMPARE(pagamento->currentIndex(), 0);
    // Beto's order 1005 is scheduled, not in the kitchen, so it can appear only if the search
    // really dropped the status filter and not just the combo's text.
    QCOMPARE(ids(lista->model()), QList<int>{1005});
    QCOMPARE(textoDe(v.get(), "label_totalvalor"), QStringLiteral("     40.00"));

    // Choosing a filter drops the search text.
    ativar(status, status->findText(QStringLiteral("Entrada")));
    QCOMPARE(busca->text(), QString());
    // 1003 has no customer, so a leftover "Beto" would have kept it out of the list.
    QCOMPARE(ids(lista->model()), QList<int>{1003});
    QCOMPARE(textoDe(v.get(), "label_totalpedidos"), QStringLiteral("     30.00"));
}

void TstVendaListas::hoje()
{
    auto v = abrir();
    // The clock moves on a day after the screen was opened, so the dates checked below can only
    // come from the clock being read again when the button is pressed.
    Relogio::fixar(QDateTime(kHoje.addDays(1), QTime(9, 0)));
    filho<QLineEdit>(v.get(), "lineEdit_buscapedido")->setText(QStringLiteral("Ana"));
    QTest::mouseClick(filho<QPushButton>(v.get(), "pushButton_hoje"), Qt::LeftButton);
    QCOMPARE(filho<QPushButton>(v.get(), "pushButton_inicio")->text(),
             QStringLiteral("Início: 11/03/2026"));
    QCOMPARE(filho<QPushButton>(v.get(), "pushButton_inicio_2")->text(),
             QStringLiteral("Final: 12/03/2026"));
    QCOMPARE(filho<QLineEdit>(v.get(), "lineEdit_buscapedido")->text(), QString());
    QCOMPARE(textoDe(v.get(), "label_intervalo"), QStringLiteral("11/03/26 até 12/03/26"));
    // No order exists on 11 or 12 March. Had the old interval been kept, with the text cleared,
    // the orders of the 10th would still be listed.
    QCOMPARE(filho<QTableView>(v.get(), "tableView_buscapedido")->model()->rowCount(), 0);
}

void TstVendaListas::diarios_data()
{
    // The table average divides the table orders' value by the people seated: 80 / 4 = 20.00. With
    // nobody recorded at the table, the full 80.00 is expected instead of a division by zero.
    QTest::addColumn<int>("pessoas");
    QTest::addColumn<QString>("ticketMesa");
    QTest::newRow("mesa com pessoas") << 4 << "R$20.00";
    QTest::newRow("mesa sem pessoas") << 0 << "R$80.00";
}

// Every order of the day; the R$ 1.234,50 order with its full value.
void TstVendaListas::diarios()
{
    QFETCH(int, pessoas);
    QFETCH(QString, ticketMesa);
    QVERIFY(m_db->exec(QStringLiteral("update mesa set num_pessoas=%1").arg(pessoas)));
    // The payments are computed from the order rows, so the service and cover charges have to be
    // set first. Order 1004 then pays 80 + 8 + 6 = 94.00 and order 1002 pays 1234.50 + 5 - 2 =
    // 1237.50.
    QVERIFY(m_db->exec(QStringList{
        "update pedido set servico=8, couvert=6 where id_pedido=1004",
        // Each order paid in full when it was sold.
        "insert into formapagto (id_pedido, modopagto, valor, id_bandeira, data) select id_pedido,"
        " 1, total+entrega+servico+couvert-desconto, 0, horario from pedido"}));
    // Opening the screen loads today's Diários list.
    auto v = abrir();
    QTableView *lista = filho<QTableView>(v.get(), "tableView_finalizados");
    QCOMPARE(ids(lista->model()), (QList<int>{1005, 1004, 1003, 1002, 1001}));
    QCOMPARE(textoDe(v.get(), "label_inicio"), QStringLiteral("Data: 10/03/2026"));
    QCOMPARE(textoDe(v.get(), "label_finaltotalvalor"), QStringLiteral("R$1405.00"));
    QCOMPARE(textoDe(v.get(), "label_total"), QStringLiteral("R$1405.00"));
    QCOMPARE(textoDe(v.get(), "label_finaltotalentrega"), QStringLiteral("R$8.00"));
    QCOMPARE(textoDe(v.get(), "label_finaltotaldesconto"), QStringLiteral("R$2.00"));
    // The total is what was paid: values, fees, service and cover charges
    // less the discounts; what the values leave out is named beside them.
    QCOMPARE(textoDe(v.get(), "label_finaltotalpedidos"), QStringLiteral("R$1425.00"));
    QCOMPARE(textoDe(v.get(), "label_finaltaxaservico"), QStringLiteral("R$8.00"));
    QCOMPARE(textoDe(v.get(), "label_couvert"), QStringLiteral("R$6.00"));
    QCOMPARE(textoDe(v.get(), "label_entregasdia"),
             QStringLiteral("+ Entregas R$8.00 + Serviços R$8.00 + Couvert R$6.00"));
    // Phone orders only, those with an address: (1234.50 + 40) / 2; the
    // counter sales stay out.
    QCOMPARE(textoDe(v.get(), "label_ticketMedioFone"), QStringLiteral("R$637.25"));
    QCOMPARE(textoDe(v.get(), "label_ticketMedioMesa"), ticketMesa);
    QCOMPARE(lista->model()->headerData(8, Qt::Horizontal).toString(),
             QStringLiteral("Horário do\nPedido"));
    QCOMPARE(lista->model()->headerData(20, Qt::Horizontal).toString(),
             QStringLiteral("Pedido\nOnline"));
    for (int c : {11, 12, 16, 19, 21, 23, 29, 31, int(QueryUtility::ColCouvertValor)})
        QVERIFY2(lista->isColumnHidden(c), qPrintable(QString::number(c)));
    for (int c : {4, 6, 20, 24, 30})
        QVERIFY2(!lista->isColumnHidden(c), qPrintable(QString::number(c)));

    // Another day from the calendar; the text filter is cleared.
    filho<QLineEdit>(v.get(), "lineEdit_filtrardiarios")->setText(QStringLiteral("1006"));
    // The calendar's signal is emitted directly, as a click on a date would do; the new day has to
    // replace both the list and the heading.
    emit filho<QCalendarWidget>(v.get(), "calendarWidget_final")->clicked(kHoje.addDays(-1));
    QCOMPARE(filho<QLineEdit>(v.get(), "lineEdit_filtrardiarios")->text(), QString());
    QCOMPARE(ids(lista->model()), QList<int>{1006});
    QCOMPARE(textoDe(v.get(), "label_inicio"), QStringLiteral("Data: 09/03/2026"));
    // The day before has no table order, so the average has nothing to divide and must read zero.
    QCOMPARE(textoDe(v.get(), "label_ticketMedioMesa"), QStringLiteral("R$0.00"));
}

void TstVendaListas::filtroDiarios()
{
    auto v = abrir();
    QTableView *lista = filho<QTableView>(v.get(), "tableView_finalizados");
    auto *entregador = filho<QComboBox>(v.get(), "comboBox_filtroentregador_final");
    // Of the day's orders, only 1004 belongs to a table; it has no address, so the phone average
    // drops to zero along with the other orders.
    ativar(entregador, entregador->findText(QStringLiteral("Mesa")));
    QCOMPARE(ids(lista->model()), QList<int>{1004});
    QCOMPARE(textoDe(v.get(), "label_finaltotalvalor"), QStringLiteral("R$80.00"));
    QCOMPARE(textoDe(v.get(), "label_ticketMedioFone"), QStringLiteral("R$0.00"));

    // "Ok" puts the combos back and keeps the text filter.
    filho<QLineEdit>(v.get(), "lineEdit_filtrardiarios")->setText(QStringLiteral("Ana"));
    // The courier combo still stands at "Mesa" here, a choice under which Ana's delivery 1002
    // would not be found. Its appearance shows that the combo was reset before the list was read
    // again.
    QTest::mouseClick(filho<QPushButton>(v.get(), "pushButton_okdiarios"), Qt::LeftButton);
    QCOMPARE(entregador->currentIndex(), 0);
    QCOMPARE(ids(lista->model()), QList<int>{1002});
    QCOMPARE(textoDe(v.get(), "label_inicio"), QString());
    // Food service keeps the chosen day.
    QCOMPARE(v->inicioDia, as(0));
}

void TstVendaListas::diariosEOCaixa_data()
{
    QTest::addColumn<double>("entrega");
    QTest::addColumn<QString>("entregas");
    QTest::newRow("com taxa de entrega") << 7.0 << "+ Entregas R$7.00";
    QTest::newRow("sem taxa de entrega") << 0.0 << "";
}

// The day of Diários and the cashier's session over the same orders: what the
// Diários total leaves out (the delivery fees) is named beside it; a cancelled
// order counts in neither.
void TstVendaListas::diariosEOCaixa()
{
    QFETCH(double, entrega);
    QFETCH(QString, entregas);
    // What the customers paid: 35 for the counter sale and 100 for the delivery, plus the fee of
    // the data row, so 142 with the fee of 7 and 135 without it. The cancelled order of 60 is no
    // part of it.
    const double pago = 135 + entrega;
    // These orders replace the six of init(), so that the day and the cashier's session cover
    // exactly the same sales. The caixa and fechamentocaixa tables are emptied here because init()
    // leaves them alone. The session opens at 8:00, before both sales, and orders and payments
    // carry id_caixa 3 to match it.
    QVERIFY(m_db->exec(QStringList{
        "delete from pedido", "delete from caixa", "delete from fechamentocaixa",
        "insert into caixa (id_usuario, data, valor_abertura) values (3, 0, 50)",
        QStringLiteral("insert into fechamentocaixa (id_usuario, horario, hor_abertura)"
                       " values (3, %1, %1)").arg(as(8)),
        // A counter sale and a delivery, both finished and paid.
        QStringLiteral(
            "insert into pedido (id_pedido, status, pagamento, id_cliente, id_endereco, id_mesa,"
            " user_entrada, user_caixa, user_entrega, id_caixa, total, entrega, desconto,"
            " horario) values"
            " (2001, 16, 1, 0, 0, 0, 'caio', 'caio', '', 3, 35, 0, 0, %1),"
            " (2002, 16, 2, 40, 41, 0, 'caio', 'caio', 'moto', 3, 100, %2, 0, %3),"
            // Cancelled: listed, but no sale (its payment went with it).
            " (2003, 32, 1, 40, 41, 0, 'caio', 'caio', 'moto', 3, 60, 5, 0, %3)")
            .arg(as(10)).arg(entrega).arg(as(11)),
        QStringLiteral("insert into formapagto (id_pedido, modopagto, valor, id_bandeira,"
                       " id_caixa, data) values (2001, 1, 35, 0, 3, %1),"
                       " (2002, 1, %2, 0, 3, %3)")
            .arg(as(10)).arg(100 + entrega).arg(as(11))}));

    auto v = abrir();
    // All three orders are listed, but the value is 35 + 100 = 135.00, without the cancelled 60.
    // Its fee of 5 must stay out of the text beside the total too, or the first data row would
    // read R$12.00.
    QCOMPARE(filho<QTableView>(v.get(), "tableView_finalizados")->model()->rowCount(), 3);
    QCOMPARE(textoDe(v.get(), "label_total"), QStringLiteral("R$135.00"));
    auto *taxas = filho<QLabel>(v.get(), "label_entregasdia");
    QCOMPARE(taxas->text(), entregas);
    // isHidden() tells whether the label itself was hidden. isVisible() would also be false
    // whenever the window around it isn't shown, whatever the label's own state.
    QCOMPARE(taxas->isHidden(), entregas.isEmpty());

    // Made before the cashier's screen and given no answers.
    ModalDriver driver;
    Caixa caixa(nullptr);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    double vendas = 0;
    for (const char *nome : {"label_dinheiro", "label_cartao", "label_pix"})
        vendas += textoDe(&caixa, nome).toDouble();
    QCOMPARE(vendas, pago);
}

// Retail: "Ok" lists from the first order up to the end of the chosen day.
void TstVendaListas::varejoOk()
{
    // Set before the screen opens, since the store type also decides the column headings and which
    // columns are hidden, as checked at the end.
    gTipoLoja = 1;
    auto v = abrir();
    QTableView *lista = filho<QTableView>(v.get(), "tableView_finalizados");
    emit filho<QCalendarWidget>(v.get(), "calendarWidget_final")->clicked(kHoje.addDays(-1));
    QCOMPARE(ids(lista->model()), QList<int>{1006});
    QTest::mouseClick(filho<QPushButton>(v.get(), "pushButton_okdiarios"), Qt::LeftButton);
    // An interval that starts at 0 takes in every order up to the end of the chosen day. For 9
    // March that is still only 1006, so the list alone would not show the difference.
    QCOMPARE(v->inicioDia, qint64(0));
    QCOMPARE(ids(lista->model()), QList<int>{1006});
    emit filho<QCalendarWidget>(v.get(), "calendarWidget_final")->clicked(kHoje);
    QTest::mouseClick(filho<QPushButton>(v.get(), "pushButton_okdiarios"), Qt::LeftButton);
    // With the 10th chosen, the same button adds the five orders of that day to 1006, the oldest
    // and therefore last: 1405.00 + 99.00 = 1504.00.
    QCOMPARE(ids(lista->model()), (QList<int>{1006, 1005, 1004, 1003, 1002, 1001}));
    QCOMPARE(textoDe(v.get(), "label_finaltotalvalor"), QStringLiteral("R$1504.00"));
    QCOMPARE(textoDe(v.get(), "label_inicio"), QString());
    QCOMPARE(lista->model()->headerData(8, Qt::Horizontal).toString(),
             QStringLiteral("Data da\nVenda"));
    for (int c : {4, 6, 7, 9, 15, 24, 27, 30})
        QVERIFY2(lista->isColumnHidden(c), qPrintable(QString::number(c)));
}

// The list stops at 500 rows; the totals count every order of the day.
void TstVendaListas::limiteDaLista()
{
    // seq_1_to_515 is a table of MariaDB's Sequence engine that yields one row per number, so a
    // single statement makes 515 orders of 1.00. With the five of init() the day has 520, which is
    // 20 more than the list shows.
    QVERIFY(m_db->exec(QStringLiteral("insert into pedido (status, pagamento, total, horario,"
                                      " user_entrada, user_caixa, user_entrega)"
                                      " select 16, 1, 1.00, %1, 'caio', 'caio', ''"
                                      " from seq_1_to_515").arg(as(9))));
    auto v = abrir();
    QTableView *lista = filho<QTableView>(v.get(), "tableView_finalizados");
    QCOMPARE(lista->model()->rowCount(), 500);
    // 1405.00 + 515 x 1.00 = 1920.00. Totals summed from the 500 listed rows would come out lower.
    QCOMPARE(textoDe(v.get(), "label_finaltotalvalor"), QStringLiteral("R$1920.00"));
    // The counter sales leave the phone average as it was.
    QCOMPARE(textoDe(v.get(), "label_ticketMedioFone"), QStringLiteral("R$637.25"));
}

void TstVendaListas::detalhe()
{
    auto v = abrir();
    QTableView *diarios = filho<QTableView>(v.get(), "tableView_finalizados");
    // Column 3 is clicked here and column 0 in the other list, so the detail has to find the order
    // by its row and not by the clicked cell's value.
    clicar(diarios, {{linhaDe(diarios->model(), 1002), 3}});
    const QAbstractItemModel *d = filho<QTableView>(v.get(), "tableView_detalhefinalizados")->model();
    QVERIFY(d);
    QStringList cabecalhos;
    for (int c = 0; c < d->columnCount(); ++c)
        cabecalhos << d->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(cabecalhos, (QStringList{"Qtde", "Descrição", "Categoria", "Tamanho", "Obs.",
                                      "Preço (R$)"}));
    // Each flavour with its share of the item's price (the dearest flavour's).
    const QList<QStringList> esperado{
        {"1", "1/2 Calabresa", "Pizzas", "Grande", "sem cebola", "25.00"},
        {"1", "1/2 Mussarela", "Pizzas", "Grande", "", "25.00"},
        {"2", "Refrigerante", "Bebidas", "Grande", "", "12.00"}};
    QCOMPARE(grade(d), esperado);

    QTest::mouseClick(filho<QPushButton>(v.get(), "pushButton_buscapedido"), Qt::LeftButton);
    QTableView *delivery = filho<QTableView>(v.get(), "tableView_buscapedido");
    clicar(delivery, {{linhaDe(delivery->model(), 1002), 0}});
    QCOMPARE(grade(filho<QTableView>(v.get(), "tableView_detalheDelivery")->model()), esperado);
}

void TstVendaListas::duploCliqueSemSelecao()
{
    auto v = abrir();
    QTableView *diarios = filho<QTableView>(v.get(), "tableView_finalizados");
    // The signal below carries a valid index, yet nothing is selected: the screen must go by the
    // selection and ask for an order.
    diarios->selectionModel()->clear();
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    emit diarios->doubleClicked(diarios->model()->index(0, 0));
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Pedidos para Entrega"});
    QCOMPARE(driver.textos(), QStringList{"Selecione um pedido!"});
}

// An order cancelled in the order dialog leaves the list it was opened from,
// and that list's totals follow.
void TstVendaListas::cancelamentoNoPedidoRecarregaLista()
{
    auto v = abrir();
    gTipoUsuario = 5;   // ADMIN and CAIXA: no password asked
    QTest::mouseClick(filho<QPushButton>(v.get(), "pushButton_buscapedido"), Qt::LeftButton);
    QTableView *delivery = filho<QTableView>(v.get(), "tableView_buscapedido");
    // Kept for the double-click further down, which must hit the same order; both steps come
    // before the list is reloaded.
    const int linha = linhaDe(delivery->model(), 1003);
    clicar(delivery, {{linha, 2}});
    // A view has no model until one is set on it, and the last check of this test reads the row
    // count through this one.
    QVERIFY(filho<QTableView>(v.get(), "tableView_detalheDelivery")->model());

    ModalDriver driver;
    QString titulo;
    driver.responderDialogo([&titulo](QWidget *w) {
        titulo = w->windowTitle();
        // The click is put off to the next turn of the event loop so that this handler can return
        // first: the cancel button brings up further boxes, and the click doesn't return until the
        // answers queued below have closed them. Only then does reject() close the order dialog.
        // With the dialog as context, the call is dropped if the dialog is gone by then.
        QTimer::singleShot(0, w, [w] {
            QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("pushButton_cancelar")),
                              Qt::LeftButton);
            static_cast<QDialog *>(w)->reject();
        });
    });
    driver.responderTexto(QStringLiteral("Sim"));
    driver.responder(QMessageBox::Ok);   // "Pedido cancelado!"
    emit delivery->doubleClicked(delivery->model()->index(linha, 2));
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(titulo, QStringLiteral("Detalhamento de Pedido"));
    QCOMPARE(m_db->valor("select status from pedido where id_pedido=1003").toInt(), 32);
    // 1003 is now cancelled with status 32 and no longer listed, so the values fall from 1304.50
    // to 1304.50 - 30 = 1274.50.
    QCOMPARE(ids(delivery->model()), (QList<int>{1005, 1002}));
    QCOMPARE(textoDe(v.get(), "label_totalvalor"), QStringLiteral("   1274.50"));
    QCOMPARE(filho<QTableView>(v.get(), "tableView_detalheDelivery")->model()->rowCount(), 0);
}

// Open-account orders as the Abertos tab lists them.
void TstVendaListas::contasAbertas(VendaTeste *v)
{
    // 2001 has a part payment, a voucher and a discount but no detail lines; 2002 has one detail
    // line and no payment. Its total of 1024 equals the number of the scheduled status, which the
    // printing test relies on.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into pedido (id_pedido, status, pagamento, id_cliente, total,"
                       " servico, entrega, voucher, desconto, horario, obsfinal) values"
                       " (2001, 16, 64, 40, 50, 5, 3, 2, 3, %1, ''),"
                       " (2002, 16, 64, 40, 1024, 0, 0, 0, 0, %1, '')")
            .arg(as(9)),
        "insert into formapagto (id_pedido, valor, troco, modopagto) values (2001, 10, 0, 1)",
        "insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, preco, fracao, obs)"
        " values (2002, 5, 300, 1, 6, 1, '')"}));
    QSqlQuery q;
    // The column order matters: the id must be in column 0 for linhaDe() and the total in column 1
    // for the printing test. The left joins keep orders without a payment or cashier, such as
    // 2002, and the grouping gives one row per order even when it was paid in parts.
    q.prepare("select pedido.id_pedido,pedido.total,pedido.horario,cliente.fone,"
              "cliente.celular,usuario.nome, format(sum(formapagto.valor),2) as Parcial,"
              "format(pedido.voucher,2) as Voucher, format(pedido.desconto,2) as Desconto,"
              " format(pedido.servico,2) as Serviços, format(pedido.entrega,2) as Entrega"
              " from pedido left JOIN cliente on pedido.id_cliente=cliente.id_cliente"
              " left JOIN usuario on pedido.id_caixa=usuario.id_usuario"
              " left join formapagto on pedido.id_pedido=formapagto.id_pedido"
              " where pedido.id_cliente=40 and pedido.pagamento=64 group by pedido.id_pedido");
    QVERIFY(q.exec());
    v->modelPedidosAberto->setQuery(q);
    filho<QTableView>(v, "tableView_pedabertos")->setModel(v->modelPedidosAberto);
}

void TstVendaListas::selecaoAbertos()
{
    auto v = abrir();
    contasAbertas(v.get());
    QTableView *lista = filho<QTableView>(v.get(), "tableView_pedabertos");
    const int a = linhaDe(lista->model(), 2001);
    const int b = linhaDe(lista->model(), 2002);
    // Two cells of one order count it once: 50 + 5 + 3 - 10 paid - 3 of
    // discount, 2 of it the voucher (a sale books its voucher inside).
    lista->selectionModel()->select(lista->model()->index(a, 0), QItemSelectionModel::Select);
    lista->selectionModel()->select(lista->model()->index(a, 4), QItemSelectionModel::Select);
    // Selecting through the model sends no pressed(), so it is emitted once both cells are
    // selected; the label is expected to follow that signal.
    emit lista->pressed(lista->model()->index(a, 4));
    QCOMPARE(textoDe(v.get(), "label_totalSelecao"), QStringLiteral("Seleção (Total Líquido) R$45.00"));
    QCOMPARE(v->valorSelecaoAberto, 45.0);

    QTest::mouseClick(filho<QPushButton>(v.get(), "pushButton_selTudo"), Qt::LeftButton);
    // The 45.00 of order 2001 plus the 1024.00 of order 2002, which has no payment, fee or
    // discount.
    QCOMPARE(textoDe(v.get(), "label_totalSelecao"), QStringLiteral("Seleção (Total Líquido) R$1069.00"));
    QTest::mouseClick(filho<QPushButton>(v.get(), "pushButton_selLimpar"), Qt::LeftButton);
    QCOMPARE(textoDe(v.get(), "label_totalSelecao"), QStringLiteral("Seleção (Total Líquido) R$0.00"));
    // Clearing must also drop the current cell, not just the selection;
    // QItemSelectionModel::clearSelection() would leave it in place.
    QVERIFY(!lista->selectionModel()->currentIndex().isValid());

    // A click shows the order's lines.
    clicar(lista, {{b, 1}});
    QCOMPARE(grade(filho<QTableView>(v.get(), "tableView_aberto")->model()),
             (QList<QStringList>{{"1", "Refrigerante", "Bebidas", "Grande", "", "6.00"}}));
}

void TstVendaListas::visualizarPedido_data()
{
    QTest::addColumn<QString>("botao");
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("titulo");
    // Each row names the button, the view it reads from and the title of the refusal box. Both
    // buttons must behave alike apart from that title.
    QTest::newRow("pagamento") << "pushButton_pagtovisualizar" << "tableView_pagto" << "Pagamento";
    QTest::newRow("crediário") << "pushButton_detalhepedido" << "tableView_carne"
                               << "Pagamento Parcelas";
}

void TstVendaListas::visualizarPedido()
{
    QFETCH(QString, botao);
    QFETCH(QString, tabela);
    QFETCH(QString, titulo);
    auto v = abrir();
    // The model has to be the screen's own one for the view under test, not a model made by the
    // test.
    QSqlQueryModel *model = tabela == QLatin1String("tableView_pagto") ? v->modelPagto
                                                                       : v->modelCarne;
    // The order id in column 3, as the instalment lists have it.
    model->setQuery(QStringLiteral("select 1, 2, 3, id_pedido from pedido where id_pedido=1002"));
    auto *view = filho<QTableView>(v.get(), qPrintable(tabela));
    view->setModel(model);
    // Their tabs stay disabled until the instalment lists are filled: press
    // the button by its signal.
    auto *b = filho<QPushButton>(v.get(), qPrintable(botao));

    // Two cells, even of one row, are not one order.
    view->selectionModel()->select(model->index(0, 0), QItemSelectionModel::Select);
    view->selectionModel()->select(model->index(0, 3), QItemSelectionModel::Select);
    {
        // This driver lives only in the block, so its one refusal is checked and done with before
        // the second press gets a driver of its own.
        ModalDriver driver;
        driver.responder(QMessageBox::Ok);
        emit b->clicked();
        QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.titulos(), QStringList{titulo});
        QCOMPARE(driver.textos(), QStringList{"Favor Selecionar um Pedido!"});
    }

    view->selectionModel()->clear();
    // The selected cell holds 2, not an order id: the screen has to take the row and read 1002
    // from its column 3.
    view->selectionModel()->select(model->index(0, 1), QItemSelectionModel::Select);
    ModalDriver texto;
    texto.responder(QMessageBox::Ok);
    emit b->clicked();
    QVERIFY2(texto.ok(), qPrintable(texto.relatorio()));
    QCOMPARE(texto.titulos(), QStringList{"Venda"});
    // Built from the fixture's row for 1002: its courier, an empty nickname, the closing note and
    // 11:00 as its time. The check for a flavour's name keeps two empty texts from passing as
    // equal.
    const QString esperado = montaTextoPedido(nullptr, 1002, QStringLiteral("moto"), QString(),
                                              QStringLiteral("sem troco"), as(11), false);
    QVERIFY(esperado.contains(QStringLiteral("Calabresa")));
    QCOMPARE(texto.textos(), QStringList{esperado});
}

void TstVendaListas::imprimir_data()
{
    QTest::addColumn<QString>("impressora");
    QTest::addColumn<int>("modo");
    QTest::addColumn<QList<int>>("pedidos");     // selected orders, one cell each, in order
    QTest::addColumn<QList<int>>("fila");        // orders queued
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QStringList>("mensagens");
    QTest::addColumn<int>("avisos");             // print notices received

    // The printer's name, a colon, then the station. The name is looked up in impressoras, and the
    // station is the one in the expected "caixa-1:print" notices.
    const QString balcao = QStringLiteral("balcao:caixa-1");
    // The same order twice stands for two cells of its row; it must give one job and one notice.
    QTest::newRow("duas células de um pedido")
        << balcao << 0 << QList<int>{2001, 2001} << QList<int>{2001} << 0 << QStringList{} << 1;
    QTest::newRow("por setor") << balcao << 1 << QList<int>{2001} << QList<int>{2001} << 0x8000
                               << QStringList{} << 1;
    // Column 1 of this list is the total: R$ 1024,00 is no scheduled status.
    QTest::newRow("conta de 1024") << balcao << 0 << QList<int>{2002, 2001}
                                   << QList<int>{2002, 2001} << 0 << QStringList{} << 2;
    // The scheduled order is refused with a message, but it must not stop the order selected after
    // it from being queued.
    QTest::newRow("agendado retido")
        << balcao << 0 << QList<int>{2003, 2001} << QList<int>{2001} << 0
        << QStringList{"Pedidos Agendados não podem ser impressos antes do horário de preparo!"}
        << 1;
    // With nothing before the colon, no job is made and no message appears.
    QTest::newRow("sem impressora") << QStringLiteral(":caixa-1") << 0 << QList<int>{2001}
                                    << QList<int>{} << 0 << QStringList{} << 0;
    // Two orders are selected, but a printer that isn't registered gives one error message in all,
    // with nothing queued.
    QTest::newRow("impressora apagada")
        << QStringLiteral("sumiu:caixa-1") << 0 << QList<int>{2001, 2002} << QList<int>{} << 0
        << QStringList{"Erro na gravação de dados!"} << 0;
}

// Printing the selected open-account orders; the printer's station hears of
// each queued job in trigger mode 3.
void TstVendaListas::imprimir()
{
    QFETCH(QString, impressora);
    QFETCH(int, modo);
    QFETCH(QList<int>, pedidos);
    QFETCH(QList<int>, fila);
    QFETCH(int, tipo);
    QFETCH(QStringList, mensagens);
    QFETCH(int, avisos);

    // Print mode 3 comes once the screen is open.
    ServidorImpressaoTeste estacao(ServidorImpressaoTeste::SemRegistro(), QStringLiteral("caixa-1"));
    QVERIFY(estacao.ok() && estacao.registrar(QStringLiteral("balcao-host")));
    QVERIFY(m_db->exec("insert into impressoras (nome_sistema, printer_name, hostname, path) values"
                       " ('balcao', 'balcao', 'balcao-host', 'COM1:1')"));
    // A scheduled order on the account too.
    QVERIFY(m_db->exec(QStringLiteral("insert into pedido (id_pedido, status, pagamento,"
                                      " id_cliente, total, horario, obsfinal) values"
                                      " (2003, 1024, 64, 40, 15, %1, '')").arg(as(9))));
    auto v = abrir();
    contasAbertas(v.get());
    QTableView *lista = filho<QTableView>(v.get(), "tableView_pedabertos");
    gModoSpooler = 3;
    int coluna = 0;
    // The column grows with each cell, so an order named twice gets two different cells instead of
    // selecting the same one again. The ids are selected in the order of the data row.
    for (int id : pedidos)
        lista->selectionModel()->select(lista->model()->index(linhaDe(lista->model(), id), coluna++),
                                        QItemSelectionModel::Select);
    v->prtAberto = impressora;

    ModalDriver driver;
    for (int i = 0; i < mensagens.size(); ++i)
        driver.responder(QMessageBox::Ok);
    const qint64 antes = Relogio::agoraSegundos();
    // Mode 0 goes through the button, which has only prtAberto to tell it the printer; the other
    // mode is reached by calling the print method directly.
    if (modo == 0)
        QTest::mouseClick(filho<QPushButton>(v.get(), "Imprimir"), Qt::LeftButton);
    else
        v->ImprimirPedido(impressora, v->modelPedidosAberto, lista, modo);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    const qint64 depois = Relogio::agoraSegundos();
    QCOMPARE(driver.textos(), mensagens);
    for (const QString &t : driver.titulos())
        QCOMPARE(t, QStringLiteral("Imprimir Pedido"));

    // Sorted by the queue's own id, so the rows come back in the order in which the jobs were
    // added.
    QSqlQuery q("select pedido, tipo, id_prt, comanda from fila_impressao order by id_filaimpressao");
    QList<int> enfileirados;
    while (q.next()) {
        enfileirados << q.value(0).toInt();
        QCOMPARE(q.value(1).toInt(), tipo);
        // A reprint: the job carries the moment it was asked for.
        QVERIFY(q.value(3).toLongLong() >= antes && q.value(3).toLongLong() <= depois);
        QCOMPARE(q.value(2).toInt(),
                 m_db->valor("select id_impressora from impressoras where nome_sistema='balcao'")
                     .toInt());
    }
    // The jobs follow the order of selection: the row "conta de 1024" picks 2002 before 2001 and
    // expects them queued that way round.
    QCOMPARE(enfileirados, fila);

    if (avisos == 0) {
        QVERIFY2(!estacao.avisado(), estacao.recebido().constData());
        return;
    }
    // The notices may come over more than one connection: the station's
    // socket reconnects when a notice finds it still connecting.
    const QByteArray esperado = QByteArray("caixa-1:print").repeated(avisos);
    QTRY_VERIFY(estacao.avisos().join().size() >= esperado.size());
    QCOMPARE(estacao.avisos().join(), esperado);
}

void TstVendaListas::imprimirSemSelecao()
{
    auto v = abrir();
    contasAbertas(v.get());
    // A valid printer is set so that the refusal can only be due to the empty selection.
    v->prtAberto = QStringLiteral("balcao:caixa-1");
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(v.get(), "Imprimir"), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Imprimir Pedido"});
    QCOMPARE(driver.textos(), QStringList{"Favor Selecionar Pedido!"});
    // The refusal must come before anything is written to the queue.
    QCOMPARE(m_db->contar("fila_impressao"), 0);
}

QTEST_MAIN(TstVendaListas)
#include "tst_vendalistas.moc"
