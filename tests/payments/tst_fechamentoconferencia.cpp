// The bill-closing dialog never charges from a read that failed: what a
// table's bill is charged from (paid amount, waived fee and cover charge,
// cashback, a sale's voucher) is read at the opening, where a failed read keeps
// the dialog from running, and read again inside the closing's transaction,
// where a failed read or a change made by another station meanwhile refuses
// the closing with nothing written.

#include "core/globais.h"
#include "core/relogio.h"
#include "data/conexao.h"
#include "payments/fechamentoconta.h"
#include "support/fechamentofixture.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/releservidor.h"
#include "support/testdatabase.h"

#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <memory>

namespace {
// The same name goes to prepararFechamento and into the clienteCash row, so the customer picked
// for cashback belongs to the station the fixture prepares.
const QString kHost = QStringLiteral("CAIXA1");
// Starts with a line break so that it can be joined straight to the sentence that gives the
// reason. Refusals caused by a change add one more sentence after it, with its own leading space.
const QString kNaoFechada = QStringLiteral("\nA conta não foi fechada: nada foi gravado.");
// Upper limit for the polling waits on the server, not a fixed delay: a wait ends as soon as its
// condition holds.
const int kServidorMs = 15000;

// The whole text expected for a read that failed. The argument is filled in before the ending is
// joined, so "o voucher do cliente" gives "Não foi possível ler o voucher do cliente." followed by
// kNaoFechada. The comparisons are exact, so a change of wording in the dialog has to be made here
// too.
QString erroLeitura(const QString &oque)
{
    return QStringLiteral("Erro na leitura de dados!\nNão foi possível ler %1.").arg(oque)
           + kNaoFechada;
}
} // namespace

// The tests share one database and disturb it with real statements, some of them renaming tables
// or columns. The moment of the disturbance decides what is tested: before IniciarTela it hits the
// opening's reads, after it only the closing's. The order is then compared through estado(), so
// that a partial write shows up as well as a wrong message.
class TstFechamentoConferencia : public TesteFechamento
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void leituraFalhaNaAbertura_data();
    void leituraFalhaNaAbertura();
    void leituraFalhaNoFechamento_data();
    void leituraFalhaNoFechamento();
    void mudancaEntreAberturaEFechamento_data();
    void mudancaEntreAberturaEFechamento();
    void contaEmAbertoConfere();
    void voucherNoFechamento_data();
    void voucherNoFechamento();
    void servidorSomeNaAbertura();

private:
    // Table 12 with an order of `total`, `pago` already paid, the fee waived
    // when `semServico`; with `cashback`, customer 1 picked for cashback with a
    // credit of 3.00.
    void prepararMesa(double total, double pago, bool semServico, bool cashback = true);
    // Needs prepararMesa first, since the list's row is built from the ids and total it stored.
    // The caller owns the dialog returned.
    FechamentoTeste *abrirMesa();
    // A statement that breaks a read, and the one that mends it at cleanup.
    void quebrar(const QString &sql, const QString &conserto);
    // What the closing wrote: order's status and service, payments, waivers,
    // cashback spent.
    QString estado();

    // Set by prepararMesa and not reset between tests. estado() reads the order in m_idPedido, so
    // it means nothing in a test that prepared no table.
    int m_idMesa = 0;
    int m_idPedido = 0;
    double m_total = 0;
    // Mending statements still owed to the database, the latest breakage first; empty when nothing
    // is broken.
    QStringList m_consertos;
};

void TstFechamentoConferencia::initTestCase()
{
    QString erro;
    // When this fails, Qt Test runs none of the test functions, so the text in erro is the one
    // clue to the cause.
    QVERIFY2(abrirFechamento(QDateTime(QDate(2026, 6, 12), QTime(21, 0)), false, &erro),
             qPrintable(erro));
}

