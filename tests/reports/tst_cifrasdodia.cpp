// One day's money as every window shows it: the cash session screen, the
// courier settlement, the daily results, the sales screen's "Diários" and the
// sales analysis's order sums and billing with its Telegram text. Each
// window's lines add up to its own total, every total is what the day's sold
// orders were paid, the cash the session expects is what the drawer holds,
// and a courier carries only what is collected at the door. A sale on the
// customer's account counts on its own day with a line that takes what it
// did not bring in that day out of the day's money; paid on a later day, that
// day shows it as received for a sale of another day, and the first day's
// figures stay as they were.

#include "cifrasdodia/janelasdodia.h"

#include "cash/caixa.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "data/queryutility_pagamentos.h"
#include "data/queryutility_pedidos.h"
#include "delivery/pagtoentregador.h"
#include "sales/venda.h"
#include "support/filho.h"
#include "support/linhasconsulta.h"
#include "support/modaldriver.h"
#include "support/relatoriosteste.h"
#include "support/testdatabase.h"
#include "support/usuariosfixture.h"
#include "support/vendateste.h"

#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

const QDate kHoje(2026, 3, 10);

qint64 as(int hora, int minuto = 0)
{
    return QDateTime(kHoje, QTime(hora, minuto)).toSecsSinceEpoch();
}


// One happening of the day: the rows the screens write for it, what its order
// was paid (in cents) and the cash it puts into the drawer or takes out; what
// of it was paid online or on an account (the cash session counts neither);
// the order that goes out with the courier, and the change and the amount to
// collect he carries for it; how many sold orders it makes, what its order
// comes to when it is no sale (listed, but counted nowhere), and what a sale
// on the customer's account still owes at the day's end.
struct Evento {
    QStringList linhas;
    qint64 pago = 0;
    qint64 gaveta = 0;
    qint64 foraDoCaixa = 0;
    int despacho = 0;
    qint64 troco = 0;
    qint64 ticket = 0;
    int vendidos = 0;
    qint64 semVenda = 0;
    qint64 aReceber = 0;
};

