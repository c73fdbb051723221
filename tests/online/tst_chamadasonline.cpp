// Every call of the online ordering service's client against a local
// stand-in: method, path and body (with JSON types) of each request, what a
// write makes of each kind of reply, the documents the reads hand back, and
// store 0 sending nothing.

#include "core/globais.h"
#include "online/entregaonline.h"
#include "online/itensonline.h"
#include "online/lojaonline.h"
#include "online/mesasonline.h"
#include "online/pedidosonline.h"
#include "online/testeapi.h"
#include "support/capturalog.h"
#include "support/portas.h"
#include "support/servidorhttp.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <functional>

namespace {

// The expected paths and bodies below spell out 42 themselves, so a change here has to be repeated
// in them.
const int kLoja = 42;

// One write call with the request expected from it. chamar makes the call and returns its result.
// The functions stored in it capture nothing, so a copy taken from a temporary map can still be
// run after that map is gone.
struct Escrita {
    QByteArray metodo;
    QByteArray caminho;
    QJsonObject corpo;
    std::function<bool()> chamar;
};

// Each number differs from the others, so two fields swapped on the way into the request make the
// comparison in escrita fail.
ItemOnline itemPizza()
{
    ItemOnline item;
    item.nome = QStringLiteral("Pizza Grande");
    item.descricao = QStringLiteral("Mussarela e tomate");
    item.tipo = 3;
    item.tamanho = 5;
    item.preco = 7;
    item.menu = 11;
    item.mascara = 6;
    item.semana = 65;
    item.info = 2;
    return item;
}

// Every write call, by name, with the request it must make for store 42.
QMap<QString, Escrita> escritas()
{
    // QMap keeps its keys sorted, so the calls run in that order and not in the order written
    // here. Assigning to a key that already exists replaces the earlier entry without a warning,
    // which would drop a call from the tests.
    QMap<QString, Escrita> m;
    // All three values travel as text here: state 0 becomes "0" and store 42 becomes "42". Other
    // calls send the store as a number, so the type has to be checked call by call.
    m["updateStatusByPdv"] = {"PUT", "/itens/statusbypdv",
                              QJsonObject{{"ativo", "0"}, {"id_pizzaria", "42"}, {"id", "PZ1"}},
                              [] { return updateStatusByPdv(kLoja, "PZ1", 0); }};
    m["updateStatusByPdv ligado"] = {
        "PUT", "/itens/statusbypdv", QJsonObject{{"ativo", "1"}, {"id_pizzaria", "42"}, {"id", "PZ1"}},
        [] { return updateStatusByPdv(kLoja, "PZ1", 1); }};
    m["updateOrderStatus"] = {"PUT", "/orders/orderstatus",
                              QJsonObject{{"id_pedido", 9001}, {"status", 3}, {"info_final", "troco 50"}},
                              [] { return updateOrderStatus(9001, 3, "troco 50"); }};
    m["aproveOrder"] = {"PUT", "/orders/aproveorder", QJsonObject{{"id_pedido", 9002}, {"status", 2}},
                        [] { return aproveOrder(9002, 2); }};
    // The state is translated to a word: 1 is sent as OPEN, and the 5 of the next entry as CLOSED.
    m["atualizaStatusApi aberta"] = {"PUT", "/merchants/status",
                                     QJsonObject{{"id_pizzaria", 42}, {"status", "OPEN"}},
                                     [] { return atualizaStatusApi(kLoja, 1); }};
    m["atualizaStatusApi fechada"] = {"PUT", "/merchants/status",
                                      QJsonObject{{"id_pizzaria", 42}, {"status", "CLOSED"}},
                                      [] { return atualizaStatusApi(kLoja, 5); }};
    // Removing an item is a PUT, with the id both in the path and, as a number, in the body.
    m["deleteItem"] = {"PUT", "/itens/delitem/77", QJsonObject{{"id", 77}},
                       [] { return deleteItem(77); }};
    m["updateWait"] = {"PUT", "/merchants/wait", QJsonObject{{"id", 42}, {"espera", 40}},
                       [] { return updateWait(kLoja, 40); }};
    m["updateTakeOff"] = {"PUT", "/merchants/takeoff", QJsonObject{{"id", 42}, {"takeoff", 15}},
                          [] { return updateTakeOff(kLoja, 15); }};
    m["editComplemento"] = {"PUT", "/itens/editcompl/42", QJsonObject{{"idPrecoItem", 310}, {"mascara", 5}},
                            [] { return editComplemento(kLoja, 310, 5); }};
    // The slash inside the code PZ/G has to be sent as %2F, or it would start another path
    // segment. The price 7 goes out as the text "7.00" and info as the text "2", while the other
    // numeric fields stay numbers.
    m["insertItem"] = {"POST", "/itens/insitem/42/PZ%2FG",
                       QJsonObject{{"nome", "Pizza Grande"}, {"descricao", "Mussarela e tomate"},
                                   {"tipo", 3}, {"tamanho", 5}, {"preco", "7.00"}, {"menu", 11},
                                   {"mask_cardapio", 6}, {"semana", 65}, {"info_cardapio", "2"}},
                       [] { return insertItem(kLoja, "PZ/G", itemPizza()); }};
    m["insertTipo"] = {"POST", "/itens/instipo/42", QJsonObject{{"tipo", "Bebidas"}},
                       [] { return insertTipo(kLoja, "Bebidas"); }};
    m["insertTamanho"] = {"POST", "/itens/instamanho/42", QJsonObject{{"tamanho", "Broto"}},
                          [] { return insertTamanho(kLoja, "Broto"); }};
    // Lists with one entry produce the same kind of request as updateStatusByPdv. Longer lists are
    // covered by statusByPdvLista.
    m["updateStatusByPdvLista"] = {
        "PUT", "/itens/statusbypdv", QJsonObject{{"ativo", "1"}, {"id_pizzaria", "42"}, {"id", "B2"}},
        [] { return updateStatusByPdvLista({"42"}, {"B2"}, {"1"}); }};
    // Same item and store as in updateStatusByPdv, but here the store is a number and the price a
    // text with two decimals.
    m["updatePriceByPdv"] = {"PUT", "/itens/pricebypdv",
                             QJsonObject{{"id", "PZ1"}, {"preco", "7.00"}, {"id_pizzaria", 42}},
                             [] { return updatePriceByPdv(kLoja, "PZ1", 7); }};
    // Both prices become text with two decimals, 12.5 as "12.50" and 9.9 as "9.90". The store
    // appears only in the path.
    m["updatePricePromo"] = {"PUT", "/itens/pricepromo/42",
                             QJsonObject{{"id", "PZ1"}, {"preco", "12.50"}, {"promo", "9.90"}},
                             [] { return updatePricePromo(kLoja, "PZ1", 12.5, 9.9); }};
    // The caller builds the whole body, store included, and it must arrive unchanged.
    m["updateMesas"] = {"PUT", "/merchants/updatemesas",
                        QJsonObject{{"idPizzaria", 42}, {"mesas", QJsonArray{1, 2}}},
                        [] { return updateMesas(QJsonObject{{"idPizzaria", 42}, {"mesas", QJsonArray{1, 2}}}); }};
    m["updateTaxa"] = {"PUT", "/apps/updatetaxa",
                       QJsonObject{{"bairro", "Centro"}, {"valor", "5.00"}, {"idPizzaria", 42}},
                       [] { return updateTaxa(kLoja, "Centro", 5); }};
    m["statusBairro"] = {"PUT", "/apps/statusbairro",
                         QJsonObject{{"bairro", "Centro"}, {"status", "OFF"}, {"idPizzaria", 42}},
                         [] { return statusBairro(kLoja, "Centro", "OFF"); }};
    return m;
}

} // namespace

