// Confirming and cancelling waiting orders on the incoming orders screen:
// what is written, queued, sent to the online service and to iFood, and what
// the cashier is told. The fiscal coupon is scripted in a subclass, and also
// emitted through the real coupon dialog by the standard library's stand-in.

#include "core/globais.h"
#include "core/relogio.h"
#include "data/queryutility_mesas.h"
#include "online/pedidoonline.h"
#include "support/filho.h"
#include "support/gatilhofalha.h"
#include "support/marketplaceifood.h"
#include "support/modaldriver.h"
#include "support/pedidocupom.h"
#include "support/pedidosonlinefixture.h"
#include "support/satteste.h"
#include "support/servidorhttp.h"
#include "support/telapedidoonline.h"
#include "support/testdatabase.h"

#include <QComboBox>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

#include <memory>

namespace {

// Serves as the host name both of this station and of the kitchen printer row, so the screen finds
// its printer as "cozinha:caixa-online".
const QString kEstacao = QStringLiteral("caixa-online");
// The clock is frozen here in init(), so order times are fixed offsets from it: waiting orders are
// 300 seconds old (19:25) and the scheduled one is due 3600 seconds later (20:30).
const QDateTime kAgora(QDate(2026, 3, 10), QTime(19, 30));
// A colon-separated record. The tests rely on its last field: "Sem cebola" is what the service
// must receive as info_final.
const QString kObs = QStringLiteral("Ana:1399:Rua X:12:Centro::ref:Santos:::::11010000:Sem cebola");

// Replaces the one virtual step that emits the coupon, so a test can decide its outcome and
// inspect its arguments. The rest of the screen runs unchanged.
class TelaPedidoOnline : public PedidoOnline
{
public:
    // The scripted result of the emission; it has no effect once dialogoReal is set.
    bool emite = true;
    bool dialogoReal = false;   // the coupon dialog itself answers instead of `emite`
    QStringList cupons;   // "order|total|printer|print|document"

protected:
    bool emitirNotaFiscal(int idPedido, double valor, const EnderecoImpressora &prt, bool imprimir,
                          const QString &cpf) override
    {
        // Recorded before the choice below, so a call leaves its trace in both modes. The bool is
        // written as 1 or 0 and a whole total has no decimals:
        // "700|51|cozinha:caixa-online|1|123".
        cupons << QStringLiteral("%1|%2|%3|%4|%5")
                      .arg(idPedido)
                      .arg(valor)
                      .arg(prt)
                      .arg(imprimir)
                      .arg(cpf);
        return dialogoReal ? PedidoOnline::emitirNotaFiscal(idPedido, valor, prt, imprimir, cpf)
                           : emite;
    }
};

// isEnabled() is also false when a parent widget is disabled, so this tells whether the user could
// really press the button.
bool habilitado(QWidget *t, const char *nome)
{
    return filho<QWidget>(t, nome)->isEnabled();
}

// A body that is not a JSON object gives an empty object, so a bad request fails the comparison
// instead of stopping the test.
QJsonObject corpo(const ServidorHttp::Pedido &p)
{
    return QJsonDocument::fromJson(p.corpo).object();
}

} // namespace

// Qt Test runs the slots in declared order, with initTestCase() once and init() and cleanup()
// around each data row. One database serves the whole run, so a test that leaves rows behind
// affects the later ones unless init() resets them. The usual path is: insert an order, open the
// screen, queue the dialog answers, click, then compare database, print queue, HTTP requests and
// gFilaAmqp.
class TstPedidoOnlineAcoes : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void confirmarServico_data();
    void confirmarServico();
    void esperaDoServico();
    void semEstoque();
    void servicoRecusa();
    void pedidoDeMesa_data();
    void pedidoDeMesa();
    void dadosSemJson();
    void agendado();
    void cupom_data();
    void cupom();
    void semSelecao();
    void cancelarServico_data();
    void cancelarServico();
    void confirmarIfood_data();
    void confirmarIfood();
    void cancelarIfood_data();
    void cancelarIfood();
    // Last: it replaces the store's fiscal rows.
    void cupomPeloDialogo_data();
    void cupomPeloDialogo();

private:
    std::unique_ptr<TelaPedidoOnline> abrir();
    // Order 700 of the service ("9001"): a Calabresa (stock controlled) and a
    // can, paid in cash, with a transfer row.
    void pedidoServico(const QString &dadosUser = QStringLiteral("{\"mesa\":0}"), int status = 128,
                       qint64 horario = 0);
    // Order 800 of iFood ("ext-1").
    void pedidoIfood(int status);
    // Clicks the order, then the button; the driver answers what follows.
    void agir(TelaPedidoOnline *t, int idPedido, const char *botao, ModalDriver &driver);
    // Empty when nothing was queued for printing.
    QString fila();
    // One string for everything an action may change, so a single comparison also proves what
    // stayed as it was.
    QString situacao(int idPedido);

    // Must exist before any fixture is loaded; the server is released ahead of it at the end.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<ServidorHttp> m_servidor;
};

void TstPedidoOnlineAcoes::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    QString erro;
    QVERIFY2(carregarPedidosOnlineFicticios(&erro), qPrintable(erro));
    // Printer 1 is the id seen at the end of the expected print jobs. Its host must equal
    // kEstacao.
    QVERIFY(m_db->exec(QStringLiteral("insert into impressoras (id_impressora, nome_sistema,"
                                      " printer_name, hostname) values (1,'cozinha','Cozinha','%1')")
                           .arg(kEstacao)));
    gHostName = kEstacao;
}

