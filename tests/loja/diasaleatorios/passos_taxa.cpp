// iFood's orders through its merchant API, which carry iFood's own fee
// ("additionalFees", kept in the order's `servico`): that fee is iFood's,
// never the waiters'. Each open session's "Pagar Garçom" reads the same
// before and after every marketplace step (an order, its acceptance, a
// request, a cancel and its refund touch no waiter's fee).

#include "diaaleatorio.h"

#include "cash/pagtogarcom.h"
#include "core/globais.h"
#include "ifood/polling.h"
#include "support/filho.h"
#include "support/marketplaceifood.h"
#include "support/servidorhttp.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QSqlQuery>

namespace {

const QByteArray kEventosMerchant = "/order/v1.0/events:polling";
const QByteArray kPedidoMerchant = "/order/v1.0/orders/";

} // namespace

void DiaAleatorio::prepararMerchant()
{
    m_ifood->merchant.responderCom([this](const ServidorHttp::Pedido &p) {
        ServidorHttp::Resposta r;
        r.status = 202;
        r.corpo = "{}";
        const QByteArray caminho = p.caminho.split('?').first();
        if (p.metodo == "GET" && caminho == kEventosMerchant) {
            r.status = 200;
            r.corpo = listaJson(m_eventoMerchant.isEmpty() ? QList<QByteArray>()
                                                           : QList<QByteArray>{m_eventoMerchant});
        } else if (p.metodo == "GET" && caminho.startsWith(kPedidoMerchant)) {
            const QString id = QString::fromUtf8(caminho.mid(kPedidoMerchant.size()));
            r.status = 404;
            for (const PedidoMercado &m : qAsConst(m_mercado))
                if (m.id == id) {
                    r.status = 200;
                    r.corpo = m.json;
                }
        } else if (p.metodo == "GET") {
            r.status = 404;
        }
        return r;
    });
}

// The order `m` as the merchant API sends it, with iFood's fee `m.taxa`.
QByteArray DiaAleatorio::pedidoMerchant(const PedidoMercado &m, const QJsonArray &itensPos, double total)
{
    QJsonArray itens;
    for (const QJsonValue &v : itensPos) {
        const QJsonObject i = v.toObject();
        itens.append(QJsonObject{{"externalCode", i.value(QStringLiteral("externalCode"))},
                                 {"quantity", i.value(QStringLiteral("quantity")).toString().toInt()},
                                 {"unitPrice", i.value(QStringLiteral("price")).toString().toDouble()}});
    }
    // Paid online, every other one with the brand of the customer's card:
    // online money all the same, never the store's card money.
    QJsonObject metodo{{"method", m.dinheiro ? "CASH" : "CREDIT"}, {"prepaid", !m.dinheiro}};
    if (!m.dinheiro && m_mercado.size() % 2 == 0)
        metodo.insert(QStringLiteral("card"), QJsonObject{{"brand", "VISA"}});
    const QJsonObject pedido{
        {"id", m.id},
        {"displayId", QString::number(m_mercado.size() + 1)},
        {"orderType", "DELIVERY"},
        {"customer", QJsonObject{{"name", "Rui Mercado"}}},
        {"total", QJsonObject{{"subTotal", total}, {"deliveryFee", 0}, {"additionalFees", m.taxa}}},
        {"payments", QJsonObject{{"methods", QJsonArray{metodo}}}},
        {"items", itens}};
    return QJsonDocument(pedido).toJson(QJsonDocument::Compact);
}

// One poll of the merchant API delivering `evento`; the station then speaks
// the POS API again, where the order's later events come.
void DiaAleatorio::receberPeloMerchant(const QByteArray &evento)
{
    m_eventoMerchant = evento;
    gVersaoApiIfood = QStringLiteral("4");
    iFood_Pooling(nullptr, gIfoodToken);
    gVersaoApiIfood = QStringLiteral("3");
    m_eventoMerchant.clear();
}

QString DiaAleatorio::taxasDosGarcons()
{
    QStringList r;
    QSqlQuery q(QStringLiteral("select id_fechacaixa, hor_abertura, id_usuario from fechamentocaixa"
                               " where id_gerente=0 order by id_fechacaixa"));
    while (q.next()) {
        PagtoGarcom tela;
        tela.setDados(nullptr, q.value(1).toInt(), q.value(2).toInt());
        const QLabel *total = filho<QLabel>(&tela, "label_totalPagto");
        r << QStringLiteral("sessão %1 \"%2\"").arg(q.value(0).toString(), total ? total->text() : QString());
    }
    return r.join(QStringLiteral(", "));
}

DiaAleatorio::Desfecho DiaAleatorio::passoDoMercadoConferido(QString *acao)
{
    const QString antes = taxasDosGarcons();
    ligarSatDoMercado();
    const Desfecho d = passoDoMercado(acao);
    desligarSatDoMercado();
    const QString depois = taxasDosGarcons();
    if (depois != antes)
        m_erroGarcons = QStringLiteral("[garçom:mercado] um passo do iFood mudou a taxa dos garçons:"
                                       " era %1; agora %2").arg(antes, depois);
    return d;
}

QString DiaAleatorio::conferirGarcons()
{
    QString erro;
    erro.swap(m_erroGarcons);
    return erro;
}
