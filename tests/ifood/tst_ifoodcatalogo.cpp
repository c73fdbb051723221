// iFood's menu calls: product pages, the POS API's reads, changes and
// multipart SKU calls, availability and prices on both APIs.

#include "core/globais.h"
#include "core/relogio.h"
#include "ifood/catalogo.h"
#include "support/marketplaceifood.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace {

// init() answers this route with m-1 and then m-2; tests that name no store rely on that order,
// because the last one is taken.
const QByteArray kMerchants = "/merchant/v1.0/merchants";
const QByteArray kProdutos = "/catalog/v1.0/merchants/m-1/products";

// Builds a products page with consecutive codes: pagina(101, 100) holds 101 to 200, with names and
// ids derived from the same number. pagina(0, 0) gives an empty "elements" array, which the tests
// queue last to end the paging.
ServidorHttp::Resposta pagina(int primeiro, int quantos)
{
    QJsonArray elementos;
    for (int i = primeiro; i < primeiro + quantos; ++i)
        elementos << QJsonObject{{"externalCode", QString::number(i)},
                                 {"name", QStringLiteral("Produto %1").arg(i)},
                                 {"id", QStringLiteral("u-%1").arg(i)}};
    ServidorHttp::Resposta r;
    r.corpo = QJsonDocument(QJsonObject{{"elements", elementos}}).toJson();
    return r;
}

// The accents in the name are there for multipart(), which looks for their exact bytes in the body
// sent.
QJsonDocument sku()
{
    return QJsonDocument(QJsonObject{{"name", "Refeição"}, {"externalCode", "S1"}});
}

} // namespace

class TstIfoodCatalogo : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void todosOsProdutos();
    void produtoRepetido();
    void produtosDaUltimaLoja();
    void produtosNaApiPos();
    void multipart();
    void multipartSemTokenOuComFalha();
    void fotoIlegivel();
    void leiturasEAlteracoesPos();
    void disponibilidade();
    void precos();
    void semTokenNadaSai();

private:
    // Replaced before each test, so request counts and routes never carry over from the one
    // before.
    QScopedPointer<MarketplaceIfood> m_ifood;
};

void TstIfoodCatalogo::init()
{
    // Clearing comes first: it would wipe the version and token set below if it ran after them.
    limparGlobaisIfood();
    gVersaoApiIfood = QStringLiteral("4");
    // A token in memory still valid.
    gIfoodToken = QStringLiteral("tk");
    gIfoodTokenValidade = QDateTime::currentDateTime().addSecs(3600);
    m_ifood.reset(new MarketplaceIfood);
    // Two merchants, so that the calls which go to all stores can be seen reaching both, and one
    // can fail while the other succeeds.
    m_ifood->merchant.rota("GET", kMerchants, 200, R"([{"id":"m-1"},{"id":"m-2"}])");
}

void TstIfoodCatalogo::cleanup()
{
    m_ifood.reset();
    Relogio::liberar();
    limparGlobaisIfood();
}

void TstIfoodCatalogo::todosOsProdutos()
{
    gIfoodMerchantsCatalogo = QStringLiteral("m-1,m-2");
    // Four answers in order: 100 + 100 + 50 products and an empty page. The page of 50 is shorter
    // than the limit and still doesn't stop the reading; the empty one does, hence four requests.
    m_ifood->merchant.rota("GET", kProdutos, {pagina(1, 100), pagina(101, 100), pagina(201, 50), pagina(0, 0)});
    // The lists start with an entry each, to show that the call appends to what the caller passes
    // and doesn't clear it.
    QStringList codigos{"antes"}, ids{"u-antes"}, nomes{"Antes"};

    iFood_getAllProducts(codigos, ids, nomes);

    const QList<ServidorHttp::Pedido> pedidos = m_ifood->merchant.pedidosEm("GET", kProdutos);
    QCOMPARE(pedidos.size(), 4);
    for (int i = 0; i < 4; ++i) {
        // Pages count from 1, so index i asks for page i + 1.
        QCOMPARE(pedidos.at(i).caminho, kProdutos + "?limit=100&page=" + QByteArray::number(i + 1));
        QCOMPARE(pedidos.at(i).cabecalhos.value("authorization"), QByteArray("bearer tk"));
    }
    // One entry from before plus 250 products make 251. Product n therefore sits at index n, and
    // index 250 holds the last one.
    QCOMPARE(codigos.size(), 251);
    QCOMPARE(codigos.at(1), QStringLiteral("1"));
    QCOMPARE(ids.at(250), QStringLiteral("u-250"));
    QCOMPARE(nomes.at(250), QStringLiteral("Produto 250"));
    QCOMPARE(gIfoodMerchantsCatalogo, QStringLiteral("m-1,m-2"));
}

