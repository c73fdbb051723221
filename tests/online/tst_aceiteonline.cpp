// An online order accepted once, on its own day: two stations' incoming
// orders screens on one order (the second one's list never refreshed), before
// and after midnight, with the SAT stand-in issuing the coupons; the list
// following the other stations; an order for a table placed before midnight
// and accepted after it.

#include "core/globais.h"
#include "core/relogio.h"
#include "data/queryutility_analise.h"
#include "data/queryutility_mesas.h"
#include "fiscal/cupomfiscal.h"
#include "online/pedidoonline.h"
#include "support/filho.h"
#include "support/marketplaceifood.h"
#include "support/modaldriver.h"
#include "support/pedidocupom.h"
#include "support/pedidosonlinefixture.h"
#include "support/satteste.h"
#include "support/servidorhttp.h"
#include "support/telapedidoonline.h"
#include "support/testdatabase.h"
#include "support/usuariosfixture.h"

#include <QDir>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <memory>

namespace {

// gHostName, the kitchen printer's row and the SAT configuration's row all carry this name. They
// have to change together.
const QString kEstacao = QStringLiteral("caixa-online");
const QDate kSegunda(2026, 3, 9);

// Day 0 is Monday and day 1 Tuesday, so em(1, 0, 10) is ten past midnight on 10 March.
QDateTime em(int dia, int hora, int minuto)
{
    return QDateTime(kSegunda.addDays(dia), QTime(hora, minuto));
}

} // namespace

// The database lasts for the whole class, while init() prepares the station again before each test
// or data row. The tests press the real screens' buttons through agirNaTela(), with a ModalDriver
// answering the dialogs, then compare the tables, the day's sales analysis and the calls made to
// SAT and iFood. The clock is moved by hand between steps, since most results depend on which side
// of midnight an action falls.
class TstAceiteOnline : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void duasTelas_data();
    void duasTelas();
    void umCupomPorPedido();
    void listaSegueOutrasEstacoes();
    void mesaDepoisDaMeiaNoite_data();
    void mesaDepoisDaMeiaNoite();

private:
    // Each call gives an independent screen owned by the caller. Two of them in one test play two
    // stations, although they share the process's globals.
    std::unique_ptr<PedidoOnline> abrir();
    void pedido(int id, const QString &origem, qint64 horario, double total,
                const QString &dadosUser = QStringLiteral("{\"mesa\":0}"));
    // "orders/sales/payments" of a day, as the sales analysis reads them.
    QString dia(int n);
    // What one acceptance writes: status and taker, the payments' time and
    // cashier, stock, coupons standing, print jobs, the service's calls.
    QString rastro(int idPedido);

    std::unique_ptr<TestDatabase> m_db;
    // Filled by prepararEstacaoOnline() in init(); rastro() counts the status calls it received.
    std::unique_ptr<ServidorHttp> m_servidor;
};

void TstAceiteOnline::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    QString erro;
    QVERIFY2(carregarPedidosOnlineFicticios(&erro), qPrintable(erro));
    QVERIFY2(carregarUsuariosFicticios(&erro), qPrintable(erro));
    QVERIFY2(PedidoCupom::carregarFiscal(&erro), qPrintable(erro));
    // Leaves a single payment method, cash with id 1, linked to SAT code 1. pedido() pays with
    // that same id, so each test order has a payment that the coupon can translate.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into impressoras (id_impressora, nome_sistema, printer_name, hostname)"
                       " values (1,'cozinha','Cozinha','%1')").arg(kEstacao),
        QStringLiteral("update sat_config set hostname='%1' where hostname='caixa-1'").arg(kEstacao),
        "delete from modo_pag", "delete from sat_modpag",
        "insert into modo_pag (id_modopag, modo_pagamento, mask, ordem, ativo) values"
        " (1, 'Dinheiro', 1, 1, 1)",
        "insert into sat_modpag (id_modopag, id_satcodmodpag) values (1, 1)"}));
    // Set after the rows above were given the same name, so that the station's printer and SAT
    // configuration belong to this host.
    gHostName = kEstacao;
}

void TstAceiteOnline::cleanupTestCase()
{
    qunsetenv("PDV_ONLINE_URL");
    m_servidor.reset();
    m_db.reset();
}

