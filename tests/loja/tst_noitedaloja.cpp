// An evening at the store with every channel at once: the counter, the
// marketplace (iFood stand-in, polled by the main window's tick on the
// cashier's station) and the store's own online shop (its orders announced
// through the broker and fetched from the service's stand-in). Each order must
// reach the screens, the printers and the stock exactly once, and a sale's
// save that waits in a dialog must not let the tick import inside it. The
// steps run in order and build on each other.

#include "app/estadoprincipal.h"
#include "app/principal.h"
#include "cash/caixa.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "data/conexao.h"
#include "fiscal/satconfig.h"
#include "ifood/ligarcardapio.h"
#include "messaging/telegrambot.h"
#include "online/pedidoonline.h"
#include "reports/analisevendas.h"
#include "sales/venda.h"
#include "stock/contasapagar.h"
#include "stock/entrada.h"
#include "support/colunamodelo.h"
#include "support/dialogosteste.h"
#include "support/escolharoteiro.h"
#include "support/filho.h"
#include "support/impressorateste.h"
#include "support/lojadodia.h"
#include "support/lojateste.h"
#include "support/marketplaceifood.h"
#include "support/modaldriver.h"
#include "support/portas.h"
#include "support/satteste.h"
#include "support/servidorhttp.h"
#include "support/servidorsmtp.h"
#include "support/servidortelegram.h"
#include "support/testbroker.h"
#include "support/testdatabase.h"

#include "noitedaloja/ambientedanoite.h"
#include "noitedaloja/lojadanoite.h"
#include "noitedaloja/notafornecedor.h"

#include <JlCompress.h>

#include <QCalendarWidget>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <functional>
#include <memory>

using namespace CanaisDaNoite;
using namespace LojaTeste;

namespace {
const int kEspera = 15000;
}

class TstNoiteDaLoja : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void aberturaDoCaixa();
    void notaDoFornecedor();
    void notaLancada();
    void contasDaNota();
    void marketplaceEntregueDuasVezes();
    void marketplaceConfirmado();
    void marketplaceDespachado();
    void marketplaceEntregue();
    void marketplaceCancelado();
    void lojaOnlinePeloBroker();
    void vendaComCupom();
    void cupomCancelado();
    void cupomRecusadoComTickEsperando();
    void canaisForaDoAr();
    void esperaAceita();
    void estoqueDaNoite();
    void alertaDeEstoque();
    void fechamentoDoDia();
    void pacoteDoMes();
    void itemDesligado();

private:
    // The evening's own (ambientedanoite.h).
    void tick() { m_noite->tick(); }
    void rotasMarketplace() { m_noite->rotasMarketplace(); }
    void ligarSat() { m_noite->ligarSat(); }
    int idDe(const QString &correlationId) { return m_noite->idDe(correlationId); }
    double estoque(int idPreco) { return m_noite->estoque(idPreco); }
    QString status(int idPedido) { return m_noite->status(idPedido); }
    static std::unique_ptr<Venda> abrirVenda() { return AmbienteDaNoite::abrirVenda(); }
    static std::unique_ptr<PedidoOnline> abrirPedidosOnline() { return AmbienteDaNoite::abrirPedidosOnline(); }
    static void agir(PedidoOnline *t, int idPedido, const char *botao, ModalDriver &driver)
    {
        AmbienteDaNoite::agir(t, idPedido, botao, driver);
    }

    std::unique_ptr<AmbienteDaNoite> m_noite;
    // Its parts, as the steps use them.
    TestDatabase *m_db = nullptr;
    QDir m_pasta;
    ImpressoraPty *m_cozinha = nullptr;
    CapturaImpressora *m_balcao = nullptr;
    TestBroker *m_broker = nullptr;
    ServidorHttp *m_online = nullptr;
    MarketplaceIfood *m_ifood = nullptr;
    Principal *m_principal = nullptr;
    RoteiroSat *m_roteiro = nullptr;
    ServidorTelegram *m_api = nullptr;
    Telegram::Bot *m_bot = nullptr;

    // What the steps leave for the next ones.
    int m_pedidoCupom = 0;
    QString m_chave;
};

void TstNoiteDaLoja::initTestCase()
{
    if (!TestBroker::disponivel())
        QSKIP(qPrintable(TestBroker::motivoIndisponivel()));
    m_noite.reset(new AmbienteDaNoite);
    QString erro;
    QVERIFY2(m_noite->montar(&erro), qPrintable(erro));
    m_db = &m_noite->db();
    m_pasta = QDir(m_noite->pasta());
    m_cozinha = &m_noite->cozinha();
    m_balcao = &m_noite->balcao();
    m_broker = &m_noite->broker();
    m_online = &m_noite->online();
    m_ifood = &m_noite->ifood();
    m_principal = &m_noite->principal();
    m_roteiro = &m_noite->roteiro();
    m_api = &m_noite->api();
    m_bot = m_noite->bot();
}

void TstNoiteDaLoja::cleanupTestCase()
{
    m_noite.reset();
}

void TstNoiteDaLoja::init()
{
    LojaDaNoite::sessao();
}

// Throughout the evening: no print failure, no negative stock, no order twice.
void TstNoiteDaLoja::cleanup()
{
    QCOMPARE(gErroImpressora & 1, 0);
    QCOMPARE(m_db->contar("estoque", "quant < 0"), 0);
    QCOMPARE(m_db->valor("select count(*) from (select correlationid from pedido where"
                         " correlationid<>'' group by correlationid having count(*)>1) d")
                 .toInt(),
             0);
    QVERIFY(!Conexao::emTransacao());
    Relogio::avancar(300);
}

void TstNoiteDaLoja::aberturaDoCaixa()
{
    QString relatorio;
    QVERIFY2(abrirCaixaNaTela(QStringLiteral("Caio Caixa"), QStringLiteral("100"), &relatorio),
             qPrintable(relatorio));
    QCOMPARE(m_db->contar("caixa", "id_usuario=3"), 1);
    // The session starts when the cashier opens the cash screen.
    ModalDriver driver;
    Caixa caixa(nullptr);
    caixa.setDados(m_bot, LojaDoDia::enderecoBalcao());
    caixa.show();
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(filho<QLabel>(&caixa, "label_abertura")->text(), QStringLiteral("100.00"));
    QCOMPARE(m_db->contar("fechamentocaixa", "id_usuario=3"), 1);
}