// Products are told apart by externalCode, across pages too, and the first one met wins. Code 7 on
// page two is dropped in favour of u-a. An empty code counts as a code like the others, so "Sem 1"
// stays and "Sem 2" goes. The three lists must stay the same length, since an index links code, id
// and name.
void TstIfoodCatalogo::produtoRepetido()
{
    gIfoodMerchantsCatalogo = QStringLiteral("m-1");
    ServidorHttp::Resposta p1;
    p1.corpo = R"({"elements":[{"externalCode":"7","name":"Primeiro","id":"u-a"},)"
               R"({"externalCode":"","name":"Sem 1","id":"u-b"},{"externalCode":"","name":"Sem 2","id":"u-c"}]})";
    ServidorHttp::Resposta p2;
    p2.corpo = R"({"elements":[{"externalCode":"7","name":"Segundo","id":"u-d"}]})";
    m_ifood->merchant.rota("GET", kProdutos, {p1, p2, pagina(0, 0)});
    QStringList codigos, ids, nomes;

    iFood_getAllProducts(codigos, ids, nomes);

    QCOMPARE(codigos, (QStringList{"7", ""}));
    QCOMPARE(ids, (QStringList{"u-a", "u-b"}));
    QCOMPARE(nomes, (QStringList{"Primeiro", "Sem 1"}));
}

// Without a cached store the account's last merchant is read, and the cache is
// left to the status refresh.
void TstIfoodCatalogo::produtosDaUltimaLoja()
{
    // Only m-2 has a products route here; a read that took the first merchant of the list would
    // find no products and leave the lists empty.
    m_ifood->merchant.rota("GET", "/catalog/v1.0/merchants/m-2/products", {pagina(1, 2), pagina(0, 0)});
    QStringList codigos, ids, nomes;
    iFood_getAllProducts(codigos, ids, nomes);
    QCOMPARE(codigos, (QStringList{"1", "2"}));
    QVERIFY(gIfoodMerchantsCatalogo.isEmpty());
}

// On version 3 the call still obtains a POS token, which replaces the one in memory, but it
// requests no product page and leaves the caller's lists as they were.
void TstIfoodCatalogo::produtosNaApiPos()
{
    gVersaoApiIfood = QStringLiteral("3");
    gIfoodAtivo = true;
    // The integration is active and assigned to this very station while the token is asked for.
    gIfoodHost = gHostName;
    gIfoodMerchantsCatalogo = QStringLiteral("m-1");
    m_ifood->pos.rota("POST", "/oauth/token", 200, R"({"access_token":"tk-pos"})");
    QStringList codigos{"x"}, ids{"y"}, nomes{"z"};

    iFood_getAllProducts(codigos, ids, nomes);

    QCOMPARE(m_ifood->pos.pedidosEm("POST", "/oauth/token").size(), 1);
    QCOMPARE(m_ifood->merchant.pedidosEm("GET", kProdutos).size(), 0);
    QCOMPARE(codigos, QStringList{"x"});
    QCOMPARE(gIfoodToken, QStringLiteral("tk-pos"));
}

