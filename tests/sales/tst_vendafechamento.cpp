// The checkout of the sales screen with the real order save, the tab switch
// and the customer change.

#include "core/globais.h"
#include "core/relogio.h"
#include "data/queryutility_cart.h"
#include "sales/venda.h"
#include "support/cardapiovenda.h"
#include "support/estacaoconcorrente.h"
#include "support/filho.h"
#include "support/gatilhofalha.h"
#include "support/modaldriver.h"
#include "support/testdatabase.h"
#include "support/vendateste.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

const QString kEstacao = QStringLiteral("caixa-1");
// The session clock for every test, set by init(). A payment saved without a date of its own is
// expected to carry this instant.
const QDateTime kAgora(QDate(2026, 3, 10), QTime(12, 0));


// setCurrentIndex() alone does not emit activated, so the signal is raised by hand as if the user
// had picked the mode. Customer and table answers must be scripted before the call, because
// choosing a mode may ask for them.
void escolherModo(QWidget *v, const QString &modo)
{
    auto *combo = filho<QComboBox>(v, "comboBox_atendimento");
    const int i = combo->findText(modo);
    // On failure this returns from the helper only; the calling test is marked as failed but
    // continues.
    QVERIFY2(i >= 0, qPrintable(modo));
    combo->setCurrentIndex(i);
    emit combo->activated(i);
}

// The click runs the whole checkout and returns when it is over, modal boxes included. Any
// ModalDriver answers therefore have to be queued before this call.
void enviar(QWidget *v)
{
    QTest::mouseClick(filho<QPushButton>(v, "pushButton_finalizarcompra_2"), Qt::LeftButton);
}

// A closed bill paid in one go with mode 2. The discount is an amount, not a percentage: 5 off a
// cart of 12 leaves 7. The lists for a split payment stay at their defaults.
Venda::ResultadoFechamento cartao(double desconto)
{
    Venda::ResultadoFechamento r;
    r.contaFechada = true;
    r.modoPagto = 2;
    r.desconto = desconto;
    r.bandeira = 3;
    return r;
}

} // namespace

// Each test opens a screen with abrir(), puts a row in the cart with item(), scripts the
// bill-closing result and clicks the send button, then reads the database to see what was saved.
// The database lives through all the tests, so a test that changes rows init() does not reset has
// to put them back itself.
class TstVendaFechamento : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void recusas_data();
    void recusas();
    void pagamentoUnico();
    void pagamentoDividido();
    void gravacaoRecusada_data();
    void gravacaoRecusada();
    void contaNaoFechada();
    void carrinhoVazio();
    void dialogoDeFechamento();
    void dialogoDeFechamentoAberto();
    void mesaSemPagamento();
    void resultados_data();
    void resultados();
    void depoisDaVenda_data();
    void depoisDaVenda();
    void cliqueNaAba();
    void trocarCliente();
    void comprasDoCliente();
    void semCaixaAberto();
    void semImpressoraAvisaUmaVez();

private:
    std::unique_ptr<VendaTeste> abrir();
    void item();

    FixtureVenda m_venda;
    // Borrowed from m_venda, and set only once its iniciar() has succeeded.
    TestDatabase *m_db = nullptr;
};

void TstVendaFechamento::initTestCase()
{
    QString erro;
    QVERIFY2(m_venda.iniciar(true, &erro), qPrintable(erro));
    m_db = m_venda.db();
    // These rows serve all the tests and are not rebuilt by init(). Tests rely on their values:
    // customer 40 with address 41, tables 1 and 2, mask 4 for the cheque, and id_gerente 0 for a
    // cash session that is still open.
    QVERIFY(m_db->exec(QStringList{
        "insert into cliente (id_cliente, nome, fone, celular) values (40, 'Ana Lima', '1', '2')",
        "insert into endereco (id_endereco, id_cliente, rua, numero, bairro) values"
        " (41, 40, 'Rua X', '12', 'Centro')",
        "insert into defmesa (numero, nummesa, apelido) values (1, 1, ''), (2, 2, '')",
        "delete from modo_pag",
        "insert into modo_pag (modo_pagamento, mask, ativo, ordem) values"
        " ('Dinheiro', 1, 1, 1), ('Cartão', 2, 1, 2), ('Cheque', 4, 1, 3)",
        // The cashier's open cash session.
        "insert into fechamentocaixa (id_usuario, hor_abertura, horario, id_gerente) values (3, 1, 1, 0)"}));
}