void TstPedidoOnlineAcoes::cleanupTestCase()
{
    qunsetenv("PDV_ONLINE_URL");
    m_servidor.reset();
    m_db.reset();
}

// The station is prepared again for each row, which also supplies m_servidor: no other code here
// creates it. The clock is fixed before any order is inserted or screen opened.
void TstPedidoOnlineAcoes::init()
{
    QVERIFY(prepararEstacaoOnline(*m_db, kEstacao, m_servidor));
    Relogio::fixar(kAgora);
}

// Undoes the process-wide state a test may have set: the frozen clock, the iFood globals and the
// fiscal coupon switch. It runs after a failed test too, so the next one does not inherit them.
void TstPedidoOnlineAcoes::cleanup()
{
    Relogio::liberar();
    limparGlobaisIfood();
    gSatAtivo = 0;
}

std::unique_ptr<TelaPedidoOnline> TstPedidoOnlineAcoes::abrir()
{
    return abrirTelaPedidoOnline<TelaPedidoOnline>();
}

// A horario of 0 stands for the default, five minutes before kAgora. The defaults describe a plain
// waiting order: status 128 and no table.
void TstPedidoOnlineAcoes::pedidoServico(const QString &dadosUser, int status, qint64 horario)
{
    PedidoEspera p;
    p.id = 700;
    p.status = status;
    p.horario = horario ? horario : kAgora.toSecsSinceEpoch() - 300;
    p.total = 51;
    // Kept as text, but the service is expected to receive it as the number 9001, while the local
    // id 700 appears in the print jobs.
    p.correlationid = QStringLiteral("9001");
    p.obsfinal = kObs;
    p.dadosUser = dadosUser;
    p.linhas = {{1, 1}, {5, 1}};
    QVERIFY(inserirPedidoEspera(p));
    // The payment starts with cashier 0, so the change to 3 on confirmation is visible. Its value
    // matches the order's total of 51, and the transfer row lets the tests see whether cancelling
    // removes it.
    QVERIFY(m_db->exec(QStringList{
        "insert into formapagto (id_pedido, valor, modopagto, id_caixa) values (700, 51.00, 1, 0)",
        "insert into transferencia (id_pedido, valor) values (700, 51.00)"}));
}

// Same lines and money as the service order, so both share the expected stock figures: 10 before
// acceptance and 9 after it.
void TstPedidoOnlineAcoes::pedidoIfood(int status)
{
    PedidoEspera p;
    p.id = 800;
    p.status = status;
    p.origem = QStringLiteral("IFOOD");
    p.horario = kAgora.toSecsSinceEpoch() - 300;
    p.total = 51;
    p.correlationid = QStringLiteral("ext-1");
    // The row where the shop denies the customer's cancellation expects the order to end in status
    // 1, the value kept here.
    p.oldstatus = 1;
    p.linhas = {{1, 1}, {5, 1}};
    QVERIFY(inserirPedidoEspera(p));
    QVERIFY(m_db->exec(QStringList{
        "insert into formapagto (id_pedido, valor, modopagto, id_caixa) values (800, 51.00, 1, 0)",
        "insert into transferencia (id_pedido, valor) values (800, 51.00)"}));
}

void TstPedidoOnlineAcoes::agir(TelaPedidoOnline *t, int idPedido, const char *botao,
                                ModalDriver &driver)
{
    agirNaTela(t, idPedido, botao, driver);
}

// Jobs as "order|kind|table|comanda|printer".
QString TstPedidoOnlineAcoes::fila()
{
    // Ordered by id, so the result shows the order of insertion. For example
    // "700|0|0|0|1;700|32768|0|0|1" is two jobs of order 700 on printer 1, of kinds 0 and 32768.
    // With no rows group_concat gives null, which becomes an empty string.
    return m_db->valor("select group_concat(concat_ws('|', pedido, tipo, nummesa, comanda, id_prt)"
                       " order by id_filaimpressao separator ';') from fila_impressao")
        .toString();
}

// "status/id_entrada|cashiers of the payments|payments|transfers|stock".
QString TstPedidoOnlineAcoes::situacao(int idPedido)
{
    // "1/3|3|1|1|9" reads: status 1, id_entrada 3, payment owned by cashier 3, one payment, one
    // transfer, nine in stock. Without payments the coalesce gives "-"; it is needed because
    // concat_ws drops nulls, and the remaining fields would shift left. The cast removes decimals
    // from the stock.
    return m_db->valor(QStringLiteral(
                           "select concat_ws('|', (select concat(status, '/', id_entrada) from pedido"
                           " where id_pedido=%1), (select coalesce(group_concat(id_caixa), '-') from"
                           " formapagto where id_pedido=%1), (select count(*) from formapagto where"
                           " id_pedido=%1), (select count(*) from transferencia where id_pedido=%1),"
                           " (select cast(quant as signed) from estoque where id_estoque=1))")
                           .arg(idPedido))
        .toString();
}

void TstPedidoOnlineAcoes::confirmarServico_data()
{
    QTest::addColumn<QString>("cozinha");
    QTest::addColumn<int>("vias");
    QTest::addColumn<QString>("depois");
    QTest::addColumn<QString>("jobs");
    // Two copies give two jobs, the second with kind 32768. A third copy goes back to kind 0, as
    // the next row shows.
    QTest::newRow("sem controle de cozinha") << "0" << 2 << "1/3|3|1|1|9"
                                             << "700|0|0|0|1;700|32768|0|0|1";
    // With kitchen control on, the order stops at status 2 instead of 1; stock, payment and
    // id_entrada change just the same.
    QTest::newRow("controle de cozinha, três vias") << "1" << 3 << "2/3|3|1|1|9"
                                                    << "700|0|0|0|1;700|32768|0|0|1;700|0|0|0|1";
}