void TstFechamentoConferencia::init()
{
    // Qt Test calls init before each data row, not once per test function, so a row cannot inherit
    // the settings or the bill of the row before it.
    QVERIFY(prepararFechamento(*m_db, 10, kHost));
    QVERIFY(gravarConfigTeste(*m_db, 22, QStringLiteral("0")));
    QVERIFY(gravarConfigTeste(*m_db, 73, QStringLiteral("1")));
    QVERIFY(gravarConfigTeste(*m_db, 74, QStringLiteral("30")));
    QVERIFY(gravarConfigTeste(*m_db, 75, QStringLiteral("10")));
}

// Qt Test also calls this after a row that failed halfway, which is what brings a renamed table
// back for the next one. Tests call it themselves as well, when they must read the mended tables;
// the later call by the framework then finds an empty list and does nothing.
void TstFechamentoConferencia::cleanup()
{
    // qAsConst keeps the range loop from detaching, and so copying, the shared list.
    for (const QString &sql : qAsConst(m_consertos))
        QVERIFY2(m_db->exec(sql), qPrintable(sql));
    m_consertos.clear();
}

void TstFechamentoConferencia::quebrar(const QString &sql, const QString &conserto)
{
    // The mend is recorded only once the breakage succeeded; otherwise cleanup would try to rename
    // back something that was never renamed. A failure here returns from this helper alone: the
    // test is marked as failed, but its next lines still run.
    QVERIFY2(m_db->exec(sql), qPrintable(sql));
    // Put in front so that breakages are undone in reverse order, which matters when one builds on
    // another.
    m_consertos.prepend(conserto);
}

void TstFechamentoConferencia::prepararMesa(double total, double pago, bool semServico,
                                            bool cashback)
{
    // Kept so that the row given to the dialog by abrirMesa carries the same total as the order in
    // the database.
    m_total = total;
    // In this column 1 means that the fee is waived and 0 that it is charged, the reverse of what
    // its name suggests. The couvert column works the same way.
    QVERIFY(m_db->exec(QStringLiteral("insert into mesa (num_mesa, abertura_mesa, num_pessoas,"
                                      " taxaservico) values (12, 1, 2, %1)")
                           .arg(semServico ? 1 : 0)));
    // The highest id is that of the row just inserted, so this has to be read before another table
    // is added.
    m_idMesa = m_db->valor(QStringLiteral("select max(id_mesa) from mesa")).toInt();
    QVERIFY(m_db->exec(QStringLiteral("insert into pedido (id_mesa, total, status) values (%1, %2, 1)")
                           .arg(m_idMesa)
                           .arg(total)));
    m_idPedido = m_db->valor(QStringLiteral("select max(id_pedido) from pedido")).toInt();
    // The credit hangs from order 50, not from this bill, and dataUso 0 marks it as unspent.
    // Without these rows the opening shows no cashback message, so a test that passes false must
    // not queue an answer for one.
    if (cashback)
        QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into clienteCash (hostname, idPedido, idCliente) values ('%1', %2, 1)")
            .arg(kHost)
            .arg(m_idPedido),
        QStringLiteral("insert into cashback (idCliente, idPedido, valor, dataCriacao, dataUso)"
                       " values (1, 50, 3.00, %1, 0)")
            .arg(Relogio::agoraSegundos() - 60)}));
    // With nothing paid no row is written, rather than a row of zero, so the payment count in
    // estado() starts at 0. The mode is 1, while the tests close with mode 4, which lets the two
    // payments be told apart.
    if (pago > 0)
        QVERIFY(m_db->exec(QStringLiteral("insert into formapagto (id_pedido, valor, modopagto)"
                                          " values (%1, %2, 1)")
                               .arg(m_idPedido)
                               .arg(pago)));
}

FechamentoTeste *TstFechamentoConferencia::abrirMesa()
{
    // The row is made by hand instead of being read from the database, so a table broken by the
    // test cannot upset the list before the dialog gets to its own reads. The reset deletes the
    // model of an earlier call, so no dialog may still be using that one.
    m_modelo.reset(
        modeloFixo({{m_idMesa, 12, 0, 2, m_idPedido, m_total, 0.0, "", 0, 0.0}}));
    auto *d = new FechamentoTeste;
    // The opening's reads happen in this call. If one fails, its message is shown before the call
    // returns, and pronta() is false afterwards.
    d->IniciarTela(0, m_modelo.data(), TipoFechamento::Mesa, 0, 0, QString(), false);
    return d;
}

