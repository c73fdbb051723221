// Dispatch of listed orders to a courier or to the counter, and the
// cancellation of a listed order, on the sales screen.

#include "core/globais.h"
#include "core/relogio.h"
#include "data/conexao.h"
#include "messaging/telegrambot.h"
#include "orders/textospedido.h"
#include "sales/venda.h"
#include "support/cardapiovenda.h"
#include "support/filho.h"
#include "support/marketplaceifood.h"
#include "support/linhasconsulta.h"
#include "support/modaldriver.h"
#include "support/servidorhttp.h"
#include "support/servidortelegram.h"
#include "support/testdatabase.h"
#include "support/usuariosfixture.h"
#include "support/vendateste.h"

#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QTest>

#include <functional>
#include <memory>

namespace {

const QString kEstacao = QStringLiteral("caixa-1");
// The day of the whole suite. Init opens the session at 13:07 of it, which is why the tests expect
// as(13, 7) as the dispatch time.
const QDate kHoje(2026, 3, 10);
// Name of a second connection to the test database, opened once in initTestCase. What the screen
// writes inside an open transaction cannot be read through it, so a value seen here has been
// committed.
const QString kOutra = QStringLiteral("outra-estacao");

// Seconds since the epoch for a local time on kHoje. Seeded rows and expected values both come
// from this function, so the time zone of the machine cancels out.
qint64 as(int hora, int minuto = 0)
{
    return QDateTime(kHoje, QTime(hora, minuto)).toSecsSinceEpoch();
}

// Status of an order as another station sees it: committed data only.
int statusVisto(int idPedido)
{
    // Naming the connection matters: a plain QSqlQuery would use the default one. The result is -1
    // when the query fails or the order does not exist, a value no seeded status has.
    QSqlQuery q(QSqlDatabase::database(kOutra));
    q.prepare(QStringLiteral("select status from pedido where id_pedido=:id"));
    q.bindValue(QStringLiteral(":id"), idPedido);
    return q.exec() && q.next() ? q.value(0).toInt() : -1;
}

// Status of an iFood order as another station sees it.
int statusCorrelation(const QString &id)
{
    // The lookup goes by the marketplace's id, as that is what the outside services are sent. Just
    // the first row is read, so a test must give an id to one order alone.
    QSqlQuery q(QSqlDatabase::database(kOutra));
    q.prepare(QStringLiteral("select status from pedido where correlationid=:id"));
    q.bindValue(QStringLiteral(":id"), id);
    return q.exec() && q.next() ? q.value(0).toInt() : -1;
}

// Row of an order in a list model, or -1 when it is not listed. Column 0 has to hold the order id;
// cancelar relies on the -1 to show that a cancelled order has left the list.
int linhaDe(const QAbstractItemModel *m, int id)
{
    for (int i = 0; i < m->rowCount(); ++i)
        if (m->index(i, 0).data().toInt() == id)
            return i;
    return -1;
}

// Selects one cell of each order in the Delivery/Retirada list.
void selecionar(VendaTeste *v, const QList<int> &pedidos, int celulasPorPedido = 1)
{
    // The current selection is dropped first, so a second dispatch in the same test sends just the
    // orders named in its own call.
    QTableView *lista = filho<QTableView>(v, "tableView_buscapedido");
    lista->selectionModel()->clear();
    for (int id : pedidos) {
        const int linha = linhaDe(lista->model(), id);
        // A failed check in this void helper leaves the helper alone: the test is marked as failed
        // but its next lines still run.
        QVERIFY2(linha >= 0, qPrintable(QString::number(id)));
        // Cells are taken from column 0 rightwards. Three cells of one order give three selected
        // indexes on a single row, which lets a test check that the order is not handled three
        // times.
        for (int c = 0; c < celulasPorPedido; ++c)
            lista->selectionModel()->select(lista->model()->index(linha, c),
                                            QItemSelectionModel::Select);
    }
}

// Picks a destination as the user would. An empty name stands for the entry at index 0, the one
// the screen answers with "Favor selecionar modo de entrega!". The boxes raised by the choice open
// inside this call, so the ModalDriver and its answers must be in place before it.
void escolher(VendaTeste *v, const QString &destino)
{
    auto *combo = filho<QComboBox>(v, "comboBox_entregador");
    const int i = destino.isEmpty() ? 0 : combo->findText(destino);
    // findText gives -1 for a name that is not in the list, and setting that index would silently
    // clear the combo instead of choosing someone.
    QVERIFY2(i >= 0, qPrintable(destino));
    combo->setCurrentIndex(i);
    // setCurrentIndex does not emit activated, which Qt keeps for choices made by the user, so the
    // signal is raised by hand once the index is set.
    emit combo->activated(i);
    // The screen listens to the text overload, which Qt marks deprecated.
    QMetaObject::invokeMethod(combo, "activated", Q_ARG(QString, combo->itemText(i)));
}

// Selects the orders and sends them to `destino`, confirming; the driver's
// report when a box other than the confirmation came up.
QString despachar(VendaTeste *v, const QList<int> &pedidos, const QString &destino)
{
    // The selection needs no answers, but the driver has to exist before escolher, whose signal
    // opens the confirmation. An empty result means the run went as planned, so callers compare it
    // with QString() and a failure prints the report.
    selecionar(v, pedidos);
    ModalDriver driver;
    driver.responderTexto(QStringLiteral("Sim"));
    escolher(v, destino);
    return driver.ok() ? QString() : driver.relatorio();
}

// Builds the answer to the password dialog: pick the user, type the password, press OK. It
// captures by value because the driver runs it later, when the parameters of this call are gone.
std::function<void(QWidget *)> senha(const QString &nome, const QString &texto)
{
    return [=](QWidget *w) {
        auto *combo = w->findChild<QComboBox *>(QStringLiteral("comboBox_user"));
        combo->setCurrentIndex(combo->findText(nome));
        w->findChild<QLineEdit *>(QStringLiteral("lineEdit_pass"))->setText(texto);
        QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("pushButton_ok")),
                          Qt::LeftButton);
    };
}

} // namespace

// Each test runs the real sales screen against a test database and local servers that take the
// place of the Bot API, the online ordering service and iFood. Init seeds the same orders, abrir
// opens the screen on the order list and hooks its outgoing calls, and a ModalDriver holds the
// answers before a choice in the courier combo, or CancelarPedido, opens its boxes. The outcome is
// then read from three sides: the rows in the database, the boxes shown and the text lines
// gathered by chamadas. Several of those lines carry the order's status as read through a second
// connection, which shows whether the commit came before the call.
class TstVendaDespacho : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void paraEntregador();
    void pagoNaLoja();
    void aCobrarNaPorta_data();
    void aCobrarNaPorta();
    void paraBalcao_data();
    void paraBalcao();
    void recusas_data();
    void recusas();
    void naoConfirmado();
    void recusaDepoisDaTransacao();
    void pedidosExternos_data();
    void pedidosExternos();
    void onlineRecusado();
    void falhaNaGravacao_data();
    void falhaNaGravacao();

    void cancelar_data();
    void cancelar();
    void cancelarRecusas_data();
    void cancelarRecusas();