// Each test gets a server of its own from init, gives it replies, makes calls and then reads the
// recorded requests. The table in escritas() feeds two tests: escrita takes one entry per row and
// checks its request, while respostaDaEscrita runs all the entries against each kind of reply. A
// new write call added there is covered by both, but lojaZeroNaoEnvia has its own list of calls.
class TstChamadasOnline : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void escrita_data();
    void escrita();
    void respostaDaEscrita_data();
    void respostaDaEscrita();
    void statusByPdvLista();

    void leitura_data();
    void leitura();
    void leituraSemResposta();
    void filtrosDosItens_data();
    void filtrosDosItens();
    void clienteDoServico();
    void lojaZeroNaoEnvia();
    void loginForaDoLog();

private:
    // Lives from init to cleanup, so the request count starts at 0 in each data row.
    ServidorHttp *m_servidor = nullptr;
};

void TstChamadasOnline::init()
{
    m_servidor = new ServidorHttp(this);
    QVERIFY(m_servidor->ok());
    qputenv("PDV_ONLINE_URL", m_servidor->url().toUtf8());
    // Set together with the server address and put back to 0 in cleanup, since the global outlives
    // the test.
    gIdPizzaria = kLoja;
}

void TstChamadasOnline::cleanup()
{
    qunsetenv("PDV_ONLINE_URL");
    delete m_servidor;
    m_servidor = nullptr;
    gIdPizzaria = 0;
}