QString TstFechamentoConferencia::estado()
{
    // Payments come through subqueries because joining them would repeat the order once per
    // payment. concat_ws leaves out null values instead of making the whole result null. The
    // statement uses formapagto, mesa and cashback by their real names, so it can only run before
    // a breakage or after its mend.
    return m_db
        ->valor(QStringLiteral(
                    "select concat_ws('|', p.status, p.servico,"
                    " (select count(*) from formapagto f where f.id_pedido=p.id_pedido),"
                    " (select coalesce(sum(valor), 0) from formapagto f where f.id_pedido=p.id_pedido),"
                    " m.fechamento_mesa, m.taxaservico, m.couvert,"
                    " (select count(*) from cashback where dataUso<>0))"
                    " from pedido p join mesa m on m.id_mesa=p.id_mesa where p.id_pedido=%1")
                    .arg(m_idPedido))
        .toString();
}

// ---- at the opening ---------------------------------------------------------------

void TstFechamentoConferencia::leituraFalhaNaAbertura_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("quebra");
    QTest::addColumn<QString>("conserto");
    QTest::addColumn<QString>("oque");

    // A renamed table makes the read fail with an error. Deleting the rows would not do: that is a
    // valid answer, meaning that nothing was paid.
    QTest::newRow("valor já pago") << int(TipoFechamento::Mesa)
        << "rename table formapagto to formapagto_fora"
        << "rename table formapagto_fora to formapagto" << "o valor já pago da conta";
    // Only the column is renamed here and in the next row. Both waivers live in mesa, so hiding
    // the whole table would break the two reads together and the message could not show which one
    // was caught.
    QTest::newRow("taxa de serviço dispensada") << int(TipoFechamento::Mesa)
        << "alter table mesa rename column taxaservico to taxaservico_fora"
        << "alter table mesa rename column taxaservico_fora to taxaservico"
        << "a dispensa da taxa de serviço";
    QTest::newRow("couvert dispensado") << int(TipoFechamento::Mesa)
        << "alter table mesa rename column couvert to couvert_fora"
        << "alter table mesa rename column couvert_fora to couvert" << "a dispensa do couvert";
    QTest::newRow("cashback do cliente, mesa") << int(TipoFechamento::Mesa)
        << "rename table cashback to cashback_fora" << "rename table cashback_fora to cashback"
        << "o cashback do cliente";
    // The customer's pick and the credit are in different tables but feed one figure, so either
    // failure is reported with the same words.
    QTest::newRow("clientes do cashback, mesa") << int(TipoFechamento::Mesa)
        << "rename table clienteCash to clienteCash_fora"
        << "rename table clienteCash_fora to clienteCash" << "o cashback do cliente";
    QTest::newRow("voucher, venda") << int(TipoFechamento::Venda)
        << "rename table voucher to voucher_fora" << "rename table voucher_fora to voucher"
        << "o voucher do cliente";
    QTest::newRow("cashback do cliente, venda") << int(TipoFechamento::Venda)
        << "rename table cashback to cashback_fora" << "rename table cashback_fora to cashback"
        << "o cashback do cliente";
    QTest::newRow("cupom de primeira compra, venda") << int(TipoFechamento::Venda)
        << "rename table cupom to cupom_fora" << "rename table cupom_fora to cupom"
        << "o cupom de primeira compra do cliente";
    QTest::newRow("taxa de serviço da loja") << int(TipoFechamento::Mesa)
        << "rename table loja to loja_fora" << "rename table loja_fora to loja"
        << "a taxa de serviço da loja";
}

