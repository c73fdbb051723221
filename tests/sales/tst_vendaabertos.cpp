// The sales screen's open accounts: customers with orders on their account,
// the orders of one of them and their payment through the bill-closing dialog.

#include "cash/pagtogarcom.h"
#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "data/queryutility_analise.h"
#include "data/queryutility_caixa.h"
#include "sales/venda.h"
#include "support/cardapiovenda.h"
#include "support/fechamentofixture.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/respostasdialogos.h"
#include "support/testdatabase.h"
#include "support/usuariosfixture.h"
#include "support/vendateste.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QSqlQueryModel>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

const QString kEstacao = QStringLiteral("caixa-1");

using Celulas = QList<QPair<int, int>>;
const QDateTime kAgora(QDate(2026, 3, 10), QTime(15, 0));


QTableView *clientes(QWidget *v)
{
    return filho<QTableView>(v, "tableView_cliente");
}

QTableView *pedidos(QWidget *v)
{
    return filho<QTableView>(v, "tableView_pedabertos");
}

// The rows of a view's model as "cell|cell|..." texts, hidden columns included.
QStringList linhas(const QAbstractItemModel *m)
{
    QStringList l;
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList celulas;
        for (int c = 0; c < m->columnCount(); ++c)
            celulas << m->index(r, c).data().toString();
        l << celulas.join(QLatin1Char('|'));
    }
    return l;
}

int linhaDe(const QAbstractItemModel *m, int coluna, const QVariant &valor)
{
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->index(r, coluna).data() == valor)
            return r;
    return -1;
}

void clicarCliente(QWidget *v, const QString &nome)
{
    QTableView *lista = clientes(v);
    const int r = linhaDe(lista->model(), 0, nome);
    QVERIFY2(r >= 0, qPrintable(nome));
    emit lista->clicked(lista->model()->index(r, 0));
}

void selecionar(QTableView *view, const Celulas &celulas)
{
    view->selectionModel()->clearSelection();
    for (const auto &c : celulas)
        view->selectionModel()->select(view->model()->index(c.first, c.second),
                                       QItemSelectionModel::Select);
}

// Pays the selection with a cheque in the closing dialog; `mostrado` gets
// the amount it showed.
void pagarComCheque(QWidget *v, QString *mostrado)
{
    ModalDriver driver;
    driver.responderDialogo([&](QWidget *w) {
        *mostrado = w->findChild<QLabel *>("label_valor")->text();
        escolherFormaPagamento(w, 4);
        QTimer::singleShot(0, w, [w] { clicarBotao(w, "pushButton_fecharconta"); });
    });
    QTest::mouseClick(filho<QPushButton>(v, "pushButton_selPagamento"), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
}

} // namespace

class TstVendaAbertos : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void listaDeClientes_data();
    void listaDeClientes();
    void abaAbertos();
    void pedidosDoCliente();
    void clienteNaListaOrdenada();
    void pagarSemSelecao();
    void valorAPagar_data();
    void valorAPagar();
    void pagamentoConcluido();
    void umaSoDivida_data();
    void umaSoDivida();
    void contaCancelada();
    void contasJuntas();
    void descontoPorTaxa_data();
    void descontoPorTaxa();
    void pagamentoAntesDoDesconto();
    void contaDeDiaFechado_data();
    void contaDeDiaFechado();

private:
    std::unique_ptr<VendaTeste> abrir();
    // Pays all of Eva Contas's accounts on the screen `v` by cheque, at a
    // discount of `taxa` %: the total the dialog showed, empty on a failure.
    QString pagarComTaxa(VendaTeste *v, const QString &taxa);

    FixtureVenda m_venda;
    TestDatabase *m_db = nullptr;
    std::unique_ptr<GlobaisFechamento> m_globais;
};

void TstVendaAbertos::initTestCase()
{
    QString erro;
    QVERIFY2(m_venda.iniciar(true, &erro), qPrintable(erro));
    m_db = m_venda.db();
    m_globais.reset(new GlobaisFechamento);
    QVERIFY2(carregarUsuariosFicticios(&erro), qPrintable(erro));
}

