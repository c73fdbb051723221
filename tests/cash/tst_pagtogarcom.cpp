/*
 * Checks the screen on which a cashier pays waiters their share of the service fee, against a real
 * test database and a fixed clock. Tests write bills, payments and sessions as table rows, open
 * PagtoGarcom for a session start, and read its labels or drive its combo box, keypad and message
 * boxes through ModalDriver. Small cases pin the fee arithmetic first; later ones pin which
 * session owns a fee when bills are changed, cancelled, split or closed around a session's limits.
 * The clock and the logged cashier are globals, so init resets the cashier before every test row
 * and tests that move the clock put it back to kAgora.
 */
#include "cash/pagtogarcom.h"
#include "cash/taxagarcom.h"
#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "data/alteracaopagamento.h"
#include "data/cancelamentopedido.h"
#include "data/queryutility_caixa.h"
#include "support/estacaologada.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/respostasdialogos.h"
#include "support/testdatabase.h"
#include "support/usuariosfixture.h"

#include <QComboBox>
#include <QScopeGuard>
#include <QLabel>
#include <QTableView>
#include <QTest>

#include <memory>

namespace {
// The clock stands at 22:00, four hours after kInicio, so rows written a few seconds after the
// session start are already in the past when a screen reads them.
const QDateTime kAgora(QDate(2024, 3, 5), QTime(22, 0));
const qint64 kInicio = QDateTime(QDate(2024, 3, 5), QTime(18, 0)).toSecsSinceEpoch();
// These ids must match the users: 20, 23 and 24 are inserted by initTestCase, and 3 is the cashier
// that init logs in and that pedido writes as a literal.
const int kWal = 20, kZeca = 23;
const int kCaio = 3, kLia = 24;

// Seconds since the epoch for a local time `dia` days after 5 March 2024. em(1, 0, 10) is 00:10 on
// 6 March, which lets the midnight cases share one base date.
qint64 em(int dia, int h, int m = 0)
{
    return QDateTime(QDate(2024, 3, 5).addDays(dia), QTime(h, m)).toSecsSinceEpoch();
}

// "Alterar pagamento" of the order's `pago` to one card payment.
AlteracaoPagamento emCartao(int idPedido, double pago)
{
    // The four lists run in parallel, one entry per payment, so they must keep the same length.
    // idCaixa is left for the caller, because the tests differ in which cashier makes the change.
    AlteracaoPagamento a;
    a.idPedido = idPedido;
    a.pagoLido = centavos(pago);
    a.valores = {pago};
    a.trocos = {0.0};
    a.modos = {2};
    a.bandeiras = {0};
    a.modoPagto = 2;
    return a;
}
}

// Bills come from two helpers. `pedido` takes several payments at offsets from kInicio, all under
// cashier 3, and `conta` takes one payment with its own cashier and closing time. Session tests
// use `conta` with `abrirSessao`; the simpler ones pass a start straight to the screen without a
// session row.
class TstPagtoGarcom : public TesteEstacao
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void parcela_data();
    void parcela();
    void taxaConfig_data();
    void taxaConfig();
    void totalLiquido_data();
    void totalLiquido();
    void soGarconsAtivos();
    void pagarGarcom();
    void recusas_data();
    void recusas();
    void nadaARestar();
    void taxaDoMarketplace();
    void parteAntesDoInicio_data();
    void parteAntesDoInicio();
    void duasSessoes_data();
    void duasSessoes();
    void meiaNoite();
    void entreSessoes_data();
    void entreSessoes();

private:
    // A table bill: `caixa` closed it at `fechada`, paid in one row of `modo`.
    void conta(int id, double total, double servico, int caixa, qint64 fechada, int modo = 1);
    void abrirSessao(int caixa, qint64 abertura);
    void logar(int caixa);
    // The session's figures as its screen shows them: "total/restante".
    QString taxas(int caixa, qint64 abertura);
    // Pays through the screen of the logged cashier's session: `valor` typed
    // on the keypad (empty: no keypad expected), the last box answered with
    // "Sim" or Ok; the boxes' texts.
    QString pagarNaTela(qint64 abertura, int idGarcom, const QString &valor, bool pergunta);

private:
    // Table bill `id` closed by caio (table id + 100) at its last payment:
    // order id, total, fee; then payments as (kind, amount, seconds after the start)
    void pedido(int id, double total, double servico, const QList<QVariantList> &pagamentos,
                double desconto = 0);
    QString escolher(PagtoGarcom &tela, int idGarcom, ModalDriver &driver);
};

void TstPagtoGarcom::initTestCase()
{
    // This must come first: m_db and m_estacao are used by everything after it. The user rows are
    // added once and survive init, which clears only bills, payments, tables, sessions and the
    // card fee setting.
    QVERIFY2(abrirEstacaoComEquipe(QStringLiteral("caixa1")), qPrintable(m_estacao->erro()));
    // Each user covers one case of the waiter list: 64 is an active waiter, 68 is 64 + 4, Yan has
    // 64 but is inactive, and Lia has 4 alone. Only Wal and Zeca are expected in the combo box.
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into usuario (id_usuario, username, nome, tipo, password, ativo) values "
        "(20,'wal','Wal Garçom',64,'',1),(21,'xu','Xu Duplo',68,'',1),"
        "(22,'yan','Yan Inativo',64,'',0),(23,'zeca','Zeca Garçom',64,'',1),"
        "(24,'lia','Lia Caixa',4,'',1)")));
    Relogio::fixar(kAgora);
}

