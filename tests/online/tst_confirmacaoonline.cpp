// The database side of confirming and cancelling a waiting online order:
// stock, status, cashier, table transfer, payments, and the roll-back of all
// of it when one write fails.

#include "core/globais.h"
#include "core/relogio.h"
#include "data/queryutility_mesas.h"
#include "online/confirmacaoonline.h"
#include "online/importacaoonline.h"
#include "support/figurasvenda.h"
#include "support/gatilhofalha.h"
#include "support/pedidosonlinefixture.h"
#include "support/testdatabase.h"

#include <QTest>

#include <memory>

namespace {

// Local time, half an hour after the horario that pedidoOnline() writes: 1773180000 is 22:00 UTC
// on 10 March 2026, which is 19:00 at UTC-3. The expected hours in the refusal texts and the day
// limits in aceiteNoDia() are derived from this value, so moving it means working those out again.
const QDateTime kAgora(QDate(2026, 3, 10), QTime(19, 30));

} // namespace

// QtTest calls the private slots itself: initTestCase() once, then init() and cleanup() around
// each data row, not just around each test. A slot ending in _data fills the table for the slot of
// the same name. Every row therefore starts with a fresh order 500, while the database itself is
// shared by them all.
class TstConfirmacaoOnline : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void confirmar_data();
    void confirmar();
    void semEstoque();
    void verificacaoNaoGrava();
    void mesa();
    void falhaDesfazTudo_data();
    void falhaDesfazTudo();
    void cancelar_data();
    void cancelar();
    void cancelamentoFalha();
    void figurasAteOAceite();
    void aceiteNoDia_data();
    void aceiteNoDia();
    void segundoAceite_data();
    void segundoAceite();
    void agendadoLiberado();
    void infoFinal_data();
    void infoFinal();
    void numeroMesa_data();
    void numeroMesa();

private:
    // Order 500 (status 128) with a Calabresa Grande (controlled stock) and a
    // can, one payment and one transfer row.
    void pedidoOnline();
    // Packs what an acceptance or a cancellation may change into one string, so that a single
    // comparison shows both a missing write and an unwanted one.
    QString estado();

    // Created in initTestCase() and dropped in cleanupTestCase(). The tests share it, so whatever
    // init() does not put back carries over to the next test.
    std::unique_ptr<TestDatabase> m_db;
};

// The fixture rows are loaded only once. init() empties the order, payment, transfer and table
// rows and restores stock row 1, but touches nothing else, so a test that changes other fixture
// data must put it back itself.
void TstConfirmacaoOnline::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    QString erro;
    QVERIFY2(carregarPedidosOnlineFicticios(&erro), qPrintable(erro));
}

void TstConfirmacaoOnline::cleanupTestCase()
{
    // Drops the database here, while the application object still exists, and not later in the
    // destructor of the test object.
    m_db.reset();
}

// Brings the shared database back to the same start for each row: no orders or tables, stock row 1
// under control with 10 units, the clock fixed, then one waiting order. The stock has to be reset
// because an accepted order takes one unit from it.
void TstConfirmacaoOnline::init()
{
    QVERIFY(m_db->exec(QStringList{
        "delete from pedido", "delete from pedido_detalhe", "delete from formapagto",
        "delete from transferencia", "delete from mesa", "delete from defmesa",
        "update estoque set controle=1, quant=10 where id_estoque=1"}));
    // Fixed before the order is written and released in cleanup(). Times written by an acceptance
    // can then be compared to the exact second.
    Relogio::fixar(kAgora);
    gUsername = QStringLiteral("caio");
    pedidoOnline();
}

void TstConfirmacaoOnline::cleanup()
{
    Relogio::liberar();
}

// Writes the order straight into the tables, without the import, so the tests here depend only on
// the confirming code. The amounts agree with each other: 45.00 for the pizza plus 6.00 for the
// can give the 51.00 of the order, the payment and the transfer. The payment starts with id_caixa
// 0 and the order with id_entrada 0, so a user id found there later was put there by the call
// under test.
void TstConfirmacaoOnline::pedidoOnline()
{
    QVERIFY(m_db->exec(QStringList{
        "insert into pedido (id_pedido, status, oldstatus, user_entrada, total, horario, id_entrada)"
        " values (500, 128, 4096, 'PRATOLIVRE', 51.00, 1773180000, 0)",
        "insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, preco, fracao, comanda)"
        " values (500, 1, 1773180000, 1, 45.00, 1, 77), (500, 5, 1773180000, 1, 6.00, 1, 77)",
        "insert into formapagto (id_pedido, valor, modopagto, id_caixa) values (500, 51.00, 1, 0)",
        "insert into transferencia (id_pedido, valor) values (500, 51.00)"}));
}