QMap<QString, Evento> eventosDoDia()
{
    QMap<QString, Evento> e;
    const QString pedido = QStringLiteral(
        "insert into pedido (id_pedido, status, pagamento, id_cliente, id_endereco, id_mesa,"
        " user_entrada, user_caixa, id_caixa, user_entrega, total, entrega, desconto, servico,"
        " couvert, horario, horario_quitacao, nickname, obsfinal, correlationid, cpf) values"
        " (%1, %2, %3, %4, %5, %6, 'caio', 'caio', 3, '%7', %8, %9, %10, %11, %12, %13, %14,"
        " '', '', '', '')");
    const QString pagamento = QStringLiteral(
        "insert into formapagto (id_pedido, modopagto, valor, troco, id_bandeira, id_caixa, data)"
        " values (%1, %2, %3, %4, %5, 3, %6)");
    // A counter sale paid by card.
    e[QStringLiteral("balcão")] = {
        {pedido.arg(2001).arg(16).arg(2).arg(0).arg(0).arg(0).arg(QString()).arg(35).arg(0)
             .arg(0).arg(0).arg(0).arg(as(10)).arg(0),
         pagamento.arg(2001).arg(2).arg(35).arg(0).arg(901).arg(as(10))},
        3500, 0, 0, 0, 0, 0, 1};
    // Table 5: 42,50 with its 10 % fee and a cover charge of 10,00, paid with 60,00.
    e[QStringLiteral("mesa com taxa")] = {
        {QStringLiteral("insert into mesa (id_mesa, num_mesa, num_pessoas, abertura_mesa,"
                        " fechamento_mesa, block, taxaservico, couvert) values"
                        " (55, 5, 2, %1, %2, 1, 1, 1)").arg(as(11)).arg(as(12)),
         pedido.arg(2002).arg(16).arg(1).arg(0).arg(0).arg(55).arg(QStringLiteral("Mesa 5"))
             .arg(42.5).arg(0).arg(0).arg(4.25).arg(10).arg(as(11)).arg(0),
         pagamento.arg(2002).arg(1).arg(56.75).arg(60).arg(0).arg(as(12))},
        5675, 5675, 0, 0, 0, 0, 1};
    // Table 6: its fee waived and 2,00 off.
    e[QStringLiteral("mesa sem taxa")] = {
        {QStringLiteral("insert into mesa (id_mesa, num_mesa, num_pessoas, abertura_mesa,"
                        " fechamento_mesa, block, taxaservico, couvert) values"
                        " (66, 6, 3, %1, %2, 1, 0, 0)").arg(as(11)).arg(as(13)),
         pedido.arg(2003).arg(16).arg(1).arg(0).arg(0).arg(66).arg(QStringLiteral("Mesa 6"))
             .arg(30).arg(0).arg(2).arg(0).arg(0).arg(as(11)).arg(0),
         pagamento.arg(2003).arg(1).arg(28).arg(28).arg(0).arg(as(13))},
        2800, 2800, 0, 0, 0, 0, 1};
    // Table 8: 66,00 + 6,60, closed with its quantity promotion of 6,00 and a
    // voucher of 1,50 (the vouchers 7,50), 10 % off and 3,00 of credit
    // (discount 9,60): the closing books the vouchers inside the discount.
    e[QStringLiteral("mesa com promoção")] = {
        {QStringLiteral("insert into mesa (id_mesa, num_mesa, num_pessoas, abertura_mesa,"
                        " fechamento_mesa, block, taxaservico, couvert) values"
                        " (88, 8, 2, %1, %2, 1, 1, 0)").arg(as(12)).arg(as(13, 30)),
         pedido.arg(2012).arg(16).arg(1).arg(0).arg(0).arg(88).arg(QStringLiteral("Mesa 8"))
             .arg(66).arg(0).arg(17.1).arg(6.6).arg(0).arg(as(12)).arg(0),
         QStringLiteral("update pedido set voucher=7.5, desconto_promocao=6 where id_pedido=2012"),
         pagamento.arg(2012).arg(1).arg(55.5).arg(55.5).arg(0).arg(as(13, 30))},
        5550, 5550, 0, 0, 0, 0, 1};
    // A delivery with its fee of 8,00, delivered and settled.
    e[QStringLiteral("entrega com taxa")] = {
        {pedido.arg(2004).arg(16).arg(1).arg(40).arg(41).arg(0).arg(QStringLiteral("moto"))
             .arg(30).arg(8).arg(0).arg(0).arg(0).arg(as(14)).arg(0),
         pagamento.arg(2004).arg(1).arg(38).arg(50).arg(0).arg(as(14))},
        3800, 3800, 0, 0, 0, 0, 1};
    // The cashier's vale to a staff member; the manager's, with no cash
    // session, leaves no till.
    e[QStringLiteral("vale")] = {
        {QStringLiteral("insert into vale (id_usuario, id_caixa, valor, data, modo) values"
                        " (7, 3, 20, %1, 0), (7, 2, 15, %1, 0)").arg(as(15))},
        0, -2000};
    e[QStringLiteral("retirada")] = {
        {QStringLiteral("insert into retirada (id_user, valor, data, modo, descricao) values"
                        " (3, 30, %1, 1, 'banco')").arg(as(15, 30))},
        0, -3000};
    e[QStringLiteral("garçom")] = {
        {QStringLiteral("insert into pagtoentregador (id_entregador, id_caixa, user_caixa,"
                        " horario, valor) values (9, 3, 'caio', %1, 25)").arg(as(16))},
        0, -2500};
    // A delivery put on an open account and paid at the counter with 20,00
    // (change given there), still to go out.
    e[QStringLiteral("entrega paga")] = {
        {pedido.arg(2005).arg(2).arg(1).arg(40).arg(41).arg(0).arg(QString()).arg(14).arg(0)
             .arg(0).arg(0).arg(0).arg(as(16, 30)).arg(as(17)),
         pagamento.arg(2005).arg(1).arg(14).arg(20).arg(0).arg(as(17))},
        1400, 1400, 0, 2005, 0, 0, 1};
    // A delivery of 50,00 paid online: nothing to collect, no change.
    e[QStringLiteral("entrega paga online")] = {
        {pedido.arg(2006).arg(2).arg(32).arg(40).arg(41).arg(0).arg(QString()).arg(45).arg(5)
             .arg(0).arg(0).arg(0).arg(as(17, 10)).arg(0),
         pagamento.arg(2006).arg(32).arg(50).arg(0).arg(0).arg(as(17, 10))},
        5000, 0, 5000, 2006, 0, 0, 1};
    // A delivery of 30,00 charged to the customer's account ("Conta em
    // aberto"), not yet paid: a sale of the day, whose 30,00 the day did not
    // receive.
    e[QStringLiteral("entrega na conta")] = {
        {pedido.arg(2007).arg(2).arg(64).arg(40).arg(41).arg(0).arg(QString()).arg(30).arg(0)
             .arg(0).arg(0).arg(0).arg(as(17, 20)).arg(0)},
        0, 0, 0, 2007, 0, 0, 1, 0, 3000};
    // The same on the store's own payment mode for accounts (kind 64): its
    // payment is written with the sale, outside the drawer.
    e[QStringLiteral("entrega no modo conta")] = {
        {pedido.arg(2011).arg(2).arg(64).arg(40).arg(41).arg(0).arg(QString()).arg(25).arg(0)
             .arg(0).arg(0).arg(0).arg(as(17, 25)).arg(0),
         pagamento.arg(2011).arg(64).arg(25).arg(0).arg(0).arg(as(17, 25))},
        2500, 0, 2500, 2011, 0, 0, 1};
    // A delivery of 50,00: 30,00 paid online, 20,00 in cash at the door with a
    // 50,00 note: the courier takes 30,00 of change and collects 20,00.
    e[QStringLiteral("entrega dividida")] = {
        {pedido.arg(2008).arg(2).arg(16).arg(40).arg(41).arg(0).arg(QString()).arg(45).arg(5)
             .arg(0).arg(0).arg(0).arg(as(17, 30)).arg(0),
         pagamento.arg(2008).arg(32).arg(30).arg(0).arg(0).arg(as(17, 30)),
         pagamento.arg(2008).arg(1).arg(20).arg(50).arg(0).arg(as(17, 30))},
        5000, 2000, 3000, 2008, 3000, 2000, 1};
    // Table 7: 40,00 and its 4,00 fee paid, then cancelled: the cancellation
    // took its payment away, and it is no sale.
    e[QStringLiteral("mesa cancelada")] = {
        {QStringLiteral("insert into mesa (id_mesa, num_mesa, num_pessoas, abertura_mesa,"
                        " fechamento_mesa, block, taxaservico, couvert) values"
                        " (77, 7, 2, %1, %2, 1, 1, 0)").arg(as(12)).arg(as(12, 40)),
         pedido.arg(2009).arg(32).arg(1).arg(0).arg(0).arg(77).arg(QStringLiteral("Mesa 7"))
             .arg(40).arg(0).arg(0).arg(4).arg(0).arg(as(12)).arg(0)},
        0, 0, 0, 0, 0, 0, 0, 4400};
    // A marketplace order paid online, still waiting to be accepted: neither
    // it nor its payment counts yet.
    e[QStringLiteral("pedido aguardando")] = {
        {pedido.arg(2010).arg(128).arg(32).arg(40).arg(41).arg(0).arg(QString()).arg(55).arg(5)
             .arg(0).arg(0).arg(0).arg(as(17, 40)).arg(0),
         pagamento.arg(2010).arg(32).arg(60).arg(0).arg(0).arg(as(17, 40))},
        0, 0, 0, 0, 0, 0, 0, 6000};
    return e;
}

} // namespace

