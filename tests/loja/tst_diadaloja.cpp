// A day at the store, from the cash float to the sign-off, through the real
// screens on a store database made the way "pdv --criar-banco" makes it. Each
// step checks what the store would check: rows, printed bytes and what the
// Telegram stand-in received. The steps run in order and build on each other.

#include "cash/caixa.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "data/novobanco.h"
#include "messaging/telegrambot.h"
#include "orders/tabelaitem.h"
#include "reports/relatorios.h"
#include "sales/venda.h"
#include "stock/consumoestoque.h"
#include "support/filho.h"
#include "support/impressorateste.h"
#include "support/lojateste.h"
#include "support/modaldriver.h"
#include "support/respostasdialogos.h"
#include "support/servidortelegram.h"
#include "support/testbroker.h"
#include "support/testdatabase.h"

#include "support/lojadodia.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <functional>
#include <memory>

using namespace LojaTeste;

namespace {

// The sales screen with the customer register's picker scripted: it belongs
// to the customer subsystem, which has its own tests.
class VendaLoja : public Venda
{
public:
    using Venda::Venda;
    // Filled in by the step before it picks a customer; see entregaPorTelefone().
    EscolhaCliente cliente;

protected:
    // Ignores its arguments and returns the scripted choice at once, so no picker dialog opens.
    EscolhaCliente abrirCliente(int, int, bool) override { return cliente; }
};

// A query without a row, or with a null, gives 0, because an empty QVariant converts to 0.0. An
// expected value of 0 therefore does not prove that the row exists.
double valor(TestDatabase &db, const QString &sql)
{
    return db.valor(sql).toDouble();
}

// Rounds to two decimals so that sums of doubles compare as money: 103.39999999 becomes 103.4.
double cents(double v)
{
    return std::round(v * 100.0) / 100.0;
}

// Answers the table chooser: table `numero` for `pessoas`; 0 closes it
// without a choice.
std::function<void(QWidget *)> escolherMesa(int numero, int pessoas = 1)
{
    // Captures by value, because the driver calls the returned function later, when the arguments
    // of escolherMesa() are gone.
    return [=](QWidget *w) {
        if (numero == 0) {
            static_cast<QDialog *>(w)->reject();
            return;
        }
        auto *mesas = w->findChild<QComboBox *>("comboBox_mesa");
        // Looks the table up by the number stored as the entry's data, not by its text.
        ativar(mesas, mesas->findData(numero));
        w->findChild<QSpinBox *>("spinBox_pessoas")->setValue(pessoas);
        QTest::mouseClick(w->findChild<QPushButton *>("pushButton_ok"), Qt::LeftButton);
    };
}

// Row of the tables list showing table `numero`; -1 when none.
int linhaDaMesa(QWidget *venda, int numero)
{
    auto *view = filho<QTableView>(venda, "tableView_mesas");
    // Column 1 holds the table number. Rows change when the list is read again, so look the row up
    // after each reading.
    for (int r = 0; r < view->model()->rowCount(); ++r)
        if (view->model()->index(r, 1).data().toInt() == numero)
            return r;
    return -1;
}

void escolherLinhaMesa(QWidget *venda, int linha)
{
    auto *view = filho<QTableView>(venda, "tableView_mesas");
    const QModelIndex i = view->model()->index(linha, 1);
    // Selecting through the selection model does not emit clicked(), so the signal is sent by hand
    // to make the screen react as it does to a mouse click.
    view->selectionModel()->select(i, QItemSelectionModel::ClearAndSelect);
    emit view->clicked(i);
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and here that order is the story
// of the day: a new step changes the stock, totals and counts that later steps expect. A step run
// by itself lacks the rows left by the ones before it.
class TstDiaDaLoja : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void lojaCriada();
    void aberturaDoCaixa();
    void vendaNoBalcao();
    void mesaDoGarcom();
    void contaDaMesa();
    void entregaPorTelefone();
    void cancelamento();
    void fechamentoDoCaixa();
    void consumoDoDia();

private:
    // One pass of the cashier's print queue; the bytes each printer got.
    void imprimir(QByteArray *cozinha, QByteArray *balcao);
    // The sales screen as the cashier opens it.
    std::unique_ptr<VendaLoja> abrirVenda();

    // Declared first, so it is destroyed last, after the objects below that work with the store.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<ImpressoraPty> m_cozinha;
    // Declared before m_balcao, so the capture folder is still there when the reader of its files
    // is destroyed.
    QTemporaryDir m_captura;
    std::unique_ptr<CapturaImpressora> m_balcao;
    // The bot below is built with this server's address and is destroyed before it.
    std::unique_ptr<ServidorTelegram> m_api;
    std::unique_ptr<Telegram::Bot> m_bot;
    // Stays null when no broker is available on the machine; the day runs without it.
    std::unique_ptr<TestBroker> m_broker;
    std::unique_ptr<ModalDriver> m_vigia;
    LojaDoDia m_loja;

    // What the steps leave for the next ones.
    int m_pedidoBalcao = 0;
    // Set by mesaDoGarcom() when the table's first round is sent, and used by contaDaMesa() to
    // follow the order to another table.
    int m_pedidoMesa = 0;
    int m_pedidoEntrega = 0;
};

void TstDiaDaLoja::initTestCase()
{
    // The clock is fixed before anything is written, so the store's rows carry the day's date. The
    // steps move it on with Relogio::avancar().
    Relogio::fixar(LojaDoDia::abertura());
    // Starts empty because criarLojaNova() has to build the store itself; a database with tables
    // in it would not test that.
    m_db.reset(new TestDatabase(TestDatabase::Vazio));
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    QString senhaAdmin, erro;
    QVERIFY2(criarLojaNova(*m_db, &senhaAdmin, &erro), qPrintable(erro));
    QVERIFY(!senhaAdmin.isEmpty());

    m_cozinha.reset(new ImpressoraPty);
    QVERIFY(m_cozinha->ok());
    QVERIFY(m_captura.isValid());
    // The captured output of the counter printer goes to this folder. The variable belongs to the
    // whole process, so cleanupTestCase() removes it.
    qputenv("PDV_PASTA_CAPTURA", QFile::encodeName(m_captura.path()));
    m_balcao.reset(new CapturaImpressora(m_captura.path(), LojaDoDia::portaBalcao()));

    m_api.reset(new ServidorTelegram);
    QVERIFY(m_api->ok());
    // Built with the address of the local server, so the managers' messages end up in m_api, where
    // the steps can read them.
    m_bot.reset(new Telegram::Bot(QStringLiteral("77:loja"), false, 0, 0, nullptr, m_api->url()));

    if (TestBroker::disponivel()) {
        m_broker.reset(new TestBroker);
        QVERIFY2(m_broker->ok(), qPrintable(m_broker->erro()));
    }

    // The kitchen printer's jobs go to the slave end of the pseudo-terminal; the test reads them
    // from the other end through m_cozinha.
    QVERIFY2(m_loja.montar(m_cozinha->escravo(), &erro), qPrintable(erro));
    m_loja.sessaoDoCaixa();
    if (m_broker) {
        gBrokerHost = TestBroker::host();
        gBrokerPorta = QString::number(TestBroker::porta());
        gBrokerUsuario = TestBroker::usuario();
        gBrokerSenha = TestBroker::senha();
        gBrokerVhost = m_broker->vhost();
    }
}

void TstDiaDaLoja::cleanupTestCase()
{
    qunsetenv("PDV_PASTA_CAPTURA");
    Relogio::liberar();
}

void TstDiaDaLoja::init()
{
    // Set again for each step because mesaDoGarcom() changes to the waiter's session.
    m_loja.sessaoDoCaixa();
    // Forgets messages from earlier steps, so cancelamento() can count exactly its own two.
    m_api->limpar();
}

// Throughout the day: no job left with a failure flag, no negative stock.
void TstDiaDaLoja::cleanup()
{
    // Looks at bit 0 alone; the other bits of the value do not matter here.
    QCOMPARE(gErroImpressora & 1, 0);
    QVERIFY(gImpressoraDesligada.isEmpty());
    QCOMPARE(m_db->contar("estoque", "quant < 0"), 0);
}

// A null pointer means the caller does not want that printer's bytes: they are not read and would
// turn up in the next reading. contaDaMesa() therefore drains the kitchen by itself.
void TstDiaDaLoja::imprimir(QByteArray *cozinha, QByteArray *balcao)
{
    // The cashier's station runs the print queue of its printers, whoever
    // queued the jobs.
    imprimirFila(LojaDoDia::hostCaixa());
    if (cozinha)
        *cozinha = m_cozinha->lerTudo();
    if (balcao)
        *balcao = m_balcao->novo();
}

std::unique_ptr<VendaLoja> TstDiaDaLoja::abrirVenda()
{
    // No answers are scripted, so the screen is expected to open without asking anything. The
    // waiter's screen does ask, for a table, which is why mesaDoGarcom() builds its own.
    ModalDriver driver;
    std::unique_ptr<VendaLoja> v(new VendaLoja(nullptr));
    v->setBot(m_bot.get());
    v->show();
    // QVERIFY2 contains a plain return, which does not compile in a function that returns a value;
    // the lambda gives it a void function to return from. On failure the test is marked as failed
    // and the screen is still handed back.
    [&] { QVERIFY2(driver.ok(), qPrintable(driver.relatorio())); }();
    return v;
}

// The store database is the one "pdv --criar-banco" makes: its administrator
// is there, and the day's menu and staff were written on top of it.
void TstDiaDaLoja::lojaCriada()
{
    QCOMPARE(m_db->contar("usuario", QStringLiteral("username='%1' and tipo=1")
                                         .arg(NovoBanco::usuarioAdmin())),
             1);
    // The administrator plus four people of the day's staff.
    QCOMPARE(m_db->contar("usuario"), 5);
    QCOMPARE(m_db->contar("pedido"), 0);
    // Nothing waits to be printed, so the tickets read later come from the steps themselves.
    QCOMPARE(m_db->contar("fila_impressao"), 0);
}

// The cashier's float goes in, and the cash session starts with it.
void TstDiaDaLoja::aberturaDoCaixa()
{
    QString relatorio;
    // Two tables are involved: this screen writes the float to caixa, and opening the cash screen
    // below starts the session in fechamentocaixa with the same 150.
    QVERIFY2(abrirCaixaNaTela(QStringLiteral("Caio Caixa"), QStringLiteral("150"), &relatorio),
             qPrintable(relatorio));
    QCOMPARE(valor(*m_db, "select valor_abertura from caixa where id_usuario=3"), 150.0);

    {
        // The screen lives in this block alone; what it wrote is checked after it has closed.
        ModalDriver driver;
        Caixa caixa(nullptr);
        caixa.setDados(m_bot.get(), LojaDoDia::enderecoBalcao());
        caixa.show();
        QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(filho<QLabel>(&caixa, "label_abertura")->text(), QStringLiteral("150.00"));
    }
    QCOMPARE(m_db->contar("fechamentocaixa", "id_usuario=3"), 1);
    QCOMPARE(valor(*m_db, "select abertura from fechamentocaixa where id_usuario=3"), 150.0);
    // Ten minutes pass, so the sale is later than the start of the session; the sign-off sums
    // payments from that start on.
    Relogio::avancar(600);
}

// Counter sale: a half-and-half pizza with a stuffed crust and two soft
// drinks, paid in cash with change.
void TstDiaDaLoja::vendaNoBalcao()
{
    auto v = abrirVenda();
    QVERIFY(v);
    auto *cardapio = filho<QTableView>(v.get(), "tableView_cardapio_2");
    auto *secoes = filho<QComboBox>(v.get(), "comboBox_menu_2");

    // The pizza: two flavours of the large size, the first found by typing in
    // the search box as the cashier does, then the crust in the chooser.
    ativar(secoes, secoes->findText(QStringLiteral("Pizzas")));
    // The six entries of the section; typing "cala" below leaves two of them, and clearing the box
    // brings the six back.
    QCOMPARE(cardapio->model()->rowCount(), 6);
    auto *busca = filho<QLineEdit>(v.get(), "lineEdit_filtrar_2");
    QTest::keyClicks(busca, QStringLiteral("cala"));
    // Polled, so the check does not depend on the filter being applied during the last key press.
    QTRY_COMPARE(cardapio->model()->rowCount(), 2);
    QVERIFY(linhaComId(cardapio, LojaDoDia::CardMussarelaG) < 0);
    QVERIFY(duploCliqueId(cardapio, LojaDoDia::CardCalabresaG));
    // The second flavour is hidden by the filter, so the box has to be emptied first. The flavour
    // already chosen must survive this, which the ids read in the chooser confirm.
    busca->clear();
    QTRY_COMPARE(cardapio->model()->rowCount(), 6);
    // Collected inside the dialog and compared after it: a check that failed in the callback would
    // return from the callback alone and leave the dialog open.
    QList<int> noEscolhedor;
    {
        ModalDriver driver;
        driver.responderDialogo([&](QWidget *w) {
            auto *tabela = w->findChild<QTableWidget *>("tableWidget_item");
            for (int r = 0; r < tabela->rowCount(); ++r)
                noEscolhedor << tabela->item(r, ColunaItem::idCardapio)->text().toInt();
            auto *extras = w->findChild<QTableView *>("tableView_itensextras");
            // The crust is added by double-clicking its row. If it is not listed the step is
            // skipped, so that no invalid index is used, and the total then shows it: 64.00
            // instead of 70.00.
            const int borda = linhaComId(extras, LojaDoDia::CardBorda);
            if (borda >= 0)
                emit extras->doubleClicked(extras->model()->index(borda, 2));
            QTest::mouseClick(w->findChild<QPushButton *>("pushButton_ok"), Qt::LeftButton);
        });
        // The second flavour completes the pizza, and this double-click opens the chooser. The
        // answer is scripted beforehand because the dialog blocks until it is closed.
        QVERIFY(duploCliqueId(cardapio, LojaDoDia::CardMussarelaG));
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    }
    QCOMPARE(noEscolhedor, (QList<int>{LojaDoDia::CardCalabresaG, LojaDoDia::CardMussarelaG}));

    // Two soft drinks.
    ativar(secoes, secoes->findText(QStringLiteral("Bebidas")));
    {
        ModalDriver driver;
        driver.responderDialogo([](QWidget *w) {
            auto *tabela = w->findChild<QTableWidget *>("tableWidget_item");
            // The quantity is written through the table's model with the edit role, as an editor
            // would do, so the dialog works the line out again for 2.
            tabela->model()->setData(tabela->model()->index(0, ColunaItem::quantidade), 2,
                                     Qt::EditRole);
            QTest::mouseClick(w->findChild<QPushButton *>("pushButton_ok"), Qt::LeftButton);
        });
        QVERIFY(duploCliqueId(cardapio, LojaDoDia::CardRefri));
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    }
    // The pizza at its dearest flavour 50 + crust 6, two drinks at 7.
    QCOMPARE(filho<QLabel>(v.get(), "label_total_2")->text(), QStringLiteral("70.00"));

    // Checkout: cash, 100 handed over.
    QString troco;
    {
        ModalDriver driver;
        // Queued before the click that opens the checkout. `troco` is filled in while the dialog
        // is open and should read 100 - 70 = 30.00.
        pagarEmDinheiro(driver, QStringLiteral("100"), &troco);   // cash handed over
        clicar(v.get(), "pushButton_finalizarcompra_2");
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    }
    QCOMPARE(troco, QStringLiteral("30.00"));

    // The order, its lines, its payment, the stock.
    // (Opening the screen gave each table and comanda its empty order.)
    QCOMPARE(m_db->contar("pedido", "id_mesa=0"), 1);
    // Counter orders have id_mesa=0, which tells this one from the empty orders of the tables. The
    // id is kept for cancelamento().
    m_pedidoBalcao = m_db->valor("select id_pedido from pedido where id_mesa=0").toInt();
    QSqlQuery pedido(QStringLiteral("select total, id_mesa, id_caixa, status from pedido"
                                    " where id_mesa=0"));
    QVERIFY(pedido.next());
    QCOMPARE(pedido.value(0).toDouble(), 70.0);
    QCOMPARE(pedido.value(1).toInt(), 0);
    QCOMPARE(pedido.value(2).toInt(), int(LojaDoDia::Caixa));
    // Four lines: the two flavours, the crust and the drinks, whose line carries a quantity of 2.
    QCOMPARE(m_db->contar("pedido_detalhe", QStringLiteral("id_pedido=%1").arg(m_pedidoBalcao)), 4);
    QCOMPARE(valor(*m_db, QStringLiteral("select sum(qtde) from pedido_detalhe where id_pedido=%1"
                                         " and id_cardapio=%2")
                              .arg(m_pedidoBalcao)
                              .arg(LojaDoDia::CardRefri)),
             2.0);
    QSqlQuery pagto(QStringLiteral("select valor, troco, modopagto, id_caixa from formapagto"));
    QVERIFY(pagto.next());
    QCOMPARE(pagto.value(0).toDouble(), 70.0);
    // The column troco holds the money handed over, 100, and not the change of 30.
    QCOMPARE(pagto.value(1).toDouble(), 100.0);
    QCOMPARE(pagto.value(2).toInt(), 1);
    QCOMPARE(pagto.value(3).toInt(), int(LojaDoDia::Caixa));
    // A single payment row: the change is not recorded as a second one.
    QVERIFY(!pagto.next());
    // Two drinks left the stock: 24 before the sale, 22 after it. The later steps go on from this
    // number.
    QCOMPARE(valor(*m_db, QStringLiteral("select quant from estoque where id_preco=%1")
                              .arg(LojaDoDia::PrecoRefri)),
             22.0);
    QCOMPARE(m_db->contar("cart"), 0);

    // The counter ticket at the counter, the kitchen's ticket in the kitchen.
    QByteArray cozinha, balcao;
    imprimir(&cozinha, &balcao);
    const QStringList cupom = linhasTicket(balcao);
    // The 0* lets the ticket pad the order number with zeros.
    QVERIFY2(contemLinhas(cupom, {"...", "re:Pedido: 0*" + QString::number(m_pedidoBalcao), "..."}),
             qPrintable(mostrarLinhas(cupom)));
    QVERIFY2(contemLinhas(cupom, {"...", "re:Calabresa", "...", "re:Mussarela", "...",
                                  "re:Borda Catupiry", "...", "re:Refrigerante", "...",
                                  "re:Total: R\\$ 70.00"}),
             qPrintable(mostrarLinhas(cupom)));
    const QStringList preparo = linhasTicket(cozinha);
    QVERIFY2(contemLinhas(preparo, {"Itens Preparo: COZINHA", "...", "re:Calabresa", "...",
                                    "re:Mussarela", "...", "re:Borda Catupiry"}),
             qPrintable(mostrarLinhas(preparo)));
    // Drinks are not prepared in the kitchen, so they must not appear on its ticket.
    QVERIFY2(!preparo.join('\n').contains("Refrigerante"), qPrintable(mostrarLinhas(preparo)));
    QCOMPARE(m_db->contar("fila_impressao"), 0);
    Relogio::avancar(600);
}

// Table: the waiter opens table 1 and sends two rounds, each printing its
// comanda in the kitchen.
void TstDiaDaLoja::mesaDoGarcom()
{
    // Replaces the cashier's session that init() has just set; the next init() brings it back.
    m_loja.sessaoDoGarcom();
    std::unique_ptr<VendaLoja> v;
    {
        ModalDriver driver;
        // Queued before the screen is built, since the chooser is part of its opening.
        driver.responderDialogo(escolherMesa(1, 3));   // a waiter starts at the chooser
        v.reset(new VendaLoja(nullptr));
        v->setBot(m_bot.get());
        v->show();
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    }
    QCOMPARE(filho<QLabel>(v.get(), "label_nomecliente_3")->text(), QStringLiteral("Mesa 1"));
    auto *cardapio = filho<QTableView>(v.get(), "tableView_cardapio_2");
    auto *secoes = filho<QComboBox>(v.get(), "comboBox_menu_2");

    // Round 1: a small Portuguesa, alone (F9 after one flavour), and two drinks.
    ativar(secoes, secoes->findText(QStringLiteral("Pizzas")));
    {
        ModalDriver driver;
        driver.responderDialogo(confirmarItem());
        QVERIFY(duploCliqueId(cardapio, LojaDoDia::CardPortuguesaB));
        // One flavour does not open the item dialog by itself, as it might still be the first half
        // of a pizza. The button says that no second flavour is coming.
        clicar(v.get(), "pushButton_inseriritem_2");
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    }
    ativar(secoes, secoes->findText(QStringLiteral("Bebidas")));
    {
        ModalDriver driver;
        driver.responderDialogo(confirmarItem(2));
        QVERIFY(duploCliqueId(cardapio, LojaDoDia::CardRefri));
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    }
    // The small Portuguesa at 32 and two drinks at 7.
    QCOMPARE(filho<QLabel>(v.get(), "label_total_2")->text(), QStringLiteral("46.00"));
    {
        ModalDriver driver;
        // Sending the round brings the chooser back. Picking table 1 again keeps the same screen
        // going for the second round.
        driver.responderDialogo(escolherMesa(1, 3));   // back at the chooser for round 2
        clicar(v.get(), "pushButton_finalizarcompra_2");
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    }
    // An open table has an opening time and no closing time. contaDaMesa() uses the same condition
    // to see which table holds the party.
    const int idMesa = m_db->valor("select id_mesa from mesa where num_mesa=1 and fechamento_mesa=0"
                                   " and abertura_mesa>0").toInt();
    QVERIFY(idMesa > 0);
    QCOMPARE(m_db->valor(QStringLiteral("select num_pessoas from mesa where id_mesa=%1").arg(idMesa))
                 .toInt(),
             3);
    m_pedidoMesa = m_db->valor(QStringLiteral("select id_pedido from pedido where id_mesa=%1")
                                   .arg(idMesa)).toInt();
    QVERIFY(m_pedidoMesa > 0);
    // The table's order carries the round's total at once, although nothing has been paid yet.
    QCOMPARE(valor(*m_db, QStringLiteral("select total from pedido where id_pedido=%1")
                              .arg(m_pedidoMesa)),
             46.0);
    QCOMPARE(m_db->contar("formapagto", QStringLiteral("id_pedido=%1").arg(m_pedidoMesa)), 0);
    // 22 left by the counter sale, less two.
    QCOMPARE(valor(*m_db, QStringLiteral("select quant from estoque where id_preco=%1")
                              .arg(LojaDoDia::PrecoRefri)),
             20.0);
    QByteArray cozinha;
    // Read between the rounds, so the second reading holds the second round alone.
    imprimir(&cozinha, nullptr);
    QStringList comanda = linhasTicket(cozinha);
    QVERIFY2(contemLinhas(comanda, {"Itens Preparo: COZINHA", "...", "re:Portuguesa"}),
             qPrintable(mostrarLinhas(comanda)));
    QVERIFY2(!comanda.join('\n').contains("Refrigerante"), qPrintable(mostrarLinhas(comanda)));
    QCOMPARE(m_db->contar("fila_impressao"), 0);
    Relogio::avancar(900);

    // Round 2: the dish of the day, whose recipe takes rice and a steak.
    ativar(secoes, secoes->findText(QStringLiteral("Pratos")));
    {
        ModalDriver driver;
        driver.responderDialogo(confirmarItem());
        QVERIFY(duploCliqueId(cardapio, LojaDoDia::CardParmegiana));
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    }
    {
        ModalDriver driver;
        // 0 rejects the chooser instead of picking a table.
        driver.responderDialogo(escolherMesa(0));   // the waiter is done
        clicar(v.get(), "pushButton_finalizarcompra_2");
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    }
    // The second round joins the open order instead of starting another: 46 + 48 = 94.
    QCOMPARE(m_db->contar("pedido", QStringLiteral("id_mesa=%1").arg(idMesa)), 1);
    QCOMPARE(valor(*m_db, QStringLiteral("select total from pedido where id_pedido=%1")
                              .arg(m_pedidoMesa)),
             94.0);
    // The dish itself is not what leaves the stock; its ingredients are. One portion takes 0.25 of
    // rice, 5 to 4.75, and one steak, 10 to 9.
    QCOMPARE(valor(*m_db, QStringLiteral("select quant from estoque where id_preco=%1")
                              .arg(LojaDoDia::PrecoArroz)),
             4.75);
    QCOMPARE(valor(*m_db, QStringLiteral("select quant from estoque where id_preco=%1")
                              .arg(LojaDoDia::PrecoFile)),
             9.0);
    imprimir(&cozinha, nullptr);
    comanda = linhasTicket(cozinha);
    QVERIFY2(contemLinhas(comanda, {"Itens Preparo: COZINHA", "...", "re:Parmegiana"}),
             qPrintable(mostrarLinhas(comanda)));
    // The first round was already printed and must not come out again.
    QVERIFY2(!comanda.join('\n').contains("Portuguesa"), qPrintable(mostrarLinhas(comanda)));
    QCOMPARE(m_db->contar("fila_impressao"), 0);
    // The lines moved from the cart to the order; a line left here would be sent again.
    QCOMPARE(m_db->contar("cart"), 0);
    Relogio::avancar(1800);
}

// The party moves to table 3; the cashier closes its bill with the service
// charge, part on a card and the rest in cash.
void TstDiaDaLoja::contaDaMesa()
{
    auto v = abrirVenda();
    QVERIFY(v);
    // Loads the list of open tables, which the waiter's screen changed in the meantime.
    clicar(v.get(), "pushButton_lermesas");
    int linha = linhaDaMesa(v.get(), 1);
    QVERIFY(linha >= 0);
    escolherLinhaMesa(v.get(), linha);
    {
        ModalDriver driver;
        driver.responderDialogo([](QWidget *w) {
            auto *livres = w->findChild<QComboBox *>("comboBox_mesalivre");
            livres->setCurrentIndex(livres->findText(QStringLiteral("Mesa 3")));
            // The zero timer lets this callback return before the click. The click leads to the
            // confirmation and the message answered below, which the driver has to be free to
            // handle. With `w` as context, the timer does not fire once the dialog is gone.
            QTimer::singleShot(0, w, [w] {
                QTest::mouseClick(w->findChild<QPushButton *>("pushButton_ok"), Qt::LeftButton);
            });
        });
        // The order of the answers is the order of the dialogs: the choice of the free table, the
        // "Sim" to the move, then the closing message.
        driver.responderTexto(QStringLiteral("Sim"));
        driver.responder(QMessageBox::Ok);
        clicar(v.get(), "pushButton_mudarmesa");
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    }
    QCOMPARE(m_db->contar("mesa", "num_mesa=1 and abertura_mesa>0 and fechamento_mesa=0"), 0);
    // The party now has an open row under number 3, and the order kept its id and points to that
    // row.
    const int idMesa = m_db->valor("select id_mesa from mesa where num_mesa=3 and abertura_mesa>0"
                                   " and fechamento_mesa=0").toInt();
    QCOMPARE(m_db->valor(QStringLiteral("select id_mesa from pedido where id_pedido=%1")
                             .arg(m_pedidoMesa)).toInt(),
             idMesa);

    // The list is read again because the move changed it; the row found before could belong to
    // another table.
    clicar(v.get(), "pushButton_lermesas");
    linha = linhaDaMesa(v.get(), 3);
    QVERIFY(linha >= 0);
    escolherLinhaMesa(v.get(), linha);
    QString total;
    {
        ModalDriver driver;
        // The total is read at once, while the dialog is in its first state. The clicks wait for
        // the zero timer, since closing the bill opens the next dialog.
        driver.responderDialogo([&](QWidget *w) {
            total = w->findChild<QLabel *>("label_total")->text();
            QTimer::singleShot(0, w, [w] {
                auto *modos = w->findChild<QComboBox *>("comboBox_modopagamento");
                // With the mode stored as 16 chosen, closing the bill leads to a second dialog,
                // where payments are entered one by one.
                ativar(modos, modos->findData(16));
                QTest::mouseClick(w->findChild<QPushButton *>("pushButton_fecharconta"),
                                  Qt::LeftButton);
            });
        });
        driver.responderDialogo([](QWidget *w) {
            QTimer::singleShot(0, w, [w] {
                // Two payments. For the card, mode 2 with brand 1, the value button opens the
                // keypad and 60 is typed. Cash, mode 1, is inserted without typing a value and
                // takes what is left: 103.40 - 60 = 43.40.
                auto *modos = w->findChild<QComboBox *>("comboBox_modopagto");
                ativar(modos, modos->findData(2));
                auto *bandeiras = w->findChild<QComboBox *>("comboBox_bandeiras");
                ativar(bandeiras, bandeiras->findData(1));
                QTest::mouseClick(w->findChild<QPushButton *>("pushButton_valor"), Qt::LeftButton);
                QTest::mouseClick(w->findChild<QPushButton *>("pushButton_inserir"), Qt::LeftButton);
                ativar(modos, modos->findData(1));
                QTest::mouseClick(w->findChild<QPushButton *>("pushButton_inserir"), Qt::LeftButton);
                QTest::mouseClick(w->findChild<QPushButton *>("pushButton_ok"), Qt::LeftButton);
            });
        });
        // Third in the queue because the keypad opens from inside the second dialog, when its
        // value button is clicked.
        driver.responderDialogo(digitarKeypad(QStringLiteral("60")));
        // A double-click on the table's row opens the bill. The signal is emitted directly, with
        // the row looked up after the last reading.
        emit filho<QTableView>(v.get(), "tableView_mesas")
            ->doubleClicked(filho<QTableView>(v.get(), "tableView_mesas")->model()->index(linha, 1));
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    }
    // The two rounds of 94.00 and the service charge of 9.40, a tenth of it.
    QCOMPARE(total, QStringLiteral("103.40"));
    QSqlQuery pedido(QStringLiteral("select total, servico, status from pedido where id_pedido=%1")
                         .arg(m_pedidoMesa));
    QVERIFY(pedido.next());
    QCOMPARE(pedido.value(1).toDouble(), 9.4);
    // A closing time above 0 marks the table as closed.
    QVERIFY(m_db->valor(QStringLiteral("select fechamento_mesa from mesa where id_mesa=%1")
                            .arg(idMesa)).toLongLong() > 0);
    QSqlQuery pagtos(QStringLiteral("select modopagto, valor, id_bandeira, id_caixa from formapagto"
                                    " where id_pedido=%1 order by id_formapagto")
                         .arg(m_pedidoMesa));
    QStringList vistos;
    // Each payment becomes "mode:value:brand:cashier", so one comparison covers the rows, their
    // number and their order. Cash has brand 0.
    while (pagtos.next())
        vistos << QStringLiteral("%1:%2:%3:%4")
                      .arg(pagtos.value(0).toInt())
                      .arg(pagtos.value(1).toDouble())
                      .arg(pagtos.value(2).toInt())
                      .arg(pagtos.value(3).toInt());
    QCOMPARE(vistos, (QStringList{"2:60:1:3", "1:43.4:0:3"}));
    QByteArray balcao;
    imprimir(nullptr, &balcao);
    // imprimir() was not asked for the kitchen's bytes. They are read and dropped here, so that
    // anything sent there cannot mix with the delivery's ticket in the next step.
    m_cozinha->lerTudo(100);
    QCOMPARE(m_db->contar("fila_impressao"), 0);
    Relogio::avancar(600);
}

// Delivery: a telephone order for a regular customer with a delivery fee,
// paid in cash at the door; the courier leaves with the change and settles
// on return.
void TstDiaDaLoja::entregaPorTelefone()
{
    auto v = abrirVenda();
    QVERIFY(v);
    // Must be filled in before the mode changes to "Telefone", because that change asks for the
    // customer and abrirCliente() returns what is here.
    v->cliente.idCliente = LojaDoDia::Cliente;
    v->cliente.idEndereco = LojaDoDia::Endereco;
    v->cliente.taxaEntrega = 5;
    auto *modo = filho<QComboBox>(v.get(), "comboBox_atendimento");
    ativar(modo, modo->findText(QStringLiteral("Telefone")));
    QCOMPARE(filho<QLabel>(v.get(), "label_nomecliente_3")->text(), QStringLiteral("ANA LIMA"));

    QString relatorio;
    QVERIFY2(venderItem(v.get(), QStringLiteral("Pratos"), LojaDoDia::CardParmegiana, 1, &relatorio),
             qPrintable(relatorio));
    QVERIFY2(venderItem(v.get(), QStringLiteral("Bebidas"), LojaDoDia::CardRefri, 1, &relatorio),
             qPrintable(relatorio));
    // 48 + 7 and the fee of 5, paid with 100 at the door.
    QString troco;
    {
        ModalDriver driver;
        pagarEmDinheiro(driver, QStringLiteral("100"), &troco);
        clicar(v.get(), "pushButton_finalizarcompra_2");
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    }
    // 48 + 7 + 5 = 60 to pay, so 40 comes back from 100.
    QCOMPARE(troco, QStringLiteral("40.00"));
    // The newest order sent to that address; picking it by address leaves out the counter and
    // table orders.
    m_pedidoEntrega = m_db->valor("select max(id_pedido) from pedido where id_endereco=1").toInt();
    QVERIFY(m_pedidoEntrega > 0);
    QSqlQuery pedido(QStringLiteral("select total, entrega, id_cliente, id_mesa from pedido"
                                    " where id_pedido=%1").arg(m_pedidoEntrega));
    QVERIFY(pedido.next());
    // The order's total leaves the fee out: 55 in goods and 5 in its own column. The payment below
    // covers both, 60.
    QCOMPARE(pedido.value(0).toDouble(), 55.0);
    QCOMPARE(pedido.value(1).toDouble(), 5.0);
    QCOMPARE(pedido.value(2).toInt(), int(LojaDoDia::Cliente));
    // Read as one string: paid 60, handed over 100, mode 1, cash.
    QCOMPARE(m_db->valor(QStringLiteral("select concat(valor, '/', troco, '/', modopagto)"
                                        " from formapagto where id_pedido=%1")
                             .arg(m_pedidoEntrega)).toString(),
             QStringLiteral("60.00/100.00/1"));
    // The second dish takes the second steak, 9 to 8, and the drink below brings 20 down to 19.
    QCOMPARE(valor(*m_db, QStringLiteral("select quant from estoque where id_preco=%1")
                              .arg(LojaDoDia::PrecoFile)),
             8.0);
    QCOMPARE(valor(*m_db, QStringLiteral("select quant from estoque where id_preco=%1")
                              .arg(LojaDoDia::PrecoRefri)),
             19.0);
    QByteArray cozinha, balcao;
    imprimir(&cozinha, &balcao);
    const QStringList cupom = linhasTicket(balcao);
    // Here the ticket's total includes the fee, 60.00, unlike the total column of the order. The
    // line for the payment tells the courier how much the customer will hand over.
    QVERIFY2(contemLinhas(cupom, {"...", "DELIVERY!!!", "...", "ANA LIMA", "...",
                                  "Endereco: Rua das Acacias,25", "...", "re:^Parmegiana 1x48.00",
                                  "...", "Entrega: R$ 5.00", "...", "Total: R$ 60.00",
                                  "re:^Dinheiro R\\$60.00 Troco p/ R\\$100.00"}),
             qPrintable(mostrarLinhas(cupom)));
    const QStringList preparo = linhasTicket(cozinha);
    QVERIFY2(contemLinhas(preparo, {"Itens Preparo: COZINHA", "...", "re:Parmegiana"}),
             qPrintable(mostrarLinhas(preparo)));
    QCOMPARE(m_db->contar("fila_impressao"), 0);
    Relogio::avancar(1200);

    // Out with the courier, who takes the change.
    QVERIFY2(despacharPedido(v.get(), m_pedidoEntrega, QStringLiteral("edu"), &relatorio),
             qPrintable(relatorio));
    // Leaving with the courier gives the order status 8 and records his name and id.
    QCOMPARE(m_db->valor(QStringLiteral("select concat(status, '/', user_entrega, '/', id_entrega)"
                                        " from pedido where id_pedido=%1").arg(m_pedidoEntrega))
                 .toString(),
             QStringLiteral("8/edu/5"));
    // While he is out, a transfer row ties the order to courier 5 and cashier 3: 40.00 in change
    // taken from the till, 60.00 to be brought back.
    QCOMPARE(m_db->valor(QStringLiteral("select concat(id_entrega, '/', id_caixa, '/', valor, '/',"
                                        " total) from transferencia where id_pedido=%1")
                             .arg(m_pedidoEntrega)).toString(),
             QStringLiteral("5/3/40.00/60.00"));
    {
        // While the courier is out, the session warns of the open order and
        // shows the money with him.
        ModalDriver driver;
        // Opening the cash screen now raises one warning, because an order is still out, so an
        // answer is needed that the other openings do without.
        driver.responder(QMessageBox::Ok);
        Caixa caixa(nullptr);
        caixa.setDados(m_bot.get(), LojaDoDia::enderecoBalcao());
        caixa.show();
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.textos(), QStringList{"Existem pedidos não finalizados!"});
        // Shown as negative amounts: the 40.00 of change is out of the till and the 60.00 of the
        // sale has not come in.
        QCOMPARE(filho<QLabel>(&caixa, "label_total_entrega")->text(), QStringLiteral("-40.00"));
        QCOMPARE(filho<QLabel>(&caixa, "label_total_ticket")->text(), QStringLiteral("-60.00"));
    }
    Relogio::avancar(1800);