// Qt Test calls this before every data row as well as every test, so rows can reuse ids such as
// order 1 and count whole tables without seeing what an earlier row wrote.
void TstPagtoGarcom::init()
{
    // Config tag 60 holds the card fee in percent. It is deleted and put back as 5, the rate
    // behind every card figure below: 10.00 of fee paid by card is worth 9.50.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("delete from pedido"), QStringLiteral("delete from formapagto"),
        QStringLiteral("delete from pagtoentregador"), QStringLiteral("delete from mesa"),
        QStringLiteral("delete from fechamentocaixa"),
        QStringLiteral("delete from config where tag=60"),
        QStringLiteral("insert into config (tag, valor) values (60, '5')")}));
    QVERIFY(m_estacao->limparImpressao());
    QVERIFY(m_estacao->impressora(7, QStringLiteral("garcom"), QStringLiteral("Garçom"), 9));
    // Tests that call logar leave another cashier in these globals, so they are set to caio again
    // here; pagarNaTela and the direct setDados calls depend on them.
    gHostName = QStringLiteral("caixa1");
    gIdUsuario = 3;
    gUsername = QStringLiteral("caio");
}

// The order gets its own table, id + 100, and both rows are needed because the closing time lives
// in mesa, not in pedido. The table opens an hour before the session start.
void TstPagtoGarcom::pedido(int id, double total, double servico,
                            const QList<QVariantList> &pagamentos, double desconto)
{
    // The closing time is the latest payment, but never earlier than kInicio. Payments at 10 and
    // 20 seconds close the table at 20, while one at -600 still gives kInicio, so a bill closed
    // before the session needs its mesa row written separately.
    qint64 fechada = kInicio;
    for (const QVariantList &p : pagamentos)
        fechada = qMax(fechada, kInicio + p[2].toLongLong());
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into pedido (id_pedido, total, servico, desconto, id_caixa, id_mesa)"
                       " values (%1, %2, %3, %4, 3, %5)")
            .arg(id).arg(total).arg(servico).arg(desconto).arg(id + 100),
        QStringLiteral("insert into mesa (id_mesa, num_mesa, abertura_mesa, fechamento_mesa, num_pessoas)"
                       " values (%1, %2, %3, %4, 2)").arg(id + 100).arg(id).arg(kInicio - 3600).arg(fechada)}));
    // One formapagto row per payment, each with its own moment. The first value is the payment
    // kind, 1 for cash and 2 for card in these tests.
    for (const QVariantList &p : pagamentos)
        QVERIFY(m_db->exec(QStringLiteral("insert into formapagto (id_pedido, modopagto, valor, data, id_caixa) "
                                          "values (%1, %2, %3, %4, 3)")
                               .arg(id).arg(p[0].toInt()).arg(p[1].toDouble())
                               .arg(kInicio + p[2].toLongLong())));
}

// Picks a waiter and lets the driver answer what follows. Failures come back as text, because
// QVERIFY does a plain return and cannot be used in a function with a result; the caller's
// QCOMPARE then shows the reason.
QString TstPagtoGarcom::escolher(PagtoGarcom &tela, int idGarcom, ModalDriver &driver)
{
    auto *combo = filho<QComboBox>(&tela, "comboBox_garcom");
    const int i = combo->findData(idGarcom);
    if (i < 0)
        return QStringLiteral("garçom não oferecido");
    combo->setCurrentIndex(i);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
    // the signal is sent by hand after the index is set.
    emit combo->activated(i);
    // aguardar has to finish before the texts are read; a dialog that was expected but did not
    // come, or one without an answer, is reported in place of the texts.
    if (!driver.aguardar() || !driver.ok())
        return driver.relatorio();
    QStringList textos = driver.textos();
    textos.removeAll(QString());   // the keypad has no text
    return textos.join(QLatin1Char('|'));
}

void TstPagtoGarcom::parcela_data()
{
    // `servico` is the bill's fee, `pago` one payment, `conta` what the whole bill comes to, and
    // `taxa` the card percentage. The expected share is servico * pago / conta, less the
    // percentage when paid by card.
    QTest::addColumn<double>("servico");
    QTest::addColumn<double>("pago");
    QTest::addColumn<double>("conta");
    QTest::addColumn<bool>("cartao");
    QTest::addColumn<int>("taxa");
    QTest::addColumn<double>("parcela");
    QTest::newRow("dinheiro inteiro") << 10. << 110. << 110. << false << 5 << 10.;
    QTest::newRow("cartão") << 10. << 110. << 110. << true << 5 << 9.5;
    // Half the bill carries half the fee, 10 * 55 / 110 = 5.00, and the card takes 5% of that
    // share, leaving 4.75.
    QTest::newRow("metade em cartão") << 10. << 55. << 110. << true << 5 << 4.75;
    QTest::newRow("sem taxa de cartão") << 10. << 110. << 110. << true << 0 << 10.;
    // The voucher has paid the items, so the bill is down to the fee itself: 4 * 4 / 4 = 4.00, the
    // whole fee.
    QTest::newRow("voucher cobre os itens") << 4. << 4. << 4. << false << 0 << 4.;
    QTest::newRow("metade de desconto") << 10. << 60. << 60. << false << 0 << 10.;
    // A bill of zero must give a share of zero, since dividing by it would have no usable result.
    QTest::newRow("conta sem valor") << 10. << 5. << 0. << false << 0 << 0.;
}