class TstCifrasDoDia : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void todasAsJanelas_data();
    void todasAsJanelas();
    void contaPagaEmOutroDia_data();
    void contaPagaEmOutroDia();

private:
    void despachar(const QList<int> &pedidos);
    FixtureVenda m_venda;
    TestDatabase *m_db = nullptr;
    std::unique_ptr<JanelasDoDia> m_janelas;
};

void TstCifrasDoDia::initTestCase()
{
    QString erro;
    QVERIFY2(m_venda.iniciar(true, &erro), qPrintable(erro));
    m_db = m_venda.db();
    QVERIFY2(carregarUsuariosFicticios(&erro), qPrintable(erro));
    QVERIFY(m_db->exec(JanelasDoDia::linhasDaLoja()));
    QVERIFY(m_db->exec(QStringList{
        "insert into usuario (id_usuario, username, nome, email, tipo, password, ativo) values"
        " (8, 'moto', 'Moto Boy', '', 16, md5('x'), 1),"
        " (9, 'gabi', 'Gabi Garçom', '', 64, md5('x'), 1)",
        "insert into endereco (id_endereco, id_cliente, rua, numero, bairro) values"
        " (41, 40, 'Rua X', '12', 'Centro')",
        "insert into config (tag, valor) values (63, 'CEPNOVO')"}));
    m_janelas.reset(new JanelasDoDia(&m_venda));
    QVERIFY(m_janelas->ok());
}