void TstChamadasOnline::escrita_data()
{
    QTest::addColumn<QString>("chamada");
    // keys() returns a list of its own, which the loop keeps alive; the temporary map is gone
    // before the first row is added. The row holds just the name, and escrita looks the entry up
    // again.
    for (const QString &nome : escritas().keys())
        QTest::newRow(qPrintable(nome)) << nome;
}

void TstChamadasOnline::escrita()
{
    QFETCH(QString, chamada);
    const Escrita e = escritas().value(chamada);
    // Only the expected method and path have a route. A call that goes elsewhere gets a 404 and
    // already fails at the next line.
    m_servidor->rota(e.metodo, e.caminho, 200, R"({"status": true, "message": "ok"})");
    QVERIFY(e.chamar());
    QCOMPARE(m_servidor->pedidos().size(), 1);
    const ServidorHttp::Pedido &p = m_servidor->pedidos().first();
    QCOMPARE(p.metodo, e.metodo);
    QCOMPARE(p.caminho, e.caminho);
    // Compared as objects, so a number sent where a text belongs fails.
    QCOMPARE(QJsonDocument::fromJson(p.corpo).object(), e.corpo);
    QCOMPARE(p.cabecalhos.value("content-type"), QByteArray("application/json"));
}

// The column servico says whether the client can reach the server, and ok is the result that all
// write calls must give for that reply. Success takes a JSON boolean true in status together with
// an HTTP status that is not an error.
void TstChamadasOnline::respostaDaEscrita_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("corpo");
    QTest::addColumn<QByteArray>("tipo");
    QTest::addColumn<bool>("servico");
    QTest::addColumn<bool>("ok");
    const QByteArray json("application/json");
    QTest::newRow("status true") << 200 << QByteArray(R"({"status":true})") << json << true << true;
    QTest::newRow("status false") << 200 << QByteArray(R"({"status":false})") << json << true << false;
    // The text "true" and, in the next row, the number 1 are refused: nothing is converted to a
    // boolean.
    QTest::newRow("status em texto") << 200 << QByteArray(R"({"status":"true"})") << json << true << false;
    QTest::newRow("status 1") << 200 << QByteArray(R"({"status":1})") << json << true << false;
    QTest::newRow("objeto vazio") << 200 << QByteArray("{}") << json << true << false;
    QTest::newRow("lista") << 200 << QByteArray("[]") << json << true << false;
    // The body reports success, but the HTTP error outweighs it.
    QTest::newRow("erro 500") << 500 << QByteArray(R"({"status":true})") << json << true << false;
    QTest::newRow("HTML") << 200 << QByteArray("<html><body>ok</body></html>")
                          << QByteArray("text/html") << true << false;
    // Status and body play no part in this row, because the client is sent to another address.
    QTest::newRow("sem serviço") << 200 << QByteArray() << json << false << false;
}

void TstChamadasOnline::respostaDaEscrita()
{
    QFETCH(int, status);
    QFETCH(QByteArray, corpo);
    QFETCH(QByteArray, tipo);
    QFETCH(bool, servico);
    QFETCH(bool, ok);
    // Set without a route, so that one reply serves the different paths of all the write calls.
    m_servidor->responder(status, corpo, tipo);
    PortaFechada semServico;
    QVERIFY(semServico.ok());
    if (!servico)
        qputenv("PDV_ONLINE_URL", semServico.url().toUtf8());
    const QMap<QString, Escrita> todas = escritas();
    // One row covers many calls, so the message carries the key of the one that gave the wrong
    // result.
    for (auto it = todas.cbegin(); it != todas.cend(); ++it)
        QVERIFY2(it->chamar() == ok, qPrintable(it.key()));
    // Equal to the number of entries, which shows that each call sent its request and that a
    // refused one was not repeated. Without the service this server must have seen nothing.
    QCOMPARE(m_servidor->pedidos().size(), servico ? todas.size() : 0);
}

