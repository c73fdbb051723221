/*
 * Turns menu operations into HTTP requests on iFood's POS or merchant API and reduces the outcome
 * to a document or a bool. POS reads and plain POSTs pass through lerPos() and postPos(), SKU
 * uploads through multipart(), and account-wide status and price changes through paraCadaLoja(),
 * which repeats a single-merchant call. Some functions look at apiIfood() first and send nothing
 * when the other API is in use. Callers bring the token, except for iFood_getAllProducts(), which
 * obtains and stores the shared one. The multipart functions answer true on failure, the reverse
 * of the other changes.
 */
#include "ifood/catalogo.h"

#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "core/xmljson.h"
#include "ifood/lojas.h"
#include "ifood/registro.h"
#include "ifood/token.h"
#include "ifood/transporte.h"

#include <QFile>
#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonObject>
#include <QUrlQuery>

using namespace TransporteIfood;

namespace {

// Shared by the POS reads. ids are listed in the order of the path's %1 and %2, and json goes to
// iFood_networkGet() unchanged; only iFood_getOptionGroups() sets it.
QJsonDocument lerPos(const QString &token, const char *caminho, const QStringList &ids, bool json)
{
    if (token.isEmpty())
        return QJsonDocument();
    return iFood_networkGet(urlIfood(ApiIfood::Pos, QLatin1String(caminho), ids), token, json);
}

bool postPos(const QString &token, const char *caminho, const QStringList &ids,
             const QJsonDocument &corpo)
{
    if (token.isEmpty())
        return false;
    return networkPost(urlIfood(ApiIfood::Pos, QLatin1String(caminho), ids), token, corpo) == 0;
}

// A multipart SKU call; true when it failed.
bool multipart(const char *nome, const QByteArray &metodo, const QString &url, const QString &token,
               const QJsonDocument &sku, const QString &imagem)
{
    if (token.isEmpty())
        return false;
    // The file is opened only to prove it readable; the temporary QFile closes again at the end of
    // the condition, and the path, not the data, goes on to iFood_networkMultipart(). An empty
    // path skips the test, as when iFood_postItem() sends no picture.
    if (!imagem.isEmpty() && !QFile(imagem).open(QIODevice::ReadOnly)) {
        qCWarning(lcIfood) << nome << "foto não pôde ser lida: nada enviado";
        return true;
    }
    qCDebug(lcIfood) << nome << "json  " << chavesLog(sku) << sku.toJson().size() << "bytes";
    QJsonDocument resposta;
    const int erro = iFood_networkMultipart(metodo, url, token, sku, imagem, &resposta);
    qCDebug(lcIfood) << nome << "error " << erro << "response_data" << textoLog(resposta);
    return erro != 0;
}

// Every merchant of the account gets the body; true when every PATCH went.
bool paraCadaLoja(const QJsonDocument &corpo, const QString &token,
                  bool (*enviarLoja)(const QString &, const QJsonDocument &, const QString &))
{
    // An empty list counts as failure, since no merchant got the body. A failure does not end the
    // loop: with three stores and the second failing, the third is still sent and the answer is
    // false, so false can mean that part of the account has already changed.
    const QJsonArray lojas = iFood_getMerchants(token).array();
    bool ok = !lojas.isEmpty();
    for (const QJsonValue &loja : lojas) {
        if (!enviarLoja(loja.toObject().value(QLatin1String("id")).toString(), corpo, token))
            ok = false;
    }
    return ok;
}

} // namespace

QJsonDocument iFood_getCategories(const QString &merchantId, const QString &token)
{
    return lerPos(token, "v1.0/merchants/%1/menus/categories", {merchantId}, false);
}

QJsonDocument iFood_getCategory(const QString &merchantId, const QString &idCategoria,
                                const QString &token)
{
    return lerPos(token, "v1.0/merchants/%1/menus/categories/%2", {merchantId, idCategoria}, false);
}

QJsonDocument iFood_getOptionGroups(const QString &merchantId, const QString &idSku,
                                    const QString &token)
{
    return lerPos(token, "v1.0/merchants/%1/skus/%2/option_groups", {merchantId, idSku}, true);
}

bool iFood_postCategory(const QJsonDocument &corpo, const QString &token)
{
    return postPos(token, "v1.0/categories", {}, corpo);
}

// The path has no id, so the body has to identify the category; CategoriaMenu::corpoCategoria()
// puts merchantId and externalCode there.
bool iFood_putCategory(const QJsonDocument &corpo, const QString &token)
{
    if (token.isEmpty())
        return false;
    return iFood_networkPut(urlIfood(ApiIfood::Pos, QStringLiteral("v1.0/categories")), token, corpo) == 0;
}

bool iFood_linkSkuCategory(const QString &idCategoria, const QJsonDocument &corpo,
                           const QString &token)
{
    return postPos(token, "v1.0/categories/%1/skus:link", {idCategoria}, corpo);
}

bool iFood_postOptionGroup(const QJsonDocument &corpo, const QString &token)
{
    return postPos(token, "v1.0/option-groups", {}, corpo);
}

