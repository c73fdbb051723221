/*
 * Imitates the iFood service for tests, with local HTTP servers, ready-made JSON and a clean
 * starting state. MarketplaceIfood points the program at its two servers, and PedidoXIfood sets up
 * their routes for one order, X, in either the merchant or the POS form of the API. After the code
 * under test has run, the counters tell how often a route was called, and linhasPedidoIfood shows
 * what was saved. The link's state lives in globals, so limparGlobaisIfood or
 * prepararImportacaoIfood has to run between scenarios.
 */
#include "marketplaceifood.h"

#include "cardapiofixture.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "ifood/gravacaoifood.h"
#include "ifood/leituraifood.h"

#include <QDir>
#include <QFile>
#include <QSqlError>

#include <QSqlQuery>
#include <QTest>

// The addresses travel through environment variables, so this object must exist before the program
// reads them.
MarketplaceIfood::MarketplaceIfood()
{
    qputenv("PDV_IFOOD_URL", merchant.url().toUtf8());
    qputenv("PDV_IFOOD_POS_URL", pos.url().toUtf8());
}

// Removes the variables so that later tests in the process do not inherit the addresses of servers
// that are gone.
MarketplaceIfood::~MarketplaceIfood()
{
    qunsetenv("PDV_IFOOD_URL");
    qunsetenv("PDV_IFOOD_POS_URL");
}

QJsonDocument MarketplaceIfood::json(const ServidorHttp::Pedido &pedido)
{
    return QJsonDocument::fromJson(pedido.corpo);
}

// The paths contain the fixed order id X, so the events and bodies set up by roteirizar have to
// use the same id.
const QByteArray PedidoXIfood::kEventos = "/order/v1.0/events:polling";
const QByteArray PedidoXIfood::kAck = "/order/v1.0/events/acknowledgment";
const QByteArray PedidoXIfood::kPedido = "/order/v1.0/orders/X";
const QByteArray PedidoXIfood::kCancelamento = "/order/v1.0/orders/X/requestCancellation";
const QByteArray PedidoXIfood::kEventosPos = "/v2.0/events%3Apolling";
const QByteArray PedidoXIfood::kPedidoPos = "/v3.0/orders/X";
const QByteArray PedidoXIfood::kIntegracaoPos = "/v1.0/orders/X/statuses/integration";
const QByteArray PedidoXIfood::kCancelamentoPos = "/v3.0/orders/X/statuses/cancellationRequested";

// Accepts confirmations and cancellations on both APIs from the start; the event and order routes
// wait for roteirizar. Keeps a reference, so ifood must outlive this object.
PedidoXIfood::PedidoXIfood(MarketplaceIfood &ifood) : m_ifood(ifood)
{
    m_ifood.merchant.rota("POST", kAck, 202, "");
    m_ifood.merchant.rota("POST", kCancelamento, 202, "");
    m_ifood.merchant.rota("GET", "/merchant/v1.0/merchants/m-1/status", 200, "[]");
    m_ifood.pos.rota("POST", kIntegracaoPos, 202, "");
    m_ifood.pos.rota("POST", kCancelamentoPos, 202, "");
}

// Selects the API version, then offers a single PLACED event for order X and the answers to
// reading that order.
void PedidoXIfood::roteirizar(bool pos, const QList<ServidorHttp::Resposta> &antes)
{
    gVersaoApiIfood = pos ? QStringLiteral("3") : QStringLiteral("4");
    QList<ServidorHttp::Resposta> respostas = antes;
    ServidorHttp::Resposta pedido;
    pedido.corpo = pos ? pedidoIfoodPos("X") : pedidoIfoodBebida("X");
    // The good order goes after the answers in antes: with two failures given, the route gets a
    // list of three whose last entry is the order.
    respostas << pedido;
    if (pos) {
        m_ifood.pos.rota("GET", kEventosPos, 200, listaJson({eventoIfoodPos("e1", "PLACED", "X")}));
        m_ifood.pos.rota("GET", kPedidoPos, respostas);
    } else {
        m_ifood.merchant.rota("GET", kEventos, 200, listaJson({eventoIfood("e1", "PLACED", "X")}));
        m_ifood.merchant.rota("GET", kPedido, respostas);
    }
}