// The supplier's invoice (NF-e layout) read on the goods-receipt screen: one
// pending entry per item, with the invoice's number, codes, quantities and
// costs; nothing reaches the stock before the entries are posted.
void TstNoiteDaLoja::notaDoFornecedor()
{
    const QByteArray nfe = NotaFornecedor::xml();
    const QString caminho = m_pasta.filePath(QStringLiteral("nfe7890.xml"));
    QFile arquivo(caminho);
    QVERIFY(arquivo.open(QIODevice::WriteOnly));
    arquivo.write(nfe);
    arquivo.close();
    Entrada tela;
    tela.show();
    EscolhaRoteiro escolha({caminho});
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_ajuste_2"), Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Leitura de XML"});
    QVERIFY(driver.textos().first().startsWith(QStringLiteral("Sucesso na leitura de Nota Fiscal XML!")));
    QCOMPARE(m_db->valor("select group_concat(concat_ws('|', cean, qtde, round(custo, 2), entrada)"
                         " order by id_entrada separator ';') from entrada where notafiscal=7890")
                 .toString(),
             QStringLiteral("ARZ.5|10.000|5.50|0;FIL.1|6.000|12.00|0"));
    QCOMPARE(estoque(LojaDoDia::PrecoArroz), 5.0);
    QCOMPARE(estoque(LojaDoDia::PrecoFile), 10.0);
}

// The invoice's entries posted on the goods-receipt screen: the supplier's
// codes are not ours, so the stock clerk types our code, picks the line and
// keeps the ingredient's sale price; the stock of both ingredients goes up by
// the invoice's quantities, the entries leave the pending list. The screen
// reads no duplicates from the invoice: accounts payable stays as it was.
void TstNoiteDaLoja::notaLancada()
{
    // The store's markup band, a setting of the stock screens.
    QVERIFY(m_db->exec(QStringLiteral("insert into perc_venda (nomefaixa, percentual) values"
                                      " ('Padrão', 35)")));
    const int contas = m_db->contar(QStringLiteral("contasapagar"));
    Entrada tela;
    tela.show();
    auto *view = filho<QTableView>(&tela, "tableView_entrada");
    QStringList pendentes = textosColuna(*view->model(), 4);
    pendentes.sort();
    QCOMPARE(pendentes, (QStringList{"ARZ.5", "FIL.1"}));

    NotaFornecedor::lancarEntrada(tela, QStringLiteral("ARZ.5"), QStringLiteral("901"));
    QCOMPARE(estoque(LojaDoDia::PrecoArroz), 15.0);
    QCOMPARE(estoque(LojaDoDia::PrecoFile), 10.0);
    NotaFornecedor::lancarEntrada(tela, QStringLiteral("FIL.1"), QStringLiteral("902"));
    QCOMPARE(estoque(LojaDoDia::PrecoArroz), 15.0);
    QCOMPARE(estoque(LojaDoDia::PrecoFile), 16.0);

    QCOMPARE(m_db->valor("select group_concat(concat_ws('|', cean, entrada, qtde_ins)"
                         " order by id_entrada separator ';') from entrada where notafiscal=7890")
                 .toString(),
             QStringLiteral("ARZ.5|1|10.000;FIL.1|1|6.000"));
    QCOMPARE(view->model()->rowCount(), 0);
    QCOMPARE(m_db->valor("select group_concat(concat_ws('|', id_preco, preco) order by id_preco)"
                         " from preco where id_preco in (10, 11)").toString(),
             QStringLiteral("10|0.00,11|0.00"));
    QCOMPARE(m_db->contar(QStringLiteral("contasapagar")), contas);
}

// The invoice's duplicates entered by the manager on "Contas a Pagar" (the
// goods-receipt screen makes no payables): one-off bank-slip bills due on the
// invoice's dates, both on the 30-day list with their due dates and amounts.
void TstNoiteDaLoja::contasDaNota()
{
    const QList<NotaFornecedor::Duplicata> dups =
        NotaFornecedor::duplicatas(m_pasta.filePath(QStringLiteral("nfe7890.xml")));
    QCOMPARE(dups.size(), 2);
    ContasaPagar tela;
    tela.show();
    auto *abas = filho<QTabWidget>(&tela, "tabWidget");
    QCOMPARE(abas->tabText(2), QStringLiteral("Cadastro de Contas"));
    abas->setCurrentIndex(2);
    for (const NotaFornecedor::Duplicata &d : dups) {
        NotaFornecedor::lancarDuplicata(tela, d, QStringLiteral("NF 7890 dup ") + d.numero);
        if (QTest::currentTestFailed())
            return;
    }
    QCOMPARE(m_db->valor("select group_concat(concat_ws('|', data, observacao, valor, periodo,"
                         " modopagto, pago) order by data separator ';') from contasapagar")
                 .toString(),
             QStringLiteral("%1|NF 7890 dup 001|55.00|0|1|0;%2|NF 7890 dup 002|72.00|0|1|0")
                 .arg(QDate(2026, 3, 25).startOfDay().toSecsSinceEpoch())
                 .arg(QDate(2026, 4, 9).startOfDay().toSecsSinceEpoch()));

    QCOMPARE(abas->tabText(0), QStringLiteral("Contas (30 dias)"));
    abas->setCurrentIndex(0);
    auto *lista = filho<QTableView>(&tela, "tableView_contas");
    QStringList linhas;
    for (int r = 0; r < lista->model()->rowCount(); ++r) {
        QStringList celulas;
        for (int c = 1; c <= 5; ++c)
            celulas << lista->model()->index(r, c).data().toString();
        linhas << celulas.join(QLatin1Char('|'));
    }
    // The view sorts by its own header; the rows are what counts.
    linhas.sort();
    QCOMPARE(linhas, (QStringList{"09/04/2026|NF 7890 dup 002|72.00|Único|Boleto Bancário",
                                  "25/03/2026|NF 7890 dup 001|55.00|Único|Boleto Bancário"}));
}