void TstChamadasOnline::statusByPdvLista()
{
    // Stops at the first refusal.
    ServidorHttp::Resposta sim, nao;
    sim.corpo = R"({"status":true})";
    nao.corpo = R"({"status":false})";
    m_servidor->rota("PUT", "/itens/statusbypdv", {sim, nao, sim});
    // A is accepted and B refused, so C is not sent, although the third reply would have accepted
    // it.
    QVERIFY(!updateStatusByPdvLista({"42", "42", "42"}, {"A", "B", "C"}, {"1", "0", "1"}));
    QCOMPARE(m_servidor->pedidos().size(), 2);
    // The second request takes its store, id and state from the second position of each list.
    QCOMPARE(QJsonDocument::fromJson(m_servidor->pedidos().at(1).corpo).object(),
             (QJsonObject{{"ativo", "0"}, {"id_pizzaria", "42"}, {"id", "B"}}));

    // Lists of unequal length send nothing.
    m_servidor->rota("PUT", "/itens/statusbypdv", 200, R"({"status":true})");
    // The route now accepts everything, so the false results come from comparing the lengths, and
    // the count below stays at the 2 requests made earlier.
    QVERIFY(!updateStatusByPdvLista({"42", "42"}, {"A"}, {"1", "1"}));
    QVERIFY(!updateStatusByPdvLista({"42"}, {"A"}, {}));
    QCOMPARE(m_servidor->pedidos().size(), 2);
    // Three empty lists have equal lengths and nothing that could be refused, so the result is
    // true.
    QVERIFY(updateStatusByPdvLista({}, {}, {}));
}

void TstChamadasOnline::leitura_data()
{
    QTest::addColumn<int>("chamada");
    QTest::addColumn<QByteArray>("caminho");
    // The position in this list is the case number in leitura, so a line added in the middle means
    // renumbering the cases there. The paths are written as sent: the space in "loja centro"
    // becomes %20, and in the getGeocode address the apostrophe becomes a space and the comma %2C.
    // That call takes the key first but puts it last in the path.
    const QList<QPair<const char *, QByteArray>> linhas{
        {"getIdMerchant", "/merchants/getid/loja%20centro/0cc175b9c0f1b6a831c399e269772661"},
        {"getStatusMerchant", "/merchants/getstatus/42"},
        {"checkOpenOrder", "/orders/checkopen/42"},
        {"getOpenOrdersV7", "/orders/openordersv7/42"},
        {"getMenu", "/itens/menu/42"},
        {"getComplemento", "/itens/complemento/42"},
        {"getTipo", "/itens/lertipo/42"},
        {"getTamanho", "/itens/lertamanho/42"},
        {"getItensMenu", "/itens/leritensmenu/5/3/"},
        {"getIdItens", "/apps/leritens/42"},
        {"getGeocode", "/merchants/getgeocode/Rua%20D%20Avila%2C%2010/chave-mapa"},
        {"getOpenOrders", "/orders/openorders/42"},
        {"getOpenOrdersV2", "/orders/openordersV2/42"},
    };
    for (int i = 0; i < linhas.size(); ++i)
        QTest::newRow(linhas[i].first) << i << linhas[i].second;
}

void TstChamadasOnline::leitura()
{
    QFETCH(int, chamada);
    QFETCH(QByteArray, caminho);
    // Nested values and a mix of number and text, so a read that converts or drops something no
    // longer equals this document.
    const QByteArray corpo = R"([{"id": 1, "nome_item": "Pizza", "extra": {"a": [1, "2"]}}])";
    m_servidor->rota("GET", caminho, 200, corpo);
    QJsonDocument d;
    switch (chamada) {
    case 0: d = getIdMerchant("loja centro", "0cc175b9c0f1b6a831c399e269772661"); break;
    case 1: d = getStatusMerchant(kLoja); break;
    case 2: d = checkOpenOrder(kLoja); break;
    case 3: d = getOpenOrdersV7(kLoja); break;
    case 4: d = getMenu(kLoja); break;
    case 5: d = getComplemento(kLoja); break;
    case 6: d = getTipo(kLoja); break;
    case 7: d = getTamanho(kLoja); break;
    // The empty third argument still leaves its slash, so the path ends in /5/3/.
    case 8: d = getItensMenu(5, "3", ""); break;
    case 9: d = getIdItens(kLoja); break;
    case 10: d = getGeocode("chave-mapa", "Rua D'Avila, 10"); break;
    case 11: d = getOpenOrders(kLoja); break;
    // Serves index 12, the last row. A row added without its own case would land here too and fail
    // on the path.
    default: d = getOpenOrdersV2(kLoja); break;
    }
    QCOMPARE(m_servidor->pedidos().size(), 1);
    QCOMPARE(m_servidor->pedidos().first().metodo, QByteArray("GET"));
    QCOMPARE(m_servidor->pedidos().first().caminho, caminho);
    QCOMPARE(d, QJsonDocument::fromJson(corpo));
}