private:
    std::unique_ptr<VendaTeste> abrir();
    // The screen's calls, then the messages the Bot API got ("telegram <chat> <text>").
    QStringList chamadas(VendaTeste *v) const;

    // Declared first and so destroyed last, after the servers and the bot below.
    FixtureVenda m_venda;
    // Borrowed from m_venda, which hands it out once iniciar has succeeded; it is not deleted
    // here.
    TestDatabase *m_db = nullptr;
    // iFood's POS API on the stand-in, handing `token` to this station (none
    // when empty); its status reports join the calls.
    void ifoodNoPos(MarketplaceIfood &ifood, const QString &token);
    // Filled by the handler in ifoodNoPos and emptied by init. It lives in the test object because
    // the reports arrive at the iFood server and not at the screen.
    QStringList m_relatosIfood;
    // One server for the whole run, emptied by init. It stands before m_bot, so the bot that posts
    // to its address is destroyed first.
    std::unique_ptr<ServidorTelegram> m_api;
    // Lent to each screen as a raw pointer by abrir, so it must outlive every screen a test opens.
    std::unique_ptr<Telegram::Bot> m_bot;
    // The online ordering service.
    std::unique_ptr<ServidorHttp> m_online;
};

// Work done once for the suite: fixture, users, couriers, second connection and bot. What a test
// may change belongs in init instead.
void TstVendaDespacho::initTestCase()
{
    QString erro;
    // This has to succeed before db() is asked for, as everything below writes through that
    // pointer.
    QVERIFY2(m_venda.iniciar(true, &erro), qPrintable(erro));
    m_db = m_venda.db();
    QVERIFY2(carregarUsuariosFicticios(&erro), qPrintable(erro));
    // Couriers: one chat id past 32 bits, one that is no number.
    QVERIFY2(carregarEntregadoresFicticios(&erro), qPrintable(erro));
    // Settings shared by all tests; init does not touch these two tables.
    QVERIFY(m_db->exec(QStringList{
        "insert into config (tag, valor) values (63, 'CEPNOVO')",
        "delete from defmesa"}));
    // Opened under the name kOutra, which is how statusVisto and statusCorrelation find it later.
    // Without it both would return -1.
    QVERIFY(!m_db->abrirOutraConexao(kOutra).isEmpty());
    m_api.reset(new ServidorTelegram);
    QVERIFY(m_api->ok());
    // The last argument points the bot at the local server, so courier and manager notices are
    // recorded there and do not go out to Telegram. The token is the same text that init puts in
    // gTokenTelegram.
    m_bot.reset(new Telegram::Bot(QStringLiteral("123:abc"), false, 0, 0, nullptr, m_api->url()));
}

// Runs before each data row, so a row starts from the same orders whatever the row before it
// wrote.
void TstVendaDespacho::init()
{
    m_relatosIfood.clear();
    // The trigger goes first: left over from falhaNaGravacao, it would make the insert into
    // transferencia below fail. Order 1002 is the usual subject, its 70 being 50 in cash and 20 by
    // card. 1003 is for the counter, 1004 belongs to cashier 2, 1005 is scheduled and 1006 is an
    // iFood pickup. The two transferencia rows name payments 777 and 778, which no order has, so a
    // dispatch that replaces rows is easy to tell from one that leaves them.
    QVERIFY(m_db->exec(QStringList{
        "drop trigger if exists falha_transferencia", "delete from pedido",
        "delete from pedido_detalhe", "delete from formapagto", "delete from transferencia",
        "delete from parcelamento", "delete from cart", "delete from mesa",
        QStringLiteral(
            "insert into pedido (id_pedido, status, pagamento, id_cliente, id_endereco,"
            " user_entrada, user_caixa, id_caixa, user_entrega, total, entrega, horario,"
            " nickname, obsfinal, correlationid, cpf, dadosUser) values"
            " (1002, 2, 16, 40, 41, 'caio', 'caio', 3, '', 70, 5, %1, '', 'sem troco', '',"
            " '12345678909', NULL),"
            " (1003, 1, 1, 40, 41, 'caio', '', 0, 'Balcão', 30, 0, %1, '', '', '', '', NULL),"
            " (1004, 1, 1, 40, 41, 'caio', 'bia', 2, '', 30, 4, %1, '', '', '', '', NULL),"
            " (1005, 1024, 1, 40, 41, 'caio', '', 0, '', 40, 3, %1, '', '', '', '', NULL),"
            " (1006, 2, 32, 40, 41, 'IFOOD', '', 0, '', 50, 0, %1, 'iFood',"
            " 'a:b:c:d:e:f:g:h:PICKUP:TAKEOUT', 'ifd-6', '', NULL)")
            .arg(as(11)),
        "insert into formapagto (id_formapagto, id_pedido, valor, troco, modopagto) values"
        " (501, 1002, 50, 100, 1), (502, 1002, 20, 0, 2)",
        "insert into transferencia (id_caixa, id_entrega, id_formapagto, id_pedido, valor,"
        " total, horario) values (3, 9, 777, 1002, 1, 1, 1), (3, 9, 778, 1003, 1, 1, 1)",
        "insert into parcelamento (id_cliente, id_pedido, numparcela, parcela, data, pago)"
        " values (40, 1002, 1, 10, 0, 0)",
        "insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, preco, fracao, obs)"
        " values (1002, 5, 100, 2, 6, 1, '')"}));
    // Sets the time the screen will write as horario_entrega and as the time of the transfers.
    m_venda.sessao(QDateTime(kHoje, QTime(13, 7)));
    gNomeUsuario = QStringLiteral("Caio Caixa");
    // With a token set the courier's message is expected among the calls; pedidosExternos clears
    // it again to keep those messages out.
    gTokenTelegram = QStringLiteral("123:abc");
    // Shows up as the second field of the queue entries, as in "status:77:900:3".
    gIdPizzaria = 77;
    // The iFood token and the queue are globals that outlive a screen. They are emptied because
    // pedidosExternos compares both with exact values.
    gIfoodToken.clear();
    gFilaAmqp.clear();
    m_api->limpar();
    // A fresh server for each row, unlike m_api, so neither the requests nor the refusing route of
    // onlineRecusado carry over.
    m_online.reset(new ServidorHttp);
    QVERIFY(m_online->ok());
    // The service accepts by default; a test that wants a refusal sets the same route again before
    // it dispatches.
    m_online->rota("PUT", "/orders/orderstatus", 200, R"({"status": true})");
    // The address is known only once the server is up, so it is handed over here, and it has to be
    // set before an order is dispatched.
    qputenv("PDV_ONLINE_URL", m_online->url().toUtf8());
}