// The marketplace places an order and sends the event again on the next poll
// (it has not heard of it yet): the order is stored once, reported integrated
// both times.
void TstNoiteDaLoja::marketplaceEntregueDuasVezes()
{
    m_ifood->pos.rota("GET", kEventos, 200, listaJson({evento("e1", "PLACED", "mk-1")}));
    m_ifood->pos.rota("GET", "/v3.0/orders/mk-1", 200, pedidoMarketplace("mk-1", 1, 2));
    m_ifood->pos.rota("POST", "/v1.0/orders/mk-1/statuses/integration", 202, "");
    gPedidoNovo = false;

    tick();
    QVERIFY(gPedidoNovo);
    Relogio::avancar(30);
    tick();

    QCOMPARE(m_ifood->pos.pedidosEm("GET", kEventos).size(), 2);
    QCOMPARE(m_ifood->pos.pedidosEm("GET", "/v3.0/orders/mk-1").size(), 1);
    QCOMPARE(m_ifood->pos.pedidosEm("POST", "/v1.0/orders/mk-1/statuses/integration").size(), 2);
    QCOMPARE(m_ifood->pos.pedidosEm("GET", kEventos).last().cabecalhos.value("authorization"),
             QByteArray("bearer tk-noite"));
    QCOMPARE(m_db->contar("pedido", "correlationid='mk-1'"), 1);
    const int id = idDe(QStringLiteral("mk-1"));
    QCOMPARE(status(id), QStringLiteral("128|IFOOD|62.00|2"));
    // Nothing leaves the stock before the cashier accepts it.
    QCOMPARE(estoque(LojaDoDia::PrecoRefri), 24.0);
    QCOMPARE(estoque(LojaDoDia::PrecoFile), 16.0);
    m_ifood->pos.rota("GET", kEventos, 200, "[]");
}

// Accepted on the incoming-orders screen: the marketplace is told, the
// tickets print, the dish's ingredients and the cans leave the stock.
void TstNoiteDaLoja::marketplaceConfirmado()
{
    const QByteArray confirmacao = "/v1.0/orders/mk-1/statuses/confirmation";
    m_ifood->pos.rota("POST", confirmacao, 202, "{}");
    const int id = idDe(QStringLiteral("mk-1"));
    {
        auto t = abrirPedidosOnline();
        ModalDriver driver;
        agir(t.get(), id, "pushButton", driver);
        QCOMPARE(driver.textos(), QStringList());
    }
    QCOMPARE(m_ifood->pos.pedidosEm("POST", confirmacao).size(), 1);
    QCOMPARE(status(id).section(QLatin1Char('|'), 0, 0), QStringLiteral("1"));
    QCOMPARE(estoque(LojaDoDia::PrecoRefri), 22.0);
    QCOMPARE(estoque(LojaDoDia::PrecoArroz), 14.75);
    QCOMPARE(estoque(LojaDoDia::PrecoFile), 15.0);
    imprimirFila(LojaDoDia::hostCaixa());
    const QByteArray balcao = m_balcao->novo();
    QVERIFY2(balcao.contains("Parmegiana"), balcao.constData());
    QCOMPARE(m_db->contar("fila_impressao"), 0);
}

// The marketplace order goes out with the courier: the marketplace hears of
// the dispatch.
void TstNoiteDaLoja::marketplaceDespachado()
{
    const QByteArray despacho = "/v1.0/orders/mk-1/statuses/dispatch";
    m_ifood->pos.rota("POST", despacho, 202, "{}");
    const int id = idDe(QStringLiteral("mk-1"));
    auto v = abrirVenda();
    QVERIFY(v);
    QString relatorio;
    QVERIFY2(despacharPedido(v.get(), id, QStringLiteral("edu"), &relatorio), qPrintable(relatorio));
    QCOMPARE(m_ifood->pos.pedidosEm("POST", despacho).size(), 1);
    QCOMPARE(m_db->valor(QStringLiteral("select concat(status, '/', user_entrega) from pedido"
                                        " where id_pedido=%1").arg(id)).toString(),
             QStringLiteral("8/edu"));
    imprimirFila(LojaDoDia::hostCaixa());
    m_balcao->novo();
    m_cozinha->lerTudo(100);
}

// The courier is back: the cashier settles the marketplace order from the
// sales screen's delivery list; the order is finished and the marketplace
// hears of the delivery, once.
void TstNoiteDaLoja::marketplaceEntregue()
{
    const QByteArray entrega = "/v1.0/orders/mk-1/statuses/delivery";
    m_ifood->pos.rota("POST", entrega, 202, "");
    const int id = idDe(QStringLiteral("mk-1"));
    Relogio::avancar(1800);
    auto v = abrirVenda();
    QVERIFY(v);
    QString relatorio;
    QVERIFY2(acertarPedido(v.get(), id, &relatorio), qPrintable(relatorio));
    QCOMPARE(status(id), QStringLiteral("16|IFOOD|62.00|2"));
    QCOMPARE(m_db->contar("transferencia", QStringLiteral("id_pedido=%1").arg(id)), 0);
    QCOMPARE(m_db->contar("formapagto", QStringLiteral("id_pedido=%1 and valor=62").arg(id)), 1);
    QCOMPARE(m_ifood->pos.pedidosEm("POST", entrega).size(), 1);
}

// A second marketplace order is cancelled by the marketplace before the store
// accepts it: the order shows it, the cashier closes it, nothing leaves the
// stock and the marketplace is asked for nothing more.
void TstNoiteDaLoja::marketplaceCancelado()
{
    m_ifood->pos.rota("GET", kEventos, 200, listaJson({evento("e2", "PLACED", "mk-2")}));
    m_ifood->pos.rota("GET", "/v3.0/orders/mk-2", 200, pedidoMarketplace("mk-2", 0, 3));
    m_ifood->pos.rota("POST", "/v1.0/orders/mk-2/statuses/integration", 202, "");
    tick();
    const int id = idDe(QStringLiteral("mk-2"));
    QVERIFY(id > 0);
    QCOMPARE(status(id), QStringLiteral("128|IFOOD|21.00|1"));

    Relogio::avancar(30);
    m_ifood->pos.rota("GET", kEventos, 200, listaJson({evento("c2", "CANCELLED", "mk-2")}));
    tick();
    QCOMPARE(status(id).section(QLatin1Char('|'), 0, 0), QStringLiteral("32384"));
    const QList<ServidorHttp::Pedido> acks = m_ifood->pos.pedidosEm("POST", kAck);
    QVERIFY(!acks.isEmpty());
    QCOMPARE(MarketplaceIfood::json(acks.last()).toJson(QJsonDocument::Compact),
             QByteArray(R"([{"id":"c2"}])"));
    m_ifood->pos.rota("GET", kEventos, 200, "[]");

    const int antes = m_ifood->total();
    {
        auto t = abrirPedidosOnline();
        ModalDriver driver;
        agir(t.get(), id, "pushButton_rejeitar", driver);
    }
    QCOMPARE(status(id).section(QLatin1Char('|'), 0, 0), QStringLiteral("32"));
    QCOMPARE(m_db->contar("formapagto", QStringLiteral("id_pedido=%1").arg(id)), 0);
    QCOMPARE(estoque(LojaDoDia::PrecoRefri), 22.0);
    QStringList pedidos;
    for (const ServidorHttp::Pedido &p : m_ifood->pos.pedidos().mid(antes))
        if (!p.caminho.startsWith("/oauth/token"))
            pedidos << QString::fromLatin1(p.metodo + ' ' + p.caminho);
    QCOMPARE(pedidos, QStringList());
}