void TstAceiteOnline::init()
{
    QVERIFY(prepararEstacaoOnline(*m_db, kEstacao, m_servidor));
    // The tests reuse order 700. A coupon left standing by an earlier row would make the next one
    // be refused and would spoil the counts.
    QVERIFY(m_db->exec("delete from sat_venda"));
    // Twenty minutes before midnight, so that a test can act on Monday and then step into Tuesday.
    Relogio::fixar(em(0, 23, 40));
    gNumVias = 1;
}

void TstAceiteOnline::cleanup()
{
    Relogio::liberar();
    limparGlobaisIfood();
    // The list and table tests create no SatPadraoLocal, so they must not inherit an active SAT
    // from the test before.
    gSatAtivo = 0;
}

std::unique_ptr<PedidoOnline> TstAceiteOnline::abrir()
{
    return abrirTelaPedidoOnline<PedidoOnline>();
}

// Puts a waiting, already paid order into the database. A QVERIFY that fails here marks the test
// as failed but returns only from this helper, so the caller's next lines still run.
void TstAceiteOnline::pedido(int id, const QString &origem, qint64 horario, double total,
                             const QString &dadosUser)
{
    PedidoEspera p;
    p.id = id;
    p.origem = origem;
    p.horario = horario;
    p.total = total;
    // The iFood routes are registered for "ext-1", so an iFood order must carry that id. Others
    // get a number of their own, such as 9700 for order 700.
    p.correlationid = origem == QLatin1String("IFOOD") ? QStringLiteral("ext-1")
                                                       : QString::number(id + 9000);
    p.cpf = QString();
    p.dadosUser = dadosUser;
    p.linhas = {{1, 1}, {5, 1}};
    QVERIFY(inserirPedidoEspera(p));
    // The payment starts with the order's own time and cashier 0. Acceptance rewrites both, which
    // is how the tests can tell when and by whom the money was taken.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("update pedido set pagamento=1 where id_pedido=%1").arg(id),
        QStringLiteral("insert into formapagto (id_pedido, valor, modopagto, id_caixa, data)"
                       " values (%1, %2, 1, 0, %3)").arg(id).arg(total).arg(horario)}));
}

// Uses the same date as both ends of the period. One sale of 51.00 paid in full reads
// "1/51.00/51.00".
QString TstAceiteOnline::dia(int n)
{
    const QueryUtility::PeriodoAnalise p =
        QueryUtility::periodoAnalise(kSegunda.addDays(n), kSegunda.addDays(n));
    const QueryUtility::TotaisAnalise t = QueryUtility::LerTotaisAnalise(p);
    bool ok = false;
    const double pagos = QueryUtility::LerPagamentosPeriodo(p, &ok);
    // A failed read gives a text that matches no expected figure, so it cannot pass for a day
    // without sales.
    if (!t.lido || !ok)
        return QStringLiteral("não lido");
    return QStringLiteral("%1/%2/%3").arg(t.pedidos).arg(t.total, 0, 'f', 2).arg(pagos, 0, 'f', 2);
}

// Joins everything into one text, so that a single comparison before and after an action shows
// whether anything moved. concat_ws skips null parts, so an order without payments gives a shorter
// text instead of a null one. The print jobs, the stock and the last two counts are not limited to
// this order: a side effect under another id shows too.
QString TstAceiteOnline::rastro(int idPedido)
{
    return m_db->valor(QStringLiteral(
                           "select concat_ws('|', (select concat(status, '/', id_entrada) from pedido"
                           " where id_pedido=%1), (select group_concat(concat(data, '/', id_caixa))"
                           " from formapagto where id_pedido=%1), (select cast(quant as signed) from"
                           " estoque where id_estoque=1), (select count(*) from sat_venda where"
                           " pedido=%1 and status=1), (select count(*) from fila_impressao))")
                           .arg(idPedido))
               .toString()
           + QStringLiteral("|%1|%2")
                 .arg(m_servidor->pedidosEm("PUT", "/orders/orderstatus").size())
                 .arg(gFilaAmqp.size());
}