void TstVendaFechamento::init()
{
    // Only orders without a table are removed, and the tests count with the same id_mesa=0 filter.
    // The order lines are all deleted, which lets a table test count its own.
    QVERIFY(m_db->exec(QStringList{"delete from cart", "delete from pedido_detalhe",
                                   "delete from formapagto", "delete from auditoria",
                                   "delete from pedido where id_mesa=0"}));
    m_venda.sessao(kAgora);
    gQtdeMesas = 2;
    gComandaBase = 100;
    // Several tests count audit rows, so auditing has to be on.
    gAuditoria = true;
    gNumVias = 1;
}

void TstVendaFechamento::cleanup()
{
    m_venda.limpar();
}

// Opens the screen with its three dialogs scripted. A test then changes the answers it cares
// about, or resets fechamento to get the real dialog.
std::unique_ptr<VendaTeste> TstVendaFechamento::abrir()
{
    auto v = m_venda.tela();
    // The bill-closing dialog, the customer picker and the table chooser answer
    // as scripted: by default a bill not closed and no choice.
    v->fechamento = Venda::ResultadoFechamento();
    // The customer and table answers are set, not left unset, because tests go on to write their
    // fields through the arrow operator.
    v->cliente = Venda::EscolhaCliente();
    v->mesa = Venda::EscolhaMesa();
    return v;
}

void TstVendaFechamento::item()
{
    // One line of 2 units at 6, so the cart totals 12, the sum behind the amounts expected below.
    // The row goes straight into the table, and the screen shows it only after carregarCarrinho().
    QVERIFY(m_db->exec("insert into cart (id_usuario, id_cardapio, qde, obs, hora, preco,"
                       " hostname, vendafrac) values (3, 5, 2, '', 1000, 6, 'caixa-1', 1)"));
}

// The user types combine as bits: 4 is the cashier and 64 the waiter, so 68 is someone who is
// both. An empty message means the sale is let through to the bill-closing step.
void TstVendaFechamento::recusas_data()
{
    QTest::addColumn<int>("tipoLoja");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("modo");   // chosen in the combo
    QTest::addColumn<int>("tela");       // or set as it stands, -1: not set
    QTest::addColumn<bool>("endereco");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("varejo, admin") << 1 << 1 << "Balcão" << -1 << false
                                   << "Somente Caixa pode enviar dados para venda!";
    QTest::newRow("operador no balcão") << 0 << 8 << "Balcão" << -1 << false
                                        << "Somente Caixa e Garçom pode enviar dados!";
    QTest::newRow("garçom sem mesa") << 0 << 64 << "" << -1 << false << "Favor escolher uma mesa!";
    // Choosing Telefone without an address falls back to the counter, so the
    // phone mode without an address is set as it stands.
    QTest::newRow("operador, telefone sem endereço")
        << 0 << 8 << "" << 0 << false
        << "Somente Caixa pode enviar dados para atendimento BALCÃO!";
    QTest::newRow("operador, telefone com endereço") << 0 << 8 << "Telefone" << -1 << true << "";
    // The house rule: a combined role sends from the counter.
    QTest::newRow("caixa e garçom no balcão") << 0 << 68 << "" << 1 << false << "";
}

