// One channel fails for a whole evening while the others work: the
// marketplace answering 500 to every request, the online service down, the
// fiscal device refusing the counter's coupon. Each evening runs on a store
// of its own (the evening scenario's environment): the cash opened, a
// marketplace order, an online-shop order announced on the broker, a counter
// sale with its coupon, the close-of-day figures. The working channels'
// orders arrive, print and sell once; the failed channel's order is not sold
// (the refused coupon leaves the sale without a coupon); the stock and the
// cash say exactly that.

#include "app/principal.h"
#include "cash/caixa.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "data/conexao.h"
#include "online/pedidoonline.h"
#include "reports/analisevendas.h"
#include "sales/venda.h"
#include "support/filho.h"
#include "support/impressorateste.h"
#include "support/lojadodia.h"
#include "support/lojateste.h"
#include "support/marketplaceifood.h"
#include "support/modaldriver.h"
#include "support/portas.h"
#include "support/satteste.h"
#include "support/servidorhttp.h"
#include "support/testbroker.h"
#include "support/testdatabase.h"

#include "noitedaloja/ambientedanoite.h"
#include "noitedaloja/lojadanoite.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QScopeGuard>
#include <QTableView>
#include <QTest>

using namespace CanaisDaNoite;
using namespace LojaTeste;

namespace {

// Milliseconds, an upper bound only: the wait for the broker's announcement ends as soon as
// gVerificarPedidos turns true.
const int kEspera = 15000;

// Carried as int in the data rows. The first two take a channel's order away; SatRecusa leaves
// both online orders in place and changes only the counter sale.
enum Falha { MarketplaceFora, OnlineFora, SatRecusa };

// The evening's orders: the marketplace's 1 dish + 2 cans, the online shop's
// 2 dishes + 1 can, the counter's 3 cans; the dish takes 0.25 kg of rice and
// one steak.
const QString kMarketplace = QStringLiteral("mk-1");
const int kOnline = 9001;
// At 48 a dish and 7 a can: 48 + 2 x 7 = 62, 2 x 48 + 7 = 103, 3 x 7 = 21. The same sums stand as
// text in the status, ticket, coupon and SQL checks below, so a changed quantity or price must be
// changed there too.
const double kTotalMarketplace = 62, kTotalOnline = 103, kTotalBalcao = 21;

QString dinheiro(double valor) { return QString::number(valor, 'f', 2); }

} // namespace

// Each data row plays the same evening against a fresh environment. The steps share the database,
// the servers and the printers through m_noite, and each one relies on the state the step before
// it left, so their order in noite() matters.
class TstNoiteComFalhas : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void noite_data();
    void noite();

private:
    // One tick; nothing may stop the cashier's screen.
    void tick();
    void abrirCaixa();
    // The marketplace places its order; two ticks poll it.
    void pedidoDoMarketplace(bool noAr);
    // The online shop announces its order on the broker; the tick fetches it.
    void pedidoDaLoja(bool noAr);
    // The imported orders accepted on the incoming-orders screen and printed.
    void aceitar(bool marketplace, bool online);
    void vendaNoBalcao(bool recusa);
    void fechamento(bool marketplace, bool online);

    std::unique_ptr<AmbienteDaNoite> m_noite;
    // Borrowed from m_noite and valid only while it lives; null tells cleanup() that there is no
    // store to check.
    TestDatabase *m_db = nullptr;
};

// Runs before each data row, so no order, stock movement or printed ticket passes from one fault
// to the next. Without a broker the row is skipped, since the online shop's order is announced
// through it.
void TstNoiteComFalhas::init()
{
    if (!TestBroker::disponivel())
        QSKIP(qPrintable(TestBroker::motivoIndisponivel()));
    m_noite.reset(new AmbienteDaNoite);
    QString erro;
    QVERIFY2(m_noite->montar(&erro), qPrintable(erro));
    // Set only once montar() has succeeded, so cleanup() does not query a store that was not set
    // up.
    m_db = &m_noite->db();
    LojaDaNoite::sessao();
}

void TstNoiteComFalhas::cleanup()
{
    if (m_db) {
        // These hold whatever the fault was: the lowest bit of the printer error flags is clear,
        // no stock went below zero and no transaction was left open.
        QCOMPARE(gErroImpressora & 1, 0);
        QCOMPARE(m_db->contar("estoque", "quant < 0"), 0);
        QVERIFY(!Conexao::emTransacao());
    }
    // Cleared before the environment that owns the database is destroyed.
    m_db = nullptr;
    m_noite.reset();
}