// Qt Test calls this after a failed test as well, so the environment variable and the token do not
// leak into the next one.
void TstVendaDespacho::cleanup()
{
    qunsetenv("PDV_ONLINE_URL");
    m_online.reset();
    m_venda.limpar();
    gTokenTelegram.clear();
}

// Opens the screen with the order list already loaded, so rows a test adds must be in the database
// before this call. The hooks write into the screen's own chamadas list and therefore go when it
// goes.
std::unique_ptr<VendaTeste> TstVendaDespacho::abrir()
{
    auto v = m_venda.tela();
    QTest::mouseClick(filho<QPushButton>(v.get(), "pushButton_buscapedido"), Qt::LeftButton);
    v->bot = m_bot.get();
    // The fiscal coupon writes down each call, with the order's committed
    // status then.
    VendaTeste *t = v.get();
    // The handler keeps the plain pointer because the unique_ptr v is moved out on return, while
    // the screen itself stays at the same address.
    v->aoCancelarNota = [t](int idPedido, double valor, const QString &prt, const QString &cpf) {
        t->chamadas << QStringLiteral("cupom %1 %2 %3 %4 %5")
                           .arg(idPedido)
                           .arg(valor, 0, 'f', 2)
                           .arg(prt, cpf)
                           .arg(statusVisto(idPedido));
    };
    // Each order status the service gets, with the order's committed status then.
    VendaTeste *tela = v.get();
    ServidorHttp *online = m_online.get();
    // The screen is the context object, so the connection ends when the screen is destroyed and
    // the handler cannot write to one that is gone.
    connect(online, &ServidorHttp::recebido, tela, [tela, online] {
        const ServidorHttp::Pedido &p = online->pedidos().last();
        // A body that is not valid JSON gives an empty object. Its fields then read as 0 and "",
        // and the recorded line will not match the expected one.
        const QJsonObject o = QJsonDocument::fromJson(p.corpo).object();
        // A request to another path is written down too, so an unforeseen call breaks the
        // comparison of chamadas. A normal line is id, status, final info and committed status:
        // "online 900 3 troco 50 8". The id_pedido sent to the service is the order's
        // correlationid, hence the lookup by statusCorrelation.
        if (p.metodo != "PUT" || p.caminho != "/orders/orderstatus")
            tela->chamadas << QStringLiteral("online inesperado %1").arg(QString::fromUtf8(p.caminho));
        else
            tela->chamadas << QStringLiteral("online %1 %2 %3 %4")
                                  .arg(o.value("id_pedido").toInt())
                                  .arg(o.value("status").toInt())
                                  .arg(o.value("info_final").toString())
                                  .arg(statusCorrelation(
                                      QString::number(o.value("id_pedido").toInt())));
    });
    return v;
}

// The lines are grouped by channel: the screen's own, then iFood, then Telegram. Positions across
// groups therefore say nothing about time; the committed status inside a line is what shows that
// it came after the commit.
QStringList TstVendaDespacho::chamadas(VendaTeste *v) const
{
    QStringList todas = v->chamadas + m_relatosIfood;
    for (const ServidorTelegram::Mensagem &m : m_api->mensagens())
        todas << QStringLiteral("telegram %1 %2").arg(m.chatId, m.texto);
    return todas;
}

void TstVendaDespacho::ifoodNoPos(MarketplaceIfood &ifood, const QString &token)
{
    gVersaoApiIfood = QStringLiteral("3");
    gIfoodAtivo = true;
    // Names this station as the iFood host, and the state is set back to 0 so that a token has to
    // be asked for again.
    gIfoodHost = gHostName;
    gIfoodTokenEstado = 0;
    // An empty token is played as a 401 from the token request, the case in which no status report
    // is expected.
    if (token.isEmpty())
        ifood.pos.rota("POST", "/oauth/token", 401, R"({"error":"invalid_client"})");
    else
        ifood.pos.rota("POST", "/oauth/token", 200, "{\"access_token\":\"" + token.toUtf8() + "\"}");
    // The two reports live under different API versions: dispatch for a delivery, readyToDeliver
    // for an order the customer collects. Both routes exist for order 900 alone, the id that
    // pedidosExternos gives to order 1002.
    ifood.pos.rota("POST", "/v1.0/orders/900/statuses/dispatch", 200, "");
    ifood.pos.rota("POST", "/v2.0/orders/900/statuses/readyToDeliver", 200, "");
    // The handler holds ifood by reference. That is sound because the connection ends with
    // ifood.pos, which is a member of the same object.
    connect(&ifood.pos, &ServidorHttp::recebido, this, [this, &ifood](int n) {
        const ServidorHttp::Pedido p = ifood.pos.pedidos().at(n - 1);
        // "/v1.0/orders/900/statuses/dispatch" splits into six parts, the first one empty: the id
        // is part 3, "statuses" part 4 and the action part 5. "/oauth/token" gives three parts and
        // is left out of the reports.
        const QList<QByteArray> partes = p.caminho.split('/');
        if (partes.size() < 6 || partes.at(4) != "statuses")
            return;
        const QString id = QString::fromUtf8(partes.at(3));
        // mid(7) drops the seven characters of "Bearer ", leaving the token. A delivery sent with
        // token tk after the commit reads "dispatch 900 tk 8".
        m_relatosIfood << QStringLiteral("%1 %2 %3 %4")
                              .arg(partes.at(5) == "readyToDeliver" ? QStringLiteral("ready")
                                                                    : QString::fromUtf8(partes.at(5)),
                                   id, QString::fromUtf8(p.cabecalhos.value("authorization").mid(7)))
                              .arg(statusCorrelation(id));
    });
}