void TstAceiteOnline::duasTelas_data()
{
    QTest::addColumn<QString>("origem");
    QTest::addColumn<bool>("cancelarEmA");
    QTest::addColumn<bool>("cancelarEmB");
    QTest::addColumn<QDateTime>("segunda");   // when bia presses at B
    QTest::addColumn<QString>("recusa");
    // The refusal adds the date only when the second press falls on another day than the first. At
    // 23:50 "às 23:45" is enough; at 00:10 it reads "às 23:45 de 09/03/2026".
    const QString depois =
        QStringLiteral("Pedido 700 já aceito por caio às 23:45 de 09/03/2026. Nada foi gravado.");
    QTest::newRow("aceito em A, depois em B antes da meia-noite")
        << "PRATOLIVRE" << false << false << em(0, 23, 50)
        << "Pedido 700 já aceito por caio às 23:45. Nada foi gravado.";
    QTest::newRow("aceito em A, depois em B após a meia-noite")
        << "PRATOLIVRE" << false << false << em(1, 0, 10) << depois;
    QTest::newRow("iFood, depois em B após a meia-noite")
        << "IFOOD" << false << false << em(1, 0, 10) << depois;
    // The first action decides the wording, "já cancelado" or "já aceito", whatever the second
    // station was trying to do.
    QTest::newRow("cancelado em A, aceito em B")
        << "PRATOLIVRE" << true << false << em(0, 23, 50)
        << "Pedido 700 já cancelado por caio às 23:45. Nada foi gravado.";
    QTest::newRow("aceito em A, cancelado em B após a meia-noite")
        << "PRATOLIVRE" << false << true << em(1, 0, 10) << depois;
    QTest::newRow("iFood aceito em A, cancelado em B")
        << "IFOOD" << false << true << em(0, 23, 50)
        << "Pedido 700 já aceito por caio às 23:45. Nada foi gravado.";
}

// Order 700 (51.00 in cash) listed on both screens; caio acts at A at 23:45
// and signs off; bia presses "  Confirma  " at B, whose list still shows it:
// refused with what happened, and nothing more is written, issued, taken,
// printed or told.
void TstAceiteOnline::duasTelas()
{
    QFETCH(QString, origem);
    QFETCH(bool, cancelarEmA);
    QFETCH(bool, cancelarEmB);
    QFETCH(QDateTime, segunda);
    SatPadraoLocal sat;
    QVERIFY(sat.ok());
    gVersaoApiIfood = QStringLiteral("3");
    gIfoodAtivo = true;
    gIfoodHost = gHostName;
    MarketplaceIfood ifood;
    ifood.pos.rota("POST", "/oauth/token", 200, R"({"access_token":"tk1"})");
    // Both iFood calls would succeed if made, so their absence later on is the screen's decision
    // and not the result of a failed request.
    const QByteArray confirmacao("/v1.0/orders/ext-1/statuses/confirmation");
    ifood.pos.rota("POST", confirmacao, 202, "{}");
    const QByteArray cancelamento("/v3.0/orders/ext-1/statuses/cancellationRequested");
    ifood.pos.rota("POST", cancelamento, 202, "{}");
    pedido(700, origem, em(0, 23, 40).toSecsSinceEpoch(), 51);
    const QString segundaAntes = dia(0);
    // The order and its payment row exist already, yet the day shows nothing: an order still
    // waiting is not a sale.
    QCOMPARE(segundaAntes, QStringLiteral("0/0.00/0.00"));
    // Both screens load their lists before either acts, and B chooses the order now. B therefore
    // works from a copy that A's action makes out of date.
    auto a = abrir();
    auto b = abrir();
    clicarPedido(filho<QTableView>(b.get(), "tableView_incoming"), 700);

    Relogio::fixar(em(0, 23, 45));
    {
        // The inner block ends this driver before another is created for B, so each one records
        // only its own dialogs.
        ModalDriver driver;
        if (cancelarEmA) {
            // A rejection gets a reason and a "Sim" to the question that follows; an acceptance
            // opens no dialog.
            filho<QLineEdit>(a.get(), "lineEdit_motivo")->setText(QStringLiteral("Trote"));
            driver.responderTexto(QStringLiteral("Sim"));
            agirNaTela(a.get(), 700, "pushButton_rejeitar", driver);
        } else {
            agirNaTela(a.get(), 700, "pushButton", driver);
        }
    }
    // Taken after A's action, this is the state B's press must leave untouched. The day's figures,
    // the SAT calls and the number of iFood requests are kept for the same purpose.
    const QString depoisDeA = rastro(700);
    const QString segundaDepoisDeA = dia(0);
    QCOMPARE(segundaDepoisDeA, cancelarEmA ? QStringLiteral("0/0.00/0.00")
                                           : QStringLiteral("1/51.00/51.00"));
    QCOMPARE(m_db->contar("sat_venda", "pedido=700 and status=1"), cancelarEmA ? 0 : 1);
    const QStringList chamadas = sat.roteiro().funcoes();
    const int chamadasIfood = ifood.pos.pedidos().size();

    Relogio::fixar(segunda);
    // The globals hold the signed-in user, so changing them makes B's press bia's. The refusal
    // must still name caio, read from the order and not from the session.
    gIdUsuario = 2;
    gUsername = QStringLiteral("bia");
    ModalDriver driver;
    if (cancelarEmB) {
        filho<QLineEdit>(b.get(), "lineEdit_motivo")->setText(QStringLiteral("Trote"));
        driver.responderTexto(QStringLiteral("Sim"));
    }
    // Queued after the "Sim", since the answers follow the dialogs' order. When cancelling, B is
    // asked first and refused afterwards, which gives two titles; when accepting, the refusal is
    // the only dialog.
    driver.responder(QMessageBox::Ok);
    agirNaTela(b.get(), 700, cancelarEmB ? "pushButton_rejeitar" : "pushButton", driver);
    QCOMPARE(driver.titulos().last(), cancelarEmB ? QStringLiteral("Confirmar/Cancelar")
                                                  : QStringLiteral("Confirmar Pedido"));
    QCOMPARE(driver.titulos().size(), cancelarEmB ? 2 : 1);
    // QTEST compares with the row's "recusa" column directly, which is why that column is not
    // fetched above.
    QTEST(driver.textos().last(), "recusa");
    QCOMPARE(rastro(700), depoisDeA);
    QCOMPARE(dia(0), segundaDepoisDeA);
    // Even when B presses at 00:10, no sale appears on Tuesday. A second acceptance would have
    // shown up here or moved Monday's sale.
    QCOMPARE(dia(1), QStringLiteral("0/0.00/0.00"));
    QCOMPARE(sat.roteiro().funcoes(), chamadas);
    QCOMPARE(ifood.pos.pedidos().size(), chamadasIfood);
    // In both iFood rows A accepts, so a cancellation request could come only from B's refused
    // press.
    QVERIFY(ifood.pos.pedidosEm("POST", cancelamento).isEmpty());
    // Counts every file in the coupons folder, so a second coupon would be seen even under another
    // name.
    QCOMPARE(QDir(gDirCupons).entryList(QDir::Files).size(), cancelarEmA ? 0 : 1);
    // The order has left B's list.
    QCOMPARE(linhaDoPedido(filho<QTableView>(b.get(), "tableView_incoming"), 700), -1);
    // The refusal also clears B's choice, so the next press cannot act on the order that has just
    // left the list.
    QCOMPARE(b->selecao().id, 0);
}