// Ana Lima: 2001 (50 + 5 services + 3 fee − 3 discount, 2 of it the voucher,
// as a sale books it; 10 paid)
// and 2002 (1500, 1200.50 paid in two payments, still in ENTRADA). Beto Souza:
// 2006 (30, nothing paid), 2003 (30, cancelled: it owes nothing) and 2005 paid
// in cash. 2004 is on the account of a customer without a register row.
void TstVendaAbertos::init()
{
    QVERIFY(semearFechamento(*m_db, 0, kEstacao));
    const qint64 h = kAgora.toSecsSinceEpoch() - 3600;
    QVERIFY(m_db->exec(QStringList{
        "delete from pedido", "delete from formapagto", "delete from fila_impressao",
        "delete from cliente", "delete from config", "delete from servidores",
        "insert into cliente (id_cliente, nome, fone, celular) values"
        " (40, 'Ana Lima', '1111', '9111'), (50, 'Beto Souza', '2222', '9222')",
        QStringLiteral("insert into pedido (id_pedido, id_cliente, total, servico, entrega,"
                       " voucher, desconto, horario, status, pagamento, id_caixa) values"
                       " (2001, 40, 50, 5, 3, 2, 3, %1, 16, 64, 3),"
                       " (2002, 40, 1500, 0, 0, 0, 0, %1, 1, 64, 2),"
                       " (2003, 50, 30, 0, 0, 0, 0, %1, 32, 64, 3),"
                       " (2004, 99, 99, 0, 0, 0, 0, %1, 16, 64, 3),"
                       " (2005, 50, 20, 0, 0, 0, 0, %1, 16, 1, 3),"
                       " (2006, 50, 30, 0, 0, 0, 0, %1, 16, 64, 3)")
            .arg(h),
        "insert into formapagto (id_pedido, valor, troco, modopagto) values"
        " (2001, 10, 0, 1), (2002, 1000, 0, 1), (2002, 200.50, 0, 2), (2005, 20, 0, 1)"}));
    m_venda.sessao(kAgora);
    gLojaNome = QStringLiteral("Loja Teste");
}

void TstVendaAbertos::cleanup()
{
    m_venda.limpar();
}

std::unique_ptr<VendaTeste> TstVendaAbertos::abrir()
{
    return m_venda.tela();
}

void TstVendaAbertos::listaDeClientes_data()
{
    QTest::addColumn<QString>("busca");
    QTest::addColumn<QStringList>("esperado");
    // Every account order that stands counts with what it still owes: 45 +
    // 299.50; Beto's cancelled one does not.
    QTest::newRow("todos") << "" << QStringList{"Ana Lima|344.5|40", "Beto Souza|30|50"};
    QTest::newRow("parte do nome") << "ouz" << QStringList{"Beto Souza|30|50"};
    QTest::newRow("nenhum") << "Zeca" << QStringList{};
    // The text is data, never part of the statement.
    QTest::newRow("aspas") << "' or '1'='1" << QStringList{};
}