// The full path of one order to a courier, and then its move to another. The first half checks the
// order, its transfers, the message and the combo; the second checks that dispatching again leaves
// no rows of the first courier.
void TstVendaDespacho::paraEntregador()
{
    auto v = abrir();
    selecionar(v.get(), {1002}, 3);   // three cells of one order: one order
    ModalDriver driver;
    driver.responderTexto(QStringLiteral("Sim"));
    escolher(v.get(), QStringLiteral("moto"));
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Sair para entrega"});
    QCOMPARE(driver.textos(), QStringList{"Entregas para moto\nConfirma?"});

    QCOMPARE(linhas("select status, user_entrega, horario_entrega, entrega, id_entrega,"
                    " id_caixa, user_caixa, id_endereco from pedido where id_pedido=1002"),
             (QList<QVariantList>{{8, "moto", as(13, 7), 5.0, 8, 3, "caio", 41}}));
    // Cash of 50 paid with 100: the courier takes 50 of change; the card takes none.
    QCOMPARE(linhas("select id_formapagto, id_entrega, id_caixa, valor, total, horario"
                    " from transferencia where id_pedido=1002 order by id_formapagto"),
             (QList<QVariantList>{{501, 8, 3, 50.0, 50.0, as(13, 7)},
                                  {502, 8, 3, 0.0, 20.0, as(13, 7)}}));
    // The chat id past 32 bits gets the order text with the route link.
    const QString texto = montaTextoPedido(nullptr, 1002, QString(), QString(),
                                           QStringLiteral("sem troco"), as(11), true);
    // The expected text comes from the same function that builds order texts, so this checks the
    // recipient and the content sent, not the wording.
    QCOMPARE(chamadas(v.get()), QStringList{QStringLiteral("telegram 9876543210123 ") + texto});
    QCOMPARE(filho<QComboBox>(v.get(), "comboBox_entregador")->currentText(), QStringLiteral("moto"));
    // An order taken in house has no online service to tell, so nothing is queued.
    QVERIFY(gFilaAmqp.isEmpty());

    // Sent again to another courier: the rows are replaced; a chat id that is
    // no number gets nothing.
    v->chamadas.clear();
    // Without this the message already sent to moto would still be counted, and the empty list
    // expected below could not hold.
    m_api->limpar();
    QCOMPARE(despachar(v.get(), {1002}, QStringLiteral("zeca")), QString());
    QCOMPARE(linhas("select id_formapagto, id_entrega from transferencia where id_pedido=1002"
                    " order by id_formapagto"),
             (QList<QVariantList>{{501, 9}, {502, 9}}));
    QCOMPARE(m_db->valor("select user_entrega from pedido where id_pedido=1002").toString(),
             QStringLiteral("zeca"));
    QCOMPARE(chamadas(v.get()), QStringList{});
}

// An open account paid at the counter since goes out with nothing to collect
// and no change, beside an order the courier still collects.
void TstVendaDespacho::pagoNaLoja()
{
    // Order 1007 has a settlement time, horario_quitacao, and a transfer for payment 503 left from
    // an earlier trip. That row must be gone afterwards, though the payment is cash with change
    // due.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into pedido (id_pedido, status, pagamento, id_cliente, id_endereco,"
                       " user_entrada, user_caixa, id_caixa, user_entrega, total, entrega,"
                       " horario, horario_quitacao, nickname, obsfinal, correlationid, cpf)"
                       " values (1007, 2, 1, 40, 41, 'caio', 'caio', 3, '', 14, 0, %1, %2,"
                       " '', '', '', '')")
            .arg(as(11))
            .arg(as(12)),
        "insert into formapagto (id_formapagto, id_pedido, valor, troco, modopagto) values"
        " (503, 1007, 14, 20, 1)",
        "insert into transferencia (id_caixa, id_entrega, id_formapagto, id_pedido, valor,"
        " total, horario) values (3, 9, 503, 1007, 6, 14, 1)"}));
    auto v = abrir();
    QCOMPARE(despachar(v.get(), {1002, 1007}, QStringLiteral("moto")), QString());

    QCOMPARE(linhas("select id_pedido, status, user_entrega, id_entrega from pedido"
                    " where id_pedido in (1002, 1007) order by id_pedido"),
             (QList<QVariantList>{{1002, 8, "moto", 8}, {1007, 8, "moto", 8}}));
    // Both orders are queried, yet rows of 1002 alone come back: 50 of change for its cash of 50
    // paid with 100, and none for its card.
    QCOMPARE(linhas("select id_pedido, id_formapagto, valor, total from transferencia"
                    " where id_pedido in (1002, 1007) order by id_formapagto"),
             (QList<QVariantList>{{1002, 501, 50.0, 50.0}, {1002, 502, 0.0, 20.0}}));
}

// In the expected pairs the first number is the change the courier carries and the second what he
// collects. 50 in cash to be paid with 100 gives {50, 50}, and 70 by card gives {0, 70}.
void TstVendaDespacho::aCobrarNaPorta_data()
{
    QTest::addColumn<int>("modo");
    QTest::addColumn<double>("valor");
    QTest::addColumn<double>("troco");
    QTest::addColumn<QList<QVariantList>>("transferencias");   // valor, total
    QTest::addColumn<QStringList>("depois");   // later rows: "valor@troco@kind@brand"

    QTest::newRow("dinheiro com troco") << 1 << 50.0 << 100.0 << QList<QVariantList>{{50.0, 50.0}}
                                        << QStringList();
    QTest::newRow("cartão ou PIX") << 2 << 70.0 << 0.0 << QList<QVariantList>{{0.0, 70.0}}
                                   << QStringList();
    QTest::newRow("cheque") << 4 << 70.0 << 0.0 << QList<QVariantList>{{0.0, 70.0}} << QStringList();
    // From here to 128 the kinds leave nothing to collect at the door, so no transfer row is
    // expected, although the order is still dispatched.
    QTest::newRow("consignado") << 8 << 70.0 << 0.0 << QList<QVariantList>{} << QStringList();
    QTest::newRow("pago online") << 32 << 70.0 << 0.0 << QList<QVariantList>{} << QStringList();
    QTest::newRow("na conta") << 64 << 70.0 << 0.0 << QList<QVariantList>{} << QStringList();
    QTest::newRow("carnê") << 128 << 70.0 << 0.0 << QList<QVariantList>{} << QStringList();
    // Changed to card on a later day: the cash row stays, reversed; the
    // courier takes no change and collects the card alone.
    QTest::newRow("dinheiro estornado, trocado por cartão")
        << 1 << 70.0 << 100.0 << QList<QVariantList>{{0.0, 70.0}}
        << QStringList{"-70@0@1@0", "70@0@2@3"};
    // The 40 and -40 in cash cancel out. What remains is the first 30, paid with 50 and so
    // carrying 20 of change, and the card of 40 without change.
    QTest::newRow("parte estornada") << 1 << 30.0 << 50.0 << QList<QVariantList>{{20.0, 30.0}, {0.0, 40.0}}
                                     << QStringList{"40@0@1@0", "-40@0@1@0", "40@0@2@3"};
}