void TstFechamentoConferencia::leituraFalhaNaAbertura()
{
    QFETCH(int, tipo);
    QFETCH(QString, quebra);
    QFETCH(QString, conserto);
    QFETCH(QString, oque);

    // Prepared for the sale rows too: it gives estado() an order to compare, and the credit it
    // writes belongs to customer 1, who is also the sale's customer.
    prepararMesa(100, 30, true);
    // A voucher of 12 for customer 1, who is the sale's customer.
    QVERIFY(m_db->exec(QStringLiteral("insert into voucher (idCliente, data, uso, valor, usuario) values (1, '', '', 12, 1)")));
    // Taken before the breakage, because estado() reads some of the same tables.
    const QString antes = estado();
    quebrar(quebra, conserto);

    ModalDriver driver;
    // Queued before the dialog opens, since the message blocks inside IniciarTela. One answer is
    // enough: although the customer has a credit of 3.00, a refused opening shows the error and no
    // cashback balance.
    driver.responder(QMessageBox::Ok);
    {
        QScopedPointer<FechamentoTeste> d;
        if (tipo == TipoFechamento::Mesa) {
            d.reset(abrirMesa());
        } else {
            d.reset(new FechamentoTeste);
            d->IniciarTela(0, m_modelo.data(), tipo, 80, 1, QString(), false);
        }
        QVERIFY(!d->pronta());
        QVERIFY(!filho<QPushButton>(d.data(), "pushButton_fecharconta")->isEnabled());
        // Not run: the driver would have met the dialog as a modal it did not expect.
        QCOMPARE(d->exec(), int(QDialog::Rejected));
        QVERIFY(!d->getContaFechada());
    }
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Pagamento de Conta"});
    QCOMPARE(driver.textos(), QStringList{erroLeitura(oque)});

    // Mends the tables now, because the two checks below read them.
    cleanup();
    QCOMPARE(estado(), antes);
    // An empty uso marks a voucher not yet spent.
    QCOMPARE(m_db->contar("voucher", "uso=''"), 1);
}

// ---- inside the closing -----------------------------------------------------------

void TstFechamentoConferencia::leituraFalhaNoFechamento_data()
{
    QTest::addColumn<QString>("quebra");
    QTest::addColumn<QString>("conserto");
    QTest::addColumn<QString>("oque");

    QTest::newRow("valor já pago")
        << "alter table formapagto rename column valor to valor_fora"
        << "alter table formapagto rename column valor_fora to valor" << "o valor já pago da conta";
    QTest::newRow("taxa de serviço dispensada")
        << "alter table mesa rename column taxaservico to taxaservico_fora"
        << "alter table mesa rename column taxaservico_fora to taxaservico"
        << "a dispensa da taxa de serviço";
    QTest::newRow("couvert dispensado")
        << "alter table mesa rename column couvert to couvert_fora"
        << "alter table mesa rename column couvert_fora to couvert" << "a dispensa do couvert";
    QTest::newRow("cashback do cliente")
        << "alter table cashback rename column valor to valor_fora"
        << "alter table cashback rename column valor_fora to valor" << "o cashback do cliente";
}

void TstFechamentoConferencia::leituraFalhaNoFechamento()
{
    QFETCH(QString, quebra);
    QFETCH(QString, conserto);
    QFETCH(QString, oque);

    prepararMesa(100, 30, true);
    const QString antes = estado();
    ModalDriver driver;
    // The answers are used in order: this one is for the opening, the one queued later for the
    // refusal.
    driver.responder(QMessageBox::Ok);   // the cashback balance
    QScopedPointer<FechamentoTeste> d(abrirMesa());
    QVERIFY(d->pronta());
    d->show();
    escolherFormaPagamento(d.data(), 4);
    // Broken only after the opening has read everything successfully, so the failure can come only
    // from the reads repeated by the closing.
    quebrar(quebra, conserto);

    driver.responder(QMessageBox::Ok);
    clicarBotao(d.data(), "pushButton_fecharconta");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), (QStringList{"CashBack", "Pagamento de Conta"}));
    QCOMPARE(driver.textos().last(), erroLeitura(oque));
    QVERIFY(!d->getContaFechada());
    // A refused closing also takes the dialog off the screen, so the user cannot retry with the
    // old figures.
    QVERIFY(!d->isVisible());
    // Checked before cleanup(), whose table changes would, in MySQL, implicitly commit a
    // transaction still open on their connection.
    QVERIFY(!Conexao::emTransacao());

    cleanup();
    QCOMPARE(estado(), antes);
}