    // Back: the order is settled.
    QVERIFY2(acertarPedido(v.get(), m_pedidoEntrega, &relatorio), qPrintable(relatorio));
    // Status 16 is the settled order. The transfer row is gone, so the two negative figures return
    // to zero at the sign-off, and the payment recorded at checkout stays the only one.
    QCOMPARE(m_db->valor(QStringLiteral("select status from pedido where id_pedido=%1")
                             .arg(m_pedidoEntrega)).toInt(),
             16);
    QCOMPARE(m_db->contar("transferencia", QStringLiteral("id_pedido=%1").arg(m_pedidoEntrega)), 0);
    QCOMPARE(m_db->contar("formapagto", QStringLiteral("id_pedido=%1").arg(m_pedidoEntrega)), 1);
    Relogio::avancar(600);
}

// A manager cancels the counter sale with her password at the cashier's
// screen: the order's payment leaves the session and the managers hear of it.
void TstDiaDaLoja::cancelamento()
{
    auto v = abrirVenda();
    QVERIFY(v);
    // The counter sale is among the day's finished orders.
    {
        ModalDriver driver;
        QString relatorio;
        // The manager signs with her own login while the session remains the cashier's. The
        // callback queues an Ok for each of the two messages that follow: the money to give back,
        // then the confirmation.
        QVERIFY2(cancelarPedidoFinalizado(
                     v.get(), m_pedidoBalcao, QStringLiteral("bia"), QStringLiteral("gerente1"),
                     driver,
                     [](ModalDriver &d) {
                         d.responder(QMessageBox::Ok);
                         d.responder(QMessageBox::Ok);
                     },
                     &relatorio),
                 qPrintable(relatorio));
        QCOMPARE(driver.textos().last(), QStringLiteral("Pedido cancelado!"));
        // The cashier is told to give back what the sale had taken today.
        QVERIFY(driver.textos().at(driver.textos().size() - 2)
                    .startsWith(QStringLiteral("O cancelamento tirou das contas do caixa os R$ ")));
    }
    // Status 32 marks the cancelled order, and the manager's name and id are stored with it, not
    // the cashier's.
    QCOMPARE(m_db->valor(QStringLiteral("select concat(status, '/', user_admin, '/', id_admin)"
                                        " from pedido where id_pedido=%1").arg(m_pedidoBalcao))
                 .toString(),
             QStringLiteral("32/Bia Gerente/2"));
    // The payment row is deleted, so the 70.00 is missing from the cash that fechamentoDoCaixa()
    // adds up. The order's lines stay and are counted by consumoDoDia().
    QCOMPARE(m_db->contar("formapagto", QStringLiteral("id_pedido=%1").arg(m_pedidoBalcao)), 0);
    const QString aviso = QStringLiteral("Pedido Cancelado:%1 Data:10/03/2026\n").arg(m_pedidoBalcao);
    // Polled, since the messages reach the server over a connection. One goes to each of the two
    // managers.
    QTRY_COMPARE(m_api->mensagens().size(), 2);
    QStringList recebidos;
    for (const ServidorTelegram::Mensagem &m : m_api->mensagens())
        recebidos << m.chatId + QLatin1Char(' ') + m.texto;
    // The order of arrival does not matter, so the messages are sorted before they are compared.
    recebidos.sort();
    QCOMPARE(recebidos, (QStringList{"111 " + aviso, "222 " + aviso}));
    Relogio::avancar(600);
}