// The plain successful path, with the coupon switched off: no dialog may appear, and each channel
// must be told exactly once.
void TstPedidoOnlineAcoes::confirmarServico()
{
    QFETCH(QString, cozinha);
    gControleCozinha = cozinha;
    QFETCH(int, vias);
    gNumVias = vias;
    pedidoServico();
    auto t = abrir();
    ModalDriver driver;
    agir(t.get(), 700, "pushButton", driver);
    QVERIFY(driver.registros().isEmpty());
    QTEST(situacao(700), "depois");
    QTEST(fila(), "jobs");
    const auto enviados = m_servidor->pedidosEm("PUT", "/orders/orderstatus");
    QCOMPARE(enviados.size(), 1);
    // The service gets status 1 in both rows, even where the local status is 2. The id is the
    // correlationid as a number, and info_final is the last field of kObs.
    QCOMPARE(corpo(enviados.first()),
             (QJsonObject{{"id_pedido", 9001}, {"status", 1}, {"info_final", "Sem cebola"}}));
    QCOMPARE(gFilaAmqp, QStringList{"status:42:9001:1"});
    // The selection must be dropped, or a later click would act on an order that no longer waits.
    QVERIFY(t->selecao().id == 0);
    QCOMPARE(t->getImpressora(), QStringLiteral("cozinha:") + kEstacao);
    // Nothing left waiting: the screen closes.
    QVERIFY(!t->isVisible());
}

// The service hears of the order only after the commit; meanwhile the screen
// keeps its buttons off and does not close.
void TstPedidoOnlineAcoes::esperaDoServico()
{
    pedidoServico();
    // With a second order waiting, the screen has a reason to stay open after 700 is confirmed, so
    // its restored buttons can be checked.
    PedidoEspera outro;
    outro.id = 701;
    QVERIFY(inserirPedidoEspera(outro));
    ServidorHttp::Resposta retida;
    retida.corpo = R"({"status":true})";
    // A negative delay holds the reply until liberarAoReter() is called, which freezes the screen
    // in the middle of its request.
    retida.atrasoMs = -1;
    m_servidor->rota("PUT", "/orders/orderstatus", {retida});
    // A separate connection sees only committed data. Reading through the screen's own connection
    // would show the new status even before the commit.
    const QString segunda = m_db->abrirOutraConexao(QStringLiteral("segunda"));
    auto t = abrir();
    QString statusVisto;
    QStringList ligados;
    bool aberta = false;
    // Runs while the screen waits for the held reply. It only collects what it sees, because a
    // failing QCOMPARE here would leave the lambda and not the test; the values are compared after
    // agir() returns.
    connect(m_servidor.get(), &ServidorHttp::recebido, this, [&](int) {
        QSqlQuery q(QSqlDatabase::database(segunda));
        if (q.exec("select status from pedido where id_pedido=700") && q.next())
            statusVisto = q.value(0).toString();
        for (const char *b : {"pushButton", "pushButton_rejeitar", "pushButton_atualizar",
                              "pushButton_fechar"})
            if (habilitado(t.get(), b))
                ligados << QString::fromLatin1(b);
        // Both ways of closing the window are tried, and the screen must still be visible after
        // them.
        QTest::keyClick(t.get(), Qt::Key_Escape);
        t->close();
        aberta = t->isVisible();
        // Comes last: once the reply is let go, the waiting state being observed is over.
        m_servidor->liberarAoReter();
    });
    // Switched on by hand so there is a known state to restore: off during the request, on again
    // afterwards.
    filho<QPushButton>(t.get(), "pushButton_fechar")->setEnabled(true);
    ModalDriver driver;
    agir(t.get(), 700, "pushButton", driver);
    // Status 1 read through the second connection proves the commit came before the request.
    QCOMPARE(statusVisto, QStringLiteral("1"));
    QCOMPARE(ligados, QStringList());
    QVERIFY(aberta);
    // Back as they were, and order 701 still waits.
    QVERIFY(t->isVisible());
    QVERIFY(habilitado(t.get(), "pushButton_fechar"));
    QVERIFY(habilitado(t.get(), "pushButton_atualizar"));
}

// The stock check comes before any write or message. One missing item stops the whole order,
// although its other line is not listed as missing.
void TstPedidoOnlineAcoes::semEstoque()
{
    QVERIFY(m_db->exec("update estoque set quant=0 where id_estoque=1"));
    pedidoServico();
    // Taken after the order and the empty stock are in place, so the later comparison covers
    // status, cashier, payment, transfer and stock together.
    const QString antes = situacao(700);
    auto t = abrir();
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    agir(t.get(), 700, "pushButton", driver);
    QCOMPARE(driver.titulos(), QStringList{"Itens fora de estoque"});
    QCOMPARE(driver.textos(), QStringList{"Pizza Calabresa\n"});
    QCOMPARE(situacao(700), antes);
    QCOMPARE(fila(), QString());
    QVERIFY(m_servidor->pedidos().isEmpty());
    QVERIFY(gFilaAmqp.isEmpty());
    QVERIFY(t->isVisible());
}