void TstPagtoGarcom::parcela()
{
    QFETCH(double, servico);
    QFETCH(double, pago);
    QFETCH(double, conta);
    QFETCH(bool, cartao);
    QFETCH(int, taxa);
    QFETCH(double, parcela);
    QCOMPARE(parcelaTaxaServico(servico, pago, conta, cartao, taxa), parcela);
}

void TstPagtoGarcom::taxaConfig_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("taxa");
    QTest::newRow("inteiro") << "5" << 5;
    QTest::newRow("vazio") << "" << 0;
    // Only a whole number is accepted. "2.5" is not cut down to 2; like empty text or letters, it
    // means no card fee.
    QTest::newRow("decimal") << "2.5" << 0;
    QTest::newRow("letras") << "x" << 0;
}

void TstPagtoGarcom::taxaConfig()
{
    QFETCH(QString, texto);
    QFETCH(int, taxa);
    QCOMPARE(taxaCartaoConfig(texto), taxa);
}

void TstPagtoGarcom::totalLiquido_data()
{
    QTest::addColumn<QList<QVariantList>>("pagamentos");
    QTest::addColumn<double>("total");
    QTest::addColumn<double>("servico");
    QTest::addColumn<QString>("liquido");
    QTest::addColumn<double>("desconto");
    QTest::newRow("dinheiro") << QList<QVariantList>{{1, 110, 10}} << 100.0 << 10.0 << "10.00" << 0.0;
    QTest::newRow("cartão") << QList<QVariantList>{{2, 110, 10}} << 100.0 << 10.0 << "9.50" << 0.0;
    QTest::newRow("cheque conta como cartão") << QList<QVariantList>{{4, 110, 10}} << 100.0 << 10.0 << "9.50" << 0.0;
    // The shares are worked out per payment and then added: 5.00 in cash plus 5.00 less 5% on the
    // card, 4.75, makes 9.75.
    QTest::newRow("meio a meio") << QList<QVariantList>{{1, 55, 10}, {2, 55, 11}} << 100.0 << 10.0 << "9.75" << 0.0;
    // Thousands are grouped in the formatted columns; the fee is worked out from the raw amounts.
    QTest::newRow("acima de mil") << QList<QVariantList>{{1, 1650, 10}} << 1500.0 << 150.0 << "150.00" << 0.0;
    // Closed in the session's first second: its money is the session's, so is its fee.
    QTest::newRow("no segundo do início") << QList<QVariantList>{{1, 110, 0}} << 100.0 << 10.0 << "10.00" << 0.0;
    // A discount or voucher on the items leaves the fee whole.
    QTest::newRow("voucher cobre os itens") << QList<QVariantList>{{1, 4, 10}} << 40.0 << 4.0 << "4.00" << 40.0;
    // The share is taken against the bill after the discount, 100 + 10 - 50 = 60, so paying 60
    // earns the full 10.00. Against the undiscounted 110 it would come to only 5.45.
    QTest::newRow("metade de desconto") << QList<QVariantList>{{1, 60, 10}} << 100.0 << 10.0 << "10.00" << 50.0;
    // Each part is half of the discounted 60.00 and brings 5.00, so paying in parts gives the same
    // fee as paying at once.
    QTest::newRow("em partes com desconto") << QList<QVariantList>{{1, 30, 10}, {1, 30, 20}} << 100.0 << 10.0 << "10.00" << 50.0;
}

void TstPagtoGarcom::totalLiquido()
{
    QFETCH(QList<QVariantList>, pagamentos);
    QFETCH(double, total);
    QFETCH(double, servico);
    QFETCH(QString, liquido);
    QFETCH(double, desconto);
    pedido(1, total, servico, pagamentos, desconto);
    pedido(2, 50, 0, {{1, 50, 10}});   // no service fee: not counted
    PagtoGarcom tela;
    QCOMPARE(tela.windowTitle(), QStringLiteral("Pagamento de Garçom"));
    // setDados takes the session start as int seconds and fills the labels. With no cashier given,
    // it works for the logged one.
    tela.setDados(nullptr, int(kInicio));
    QCOMPARE(filho<QLabel>(&tela, "label_taxacartao")->text(), QStringLiteral("Taxa adm. de Cartão:5%"));
    QCOMPARE(filho<QLabel>(&tela, "label_abertura")->text(), QStringLiteral("Abertura de caixa: 05/03/24 18:00"));
    // With nothing paid to waiters yet, total and remainder are equal. The two labels differ in
    // spacing: only the second has a space after "R$", which `taxas` relies on when it cuts the
    // numbers out.
    QCOMPARE(filho<QLabel>(&tela, "label_totalPagto")->text(), "Total Taxa (líquido): R$" + liquido);
    QCOMPARE(filho<QLabel>(&tela, "label_restante")->text(), "Restante a pagar: R$ " + liquido);
}