// The courier is given change and a ticket only for what the customer pays
// at the door; the order goes out whatever its payment.
void TstVendaDespacho::aCobrarNaPorta()
{
    QFETCH(int, modo);
    QFETCH(double, valor);
    QFETCH(double, troco);
    QFETCH(QList<QVariantList>, transferencias);
    QFETCH(QStringList, depois);
    // The two seeded payments are replaced, so the row under test is the order's first payment and
    // keeps id 501.
    QStringList linhasPagamento{
        "delete from formapagto where id_pedido=1002",
        QStringLiteral("insert into formapagto (id_formapagto, id_pedido, valor, troco, modopagto)"
                       " values (501, 1002, %1, %2, %3)").arg(valor).arg(troco).arg(modo)};
    // Later payments get ids 502, 503 and so on in list order. "70@0@2@3" becomes a value of 70,
    // no change, kind 2 and brand 3.
    for (int i = 0; i < depois.size(); ++i) {
        const QStringList p = depois.at(i).split(QLatin1Char('@'));
        linhasPagamento << QStringLiteral("insert into formapagto (id_formapagto, id_pedido, valor,"
                                          " troco, modopagto, id_bandeira) values (%1, 1002, %2,"
                                          " %3, %4, %5)")
                               .arg(502 + i)
                               .arg(p[0], p[1], p[2], p[3]);
    }
    QVERIFY(m_db->exec(linhasPagamento));
    auto v = abrir();
    QCOMPARE(despachar(v.get(), {1002}, QStringLiteral("moto")), QString());
    // Checked for all rows, including those without a transfer: the kind of payment does not hold
    // an order back.
    QCOMPARE(m_db->valor("select status from pedido where id_pedido=1002").toInt(), 8);
    QCOMPARE(linhas("select valor, total from transferencia where id_pedido=1002"
                    " order by id_formapagto"),
             transferencias);
}

void TstVendaDespacho::paraBalcao_data()
{
    // The user type is a sum of role bits: 4 is the cashier and 2 the manager, so 6 is both. The
    // rows of cancelar use 5 in the same way, for 1 and 4.
    QTest::addColumn<int>("tipo");
    QTest::newRow("caixa") << 4;
    // A combined role holds the rights of each of its roles.
    QTest::newRow("gerente e caixa") << 6;
}

void TstVendaDespacho::paraBalcao()
{
    QFETCH(int, tipo);
    auto v = abrir();
    // Set after the screen is open, so the right has to be judged when the destination is chosen.
    gTipoUsuario = tipo;
    // Order 1002 had a delivery fee of 5 and status 2. Sent to the counter, it ends like 1003,
    // with fee 0, no courier id and status 1.
    QCOMPARE(despachar(v.get(), {1002, 1003}, QStringLiteral("Balcão")), QString());
    QCOMPARE(linhas("select id_pedido, status, user_entrega, entrega, id_entrega, horario_entrega"
                    " from pedido where id_pedido in (1002, 1003) order by id_pedido"),
             (QList<QVariantList>{{1002, 1, "Balcão", 0.0, 0, as(13, 7)},
                                  {1003, 1, "Balcão", 0.0, 0, as(13, 7)}}));
    // Both seeded transfers belong to the orders sent, so the table ends empty. For the counter
    // there is nobody to give change to.
    QCOMPARE(m_db->contar("transferencia"), 0);
    QCOMPARE(chamadas(v.get()), QStringList{});
}

void TstVendaDespacho::recusas_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QList<int>>("pedidos");
    QTest::addColumn<QString>("destino");
    // Whether the confirmation is reached. Role, selection and destination are checked before it,
    // the orders themselves after it.
    QTest::addColumn<bool>("pergunta");
    QTest::addColumn<QStringList>("titulos");
    QTest::addColumn<QStringList>("textos");
    // Index 2 is moto, left chosen when the refusal comes before the run. A run that was tried and
    // sent nothing puts the combo back to 0.
    QTest::addColumn<int>("combo");   // index after the run

    const QString falha = QStringLiteral("Erro na gravação de dados!");
    QTest::newRow("operador") << 8 << QList<int>{1002} << "moto" << false
                              << QStringList{"Seleção"}
                              << QStringList{"Somente CAIXA pode fazer essa atribuição!"} << 2;
    // The manager's bit alone is not enough; with the cashier's bit added, as in paraBalcao, the
    // choice is accepted.
    QTest::newRow("gerente") << 2 << QList<int>{1002} << "moto" << false
                             << QStringList{"Seleção"}
                             << QStringList{"Somente CAIXA pode fazer essa atribuição!"} << 2;
    QTest::newRow("nada selecionado") << 4 << QList<int>{} << "moto" << false
                                      << QStringList{"Seleção"}
                                      << QStringList{"Nenhum pedido Selecionado"} << 2;
    QTest::newRow("sem destino") << 4 << QList<int>{1002} << "" << false << QStringList{"Entrega"}
                                 << QStringList{"Favor selecionar modo de entrega!"} << 0;
    // One counter order refuses the whole selection: 1002 could have gone out alone but stays too.
    QTest::newRow("balcão para entregador")
        << 4 << QList<int>{1002, 1003} << "moto" << true << QStringList{"Entrega"}
        << QStringList{"Pedido para retirada em balcão"} << 2;
    // The pickup mode stands in field 8 of obsfinal, counted from 0. The order gets its own
    // refusal, and as nothing else was selected the run then ends with the general error.
    QTest::newRow("retirada iFood para entregador")
        << 4 << QList<int>{1006} << "moto" << true << QStringList{"Entregador", "Entrega"}
        << QStringList{"Pedido para retirada no Balcão!\nPedido 1006 não despachado.", falha} << 0;
    // The session's cashier is user 3, while order 1004 carries id_caixa 2.
    QTest::newRow("outro caixa")
        << 4 << QList<int>{1004} << "moto" << true << QStringList{"Entregador", "Entrega"}
        << QStringList{"Você não é o caixa responsável por esse pedido!\nPedido 1004 não despachado.",
                       falha}
        << 0;
    QTest::newRow("agendado") << 4 << QList<int>{1005} << "moto" << true << QStringList{"Entrega"}
                              << QStringList{falha} << 0;
}