// The cashier signs off: every figure of the session is the sum of the day's
// rows, and the cash report reaches the counter printer.
void TstDiaDaLoja::fechamentoDoCaixa()
{
    // The start of the session, the lower limit for its payments.
    const qint64 inicio = m_db->valor("select horario from fechamentocaixa where id_usuario=3")
                              .toLongLong();
    // Adds up the cashier's payments since the session began, straight from the rows, as a figure
    // to hold against the screen. coalesce() turns "no rows" into 0, and the condition is pasted
    // into the SQL as it stands.
    auto soma = [&](const QString &condicao) {
        return cents(valor(*m_db, QStringLiteral("select coalesce(sum(valor), 0) from formapagto"
                                                 " where id_caixa=3 and data>=%1 and %2")
                                      .arg(inicio)
                                      .arg(condicao)));
    };
    const double dinheiro = soma(QStringLiteral("modopagto=1"));
    const double cartao = soma(QStringLiteral("modopagto=2"));
    // The day: the table's 43.40 and the delivery's 60 in cash (the counter
    // sale was cancelled), 60 on a card.
    QCOMPARE(dinheiro, 103.4);
    QCOMPARE(cartao, 60.0);

    // One driver serves the whole step: the report dialog is queued first and the signature's
    // answer later, just before its click.
    ModalDriver driver;
    Caixa caixa(nullptr);
    caixa.setDados(m_bot.get(), LojaDoDia::enderecoBalcao());
    caixa.show();
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    auto texto = [&](const char *nome) { return filho<QLabel>(&caixa, nome)->text(); };
    QCOMPARE(texto("label_abertura"), QStringLiteral("150.00"));
    // The expected text comes from the rows and not from a constant, so the screen and the
    // database have to agree.
    QCOMPARE(texto("label_dinheiro"), QString::number(dinheiro, 'f', 2));
    QCOMPARE(texto("label_cartao"), QString::number(cartao, 'f', 2));
    QCOMPARE(texto("label_retirada"), QStringLiteral("0.00"));
    // Back to zero because the courier settled his order; the screen opens without the warning
    // too.
    QCOMPARE(texto("label_total_entrega"), QStringLiteral("0.00"));
    QCOMPARE(texto("label_total_ticket"), QStringLiteral("0.00"));

    // The report, printed from the session's details.
    driver.responderDialogo([](QWidget *w) {
        // Prints and then closes the details, after the callback has returned. The report goes
        // into the print queue, which imprimir() runs below.
        QTimer::singleShot(0, w, [w] {
            QTest::mouseClick(w->findChild<QPushButton *>("pushButton_imprimir"), Qt::LeftButton);
            static_cast<QDialog *>(w)->reject();
        });
    });
    clicar(&caixa, "pushButton_detalhes");
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QByteArray balcao;
    imprimir(nullptr, &balcao);
    const QStringList relatorio = linhasTicket(balcao);
    QVERIFY2(contemLinhas(relatorio, {"...", "re:Relatorio de Fechamento de Caixa: ", "..."}),
             qPrintable(mostrarLinhas(relatorio)));
    // One line per payment of the session, which add up to the day's rows.
    const int cabecalho = relatorio.indexOf(QStringLiteral("Pedido|Modo|Valor(R$)|Bandeira"));
    QVERIFY2(cabecalho >= 0, qPrintable(mostrarLinhas(relatorio)));
    double somaImpressa = 0;
    int pagamentos = 0;
    for (int i = cabecalho + 1; i < relatorio.size(); ++i) {
        // simplified() folds the column padding into single spaces, so the split gives order,
        // mode, value, and the value is at index 2. Lines with fewer fields, lines starting with
        // "Aprovado" and lines without a number there are passed over.
        const QStringList campos = relatorio.at(i).simplified().split(QLatin1Char(' '));
        if (campos.size() < 3 || campos.first().startsWith(QLatin1String("Aprovado")))
            continue;
        bool ok = false;
        const double v = campos.at(2).toDouble(&ok);
        if (ok) {
            somaImpressa += v;
            ++pagamentos;
        }
    }
    // The card's 60, the table's 43.40 and the delivery's 60, together 163.40. The cancelled sale
    // must not be printed.
    QCOMPARE(pagamentos, 3);
    QCOMPARE(cents(somaImpressa), cents(dinheiro + cartao));
    QCOMPARE(m_db->contar("fila_impressao"), 0);

    driver.responderTexto(QStringLiteral("Sim"));
    clicar(&caixa, "pushButton_assinaCaixa");
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    // Signing puts the cashier's own id in id_gerente, which closes the session.
    QCOMPARE(m_db->valor("select concat(id_gerente) from fechamentocaixa where id_usuario=3"
                         " order by id_fechacaixa desc limit 1").toInt(),
             int(LojaDoDia::Caixa));
}