void TstNoiteComFalhas::noite_data()
{
    QTest::addColumn<int>("falha");
    QTest::newRow("marketplace responde 500") << int(MarketplaceFora);
    QTest::newRow("serviço online fora do ar") << int(OnlineFora);
    QTest::newRow("SAT recusa um cupom") << int(SatRecusa);
}

void TstNoiteComFalhas::noite()
{
    QFETCH(int, falha);
    // When the coupon is refused both flags stay true: the two online orders must go through as
    // usual.
    const bool marketplace = falha != MarketplaceFora;
    const bool online = falha != OnlineFora;

    // The fault stands the whole evening.
    PortaFechada fechada;
    // The fault is set before the cash is opened, so no step runs ahead of it. The closed port is
    // declared outside the switch because its object must last until noite() ends.
    switch (falha) {
    case MarketplaceFora:
        m_noite->ifood().pos.responder(500, R"({"error":"indisponivel"})");
        break;
    case OnlineFora:
        QVERIFY(fechada.ok());
        qputenv("PDV_ONLINE_URL", fechada.url().toUtf8());
        break;
    case SatRecusa:
        // Only the sending of a sale is scripted to be refused. The device is switched on later,
        // in vendaNoBalcao(), so the script is already in place by then.
        QVERIFY(m_noite->roteiro().definir(QJsonObject{
            {"EnviarDadosVenda",
             QJsonObject{{"codigo", "06010"}, {"mensagem", "Rejeicao: item invalido"}}}}));
        break;
    }

    // Both orders are fetched before either is accepted, and the counter sale comes after their
    // tickets have been read from the printer, so its own paper can be checked alone. A failed
    // check returns only from its helper; the steps after it still run.
    abrirCaixa();
    pedidoDoMarketplace(marketplace);
    pedidoDaLoja(online);
    aceitar(marketplace, online);
    vendaNoBalcao(falha == SatRecusa);
    // Later ticks bring nothing twice.
    Relogio::avancar(30);
    tick();
    QCOMPARE(m_db->contar("pedido", QStringLiteral("correlationid='%1'").arg(kMarketplace)),
             marketplace ? 1 : 0);
    QCOMPARE(m_db->contar("pedido", QStringLiteral("correlationid='%1'").arg(kOnline)), online ? 1 : 0);
    imprimirFila(LojaDoDia::hostCaixa());
    // novo() gives what was printed since the last read, so an empty answer means the extra tick
    // printed no ticket again.
    QCOMPARE(m_noite->balcao().novo(), QByteArray());
    fechamento(marketplace, online);
}

// The driver is given no answers: a tick is expected to open no dialog, with a channel down as
// much as with all of them up.
void TstNoiteComFalhas::tick()
{
    ModalDriver driver;
    m_noite->tick();
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
}

// The 100 typed here is the opening amount that fechamento() later expects apart from the sales.
// The cash screen is then shown once to prove that it opens without a dialog.
void TstNoiteComFalhas::abrirCaixa()
{
    QString relatorio;
    QVERIFY2(abrirCaixaNaTela(QStringLiteral("Caio Caixa"), QStringLiteral("100"), &relatorio),
             qPrintable(relatorio));
    ModalDriver driver;
    Caixa caixa(nullptr);
    caixa.setDados(m_noite->bot(), LojaDoDia::enderecoBalcao());
    caixa.show();
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(m_db->contar("fechamentocaixa", "id_usuario=3"), 1);
}