void TstFechamentoConferencia::mudancaEntreAberturaEFechamento_data()
{
    // The opening state has to be the opposite of the change: a fee can only be waived later if
    // the bill starts without the waiver, and only be restored if it starts with it. In each
    // statement %1 becomes the order's id.
    QTest::addColumn<bool>("semServico");
    QTest::addColumn<QString>("mudanca");
    QTest::addColumn<QString>("texto");

    // The bill opens with 30 paid and this adds 20, hence the passage from 30.00 to 50.00 in the
    // text.
    QTest::newRow("pagamento em outra estação") << true
        << "insert into formapagto (id_pedido, valor, modopagto) values (%1, 20, 2)"
        << "Outra estação registrou um pagamento nesta conta: o valor já pago passou de R$30.00 "
           "para R$50.00.";
    QTest::newRow("pagamento removido") << true
        << "delete from formapagto where id_pedido=%1"
        << "Um pagamento desta conta foi removido em outra estação: o valor já pago passou de "
           "R$30.00 para R$0.00.";
    QTest::newRow("taxa dispensada depois") << false
        << "update mesa set taxaservico=1 where id_mesa=(select id_mesa from pedido where id_pedido=%1)"
        << "A taxa de serviço da mesa foi dispensada em outra estação.";
    QTest::newRow("dispensa da taxa desfeita") << true
        << "update mesa set taxaservico=0 where id_mesa=(select id_mesa from pedido where id_pedido=%1)"
        << "A dispensa da taxa de serviço da mesa foi desfeita em outra estação.";
    QTest::newRow("couvert dispensado depois") << true
        << "update mesa set couvert=1 where id_mesa=(select id_mesa from pedido where id_pedido=%1)"
        << "O couvert da mesa foi dispensado em outra estação.";
    // The credit was written under order 50, so it is reached as a row of customer 1 that is not
    // from this bill. Its 3.00 stops counting once dataUso is other than 0.
    QTest::newRow("cashback usado em outra estação") << true
        << "update cashback set dataUso=1 where idCliente=1 and idPedido<>%1"
        << "O cashback do cliente passou de R$3.00 para R$0.00 (usado ou lançado em outra "
           "estação).";
}

void TstFechamentoConferencia::mudancaEntreAberturaEFechamento()
{
    QFETCH(bool, semServico);
    QFETCH(QString, mudanca);
    QFETCH(QString, texto);

    prepararMesa(100, 30, semServico);
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);   // the cashback balance
    QScopedPointer<FechamentoTeste> d(abrirMesa());
    QVERIFY(d->pronta());
    d->show();
    escolherFormaPagamento(d.data(), 4);

    // Another station, on a connection of its own.
    const QString outra = m_db->abrirOutraConexao(QStringLiteral("outra_estacao"));
    QSqlQuery q(QSqlDatabase::database(outra));
    QVERIFY2(q.exec(mudanca.arg(m_idPedido)), qPrintable(q.lastError().text()));
    // Taken after the other station's change, which must survive the refusal. Comparing with the
    // state at the opening would fail because of that legitimate change.
    const QString depois = estado();

    driver.responder(QMessageBox::Ok);
    clicarBotao(d.data(), "pushButton_fecharconta");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), (QStringList{"CashBack", "Pagamento de Conta"}));
    // Unlike a failed read, a detected change also asks for the bill to be opened again, since the
    // figures shown are out of date.
    QCOMPARE(driver.textos().last(), texto + kNaoFechada + QStringLiteral(" Abra a conta de novo."));
    QVERIFY(!d->getContaFechada());
    QVERIFY(!d->isVisible());
    QCOMPARE(estado(), depois);
}