void TstIfoodCatalogo::multipart()
{
    QTemporaryDir pasta;
    QVERIFY(pasta.isValid());
    const QString foto = pasta.filePath(QStringLiteral("item.jpg"));
    const QByteArray jpeg("\xff\xd8\xff\xe0\x00\x10JFIF\x00\x01\xff\xd9", 16);
    {
        // The inner scope destroys f, which flushes and closes the file before iFood_editItem
        // reads it.
        QFile f(foto);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(jpeg);
    }
    m_ifood->pos.rota("PATCH", "/v1.0/option_groups/G/skus/S", 200, "{}");
    m_ifood->pos.rota("PATCH", "/v1.0/skus/S", 200, "{}");

    // These multipart calls return true on failure, so the negation here means that the 200 was
    // accepted. An empty photo path sends the sku part alone.
    QVERIFY(!iFood_editComplement(QStringLiteral("S"), sku(), QStringLiteral("tk"), QString(), QStringLiteral("G")));
    QVERIFY(!iFood_editItem(QStringLiteral("S"), sku(), QStringLiteral("tk"), foto));

    const QList<ServidorHttp::Pedido> &p = m_ifood->pos.pedidos();
    QCOMPARE(p.size(), 2);
    QCOMPARE(p.at(0).metodo, QByteArray("PATCH"));
    const QList<ServidorHttp::Parte> soSku = ServidorHttp::partes(p.at(0));
    QCOMPARE(soSku.size(), 1);
    QCOMPARE(soSku.at(0).nome, QByteArray("sku"));
    // The sku part carries no content type of its own; the photo part below does.
    QVERIFY(!soSku.at(0).cabecalhos.contains("content-type"));
    QCOMPARE(soSku.at(0).corpo, sku().toJson());
    // The JSON travels as UTF-8: ç is the bytes c3 a7 and ã is c3 a3.
    QVERIFY(soSku.at(0).corpo.contains("Refei\xc3\xa7\xc3\xa3o"));
    const QList<ServidorHttp::Parte> comFoto = ServidorHttp::partes(p.at(1));
    QCOMPARE(comFoto.size(), 2);
    QCOMPARE(comFoto.at(1).nome, QByteArray("file"));
    QCOMPARE(comFoto.at(1).cabecalhos.value("content-type"), QByteArray("image/jpeg"));
    QCOMPARE(comFoto.at(1).corpo, jpeg);
}

// Traces the inverted result: a 500 gives true, a 201 gives false. A missing token also gives
// false although nothing is sent, so the result alone doesn't show that a request went out;
// total() does.
void TstIfoodCatalogo::multipartSemTokenOuComFalha()
{
    m_ifood->pos.rota("POST", "/v1.0/skus", 500, "{}");
    QVERIFY(!iFood_postItem(sku(), QString()));
    QCOMPARE(m_ifood->total(), 0);
    QVERIFY(iFood_postItem(sku(), QStringLiteral("tk")));
    QCOMPARE(m_ifood->pos.pedidos().size(), 1);
    // Setting the same route again replaces the 500 given above.
    m_ifood->pos.rota("POST", "/v1.0/skus", 201, "{}");
    QVERIFY(!iFood_postItem(sku(), QStringLiteral("tk")));
}

// A photo that can't be opened makes the call fail, with true as the result, before anything is
// sent: the sku isn't uploaded without its picture.
void TstIfoodCatalogo::fotoIlegivel()
{
    QVERIFY(iFood_editItem(QStringLiteral("S"), sku(), QStringLiteral("tk"),
                           QStringLiteral("/nao/existe/foto.jpg")));
    QCOMPARE(m_ifood->total(), 0);
}