// "Procurar" lists the customers whose name holds the text.
void TstVendaAbertos::listaDeClientes()
{
    QFETCH(QString, busca);
    QFETCH(QStringList, esperado);
    auto v = abrir();
    filho<QLineEdit>(v.get(), "lineEdit_procuraCliente")->setText(busca);
    QTest::mouseClick(filho<QPushButton>(v.get(), "pushButton_procuraCliente"), Qt::LeftButton);
    QStringList obtido = linhas(v->modelContas);
    obtido.sort();
    QCOMPARE(obtido, esperado);

    QTableView *lista = clientes(v.get());
    QCOMPARE(lista->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Cliente"));
    QCOMPARE(lista->model()->headerData(1, Qt::Horizontal).toString(),
             QStringLiteral("Total (R$)"));
    QVERIFY(lista->isColumnHidden(2));
    QVERIFY(lista->isSortingEnabled());
}

// Entering the tab lists every customer, whatever the search line holds.
void TstVendaAbertos::abaAbertos()
{
    auto v = abrir();
    filho<QLineEdit>(v.get(), "lineEdit_procuraCliente")->setText(QStringLiteral("Beto"));
    emit filho<QTabWidget>(v.get(), "tabWidget_2")->tabBarClicked(8);
    QCOMPARE(v->modelContas->rowCount(), 2);
}

// A click lists the customer's orders: amounts already paid as plain text,
// empty when nothing was paid; the account total and the selection reset.
void TstVendaAbertos::pedidosDoCliente()
{
    auto v = abrir();
    v->contasAberto();
    clicarCliente(v.get(), QStringLiteral("Ana Lima"));
    QCOMPARE(v->idClienteAberto, 40);
    QStringList obtido = linhas(v->modelPedidosAberto);
    obtido.sort();
    const QString h = QString::number(kAgora.toSecsSinceEpoch() - 3600);
    QCOMPARE(obtido, (QStringList{"2001|50|" + h + "|1111|9111|Caio Caixa|10.00|2.00|1.00|5.00|3.00",
                                  "2002|1500|" + h + "|1111|9111|Bia Gerente|1200.50|0.00|0.00|0.00|0.00"}));
    const QStringList cabecalhos{"Pedido", "Total (R$)", "Data", "Fone", "Celular", "Caixa",
                                 "Parcial", "Voucher", "Desconto", "Serviços", "Entrega"};
    for (int c = 0; c < cabecalhos.size(); ++c)
        QCOMPARE(v->modelPedidosAberto->headerData(c, Qt::Horizontal).toString(),
                 cabecalhos.at(c));
    QCOMPARE(pedidos(v.get())->model(), v->modelPedidosAberto);
    QCOMPARE(textoDe(v.get(), "label_totalPedidosAbertos"), QStringLiteral("Total(Conta) R$344.50"));
    QCOMPARE(textoDe(v.get(), "label_totalSelecao"), QStringLiteral("Seleção (Total líquido) R$0.00"));

    clicarCliente(v.get(), QStringLiteral("Beto Souza"));
    QCOMPARE(linhas(v->modelPedidosAberto),
             QStringList{"2006|30|" + h + "|2222|9222|Caio Caixa||0.00|0.00|0.00|0.00"});
    QCOMPARE(textoDe(v.get(), "label_totalPedidosAbertos"), QStringLiteral("Total(Conta) R$30.00"));
}

// The click goes through the sorting proxy to the customer shown there.
void TstVendaAbertos::clienteNaListaOrdenada()
{
    auto v = abrir();
    v->contasAberto();
    QTableView *lista = clientes(v.get());
    lista->sortByColumn(1, Qt::AscendingOrder);
    QCOMPARE(lista->model()->index(0, 0).data().toString(), QStringLiteral("Beto Souza"));
    emit lista->clicked(lista->model()->index(0, 1));
    QCOMPARE(v->idClienteAberto, 50);
    QCOMPARE(textoDe(v.get(), "label_totalPedidosAbertos"), QStringLiteral("Total(Conta) R$30.00"));
}

void TstVendaAbertos::pagarSemSelecao()
{
    auto v = abrir();
    v->contasAberto();
    clicarCliente(v.get(), QStringLiteral("Ana Lima"));
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(v.get(), "pushButton_selPagamento"), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.registros().size(), 1);
    QCOMPARE(driver.registros().first().classe, QStringLiteral("QMessageBox"));
    QCOMPARE(driver.titulos(), QStringList{"Pagamento"});
    QCOMPARE(driver.textos(), QStringList{"Selecione uma ou mais contas para pagar. "});
}

void TstVendaAbertos::valorAPagar_data()
{
    QTest::addColumn<Celulas>("celulas");   // (order, column), in click order
    QTest::addColumn<QString>("valor");
    // 2001 owes 45.00; 2002 owes 299.50 (what was paid is above a thousand).
    QTest::newRow("um pedido") << Celulas{{2002, 0}} << "299.50";
    QTest::newRow("duas células de um pedido") << Celulas{{2001, 0}, {2001, 3}}
                                               << "45.00";
    // Cells of one order picked apart still count it once.
    QTest::newRow("cliques alternados")
        << Celulas{{2001, 0}, {2002, 0}, {2001, 1}} << "344.50";
}