// Status, taker, cashier on the payment, stock left, payment and transfer rows.
QString TstConfirmacaoOnline::estado()
{
    // A fresh order reads "128/0|0|10.000|1|1". concat_ws leaves out NULL parts, and group_concat
    // over no rows is NULL, so once the payments are deleted the cashier part vanishes along with
    // its separator and the string has four parts, not five. Expected values must allow for that.
    return m_db->valor(
                   "select concat_ws('|', (select concat(status, '/', id_entrada) from pedido"
                   " where id_pedido=500), (select group_concat(id_caixa) from formapagto"
                   " where id_pedido=500), (select quant from estoque where id_estoque=1),"
                   " (select count(*) from formapagto where id_pedido=500),"
                   " (select count(*) from transferencia where id_pedido=500))")
        .toString();
}

// The three mesa texts stand for no table: empty, "0" and a word that is no number, the same
// reading numeroMesa() checks. The order thus keeps its own row. In "1/3|3|9.000|1|1" the status
// is 1, user 3 is both taker and cashier, the stock went from 10 to 9, and the payment and
// transfer rows remain.
void TstConfirmacaoOnline::confirmar_data()
{
    QTest::addColumn<int>("novo");
    QTest::addColumn<QString>("mesa");
    QTest::addColumn<QString>("depois");
    QTest::newRow("entrada") << 1 << "" << "1/3|3|9.000|1|1";
    QTest::newRow("cozinha") << 2 << "0" << "2/3|3|9.000|1|1";
    QTest::newRow("agendamento") << 1024 << "abc" << "1024/3|3|9.000|1|1";
}

void TstConfirmacaoOnline::confirmar()
{
    QFETCH(int, novo);
    QFETCH(QString, mesa);
    ConfirmacaoOnline c;
    c.idPedido = 500;
    c.novoStatus = novo;
    c.mesa = mesa;
    c.total = 51;
    c.idUsuario = 3;
    const ResultadoConfirmacao r = gravarConfirmacaoOnline(c);
    QCOMPARE(r.estado, ResultadoConfirmacao::Gravado);
    QVERIFY(r.faltas.isEmpty());
    QTEST(estado(), "depois");
}

// With quant at 0 the pizza cannot be served. The result must name the product that lacks, and the
// state string must equal the one taken before the call, so neither the status nor the cashier may
// have been written by then.
void TstConfirmacaoOnline::semEstoque()
{
    QVERIFY(m_db->exec("update estoque set quant=0 where id_estoque=1"));
    const QString antes = estado();
    ConfirmacaoOnline c;
    c.idPedido = 500;
    c.idUsuario = 3;
    const ResultadoConfirmacao r = gravarConfirmacaoOnline(c);
    QCOMPARE(r.estado, ResultadoConfirmacao::SemEstoque);
    QCOMPARE(r.faltas, QStringList{"Pizza Calabresa"});
    QCOMPARE(estado(), antes);
}

// The check before iFood is asked: what lacks, and nothing written either way.
void TstConfirmacaoOnline::verificacaoNaoGrava()
{
    const QString antes = estado();
    // Starts as false so that the call has to set it. An empty list alone is ambiguous: it means
    // that nothing lacks only when ok is true as well.
    bool ok = false;
    QVERIFY(verificarEstoqueOnline(500, &ok).isEmpty());
    QVERIFY(ok);
    QCOMPARE(estado(), antes);
    // The price must still be active after the check, and the stock unchanged: a check that tried
    // the write-off and kept any effect of it would show here.
    QCOMPARE(m_db->valor("select ativo from preco where id_preco=1").toInt(), 1);

    // Half a unit is less than the one pizza ordered, so the product counts as lacking even though
    // the stock is above zero.
    QVERIFY(m_db->exec("update estoque set quant=0.5 where id_estoque=1"));
    QCOMPARE(verificarEstoqueOnline(500, &ok), QStringList{"Pizza Calabresa"});
    QVERIFY(ok);
    QCOMPARE(m_db->valor("select quant from estoque where id_estoque=1").toDouble(), 0.5);
    // The server variable is 1 while a transaction is open on this connection. One left open would
    // hold its locks and take in the writes that follow.
    QVERIFY(!m_db->valor("select @@in_transaction").toBool());
}