// An order whose coupon stands gets no second one; once it is cancelled a
// new one may be issued.
void TstAceiteOnline::umCupomPorPedido()
{
    SatPadraoLocal sat;
    QVERIFY(sat.ok());
    pedido(700, QStringLiteral("PRATOLIVRE"), em(0, 23, 40).toSecsSinceEpoch(), 51);
    const EnderecoImpressora prt;
    // The coupon is issued directly, without a screen, so the refusal tested next belongs to
    // emitirPedido() itself and protects every caller.
    QVERIFY(CupomFiscal::emitirPedido(nullptr, 700, prt, false, QString(), false));
    // The refusal quotes this stored name, so it is read before the second attempt and placed in
    // the expected text.
    const QString chave =
        m_db->valor("select nomearquivo from sat_venda where pedido=700 and status=1").toString();
    QVERIFY(!chave.isEmpty());
    {
        ModalDriver driver;
        driver.responder(QMessageBox::Ok);
        QVERIFY(!CupomFiscal::emitirPedido(nullptr, 700, prt, false, QString(), false));
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.titulos(), QStringList{"Cupom Fiscal"});
        QCOMPARE(driver.textos(),
                 QStringList{QStringLiteral("O pedido 700 já tem cupom fiscal emitido (%1): nenhum"
                                            " outro foi emitido.").arg(chave)});
    }
    // Still a single sale sent to SAT: the second attempt stopped before reaching the equipment,
    // not after a rejected answer.
    QCOMPARE(sat.roteiro().funcoes(), QStringList{"EnviarDadosVenda"});
    QCOMPARE(m_db->contar("sat_venda", "pedido=700"), 1);

    // Status 0 marks the coupon as no longer standing. The check looks at standing coupons and not
    // at any earlier row for the order, so the next issue goes through.
    QVERIFY(m_db->exec("update sat_venda set status=0 where pedido=700"));
    QVERIFY(CupomFiscal::emitirPedido(nullptr, 700, prt, false, QString(), false));
    QCOMPARE(m_db->contar("sat_venda", "pedido=700 and status=1"), 1);
    QCOMPARE(sat.roteiro().funcoes(), (QStringList{"EnviarDadosVenda", "EnviarDadosVenda"}));
}