// The requests are checked by position, 0 to 3, so the four calls must keep the order in which
// they are made here.
void TstIfoodCatalogo::leiturasEAlteracoesPos()
{
    m_ifood->pos.rota("GET", "/v1.0/merchants/m-1/menus/categories", 200, R"([{"id":"c1"}])");
    m_ifood->pos.rota("GET", "/v1.0/merchants/m-1/skus/s1/option_groups", 200, "[]");
    m_ifood->pos.rota("POST", "/v1.0/categories/c1/skus:link", 200, "");
    m_ifood->pos.rota("PUT", "/v1.0/option-groups/g1", 500, "");

    QCOMPARE(iFood_getCategories(QStringLiteral("m-1"), QStringLiteral("tk")).array().size(), 1);
    QVERIFY(iFood_getOptionGroups(QStringLiteral("m-1"), QStringLiteral("s1"), QStringLiteral("tk")).isArray());
    // Unlike the multipart calls, these return true on success; the 500 given to the PUT below
    // yields false.
    QVERIFY(iFood_linkSkuCategory(QStringLiteral("c1"), QJsonDocument(QJsonObject{{"a", "1"}}), QStringLiteral("tk")));
    QVERIFY(!iFood_putOptionGroup(QStringLiteral("g1"), QJsonDocument(QJsonObject{{"name", "Ç"}}),
                                  QStringLiteral("tk")));

    const QList<ServidorHttp::Pedido> &p = m_ifood->pos.pedidos();
    QCOMPARE(p.size(), 4);
    // The two reads differ: categories are asked for without a content type, option groups with
    // application/json.
    QVERIFY(!p.at(0).cabecalhos.contains("content-type"));
    QCOMPARE(p.at(1).cabecalhos.value("content-type"), QByteArray("application/json"));
    QCOMPARE(p.at(2).metodo, QByteArray("POST"));
    QCOMPARE(p.at(3).metodo, QByteArray("PUT"));
    // Here Ç goes out as the single Latin-1 byte c7, whereas the multipart bodies are UTF-8, where
    // it would be c3 87.
    QVERIFY(p.at(3).corpo.contains("\xc7"));
}

void TstIfoodCatalogo::disponibilidade()
{
    const QJsonDocument corpo(QJsonArray{QJsonObject{{"externalCode", "20"},
                                                     {"resources", QJsonArray{"ITEM", "OPTION"}},
                                                     {"status", "UNAVAILABLE"}}});
    m_ifood->merchant.rota("PATCH", "/catalog/v1.0/merchants/m-1/products/status", 500, "");
    m_ifood->merchant.rota("PATCH", "/catalog/v1.0/merchants/m-2/products/status", 200, "");

    // The first merchant refused: not hidden by the second's success.
    QVERIFY(!iFood_updateStatus4(corpo, QStringLiteral("tk")));
    // Both merchants were asked once with the whole body: a refusal by the first doesn't keep the
    // second from being updated.
    const QList<ServidorHttp::Pedido> a = m_ifood->merchant.pedidosEm("PATCH", "/catalog/v1.0/merchants/m-1/products/status");
    const QList<ServidorHttp::Pedido> b = m_ifood->merchant.pedidosEm("PATCH", "/catalog/v1.0/merchants/m-2/products/status");
    QCOMPARE(a.size(), 1);
    QCOMPARE(b.size(), 1);
    QCOMPARE(MarketplaceIfood::json(a.first()), corpo);
    QCOMPARE(MarketplaceIfood::json(b.first()), corpo);
    // With both merchants now answering 200, the same call returns true.
    m_ifood->merchant.rota("PATCH", "/catalog/v1.0/merchants/m-1/products/status", 200, "");
    QVERIFY(iFood_updateStatus4(corpo, QStringLiteral("tk")));

    m_ifood->pos.rota("PATCH", "/v1.0/merchants/m-1/skus/20", 200, "");
    // This call goes to the POS API even though init() set version 4, and it turns false into the
    // status "UNAVAILABLE".
    QVERIFY(iFood_putStatus2(QStringLiteral("m-1"), QStringLiteral("20"), false, QStringLiteral("tk")));
    const ServidorHttp::Pedido pos = m_ifood->pos.pedidos().last();
    QCOMPARE(pos.metodo, QByteArray("PATCH"));
    QCOMPARE(MarketplaceIfood::json(pos).object(), QJsonObject({{"status", "UNAVAILABLE"}}));

    // The POS call has nothing to do on the merchant API.
    const int antes = m_ifood->total();
    QVERIFY(!iFood_updateStatus2(QStringLiteral("m-1"), QStringLiteral("20"), true, QStringLiteral("tk")));
    QVERIFY(!iFood_updatePrice2(QStringLiteral("m-1"), QStringLiteral("20"), 10.0f, QStringLiteral("tk")));
    QCOMPARE(m_ifood->total(), antes);
}