// A table order: its lines go onto the table's open order, which takes its total.
void TstConfirmacaoOnline::mesa()
{
    // The table must be defined before AbrirMesa() can open it. Opening gives it an order of its
    // own, whose id is read here to compare with the one the acceptance reports.
    QVERIFY(m_db->exec("insert into defmesa (numero, nummesa, apelido) values (5, '5', '5')"));
    QVERIFY(QueryUtility::AbrirMesa(5));
    const int idPedidoMesa = QueryUtility::LerPedidoMesa(QueryUtility::LerIdMesaAberta(5));
    QVERIFY(idPedidoMesa > 0);
    ConfirmacaoOnline c;
    c.idPedido = 500;
    c.mesa = QStringLiteral("5");
    c.total = 51;
    c.idUsuario = 3;
    const ResultadoConfirmacao r = gravarConfirmacaoOnline(c);
    QCOMPARE(r.estado, ResultadoConfirmacao::Gravado);
    QCOMPARE(r.idPedidoMesa, idPedidoMesa);
    // The comanda comes back from the order's lines, which pedidoOnline() wrote with 77.
    QCOMPARE(r.comanda, qint64(77));
    // Order 500 disappears, since its two lines now belong to the table's order. That is why this
    // test looks at the rows one by one: estado() reads order 500 and would find no status.
    QCOMPARE(m_db->contar("pedido", "id_pedido=500"), 0);
    QCOMPARE(m_db->contar("pedido_detalhe", QStringLiteral("id_pedido=%1").arg(idPedidoMesa)), 2);
    QCOMPARE(m_db->valor(QStringLiteral("select concat(status, '|', total) from pedido where"
                                        " id_pedido=%1").arg(idPedidoMesa)).toString(),
             QStringLiteral("1|51.00"));
    QCOMPARE(m_db->valor("select quant from estoque where id_estoque=1").toDouble(), 9.0);
}

// Each row breaks a different write. An empty tabela means no trigger: the failure then comes from
// table 9, which is neither defined nor open, so there is no order to receive the lines. The last
// row names the open table 5, because only a table order moves its lines and so updates
// pedido_detalhe.
void TstConfirmacaoOnline::falhaDesfazTudo_data()
{
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("momento");
    QTest::addColumn<QString>("mesa");
    QTest::newRow("pagamento") << "formapagto" << "before update" << "";
    QTest::newRow("status") << "pedido" << "before update" << "";
    QTest::newRow("mesa sem ocupação") << "" << "" << "9";
    QTest::newRow("linhas da mesa") << "pedido_detalhe" << "before update" << "5";
}

// A failing write after the stock write-off leaves the stock as it was, too.
void TstConfirmacaoOnline::falhaDesfazTudo()
{
    QFETCH(QString, tabela);
    QFETCH(QString, momento);
    QFETCH(QString, mesa);
    QVERIFY(m_db->exec("insert into defmesa (numero, nummesa, apelido) values (5, '5', '5')"));
    QVERIFY(QueryUtility::AbrirMesa(5));
    // Set up after the table is opened, so the failing trigger can hit only the writes of the
    // acceptance and not those of the preparation.
    GatilhosFalha gatilhos(*m_db);
    if (!tabela.isEmpty())
        QVERIFY(gatilhos.criar(tabela, momento));
    const QString antes = estado();
    // Counts the lines of all orders, not just those of order 500. The later comparison with the
    // lines of order 500 alone shows that none was left on the table's order.
    const int linhas = m_db->contar("pedido_detalhe");
    ConfirmacaoOnline c;
    c.idPedido = 500;
    c.mesa = mesa;
    c.total = 51;
    c.idUsuario = 3;
    QCOMPARE(gravarConfirmacaoOnline(c).estado, ResultadoConfirmacao::FalhaGravacao);
    QCOMPARE(estado(), antes);
    QCOMPARE(m_db->contar("pedido_detalhe", "id_pedido=500"), linhas);
    QVERIFY(!m_db->valor("select @@in_transaction").toBool());
}