// Nothing is written and no peer hears of a refused run.
void TstVendaDespacho::recusas()
{
    QFETCH(int, tipo);
    QFETCH(QList<int>, pedidos);
    QFETCH(QString, destino);
    QFETCH(bool, pergunta);
    QFETCH(QStringList, titulos);
    QFETCH(QStringList, textos);
    QFETCH(int, combo);
    auto v = abrir();
    gTipoUsuario = tipo;
    selecionar(v.get(), pedidos);
    // The snapshot takes every column, so a write to a field the test does not name is noticed as
    // well.
    const QList<QVariantList> antes = linhas("select * from pedido order by id_pedido");
    ModalDriver driver;
    // The answers are queued in the order the boxes open: the confirmation, then one OK for each
    // expected message.
    if (pergunta)
        driver.responderTexto(QStringLiteral("Sim"));
    for (int i = 0; i < textos.size(); ++i)
        driver.responder(QMessageBox::Ok);
    escolher(v.get(), destino);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    // When the confirmation was asked it is the first box, and mid(1) leaves it out of the
    // comparison.
    QCOMPARE(driver.titulos().mid(pergunta ? 1 : 0), titulos);
    QCOMPARE(driver.textos().mid(pergunta ? 1 : 0), textos);
    QCOMPARE(filho<QComboBox>(v.get(), "comboBox_entregador")->currentIndex(), combo);
    QCOMPARE(linhas("select * from pedido order by id_pedido"), antes);
    // The two seeded transfers are still there: a refusal must not clear the old rows of an order
    // either.
    QCOMPARE(m_db->contar("transferencia"), 2);
    QCOMPARE(chamadas(v.get()), QStringList{});
}

// An order of another cashier beside one of this cashier's: the other goes
// out whole, and the refusal is told once no transaction holds its rows.
void TstVendaDespacho::recusaDepoisDaTransacao()
{
    auto v = abrir();
    // The order to be refused comes first in the selection, so the run has to carry on past it to
    // reach 1002.
    selecionar(v.get(), {1004, 1002});
    ModalDriver driver;
    driver.responderTexto(QStringLiteral("Sim"));
    // Both start with the values that fail the checks below, so a refusal box that never opens
    // cannot pass as a good result.
    bool emTransacao = true;
    int statusNaCaixa = -1;
    // This runs while the box is on screen, so it sees the transaction and the committed status as
    // they are at that moment. The captures by reference hold because the box opens and closes
    // inside escolher.
    driver.responderDialogo([&](QWidget *w) {
        emTransacao = Conexao::transacaoAberta();
        statusNaCaixa = statusVisto(1002);
        auto *caixa = qobject_cast<QMessageBox *>(w);
        QVERIFY(caixa);
        caixa->button(QMessageBox::Ok)->click();
    });
    escolher(v.get(), QStringLiteral("moto"));
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    // The general write error is missing here, unlike in the "outro caixa" row, because one of the
    // two orders did go out.
    QCOMPARE(driver.textos(),
             (QStringList{"Entregas para moto\nConfirma?",
                          "Você não é o caixa responsável por esse pedido!\nPedido 1004 não despachado."}));
    QVERIFY(!emTransacao);
    QCOMPARE(statusNaCaixa, 8);
    QCOMPARE(linhas("select id_formapagto, id_entrega, valor, total from transferencia"
                    " where id_pedido=1002 order by id_formapagto"),
             (QList<QVariantList>{{501, 8, 50.0, 50.0}, {502, 8, 0.0, 20.0}}));
    QCOMPARE(m_db->valor("select status from pedido where id_pedido=1004").toInt(), 1);
    QCOMPARE(m_db->valor("select user_entrega from pedido where id_pedido=1004").toString(),
             QString());
}

// With "Não" the order keeps status 2, and the driver has no further answer queued because no
// other box is expected.
void TstVendaDespacho::naoConfirmado()
{
    auto v = abrir();
    selecionar(v.get(), {1002});
    ModalDriver driver;
    driver.responderTexto(QStringLiteral("Não"));
    escolher(v.get(), QStringLiteral("moto"));
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(m_db->valor("select status from pedido where id_pedido=1002").toInt(), 2);
}

void TstVendaDespacho::pedidosExternos_data()
{
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<QString>("obsfinal");
    QTest::addColumn<QString>("dadosUser");
    // The token the iFood server will hand out; empty makes it refuse.
    QTest::addColumn<QString>("token");
    // The number that ends each line is the status another station saw when the report arrived. 8
    // means the dispatch was already committed.
    QTest::addColumn<QStringList>("esperadas");
    QTest::addColumn<QStringList>("fila");

    QTest::newRow("iFood entrega") << "IFOOD" << "" << "{\"modo\":\"DELIVERY\"}" << "tk"
                                   << QStringList{"dispatch 900 tk 8"} << QStringList{};
    QTest::newRow("iFood para viagem") << "IFOOD" << "" << "{\"modo\":\"TAKEOUT\"}" << "tk"
                                       << QStringList{"ready 900 tk 8"} << QStringList{};
    // With dadosUser null the mode is read from obsfinal: split at the colons and counted from 0,
    // field 8 is TAKEOUT, so the order is reported as ready.
    QTest::newRow("iFood, modo da observação")
        << "IFOOD" << "0:1:2:3:4:5:6:7:TAKEOUT:DEFAULT" << "" << "tk"
        << QStringList{"ready 900 tk 8"} << QStringList{};
    // As the POS importer writes it: the mode in field 8, the locator after it.
    QTest::newRow("iFood do POS, entrega")
        << "IFOOD" << "Rui Pedido iFOOD 7::::::::DELIVERY:::::" << "" << "tk"
        << QStringList{"dispatch 900 tk 8"} << QStringList{};
    // Three fields are too few to hold a mode, and the order is then treated as a delivery.
    QTest::newRow("iFood, observação curta") << "IFOOD" << "0:1:2" << "" << "tk"
                                             << QStringList{"dispatch 900 tk 8"} << QStringList{};
    QTest::newRow("iFood sem token") << "IFOOD" << "" << "{\"modo\":\"DELIVERY\"}" << ""
                                     << QStringList{} << QStringList{};
    // Field 13 of obsfinal, "troco 50", goes along as the final info. The queue entry joins
    // gIdPizzaria, the correlationid and the status sent: 77, 900 and 3.
    QTest::newRow("Pratolivre") << "PRATOLIVRE" << "0:1:2:3:4:5:6:7:8:9:10:11:12:troco 50"
                                << "" << "tk" << QStringList{"online 900 3 troco 50 8"}
                                << QStringList{"status:77:900:3"};
    // Without a field 13 the info is empty, which leaves the two spaces in a row in the expected
    // line.
    QTest::newRow("Pratolivre sem campo 13") << "PRATOLIVRE" << "0:1" << "" << "tk"
                                             << QStringList{"online 900 3  8"}
                                             << QStringList{"status:77:900:3"};
}