void TstPagtoGarcom::soGarconsAtivos()
{
    PagtoGarcom tela;
    auto *combo = filho<QComboBox>(&tela, "comboBox_garcom");
    QStringList l;
    for (int i = 0; i < combo->count(); ++i)
        l << combo->itemText(i);
    QCOMPARE(l, (QStringList{"Escolha o garçom", "Wal Garçom", "Zeca Garçom"}));
    // The prompt entry carries id 0, which belongs to no waiter inserted here.
    QCOMPARE(combo->itemData(0).toInt(), 0);
}

void TstPagtoGarcom::pagarGarcom()
{
    // Brings 10.00 of fee. The earlier payment of 4.00, stamped exactly at kInicio, must neither
    // lower that figure nor make Wal look already paid, so the remainder after the next 4.00 is
    // 6.00 and not 2.00.
    pedido(1, 100, 10, {{1, 110, 10}});
    // A payment to a waiter before the session start does not count.
    QVERIFY(m_db->exec(QStringLiteral("insert into pagtoentregador (id_entregador, id_caixa, user_caixa, horario, "
                                      "valor) values (20, 3, 'caio', %1, 4)").arg(kInicio)));
    PagtoGarcom tela;
    tela.setDados(nullptr, int(kInicio));
    tela.show();

    {
    ModalDriver driver;
    // Answers are queued in the order the dialogs appear: the keypad first, then the question.
    driver.responderDialogo([](QWidget *w) {
        Relogio::avancar(5);   // the receipt keeps the time noted before the keypad
        digitarKeypad("4")(w);
    });
    driver.responderTexto("Sim");
    QCOMPARE(escolher(tela, kWal, driver), QStringLiteral("Confirma pagamento de R$ 4,00 a Wal Garçom?"));
    QCOMPARE(driver.titulos().last(), QStringLiteral("Pagamento Garçom"));
    // The strict comparison leaves out the older row at kInicio, so exactly one new payment is
    // counted.
    QCOMPARE(m_db->contar("pagtoentregador", "horario > " + QString::number(kInicio)), 1);
    const int id = m_db->valor("select id_pagtoentregador from pagtoentregador where horario>"
                               + QString::number(kInicio)).toInt();
    // The payment row takes the time after the keypad, kAgora + 5, while the print job checked
    // next carries kAgora. Moving the clock inside the keypad answer is what tells the two
    // readings apart.
    QCOMPARE(m_db->valor(QStringLiteral("select concat(id_entregador,'/',id_caixa,'/',user_caixa,'/',valor,'/',horario) "
                                        "from pagtoentregador where id_pagtoentregador=%1").arg(id)).toString(),
             QStringLiteral("20/3/caio/4/%1").arg(kAgora.toSecsSinceEpoch() + 5));
    // The print job goes to printer 7, set up in init, and its `pedido` column holds the id of the
    // waiter payment, not of an order.
    QCOMPARE(m_db->valor("select concat(id_prt,'/',pedido,'/',tipo,'/',comanda) from fila_impressao").toString(),
             QStringLiteral("7/%1/6/%2").arg(id).arg(kAgora.toSecsSinceEpoch()));
    QCOMPARE(filho<QLabel>(&tela, "label_restante")->text(), QStringLiteral("Restante a pagar: R$ 6.00"));
    // The table lists this session's payments only; the row stamped at kInicio is in the database
    // but not shown.
    QCOMPARE(filho<QTableView>(&tela, "tableView_garcom")->model()->rowCount(), 1);
    Relogio::fixar(kAgora);
    }

    // The same waiter again in this session.
    ModalDriver outra;
    // No keypad answer is queued: a waiter already paid in this session is turned away before an
    // amount is asked for. The final count of 2 is the old row plus the first payment.
    outra.responder(QMessageBox::Ok);
    QCOMPARE(escolher(tela, kWal, outra), QStringLiteral("Pagamento já foi efetuado!!!"));
    QCOMPARE(outra.titulos(), QStringList{"Pagar Garçom"});
    QCOMPARE(m_db->contar("pagtoentregador"), 2);
}

void TstPagtoGarcom::recusas_data()
{
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("resposta");   // to a question; empty: an Ok box
    // The bill brings 10.00, so this is one cent over the limit; nadaARestar covers the limit
    // itself, where exactly 10 is accepted.
    QTest::newRow("acima do restante") << "10.01" << "Valor superior ao restante do dia!!!" << "";
    QTest::newRow("zero") << "0" << "Valor não pode ser 0!!!" << "";
    QTest::newRow("teclado fechado") << "" << "Valor não pode ser 0!!!" << "";
    // The pad stops "1.000,00" at 1.00, and the question says so.
    QTest::newRow("1.000,00 recusado") << "1.000,00" << "Confirma pagamento de R$ 1,00 a Wal Garçom?"
                                       << "Não";
}

void TstPagtoGarcom::recusas()
{
    QFETCH(QString, valor);
    QFETCH(QString, mensagem);
    QFETCH(QString, resposta);
    pedido(1, 100, 10, {{1, 110, 10}});
    PagtoGarcom tela;
    tela.setDados(nullptr, int(kInicio));
    tela.show();
    ModalDriver driver;
    // Closing the keypad without typing must end in the same message as typing 0.
    driver.responderDialogo(valor.isEmpty() ? fecharDialogo() : digitarKeypad(valor));
    if (resposta.isEmpty())
        driver.responder(QMessageBox::Ok);
    else
        driver.responderTexto(resposta);
    QCOMPARE(escolher(tela, kWal, driver), mensagem);
    // Whether the amount is refused or the question answered "Não", neither a payment nor a
    // receipt may be left behind.
    QCOMPARE(m_db->contar("pagtoentregador"), 0);
    QCOMPARE(m_db->contar("fila_impressao"), 0);
}