// Covers the calls that reduce a reply to true or false. Giving a route again replaces its earlier
// reply, so each step changes one thing and asks again.
void TstChamadasOnline::leituraSemResposta()
{
    m_servidor->rota("GET", "/orders/checkopen/42", 200, R"({"neworders": true})");
    m_servidor->rota("GET", "/orders/teste/", 200, R"({"status": true})");
    // The accepted replies come first: they prove that the paths match, so a later false is due to
    // the changed reply and not to a 404.
    QVERIFY(checkNewOrders(kLoja));
    QVERIFY(testeApi());

    // As with the writes, the text "true" does not count as the boolean.
    m_servidor->rota("GET", "/orders/checkopen/42", 200, R"({"neworders": "true"})");
    QVERIFY(!checkNewOrders(kLoja));
    m_servidor->rota("GET", "/orders/checkopen/42", 200, R"({"neworders": false})");
    QVERIFY(!checkNewOrders(kLoja));
    m_servidor->rota("GET", "/orders/teste/", 500, R"({"status": true})");
    QVERIFY(!testeApi());

    PortaFechada semServico;
    QVERIFY(semServico.ok());
    // From here on no request can be answered: the yes/no calls must give false and the read an
    // empty document.
    qputenv("PDV_ONLINE_URL", semServico.url().toUtf8());
    QVERIFY(!checkNewOrders(kLoja));
    QVERIFY(!testeApi());
    QVERIFY(getOpenOrdersV7(kLoja).isEmpty());
}

void TstChamadasOnline::filtrosDosItens_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("tamanho");
    QTest::addColumn<QByteArray>("caminho");
    // An absent filter leaves an empty segment and keeps its slash, so the position of the other
    // filter does not shift.
    QTest::newRow("sem filtros") << "" << "" << QByteArray("/itens/leritensmenu/5//");
    QTest::newRow("só tipo") << "3" << "" << QByteArray("/itens/leritensmenu/5/3/");
    QTest::newRow("os dois") << "3" << "12" << QByteArray("/itens/leritensmenu/5/3/12");
    // A filter that is not a number is dropped whole, not escaped. Both texts here give the same
    // path as no filters, so neither can add a segment to it.
    QTest::newRow("texto vira vazio") << "../1" << "2 OR 1" << QByteArray("/itens/leritensmenu/5//");
}

void TstChamadasOnline::filtrosDosItens()
{
    QFETCH(QString, tipo);
    QFETCH(QString, tamanho);
    QFETCH(QByteArray, caminho);
    m_servidor->responder(200, "[]");
    getItensMenu(5, tipo, tamanho);
    QCOMPARE(m_servidor->pedidos().size(), 1);
    QCOMPARE(m_servidor->pedidos().first().caminho, caminho);
}

void TstChamadasOnline::clienteDoServico()
{
    // Two entries, to show which one is used: the expected text is built from the last. Its number
    // is a JSON number and must come out as the text 12.
    m_servidor->rota("GET", "/orders/userorder/7/8", 200, R"([
        {"nome_user": "Antigo", "fone": "1", "rua": "R", "numero": "1", "bairro": "B",
         "complemento": "x", "apto_num": "0", "referencia": "", "cidade": "C", "cpf": "1"},
        {"nome_user": "Ana Lima", "fone": "11999990000", "rua": "Rua X", "numero": 12,
         "bairro": "Centro", "complemento": "0", "apto_num": "31", "referencia": "portão azul",
         "cidade": "Santos", "cpf": "12345678909"}])");
    // The fields are joined with colons. A complemento of "0" counts as empty, and apto_num and
    // referencia share one field with a space between them, giving "31 portão azul". Three empty
    // fields follow the city, and cpf does not appear.
    QCOMPARE(LerPLApi_Cliente(7, 8),
             QStringLiteral("Ana Lima:11999990000:Rua X:12:Centro::31 portão azul:Santos:::"));

    m_servidor->rota("GET", "/orders/userorder/7/8", 200, R"([{"nome_user": "Bia", "fone": "2",
        "rua": "R", "numero": "3", "bairro": "B", "complemento": "fundos", "apto_num": "0",
        "referencia": "", "cidade": "C"}])");
    // Here complemento has a real text and is kept, while apto_num "0" with an empty referencia
    // leaves their shared field empty, without a stray space. The missing cpf changes nothing.
    QCOMPARE(LerPLApi_Cliente(7, 8), QStringLiteral("Bia:2:R:3:B:fundos::C:::"));

    m_servidor->rota("GET", "/orders/userorder/7/8", 200, "[]");
    // No entry gives an empty text, not a row of colons.
    QCOMPARE(LerPLApi_Cliente(7, 8), QString());
}