void TstNoiteComFalhas::pedidoDoMarketplace(bool noAr)
{
    ServidorHttp &pos = m_noite->ifood().pos;
    if (noAr) {
        // All the routes are set before the first tick. The confirmation one is not used until
        // aceitar() accepts the order.
        pos.rota("GET", kEventos, 200, listaJson({evento("e1", "PLACED", kMarketplace)}));
        pos.rota("GET", "/v3.0/orders/mk-1", 200, pedidoMarketplace(kMarketplace, 1, 2));
        pos.rota("POST", "/v1.0/orders/mk-1/statuses/integration", 202, "");
        pos.rota("POST", "/v1.0/orders/mk-1/statuses/confirmation", 202, "{}");
    }
    tick();
    // Moves the program's clock forward instead of waiting. The event list is not emptied between
    // the two ticks, so an event handed out twice must still give one fetch and one stored order.
    Relogio::avancar(30);
    tick();
    if (noAr) {
        QVERIFY(!pos.pedidosEm("GET", kEventos).isEmpty());
        QCOMPARE(pos.pedidosEm("GET", "/v3.0/orders/mk-1").size(), 1);
        QCOMPARE(m_db->contar("pedido", "correlationid='mk-1'"), 1);
        // The first field is the order's status: 128 while it waits to be accepted, 1 after
        // aceitar(). The third is its total.
        QCOMPARE(m_noite->status(m_noite->idDe(kMarketplace)), QStringLiteral("128|IFOOD|62.00|2"));
        pos.rota("GET", kEventos, 200, "[]");
    } else {
        // Asked, and every answer failed: the order was never fetched.
        QVERIFY(!pos.pedidos().isEmpty());
        QCOMPARE(pos.pedidosEm("GET", "/v3.0/orders/mk-1").size(), 0);
        QCOMPARE(m_db->contar("pedido", "user_entrada='IFOOD'"), 0);
    }
}

void TstNoiteComFalhas::pedidoDaLoja(bool noAr)
{
    ServidorHttp &servico = m_noite->online();
    // Set even when the service is to be down: the test server could answer, so a count of zero
    // requests below shows that the program went to the closed port instead.
    servico.rota("GET", kPedidosAbertos, 200, pedidoLoja(kOnline, 2, 1));
    // The flag must start false, or the wait below would pass without the announcement having
    // arrived. The wait runs the event loop, which lets the broker's message in; only then does
    // the tick act on the flag.
    QVERIFY(!gVerificarPedidos);
    QVERIFY(m_noite->broker().publicar("pedido_novo:42"));
    QTRY_VERIFY_WITH_TIMEOUT(gVerificarPedidos, kEspera);
    tick();
    if (noAr) {
        QCOMPARE(servico.pedidosEm("GET", kPedidosAbertos).size(), 1);
        // A successful fetch clears the flag. When the fetch fails it stays set, so that a later
        // tick asks again and the announced order is not forgotten.
        QVERIFY(!gVerificarPedidos);
        QCOMPARE(m_noite->status(m_noite->idDe(QString::number(kOnline))),
                 QStringLiteral("128|PRATOLIVRE|103.00|2"));
    } else {
        // The service was not reached; the order is still to be asked for.
        QCOMPARE(servico.pedidos().size(), 0);
        QVERIFY(gVerificarPedidos);
        QCOMPARE(m_db->contar("pedido", "user_entrada='PRATOLIVRE'"), 0);
    }
    servico.rota("GET", kPedidosAbertos, 200, "[]");
}

// Takes each imported order from status 128 to 1 on a newly opened screen, then checks that its
// own channel, and no other, was told of it.
void TstNoiteComFalhas::aceitar(bool marketplace, bool online)
{
    QList<int> pedidos;
    if (marketplace)
        pedidos << m_noite->idDe(kMarketplace);
    if (online)
        pedidos << m_noite->idDe(QString::number(kOnline));
    for (int id : qAsConst(pedidos)) {
        auto t = AmbienteDaNoite::abrirPedidosOnline();
        ModalDriver driver;
        AmbienteDaNoite::agir(t.get(), id, "pushButton", driver);
        QCOMPARE(driver.caixasDeMensagem(), 0);
        QCOMPARE(m_noite->status(id).section(QLatin1Char('|'), 0, 0), QStringLiteral("1"));
    }
    QCOMPARE(m_noite->ifood().pos.pedidosEm("POST", "/v1.0/orders/mk-1/statuses/confirmation").size(),
             marketplace ? 1 : 0);
    const QList<ServidorHttp::Pedido> enviados = m_noite->online().pedidosEm("PUT", "/orders/orderstatus");
    QCOMPARE(enviados.size(), online ? 1 : 0);
    // The guard matters: with the service down the list is empty and first() would have nothing to
    // return.
    if (online)
        QCOMPARE(QJsonDocument::fromJson(enviados.first().corpo).object().value("id_pedido").toInt(), kOnline);

    // Tickets wait in fila_impressao until this drains the queue for the counter's host, so the
    // printer is read after it and the queue must then be empty.
    imprimirFila(LojaDoDia::hostCaixa());
    const QByteArray balcao = m_noite->balcao().novo();
    // One ticket per accepted order at the counter.
    QCOMPARE(balcao.count("Entrada :IFOOD"), marketplace ? 1 : 0);
    QCOMPARE(balcao.count("Soma dos itens: R$ 62.00"), marketplace ? 1 : 0);
    QCOMPARE(balcao.count("Entrada :PRATOLIVRE"), online ? 1 : 0);
    QCOMPARE(balcao.count("Soma dos itens: R$ 103.00"), online ? 1 : 0);
    QCOMPARE(m_db->contar("fila_impressao"), 0);
    // Takes the kitchen's output off its printer; its content is not checked here.
    m_noite->cozinha().lerTudo(100);
}