// A refusal does not undo the confirmation: the cashier is told at the end.
void TstPedidoOnlineAcoes::servicoRecusa()
{
    // The HTTP code is 200: the refusal is in the body, so the screen must read the "status" field
    // and not just the code.
    m_servidor->rota("PUT", "/orders/orderstatus", 200, R"({"status":false})");
    pedidoServico();
    auto t = abrir();
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    agir(t.get(), 700, "pushButton", driver);
    QCOMPARE(driver.titulos(), QStringList{"Confirmar Pedido"});
    QCOMPARE(driver.textos(), QStringList{"Erro na atualização de Pratolivre!!!"});
    QCOMPARE(situacao(700), QStringLiteral("1/3|3|1|1|9"));
    QCOMPARE(fila(), QStringLiteral("700|0|0|0|1;700|32768|0|0|1"));
    // The queued message goes out in spite of the refusal, just as the tickets do.
    QCOMPARE(gFilaAmqp, QStringList{"status:42:9001:1"});
}

// The table number may come as JSON text or as a number; both must lead to table 5.
void TstPedidoOnlineAcoes::pedidoDeMesa_data()
{
    QTest::addColumn<QString>("dados");
    QTest::addColumn<int>("vias");
    QTest::newRow("texto, duas vias") << R"({"mesa":"5"})" << 2;
    QTest::newRow("número, uma via") << R"({"mesa":5})" << 1;
}

// The lines go to the table's order; its comanda tickets, every copy; no
// coupon here (the table's bill emits it).
void TstPedidoOnlineAcoes::pedidoDeMesa()
{
    QFETCH(QString, dados);
    QFETCH(int, vias);
    gNumVias = vias;
    // The coupon is switched on so that the empty cupons list below proves the table case skips
    // it, and not the setting.
    gSatAtivo = 1;
    QVERIFY(m_db->exec("insert into defmesa (numero, nummesa, apelido) values (5, '5', '5')"));
    QVERIFY(QueryUtility::AbrirMesa(5));
    // Opening the table creates an order of its own. Its id is needed because the lines of order
    // 700 are expected to move there.
    const int idMesa = QueryUtility::LerPedidoMesa(QueryUtility::LerIdMesaAberta(5));
    pedidoServico(dados);
    auto t = abrir();
    ModalDriver driver;
    agir(t.get(), 700, "pushButton", driver);
    // Order 700 itself disappears; its two lines now count under the table's order.
    QCOMPARE(m_db->contar("pedido", "id_pedido=700"), 0);
    QCOMPARE(m_db->contar("pedido_detalhe", QStringLiteral("id_pedido=%1").arg(idMesa)), 2);
    QStringList jobs;
    // Here each copy has the same kind and comanda, unlike an ordinary order, whose second copy
    // differs. With two copies the same text is expected twice.
    for (int i = 0; i < vias; ++i)
        jobs << QStringLiteral("%1|32772|5|77|1").arg(idMesa);
    QCOMPARE(fila(), jobs.join(';'));
    QVERIFY(t->cupons.isEmpty());
    // value(0) gives an empty request when none was sent, so the status reads as 0 and the check
    // fails without an invalid access.
    QCOMPARE(corpo(m_servidor->pedidosEm("PUT", "/orders/orderstatus").value(0)).value("status").toInt(), 1);
    QCOMPARE(gFilaAmqp, QStringList{"status:42:9001:1"});
}

// Text that is not JSON is no error and names no table, even if it contains "mesa 5": the order is
// confirmed as an ordinary one, with no dialog.
void TstPedidoOnlineAcoes::dadosSemJson()
{
    pedidoServico(QStringLiteral("mesa 5"));
    auto t = abrir();
    ModalDriver driver;
    agir(t.get(), 700, "pushButton", driver);
    QCOMPARE(situacao(700), QStringLiteral("1/3|3|1|1|9"));
    QCOMPARE(fila(), QStringLiteral("700|0|0|0|1;700|32768|0|0|1"));
}

void TstPedidoOnlineAcoes::agendado()
{
    // Status 1024 and a time one hour ahead make it an order that may not be released yet.
    pedidoServico(QStringLiteral("{}"), 1024, kAgora.toSecsSinceEpoch() + 3600);
    auto t = abrir();
    {
        // The inner block ends this driver before a second one takes over for the next click.
        ModalDriver driver;
        driver.responder(QMessageBox::Ok);
        agir(t.get(), 700, "pushButton", driver);
        QCOMPARE(driver.titulos(), QStringList{"Pedido Agendado"});
        QCOMPARE(driver.textos(), QStringList{"Pedido Agendado. Favor Aguardar horário."});
        QCOMPARE(situacao(700), QStringLiteral("1024/0|0|1|1|10"));
        QVERIFY(m_servidor->pedidos().isEmpty());
        // The selection survives the warning, so the cashier can try again without looking for the
        // order.
        QCOMPARE(t->selecao().id, 700);
    }
    // 3660 seconds is one minute past the due time of 20:30, so the same click on the same screen
    // now succeeds.
    Relogio::fixar(kAgora.addSecs(3660));
    ModalDriver driver;
    agir(t.get(), 700, "pushButton", driver);
    // Accepted for later already: its release takes no stock and leaves its
    // payments where its acceptance put them.
    QCOMPARE(situacao(700), QStringLiteral("1/3|0|1|1|10"));
}

void TstPedidoOnlineAcoes::cupom_data()
{
    QTest::addColumn<bool>("emite");
    QTest::addColumn<QString>("jobs");
    QTest::addColumn<QStringList>("saida");
    QTest::newRow("emitido") << true << "700|0|0|0|1;700|32768|0|0|1"
                             << QStringList{"status:42:9001:1"};
    // No coupon means no tickets and no queued message, yet the test still expects the confirmed
    // status. The confirmation is therefore not undone by a failed coupon.
    QTest::newRow("não emitido") << false << "" << QStringList();
}