void TstVendaFechamento::recusas()
{
    QFETCH(int, tipoLoja);
    QFETCH(int, tipo);
    QFETCH(QString, modo);
    QFETCH(int, tela);
    QFETCH(bool, endereco);
    QFETCH(QString, mensagem);
    // Store and user type are set before the screen is created, so that it is built for that role.
    gTipoLoja = tipoLoja;
    gTipoUsuario = tipo;
    auto v = abrir();
    if (endereco) {
        v->cliente->idCliente = 40;
        v->cliente->idEndereco = 41;
    }
    if (!modo.isEmpty())
        escolherModo(v.get(), modo);
    // Writes the mode directly, going round the combo and whatever choosing there would trigger.
    if (tela >= 0)
        v->tela = tela;
    // Makes sure the row really tests the phone mode without an address.
    if (tela == 0)
        QCOMPARE(v->idEndereco, 0);
    ModalDriver driver;
    // An answer is queued only where a refusal is expected, so a box in an accepted row meets a
    // driver with nothing to reply.
    if (!mensagem.isEmpty())
        driver.responder(QMessageBox::Ok);
    enviar(v.get());
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    if (mensagem.isEmpty()) {
        // The bill-closing step is reached once and answers that the bill is not closed, so an
        // accepted row ends here without needing a cart.
        QCOMPARE(v->fechamentos, 1);
    } else {
        QCOMPARE(driver.titulos(), QStringList{"Enviar Dados"});
        QCOMPARE(driver.textos(), QStringList{mensagem});
        QCOMPARE(v->fechamentos, 0);
    }
    // The click is audited once whether the sale was refused or let through.
    QCOMPARE(m_db->contar("auditoria",
                          "descricao='Finalizar Compra on_pushButton_finalizarcompra_2_clicked'"),
             1);
}

void TstVendaFechamento::pagamentoUnico()
{
    auto v = abrir();
    item();
    // item() wrote to the table behind the screen's back, so the cart has to be loaded again
    // before the checkout.
    v->carregarCarrinho();
    v->fechamento = cartao(5);
    enviar(v.get());
    QCOMPARE(v->tipos, QList<int>{3});
    QSqlQuery q("select valor, modopagto, id_caixa, id_bandeira, data from formapagto");
    QVERIFY(q.next());
    // 2 units at 6 make 12, less the discount of 5 leaves 7.
    QCOMPARE(q.value(0).toDouble(), 7.0);
    QCOMPARE(q.value(1).toInt(), 2);
    QCOMPARE(q.value(2).toInt(), 3);
    QCOMPARE(q.value(3).toInt(), 3);
    QCOMPARE(q.value(4).toLongLong(), kAgora.toSecsSinceEpoch());
    // A single payment leaves one row, with no second one for the discount.
    QVERIFY(!q.next());
    QCOMPARE(m_db->contar("cart"), 0);
}

void TstVendaFechamento::pagamentoDividido()
{
    auto v = abrir();
    item();
    v->carregarCarrinho();
    Venda::ResultadoFechamento r = cartao(0);
    // Mode 16 marks a bill split over several payments, which are then read from the lists below.
    r.modoPagto = 16;
    // The lists run in parallel, one position per payment: 5 in mode 1, 4 in mode 2 with card
    // brand 3, and 3 in mode 4. Together they make the 12 of the cart, and they must be saved in
    // this order.
    r.valores = {5, 4, 3};
    r.trocos = {5, 4, 3};
    r.modos = {1, 2, 4};
    r.bandeiras = {0, 3, 0};
    r.caixas = {3, 3, 3};
    r.datas = {1, 2, 3};
    v->fechamento = r;
    enviar(v.get());
    QSqlQuery q("select valor, modopagto from formapagto order by id_formapagto");
    QStringList vistos;
    while (q.next())
        vistos << QString("%1:%2").arg(q.value(0).toDouble()).arg(q.value(1).toInt());
    QCOMPARE(vistos, (QStringList{"5:1", "4:2", "3:4"}));
}

// A bill left open saves nothing, and the tax number typed there is kept.
void TstVendaFechamento::gravacaoRecusada_data()
{
    // The message is only a fragment that the box must contain, since the rest of the text may
    // come from the database.
    QTest::addColumn<bool>("conflito");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("pagamento recusado") << false << "Erro na gravação de dados!";
    QTest::newRow("carrinho em uso por outra estação") << true << "tempo de espera";
}