// At its timer's tick the list is as the other stations left it: an order
// accepted or cancelled elsewhere leaves it (and is no longer chosen), one
// whose status changed shows the new one, a new one comes in.
void TstAceiteOnline::listaSegueOutrasEstacoes()
{
    for (int id : {700, 701, 702})
        pedido(id, QStringLiteral("PRATOLIVRE"), em(0, 23, 30).toSecsSinceEpoch(), 20);
    auto a = abrir();
    auto b = abrir();
    auto *lista = filho<QTableView>(b.get(), "tableView_incoming");
    clicarPedido(lista, 700);
    QCOMPARE(b->selecao().id, 700);
    {
        // One driver serves both actions because accepting 700 asks nothing; its only answer is
        // left for the rejection of 701.
        ModalDriver driver;
        agirNaTela(a.get(), 700, "pushButton", driver);
        filho<QLineEdit>(a.get(), "lineEdit_motivo")->setText(QStringLiteral("Trote"));
        driver.responderTexto(QStringLiteral("Sim"));
        agirNaTela(a.get(), 701, "pushButton_rejeitar", driver);
    }
    // Written straight to the table, as another station would do it, so B can learn of it only by
    // reading the database again.
    QVERIFY(m_db->exec("update pedido set status=8192, oldstatus=128 where id_pedido=702"));
    pedido(703, QStringLiteral("PRATOLIVRE"), em(0, 23, 44).toSecsSinceEpoch(), 20);
    // B still lists 700 after A accepted it, so its removal below is the work of the refresh and
    // not of A's action.
    QVERIFY(linhaDoPedido(lista, 700) >= 0);
    // Calls the timer's slot by name instead of waiting for a tick. invokeMethod returns false if
    // the name no longer exists, so renaming the slot fails here.
    QVERIFY(QMetaObject::invokeMethod(b.get(), "atualizarLista"));
    QCOMPARE(linhaDoPedido(lista, 700), -1);
    QCOMPARE(linhaDoPedido(lista, 701), -1);
    // If 702 were missing, linhaDoPedido() would give -1, the index would be invalid and the value
    // 0, so the comparison fails instead of crashing.
    QCOMPARE(lista->model()->index(linhaDoPedido(lista, 702), 1).data().toInt(), 8192);
    QVERIFY(linhaDoPedido(lista, 703) >= 0);
    QCOMPARE(b->selecao().id, 0);

    // A chosen order that is still as it was stays chosen.
    clicarPedido(lista, 703);
    QVERIFY(QMetaObject::invokeMethod(b.get(), "atualizarLista"));
    QCOMPARE(b->selecao().id, 703);
    // The refresh can move rows, so the highlighted row is compared with the order's present
    // position and not with the one clicked.
    QCOMPARE(lista->selectionModel()->selectedRows().value(0).row(), linhaDoPedido(lista, 703));
    ModalDriver driver;
    agirNaTela(b.get(), 703, "pushButton", driver);
    // The choice kept through the refresh is still usable: accepting 703 from B brings it to
    // status 1.
    QCOMPARE(m_db->valor("select status from pedido where id_pedido=703").toInt(), 1);
}

void TstAceiteOnline::mesaDepoisDaMeiaNoite_data()
{
    QTest::addColumn<QString>("dados");
    QTest::addColumn<qint64>("abertura");   // of table 5; 0: only prepared
    QTest::addColumn<qint64>("horarioConta");
    const qint64 abertura = em(1, 0, 1).toSecsSinceEpoch();
    const qint64 aceite = em(1, 0, 5).toSecsSinceEpoch();
    // A table already open keeps its bill's opening time, 00:01. One only prepared takes the
    // acceptance time, 00:05. The table number arrives as a JSON number in one row and as text in
    // the other, and both must find table 5.
    QTest::newRow("mesa aberta às 00:01") << R"({"mesa":5})" << abertura << abertura;
    QTest::newRow("mesa só preparada") << R"({"mesa":"5"})" << qint64(0) << aceite;
    // Table 5 is open here too, but mesa 0 means no table, so the sale stays on order 700 with the
    // acceptance time.
    QTest::newRow("balcão") << R"({"mesa":0})" << abertura << aceite;
}