void TstPagtoGarcom::nadaARestar()
{
    pedido(1, 100, 10, {{1, 110, 10}});
    PagtoGarcom tela;
    tela.setDados(nullptr, int(kInicio));
    tela.show();
    // The whole remainder is accepted...
    {
        ModalDriver driver;
        driver.responderDialogo(digitarKeypad("10"));
        driver.responderTexto("Sim");
        QCOMPARE(escolher(tela, kWal, driver), QStringLiteral("Confirma pagamento de R$ 10,00 a Wal Garçom?"));
    }
    // ...and then nothing is left for anyone else.
    ModalDriver outra;
    outra.responder(QMessageBox::Ok);
    // Zeca has not been paid, so the refusal can only come from the empty remainder. Choosing Wal
    // again would not tell this case from a repeated payment.
    QCOMPARE(escolher(tela, kZeca, outra), QStringLiteral("A taxa de serviço do dia já foi paga!!!"));
    QCOMPARE(m_db->contar("pagtoentregador"), 1);
}

// An iFood order's fee (iFood's "additionalFees", in `servico`) is iFood's:
// neither the day it was paid nor the next day's session that gives it back
// when iFood cancels it count it among the waiters' fees.
void TstPagtoGarcom::taxaDoMarketplace()
{
    const qint64 dia2 = kInicio + 86400 - 4 * 3600;   // the next day, 14:00
    // QCOMPARE and QVERIFY leave the function at the first failure, so the guard, not a last line,
    // puts the clock back for the tests that follow.
    auto relogio = qScopeGuard([] { Relogio::fixar(kAgora); });
    pedido(1, 80, 8, {{1, 88, 10}});
    // The iFood order has no table, and its payment of 58 is 50 + 3 of fee + 5 of delivery. If its
    // fee counted, the first day would show more than the table's 8.00.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into pedido (id_pedido, total, servico, entrega, desconto, status,"
                       " horario, correlationid, user_entrada, nickname) values"
                       " (2, 50, 3, 5, 0, 1, %1, 'if-2', 'IFOOD', 'iFood')").arg(kInicio + 20),
        QStringLiteral("insert into formapagto (id_pedido, modopagto, valor, data, id_caixa)"
                       " values (2, 2, 58, %1, 3)").arg(kInicio + 20),
        QStringLiteral("delete from fechamentocaixa"),
        QStringLiteral("insert into fechamentocaixa (id_usuario, horario, hor_abertura, id_gerente)"
                       " values (3, %1, %1, 0)").arg(dia2)}));
    // A new screen is built for each reading, so the figures come from the database as it stands
    // and not from an earlier load.
    const auto taxa = [](qint64 inicio) {
        PagtoGarcom tela;
        tela.setDados(nullptr, int(inicio));
        return filho<QLabel>(&tela, "label_totalPagto")->text();
    };
    QCOMPARE(taxa(kInicio), QStringLiteral("Total Taxa (líquido): R$8.00"));

    // The next day a table pays 5.00 of fee; then iFood cancels the order and
    // the 58.00 go back from this session.
    Relogio::fixar(QDateTime::fromSecsSinceEpoch(dia2 + 1800));
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into pedido (id_pedido, total, servico, desconto, id_caixa, id_mesa)"
                       " values (3, 50, 5, 0, 3, 3)"),
        QStringLiteral("insert into mesa (id_mesa, num_mesa, abertura_mesa, fechamento_mesa, num_pessoas)"
                       " values (3, 3, %1, %2, 2)").arg(dia2).arg(dia2 + 600),
        QStringLiteral("insert into formapagto (id_pedido, modopagto, valor, data, id_caixa)"
                       " values (3, 1, 55, %1, 3)").arg(dia2 + 600)}));
    QVERIFY(cancelarPedidoExterno(QStringLiteral("if-2"), 32384));
    // The refund is a separate negative row and the first payment stays. That row falls in the
    // second session, and must not lower its 5.00 of fee.
    QCOMPARE(m_db->contar("formapagto", "id_pedido=2 and valor=-58"), 1);
    QCOMPARE(taxa(dia2), QStringLiteral("Total Taxa (líquido): R$5.00"));
    // Read from the first start, both tables' closings count, 8.00 + 5.00, and the order adds
    // nothing even though its payment and refund are now both in range.
    QCOMPARE(taxa(kInicio), QStringLiteral("Total Taxa (líquido): R$13.00"));
}