bool iFood_putOptionGroup(const QString &idGrupo, const QJsonDocument &corpo, const QString &token)
{
    if (token.isEmpty())
        return false;
    return iFood_networkPut(urlIfood(ApiIfood::Pos, QStringLiteral("v1.0/option-groups/%1"), {idGrupo}),
                            token, corpo)
           == 0;
}

bool iFood_linkSkuOptionGroup(const QString &idGrupo, const QJsonDocument &corpo,
                              const QString &token)
{
    return postPos(token, "v1.0/option-groups/%1/skus:link", {idGrupo}, corpo);
}

bool iFood_linkOptionGroupSku(const QString &idSku, const QJsonDocument &corpo,
                              const QString &token)
{
    return postPos(token, "v1.0/skus/%1/option-groups:link", {idSku}, corpo);
}

bool iFood_postItem(const QJsonDocument &sku, const QString &token)
{
    return multipart("iFood_postItem", "POST", urlIfood(ApiIfood::Pos, QStringLiteral("v1.0/skus")),
                     token, sku, QString());
}

// The unnamed last parameter is ignored; it gives this function the same parameter types as
// iFood_editComplement(), where the group's id is part of the path.
bool iFood_editItem(const QString &idSku, const QJsonDocument &sku, const QString &token,
                    const QString &imagem, const QString &)
{
    return multipart("iFood_editItem", "PATCH",
                     urlIfood(ApiIfood::Pos, QStringLiteral("v1.0/skus/%1"), {idSku}), token, sku,
                     imagem);
}

bool iFood_editComplement(const QString &idSku, const QJsonDocument &sku, const QString &token,
                          const QString &imagem, const QString &idGrupo)
{
    return multipart("iFood_editComplement", "PATCH",
                     urlIfood(ApiIfood::Pos, QStringLiteral("v1.0/option_groups/%1/skus/%2"),
                              {idGrupo, idSku}),
                     token, sku, imagem);
}

// Same path as iFood_linkSkuOptionGroup(), but the JSON travels as the single part of a form-data
// body and the answer is reversed: true here means that the request failed.
bool iFood_linkSkuOptionGroupMultipart(const QString &idGrupo, const QJsonDocument &corpo,
                                       const QString &token)
{
    if (token.isEmpty())
        return false;
    auto *partes = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart parte;
    parte.setHeader(QNetworkRequest::ContentDispositionHeader, QStringLiteral("form-data;"));
    parte.setBody(corpo.toJson());
    partes->append(parte);
    QNetworkRequest req = pedido(urlIfood(ApiIfood::Pos, QStringLiteral("v1.0/option-groups/%1/skus:link"),
                                          {idGrupo}));
    semCache(req);
    autorizar(req, token);
    return enviarMultipart(req, QByteArrayLiteral("POST"), partes).erro != 0;
}

// Asks for one page of at most 100 products. The reply is handed back as it came;
// iFood_getAllProducts() judges by its elements array whether there is more to read.
QJsonDocument iFood_getProducts(const QString &merchantId, const QString &pagina,
                                const QString &token)
{
    QUrl url(urlIfood(ApiIfood::Merchant, QStringLiteral("catalog/v1.0/merchants/%1/products"),
                      {merchantId}),
             QUrl::TolerantMode);
    if (url.isValid()) {
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("limit"), QStringLiteral("100"));
        query.addQueryItem(QStringLiteral("page"), pagina);
        url.setQuery(query);
    }
    QNetworkRequest req(url);
    semCache(req);
    autorizar(req, token);
    const RespostaIfood r = enviar(req, QByteArrayLiteral("GET"));
    qCDebug(lcIfood) << "iFood_getProducts" << pagina << r.nomeErro
                     << lerJsonArray(QStringLiteral("elements"), r.documento).size() << "produtos";
    return r.documento;
}

// On the POS API no request is made, and the empty document, having no elements, also ends the
// loop of iFood_getAllProducts() at page 1.
QJsonDocument iFood_getProductsPage(const QString &merchantId, int pagina, const QString &token)
{
    if (apiIfood() != ApiIfood::Merchant)
        return QJsonDocument();
    return iFood_getProducts(merchantId, QString::number(pagina), token);
}

void iFood_getAllProducts(QStringList &codigos, QStringList &ids, QStringList &nomes)
{
    gIfoodToken = iFood_getToken(gIfoodToken);
    // One merchant: the first the status refresh caches, else the account's
    // last; the cache itself is left to the status refresh.
    QString loja = gIfoodMerchantsCatalogo.section(QLatin1Char(','), 0, 0);
    // The cache is comma-separated: a1,b2 gives a1 above. Only when it is empty is the account
    // asked for its merchants.
    if (gIfoodMerchantsCatalogo.isEmpty()) {
        const QJsonArray lojas = iFood_getMerchants(gIfoodToken).array();
        loja = lojas.isEmpty() ? QString() : lojas.last().toObject().value(QLatin1String("id")).toString();
    }
    // Pages count from 1 and the first one without elements ends the loop. A read that gives an
    // empty document ends it in the same way, leaving the caller with the products collected so
    // far.
    for (int pagina = 1;; ++pagina) {
        const QJsonArray produtos =
            lerJsonArray(QStringLiteral("elements"), iFood_getProductsPage(loja, pagina, gIfoodToken));
        if (produtos.isEmpty())
            break;
        for (const QJsonValue &v : produtos) {
            const QJsonObject produto = v.toObject();
            const QString codigo = produto.value(QLatin1String("externalCode")).toString();
            // Codes already in codigos when the function is called count as seen too, so a second
            // call with the same lists adds only new codes. The three lists grow together, so one
            // index means one product in all of them if they came in with equal lengths.
            if (codigos.contains(codigo))
                continue;
            codigos << codigo;
            ids << produto.value(QLatin1String("id")).toString();
            nomes << produto.value(QLatin1String("name")).toString();
        }
    }
}