void TstCifrasDoDia::init()
{
    QVERIFY(m_db->exec(QStringList{
        "delete from pedido", "delete from formapagto", "delete from mesa", "delete from vale",
        "delete from retirada", "delete from pagtoentregador", "delete from transferencia",
        "delete from fechamentocaixa", "delete from caixa",
        // Caio's session, opened at 9:00 with 200,00 in the drawer.
        "insert into caixa (id_usuario, data, valor_abertura) values (3, 0, 200)",
        QStringLiteral("insert into fechamentocaixa (id_usuario, horario, hor_abertura, abertura,"
                       " id_gerente, user_gerente) values (3, %1, %1, 200, 0, '')")
            .arg(as(9))}));
    m_venda.sessao(QDateTime(kHoje, QTime(18, 0)));
    gNomeUsuario = QStringLiteral("Caio Caixa");
}

void TstCifrasDoDia::cleanup()
{
    gTelegramUsuario.clear();
    m_venda.limpar();
}

// The deliveries go out together with the courier from the sales screen.
void TstCifrasDoDia::despachar(const QList<int> &pedidos)
{
    auto v = m_venda.tela();
    QTest::mouseClick(filho<QPushButton>(v.get(), "pushButton_buscapedido"), Qt::LeftButton);
    QTableView *lista = filho<QTableView>(v.get(), "tableView_buscapedido");
    for (int id : pedidos) {
        int linha = -1;
        for (int r = 0; r < lista->model()->rowCount(); ++r)
            if (lista->model()->index(r, 0).data().toInt() == id)
                linha = r;
        QVERIFY2(linha >= 0, qPrintable(QString::number(id)));
        lista->selectionModel()->select(lista->model()->index(linha, 0),
                                        QItemSelectionModel::Select);
    }
    auto *combo = filho<QComboBox>(v.get(), "comboBox_entregador");
    const int i = combo->findText(QStringLiteral("moto"));
    QVERIFY(i > 0);
    ModalDriver driver;
    driver.responderTexto(QStringLiteral("Sim"));
    combo->setCurrentIndex(i);
    QMetaObject::invokeMethod(combo, "activated", Q_ARG(QString, combo->itemText(i)));
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    for (int id : pedidos)
        QCOMPARE(m_db->valor(QStringLiteral("select status from pedido where id_pedido=%1").arg(id))
                     .toInt(),
                 8);
}


void TstCifrasDoDia::todasAsJanelas_data()
{
    QTest::addColumn<QStringList>("eventos");
    const QStringList todos = eventosDoDia().keys();
    for (const QString &e : todos)
        QTest::newRow(qPrintable(e)) << QStringList{e};
    QTest::newRow("o dia inteiro") << todos;
}