// The table's bill left as an open account checks the same reads.
void TstFechamentoConferencia::contaEmAbertoConfere()
{
    prepararMesa(100, 0, false);
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);   // the cashback balance
    QScopedPointer<FechamentoTeste> d(abrirMesa());
    d->show();
    ClienteEscolhido c;
    c.idCliente = 2;
    c.nome = QStringLiteral("Beto Cliente");
    // Set directly in place of picking a customer on screen. Customer 2 is not the one with the
    // cashback, so the count at the end can show whether the order was handed to the account.
    d->cliente = c;
    // The fee was still charged when the dialog opened, so this waiver is the one difference the
    // closing has to notice.
    QVERIFY(m_db->exec(QStringLiteral("update mesa set taxaservico=1 where id_mesa=%1").arg(m_idMesa)));
    const QString depois = estado();

    driver.responderTexto(QStringLiteral("Sim"));   // "Conta em aberto"
    driver.responder(QMessageBox::Ok);
    clicarBotao(d.data(), "pushButton_aberto");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    // Only the last message is compared, as the cashback balance and the question about the open
    // account come before it.
    QCOMPARE(driver.titulos().last(), QStringLiteral("Pagamento de Conta"));
    QCOMPARE(driver.textos().last(),
             QStringLiteral("A taxa de serviço da mesa foi dispensada em outra estação.")
                 + kNaoFechada + QStringLiteral(" Abra a conta de novo."));
    QVERIFY(!d->getContaFechada());
    QVERIFY(!d->getContaAberto());
    QCOMPARE(estado(), depois);
    QCOMPARE(m_db->contar("pedido", "id_cliente=2"), 0);
}

// A sale's voucher is read again before it is spent.
void TstFechamentoConferencia::voucherNoFechamento_data()
{
    QTest::addColumn<QString>("mudanca");
    QTest::addColumn<QString>("conserto");
    QTest::addColumn<QString>("texto");

    // An empty conserto means that there is nothing to undo. The test also uses it to choose how
    // to apply the change and which final value of uso to expect.
    QTest::newRow("usado em outra estação")
        << "update voucher set uso='12/06/26 20:55' where idCliente=1" << QString()
        << "O voucher de R$12.00 do cliente foi usado ou mudou em outra estação." + kNaoFechada
               + " Feche o pedido de novo.";
    QTest::newRow("ilegível") << "rename table voucher to voucher_fora"
                              << "rename table voucher_fora to voucher"
                              << erroLeitura(QStringLiteral("o voucher do cliente"));
}

void TstFechamentoConferencia::voucherNoFechamento()
{
    QFETCH(QString, mudanca);
    QFETCH(QString, conserto);
    QFETCH(QString, texto);

    QVERIFY(m_db->exec(QStringLiteral("insert into voucher (idCliente, data, uso, valor, usuario)"
                                      " values (1, '', '', 12, 1)")));
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);   // "Vc tem um voucher de R$12.00"
    FechamentoTeste d;
    // A sale gets no list of tables, so the model is null. The 80 is for customer 1, the owner of
    // the voucher.
    d.IniciarTela(0, nullptr, TipoFechamento::Venda, 80, 1, QString(), false);
    QVERIFY(d.pronta());
    d.show();
    escolherFormaPagamento(&d, 4);
    // A change without a mend is run directly; passing it to quebrar would leave an empty
    // statement for cleanup to execute.
    if (conserto.isEmpty())
        QVERIFY(m_db->exec(mudanca));
    else
        quebrar(mudanca, conserto);
    // Only the text is prepared here. It runs after cleanup(), since the table may be renamed
    // until then.
    const QString uso = QStringLiteral("select uso from voucher where idCliente=1");

    driver.responder(QMessageBox::Ok);
    clicarBotao(&d, "pushButton_fecharconta");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), (QStringList{"Voucher", "Pagamento de Conta"}));
    QCOMPARE(driver.textos().last(), texto);
    QVERIFY(!d.getContaFechada());
    QCOMPARE(d.getIdVoucher(), 0);   // no voucher handed to a sale
    QVERIFY(!d.isVisible());
    cleanup();
    // Either the other station's time is still there or the voucher is still unspent; in both
    // cases the refused closing left no mark of its own.
    QCOMPARE(m_db->valor(uso).toString(),
             conserto.isEmpty() ? QStringLiteral("12/06/26 20:55") : QString(""));
}