// A save the database refuses, or that another station holds up: the cashier
// is told why in the save's box, the cart stays on the screen and the next
// try saves it.
void TstVendaFechamento::gravacaoRecusada()
{
    QFETCH(bool, conflito);
    QFETCH(QString, mensagem);
    auto v = abrir();
    escolherModo(v.get(), "Balcão");
    item();
    v->carregarCarrinho();
    v->fechamento = cartao(0);
    GatilhosFalha gatilhos(*m_db);
    std::unique_ptr<EstacaoConcorrente> outra;
    if (conflito) {
        // Cuts the lock wait of this session to the least the server allows, so the blocked save
        // gives up quickly instead of sitting out the default timeout.
        QVERIFY(m_db->exec("set session innodb_lock_wait_timeout=0"));
        // The other station holds locks on the cart rows, so the save can read the cart but not
        // clear it.
        outra.reset(new EstacaoConcorrente(*m_db, "select id_cart from cart for update"));
        QVERIFY2(outra->iniciar(m_db->valor("select connection_id()").toLongLong()),
                 qPrintable(outra->erro()));
    } else {
        // Makes the payment insert fail. The checks below then show that no order is left behind
        // without its payment.
        QVERIFY(gatilhos.criar("formapagto", "before insert"));
    }
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    enviar(v.get());
    // The other station is ended, the timeout restored and the triggers dropped before the results
    // are judged: a failing check returns at once and would leave them in place for the tests that
    // follow.
    if (outra)
        QVERIFY2(outra->terminar(), qPrintable(outra->erro()));
    QVERIFY(m_db->exec("set session innodb_lock_wait_timeout=default"));
    gatilhos.desfazer();
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Vendas"});
    QVERIFY2(driver.textos().value(0).contains(mensagem), qPrintable(driver.relatorio()));
    // Nothing of the order may remain, and the cart must survive both in the table and in the
    // grid, or the cashier could not try again.
    QCOMPARE(m_db->contar("pedido", "id_mesa=0"), 0);
    QCOMPARE(m_db->contar("cart"), 1);
    QCOMPARE(v->grade()->rowCount(), 1);

    // A fresh driver with no answers queued: the second try, with the obstacle gone, has to go
    // through without any box.
    ModalDriver depois;
    enviar(v.get());
    QVERIFY2(depois.ok(), qPrintable(depois.relatorio()));
    QCOMPARE(m_db->contar("pedido", "id_mesa=0"), 1);
    QCOMPARE(m_db->contar("cart"), 0);
}

void TstVendaFechamento::contaNaoFechada()
{
    auto v = abrir();
    item();
    v->carregarCarrinho();
    v->fechamento->contaFechada = false;
    v->fechamento->cpf = QStringLiteral("52998224725");
    enviar(v.get());
    QCOMPARE(m_db->contar("cart"), 1);
    QCOMPARE(m_db->contar("pedido", "id_mesa=0"), 0);
    // This replaces the whole scripted result, so the tax number has to be set again on the next
    // line.
    v->fechamento = cartao(0);
    v->fechamento->cpf = QStringLiteral("52998224725");
    enviar(v.get());
    // These are the numbers handed to the bill-closing step at each opening: empty the first time,
    // then the one typed during the checkout that was left open.
    QCOMPARE(v->cpfsRecebidos, (QStringList{"", "52998224725"}));
    QCOMPARE(m_db->valor("select cpf from pedido where id_mesa=0").toString(),
             QString("52998224725"));
}

void TstVendaFechamento::carrinhoVazio()
{
    auto v = abrir();
    v->fechamento = cartao(0);
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    enviar(v.get());
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    // The bill-closing step is still asked once, so the empty cart is noticed after it and not
    // before.
    QCOMPARE(v->fechamentos, 1);
    QCOMPARE(driver.titulos(), QStringList{"Carrinho de compras"});
    QCOMPARE(driver.textos(), QStringList{"Carrinho de compras vazio!"});
}