// Marketplace and online orders are reported after the commit.
void TstVendaDespacho::pedidosExternos()
{
    QFETCH(QString, entrada);
    QFETCH(QString, obsfinal);
    QFETCH(QString, dadosUser);
    QFETCH(QString, token);
    QFETCH(QStringList, esperadas);
    QFETCH(QStringList, fila);
    QSqlQuery q;
    q.prepare("update pedido set user_entrada=:e, obsfinal=:o, dadosUser=:d,"
              " correlationid='900' where id_pedido=1002");
    q.bindValue(":e", entrada);
    q.bindValue(":o", obsfinal);
    // An empty column in the data stands for SQL NULL, the case where the mode has to come from
    // obsfinal.
    q.bindValue(":d", dadosUser.isEmpty() ? QVariant(QVariant::String) : QVariant(dadosUser));
    QVERIFY(q.exec());
    // Leaves the courier's message out, so the expected lists hold the marketplace and online
    // reports alone.
    gTokenTelegram.clear();
    // Declared before the screen and so destroyed after it: the server is there for as long as the
    // screen may call it.
    MarketplaceIfood ifood;
    ifoodNoPos(ifood, token);
    auto v = abrir();
    QCOMPARE(despachar(v.get(), {1002}, QStringLiteral("moto")), QString());
    QCOMPARE(chamadas(v.get()), esperadas);
    QCOMPARE(gFilaAmqp, fila);
    // A token that was obtained stays in the global for later calls. For a Pratolivre order none
    // is asked for, so it stays empty although the row names one.
    QCOMPARE(gIfoodToken, entrada == QLatin1String("IFOOD") ? token : QString());
    QCOMPARE(v->correlationidDelivery, QStringLiteral("900"));
    limparGlobaisIfood();
}

// The refusal is in the body, as the HTTP status is still 200. The cashier is told, but the report
// comes after the commit, so the order stays dispatched.
void TstVendaDespacho::onlineRecusado()
{
    QVERIFY(m_db->exec("update pedido set user_entrada='PRATOLIVRE', correlationid='901'"
                       " where id_pedido=1002"));
    m_online->rota("PUT", "/orders/orderstatus", 200, R"({"status": false})");
    auto v = abrir();
    selecionar(v.get(), {1002});
    ModalDriver driver;
    driver.responderTexto(QStringLiteral("Sim"));
    driver.responder(QMessageBox::Ok);
    escolher(v.get(), QStringLiteral("moto"));
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos().last(), QStringLiteral("Entregador"));
    QCOMPARE(driver.textos().last(), QStringLiteral("Erro na comunicação com Pratolivre!!"));
    // Read through the second connection: the refusal did not undo the dispatch.
    QCOMPARE(statusVisto(1002), 8);
}

void TstVendaDespacho::falhaNaGravacao_data()
{
    QTest::addColumn<QString>("falha");
    QTest::addColumn<QString>("desfazer");

    // The trigger makes the insert of a transfer fail, which strikes in the middle of the run and
    // tests that the writes before it are undone.
    QTest::newRow("transferência não gravada")
        << "create trigger falha_transferencia before insert on transferencia for each row"
           " signal sqlstate '45000' set message_text='falha'"
        << "drop trigger if exists falha_transferencia";
    // Its payments unread, the courier would be asked for nothing.
    QTest::newRow("pagamentos não lidos")
        << "alter table formapagto rename column modopagto to modopagto_fora"
        << "alter table formapagto rename column modopagto_fora to modopagto";
}

// A failed write or read: the orders stay as they were and nobody hears of the run.
void TstVendaDespacho::falhaNaGravacao()
{
    QFETCH(QString, falha);
    QFETCH(QString, desfazer);
    // Both orders are turned into external ones so that a report sent too early would show up in
    // the calls or the queue. The courier of 1003 is emptied because "Balcão" there would refuse
    // the selection before anything is written.
    QVERIFY(m_db->exec(QStringList{
        "update pedido set user_entrada='PRATOLIVRE', correlationid='902' where id_pedido=1002",
        "update pedido set user_entrada='IFOOD', correlationid='903', user_caixa='',"
        " obsfinal='' where id_pedido=1003",
        "update pedido set user_entrega='' where id_pedido=1003"}));
    // The screen is opened before the fault is set up, so the order list is loaded from a sound
    // schema and the failure falls on the dispatch.
    auto v = abrir();
    QVERIFY(m_db->exec(QStringList{falha}));
    // Used as a scope guard: the deleter runs the undo statement and does not delete the database
    // object. It acts on every way out from here, including the early return of a failed check, so
    // a renamed column does not reach the next test.
    std::unique_ptr<TestDatabase, std::function<void(TestDatabase *)>> volta(
        m_db, [desfazer](TestDatabase *db) { db->exec(QStringList{desfazer}); });
    selecionar(v.get(), {1003, 1002});
    // Taken after the updates above, so the comparison covers just what the dispatch did.
    const QList<QVariantList> antes = linhas("select * from pedido order by id_pedido");
    ModalDriver driver;
    driver.responderTexto(QStringLiteral("Sim"));
    driver.responder(QMessageBox::Ok);
    escolher(v.get(), QStringLiteral("moto"));
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos().last(), QStringLiteral("Erro na gravação de dados!"));
    QCOMPARE(linhas("select * from pedido order by id_pedido"), antes);
    QCOMPARE(m_db->contar("transferencia"), 2);   // the earlier rows are back too
    QCOMPARE(chamadas(v.get()), QStringList{});
    QVERIFY(gFilaAmqp.isEmpty());
    QCOMPARE(filho<QComboBox>(v.get(), "comboBox_entregador")->currentIndex(), 0);
}

void TstVendaDespacho::cancelar_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<bool>("comSenha");
    QTest::addColumn<int>("sat");
    // The name and id expected in user_admin and id_admin: whoever authorised the cancellation,
    // who need not be the user logged in.
    QTest::addColumn<QString>("admin");
    QTest::addColumn<int>("idAdmin");
    QTest::addColumn<int>("idUsuario");

    // Caio, user 3, is logged in, but bia's password authorises, so Bia Gerente with id 2 is
    // recorded.
    QTest::newRow("caixa com senha do gerente") << 4 << true << 1 << "Bia Gerente" << 2 << 3;
    QTest::newRow("caixa, sem SAT") << 4 << true << 0 << "Bia Gerente" << 2 << 3;
    // Type 5 holds the bits 1 and 4. The admin bit makes the password unnecessary, and the user's
    // own name is recorded.
    QTest::newRow("admin e caixa sem senha") << 5 << false << 0 << "Caio Caixa" << 3 << 3;
    // The order's cashier is user 3: whoever may cancel cancels it.
    QTest::newRow("admin de outro caixa") << 1 << false << 0 << "Ana Admin" << 1 << 1;
}