// A bill of 100 with its 10% fee waived and 30 paid, opened while the server
// is away and closed once it is back: the opening is refused; opened again,
// it is closed at 70.
void TstFechamentoConferencia::servidorSomeNaAbertura()
{
    // No cashback here, so the message of the refused opening is the only one to answer.
    prepararMesa(100, 30, true, false);
    const QString antes = estado();
    ReleServidor rele;
    QVERIFY(rele.ok());
    // Declared after the relay, so it is destroyed before it.
    ConexaoPeloRele peloRele(rele, m_db->parametros());
    QVERIFY2(peloRele.ok(), qPrintable(peloRele.erro()));

    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    {
        // The sales screen's list of tables, read before the server went away.
        m_modelo.reset(
            modeloFixo({{m_idMesa, 12, 0, 2, m_idPedido, 100.0, 0.0, "", 0, 0.0}}));
        QScopedPointer<FechamentoTeste> d(new FechamentoTeste);
        // Ready while the server still answers: the refusal checked further down therefore comes
        // from IniciarTela and not from the construction of the dialog.
        QVERIFY(d->pronta());
        rele.desligar();
        // Waits until the connection really stops answering; otherwise the opening could still
        // read through it and succeed.
        QTRY_VERIFY_WITH_TIMEOUT(!Conexao::responde(), kServidorMs);
        d->IniciarTela(0, m_modelo.data(), TipoFechamento::Mesa, 0, 0, QString(), false);
        rele.religar();
        QTRY_VERIFY_WITH_TIMEOUT(Conexao::responde(), kServidorMs);
        // The server is back by now, yet the dialog stays refused: readiness was settled by the
        // reads at the opening and does not recover by itself.
        QVERIFY(!d->pronta());
        QCOMPARE(d->exec(), int(QDialog::Rejected));
        QVERIFY(!d->getContaFechada());
    }
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Pagamento de Conta"});
    const QString texto = driver.textos().value(0);
    // With the server away several reads fail in the same opening and share one message, so the
    // text is searched for two of them instead of being compared with the single-item text of
    // erroLeitura.
    QVERIFY2(texto.contains(QStringLiteral("o valor já pago da conta"))
                 && texto.contains(QStringLiteral("a dispensa da taxa de serviço"))
                 && texto.endsWith(kNaoFechada),
             qPrintable(texto));
    QTRY_COMPARE_WITH_TIMEOUT(estado(), antes, kServidorMs);

    // Opened again with the server answering: 100 - 30, the fee waived.
    QScopedPointer<FechamentoTeste> d(abrirMesa());
    QVERIFY(d->pronta());
    d->show();
    escolherFormaPagamento(d.data(), 4);
    // No answer is queued, because a successful closing is expected to show no message;
    // driver.ok() below checks that.
    clicarBotao(d.data(), "pushButton_fecharconta");
    QTRY_VERIFY_WITH_TIMEOUT(!d->isVisible(), 2000);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QVERIFY(d->getContaFechada());
    // The service of 0.00 shows that the waiver was honoured. Had its failed read been taken as
    // "not waived", the 10% fee would have made the bill 110 and the charge 80 instead of 70.
    QCOMPARE(m_db->valor(QStringLiteral("select concat_ws('|', status, servico) from pedido"
                                        " where id_pedido=%1").arg(m_idPedido))
                 .toString(),
             QStringLiteral("16|0.00"));
    // group_concat would list a second payment beside the first, so this also proves that the
    // closing wrote exactly one. The 30 paid earlier has mode 1 and stays out.
    QCOMPARE(m_db->valor(QStringLiteral("select group_concat(valor) from formapagto"
                                        " where id_pedido=%1 and modopagto=4").arg(m_idPedido))
                 .toString(),
             QStringLiteral("70.00"));
}

// Supplies main() with the application object that the dialogs need. The .moc include after it is
// required because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TstFechamentoConferencia)
#include "tst_fechamentoconferencia.moc"