void TstCifrasDoDia::todasAsJanelas()
{
    QFETCH(QStringList, eventos);
    const QMap<QString, Evento> dia = eventosDoDia();
    qint64 pago = 0, gaveta = 20000, foraDoCaixa = 0, troco = 0, ticket = 0, aReceber = 0;
    int vendidos = 0;
    QList<int> despachos;
    QList<QVariantList> transferencias;
    for (const QString &nome : eventos) {
        const Evento &e = dia[nome];
        QVERIFY(m_db->exec(e.linhas));
        pago += e.pago;
        gaveta += e.gaveta;
        foraDoCaixa += e.foraDoCaixa;
        troco += e.troco;
        ticket += e.ticket;
        vendidos += e.vendidos;
        aReceber += e.aReceber;
        if (e.despacho)
            despachos << e.despacho;
        if (e.troco || e.ticket)
            transferencias << QVariantList{e.despacho, e.troco / 100.0, e.ticket / 100.0};
    }
    std::sort(despachos.begin(), despachos.end());
    if (!despachos.isEmpty()) {
        despachar(despachos);
        if (QTest::currentTestFailed())
            return;
    }
    // Only what is collected at the door goes with the courier.
    QCOMPARE(linhas("select id_pedido, valor, total from transferencia order by id_pedido"),
             transferencias);

    {   // The cash screen: the day's sales, its own lines, the couriers, the drawer.
        ModalDriver driver;
        if (!despachos.isEmpty())
            driver.responder(QMessageBox::Ok);   // the orders still out
        Caixa caixa(nullptr);
        QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(centavosDe(&caixa, "label_dinheiro") + centavosDe(&caixa, "label_cartao")
                     + centavosDe(&caixa, "label_pix"),
                 pago - foraDoCaixa);
        QCOMPARE(centavosDe(&caixa, "label_abertura") + pago - foraDoCaixa,
                 centavosDe(&caixa, "label_subtotal"));
        QCOMPARE(centavosDe(&caixa, "label_subtotal") - centavosDe(&caixa, "label_pagtodinheiro")
                     - centavosDe(&caixa, "label_retirada"),
                 centavosDe(&caixa, "label_totalparcial"));
        QCOMPARE(centavosDe(&caixa, "label_total_entrega"), -troco);
        QCOMPARE(centavosDe(&caixa, "label_total_ticket"), -ticket);
        QCOMPARE(centavosDe(&caixa, "label_total_entregadores"), -troco - ticket);
        QCOMPARE(centavosDe(&caixa, "label_saldo"),
                 centavosDe(&caixa, "label_totalparcial") - troco - ticket);
        // The cash the session expects in the drawer.
        QCOMPARE(centavosDe(&caixa, "label_abertura") + centavosDe(&caixa, "label_dinheiro")
                     - centavosDe(&caixa, "label_pagtodinheiro")
                     - centavosDe(&caixa, "label_retirada"),
                 gaveta);
    }

    {   // The courier settlement: what the courier took and has to bring back.
        PagtoEntregador acerto;
        acerto.LerValorEntrega(nullptr, as(9));
        const QAbstractItemModel *m = filho<QTableView>(&acerto, "tableView_transf")->model();
        qint64 levou[2] = {};
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->index(r, 3).data().toInt() == 8)
                for (int c : {0, 1})
                    levou[c] = qRound64(m->index(r, 1 + c).data().toDouble() * 100);
        QCOMPARE(levou[0], troco);
        QCOMPARE(levou[1], ticket);
    }

    m_janelas->diarios(pago, kHoje);
    if (QTest::currentTestFailed())
        return;
    m_janelas->analise(pago, pago - foraDoCaixa, vendidos, aReceber, 0, kHoje);
}

// A sale on the customer's account: its order row as the bill's closing
// wrote it, and what was paid on it that day.
struct VendaNaConta {
    int id = 0;
    int mesa = 0;   // 0 for a counter sale
    double total = 0, servico = 0, desconto = 0, voucher = 0, adiantado = 0;
    QDate dia;
    double couvert = 0;
    QTime hora = QTime(11, 0);
};
Q_DECLARE_METATYPE(VendaNaConta)
using Contas = QList<VendaNaConta>;

namespace {

const QDate kDia1 = kHoje;
const QDate kDia3 = kHoje.addDays(2);

qint64 em(const QDate &dia, int hora, int minuto = 0)
{
    return QDateTime(dia, QTime(hora, minuto)).toSecsSinceEpoch();
}

} // namespace