// The dialog receives the selection and works out what is still owed; a
// payment given up leaves both lists as they were.
void TstVendaAbertos::valorAPagar()
{
    QFETCH(Celulas, celulas);
    QFETCH(QString, valor);
    auto v = abrir();
    v->contasAberto();
    clicarCliente(v.get(), QStringLiteral("Ana Lima"));
    Celulas selecao;
    for (const auto &c : celulas)
        selecao << qMakePair(linhaDe(v->modelPedidosAberto, 0, c.first), c.second);
    selecionar(pedidos(v.get()), selecao);

    ModalDriver driver;
    QString titulo, mostrado;
    driver.responderDialogo([&](QWidget *w) {
        titulo = w->findChild<QLabel *>("label_titulo")->text();
        mostrado = w->findChild<QLabel *>("label_valor")->text();
        qobject_cast<QDialog *>(w)->reject();
    });
    QTest::mouseClick(filho<QPushButton>(v.get(), "pushButton_selPagamento"), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(titulo, QStringLiteral("Pagamento Contas em Aberto:"));
    QCOMPARE(mostrado, valor);
    QCOMPARE(v->modelPedidosAberto->rowCount(), 2);
    QCOMPARE(v->modelContas->rowCount(), 2);
    QCOMPARE(m_db->contar("pedido", "pagamento=64"), 5);
}

// After a closed payment the customer list is read again with the search
// text kept, and the order list is empty.
void TstVendaAbertos::pagamentoConcluido()
{
    auto v = abrir();
    filho<QLineEdit>(v.get(), "lineEdit_procuraCliente")->setText(QStringLiteral("Lima"));
    QTest::mouseClick(filho<QPushButton>(v.get(), "pushButton_procuraCliente"), Qt::LeftButton);
    clicarCliente(v.get(), QStringLiteral("Ana Lima"));
    selecionar(pedidos(v.get()), {{linhaDe(v->modelPedidosAberto, 0, 2002), 1}});
    ModalDriver driver;
    driver.responderDialogo([&](QWidget *w) {
        escolherFormaPagamento(w, 4);
        QTimer::singleShot(0, w, [w] { clicarBotao(w, "pushButton_fecharconta"); });
    });
    QTest::mouseClick(filho<QPushButton>(v.get(), "pushButton_selPagamento"), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(m_db->valor("select pagamento from pedido where id_pedido=2002").toInt(), 4);
    QCOMPARE(m_db->valor("select valor from formapagto where id_pedido=2002 and modopagto=4")
                 .toDouble(),
             299.5);
    QCOMPARE(linhas(v->modelContas), QStringList{"Ana Lima|45|40"});
    QCOMPARE(filho<QLineEdit>(v.get(), "lineEdit_procuraCliente")->text(), QStringLiteral("Lima"));
    QCOMPARE(v->modelPedidosAberto->rowCount(), 0);
    QCOMPARE(textoDe(v.get(), "label_totalPedidosAbertos"), QStringLiteral("Total(Conta) R$344.50"));
}

void TstVendaAbertos::umaSoDivida_data()
{
    QTest::addColumn<int>("mesa");
    QTest::addColumn<double>("total");
    QTest::addColumn<double>("servico");
    QTest::addColumn<double>("desconto");
    QTest::addColumn<double>("voucher");
    QTest::addColumn<double>("adiantado");
    QTest::addColumn<double>("couvert");
    QTest::addColumn<QString>("devido");
    // A counter sale books its voucher inside its discount; a table charged
    // to the account keeps it apart. Either is taken off once.
    QTest::newRow("balcão com voucher") << 0 << 48. << 0. << 10. << 10. << 0. << 0. << "38.00";
    QTest::newRow("mesa com adiantamento") << 7 << 50. << 5. << 0. << 0. << 20. << 0. << "35.00";
    QTest::newRow("mesa com desconto e voucher")
        << 8 << 100. << 10. << 5. << 15. << 0. << 0. << "90.00";
    // The promotion among the voucher, the credit inside the discount.
    QTest::newRow("mesa com promoção, desconto, voucher e crédito")
        << 8 << 66. << 6.6 << 9.6 << 7.5 << 0. << 0. << "55.50";
    QTest::newRow("mesa com couvert") << 8 << 66. << 6.6 << 0. << 6. << 0. << 10. << "76.60";
}

// What the account owes is one figure, the one its bill showed: the
// customer's line, the account total, "Seleção", the payment dialog and
// what the payment records.
void TstVendaAbertos::umaSoDivida()
{
    QFETCH(int, mesa);
    QFETCH(double, total);
    QFETCH(double, servico);
    QFETCH(double, desconto);
    QFETCH(double, voucher);
    QFETCH(double, adiantado);
    QFETCH(double, couvert);
    QFETCH(QString, devido);
    QStringList linhasConta{
        "insert into cliente (id_cliente, nome) values (60, 'Caio Conta')",
        QStringLiteral("insert into pedido (id_pedido, id_cliente, id_mesa, total, servico,"
                       " entrega, voucher, desconto, horario, status, pagamento, id_caixa, couvert)"
                       " values (2100, 60, %1, %2, %3, 0, %4, %5, %6, 16, 64, 3, %7)")
            .arg(mesa).arg(total).arg(servico).arg(voucher).arg(desconto)
            .arg(kAgora.toSecsSinceEpoch() - 3600)
            .arg(couvert)};
    if (adiantado > 0)
        linhasConta << QStringLiteral("insert into formapagto (id_pedido, valor, troco, modopagto)"
                                      " values (2100, %1, 0, 1)").arg(adiantado);
    QVERIFY(m_db->exec(linhasConta));
    auto v = abrir();
    v->contasAberto();
    const int r = linhaDe(v->modelContas, 0, QStringLiteral("Caio Conta"));
    QVERIFY(r >= 0);
    QCOMPARE(QString::number(v->modelContas->index(r, 1).data().toDouble(), 'f', 2), devido);
    clicarCliente(v.get(), QStringLiteral("Caio Conta"));
    QCOMPARE(textoDe(v.get(), "label_totalPedidosAbertos"), "Total(Conta) R$" + devido);
    QTest::mouseClick(filho<QPushButton>(v.get(), "pushButton_selTudo"), Qt::LeftButton);
    QCOMPARE(textoDe(v.get(), "label_totalSelecao"), "Seleção (Total Líquido) R$" + devido);

    QString mostrado;
    pagarComCheque(v.get(), &mostrado);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(mostrado, devido);
    QCOMPARE(QString::number(m_db->valor("select valor from formapagto where id_pedido=2100"
                                         " and modopagto=4").toDouble(), 'f', 2),
             devido);
}

// An account order cancelled at another station after the list was read is
// not paid from it: the cashier is told, nothing is written, and the list read
// again leaves it out.
void TstVendaAbertos::contaCancelada()
{
    auto v = abrir();
    v->contasAberto();
    clicarCliente(v.get(), QStringLiteral("Ana Lima"));
    selecionar(pedidos(v.get()), {{linhaDe(v->modelPedidosAberto, 0, 2001), 0}});
    QVERIFY(m_db->exec("update pedido set status=32 where id_pedido=2001"));
    ModalDriver driver;
    driver.responderDialogo([](QWidget *w) {
        escolherFormaPagamento(w, 4);
        QTimer::singleShot(0, w, [w] { clicarBotao(w, "pushButton_fecharconta"); });
    });
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(v.get(), "pushButton_selPagamento"), Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos().last(),
             QStringLiteral("Conta do pedido 2001 cancelada: nada foi gravado."));
    QCOMPARE(m_db->valor("select concat(pagamento, '/', coalesce(horario_quitacao, 0))"
                         " from pedido where id_pedido=2001").toString(),
             QStringLiteral("64/0"));
    QCOMPARE(m_db->contar("formapagto", "id_pedido=2001"), 1);
    v->contasAberto();
    clicarCliente(v.get(), QStringLiteral("Ana Lima"));
    QCOMPARE(linhaDe(v->modelPedidosAberto, 0, 2001), -1);
    QCOMPARE(textoDe(v.get(), "label_totalPedidosAbertos"), QStringLiteral("Total(Conta) R$299.50"));
}

// Two tables (fees 5.00 and 1.20, the first with a 20.00 advance) and a
// counter sale on one account, paid together: each order gets its own
// share of the cheque, oldest first, so the waiter's fee screen counts both
// fees whole.
void TstVendaAbertos::contasJuntas()
{
    const qint64 inicioCaixa = kAgora.toSecsSinceEpoch() - 5 * 3600;
    QVERIFY(m_db->exec(QStringList{
        "insert into cliente (id_cliente, nome) values (70, 'Dora Mesas')",
        QStringLiteral("insert into pedido (id_pedido, id_cliente, id_mesa, total, servico, entrega,"
                       " voucher, desconto, horario, status, pagamento, id_caixa, couvert) values"
                       " (2201, 70, 7, 50, 5, 0, 0, 0, %1, 16, 64, 3, 0),"
                       " (2202, 70, 8, 12, 1.2, 0, 0, 0, %1, 16, 64, 3, 0),"
                       " (2203, 70, 0, 27, 0, 0, 0, 0, %1, 16, 64, 3, 0)")
            .arg(kAgora.toSecsSinceEpoch() - 3600),
        QStringLiteral("insert into formapagto (id_pedido, valor, troco, modopagto, id_caixa, data)"
                       " values (2201, 20, 0, 1, 3, %1)")
            .arg(kAgora.toSecsSinceEpoch() - 1800)}));
    auto v = abrir();
    v->contasAberto();
    clicarCliente(v.get(), QStringLiteral("Dora Mesas"));
    QTest::mouseClick(filho<QPushButton>(v.get(), "pushButton_selTudo"), Qt::LeftButton);
    QString mostrado;
    pagarComCheque(v.get(), &mostrado);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(mostrado, QStringLiteral("75.20"));
    QCOMPARE(m_db->valor("select group_concat(concat(id_pedido, ':', modopagto, '=', valor)"
                         " order by id_pedido, id_formapagto separator ' ') from formapagto"
                         " where id_pedido in (2201, 2202, 2203)").toString(),
             QStringLiteral("2201:1=20.00 2201:4=35.00 2202:4=13.20 2203:4=27.00"));
    QCOMPARE(m_db->contar("pedido", "id_cliente=70 and pagamento=4 and horario_quitacao>0"), 3);

    PagtoGarcom garcom;
    garcom.setDados(nullptr, int(inicioCaixa));
    QCOMPARE(filho<QLabel>(&garcom, "label_totalPagto")->text(),
             QStringLiteral("Total Taxa (líquido): R$6.20"));
}

QString TstVendaAbertos::pagarComTaxa(VendaTeste *v, const QString &taxa)
{
    v->contasAberto();
    clicarCliente(v, QStringLiteral("Eva Contas"));
    QTest::mouseClick(filho<QPushButton>(v, "pushButton_selTudo"), Qt::LeftButton);
    ModalDriver driver;
    QString total;
    driver.responderDialogo([&](QWidget *w) {
        // The discount first, then the payment, which takes the amount then due.
        QTimer::singleShot(0, w, [w, &total] {
            clicarBotao(w, "pushButton_desconto");
            escolherFormaPagamento(w, 4);
            total = w->findChild<QLabel *>("label_total")->text();
            clicarBotao(w, "pushButton_fecharconta");
        });
    });
    driver.responderDialogo(digitarKeypad(taxa));
    QTest::mouseClick(filho<QPushButton>(v, "pushButton_selPagamento"), Qt::LeftButton);
    if (!driver.aguardar() || !driver.ok()) {
        qWarning() << driver.relatorio();
        return QString();
    }
    return total;
}

void TstVendaAbertos::descontoPorTaxa_data()
{
    // Each account: "total" or "total-voucher" (a counter sale booking its
    // voucher in its discount); then what the dialog charges, each order's
    // discount and payment once paid by cheque.
    QTest::addColumn<QStringList>("contas");
    QTest::addColumn<QString>("taxa");
    QTest::addColumn<QString>("cobrado");
    QTest::addColumn<QString>("descontos");
    QTest::addColumn<QString>("pagos");
    QTest::addColumn<QString>("naQuitacao");   // desconto_quitacao; empty: `descontos`

    QTest::newRow("uma conta a 10 %") << QStringList{"48.37"} << "10" << "43.53" << "4.84"
                                      << "43.53" << "";
    QTest::newRow("duas contas a 10 %") << QStringList{"40.00", "25.00"} << "10" << "58.50"
                                        << "4.00 2.50" << "36.00 22.50" << "";
    // 5 % of 33.33 is 1.6665, of 50.00 is 2.50, of 60.05 is 3.0025: each
    // share is the running sum's rate less the shares before it.
    QTest::newRow("três contas a 5 %") << QStringList{"33.33", "16.67", "10.05"} << "5"
                                       << "57.05" << "1.67 0.83 0.50" << "31.66 15.84 9.55"
                                       << "";
    // The voucher already in the first order's discount stays there.
    QTest::newRow("voucher na conta, a 50 %") << QStringList{"48.00-10.00", "21.35"} << "50"
                                              << "29.67" << "29.00 10.68" << "19.00 10.67"
                                              << "19.00 10.68";
}

// "Abertos" paid at a discount by rate: each order's discount takes its share
// to the cent (the shares adding up to the discount charged), its payment the
// rest, and "Diários" reads the accounts paid, the discount counted and
// nothing not received.
void TstVendaAbertos::descontoPorTaxa()
{
    QFETCH(QStringList, contas);
    QFETCH(QString, taxa);
    QFETCH(QString, cobrado);
    QFETCH(QString, descontos);
    QFETCH(QString, pagos);
    QFETCH(QString, naQuitacao);
    QStringList linhasConta{"delete from pedido", "delete from formapagto",
                            "insert into config (tag, valor) values (22, '0')",
                            "insert into cliente (id_cliente, nome) values (80, 'Eva Contas')"};
    qint64 descontoTotal = 0;
    for (int k = 0; k < contas.size(); ++k) {
        const double total = contas.at(k).section(QLatin1Char('-'), 0, 0).toDouble();
        const double voucher = contas.at(k).section(QLatin1Char('-'), 1, 1).toDouble();
        linhasConta << QStringLiteral("insert into pedido (id_pedido, id_cliente, total, servico,"
                                      " entrega, voucher, desconto, horario, status, pagamento,"
                                      " id_caixa) values (%1, 80, %2, 0, 0, %3, %3, %4, 16, 64, 3)")
                           .arg(2301 + k)
                           .arg(total)
                           .arg(voucher)
                           .arg(kAgora.toSecsSinceEpoch() - 3600 + k);
    }
    for (const QString &d : descontos.split(QLatin1Char(' ')))
        descontoTotal += qRound64(d.toDouble() * 100);
    QVERIFY(m_db->exec(linhasConta));
    auto v = abrir();
    QCOMPARE(pagarComTaxa(v.get(), taxa), cobrado);
    QCOMPARE(m_db->valor("select group_concat(desconto order by id_pedido separator ' ')"
                         " from pedido where id_cliente=80").toString(),
             descontos);
    // The settlement's part of it kept apart: the sale's own discount is the rest.
    QCOMPARE(m_db->valor("select group_concat(desconto_quitacao order by id_pedido separator ' ')"
                         " from pedido where id_cliente=80").toString(),
             naQuitacao.isEmpty() ? descontos : naQuitacao);
    QCOMPARE(m_db->valor("select group_concat(valor order by id_pedido separator ' ')"
                         " from formapagto").toString(),
             pagos);
    QCOMPARE(m_db->contar("pedido", "id_cliente=80 and pagamento=4 and horario_quitacao>0"),
             contas.size());
    // Nothing is owed on the account any more.
    v->contasAberto();
    QCOMPARE(linhaDe(v->modelContas, 0, QStringLiteral("Eva Contas")), -1);

    // The day: the accounts' money all in, the discount counted.
    QTest::mouseClick(filho<QPushButton>(v.get(), "pushButton_okdiarios"), Qt::LeftButton);
    QCOMPARE(textoDe(v.get(), "label_entregasdia"), QString());
    QCOMPARE(textoDe(v.get(), "label_finaltotaldesconto"),
             QStringLiteral("R$%1").arg(QString::number(descontoTotal / 100.0, 'f', 2)));
    QCOMPARE(textoDe(v.get(), "label_finaltotalpedidos"), "R$" + cobrado);
}

// The cheque chosen for the whole amount, the discount given after it: the
// closing takes no payment of another amount than it charges; chosen again,
// it does.
void TstVendaAbertos::pagamentoAntesDoDesconto()
{
    QVERIFY(m_db->exec(QStringList{
        "delete from pedido", "delete from formapagto",
        "insert into config (tag, valor) values (22, '0')",
        "insert into cliente (id_cliente, nome) values (80, 'Eva Contas')",
        QStringLiteral("insert into pedido (id_pedido, id_cliente, total, servico, entrega, voucher,"
                       " desconto, horario, status, pagamento, id_caixa) values"
                       " (2401, 80, 48.37, 0, 0, 0, 0, %1, 16, 64, 3)")
            .arg(kAgora.toSecsSinceEpoch() - 3600)}));
    auto v = abrir();
    v->contasAberto();
    clicarCliente(v.get(), QStringLiteral("Eva Contas"));
    QTest::mouseClick(filho<QPushButton>(v.get(), "pushButton_selTudo"), Qt::LeftButton);
    ModalDriver driver;
    driver.responderDialogo([&](QWidget *w) {
        QTimer::singleShot(0, w, [w] {
            escolherFormaPagamento(w, 4);
            clicarBotao(w, "pushButton_desconto");
            clicarBotao(w, "pushButton_fecharconta");
            escolherFormaPagamento(w, 4);
            clicarBotao(w, "pushButton_fecharconta");
        });
    });
    driver.responderDialogo(digitarKeypad(QStringLiteral("10")));
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(v.get(), "pushButton_selPagamento"), Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.caixasDeMensagem(), 1);
    QCOMPARE(driver.textos().last(),
             QStringLiteral("O pagamento escolhido, R$48.37, não é o valor a pagar, R$43.53: nada "
                            "foi gravado. Escolha a forma de pagamento de novo."));
    QCOMPARE(m_db->valor("select concat(desconto, '|', pagamento, '|', (select group_concat(valor)"
                         " from formapagto f where f.id_pedido=p.id_pedido)) from pedido p"
                         " where id_pedido=2401").toString(),
             QStringLiteral("4.84|4|43.53"));
}