void TstPedidoOnlineAcoes::cupom()
{
    QFETCH(bool, emite);
    gSatAtivo = 1;
    pedidoServico();
    auto t = abrir();
    t->emite = emite;
    ModalDriver driver;
    agir(t.get(), 700, "pushButton", driver);
    // Exactly one emission, for the full total and on the screen's own printer. A second call
    // would make the list longer and fail.
    QCOMPARE(t->cupons, QStringList{QStringLiteral("700|51|cozinha:%1|1|123").arg(kEstacao)});
    QCOMPARE(situacao(700), QStringLiteral("1/3|3|1|1|9"));
    QTEST(fila(), "jobs");
    QTEST(gFilaAmqp, "saida");
}

void TstPedidoOnlineAcoes::semSelecao()
{
    auto t = abrir();
    ModalDriver driver;
    // One answer for each of the three warnings, queued before the clicks because a modal dialog
    // blocks the click that opens it.
    driver.responder(QMessageBox::Ok);
    driver.responder(QMessageBox::Ok);
    driver.responder(QMessageBox::Ok);
    auto *confirma = filho<QPushButton>(t.get(), "pushButton");
    auto *cancelar = filho<QPushButton>(t.get(), "pushButton_rejeitar");
    // With no order selected the buttons may be off, and a click on a disabled button does
    // nothing. Forcing them on reaches the checks inside the handlers.
    confirma->setEnabled(true);
    cancelar->setEnabled(true);
    QTest::mouseClick(confirma, Qt::LeftButton);
    QTest::mouseClick(cancelar, Qt::LeftButton);
    // The reason is checked before the selection: the first cancel click complains of the missing
    // reason, and only with one typed does the next complain of the missing order.
    filho<QLineEdit>(t.get(), "lineEdit_motivo")->setText(QStringLiteral("Trote"));
    QTest::mouseClick(cancelar, Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), (QStringList{"Confirmar Pedido", "Cancelar Pedido", "Confirmar Pedido"}));
    QCOMPARE(driver.textos(), (QStringList{"Favor selecionar um pedido para confirmação.",
                                           "Favor escolher/escrever um motivo para cancelamento",
                                           "Favor selecionar um pedido para cancelamento."}));
}

// "caixas" lists the messages after the confirmation question. A refusal by the service is
// reported but the cancellation stands; a failed write leaves the order as it was.
void TstPedidoOnlineAcoes::cancelarServico_data()
{
    QTest::addColumn<QString>("resposta");
    QTest::addColumn<bool>("falha");
    QTest::addColumn<QStringList>("caixas");
    QTest::newRow("aceito") << R"({"status":true})" << false << QStringList();
    QTest::newRow("recusado pelo serviço") << R"({"status":false})" << false
                                           << QStringList{"Erro no cancelamento no Pratolivre!!!"};
    QTest::newRow("falha na gravação") << R"({"status":true})" << true
                                       << QStringList{"Erro na gravação de dados!!!"};
}

void TstPedidoOnlineAcoes::cancelarServico()
{
    QFETCH(QString, resposta);
    QFETCH(bool, falha);
    QFETCH(QStringList, caixas);
    m_servidor->rota("PUT", "/orders/orderstatus", 200, resposta.toUtf8());
    pedidoServico();
    PedidoEspera outro;
    outro.id = 701;
    QVERIFY(inserirPedidoEspera(outro));
    // The trigger makes the delete in transferencia fail halfway through the cancellation, so the
    // test can see that the other changes are rolled back too.
    GatilhosFalha gatilhos(*m_db);
    if (falha)
        QVERIFY(gatilhos.criar("transferencia", "before delete"));
    const QString antes = situacao(700);
    auto t = abrir();
    clicarPedido(filho<QTableView>(t.get(), "tableView_incoming"), 700);
    auto *motivos = filho<QComboBox>(t.get(), "comboBox_motivoCancel");
    motivos->setCurrentIndex(2);
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the user,
    // so the signal is invoked by hand to run the screen's reaction.
    QMetaObject::invokeMethod(motivos, "activated", Q_ARG(int, 2));
    ModalDriver driver;
    // The answers must be queued in the order the dialogs appear: first the question, then one Ok
    // per expected message.
    driver.responderTexto(QStringLiteral("Sim"));
    for (int i = 0; i < caixas.size(); ++i)
        driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(t.get(), "pushButton_rejeitar"), Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos().mid(1), caixas);
    QCOMPARE(driver.titulos().value(0), QStringLiteral("Confirmação"));
    QCOMPARE(driver.textos().value(0), QStringLiteral("Confirma cancelar Pedido"));
    if (!caixas.isEmpty())
        QCOMPARE(driver.titulos().value(1), QStringLiteral("Confirmar/Cancelar"));
    const auto enviados = m_servidor->pedidosEm("PUT", "/orders/orderstatus");
    if (falha) {
        QCOMPARE(situacao(700), antes);
        // Nothing may be announced when the write failed, or the service would hold as cancelled
        // an order that still waits here.
        QVERIFY(enviados.isEmpty());
        QVERIFY(gFilaAmqp.isEmpty());
    } else {
        // Payment and transfer are gone and the stock stays at 10, since a waiting order had not
        // taken any yet.
        QCOMPARE(situacao(700), QStringLiteral("32/3|-|0|0|10"));
        QCOMPARE(enviados.size(), 1);
        // The three places use different codes for one cancellation: 32 in the local row, 4 in the
        // request and 2 in the queued message. The chosen reason is joined to the customer's note
        // with a bar.
        QCOMPARE(corpo(enviados.first()),
                 (QJsonObject{{"id_pedido", 9001}, {"status", 4},
                              {"info_final", "Sem cebola|Item indisponível"}}));
        QCOMPARE(gFilaAmqp, QStringList{"status:42:9001:2"});
    }
    QCOMPARE(t->selecao().id, 0);
    QVERIFY(filho<QLineEdit>(t.get(), "lineEdit_motivo")->text().isEmpty());
    // The row leaves the list only if the cancellation was written; after a failed write the order
    // must still be there to try again.
    QCOMPARE(linhaDoPedido(filho<QTableView>(t.get(), "tableView_incoming"), 700) >= 0, falha);
    QVERIFY(t->isVisible());
}