// Placed 23:58 on Monday for table 5, accepted at 00:05: Monday keeps what it
// showed; the sale, its money and the table's bill are Tuesday's, and so is
// what is launched on the table afterwards.
void TstAceiteOnline::mesaDepoisDaMeiaNoite()
{
    QFETCH(QString, dados);
    QFETCH(qint64, abertura);
    QVERIFY(m_db->exec("insert into defmesa (numero, nummesa, apelido) values (5, '5', '5')"));
    // Opening the table creates its bill. The ids of both are read now because a table order's
    // sale ends up on that bill.
    QVERIFY(QueryUtility::AbrirMesa(5));
    const int idMesa = QueryUtility::LerIdMesaAberta(5);
    const int conta = QueryUtility::LerPedidoMesa(idMesa);
    pedido(700, QStringLiteral("PRATOLIVRE"), em(0, 23, 58).toSecsSinceEpoch(), 30, dados);
    Relogio::fixar(em(0, 23, 59));
    const QString segunda = dia(0);
    QCOMPARE(segunda, QStringLiteral("0/0.00/0.00"));
    // Turns the prepared table into one in use since 00:01, with one person and the bill's times
    // to match. A zero skips this and leaves the table as AbrirMesa() made it at 23:40.
    if (abertura) {
        Relogio::fixar(QDateTime::fromSecsSinceEpoch(abertura));
        QVERIFY(m_db->exec(QStringList{
            QStringLiteral("update mesa set abertura_mesa=%1, num_pessoas=1 where id_mesa=%2")
                .arg(abertura).arg(idMesa),
            QStringLiteral("update pedido set horario=%1, limite=%1 where id_pedido=%2")
                .arg(abertura).arg(conta)}));
    }
    auto t = abrir();
    // The screen was opened earlier; the clock moves just before the press, so the times written
    // must come from the moment of acceptance and not from when the list was loaded.
    Relogio::fixar(em(1, 0, 5));
    ModalDriver driver;
    agirNaTela(t.get(), 700, "pushButton", driver);
    QVERIFY(driver.registros().isEmpty());
    // Matches the row's exact text, so a new counter row must write "mesa":0 without a space.
    const bool naMesa = !dados.contains(QLatin1String("\"mesa\":0"));
    // For a table the sale is looked up on the bill, since its payment moves there; at the counter
    // the order itself is the sale.
    const int idVenda = naMesa ? conta : 700;
    QTEST(m_db->valor(QStringLiteral("select horario from pedido where id_pedido=%1").arg(idVenda))
              .toLongLong(),
          "horarioConta");
    // The payment was created at 23:58 with cashier 0. It now carries 00:05 and cashier 3, so the
    // money counts on the day it was taken.
    QCOMPARE(m_db->valor(QStringLiteral("select group_concat(concat(data, '/', id_caixa)) from"
                                        " formapagto where id_pedido=%1").arg(idVenda)).toString(),
             QStringLiteral("%1/3").arg(em(1, 0, 5).toSecsSinceEpoch()));
    // Monday reads as it did at 23:59, although the order was placed on that day.
    QCOMPARE(dia(0), segunda);
    QCOMPARE(dia(1), QStringLiteral("1/30.00/30.00"));
    if (!naMesa)
        return;
    // A line launched on the table later: the bill stays Tuesday's.
    Relogio::fixar(em(1, 0, 30));
    // The new line costs 6.00 and brings the bill from 30 to 36 without a payment. Tuesday then
    // shows 36.00 sold and 30.00 paid, and the count stays at one sale.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, preco,"
                       " fracao, comanda, lancamento) values (%1, 5, %2, 1, 6.00, 1, 77, %2)")
            .arg(conta).arg(em(1, 0, 30).toSecsSinceEpoch()),
        QStringLiteral("update pedido set total=36 where id_pedido=%1").arg(conta)}));
    QCOMPARE(dia(0), segunda);
    QCOMPARE(dia(1), QStringLiteral("1/36.00/30.00"));
}

QTEST_MAIN(TstAceiteOnline)
#include "tst_aceiteonline.moc"