// The online shop announces an order on the broker; the next tick fetches it
// from the service, the cashier accepts it, the service hears of it.
void TstNoiteDaLoja::lojaOnlinePeloBroker()
{
    m_online->rota("GET", kPedidosAbertos, 200, pedidoLoja(9001, 1, 1));
    QVERIFY(!gVerificarPedidos);
    QVERIFY(m_broker->publicar("pedido_novo:42"));
    QTRY_VERIFY_WITH_TIMEOUT(gVerificarPedidos, kEspera);
    tick();
    QCOMPARE(m_online->pedidosEm("GET", kPedidosAbertos).size(), 1);
    QVERIFY(!gVerificarPedidos);
    // The service lists the order as open until the store answers: announced
    // again, it comes again, and is taken in once.
    QVERIFY(m_broker->publicar("pedido_novo:42"));
    QTRY_VERIFY_WITH_TIMEOUT(gVerificarPedidos, kEspera);
    Relogio::avancar(30);
    tick();
    QCOMPARE(m_online->pedidosEm("GET", kPedidosAbertos).size(), 2);
    QCOMPARE(m_db->contar("pedido", "correlationid='9001'"), 1);
    m_online->rota("GET", kPedidosAbertos, 200, "[]");
    const int id = idDe(QStringLiteral("9001"));
    QVERIFY(id > 0);
    QCOMPARE(status(id), QStringLiteral("128|PRATOLIVRE|55.00|2"));

    {
        auto t = abrirPedidosOnline();
        ModalDriver driver;
        agir(t.get(), id, "pushButton", driver);
        QCOMPARE(driver.textos(), QStringList());
    }
    const auto enviados = m_online->pedidosEm("PUT", "/orders/orderstatus");
    QCOMPARE(enviados.size(), 1);
    const QJsonObject corpo = QJsonDocument::fromJson(enviados.first().corpo).object();
    QCOMPARE(corpo.value("id_pedido").toInt(), 9001);
    QCOMPARE(corpo.value("status").toInt(), 1);
    QVERIFY(gFilaAmqp.contains(QStringLiteral("status:42:9001:1")));
    QCOMPARE(status(id).section(QLatin1Char('|'), 0, 0), QStringLiteral("1"));
    QCOMPARE(estoque(LojaDoDia::PrecoRefri), 21.0);
    QCOMPARE(estoque(LojaDoDia::PrecoArroz), 14.5);
    QCOMPARE(estoque(LojaDoDia::PrecoFile), 14.0);
    imprimirFila(LojaDoDia::hostCaixa());
    const QByteArray balcao = m_balcao->novo();
    QVERIFY2(balcao.contains("Parmegiana"), balcao.constData());
}

// A counter sale with its fiscal coupon: the request reaches the device, the
// coupon's file is kept in its folder under its key, the order carries the
// key and the receipt prints at the counter with the ticket; the dish's
// ingredients and the can leave the stock.
void TstNoiteDaLoja::vendaComCupom()
{
    ligarSat();
    m_roteiro->limpar();
    auto v = abrirVenda();
    QVERIFY(v);
    QString relatorio;
    QVERIFY2(venderItem(v.get(), QStringLiteral("Pratos"), LojaDoDia::CardParmegiana, 1, &relatorio),
             qPrintable(relatorio));
    QVERIFY2(venderItem(v.get(), QStringLiteral("Bebidas"), LojaDoDia::CardRefri, 1, &relatorio),
             qPrintable(relatorio));
    QString troco;
    {
        ModalDriver driver;
        pagarEmDinheiro(driver, QStringLiteral("60"), &troco);
        clicar(v.get(), "pushButton_finalizarcompra_2");
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.caixasDeMensagem(), 0);
    }
    QCOMPARE(troco, QStringLiteral("5.00"));
    m_pedidoCupom = m_db->valor("select max(id_pedido) from pedido where id_mesa=0 and total=55"
                                " and coalesce(correlationid, '')=''").toInt();
    QVERIFY(m_pedidoCupom > 0);

    QCOMPARE(m_roteiro->funcoes(), QStringList{"EnviarDadosVenda"});
    const QString pedidoSat = m_roteiro->chamadas().first().value(3);
    QVERIFY2(pedidoSat.contains(QLatin1String("<vItem>")) || pedidoSat.contains(QLatin1String("<prod>")),
             qPrintable(pedidoSat));
    QVERIFY(pedidoSat.contains(QLatin1String("Parmegiana")));
    QCOMPARE(m_db->contar("sat_venda", QStringLiteral("pedido=%1 and status=1").arg(m_pedidoCupom)), 1);
    m_chave = m_db->valor(QStringLiteral("select nomearquivo from sat_venda where pedido=%1")
                              .arg(m_pedidoCupom)).toString();
    QVERIFY2(m_chave.startsWith(QLatin1String("CFe")), qPrintable(m_chave));
    QFile arquivo(QDir(gDirCupons).filePath(m_chave + QStringLiteral(".xml")));
    QVERIFY2(arquivo.open(QIODevice::ReadOnly), qPrintable(arquivo.fileName()));
    const QByteArray xml = arquivo.readAll();
    QVERIFY(xml.contains("<vCFe>55.00</vCFe>"));

    imprimirFila(LojaDoDia::hostCaixa());
    const QByteArray balcao = m_balcao->novo();
    // The counter ticket, then the coupon's receipt (its key in the QR code):
    // the coupon is the save's last step.
    QVERIFY(balcao.contains("Cupom Fiscal Eletronico-SAT"));
    QVERIFY(balcao.contains(m_chave.mid(3).toLatin1()));
    QVERIFY(balcao.contains("Total R$ 55.00"));
    QVERIFY(balcao.contains("Soma dos itens: R$ 55.00"));
    QVERIFY(balcao.indexOf("Soma dos itens: R$ 55.00") < balcao.indexOf("Cupom Fiscal Eletronico-SAT"));
    m_cozinha->lerTudo(100);
    QCOMPARE(m_db->contar("fila_impressao"), 0);
    // The dish's ingredients and the can leave the stock with the sale.
    QCOMPARE(estoque(LojaDoDia::PrecoRefri), 20.0);
    QCOMPARE(estoque(LojaDoDia::PrecoArroz), 14.25);
    QCOMPARE(estoque(LojaDoDia::PrecoFile), 13.0);
}