void TstNoiteComFalhas::vendaNoBalcao(bool recusa)
{
    // Switched on only now, so the script's list of calls holds the counter sale's coupon and
    // nothing from the orders accepted earlier.
    m_noite->ligarSat();
    auto v = AmbienteDaNoite::abrirVenda();
    QVERIFY(v);
    QString relatorio;
    QVERIFY2(venderItem(v.get(), QStringLiteral("Bebidas"), LojaDoDia::CardRefri, 3, &relatorio),
             qPrintable(relatorio));
    {
        ModalDriver driver;
        QString troco;
        // The answers are lined up before the click because the dialogs open during it. The change
        // is filled in while the payment dialog is answered, and is read only after aguardar(): 30
        // - 21 = 9.00.
        pagarEmDinheiro(driver, QStringLiteral("30"), &troco);
        // A refusal shows two message boxes after the two payment dialogs, first the device's
        // error and then the coupon notice, so two answers are needed.
        if (recusa) {
            driver.responder(QMessageBox::Ok);
            driver.responder(QMessageBox::Ok);
        }
        clicar(v.get(), "pushButton_finalizarcompra_2");
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(troco, QStringLiteral("9.00"));
        if (recusa)
            QCOMPARE(driver.titulos(), (QStringList{"Pagamento de Conta", "Entrada de Valores",
                                                    "Erro em EnviarDadosVenda", "Cupom Fiscal"}));
        else
            QCOMPARE(driver.caixasDeMensagem(), 0);
    }
    v.reset();
    // The counter sale is the one with no table and no channel's order number, whether that is
    // null or empty. The count of 1 makes the id read next unambiguous.
    const QString balcao = QStringLiteral("id_mesa=0 and coalesce(correlationid, '')='' and total=21");
    QCOMPARE(m_db->contar("pedido", balcao), 1);
    const int id = m_db->valor(QStringLiteral("select id_pedido from pedido where ") + balcao).toInt();
    // One call in both cases: a refused coupon is not sent again by itself.
    QCOMPARE(m_noite->roteiro().funcoes(), QStringList{"EnviarDadosVenda"});
    const QStringList arquivos =
        QDir(gDirCupons).entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
    imprimirFila(LojaDoDia::hostCaixa());
    const QByteArray impresso = m_noite->balcao().novo();
    if (recusa) {
        // Kept without a coupon, to be issued later.
        QCOMPARE(m_db->contar("sat_venda"), 0);
        QCOMPARE(arquivos, QStringList());
        QVERIFY(!impresso.contains("Cupom Fiscal Eletronico-SAT"));
    } else {
        QCOMPARE(m_db->contar("sat_venda", QStringLiteral("pedido=%1 and status=1").arg(id)), 1);
        // The stored name is the coupon file's name without its extension. The paper carries it
        // without its first three characters, hence mid(3) below.
        const QString chave =
            m_db->valor(QStringLiteral("select nomearquivo from sat_venda where pedido=%1").arg(id)).toString();
        QCOMPARE(arquivos, QStringList{chave + QStringLiteral(".xml")});
        QFile arquivo(QDir(gDirCupons).filePath(arquivos.first()));
        QVERIFY(arquivo.open(QIODevice::ReadOnly));
        QVERIFY(arquivo.readAll().contains("<vCFe>21.00</vCFe>"));
        QCOMPARE(impresso.count("Cupom Fiscal Eletronico-SAT"), 1);
        QVERIFY(impresso.contains(chave.mid(3).toLatin1()));
    }
    // The first count admits one ticket of whatever sum, the second says it is the 21.00 one;
    // together they rule out another order being printed again.
    QCOMPARE(impresso.count("Soma dos itens: R$ "), 1);
    QCOMPARE(impresso.count("Soma dos itens: R$ 21.00"), 1);
    m_noite->cozinha().lerTudo(100);
}