void TstPedidoOnlineAcoes::confirmarIfood_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("cozinha");
    QTest::addColumn<bool>("estoque");
    QTest::addColumn<int>("respostaIfood");
    QTest::addColumn<QStringList>("caixas");
    QTest::addColumn<QString>("depois");
    QTest::addColumn<QString>("jobs");
    QTest::addColumn<int>("confirmacoes");
    // The untouched order: still 128, cashier 0, full stock. Unlike the online service, a refusal
    // by iFood keeps the order waiting.
    const QString nada = QStringLiteral("128/0|0|1|1|10");
    QTest::newRow("confirmado") << 128 << "0" << true << 202 << QStringList() << "1/3|3|1|1|9"
                                << "800|0|0|0|1;800|32768|0|0|1" << 1;
    // The stock check comes before the call to iFood, hence 0 confirmations. The final 0 is the
    // stock emptied by the test.
    QTest::newRow("sem estoque") << 128 << "0" << false << 202
                                 << QStringList{"Pizza Calabresa\n"} << "128/0|0|1|1|0" << "" << 0;
    QTest::newRow("recusado") << 128 << "0" << true << 500
                              << QStringList{"Erro na confirmação do pedido no iFood!"} << nada << ""
                              << 1;
    // Status 4096 becomes 1024 with no tickets when kitchen control is off. Stock and payment are
    // taken at once, which is why releasing such an order later does not take them again.
    QTest::newRow("integração agendada") << 4096 << "0" << true << 202 << QStringList()
                                         << "1024/3|3|1|1|9" << "" << 1;
    // With kitchen control on, the same order goes straight to status 2 and its tickets are
    // printed.
    QTest::newRow("agendada, cozinha") << 4096 << "1" << true << 202 << QStringList()
                                       << "2/3|3|1|1|9" << "800|0|0|0|1;800|32768|0|0|1" << 1;
}

void TstPedidoOnlineAcoes::confirmarIfood()
{
    QFETCH(int, status);
    QFETCH(QString, cozinha);
    QFETCH(bool, estoque);
    QFETCH(int, respostaIfood);
    QFETCH(QStringList, caixas);
    gControleCozinha = cozinha;
    if (!estoque)
        QVERIFY(m_db->exec("update estoque set quant=0 where id_estoque=1"));
    gVersaoApiIfood = QStringLiteral("3");
    gIfoodAtivo = true;
    // Makes this station the iFood host, alongside the active flag and the API version; cleanup()
    // clears the iFood globals afterwards.
    gIfoodHost = gHostName;
    MarketplaceIfood ifood;
    // The routes must be ready before the screen is used, because the token is fetched during the
    // test.
    ifood.pos.rota("POST", "/oauth/token", 200, R"({"access_token":"tk1"})");
    const QByteArray confirmacao("/v1.0/orders/ext-1/statuses/confirmation");
    ifood.pos.rota("POST", confirmacao, respostaIfood, "{}");
    pedidoIfood(status);
    auto t = abrir();
    ModalDriver driver;
    for (int i = 0; i < caixas.size(); ++i)
        driver.responder(QMessageBox::Ok);
    agir(t.get(), 800, "pushButton", driver);
    QCOMPARE(driver.textos(), caixas);
    QTEST(situacao(800), "depois");
    QTEST(fila(), "jobs");
    const auto pedidos = ifood.pos.pedidosEm("POST", confirmacao);
    QTEST(int(pedidos.size()), "confirmacoes");
    if (!pedidos.isEmpty())
        QCOMPARE(pedidos.first().cabecalhos.value("authorization").toLower(), QByteArray("bearer tk1"));
    // Expected in each row, even the one without stock, where no confirmation is sent.
    QCOMPARE(gIfoodToken, QStringLiteral("tk1"));
    // An iFood order is reported to iFood only: the online service and the message queue must stay
    // silent.
    QVERIFY(m_servidor->pedidos().isEmpty());
    QVERIFY(gFilaAmqp.isEmpty());
}