int PedidoXIfood::leituras(bool pos) const
{
    return api(pos).pedidosEm("GET", pos ? kPedidoPos : kPedido).size();
}

// What counts as a confirmation depends on the API: the event acknowledgment on the merchant one,
// the integration status on the POS one.
int PedidoXIfood::confirmacoes(bool pos) const
{
    return api(pos).pedidosEm("POST", pos ? kIntegracaoPos : kAck).size();
}

int PedidoXIfood::cancelamentos(bool pos) const
{
    return api(pos).pedidosEm("POST", pos ? kCancelamentoPos : kCancelamento).size();
}

QByteArray eventoIfood(const QString &id, const QString &fullCode, const QString &pedido)
{
    // The short code is the first three letters of the full one, so "PLACED" gives "PLA".
    return QStringLiteral(R"({"id":"%1","code":"%2","fullCode":"%3","orderId":"%4","createdAt":"2026-03-10T15:00:00Z"})")
        .arg(id, fullCode.left(3), fullCode, pedido)
        .toUtf8();
}

// One unit at 6 with no delivery fee agrees with the subtotal of 6; the payment is by credit and
// already made.
QByteArray pedidoIfoodBebida(const QString &id)
{
    return QStringLiteral(R"({"id":"%1","displayId":"12","orderType":"DELIVERY",)"
                          R"("preparationStartDateTime":"2026-03-10T15:00:00Z","customer":{"name":"Ana"},)"
                          R"("total":{"subTotal":6,"deliveryFee":0},)"
                          R"("payments":{"methods":[{"method":"CREDIT","prepaid":true}]},)"
                          R"("items":[{"externalCode":"20","quantity":1,"unitPrice":6}]})")
        .arg(id)
        .toUtf8();
}

QByteArray eventoIfoodPos(const QString &id, const QString &codigo, const QString &pedido)
{
    return QStringLiteral(R"({"id":"%1","code":"%2","correlationId":"%3"})").arg(id, codigo, pedido).toUtf8();
}

// Unlike the merchant form, quantity and price are strings here, and the payment is still due. The
// total of 6 matches the single item, so a change to one needs the other.
QByteArray pedidoIfoodPos(const QString &id)
{
    return QStringLiteral(R"({"id":"%1","shortReference":"5","deliveryMethod":{"mode":"DELIVERY"},)"
                          R"("customer":{"name":"Rui"},"totalPrice":6,"deliveryFee":0,)"
                          R"("payments":[{"code":"DIN","prepaid":false}],)"
                          R"("items":[{"externalCode":"20","quantity":"1","price":"6"}]})")
        .arg(id)
        .toUtf8();
}

QJsonObject objetoJson(const QByteArray &json)
{
    const QJsonDocument d = QJsonDocument::fromJson(json);
    // Broken test data ends the whole run instead of passing on an empty object; an array is
    // refused too.
    if (!d.isObject())
        qFatal("JSON de teste inválido: %s", json.constData());
    return d.object();
}

QByteArray listaJson(const QList<QByteArray> &itens)
{
    QByteArray l = "[";
    // The entries are joined as they are, so each must already be valid JSON; an empty list gives
    // "[]".
    for (int i = 0; i < itens.size(); ++i)
        l += (i ? "," : "") + itens.at(i);
    return l + "]";
}