void TstVendaAbertos::contaDeDiaFechado_data()
{
    QTest::addColumn<QStringList>("contas");
    QTest::addColumn<QString>("taxa");
    QTest::addColumn<QString>("cobrado");
    QTest::addColumn<QString>("desconto");
    QTest::newRow("uma conta a 10 %") << QStringList{"48.37"} << "10" << "43.53" << "4.84";
    QTest::newRow("duas contas a 5 %") << QStringList{"40.00", "25.00"} << "5" << "61.75"
                                       << "3.25";
    QTest::newRow("duas contas a 50 %") << QStringList{"40.00", "25.02"} << "50" << "32.51"
                                        << "32.51";
}

// Accounts sold yesterday, a day already closed, paid today at a discount by
// rate: yesterday's figures ("Diários", the analysis, the session's
// discounts) stay what they were; today's show the discount beside the
// accounts' value, and their lines add up to the money taken.
void TstVendaAbertos::contaDeDiaFechado()
{
    QFETCH(QStringList, contas);
    QFETCH(QString, taxa);
    QFETCH(QString, cobrado);
    QFETCH(QString, desconto);
    const QDate hoje = kAgora.date(), ontem = hoje.addDays(-1);
    QStringList linhasConta{"delete from pedido", "delete from formapagto",
                            "insert into config (tag, valor) values (22, '0')",
                            "insert into cliente (id_cliente, nome) values (80, 'Eva Contas')"};
    SomaDinheiro vendido;
    for (int k = 0; k < contas.size(); ++k) {
        vendido += contas.at(k).toDouble();
        linhasConta << QStringLiteral("insert into pedido (id_pedido, id_cliente, total, servico,"
                                      " entrega, voucher, desconto, horario, status, pagamento,"
                                      " id_caixa) values (%1, 80, %2, 0, 0, 0, 0, %3, 16, 64, 3)")
                           .arg(2501 + k)
                           .arg(contas.at(k))
                           .arg(QDateTime(ontem, QTime(20, k)).toSecsSinceEpoch());
    }
    QVERIFY(m_db->exec(linhasConta));
    auto v = abrir();
    auto *calendario = filho<QCalendarWidget>(v.get(), "calendarWidget_final");
    const auto diarios = [&](const QDate &dia) {
        emit calendario->clicked(dia);
        return QStringList{textoDe(v.get(), "label_finaltotaldesconto"),
                           textoDe(v.get(), "label_finaltotalpedidos"),
                           textoDe(v.get(), "label_entregasdia")}
            .join(QLatin1Char('|'));
    };
    const auto analise = [](const QDate &dia) {
        const QueryUtility::TotaisAnalise t =
            QueryUtility::LerTotaisAnalise(QueryUtility::periodoAnalise(dia, dia));
        return QStringLiteral("%1|%2|%3|%4|%5")
            .arg(dinheiro(t.total), dinheiro(t.descontos), dinheiro(t.aReceber),
                 dinheiro(t.recebidoContas), dinheiro(t.dinheiro()));
    };
    const auto descontosSessao = [](const QDate &dia) {
        return dinheiro(QueryUtility::LerSomaDescontoCaixa(
            3, QDateTime(dia, QTime(0, 0)).toSecsSinceEpoch(),
            QDateTime(dia, QTime(23, 59, 59)).toSecsSinceEpoch()));
    };
    const QString naoRecebido = dinheiro(vendido.total());
    const QString diarioOntem = diarios(ontem);
    QCOMPARE(diarioOntem, QStringLiteral("R$0.00|R$0.00|- Não recebido no dia R$%1").arg(naoRecebido));
    const QString analiseOntem = analise(ontem);
    QCOMPARE(analiseOntem, QStringLiteral("%1|0.00|%1|0.00|0.00").arg(naoRecebido));
    QCOMPARE(descontosSessao(ontem), QStringLiteral("0.00"));

    QCOMPARE(pagarComTaxa(v.get(), taxa), cobrado);
    QCOMPARE(m_db->valor("select sum(desconto_quitacao) from pedido where id_cliente=80").toString(),
             desconto);

    // Yesterday as it closed.
    QCOMPARE(diarios(ontem), diarioOntem);
    QCOMPARE(analise(ontem), analiseOntem);
    QCOMPARE(descontosSessao(ontem), QStringLiteral("0.00"));
    // Today: the discount with the money it took, nothing not received.
    QCOMPARE(diarios(hoje), QStringLiteral("R$%1|R$%2|+ Recebido de outros dias R$%3")
                                .arg(desconto, cobrado, naoRecebido));
    QCOMPARE(analise(hoje), QStringLiteral("0.00|%1|0.00|%2|%3").arg(desconto, naoRecebido, cobrado));
    QCOMPARE(descontosSessao(hoje), desconto);
}

QTEST_MAIN(TstVendaAbertos)
#include "tst_vendaabertos.moc"