void TstVendaDespacho::cancelar()
{
    QFETCH(int, tipo);
    QFETCH(bool, comSenha);
    QFETCH(int, sat);
    QFETCH(QString, admin);
    QFETCH(int, idAdmin);
    QFETCH(int, idUsuario);
    auto v = abrir();
    gTipoUsuario = tipo;
    gSatAtivo = sat;
    // Only the row with another user logged in gets here. Id and name are changed together because
    // both are written to the order.
    if (idUsuario != gIdUsuario) {
        gIdUsuario = idUsuario;
        gNomeUsuario = admin;
    }
    selecionar(v.get(), {1002});
    ModalDriver driver;
    // The answers follow the order of the boxes: the question, the password where one is needed,
    // and the notice of what is given back.
    driver.responderTexto(QStringLiteral("Sim"));
    if (comSenha)
        driver.responderDialogo(senha(QStringLiteral("bia"), QStringLiteral("gerente1")));
    driver.responder(QMessageBox::Ok);   // what the customer gets back
    // The method is called directly with the model and its view, and it returns true only for a
    // cancellation that was carried out.
    QVERIFY(v->CancelarPedido(v->modelPedidos, filho<QTableView>(v.get(), "tableView_buscapedido")));
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos().first(), QStringLiteral("Cancelar Pedidos"));
    QCOMPARE(driver.textos().first(), QStringLiteral("Cancelar Pedidos.\nConfirma?"));

    QCOMPARE(linhas("select status, user_admin, id_admin from pedido where id_pedido=1002"),
             (QList<QVariantList>{{32, admin, idAdmin}}));
    QCOMPARE(m_db->contar("formapagto", "id_pedido=1002"), 0);
    QCOMPARE(m_db->contar("transferencia", "id_pedido=1002"), 0);
    QCOMPARE(m_db->contar("parcelamento", "id_pedido=1002"), 0);
    // Two transfers were seeded; the one left belongs to order 1003.
    QCOMPARE(m_db->contar("transferencia"), 1);   // other orders keep theirs

    // The coupon first, after the commit: another station already sees the
    // order cancelled. Then the notice to every manager with a chat id.
    QStringList recebido = chamadas(v.get());
    // The coupon line is taken out before the sort below, so what remains are messages alone. It
    // holds the total of 70.00, the order's cpf and the status 32 already committed; without SAT
    // no coupon line is expected.
    if (sat)
        QCOMPARE(recebido.takeFirst(),
                 QStringLiteral("cupom 1002 70.00 %1 12345678909 32").arg(v->prtDelivery));
    const QString aviso = QStringLiteral("Pedido Cancelado:1002 Data:10/03/2026\n");
    QStringList esperado;
    for (const char *chat : {"111", "222", "555"})
        esperado << QStringLiteral("telegram %1 %2").arg(QLatin1String(chat), aviso);
    // The order in which the managers are told is not part of the check. The expected lines are
    // built in ascending chat id, so sorting makes both sides comparable.
    recebido.sort();
    QCOMPARE(recebido, esperado);
    // The list is read again: the cancelled order has left it.
    QCOMPARE(linhaDe(v->modelPedidos, 1002), -1);
}

void TstVendaDespacho::cancelarRecusas_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<int>("idUsuario");
    QTest::addColumn<int>("celulas");
    QTest::addColumn<QString>("resposta");   // to the question; empty: no question
    QTest::addColumn<QString>("senha");      // bia's password; empty: none asked
    QTest::addColumn<QStringList>("titulos");
    QTest::addColumn<QStringList>("textos");

    // Two cells count as two selections even on the same row, so the cancellation is refused
    // before the question. Dispatch differs: there, three cells of an order count as one order.
    QTest::newRow("duas células") << 4 << 3 << 2 << "" << "" << QStringList{"Entrega"}
                                  << QStringList{"Selecione um pedido para cancelar!"};
    // Turning down the question ends it without another box, hence the empty lists.
    QTest::newRow("não") << 4 << 3 << 1 << "Não" << "" << QStringList{} << QStringList{};
    QTest::newRow("senha errada") << 4 << 3 << 1 << "Sim" << "errada"
                                  << QStringList{"Cancelamento de pedido"}
                                  << QStringList{"Senha Incorreta"};
}

void TstVendaDespacho::cancelarRecusas()
{
    QFETCH(int, tipo);
    QFETCH(int, idUsuario);
    QFETCH(int, celulas);
    QFETCH(QString, resposta);
    QFETCH(QString, senha);
    QFETCH(QStringList, titulos);
    QFETCH(QStringList, textos);
    auto v = abrir();
    gTipoUsuario = tipo;
    gIdUsuario = idUsuario;
    // With SAT on, a coupon cancelled by mistake would appear in the calls, which are expected to
    // be empty.
    gSatAtivo = 1;
    selecionar(v.get(), {1002}, celulas);
    const QList<QVariantList> antes = linhas("select * from pedido order by id_pedido");
    ModalDriver driver;
    if (!resposta.isEmpty())
        driver.responderTexto(resposta);
    // The leading :: reaches the helper function, as the fetched column of the same name hides it
    // here.
    if (!senha.isEmpty())
        driver.responderDialogo(::senha(QStringLiteral("bia"), senha));
    for (int i = 0; i < textos.size(); ++i)
        driver.responder(QMessageBox::Ok);
    QVERIFY(!v->CancelarPedido(v->modelPedidos, filho<QTableView>(v.get(), "tableView_buscapedido")));
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QStringList t = driver.titulos(), x = driver.textos();
    // Skips the boxes that are not refusals. For "senha errada" the question and the password
    // dialog make 2, which leaves "Senha Incorreta" to compare.
    const int pular = (resposta.isEmpty() ? 0 : 1) + (senha.isEmpty() ? 0 : 1);
    QCOMPARE(t.mid(pular), titulos);
    QCOMPARE(x.mid(pular), textos);
    QCOMPARE(linhas("select * from pedido order by id_pedido"), antes);
    // The cash and the card payment of the order are both still there, 501 and 502.
    QCOMPARE(m_db->contar("formapagto", "id_pedido=1002"), 2);
    QCOMPARE(chamadas(v.get()), QStringList{});
}

// The Q_OBJECT class is defined in this .cpp, so the moc output has to be included after it for
// the program to link.
QTEST_MAIN(TstVendaDespacho)
#include "tst_vendadespacho.moc"