// Table 6's bill, 60.00 + 6.00 of fee (written at its closing), paid in
// parts: a part taken before this session (a sign-off or midnight between)
// counted no fee then; its share counts with the closing, once.
void TstPagtoGarcom::parteAntesDoInicio_data()
{
    QTest::addColumn<qint64>("fechada");   // the bill's closing, seconds after the start
    QTest::addColumn<QList<QVariantList>>("pagamentos");
    QTest::addColumn<QString>("liquido");
    QTest::newRow("parte antes, fechada nesta sessão") << qint64(600)
        << QList<QVariantList>{{1, 25, -600}, {1, 41, 600}} << "6.00";
    // The early part keeps its card discount: 6 * 25 / 66 less 5% is 2.16, and 6 * 41 / 66 is
    // 3.73, which gives 5.89 from the unrounded shares.
    QTest::newRow("parte antes em cartão") << qint64(600)
        << QList<QVariantList>{{2, 25, -600}, {1, 41, 600}} << "5.89";
    QTest::newRow("as duas partes nesta sessão") << qint64(600)
        << QList<QVariantList>{{1, 25, 100}, {1, 41, 600}} << "6.00";
    // The closing decides, not the payments alone: closed 300 seconds before the start, the bill
    // leaves no fee to this session.
    QTest::newRow("fechada antes do início") << qint64(-300)
        << QList<QVariantList>{{1, 25, -600}, {1, 41, -300}} << "0.00";
    // Zero marks a table still open. The test then writes no fee on the order and a closing time
    // of 0, so the part already paid brings nothing.
    QTest::newRow("aberta: nenhuma taxa") << qint64(0)
        << QList<QVariantList>{{1, 25, -600}} << "0.00";
}

void TstPagtoGarcom::parteAntesDoInicio()
{
    QFETCH(qint64, fechada);
    QFETCH(QList<QVariantList>, pagamentos);
    QFETCH(QString, liquido);
    pedido(1, 60, fechada != 0 ? 6 : 0, pagamentos);
    // The mesa row written by `pedido` cannot close before kInicio, so it is replaced by table 6
    // with the exact closing time, and the order is pointed to it.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("delete from mesa"),
        QStringLiteral("insert into mesa (id_mesa, num_mesa, abertura_mesa, fechamento_mesa, num_pessoas)"
                       " values (6, 6, %1, %2, 2)").arg(kInicio - 3600).arg(fechada != 0 ? kInicio + fechada : 0),
        QStringLiteral("update pedido set id_mesa=6 where id_pedido=1")}));
    PagtoGarcom tela;
    tela.setDados(nullptr, int(kInicio));
    QCOMPARE(filho<QLabel>(&tela, "label_totalPagto")->text(), "Total Taxa (líquido): R$" + liquido);
}

void TstPagtoGarcom::conta(int id, double total, double servico, int caixa, qint64 fechada,
                           int modo)
{
    // The single payment covers total + servico and carries the closing time and the cashier, so
    // bill, closing and money all belong to the same moment. The bill opens an hour earlier.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into pedido (id_pedido, total, servico, desconto, status, pagamento,"
                       " id_caixa, id_mesa, horario) values (%1, %2, %3, 0, 16, %4, %5, %6, %7)")
            .arg(id).arg(total).arg(servico).arg(modo).arg(caixa).arg(id + 100).arg(fechada - 3600),
        QStringLiteral("insert into mesa (id_mesa, num_mesa, abertura_mesa, fechamento_mesa, num_pessoas)"
                       " values (%1, %2, %3, %4, 2)").arg(id + 100).arg(id).arg(fechada - 3600).arg(fechada),
        QStringLiteral("insert into formapagto (id_pedido, modopagto, valor, troco, id_bandeira, data,"
                       " id_caixa) values (%1, %2, %3, 0, 0, %4, %5)")
            .arg(id).arg(modo).arg(total + servico).arg(fechada).arg(caixa)}));
}

void TstPagtoGarcom::abrirSessao(int caixa, qint64 abertura)
{
    // An open session has id_gerente 0 and its opening time in both columns. The tests sign it off
    // by setting id_gerente to 1 and horario to the time of the sign-off.
    QVERIFY(m_db->exec(QStringLiteral("insert into fechamentocaixa (id_usuario, horario, hor_abertura,"
                                      " id_gerente) values (%1, %2, %2, 0)").arg(caixa).arg(abertura)));
}

void TstPagtoGarcom::logar(int caixa)
{
    // Id and name must change together, since a waiter payment stores both. Every id other than
    // kLia is given caio's name.
    gIdUsuario = caixa;
    gUsername = caixa == kLia ? QStringLiteral("lia") : QStringLiteral("caio");
}

QString TstPagtoGarcom::taxas(int caixa, qint64 abertura)
{
    PagtoGarcom tela;
    // The cashier is passed explicitly, so a session can be read whoever is logged in. "R$10.00"
    // is cut at the dollar sign and "R$ 10.00" at its last space, giving for example
    // "10.00/10.00".
    tela.setDados(nullptr, int(abertura), caixa);
    return filho<QLabel>(&tela, "label_totalPagto")->text().section(QLatin1Char('$'), 1) + QLatin1Char('/')
           + filho<QLabel>(&tela, "label_restante")->text().section(QLatin1Char(' '), -1);
}

QString TstPagtoGarcom::pagarNaTela(qint64 abertura, int idGarcom, const QString &valor,
                                    bool pergunta)
{
    PagtoGarcom tela;
    tela.setDados(nullptr, int(abertura));
    tela.show();
    ModalDriver driver;
    // The keypad answer must be queued before the box. With an empty `valor` only the box is
    // answered, as when the screen refuses before asking for an amount.
    if (!valor.isEmpty())
        driver.responderDialogo(digitarKeypad(valor));
    if (pergunta)
        driver.responderTexto("Sim");
    else
        driver.responder(QMessageBox::Ok);
    return escolher(tela, idGarcom, driver);
}