// The real bill-closing dialog: a cheque closes the bill and the order is saved
// with its payment and the tax number typed there.
void TstVendaFechamento::dialogoDeFechamento()
{
    auto v = abrir();
    v->fechamento.reset();   // the real bill-closing dialog
    item();
    v->carregarCarrinho();
    ModalDriver driver;
    QString classe;
    int cheque = -1;
    // Runs while enviar() is blocked in the dialog, so the locals captured by reference are still
    // alive.
    driver.responderDialogo([&classe, &cheque](QWidget *w) {
        classe = QString::fromLatin1(w->metaObject()->className());
        w->findChild<QLineEdit *>("lineEdit_cpf")->setText("52998224725");
        auto *modos = w->findChild<QComboBox *>("comboBox_modopagamento");
        // Looks the cheque up by its mask, 4, and not by its text. If it is not offered the dialog
        // is rejected, which lets enviar() return, and the check on cheque after it reports the
        // failure.
        cheque = modos->findData(4);
        if (cheque < 0) {
            qobject_cast<QDialog *>(w)->reject();
            return;
        }
        modos->setCurrentIndex(cheque);
        emit modos->activated(cheque);
        // Clicked once this answer is over, so a box it raises meets the driver.
        QTimer::singleShot(0, w, [w] {
            QTest::mouseClick(w->findChild<QPushButton *>("pushButton_fecharconta"),
                              Qt::LeftButton);
        });
    });
    enviar(v.get());
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    // The class name shows that the real dialog answered and not a scripted result.
    QCOMPARE(classe, QString("FechamentoConta"));
    QVERIFY(cheque >= 0);
    QCOMPARE(v->tipos, QList<int>{3});
    QCOMPARE(m_db->contar("cart"), 0);
    QSqlQuery p("select id_pedido, total, cpf from pedido where id_mesa=0");
    QVERIFY(p.next());
    // The whole cart, 2 units at 6, since no discount was given.
    QCOMPARE(p.value(1).toDouble(), 12.0);
    QCOMPARE(p.value(2).toString(), QString("52998224725"));
    // Looks the payment up by the order's id, so that a payment tied to some other order would not
    // pass.
    QSqlQuery f(QString("select valor, modopagto, id_caixa from formapagto where id_pedido=%1")
                    .arg(p.value(0).toInt()));
    QVERIFY(f.next());
    QCOMPARE(f.value(0).toDouble(), 12.0);
    QCOMPARE(f.value(1).toInt(), 4);
    QCOMPARE(f.value(2).toInt(), 3);
    QVERIFY(!f.next());
}

// Closed without closing the bill: nothing saved, the tax number typed there
// comes back with the next checkout.
void TstVendaFechamento::dialogoDeFechamentoAberto()
{
    auto v = abrir();
    v->fechamento.reset();   // the real bill-closing dialog
    item();
    v->carregarCarrinho();
    {
        // The block ends this driver before the second checkout creates its own.
        ModalDriver driver;
        driver.responderDialogo([](QWidget *w) {
            w->findChild<QLineEdit *>("lineEdit_cpf")->setText("52998224725");
            qobject_cast<QDialog *>(w)->reject();
        });
        enviar(v.get());
        QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    }
    QCOMPARE(m_db->contar("cart"), 1);
    QCOMPARE(m_db->contar("pedido", "id_mesa=0"), 0);
    // The screen keeps the number between the two checkouts, and the next dialog is filled from
    // it.
    QCOMPARE(v->cpf, QString("52998224725"));
    QString mostrado;
    {
        ModalDriver driver;
        driver.responderDialogo([&mostrado](QWidget *w) {
            mostrado = w->findChild<QLineEdit *>("lineEdit_cpf")->text();
            qobject_cast<QDialog *>(w)->reject();
        });
        enviar(v.get());
        QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    }
    QCOMPARE(mostrado, QString("52998224725"));
    QCOMPARE(m_db->contar("cart"), 1);
}

void TstVendaFechamento::mesaSemPagamento()
{
    auto v = abrir();
    // The table has to be scripted first, because choosing the table mode asks for one.
    v->mesa->numMesa = 1;
    escolherModo(v.get(), "Mesa");
    item();
    v->carregarCarrinho();
    enviar(v.get());
    // An order for a table is saved without the bill-closing step, so it has a line but no
    // payment.
    QCOMPARE(v->fechamentos, 0);
    QCOMPARE(m_db->contar("pedido_detalhe"), 1);
    QCOMPARE(m_db->contar("formapagto"), 0);
}

// Refusals that come after the bill-closing step has returned a closed bill: a phone order with no
// address, and payment mode 0.
void TstVendaFechamento::resultados_data()
{
    QTest::addColumn<QString>("modo");
    QTest::addColumn<int>("modoPagto");
    QTest::addColumn<int>("parcelas");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("sem endereço") << "Telefone" << 1 << 1 << "Endereço"
                                  << "Favor Selecionar um endereço!";
    QTest::newRow("sem modo de pagamento") << "Balcão" << 0 << 1 << "Modo de pagamento"
                                           << "Selecione modo de pagamento!";
}