void TstConfirmacaoOnline::cancelar_data()
{
    QTest::addColumn<int>("antes");
    QTest::addColumn<int>("novo");
    QTest::addColumn<bool>("apagar");
    QTest::addColumn<bool>("gravado");
    QTest::addColumn<QString>("depois");
    // The payment and transfer rows are deleted, so the cashier part drops out of the string, as
    // explained in estado(). The stock stays at 10 because a waiting order had taken nothing from
    // it.
    QTest::newRow("cancelado") << 128 << 32 << true << true << "32/3|10.000|0|0";
    // A denied request keeps the money rows, since apagar is false, and the cashier stays 0. Only
    // the status and the user in id_entrada change.
    QTest::newRow("pedido negado") << 8192 << 4096 << false << true << "4096/3|0|10.000|1|1";
    // Decided or cancelled meanwhile at another station: a denial writes nothing.
    QTest::newRow("negado depois de cancelado") << 32384 << 4096 << false << false
                                                << "32384/0|0|10.000|1|1";
}

void TstConfirmacaoOnline::cancelar()
{
    QFETCH(int, antes);
    QFETCH(int, novo);
    QFETCH(bool, apagar);
    QFETCH(bool, gravado);
    QVERIFY(m_db->exec(QStringLiteral("update pedido set status=%1 where id_pedido=500").arg(antes)));
    CancelamentoOnline c;
    c.idPedido = 500;
    c.novoStatus = novo;
    c.apagarPagamentos = apagar;
    c.idUsuario = 3;
    QString recusa;
    QCOMPARE(gravarCancelamentoOnline(c, &recusa), gravado);
    QTEST(estado(), "depois");
    // The text and the return value must agree: a refusal comes with a reason, and a recorded
    // cancellation leaves the text empty.
    QCOMPARE(recusa.isEmpty(), gravado);
}

// novoStatus and apagarPagamentos keep their defaults here. The delete on transferencia fails, so
// the whole cancellation must report false and leave status, user and payment as they were.
void TstConfirmacaoOnline::cancelamentoFalha()
{
    GatilhosFalha gatilhos(*m_db);
    QVERIFY(gatilhos.criar("transferencia", "before delete"));
    const QString antes = estado();
    CancelamentoOnline c;
    c.idPedido = 500;
    c.idUsuario = 3;
    QVERIFY(!gravarCancelamentoOnline(c));
    QCOMPARE(estado(), antes);
}

// Two orders of the service wait beside order 500: no figure counts them
// until the store accepts one; the other, cancelled, leaves no payment.
void TstConfirmacaoOnline::figurasAteOAceite()
{
    // The imported payments carry this user as their cashier, as the count of two below confirms.
    // The zero figures therefore come from the orders still waiting, not from asking for another
    // cashier.
    gIdUsuario = 3;
    // The window runs from two days before to one day after the fixed clock, so no order can be
    // missing from the figures merely because of its time.
    const qint64 inicio = kAgora.addDays(-2).toSecsSinceEpoch();
    const qint64 fim = kAgora.addDays(1).toSecsSinceEpoch();
    using D = DocumentoPedidosOnline;
    D d;
    d.pedido(D::cabecalho(9003, "12.00"), D::cliente()).item({"20", 5, 0, 2, "6.00"});
    d.pedido(D::cabecalho(9004, "6.00"), D::cliente()).item({"20", 5, 0, 1, "6.00"});
    QVERIFY(InserirPratolivrOrderJson(nullptr, 42, d.documento()));
    // The import assigns the order ids, so they are looked up by the external number, which is
    // stored in correlationid.
    const auto id = [&](int externo) {
        return m_db->valor(QStringLiteral("select id_pedido from pedido where correlationid='%1'")
                               .arg(externo)).toInt();
    };
    QCOMPARE(m_db->contar("formapagto", "id_caixa=3"), 2);
    QCOMPARE(figurasVenda(3, inicio, fim), figurasIguais(0));

    ConfirmacaoOnline c;
    c.idPedido = id(9003);
    c.idUsuario = 3;
    QCOMPARE(gravarConfirmacaoOnline(c).estado, ResultadoConfirmacao::Gravado);
    // Two cans at 6.00 make 12. Order 9004 still waits, so its 6.00 must not appear; a figure of
    // 18 would mean that it was counted.
    QCOMPARE(figurasVenda(3, inicio, fim), figurasIguais(12));

    CancelamentoOnline cancelamento;
    cancelamento.idPedido = id(9004);
    cancelamento.idUsuario = 3;
    QVERIFY(gravarCancelamentoOnline(cancelamento));
    QCOMPARE(m_db->contar("formapagto", QStringLiteral("id_pedido=%1").arg(id(9004))), 0);
    QCOMPARE(figurasVenda(3, inicio, fim), figurasIguais(12));
    // Cancelled meanwhile at another station: nothing left to write, no failure.
    QVERIFY(gravarCancelamentoOnline(cancelamento));
}