// caio's session opened at 18:00 and closed table 600 (100.00 + 10.00 of fee)
// at 19:00; lia's opened at 20:00 and closed table 601 (80.00 + 8.00) at
// 20:10. caio pays waiter wal his 10.00; then the payment of table 600 is
// changed, or the bill cancelled, at a station. Each session offers the fee
// of its own closings, less what it paid out, never below zero; lia pays
// her 8.00 and no more.
void TstPagtoGarcom::duasSessoes_data()
{
    QTest::addColumn<qint64>("pagoAs");     // caio pays wal
    QTest::addColumn<QString>("acao");
    QTest::addColumn<QString>("caio");      // his session's "total/restante" afterwards
    QTest::addColumn<QString>("lia");
    // Changing 110.00 from cash to card lowers caio's fee from 10.00 to 9.50 after Wal has already
    // received 10.00. The remainder would be -0.50 and must show as 0.00.
    QTest::newRow("pago antes da abertura de lia, caio altera o pagamento")
        << em(0, 19, 30) << "caio altera" << "9.50/0.00" << "8.00/8.00";
    QTest::newRow("pago depois da abertura de lia") << em(0, 20, 15) << "" << "10.00/0.00"
                                                   << "8.00/8.00";
    // The refund comes out of lia's session, but the fee it takes away is caio's: his total falls
    // to 0.00 and her 8.00 stays untouched.
    QTest::newRow("lia cancela a conta de caio") << em(0, 20, 15) << "lia cancela" << "0.00/0.00"
                                                 << "8.00/8.00";
    QTest::newRow("caio assina, lia altera o pagamento")
        << em(0, 19, 30) << "lia altera" << "9.50/0.00" << "8.00/8.00";
}

void TstPagtoGarcom::duasSessoes()
{
    QFETCH(qint64, pagoAs);
    QFETCH(QString, acao);
    auto relogio = qScopeGuard([] { Relogio::fixar(kAgora); });
    abrirSessao(kCaio, em(0, 18));
    abrirSessao(kLia, em(0, 20));
    conta(600, 100, 10, kCaio, em(0, 19));
    conta(601, 80, 8, kLia, em(0, 20, 10));

    Relogio::fixar(QDateTime::fromSecsSinceEpoch(pagoAs));
    logar(kCaio);
    QCOMPARE(pagarNaTela(em(0, 18), kWal, "10", true), QStringLiteral("Confirma pagamento de R$ 10,00 a Wal Garçom?"));

    // Built for every row but used only by the two that change the payment, which first set the
    // cashier making the change.
    AlteracaoPagamento a = emCartao(600, 110);
    if (acao == QLatin1String("caio altera")) {
        Relogio::fixar(QDateTime::fromSecsSinceEpoch(em(0, 20, 30)));
        a.idCaixa = kCaio;
        QCOMPARE(alterarPagamento(a).estado, ResultadoAlteracao::Alterado);
    } else if (acao == QLatin1String("lia altera")) {
        // caio is signed off at 20:20, ten minutes before the change, so the new rows can only be
        // booked to lia.
        QVERIFY(m_db->exec(QStringLiteral("update fechamentocaixa set id_gerente=1, horario=%1"
                                          " where id_usuario=3").arg(em(0, 20, 20))));
        Relogio::fixar(QDateTime::fromSecsSinceEpoch(em(0, 20, 30)));
        a.idCaixa = kLia;
        QCOMPARE(alterarPagamento(a).estado, ResultadoAlteracao::Alterado);
        // Both the reversal and the card row are booked to lia, yet the fee must still follow
        // caio, who closed the bill.
        QCOMPARE(m_db->contar("formapagto", "id_pedido=600 and id_caixa=24"), 2);
    } else if (acao == QLatin1String("lia cancela")) {
        Relogio::fixar(QDateTime::fromSecsSinceEpoch(em(0, 20, 40)));
        CancelamentoPedido c;
        c.idPedido = 600;
        c.idCaixaDevolucao = kLia;
        QCOMPARE(cancelarPedido(c).estado, ResultadoCancelamento::Cancelado);
        QCOMPARE(m_db->contar("formapagto", "id_pedido=600 and id_caixa=24 and valor=-110"), 1);
    }

    Relogio::fixar(QDateTime::fromSecsSinceEpoch(em(0, 20, 50)));
    QTEST(taxas(kCaio, em(0, 18)), "caio");
    QTEST(taxas(kLia, em(0, 20)), "lia");

    // lia pays her own waiters' 8.00, and not a cent more.
    logar(kLia);
    // One cent over her own 8.00. Wal's earlier 10.00 came from caio's session, so here he gets
    // the amount message and not the one for a waiter already paid.
    QCOMPARE(pagarNaTela(em(0, 20), kWal, "8.01", false), QStringLiteral("Valor superior ao restante do dia!!!"));
    QCOMPARE(pagarNaTela(em(0, 20), kZeca, "8", true), QStringLiteral("Confirma pagamento de R$ 8,00 a Zeca Garçom?"));
    QCOMPARE(pagarNaTela(em(0, 20), kWal, "", false), QStringLiteral("A taxa de serviço do dia já foi paga!!!"));
    // Exactly two payments exist, each under the cashier who made it, so the refused attempts
    // wrote nothing.
    QCOMPARE(m_db->valor("select group_concat(concat(id_entregador,':',id_caixa,':',round(valor,2))"
                         " order by horario) from pagtoentregador").toString(),
             QStringLiteral("20:3:10.00,23:24:8.00"));
}