void TstCifrasDoDia::contaPagaEmOutroDia_data()
{
    QTest::addColumn<Contas>("contas");
    QTest::addColumn<qint64>("aReceberDia1");
    QTest::addColumn<qint64>("vendaDia3");   // sold on day 3, on the account too
    QTest::addColumn<QDateTime>("pagoEm");    // the paying day ("day 3") and time
    const QDateTime dia3(kDia3, QTime(15, 0));
    // A counter sale books its voucher inside its discount; a table's bill
    // charged to the account keeps it apart.
    QTest::newRow("balcão na conta") << Contas{{3002, 0, 50, 0, 0, 0, 0, kDia1}} << qint64(5000)
                                    << qint64(0) << dia3;
    QTest::newRow("balcão com voucher na conta")
        << Contas{{3002, 0, 48, 0, 10, 10, 0, kDia1}} << qint64(3800) << qint64(0) << dia3;
    QTest::newRow("mesa com adiantamento na conta")
        << Contas{{3002, 3, 50, 5, 0, 0, 20, kDia1}} << qint64(3500) << qint64(0) << dia3;
    QTest::newRow("mesa com desconto e voucher na conta")
        << Contas{{3002, 4, 100, 10, 5, 15, 0, kDia1}} << qint64(9000) << qint64(0) << dia3;
    // The promotion among the voucher, the credit inside the discount; the
    // cover on the bill.
    QTest::newRow("mesa com promoção, desconto, voucher e crédito na conta")
        << Contas{{3002, 4, 66, 6.6, 9.6, 7.5, 0, kDia1}} << qint64(5550) << qint64(0) << dia3;
    QTest::newRow("mesa com couvert na conta")
        << Contas{{3002, 4, 66, 6.6, 0, 6, 0, kDia1, 10}} << qint64(7660) << qint64(0) << dia3;
    // Paid together with one charged on the paying day: each order its own
    // payment.
    QTest::newRow("duas contas pagas juntas")
        << Contas{{3002, 0, 50, 0, 0, 0, 0, kDia1}, {3003, 0, 38, 0, 0, 0, 0, kDia3}}
        << qint64(5000) << qint64(3800) << dia3;
    // Late at night and paid the next morning: on a database server that
    // keeps another zone (UTC) both fall on one server day; each counts on
    // the station's day.
    QTest::newRow("balcão na conta às 23:30, paga às 10:00 do dia seguinte")
        << Contas{{3002, 0, 40, 0, 0, 0, 0, kDia1, 0, QTime(23, 30)}} << qint64(4000) << qint64(0)
        << QDateTime(kDia1.addDays(1), QTime(10, 0));
}