void TstPedidoOnlineAcoes::cancelarIfood_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("token");
    QTest::addColumn<int>("respostaIfood");
    QTest::addColumn<QString>("resposta");   // to the iFood question; empty: none
    QTest::addColumn<QStringList>("caixas");
    QTest::addColumn<QString>("caminho");    // the iFood report expected; empty: none
    QTest::addColumn<QString>("depois");
    // The part after "status/id_entrada" when nothing was taken or removed: cashier 0, one
    // payment, one transfer, stock 10. "128/0" in front of it means the order was left alone.
    const QString intacto = QStringLiteral("|0|1|1|10");
    QTest::newRow("integração") << 128 << true << 202 << "" << QStringList()
                                << "/v3.0/orders/ext-1/statuses/cancellationRequested"
                                << "32/3|-|0|0|10";
    // The shop's own request needs iFood's agreement: after a 500 the order is still waiting with
    // its money in place.
    QTest::newRow("integração recusada") << 128 << true << 500 << ""
                                         << QStringList{"Erro no cancelamento no iFood!!!"}
                                         << "/v3.0/orders/ext-1/statuses/cancellationRequested"
                                         << "128/0" + intacto;
    // Without a token no report goes out and nothing changes locally, although the cashier had
    // answered "Sim".
    QTest::newRow("sem token") << 128 << false << 202 << "" << QStringList() << ""
                               << "128/0" + intacto;
    // iFood has already cancelled this one, so it is closed locally with no question and no
    // report.
    QTest::newRow("cancelado pelo iFood") << 32384 << true << 202 << "" << QStringList() << ""
                                          << "32/3|-|0|0|10";
    // The order was a sale with its money in the drawer: the cashier is told
    // to give it back.
    QTest::newRow("pedido do cliente aceito") << 8192 << true << 500 << "Sim"
                                              << QStringList{"O cancelamento tirou das contas do caixa os"
                                                             " R$ 51,00 recebidos por este pedido:"
                                                             " devolva-os ao cliente (R$ 51,00 em"
                                                             " dinheiro, do caixa)."}
                                              << "/v2.0/orders/ext-1/statuses/consumerCancellationAccepted"
                                              << "32/3|-|0|0|10";
    // Denying ends the matter with the order back in status 1 and its payment kept.
    QTest::newRow("pedido do cliente negado") << 8192 << true << 202 << "Não" << QStringList()
                                              << "/v2.0/orders/ext-1/statuses/consumerCancellationDenied"
                                              << "1/3" + intacto;
    // The question is asked and answered here too, but this status is neither reported nor
    // changed.
    QTest::newRow("outro status") << 4096 << true << 202 << "" << QStringList() << ""
                                  << "4096/0" + intacto;
}