// caio's session runs across midnight: table 610 closed at 23:50, table 611
// at 00:30; lia's session opens at 00:10. caio then changes the payment of
// 610, taken the day before (a reversal and a card row, now, in his
// session). Both fees stay his; lia has none to pay.
void TstPagtoGarcom::meiaNoite()
{
    auto relogio = qScopeGuard([] { Relogio::fixar(kAgora); });
    abrirSessao(kCaio, em(0, 18));
    conta(610, 100, 10, kCaio, em(0, 23, 50));
    abrirSessao(kLia, em(1, 0, 10));
    conta(611, 50, 5, kCaio, em(1, 0, 30));
    Relogio::fixar(QDateTime::fromSecsSinceEpoch(em(1, 0, 40)));
    // Table 610's 10.00 and table 611's 5.00 both count for caio, although midnight and lia's
    // opening lie between the two closings.
    QCOMPARE(taxas(kCaio, em(0, 18)), QStringLiteral("15.00/15.00"));
    QCOMPARE(taxas(kLia, em(1, 0, 10)), QStringLiteral("0.00/0.00"));

    Relogio::fixar(QDateTime::fromSecsSinceEpoch(em(1, 0, 45)));
    AlteracaoPagamento a = emCartao(610, 110);
    a.idCaixa = kCaio;
    QCOMPARE(alterarPagamento(a).estado, ResultadoAlteracao::Alterado);
    // The original payment, its reversal and the card row. Cash cancels out and the card leaves
    // 9.50, so with table 611 the session comes to 14.50.
    QCOMPARE(m_db->contar("formapagto", "id_pedido=610"), 3);
    QCOMPARE(taxas(kCaio, em(0, 18)), QStringLiteral("14.50/14.50"));
    QCOMPARE(taxas(kLia, em(1, 0, 10)), QStringLiteral("0.00/0.00"));
    logar(kLia);
    QCOMPARE(pagarNaTela(em(1, 0, 10), kWal, "", false), QStringLiteral("A taxa de serviço do dia já foi paga!!!"));
    logar(kCaio);
    QCOMPARE(pagarNaTela(em(0, 18), kWal, "14.50", true), QStringLiteral("Confirma pagamento de R$ 14,50 a Wal Garçom?"));
    QCOMPARE(taxas(kCaio, em(0, 18)), QStringLiteral("14.50/0.00"));
}

// caio signs his session off at 20:20 and closes table 620 (50.00 + 5.00 of
// fee) with none open; his next session starts one second after the sign-off
// and holds that closing's money: it offers the fee, once; lia's, open since
// 20:00, does not.
void TstPagtoGarcom::entreSessoes_data()
{
    QTest::addColumn<qint64>("fechada");
    // The start itself belongs to the session: a closing at 20:20:01 must be counted, not lost
    // between the two.
    QTest::newRow("no segundo em que a próxima começa") << em(0, 20, 20) + 1;
    QTest::newRow("entre as duas sessões") << em(0, 20, 40);
    QTest::newRow("na sessão seguinte") << em(0, 21, 10);
}

void TstPagtoGarcom::entreSessoes()
{
    QFETCH(qint64, fechada);
    auto relogio = qScopeGuard([] { Relogio::fixar(kAgora); });
    abrirSessao(kCaio, em(0, 18));
    abrirSessao(kLia, em(0, 20));
    // The sign-off matches every session row of user 3, so it has to run before his next session
    // is inserted, or that one would be closed too.
    QVERIFY(m_db->exec(QStringLiteral("update fechamentocaixa set id_gerente=1, horario=%1"
                                      " where id_usuario=3").arg(em(0, 20, 20))));
    conta(620, 50, 5, kCaio, fechada);
    const qint64 inicio = em(0, 20, 20) + 1;
    QVERIFY(m_db->exec(QStringLiteral("insert into fechamentocaixa (id_usuario, horario, hor_abertura,"
                                      " id_gerente) values (3, %1, %1, 0)").arg(inicio)));
    Relogio::fixar(QDateTime::fromSecsSinceEpoch(em(0, 21, 30)));
    // The session's cash is checked first, 50.00 + 5.00 = 55.00. The fee has to sit in the same
    // session as this money, whichever of the three closing times is used.
    QCOMPARE(QueryUtility::LerTotalCaixa(1, kCaio, int(inicio)), 55.0);
    QCOMPARE(taxas(kCaio, inicio), QStringLiteral("5.00/5.00"));
    QCOMPARE(taxas(kLia, em(0, 20)), QStringLiteral("0.00/0.00"));
    logar(kCaio);
    QCOMPARE(pagarNaTela(inicio, kWal, "5", true), QStringLiteral("Confirma pagamento de R$ 5,00 a Wal Garçom?"));
    QCOMPARE(taxas(kCaio, inicio), QStringLiteral("5.00/0.00"));
}

QTEST_MAIN(TstPagtoGarcom)
#include "tst_pagtogarcom.moc"