// The first row accepts at 19:30 on the day of the order, the second at 00:20 on the next day.
// Only the second one crosses a day limit.
void TstConfirmacaoOnline::aceiteNoDia_data()
{
    QTest::addColumn<QDateTime>("aceite");
    QTest::addColumn<bool>("noDiaSeguinte");
    QTest::newRow("no mesmo dia") << kAgora << false;
    QTest::newRow("depois da meia-noite") << QDateTime(kAgora.date().addDays(1), QTime(0, 20)) << true;
}

// An order placed at 19:00 and accepted later: until the acceptance it is in
// no figure; its sale and money then count at the acceptance, and a day
// already over keeps what it showed.
void TstConfirmacaoOnline::aceiteNoDia()
{
    QFETCH(QDateTime, aceite);
    QFETCH(bool, noDiaSeguinte);
    const QDate dia1 = kAgora.date();
    // The day's billing and daily totals (the session's figures run on past the day).
    const auto figuras = [](const QDate &dia) {
        return figurasVenda(3, QDateTime(dia, QTime(0, 0)).toSecsSinceEpoch(),
                            QDateTime(dia, QTime(23, 59, 59)).toSecsSinceEpoch())
            .section(QLatin1Char('|'), 3, 4);
    };
    const auto iguais = [](double valor) { return figurasIguais(valor).section(QLatin1Char('|'), 3, 4); };
    // Gives the payment the time of the order. The check after the acceptance then proves that the
    // time was rewritten and not merely filled in.
    QVERIFY(m_db->exec("update formapagto set data=1773180000 where id_pedido=500"));
    QCOMPARE(figuras(dia1), iguais(0));

    Relogio::fixar(aceite);
    ConfirmacaoOnline c;
    c.idPedido = 500;
    c.total = 51;
    c.idUsuario = 3;
    QCOMPARE(gravarConfirmacaoOnline(c).estado, ResultadoConfirmacao::Gravado);
    QCOMPARE(m_db->valor("select data from formapagto where id_pedido=500").toLongLong(),
             aceite.toSecsSinceEpoch());
    // The order's own time moves only when the day has changed. Accepted at 19:30 it keeps 19:00;
    // accepted after midnight it takes 00:20, so that the sale falls on the same day as its money.
    QCOMPARE(m_db->valor("select horario from pedido where id_pedido=500").toLongLong(),
             noDiaSeguinte ? aceite.toSecsSinceEpoch() : qint64(1773180000));
    QCOMPARE(figuras(dia1), iguais(noDiaSeguinte ? 0 : 51));
    QCOMPARE(figuras(dia1.addDays(1)), iguais(noDiaSeguinte ? 51 : 0));
}