void TstVendaFechamento::resultados()
{
    QFETCH(QString, modo);
    QFETCH(int, modoPagto);
    QFETCH(int, parcelas);
    QFETCH(QString, titulo);
    QFETCH(QString, mensagem);
    auto v = abrir();
    // Starts from the counter because choosing the phone mode without an address would fall back
    // to it anyway. The phone row changes the mode directly afterwards.
    escolherModo(v.get(), "Balcão");
    item();
    v->carregarCarrinho();
    if (modo == "Telefone")
        v->tela = 0;   // a phone order whose address went
    v->fechamento = cartao(0);
    v->fechamento->modoPagto = modoPagto;
    v->fechamento->numParcelas = parcelas;
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    enviar(v.get());
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{titulo});
    QCOMPARE(driver.textos(), QStringList{mensagem});
    // A refusal at this late point must still leave the cart as it was.
    QCOMPARE(m_db->contar("cart"), 1);
}

void TstVendaFechamento::depoisDaVenda_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<int>("tipoLoja");
    QTest::addColumn<QString>("modo");
    QTest::newRow("caixa") << 4 << 0 << "Balcão";
    QTest::newRow("garçom") << 64 << 0 << "Mesa";
    QTest::newRow("varejo") << 4 << 1 << "Balcão";
}

void TstVendaFechamento::depoisDaVenda()
{
    QFETCH(int, tipo);
    QFETCH(int, tipoLoja);
    QFETCH(QString, modo);
    gTipoUsuario = tipo;
    gTipoLoja = tipoLoja;
    auto v = abrir();
    v->mesa->numMesa = 2;
    // The waiter picks a table before sending, and gets the table scripted above.
    if (tipo == 64)
        escolherModo(v.get(), "Mesa");
    item();
    v->carregarCarrinho();
    v->fechamento = cartao(0);
    // Leaves a search text and a tax number on the screen, so the checks below show that the sale
    // clears them for the next customer.
    filho<QLineEdit>(v.get(), "lineEdit_filtrar_2")->setText("refri");
    v->cpf = QStringLiteral("52998224725");
    enviar(v.get());
    QCOMPARE(m_db->contar("cart"), 0);
    // After the sale the screen goes back to the mode of the role: the table for a waiter, the
    // counter for a cashier.
    QCOMPARE(filho<QComboBox>(v.get(), "comboBox_atendimento")->currentText(), modo);
    QVERIFY(filho<QLineEdit>(v.get(), "lineEdit_filtrar_2")->text().isEmpty());
    QCOMPARE(v->idCliente, 0);
    QCOMPARE(v->numformapagto, 0);
    QVERIFY(v->cpf.isEmpty());
    auto *cupom = filho<QCheckBox>(v.get(), "checkBox_imprimircupom");
    QVERIFY(!cupom->isChecked());
    QVERIFY(!cupom->isEnabled());
    // The box is available only when the store type is 0, so the retail row expects it disabled.
    QCOMPARE(filho<QCheckBox>(v.get(), "checkBox_viagem")->isEnabled(), tipoLoja == 0);
}

// With no cash session of the cashier open, the sale is refused with the
// way to open one, nothing is written and the cart waits.
void TstVendaFechamento::semCaixaAberto()
{
    // A nonzero id_gerente makes the cash session count as closed. It is set back to 0 right after
    // the checkout, ahead of the checks, because the other tests need it open and a failing check
    // would return first.
    QVERIFY(m_db->exec("update fechamentocaixa set id_gerente=1 where id_usuario=3"));
    auto v = abrir();
    escolherModo(v.get(), "Balcão");
    item();
    v->carregarCarrinho();
    v->fechamento = cartao(0);
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    enviar(v.get());
    QVERIFY(m_db->exec("update fechamentocaixa set id_gerente=0 where id_usuario=3"));
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Caixa"});
    QVERIFY2(driver.textos().first().contains(QStringLiteral("\"Caixa\"")), qPrintable(driver.relatorio()));
    QCOMPARE(m_db->contar("pedido", "id_mesa=0"), 0);
    QCOMPARE(m_db->contar("formapagto"), 0);
    QCOMPARE(m_db->contar("cart"), 1);
}