// Writes each order line as one string, in the order of saving, so that a test can compare a whole
// order. condicao goes into the SQL as it stands and may use the aliases d and p.
QStringList linhasPedidoIfood(qint64 inicio, const QString &condicao)
{
    QSqlQuery q;
    if (!q.exec(QStringLiteral("select d.id_cardapio, d.hora, d.qtde, d.preco, d.fracao, d.obs, d.comanda"
                               " from pedido_detalhe d join pedido p on p.id_pedido=d.id_pedido"
                               " where %1 order by d.id_pedidodetalhe").arg(condicao)))
        return {QStringLiteral("falhou")};
    QStringList linhas;
    while (q.next()) {
        // A line's comanda is expected to equal its hora; a mismatch adds an extra line, which
        // upsets the comparison.
        if (q.value(6).toLongLong() != q.value(1).toLongLong())
            linhas << QStringLiteral("comanda diferente da hora");
        // The time is shown relative to inicio: with inicio 1000 and hora 1002 the field reads
        // "+2". The note is filled in last, so a percent sign in it is not taken for a
        // placeholder.
        linhas << QStringLiteral("%1|+%2|%3|%4|%5|%6")
                      .arg(q.value(0).toInt())
                      .arg(q.value(1).toLongLong() - inicio)
                      .arg(q.value(2).toDouble())
                      .arg(q.value(3).toDouble())
                      .arg(q.value(4).toInt())
                      .arg(q.value(5).toString());
    }
    return linhas;
}

// Puts the link's globals back to empty or zero, including the token and polling times, which
// would otherwise carry over from one test to the next in the same process.
void limparGlobaisIfood()
{
    gIfoodAtivo = false;
    gIfoodClientId.clear();
    gIfoodClientSecret.clear();
    gIfoodUsuario.clear();
    gIfoodSenha.clear();
    gIfoodMerchantId.clear();
    gIfoodHost.clear();
    gIfoodArredonda = 0;
    gIfoodTaxa = 0;
    gIfoodAuthCode.clear();
    gIfoodAuthVerifier.clear();
    gVersaoApiIfood.clear();
    gStatusIfood.clear();
    gIfoodProximoPolling = QDateTime();
    gIfoodUltimoPolling = QDateTime();
    gIfoodToken.clear();
    gIfoodTokenEstado = 0;
    gIfoodTokenValidade = QDateTime();
    gIfoodRefreshValidade = QDateTime();
    gIfoodMerchants.clear();
    gIfoodMerchantsCatalogo.clear();
    gIfoodEstado = 0;
    gIfoodDisponivel = false;
    gIfoodMsgStatus.clear();
    gIfoodTentativas = 0;
    gIfoodCorrelationErro.clear();
    gPedidoNovo = false;
    // These classes are asked to forget as well, since clearing the globals alone does not reach
    // what they hold themselves.
    GravacaoIfood::esquecerPendencias();
    LeituraIfood::esquecer();
    // The link runs on a named station (an order's save writes its name with
    // the attempt); a name a login fixture set is kept.
    if (gHostName.isEmpty())
        gHostName = QStringLiteral("caixa-ifood");
}

// Loads the menu, empties the orders and payments, and prepares the folder, clock and user for an
// import. bandeiras is the text of the SQL value rows, such as "(1, 'VISA', '01')".
bool prepararImportacaoIfood(const QString &bandeiras, const QString &pasta, const QDateTime &agora,
                             QString *erro)
{
    if (!carregarCardapioFicticio(erro))
        return false;
    // The old row with tag 42 is deleted before the new one goes in, so a repeated call leaves a
    // single folder setting.
    const QStringList sql{
        "delete from pedido", "delete from formapagto", "delete from auditoria",
        "delete from bandeira_cartaocredito", "delete from config where tag=42",
        "insert into bandeira_cartaocredito (id_bandeira, nomebandeira, codigo) values " + bandeiras,
        QStringLiteral("insert into config (tag, valor) values (42, '%1')").arg(pasta)};
    for (const QString &s : sql) {
        QSqlQuery q;
        if (!q.exec(s)) {
            if (erro)
                *erro = s.left(60) + QStringLiteral(": ") + q.lastError().text();
            return false;
        }
    }
    // Deletes all the plain files directly in pasta, so the caller must pass a folder kept for the
    // test; subfolders stay.
    for (const QString &f : QDir(pasta).entryList(QDir::Files))
        QFile::remove(QDir(pasta).filePath(f));
    limparGlobaisIfood();
    // The clock stays fixed at agora after the return, and the delivery and counter times below
    // are set after the cleanup.
    Relogio::fixar(agora);
    gIdUsuario = 7;
    gTempoEntrega = 40;
    gTempoBalcao = 15;
    return true;
}