void TstPedidoOnlineAcoes::cancelarIfood()
{
    QFETCH(int, status);
    QFETCH(bool, token);
    QFETCH(int, respostaIfood);
    QFETCH(QString, resposta);
    QFETCH(QStringList, caixas);
    QFETCH(QString, caminho);
    gVersaoApiIfood = QStringLiteral("3");
    gIfoodAtivo = true;
    gIfoodHost = gHostName;
    MarketplaceIfood ifood;
    // A 401 on the token route stands for refused credentials.
    if (token)
        ifood.pos.rota("POST", "/oauth/token", 200, R"({"access_token":"tk1"})");
    else
        ifood.pos.rota("POST", "/oauth/token", 401, R"({"error":"invalid_client"})");
    if (!caminho.isEmpty())
        ifood.pos.rota("POST", caminho.toUtf8(), respostaIfood, "{}");
    pedidoIfood(status);
    PedidoEspera outro;
    outro.id = 801;
    QVERIFY(inserirPedidoEspera(outro));
    auto t = abrir();
    clicarPedido(filho<QTableView>(t.get(), "tableView_incoming"), 800);
    auto *motivos = filho<QComboBox>(t.get(), "comboBox_motivoCancel");
    // Statuses 8192 and 32384 need no reason from the shop. For the others the reason is found by
    // its code 509, not by its position in the list.
    if (status != 8192 && status != 32384) {
        motivos->setCurrentIndex(motivos->findData(509));
        QMetaObject::invokeMethod(motivos, "activated", Q_ARG(int, motivos->currentIndex()));
    }
    ModalDriver driver;
    const bool pergunta = status != 8192 && status != 32384;
    if (pergunta)
        driver.responderTexto(QStringLiteral("Sim"));
    if (!resposta.isEmpty())
        driver.responderTexto(resposta);
    for (int i = 0; i < caixas.size(); ++i)
        driver.responder(QMessageBox::Ok);
    auto *cancelar = filho<QPushButton>(t.get(), "pushButton_rejeitar");
    // Forced on so the click reaches the handler whatever state the screen gave the button for
    // this status.
    cancelar->setEnabled(true);
    QTest::mouseClick(cancelar, Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    // Removes the question before comparing. At most one is dropped, because "resposta" is filled
    // only for status 8192, where "pergunta" is false.
    QCOMPARE(driver.textos().mid(pergunta ? 1 : 0).mid(resposta.isEmpty() ? 0 : 1), caixas);
    if (!resposta.isEmpty())
        QCOMPARE(driver.titulos().value(0), QStringLiteral("Cancelamento pelo iFood"));
    QTEST(situacao(800), "depois");
    QStringList relatos;
    // Collects each request except those for the token, so a report to an unexpected address fails
    // the test as surely as a missing one.
    for (const auto &p : ifood.pos.pedidos())
        if (!p.caminho.startsWith("/oauth/token"))
            relatos << QString::fromUtf8(p.caminho);
    QCOMPARE(relatos, caminho.isEmpty() ? QStringList() : QStringList{caminho});
    if (status == 128 && !caminho.isEmpty()) {
        // The cancellation is the last request, after the token. Its body must carry both the code
        // and the text of the chosen reason.
        const QJsonObject c = MarketplaceIfood::json(ifood.pos.pedidos().last()).object();
        QCOMPARE(c.value("cancellationCode").toInt(), 509);
        QCOMPARE(c.value("details").toString(), QStringLiteral("Dificuldades do restaurante"));
    }
    QVERIFY(m_servidor->pedidos().isEmpty());
    QVERIFY(gFilaAmqp.isEmpty());
}

void TstPedidoOnlineAcoes::cupomPeloDialogo_data()
{
    QTest::addColumn<QString>("cpf");
    QTest::addColumn<QByteArray>("roteiro");   // of the stand-in, JSON
    QTest::addColumn<bool>("emitido");
    QTest::addColumn<QString>("jobs");
    QTest::addColumn<QStringList>("saida");
    QTest::addColumn<QStringList>("titulos");
    QTest::addColumn<QStringList>("textos");
    // The receipt goes to the screen's printer, ahead of the order's copies.
    QTest::newRow("emitido") << "123.456.789-09" << QByteArray("{}") << true
                             << "700|1|0|0|1;700|0|0|0|1;700|32768|0|0|1"
                             << QStringList{"status:42:9001:1"} << QStringList() << QStringList();
    // The document is rejected before the emission starts, so the order is confirmed but nothing
    // is printed or queued, as when the scripted coupon fails.
    QTest::newRow("documento inválido") << "123" << QByteArray("{}") << false << "" << QStringList()
                                        << QStringList{"CPF"}
                                        << QStringList{"Erro na digitação!"};
    // The emission started: the order goes on without its coupon.
    QTest::newRow("recusado pelo SAT")
        << "" << QByteArray(R"({"EnviarDadosVenda":{"codigo":"06010","mensagem":"Rejeicao"}})")
        << false << "700|0|0|0|1;700|32768|0|0|1" << QStringList{"status:42:9001:1"}
        << QStringList{"Erro em EnviarDadosVenda", "Cupom Fiscal"}
        << QStringList{"06010-Erro de validação do conteúdo\nRejeicao",
                       "Erro na emissão de Cupom Fiscal!!!"};
}

void TstPedidoOnlineAcoes::cupomPeloDialogo()
{
    QFETCH(QString, cpf);
    QFETCH(QByteArray, roteiro);
    QFETCH(bool, emitido);
    QFETCH(QStringList, titulos);
    SatPadraoLocal sat;
    QVERIFY(sat.ok());
    // The script maps a library function to the reply it must give; an empty object overrides
    // none.
    QVERIFY(sat.roteiro().definir(QJsonDocument::fromJson(roteiro).object()));
    QString erro;
    QVERIFY2(PedidoCupom::carregarFiscal(&erro), qPrintable(erro));
    // Starts from no sales, moves the fiscal settings from "caixa-1" to this station, and leaves
    // one payment method with id 1, the one used by the payment of order 700.
    QVERIFY(m_db->exec(QStringList{
        "delete from sat_venda", "delete from modo_pag", "delete from sat_modpag",
        QStringLiteral("update sat_config set hostname='%1' where hostname='caixa-1'").arg(kEstacao),
        "insert into modo_pag (id_modopag, modo_pagamento, mask, ordem, ativo) values"
        " (1, 'Dinheiro', 1, 1, 1)",
        "insert into sat_modpag (id_modopag, id_satcodmodpag) values (1, 1)"}));
    pedidoServico();
    // Set after the insert because pedidoServico() takes no document. The dialog is expected to
    // work with this value.
    QVERIFY(m_db->exec(QStringLiteral("update pedido set cpf='%1', pagamento=1 where id_pedido=700")
                           .arg(cpf)));
    auto t = abrir();
    t->dialogoReal = true;
    ModalDriver driver;
    for (int i = 0; i < titulos.size(); ++i)
        driver.responder(QMessageBox::Ok);
    agir(t.get(), 700, "pushButton", driver);
    QCOMPARE(driver.titulos(), titulos);
    QTEST(driver.textos(), "textos");
    QCOMPARE(situacao(700), QStringLiteral("1/3|3|1|1|9"));
    QTEST(fila(), "jobs");
    QTEST(gFilaAmqp, "saida");
    // The busy flag must be released on failure too, or the next emission would find the device
    // taken.
    QVERIFY(!::satOcupado);

    // Both the sale row and the XML file exist only for an emitted coupon; a refused one leaves
    // neither.
    QCOMPARE(m_db->contar("sat_venda", "pedido=700"), emitido ? 1 : 0);
    QCOMPARE(QDir(gDirCupons).entryList(QDir::Files).size(), emitido ? 1 : 0);
    if (!emitido)
        return;
    const QString chave =
        m_db->valor("select nomearquivo from sat_venda where pedido=700 and status=1").toString();
    // One key ties everything together: it is nomearquivo in sat_venda, the file's name, and the
    // Id inside the XML. The print job must point to that same file.
    const QString caminho = QStringLiteral("%1/%2.xml").arg(gDirCupons, chave);
    QCOMPARE(m_db->valor("select arquivo from fila_impressao where tipo=1").toString(), caminho);
    QFile arquivo(caminho);
    QVERIFY2(arquivo.open(QIODevice::ReadOnly), qPrintable(caminho));
    QDomDocument cupom;
    QVERIFY(cupom.setContent(&arquivo));
    const QDomElement inf = cupom.documentElement().firstChildElement("infCFe");
    QCOMPARE(inf.attribute("Id"), chave);
    // The document was stored as "123.456.789-09", but the XML must hold the digits alone.
    QCOMPARE(inf.firstChildElement("dest").firstChildElement("CPF").text(),
             QStringLiteral("12345678909"));
    // The emission calls the library once, with no other function before or after it.
    QCOMPARE(sat.roteiro().funcoes(), QStringList{"EnviarDadosVenda"});
}

QTEST_MAIN(TstPedidoOnlineAcoes)
#include "tst_pedidoonlineacoes.moc"