void TstIfoodCatalogo::precos()
{
    // The start date is derived from this clock: 14:00 becomes 14:05 with the offset -0300 in the
    // expected body.
    Relogio::fixar(QDateTime(QDate(2026, 3, 10), QTime(14, 0, 0, 0)));
    // The POS price call sends nothing on version 4, as disponibilidade() shows, so the version
    // has to change first.
    gVersaoApiIfood = QStringLiteral("3");
    m_ifood->pos.rota("PATCH", "/v1.0/skus/20/prices", 200, "");

    QVERIFY(iFood_updatePrice2(QStringLiteral("m-1"), QStringLiteral("20"), 12.9f, QStringLiteral("tk")));

    const ServidorHttp::Pedido p = m_ifood->pos.pedidos().first();
    QCOMPARE(MarketplaceIfood::json(p).object(),
             QJsonObject({{"merchantIds", QJsonArray{"m-1"}}, {"externalCode", "20"}, {"price", 12.9},
                          {"startDate", "2026-03-10T14:05:00.000-0300"}}));
    // As a float 12.9 is really about 12.8999996. Widened to double unrounded it would be written
    // as 12.89999..., so the price must be rounded before it goes into the JSON.
    QVERIFY(p.corpo.contains("12.9"));
    QVERIFY(!p.corpo.contains("12.89"));

    gVersaoApiIfood = QStringLiteral("4");
    m_ifood->merchant.rota("PATCH", "/catalog/v1.0/merchants/m-1/products/price", 200, "");
    m_ifood->merchant.rota("PATCH", "/catalog/v1.0/merchants/m-2/products/price", 200, "");
    QVERIFY(iFood_updatePrice4(QJsonDocument(QJsonArray{QJsonObject{{"externalCode", "20"}}}),
                               QStringLiteral("tk")));
    // The list goes to each merchant of the account; seeing it at m-2 shows that the call didn't
    // end with the first.
    QCOMPARE(m_ifood->merchant.pedidosEm("PATCH", "/catalog/v1.0/merchants/m-2/products/price").size(), 1);
}

// Without a token, reads return a null document and changes return false. For iFood_editComplement
// false is also its success value, so the count of zero requests at the end is what proves that
// nothing left.
void TstIfoodCatalogo::semTokenNadaSai()
{
    QVERIFY(iFood_getCategories(QStringLiteral("m-1"), QString()).isNull());
    QVERIFY(iFood_getOptionGroups(QStringLiteral("m-1"), QStringLiteral("s"), QString()).isNull());
    QVERIFY(!iFood_postCategory(QJsonDocument(QJsonObject()), QString()));
    QVERIFY(!iFood_putCategory(QJsonDocument(QJsonObject()), QString()));
    QVERIFY(!iFood_linkOptionGroupSku(QStringLiteral("s"), QJsonDocument(QJsonObject()), QString()));
    QVERIFY(!iFood_updatePrice4(QJsonDocument(QJsonArray()), QString()));
    QVERIFY(!iFood_patchStatus4(QStringLiteral("m-1"), QJsonDocument(QJsonArray()), QString()));
    QVERIFY(!iFood_postPrice2(QStringLiteral("m-1"), QStringLiteral("20"), 1.0f, QString()));
    QVERIFY(!iFood_editComplement(QStringLiteral("s"), sku(), QString(), QString(), QStringLiteral("g")));
    QCOMPARE(m_ifood->total(), 0);
}

// The class is declared in a .cpp, so the .moc included after this line must stay for its
// meta-object to be linked.
QTEST_MAIN(TstIfoodCatalogo)
#include "tst_ifoodcatalogo.moc"