// After midnight the day's consumption run logs every line the day sold
// (the cancelled counter sale too: its stock was not put back) without
// touching stock, and the consumption reports show the day.
void TstDiaDaLoja::consumoDoDia()
{
    // Kept before the clock moves past midnight; the reports below ask for this date and not for
    // the new one.
    const QDate dia = Relogio::agora().date();
    // The ingredients' package prices, as a goods receipt leaves them.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("update preco set preco=20 where id_preco=%1").arg(LojaDoDia::PrecoArroz),
        QStringLiteral("update preco set preco=12 where id_preco=%1").arg(LojaDoDia::PrecoFile)}));
    // The whole stock as one string, ordered by id so that two readings can be compared directly.
    const QString estoque = QStringLiteral("select group_concat(id_preco, '=', quant order by id_preco)"
                                           " from estoque");
    const QString antes = m_db->valor(estoque).toString();

    // Thirty seconds into the next day. executarDia() is given the new date, and the lines it logs
    // are those sold the day before.
    Relogio::fixar(QDateTime(dia.addDays(1), QTime(0, 0, 30)));
    ConsumoEstoque consumo;
    QCOMPARE(consumo.executarDia(Relogio::agora().date()), ConsumoEstoque::Feito);
    // Every order line in the database, the four of the cancelled sale included.
    QCOMPARE(consumo.itens(), m_db->contar("pedido_detalhe"));
    // The sales had already lowered the stock when they were made, so the run must leave it as it
    // is.
    QCOMPARE(m_db->valor(estoque).toString(), antes);
    // A second run for the same date must report that it was done and log nothing twice.
    QCOMPARE(consumo.executarDia(Relogio::agora().date()), ConsumoEstoque::JaFeito);

    ModalDriver driver;
    Relatorios tela(nullptr);
    tela.setBot(m_bot.get());
    tela.show();
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    for (const char *nome : {"calendarWidget_inicio", "calendarWidget_final"}) {
        auto *calendario = filho<QCalendarWidget>(&tela, nome);
        // Setting the date does not emit clicked(), so the signal is sent by hand for the screen
        // to take the date.
        calendario->setSelectedDate(dia);
        emit calendario->clicked(dia);
    }
    // "item size: sold, total" of the items list, and "ingredient: used, cost".
    auto linhas = [&](const char *tabela, QList<int> colunas) {
        QAbstractItemModel *m = filho<QTableView>(&tela, tabela)->model();
        QStringList r;
        for (int i = 0; i < m->rowCount(); ++i) {
            QStringList campos;
            for (int c : colunas)
                campos << m->index(i, c).data().toString();
            r << campos.join(QLatin1Char(' '));
        }
        r.sort();
        return r;
    };
    // The half-and-half pizza counts half of each flavour.
    QCOMPARE(linhas("tableView_itensmenu", {1, 3, 4, 5}),
             (QStringList{"Borda Catupiry Grande 1 6", "Calabresa Grande 0.5 20",
                          "Mussarela Grande 0.5 25", "Parmegiana Único 2 96", "Portuguesa Broto 1 32",
                          "Refrigerante Único 5 35"}));
    // Two dishes used 2 x 0.25 = 0.5 of rice and 2 steaks. At the prices set above that costs 0.5
    // x 20 = 10 and 2 x 12 = 24.
    QCOMPARE(linhas("tableView_ingredientes", {0, 1, 4}),
             (QStringList{"Arroz 0.5 10", "Filé 2 24"}));
}

QTEST_MAIN(TstDiaDaLoja)
#include "tst_diadaloja.moc"