// Day 1: a sale paid in cash and a sale on the customer's account. Day 3:
// the account is paid in cash. Every window of day 1 reads the same on day 1
// and on day 3; on each day the lines add up to the day's money, which is
// what the cash screen counts.
void TstCifrasDoDia::contaPagaEmOutroDia()
{
    QFETCH(Contas, contas);
    QFETCH(qint64, aReceberDia1);
    QFETCH(qint64, vendaDia3);
    QFETCH(QDateTime, pagoEm);
    const QDate diaPago = pagoEm.date();
    m_venda.sessao(QDateTime(kDia1, QTime(8, 0)));
    const QString pedido = QStringLiteral(
        "insert into pedido (id_pedido, status, pagamento, id_cliente, id_mesa, user_caixa,"
        " id_caixa, total, entrega, desconto, voucher, servico, couvert, horario, nickname,"
        " obsfinal, correlationid, cpf) values (%1, 16, %2, 40, %3, 'caio', 3, %4, 0, %5, %6,"
        " %7, %9, %8, '', '', '', '')");
    const QString pagamento = QStringLiteral(
        "insert into formapagto (id_pedido, modopagto, valor, troco, id_bandeira, id_caixa, data)"
        " values (%1, 1, %2, 0, 0, 3, %3)");
    auto lancar = [&](const QDate &dia) {
        for (const VendaNaConta &c : contas) {
            if (c.dia != dia)
                continue;
            QStringList linhas;
            if (c.mesa)
                linhas << QStringLiteral("insert into mesa (id_mesa, num_mesa, num_pessoas,"
                                         " abertura_mesa, fechamento_mesa, block, taxaservico,"
                                         " couvert) values (%1, %1, 2, %2, %3, 1, 1, 0)")
                              .arg(c.id).arg(em(dia, 11)).arg(em(dia, 13));
            linhas << pedido.arg(c.id).arg(64).arg(c.mesa ? c.id : 0).arg(c.total)
                          .arg(c.desconto).arg(c.voucher).arg(c.servico)
                          .arg(em(dia, c.hora.hour(), c.hora.minute()))
                          .arg(c.couvert);
            if (c.adiantado > 0)
                linhas << pagamento.arg(c.id).arg(c.adiantado).arg(em(dia, 12));
            QVERIFY(m_db->exec(linhas));
        }
    };
    // The cash sale of day 1.
    QVERIFY(m_db->exec(QStringList{
        pedido.arg(3001).arg(1).arg(0).arg(30).arg(0).arg(0).arg(0).arg(em(kDia1, 10)).arg(0),
        pagamento.arg(3001).arg(30).arg(em(kDia1, 10))}));
    lancar(kDia1);
    if (QTest::currentTestFailed())
        return;
    qint64 adiantado = 0;
    for (const VendaNaConta &c : contas)
        if (c.dia == kDia1)
            adiantado += qRound64(c.adiantado * 100);
    const qint64 dinheiroDia1 = 3000 + adiantado;
    const int vendidosDia1 = 1 + int(std::count_if(contas.begin(), contas.end(),
                                                   [](const VendaNaConta &c) { return c.dia == kDia1; }));

    m_venda.sessao(QDateTime(kDia1, QTime(18, 0)));
    m_janelas->caixa(dinheiroDia1);
    const QStringList diariosDia1 = m_janelas->diarios(dinheiroDia1, kDia1);
    if (QTest::currentTestFailed())
        return;
    const QStringList analiseDia1 =
        m_janelas->analise(dinheiroDia1, dinheiroDia1, vendidosDia1, aReceberDia1, 0, kDia1);
    if (QTest::currentTestFailed())
        return;

    // Day 3: the day-1 session signed off, a new one opened; the account is
    // paid in cash as "Abertos" pays it (each order what it owed).
    m_venda.sessao(QDateTime(diaPago, QTime(9, 0)));
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("update fechamentocaixa set horario=%1, id_gerente=3, user_gerente='caio'")
            .arg(em(kDia1, 23)),
        QStringLiteral("insert into fechamentocaixa (id_usuario, horario, hor_abertura, abertura,"
                       " id_gerente, user_gerente) values (3, %1, %1, 200, 0, '')")
            .arg(em(diaPago, 9))}));
    lancar(diaPago);
    m_venda.sessao(pagoEm);
    double devido = 0;
    for (const VendaNaConta &c : contas) {
        const double conta = c.total + c.servico + c.couvert - c.desconto
                             - (c.mesa ? c.voucher : 0) - c.adiantado;
        devido += conta;
        QCOMPARE(QueryUtility::PagarContaSe(c.id, 3, QStringLiteral("caio"), 1), Quitacao::Feita);
        QVERIFY(QueryUtility::GravaFormaPagto(nullptr, c.id, 1, {conta}, {0}, {1}, {0}, {3},
                                              {Relogio::agoraSegundos()}));
    }
    const qint64 dinheiroDia3 = qRound64(devido * 100);

    m_venda.sessao(QDateTime(diaPago, QTime(18, 0)));
    // Day 1 read again: nothing moved.
    QCOMPARE(m_janelas->diarios(dinheiroDia1, kDia1), diariosDia1);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(m_janelas->analise(dinheiroDia1, dinheiroDia1, vendidosDia1, aReceberDia1, 0, kDia1),
             analiseDia1);
    if (QTest::currentTestFailed())
        return;
    // Day 3: received for an account, not sold (but for the sale of the day).
    m_janelas->caixa(dinheiroDia3);
    m_janelas->diarios(dinheiroDia3, diaPago);
    if (QTest::currentTestFailed())
        return;
    m_janelas->analise(dinheiroDia3, dinheiroDia3, vendaDia3 ? 1 : 0, 0, dinheiroDia3 - vendaDia3,
                       diaPago);
}

QTEST_MAIN(TstCifrasDoDia)
#include "tst_cifrasdodia.moc"