bool iFood_patchStatus4(const QString &merchantId, const QJsonDocument &corpo, const QString &token)
{
    if (token.isEmpty())
        return false;
    return networkPatch(urlIfood(ApiIfood::Merchant,
                                 QStringLiteral("catalog/v1.0/merchants/%1/products/status"), {merchantId}),
                        token, corpo)
           == 0;
}

// No token test here: iFood_patchStatus4() refuses an empty token, so the answer is then false
// whether or not merchants were listed.
bool iFood_updateStatus4(const QJsonDocument &corpo, const QString &token)
{
    return paraCadaLoja(corpo, token, &iFood_patchStatus4);
}

bool iFood_putStatus2(const QString &merchantId, const QString &codigo, bool disponivel,
                      const QString &token)
{
    if (token.isEmpty())
        return false;
    const QJsonObject corpo{{QStringLiteral("status"),
                             disponivel ? QStringLiteral("AVAILABLE") : QStringLiteral("UNAVAILABLE")}};
    return networkPatch(urlIfood(ApiIfood::Pos, QStringLiteral("v1.0/merchants/%1/skus/%2"),
                                 {merchantId, codigo}),
                        token, QJsonDocument(corpo))
           == 0;
}

// Answers false without sending while the merchant API is in use; iFood_updateStatus4() is the
// counterpart there.
bool iFood_updateStatus2(const QString &merchantId, const QString &codigo, bool disponivel,
                         const QString &token)
{
    if (apiIfood() == ApiIfood::Merchant)
        return false;
    return iFood_putStatus2(merchantId, codigo, disponivel, token);
}

bool iFood_patchPrice4(const QString &merchantId, const QJsonDocument &corpo, const QString &token)
{
    if (token.isEmpty())
        return false;
    return networkPatch(urlIfood(ApiIfood::Merchant,
                                 QStringLiteral("catalog/v1.0/merchants/%1/products/price"), {merchantId}),
                        token, corpo)
           == 0;
}

// The token is tested before paraCadaLoja() so that an empty one does not even cause the merchant
// list to be requested.
bool iFood_updatePrice4(const QJsonDocument &corpo, const QString &token)
{
    if (token.isEmpty())
        return false;
    return paraCadaLoja(corpo, token, &iFood_patchPrice4);
}

// The price is dated to start 300 seconds, five minutes, after the station's current time. The
// path carries only the product code, so the merchant goes in the body as a list of one. Despite
// the function's name the request is a PATCH.
bool iFood_postPrice2(const QString &merchantId, const QString &codigo, double preco,
                      const QString &token)
{
    if (token.isEmpty())
        return false;
    // The station's own UTC offset ("-0300" at UTC−3).
    const QDateTime inicio = Relogio::agora().addSecs(300);
    QString inicioTexto = inicio.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    // offsetFromUtc() counts seconds, so desvio is in minutes and carries a sign. The sign is
    // written apart and qAbs() keeps it out of the digits: at UTC+5:30, 19800 / 60 = 330, then 330
    // / 60 = 5 and 330 % 60 = 30, each padded to two digits, give +0530.
    const int desvio = inicio.offsetFromUtc() / 60;
    inicioTexto += QStringLiteral("%1%2%3")
                       .arg(desvio < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                       .arg(qAbs(desvio) / 60, 2, 10, QLatin1Char('0'))
                       .arg(qAbs(desvio) % 60, 2, 10, QLatin1Char('0'));
    QJsonObject corpo;
    corpo.insert(QStringLiteral("merchantIds"), QJsonArray{merchantId});
    corpo.insert(QStringLiteral("externalCode"), codigo);
    corpo.insert(QStringLiteral("price"), valorIfood(preco));
    corpo.insert(QStringLiteral("startDate"), inicioTexto);
    return networkPatch(urlIfood(ApiIfood::Pos, QStringLiteral("v1.0/skus/%1/prices"), {codigo}), token,
                        QJsonDocument(corpo))
           == 0;
}

bool iFood_updatePrice2(const QString &merchantId, const QString &codigo, double preco,
                        const QString &token)
{
    if (apiIfood() == ApiIfood::Merchant)
        return false;
    return iFood_postPrice2(merchantId, codigo, preco, token);
}