// The manager cancels the counter sale within the device's window: the
// device cancels that coupon, its cancellation is kept and printed. (The
// order's cancellation leaves the stock as it is: goods that come back are
// entered by hand.)
void TstNoiteDaLoja::cupomCancelado()
{
    ligarSat();
    m_roteiro->limpar();
    auto v = abrirVenda();
    QVERIFY(v);
    ModalDriver driver;
    QString relatorio;
    QVERIFY2(cancelarPedidoFinalizado(v.get(), m_pedidoCupom, QStringLiteral("bia"),
                                      QStringLiteral("gerente1"), driver,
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
    QCOMPARE(m_roteiro->funcoes(), QStringList{"CancelarUltimaVenda"});
    QCOMPARE(m_roteiro->chamadas().first().value(3), m_chave);
    QCOMPARE(m_db->valor(QStringLiteral("select status from pedido where id_pedido=%1")
                             .arg(m_pedidoCupom)).toInt(),
             32);
    // The sale's row marked cancelled, and the cancellation's own.
    QCOMPARE(m_db->contar("sat_venda", QStringLiteral("pedido=%1").arg(m_pedidoCupom)), 2);
    QCOMPARE(m_db->contar("sat_venda", QStringLiteral("pedido=%1 and status=0").arg(m_pedidoCupom)), 2);
    QCOMPARE(m_db->contar("formapagto", QStringLiteral("id_pedido=%1").arg(m_pedidoCupom)), 0);
    imprimirFila(LojaDoDia::hostCaixa());
    const QByteArray balcao = m_balcao->novo();
    QVERIFY(balcao.contains("Dados do Cupom Fiscal Eletronico Cancelado"));
    QVERIFY(balcao.contains("Total R$ 55.00"));
    QCOMPARE(m_db->contar("fila_impressao"), 0);
}

// The device refuses the next coupon while a marketplace order and an online
// order wait: the refusal's message stands after the save's transaction has
// ended, so the tick that fires meanwhile runs as any other; the sale is kept
// without a coupon; each order is imported once.
void TstNoiteDaLoja::cupomRecusadoComTickEsperando()
{
    ligarSat();
    m_roteiro->limpar();
    QVERIFY(m_roteiro->definir(QJsonObject{
        {"EnviarDadosVenda", QJsonObject{{"codigo", "06010"}, {"mensagem", "Rejeicao: item invalido"}}}}));
    m_ifood->pos.rota("GET", kEventos, 200, listaJson({evento("e3", "PLACED", "mk-3")}));
    m_ifood->pos.rota("GET", "/v3.0/orders/mk-3", 200, pedidoMarketplace("mk-3", 0, 1));
    m_ifood->pos.rota("POST", "/v1.0/orders/mk-3/statuses/integration", 202, "");
    m_online->rota("GET", kPedidosAbertos, 200, pedidoLoja(9002, 0, 2));
    QVERIFY(m_broker->publicar("pedido_novo:42"));
    QTRY_VERIFY_WITH_TIMEOUT(gVerificarPedidos, kEspera);
    const int eventosAntes = m_ifood->pos.pedidosEm("GET", kEventos).size();
    const int abertosAntes = m_online->pedidosEm("GET", kPedidosAbertos).size();
    const int vendasAntes = m_db->contar("pedido", "id_mesa=0 and coalesce(correlationid, '')='' and total=48");

    auto v = abrirVenda();
    QVERIFY(v);
    QString relatorio;
    QVERIFY2(venderItem(v.get(), QStringLiteral("Pratos"), LojaDoDia::CardParmegiana, 1, &relatorio),
             qPrintable(relatorio));
    bool emTransacao = false;
    int eventosDentro = -1, abertosDentro = -1;
    {
        ModalDriver driver;
        QString troco;
        pagarEmDinheiro(driver, QStringLiteral("50"), &troco);
        driver.responderDialogo([&](QWidget *w) {
            // The tasks timer fires while the refusal is on the screen.
            emTransacao = Conexao::emTransacao();
            tick();
            eventosDentro = m_ifood->pos.pedidosEm("GET", kEventos).size();
            abertosDentro = m_online->pedidosEm("GET", kPedidosAbertos).size();
            static_cast<QMessageBox *>(w)->accept();
        });
        driver.responder(QMessageBox::Ok);
        clicar(v.get(), "pushButton_finalizarcompra_2");
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.titulos(), (QStringList{"Pagamento de Conta", "Entrada de Valores",
                                                "Erro em EnviarDadosVenda", "Cupom Fiscal"}));
        QCOMPARE(troco, QStringLiteral("2.00"));
    }
    QVERIFY(!emTransacao);
    QCOMPARE(eventosDentro, eventosAntes + 1);
    QCOMPARE(abertosDentro, abertosAntes + 1);
    // The sale is kept, with no coupon: it stays to be issued later.
    QCOMPARE(m_db->contar("pedido", "id_mesa=0 and coalesce(correlationid, '')='' and total=48"), vendasAntes + 1);
    const int recusada = m_db->valor("select max(id_pedido) from pedido where id_mesa=0 and"
                                     " coalesce(correlationid, '')='' and total=48").toInt();
    QCOMPARE(m_db->contar("sat_venda", QStringLiteral("pedido=%1").arg(recusada)), 0);
    QCOMPARE(m_roteiro->funcoes(), QStringList{"EnviarDadosVenda"});
    v.reset();

    // The next tick imports both, once.
    Relogio::avancar(30);
    tick();
    m_ifood->pos.rota("GET", kEventos, 200, "[]");
    m_online->rota("GET", kPedidosAbertos, 200, "[]");
    Relogio::avancar(30);
    tick();
    QCOMPARE(m_db->contar("pedido", "correlationid='mk-3'"), 1);
    QCOMPARE(m_db->contar("pedido", "correlationid='9002'"), 1);
    QCOMPARE(m_ifood->pos.pedidosEm("GET", "/v3.0/orders/mk-3").size(), 1);
    QCOMPARE(m_online->pedidosEm("GET", kPedidosAbertos).size(), abertosAntes + 1);
    QVERIFY(!gVerificarPedidos);
    imprimirFila(LojaDoDia::hostCaixa());
    m_balcao->novo();
    m_cozinha->lerTudo(100);
}

// The marketplace answers 500 to everything and the online service is down
// while each has an order waiting: the counter keeps selling, nothing is
// imported or lost; once both are back the next tick imports each order once.
void TstNoiteDaLoja::canaisForaDoAr()
{
    PortaFechada fechada;
    QVERIFY(fechada.ok());
    m_ifood->pos.responder(500, R"({"error":"indisponivel"})");
    qputenv("PDV_ONLINE_URL", fechada.url().toUtf8());
    const int antes = m_ifood->pos.pedidos().size();
    QVERIFY(m_broker->publicar("pedido_novo:42"));
    QTRY_VERIFY_WITH_TIMEOUT(gVerificarPedidos, kEspera);

    tick();
    auto v = abrirVenda();
    QVERIFY(v);
    QString relatorio, troco;
    QVERIFY2(venderItem(v.get(), QStringLiteral("Bebidas"), LojaDoDia::CardRefri, 1, &relatorio),
             qPrintable(relatorio));
    {
        ModalDriver driver;
        pagarEmDinheiro(driver, QStringLiteral("10"), &troco);
        clicar(v.get(), "pushButton_finalizarcompra_2");
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    }
    QCOMPARE(troco, QStringLiteral("3.00"));
    v.reset();
    Relogio::avancar(30);
    tick();

    // The marketplace was asked and failed; the service was not reached.
    QVERIFY(m_ifood->pos.pedidos().size() > antes);
    QCOMPARE(m_db->contar("pedido", "correlationid in ('mk-4', '9003')"), 0);
    QVERIFY(gVerificarPedidos);
    QCOMPARE(m_db->contar("pedido", "id_mesa=0 and coalesce(correlationid, '')='' and total=7"), 1);

    // Both back, each with its order.
    rotasMarketplace();
    m_ifood->pos.rota("GET", kEventos, 200, listaJson({evento("e4", "PLACED", "mk-4")}));
    m_ifood->pos.rota("GET", "/v3.0/orders/mk-4", 200, pedidoMarketplace("mk-4", 0, 1));
    m_ifood->pos.rota("POST", "/v1.0/orders/mk-4/statuses/integration", 202, "");
    qputenv("PDV_ONLINE_URL", m_online->url().toUtf8());
    m_online->rota("GET", kPedidosAbertos, 200, pedidoLoja(9003, 0, 1));
    Relogio::avancar(30);
    tick();
    m_ifood->pos.rota("GET", kEventos, 200, "[]");
    m_online->rota("GET", kPedidosAbertos, 200, "[]");
    Relogio::avancar(30);
    tick();
    QCOMPARE(m_db->contar("pedido", "correlationid='mk-4'"), 1);
    QCOMPARE(m_db->contar("pedido", "correlationid='9003'"), 1);
    QCOMPARE(m_ifood->pos.pedidosEm("GET", "/v3.0/orders/mk-4").size(), 1);
    QVERIFY(!gVerificarPedidos);
    imprimirFila(LojaDoDia::hostCaixa());
    m_balcao->novo();
    m_cozinha->lerTudo(100);
}

// The orders the tick imported after the refusal and the outage are
// accepted: the marketplace and the service hear of each.
void TstNoiteDaLoja::esperaAceita()
{
    for (const char *id : {"mk-3", "mk-4"})
        m_ifood->pos.rota("POST", QByteArray("/v1.0/orders/") + id + "/statuses/confirmation", 202, "{}");
    const int enviados = m_online->pedidosEm("PUT", "/orders/orderstatus").size();
    for (const QString &id : {QStringLiteral("mk-3"), QStringLiteral("9002"), QStringLiteral("mk-4"),
                              QStringLiteral("9003")}) {
        auto t = abrirPedidosOnline();
        ModalDriver driver;
        agir(t.get(), idDe(id), "pushButton", driver);
        QCOMPARE(driver.caixasDeMensagem(), 0);
        QCOMPARE(status(idDe(id)).section(QLatin1Char('|'), 0, 0), QStringLiteral("1"));
    }
    for (const char *id : {"mk-3", "mk-4"})
        QCOMPARE(m_ifood->pos.pedidosEm("POST", QByteArray("/v1.0/orders/") + id + "/statuses/confirmation")
                     .size(),
                 1);
    QStringList pedidos;
    for (const ServidorHttp::Pedido &p : m_online->pedidosEm("PUT", "/orders/orderstatus").mid(enviados))
        pedidos << QString::number(QJsonDocument::fromJson(p.corpo).object().value("id_pedido").toInt());
    QCOMPARE(pedidos, (QStringList{"9002", "9003"}));
    imprimirFila(LojaDoDia::hostCaixa());
    QVERIFY(m_balcao->novo().contains("Refrigerante"));
    QCOMPARE(m_db->contar("fila_impressao"), 0);
}

// The evening's stock: what every sale took, once, and nothing of the order
// the marketplace cancelled.
void TstNoiteDaLoja::estoqueDaNoite()
{
    // Parmegiana: marketplace 1, online 1, counter 2 (one of them cancelled
    // afterwards); cans: marketplace 2 + 1 + 1, online 1 + 2 + 1, counter 1 + 1.
    QCOMPARE(estoque(LojaDoDia::PrecoArroz), 14.0);
    QCOMPARE(estoque(LojaDoDia::PrecoFile), 12.0);
    QCOMPARE(estoque(LojaDoDia::PrecoRefri), 14.0);
    QCOMPARE(m_db->contar("pedido", "status=128"), 0);
}

// The low-stock alert of the ingredients reaches each manager's chat once,
// listing what is below its optimum and nothing else: the rice, once the
// manager wants 14.5 kg of it.
void TstNoiteDaLoja::alertaDeEstoque()
{
    QVERIFY(m_db->exec(QStringLiteral("update estoque set qopt=14.5 where id_preco=%1")
                           .arg(int(LojaDoDia::PrecoArroz))));
    m_api->definirAmbiente();
    gTokenTelegram = QStringLiteral("77:noite");
    EstadoPrincipal(*m_principal).criarBot();
    QVERIFY(EstadoPrincipal(*m_principal).bot());
    m_api->limpar();
    m_principal->EnviarAlertaEstoque();
    QStringList recebidos;
    for (const ServidorTelegram::Mensagem &m : m_api->mensagens())
        recebidos << m.chatId;
    recebidos.sort();
    QCOMPARE(recebidos, (QStringList{"111", "222"}));
    for (const ServidorTelegram::Mensagem &m : m_api->mensagens()) {
        QVERIFY2(m.texto.startsWith(QStringLiteral("Itens com quantidade abaixo do programado\n"
                                                   "Data: 10/03/2026\nItem|quant|limite\n1-Arroz")),
                 qPrintable(m.texto));
        QCOMPARE(m.texto.count(QLatin1Char('\n')), 4);
    }
    gTokenTelegram.clear();
}

// Close of day: the cash session shows and signs off the evening's cash; the
// sales analysis shows it cent for cent, as the sum of the orders by channel
// and payment; the ABC curve file opens as CSV with the evening's items; the
// night's billing report reaches the manager's chat.
void TstNoiteDaLoja::fechamentoDoDia()
{
    // Cash, by channel: the counter sale without a coupon 48 and the can sold
    // during the outage 7 (the sale with the cancelled coupon lost its
    // payment), the marketplace 62 + 7 + 7, the online shop 55 + 14 + 7;
    // nothing by card.
    const auto soma = [&](const QString &origem) {
        return m_db->valor(QStringLiteral("select coalesce(sum(f.valor), 0) from formapagto f join"
                                          " pedido p on p.id_pedido=f.id_pedido where f.modopagto=1"
                                          " and p.status<>32 and %1").arg(origem)).toDouble();
    };
    QCOMPARE(soma(QStringLiteral("p.user_entrada='IFOOD'")), 76.0);
    QCOMPARE(soma(QStringLiteral("p.user_entrada='PRATOLIVRE'")), 76.0);
    QCOMPARE(soma(QStringLiteral("p.user_entrada not in ('IFOOD', 'PRATOLIVRE')")), 55.0);
    QCOMPARE(m_db->contar("formapagto", "modopagto<>1"), 0);
    QCOMPARE(m_db->contar("formapagto", "id_caixa<>3"), 0);

    {
        // The courier is back and the cashier has no order left open: no
        // warning. (The orders accepted after the outage are in ENTRADA with
        // no cashier yet: the warning counts only the cashier's own.)
        QCOMPARE(m_db->contar("pedido", "id_caixa=3 and status & 1039"), 0);
        ModalDriver driver;
        Caixa caixa(nullptr);
        caixa.setDados(m_bot, LojaDoDia::enderecoBalcao());
        caixa.show();
        QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.textos(), QStringList());
        QCOMPARE(filho<QLabel>(&caixa, "label_abertura")->text(), QStringLiteral("100.00"));
        QCOMPARE(filho<QLabel>(&caixa, "label_dinheiro")->text(), QStringLiteral("207.00"));
        QCOMPARE(filho<QLabel>(&caixa, "label_cartao")->text(), QStringLiteral("0.00"));
        driver.responderTexto(QStringLiteral("Sim"));
        clicar(&caixa, "pushButton_assinaCaixa");
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    }
    QCOMPARE(m_db->valor("select id_gerente from fechamentocaixa where id_usuario=3").toInt(),
             int(LojaDoDia::Caixa));

    gTelegramUsuario = QStringLiteral("222");
    gTokenTelegram = QStringLiteral("77:noite");
    m_api->limpar();
    ModalDriver abrir;
    std::unique_ptr<AnaliseVendas> analise(new AnaliseVendas(nullptr));
    analise->setBot(m_bot);
    analise->show();
    QVERIFY2(abrir.ok(), qPrintable(abrir.relatorio()));
    QCOMPARE(filho<QLabel>(analise.get(), "label_totalfaturamento")->text(), QStringLiteral("R$207.00"));
    auto *faturamento = filho<QTableView>(analise.get(), "tableView_faturamento");
    QCOMPARE(faturamento->model()->rowCount(), 1);
    QCOMPARE(faturamento->model()->index(0, 1).data().toDouble(), 207.0);

    // The ABC curve of the evening's items, as a CSV file.
    {
        EscolhaRoteiro pasta({m_pasta.path()});
        ModalDriver driver;
        driver.responder(QMessageBox::Ok);
        filho<QPushButton>(analise.get(), "pushButton_csvitens")->click();
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.textos(), QStringList{"Arquivo gravado com sucesso!"});
    }
    QFile csv(m_pasta.filePath(QStringLiteral("itensvendidos__1003_1003.csv")));
    QVERIFY2(csv.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(csv.fileName()));
    const QStringList linhas = QString::fromUtf8(csv.readAll()).split(QLatin1Char('\n'));
    // The items count what was billed: the evening's cancelled orders are in neither.
    QVERIFY(linhas.contains(QStringLiteral("Faturamento: R$207.00")));
    QVERIFY(linhas.contains(QStringLiteral("Item;Nome;Tipo;Tamanho;Qtde;Total(R$);%")));
    QStringList itens;
    qint64 centavos = 0;
    // Each item's value is what its units sell at, whatever channel sold them.
    const QHash<QString, double> precos{{QStringLiteral("Parmegiana"), 48.0},
                                        {QStringLiteral("Refrigerante"), 7.0}};
    for (const QString &l : linhas) {
        const QStringList c = l.split(QLatin1Char(';'));
        if (c.size() != 7 || c.first() == QLatin1String("Item"))
            continue;
        const QString nome = c.at(1);
        itens << nome;
        const double qtde = c.at(4).toDouble();
        QVERIFY2(qtde > 0, qPrintable(l));
        QCOMPARE(c.at(5), QString::number(qtde * precos.value(nome), 'f', 2));
        centavos += qRound64(c.at(5).toDouble() * 100);
    }
    QCOMPARE(centavos, 20700);
    QCOMPARE(itens, (QStringList{"Parmegiana", "Refrigerante"}));

    // The night's billing report to the manager's chat.
    {
        ModalDriver driver;
        driver.responder(QMessageBox::Ok);
        auto *enviar = filho<QPushButton>(analise.get(), "pushButton_sendfaturamento");
        enviar->setEnabled(true);
        enviar->click();
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.textos(), QStringList{"O relatório foi enviado para o seu celular!"});
    }
    const QList<ServidorTelegram::Mensagem> mensagens = m_api->mensagens();
    QVERIFY(!mensagens.isEmpty());
    QCOMPARE(mensagens.first().chatId, QStringLiteral("222"));
    QVERIFY2(mensagens.first().texto.contains(QStringLiteral("Total Faturamento: R$207.00\n")),
             qPrintable(mensagens.first().texto));
    gTelegramUsuario.clear();
    gTokenTelegram.clear();
}