// Each row puts the order in a state reached elsewhere, then gives the status the caller believed
// it had. With visto at 0 there is nothing to compare with, and the accepted order is refused all
// the same. The clock stands at 20:30 on the same day during the call, so the texts show only the
// hour, except where the event happened on another day.
void TstConfirmacaoOnline::segundoAceite_data()
{
    QTest::addColumn<QString>("antes");      // how the order stands before the call
    QTest::addColumn<int>("visto");          // the status the screen showed (0: none)
    QTest::addColumn<QString>("recusa");
    const qint64 aceite = QDateTime(kAgora.date(), QTime(19, 10)).toSecsSinceEpoch();
    const QString aceito = QStringLiteral("status=1, id_entrada=3, aceite=%1").arg(aceite);
    QTest::newRow("aceito, chamado direto") << aceito << 0
                                            << "Pedido 500 já aceito por caio às 19:10. Nada foi gravado.";
    QTest::newRow("aceito, lista parada") << aceito << 128
                                          << "Pedido 500 já aceito por caio às 19:10. Nada foi gravado.";
    // 86400 seconds earlier is 19:10 on 9 March, so the text has to add the date.
    QTest::newRow("aceito ontem") << QStringLiteral("status=2, id_entrada=3, aceite=%1").arg(aceite - 86400)
                                  << 128
                                  << "Pedido 500 já aceito por caio às 19:10 de 09/03/2026. Nada foi gravado.";
    QTest::newRow("agendado noutra estação") << QStringLiteral("status=1024, id_entrada=3, aceite=%1").arg(aceite)
                                             << 4096
                                             << "Pedido 500 já aceito por caio às 19:10. Nada foi gravado.";
    QTest::newRow("cancelado") << QStringLiteral("status=32, id_entrada=3, cancelamento=%1").arg(aceite)
                               << 128
                               << "Pedido 500 já cancelado por caio às 19:10. Nada foi gravado.";
    // Accepted at 19:00 and cancelled 600 seconds later, at 19:10. With both times recorded the
    // text gives the hour of the cancellation but names no user.
    QTest::newRow("cancelado depois de aceito")
        << QStringLiteral("status=32, id_entrada=3, aceite=%1, cancelamento=%2").arg(aceite - 600).arg(aceite)
        << 128 << "Pedido 500 já cancelado às 19:10. Nada foi gravado.";
    QTest::newRow("cancelado pelo iFood") << QStringLiteral("status=32384, cancelamento=%1").arg(aceite)
                                          << 128
                                          << "Pedido 500 já cancelado pelo iFood às 19:10. Nada foi gravado.";
    QTest::newRow("cliente pediu cancelamento") << QStringLiteral("status=8192") << 128
                                                << "O cliente pediu o cancelamento do pedido 500:"
                                                   " responda o pedido de cancelamento. Nada foi gravado.";
    // The empty text makes the test delete the order, which is how an order moved onto a table
    // looks from here: its row is gone, so the refusal can give neither a user nor an hour.
    QTest::newRow("passado para uma mesa") << QString() << 128
                                           << "O pedido 500 não está mais à espera: foi aceito para"
                                              " uma mesa ou apagado em outra estação. Nada foi gravado.";
}

// An order no longer waiting as shown is refused with what happened to it:
// nothing written, no stock taken; its money stays in the day and the
// session (signed off since) it was counted in.
void TstConfirmacaoOnline::segundoAceite()
{
    QFETCH(QString, antes);
    QFETCH(int, visto);
    // Rebuilds what a first acceptance leaves: user 3 with the name the texts show, the payment
    // timed and under cashier 3, and one unit out of stock. The user row may remain from an
    // earlier row of this test, as init() does not delete it, hence the update on a duplicate key.
    QVERIFY(m_db->exec(QStringList{
        "insert into usuario (id_usuario, username, nome, tipo, ativo) values (3, 'caio', 'Caio', 4, 1)"
        " on duplicate key update username='caio'",
        "update formapagto set data=1773180000, id_caixa=3 where id_pedido=500",
        "update estoque set quant=9 where id_estoque=1"}));
    QVERIFY(m_db->exec(antes.isEmpty() ? QStringLiteral("delete from pedido where id_pedido=500")
                                       : QStringLiteral("update pedido set %1 where id_pedido=500")
                                             .arg(antes)));
    // Taken after the order was put in its state and without a filter by id, so it also covers the
    // row in which order 500 no longer exists.
    const QString linhas = m_db->valor("select concat_ws('|', (select group_concat(concat(status,"
                                       " horario, id_entrada, aceite)) from pedido), (select"
                                       " group_concat(concat(data, '/', id_caixa)) from formapagto),"
                                       " (select quant from estoque where id_estoque=1))")
                               .toString();
    // One hour later, and with another user calling. If the refused call rewrote the payment, its
    // time or its cashier would differ from the snapshot.
    Relogio::fixar(kAgora.addSecs(3600));
    ConfirmacaoOnline c;
    c.idPedido = 500;
    c.idUsuario = 2;
    c.total = 51;
    c.statusVisto = visto;
    const ResultadoConfirmacao r = gravarConfirmacaoOnline(c);
    QCOMPARE(r.estado, ResultadoConfirmacao::Recusado);
    QTEST(r.recusa, "recusa");
    QCOMPARE(m_db->valor("select concat_ws('|', (select group_concat(concat(status,"
                         " horario, id_entrada, aceite)) from pedido), (select"
                         " group_concat(concat(data, '/', id_caixa)) from formapagto),"
                         " (select quant from estoque where id_estoque=1))")
                 .toString(),
             linhas);
    QVERIFY(!m_db->valor("select @@in_transaction").toBool());
}