void TstChamadasOnline::lojaZeroNaoEnvia()
{
    // The server would accept any of these calls, so each false or empty result comes from the
    // call's own check of the store. Calls without a store argument, such as deleteItem, are not
    // in this list.
    m_servidor->responder(200, R"({"status": true, "neworders": true})");
    QVERIFY(!atualizaStatusApi(0, 1));
    QVERIFY(!updateStatusByPdv(0, "A", 1));
    // The store is a text in this call, and "0" has to be caught like the number.
    QVERIFY(!updateStatusByPdvLista({"0"}, {"A"}, {"1"}));
    QVERIFY(!updateWait(0, 40));
    QVERIFY(!updateTakeOff(0, 40));
    QVERIFY(!editComplemento(0, 1, 1));
    QVERIFY(!insertItem(0, "A", itemPizza()));
    QVERIFY(!insertTipo(0, "T"));
    QVERIFY(!insertTamanho(0, "T"));
    QVERIFY(!updatePriceByPdv(0, "A", 1));
    QVERIFY(!updatePricePromo(0, "A", 1, 1));
    QVERIFY(!updateHappyHour(0, "A", 10, 10, 1, 256));
    QVERIFY(!updatePriceHH(0, "A", 1));
    QVERIFY(!insertFeriado(0, "01/01", "Ano Novo"));
    QVERIFY(!deleteFeriado(0, "01/01"));
    QVERIFY(!updateTaxa(0, "Centro", 5));
    QVERIFY(!statusBairro(0, "Centro", "ON"));
    QVERIFY(!checkNewOrders(0));
    // The reads report the same refusal through an empty document.
    QVERIFY(getStatusMerchant(0).isEmpty());
    QVERIFY(checkOpenOrder(0).isEmpty());
    QVERIFY(getOpenOrdersV7(0).isEmpty());
    QVERIFY(getOpenOrders(0).isEmpty());
    QVERIFY(getOpenOrdersV2(0).isEmpty());
    QVERIFY(getMenu(0).isEmpty());
    QVERIFY(getComplemento(0).isEmpty());
    QVERIFY(getTipo(0).isEmpty());
    QVERIFY(getTamanho(0).isEmpty());
    QVERIFY(getIdItens(0).isEmpty());
    // Checked once at the end, so a single request from any call above is enough to fail.
    QCOMPARE(m_servidor->pedidos().size(), 0);
}

void TstChamadasOnline::loginForaDoLog()
{
    m_servidor->rota("GET", "/merchants/getid/conta.secreta/d47674ac2c7e54972b55dccb0338e717", 200,
                     R"({"id_pizzaria": "42"})");
    // Has to exist before the call, or the messages written during it would be missed.
    CapturaLog log;
    const QJsonDocument d = getIdMerchant("conta.secreta", "d47674ac2c7e54972b55dccb0338e717");
    QCOMPARE(d.object().value("id_pizzaria").toString(), QStringLiteral("42"));
    // Without this check an empty log would let the loop below pass with nothing examined.
    QVERIFY(!log.mensagens().isEmpty());
    for (const QString &linha : log.mensagens()) {
        QVERIFY2(!linha.contains("conta.secreta"), qPrintable(linha));
        QVERIFY2(!linha.contains("d47674ac2c7e54972b55dccb0338e717"), qPrintable(linha));
    }
}

QTEST_MAIN(TstChamadasOnline)
#include "tst_chamadasonline.moc"