// The month's coupon package, made on the fiscal settings screen: every
// coupon file of the month (the sale's and its cancellation's) in the ZIP
// file mailed to the accountant through the test mail server.
void TstNoiteDaLoja::pacoteDoMes()
{
    const QString usuario = QStringLiteral("cupons@pizzariadodia.com.br");
    const QString senha = QStringLiteral("Noite-2026-Smtp");
    const QString contador = QStringLiteral("contador@escritorio.com.br");
    ServidorSmtp::confiarCertificado();
    ServidorAiosmtpd smtp(usuario, senha);
    QVERIFY2(smtp.ok(), qPrintable(smtp.erro()));
    qputenv("PDV_SMTP_HOST", "127.0.0.1");
    qputenv("PDV_SMTP_PORTA", QByteArray::number(smtp.porta()));
    qputenv("PDV_SMTP_USUARIO", usuario.toUtf8());
    qputenv("PDV_SMTP_SENHA", senha.toUtf8());
    const auto limpar = qScopeGuard([] {
        for (const char *v : {"PDV_SMTP_HOST", "PDV_SMTP_PORTA", "PDV_SMTP_USUARIO", "PDV_SMTP_SENHA"})
            qunsetenv(v);
    });
    const QString envio = m_pasta.filePath(QStringLiteral("envio"));
    QVERIFY(QDir().mkpath(envio));
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into config (tag, valor) values (5, '%1'), (34, '%2')").arg(envio, contador)}));
    ligarSat();

    std::unique_ptr<SatConfig> tela(new SatConfig(nullptr));
    gSatAtivo = 2;
    emit filho<QCalendarWidget>(tela.get(), "calendarWidget_datacupons")->clicked(LojaDoDia::abertura().date());
    {
        ModalDriver driver;
        driver.responder(QMessageBox::Ok);
        driver.responder(QMessageBox::Ok);
        filho<QPushButton>(tela.get(), "pushButton_copiarcupons")->click();
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.textos().last(), QStringLiteral("Os arquivos foram copiados e enviados com sucesso!"));
    }
    // The coupons of the month: the sale's and its cancellation's files.
    QStringList cupons = QDir(gDirCupons).entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
    QCOMPARE(cupons.size(), 2);
    QVERIFY(cupons.contains(m_chave + QStringLiteral(".xml")));

    QVERIFY(QTest::qWaitFor([&] { return smtp.mensagens() >= 1; }, 30000));
    const QJsonObject email = smtp.ler(1);
    QCOMPARE(smtp.envelope(1).value("para").toArray().at(0).toString(), contador);
    QVERIFY(email.value("assunto").toString().contains(QStringLiteral("Envio de Cupons Fiscais")));
    const QJsonArray anexos = email.value("anexos").toArray();
    QCOMPARE(anexos.size(), 1);
    const QString nome = anexos.at(0).toObject().value("nome").toString();
    QCOMPARE(nome, QStringLiteral("3_2026_PizzariadoDia_1.zip"));
    const QString zip = m_pasta.filePath(QStringLiteral("anexo.zip"));
    QFile arquivo(zip);
    QVERIFY(arquivo.open(QIODevice::WriteOnly));
    arquivo.write(QByteArray::fromBase64(anexos.at(0).toObject().value("conteudo").toString().toLatin1()));
    arquivo.close();
    QStringList noZip = JlCompress::getFileList(zip);
    noZip.sort();
    QCOMPARE(noZip, cupons);
}