// An order accepted for later is released at its time: only its status and
// who released it; its stock and money stay as its acceptance wrote them.
void TstConfirmacaoOnline::agendadoLiberado()
{
    ConfirmacaoOnline c;
    c.idPedido = 500;
    c.novoStatus = 1024;
    c.idUsuario = 3;
    c.statusVisto = 128;
    QCOMPARE(gravarConfirmacaoOnline(c).estado, ResultadoConfirmacao::Gravado);
    QCOMPARE(estado(), QStringLiteral("1024/3|3|9.000|1|1"));
    const QString pagamento =
        m_db->valor("select concat(data, '/', id_caixa) from formapagto where id_pedido=500").toString();
    // A day later, so that a payment time written again would differ from the one saved above.
    Relogio::fixar(kAgora.addDays(1));
    c.novoStatus = 1;
    c.idUsuario = 2;
    c.statusVisto = 1024;
    QCOMPARE(gravarConfirmacaoOnline(c).estado, ResultadoConfirmacao::Gravado);
    // Only the first part changes, from "1024/3" to "1/2". The cashier stays 3, and the stock
    // stays 9.000: a second write-off would give 8.000.
    QCOMPARE(estado(), QStringLiteral("1/2|3|9.000|1|1"));
    QCOMPARE(m_db->valor("select concat(data, '/', id_caixa) from formapagto where id_pedido=500")
                 .toString(),
             pagamento);
    QCOMPARE(m_db->valor("select horario from pedido where id_pedido=500").toLongLong(),
             qint64(1773180000));
}

// The text is split at the colons and the answer is the 14th field, empty fields included. With 13
// fields there is none, so the result is empty. The 15-field row shows that the position decides
// and not the end of the text: the result is "n", not "o".
void TstConfirmacaoOnline::infoFinal_data()
{
    QTest::addColumn<QString>("obsfinal");
    QTest::addColumn<QString>("info");
    QTest::newRow("catorze campos") << "Ana:139:Rua X:12:Centro::ref:Santos:::::11010000:Sem cebola"
                                    << "Sem cebola";
    QTest::newRow("treze campos") << "Ana:139:Rua X:12:Centro::ref:Santos:::::11010000" << "";
    QTest::newRow("vazio") << "" << "";
    QTest::newRow("campos a mais") << "a:b:c:d:e:f:g:h:i:j:k:l:m:n:o" << "n";
}

void TstConfirmacaoOnline::infoFinal()
{
    QFETCH(QString, obsfinal);
    QTEST(infoFinalOnline(obsfinal), "info");
}

// 0 means no table. Blanks around the number are ignored, and a text that is no number also gives
// 0 and so leads to an ordinary order.
void TstConfirmacaoOnline::numeroMesa_data()
{
    QTest::addColumn<QString>("mesa");
    QTest::addColumn<int>("numero");
    QTest::newRow("número") << "5" << 5;
    QTest::newRow("com espaços") << " 12 " << 12;
    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("vazio") << "" << 0;
    QTest::newRow("texto") << "varanda" << 0;
}

void TstConfirmacaoOnline::numeroMesa()
{
    QFETCH(QString, mesa);
    QTEST(numeroMesaOnline(mesa), "numero");
}

// Supplies main(). The .moc file has to be included below because the class with Q_OBJECT is
// declared in this source file and not in a header.
QTEST_MAIN(TstConfirmacaoOnline)
#include "tst_confirmacaoonline.moc"