void TstNoiteComFalhas::fechamento(bool marketplace, bool online)
{
    // The stock: what was sold, once; the failed channel's order took nothing.
    const int dishes = (marketplace ? 1 : 0) + (online ? 2 : 0);
    const int cans = (marketplace ? 2 : 0) + (online ? 1 : 0) + 3;
    // With the online service down, 1 dish and 5 cans leave 19 cans, 4.75 kg of rice and 9 steaks.
    // With only the coupon refused, 3 dishes and 6 cans leave 18, 4.25 and 7: the sale still takes
    // its stock.
    QCOMPARE(m_noite->estoque(LojaDoDia::PrecoRefri), 24.0 - cans);
    QCOMPARE(m_noite->estoque(LojaDoDia::PrecoArroz), 5.0 - 0.25 * dishes);
    QCOMPARE(m_noite->estoque(LojaDoDia::PrecoFile), 10.0 - dishes);

    // Cash, by channel, all of it in cash.
    const auto soma = [&](const QString &origem) {
        // The origin is spliced in as an SQL condition on p. The coalesce turns the null sum of a
        // channel without orders into 0, and orders of status 32 are left out.
        return m_db->valor(QStringLiteral("select coalesce(sum(f.valor), 0) from formapagto f join"
                                          " pedido p on p.id_pedido=f.id_pedido where f.modopagto=1"
                                          " and p.status<>32 and %1").arg(origem)).toDouble();
    };
    QCOMPARE(soma(QStringLiteral("p.user_entrada='IFOOD'")), marketplace ? kTotalMarketplace : 0.0);
    QCOMPARE(soma(QStringLiteral("p.user_entrada='PRATOLIVRE'")), online ? kTotalOnline : 0.0);
    // A null user_entrada would not satisfy "not in", so the counter sale must carry an origin of
    // its own to be summed here.
    QCOMPARE(soma(QStringLiteral("p.user_entrada not in ('IFOOD', 'PRATOLIVRE')")), kTotalBalcao);
    QCOMPARE(m_db->contar("formapagto", "modopagto<>1"), 0);
    // 124 with the marketplace down, 83 with the online service down, 186 with the coupon refused,
    // since that sale still counts.
    const double total =
        (marketplace ? kTotalMarketplace : 0.0) + (online ? kTotalOnline : 0.0) + kTotalBalcao;

    {
        ModalDriver driver;
        Caixa caixa(nullptr);
        caixa.setDados(m_noite->bot(), LojaDoDia::enderecoBalcao());
        caixa.show();
        QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
        // The opening 100 is shown on its own and is not part of the cash figure, which holds the
        // sales alone.
        QCOMPARE(filho<QLabel>(&caixa, "label_abertura")->text(), QStringLiteral("100.00"));
        QCOMPARE(filho<QLabel>(&caixa, "label_dinheiro")->text(), dinheiro(total));
        QCOMPARE(filho<QLabel>(&caixa, "label_cartao")->text(), QStringLiteral("0.00"));
    }

    // Created before the report so that it is already watching while the report opens.
    ModalDriver abrir;
    std::unique_ptr<AnaliseVendas> analise(new AnaliseVendas(nullptr));
    analise->setBot(m_noite->bot());
    analise->show();
    QVERIFY2(abrir.ok(), qPrintable(abrir.relatorio()));
    QCOMPARE(filho<QLabel>(analise.get(), "label_totalfaturamento")->text(),
             QStringLiteral("R$") + dinheiro(total));
    auto *faturamento = filho<QTableView>(analise.get(), "tableView_faturamento");
    // The whole evening falls in a single revenue row, whatever the number of channels, with the
    // sum in column 1.
    QCOMPARE(faturamento->model()->rowCount(), 1);
    QCOMPARE(faturamento->model()->index(0, 1).data().toDouble(), total);
}

QTEST_MAIN(TstNoiteComFalhas)
#include "tst_noitecomfalhas.moc"