// The cans run out: switched off on "Pausar Vendas", they are paused on the
// marketplace and on the online shop and gone from the sales screen.
void TstNoiteDaLoja::itemDesligado()
{
    const QByteArray sku = "/v1.0/merchants/m-noite/skus/301";
    const QByteArray online = "/itens/statusbypdv";
    gIfoodMerchantId = QStringLiteral("m-noite");
    gIfoodToken = QStringLiteral("tk-noite");
    gIfoodTokenEstado = 3600;
    m_ifood->pos.rota("PATCH", sku, 200, "");
    m_online->rota("PUT", online, 200, R"({"status":true})");
    {
        LigarCardapio tela;
        tela.IniciarTela(nullptr);
        tela.ConectarBanco(LojaDaNoite::Loja);
        auto *ligados = filho<QTableView>(&tela, "tableView_on");
        const QModelIndexList achados = ligados->model()->match(
            ligados->model()->index(0, 1), Qt::DisplayRole, QStringLiteral("301"), 1, Qt::MatchExactly);
        QVERIFY(!achados.isEmpty());
        ligados->selectionModel()->select(achados.first(),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
        ModalDriver driver;
        driver.responder(QMessageBox::Ok);
        filho<QPushButton>(&tela, "pushButton_desligar")->click();
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.textos(), QStringList{"Operação Finalizada!!!"});
    }
    const QList<ServidorHttp::Pedido> marketplace = m_ifood->pos.pedidosEm("PATCH", sku);
    QCOMPARE(marketplace.size(), 1);
    QCOMPARE(MarketplaceIfood::json(marketplace.first()).object(),
             (QJsonObject{{"status", "UNAVAILABLE"}}));
    const QList<ServidorHttp::Pedido> loja = m_online->pedidosEm("PUT", online);
    QCOMPARE(loja.size(), 1);
    QCOMPARE(QJsonDocument::fromJson(loja.first().corpo).object(),
             (QJsonObject{{"ativo", "0"}, {"id_pizzaria", "42"}, {"id", "301"}}));
    QCOMPARE(m_db->contar("preco", QStringLiteral("id_preco=%1 and ativo=0").arg(int(LojaDoDia::PrecoRefri))), 1);

    auto v = abrirVenda();
    QVERIFY(v);
    auto *secoes = filho<QComboBox>(v.get(), "comboBox_menu_2");
    ativar(secoes, secoes->findText(QStringLiteral("Pratos")));
    auto *cardapio = filho<QTableView>(v.get(), "tableView_cardapio_2");
    QVERIFY(linhaComId(cardapio, LojaDoDia::CardParmegiana) >= 0);
    ativar(secoes, secoes->findText(QStringLiteral("Bebidas")));
    QCOMPARE(linhaComId(cardapio, LojaDoDia::CardRefri), -1);
}

QTEST_MAIN(TstNoiteDaLoja)
#include "tst_noitedaloja.moc"