// A store with a printer that prints none of this station's sales: the
// first sale says so, once, with where to choose it; the next sale is quiet.
void TstVendaFechamento::semImpressoraAvisaUmaVez()
{
    // A printer for this station exists, but no row in lugar_prt says what it prints.
    QVERIFY(m_db->exec(QStringList{
        "delete from lugar_prt",
        "insert into impressoras (nome_sistema, printer_name, hostname, path, fabricante)"
        " values ('balcao', 'Balcao', 'caixa-1', 'lpt1:1', 6)"}));
    auto v = abrir();
    escolherModo(v.get(), "Balcão");
    // Both sales run on the same screen. The second queues no answer and expects no title, so a
    // repeated notice would fail it.
    for (int venda = 0; venda < 2; ++venda) {
        item();
        v->carregarCarrinho();
        v->fechamento = cartao(0);
        ModalDriver driver;
        if (venda == 0)
            driver.responder(QMessageBox::Ok);
        enviar(v.get());
        QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.titulos(), venda == 0 ? QStringList{"Impressora"} : QStringList());
        if (venda == 0)
            QVERIFY2(driver.textos().first().contains(QStringLiteral("Impressoras")),
                     qPrintable(driver.relatorio()));
        QCOMPARE(m_db->contar("cart"), 0);
    }
    // init() does not empty this table, so the printer is removed here to keep the notice out of
    // the other tests.
    QVERIFY(m_db->exec("delete from impressoras"));
}

void TstVendaFechamento::cliqueNaAba()
{
    auto v = abrir();
    v->cliente->idCliente = 40;
    v->cliente->idEndereco = 41;
    escolherModo(v.get(), "Telefone");
    QCOMPARE(v->tela, 0);
    auto *tabs = filho<QTabWidget>(v.get(), "tabWidget_2");
    // Emitting the signal runs the screen's handler with index 3 without changing the current tab.
    // The phone order must return to the counter, and the same index must appear in the audit
    // text.
    emit tabs->tabBarClicked(3);
    QCOMPARE(v->tela, 1);
    QCOMPARE(filho<QComboBox>(v.get(), "comboBox_atendimento")->currentText(), QString("Balcão"));
    QCOMPARE(m_db->contar("auditoria", "descricao='on_tabWidget_2_tabBarClicked: 3'"), 1);
}

void TstVendaFechamento::trocarCliente()
{
    auto v = abrir();
    v->cliente->idCliente = 40;
    v->cliente->idEndereco = 41;
    v->cliente->taxaEntrega = 8;
    escolherModo(v.get(), "Telefone");

    // No choice keeps the customer.
    v->cliente = Venda::EscolhaCliente();
    QTest::mouseClick(filho<QPushButton>(v.get(), "pushButton_alterarcadastro"), Qt::LeftButton);
    QCOMPARE(v->idCliente, 40);
    QCOMPARE(v->tela, 0);

    v->cliente->idCliente = 40;
    v->cliente->idEndereco = 41;
    v->cliente->taxaEntrega = 9.5;
    QTest::mouseClick(filho<QPushButton>(v.get(), "pushButton_alterarcadastro"), Qt::LeftButton);
    QCOMPARE(v->taxaEntrega, 9.5);
    // The label shows the fee with two decimals, so 9.5 reads "9.50", and the name stored as "Ana
    // Lima" appears in capitals.
    QCOMPARE(filho<QLabel>(v.get(), "label_valorentrega_2")->text(), QString("9.50"));
    QCOMPARE(filho<QLabel>(v.get(), "label_nomecliente_3")->text(), QString("ANA LIMA"));

    // A customer without an address sends the mode back to the counter.
    v->cliente->idEndereco = 0;
    // The address is cleared in the picker's answer and on the screen as well, so none is left
    // from either side.
    v->idEndereco = 0;
    QTest::mouseClick(filho<QPushButton>(v.get(), "pushButton_alterarcadastro"), Qt::LeftButton);
    QCOMPARE(v->tela, 1);
}

void TstVendaFechamento::comprasDoCliente()
{
    QVERIFY(m_db->exec("insert into pedido (id_cliente, total, status) values (40, 10.5, 16),"
                       " (40, 20, 16)"));
    auto v = abrir();
    // Adds up both orders, 10.5 and 20. A customer with no orders gives 0.
    QCOMPARE(v->totalComprasCliente(40), 30.5);
    QCOMPARE(v->totalComprasCliente(99), 0.0);
}

QTEST_MAIN(TstVendaFechamento)
#include "tst_vendafechamento.moc"
