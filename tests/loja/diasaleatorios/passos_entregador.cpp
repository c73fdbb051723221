// iFood's deliveries with their fee, through either API: the order placed
// with a delivery fee and now and then iFood's additional fee and a discount,
// paid at the door in cash (with or without change asked) or by card (a brand
// the store knows or one it does not), accepted at the screen; sent out with
// the courier from the sales screen, settled when he is back, a customer's
// cancellation request on it decided either way, and the courier paid at the
// courier payment screen by the cashier of the station's open session.

#include "diaaleatorio.h"

#include "atendente.h"

#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "delivery/pagtoentregador.h"
#include "support/filho.h"
#include "support/lojateste.h"
#include "support/marketplaceifood.h"
#include "support/testdatabase.h"
#include "support/vendateste.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

#include <algorithm>

namespace {

const int kEntregador = 10;   // "moto", the store's courier

struct ItemEntrega {
    const char *codigo;
    qint64 centavos;
};
// The catalogue's price codes (cardapiovenda.h): a pizza and the drink.
const ItemEntrega kItensEntrega[] = {{"101", 4000}, {"105", 600}};

double reais(qint64 c)
{
    return c / 100.0;
}

// The orders of iFood's `ids` that meet `condicao`: their numbers and iFood's ids.
QList<QPair<int, QString>> pedidosEm(const QStringList &ids, const QString &condicao)
{
    QList<QPair<int, QString>> r;
    if (ids.isEmpty())
        return r;
    QStringList aspas;
    for (const QString &id : ids)
        aspas << QLatin1Char('\'') + id + QLatin1Char('\'');
    QSqlQuery q(QStringLiteral("select id_pedido, correlationid from pedido where correlationid in (%1)"
                               " and (%2) order by id_pedido")
                    .arg(aspas.join(QLatin1Char(',')), condicao));
    while (q.next())
        r << qMakePair(q.value(0).toInt(), q.value(1).toString());
    return r;
}

// The sales screen lists today's deliveries.
QString deHoje()
{
    return QStringLiteral("horario>=%1").arg(QDateTime(Relogio::agora().date(), QTime(0, 0)).toSecsSinceEpoch());
}

} // namespace

DiaAleatorio::Desfecho DiaAleatorio::passoDoEntregador(QString *acao)
{
    const int s = sorte(100);
    Desfecho d;
    if (s < 30)
        d = pedidoComEntrega(acao);
    else if (s < 50)
        d = despacharEntrega(acao);
    else if (s < 66)
        d = acertarEntrega(acao);
    else if (s < 76)
        d = pedirCancelamentoDaEntrega(acao);
    else if (s < 84)
        d = decidirCancelamentoDaEntrega(acao);
    else
        d = pagarEntregador(acao);
    Relogio::avancar(60 * (1 + sorte(3)));
    // Told as it goes, like the day's steps (it is noted with them).
    if (qEnvironmentVariableIsSet("PDV_DIAS_HISTORIA"))
        qInfo("  antes do passo %d, %s: %s (%s)", m_numero, qPrintable(gUsername), qPrintable(*acao),
              qPrintable(d.texto));
    return d;
}

// What the customer pays is the items, the delivery and iFood's additional
// fee, less iFood's discount: each API carries it its own way (the POS API
// in its total price beside the items' subtotal, the merchant API in parts).
DiaAleatorio::Desfecho DiaAleatorio::pedidoComEntrega(QString *acao)
{
    PedidoMercado m;
    m.id = QStringLiteral("mk-%1-%2").arg(m_semente).arg(m_mercado.size() + 1);
    // The other steps' draws leave it out: the seeds keep theirs.
    m.desistido = true;
    const bool merchant = sorte(2) == 0;
    // 0 cash, 1 a card of a brand the store knows (the POS API names none
    // the store has), 2 one it does not.
    const int modo = sorte(3);
    const bool conhecida = merchant && modo == 1;
    m.dinheiro = modo == 0;
    qint64 itens = 0;
    QJsonArray pos, merc;
    QStringList nomes;
    for (int i = 0, n = 1 + sorte(2); i < n; ++i) {
        const ItemEntrega &item = kItensEntrega[sorte(2)];
        const int qtde = 1 + sorte(2);
        itens += qtde * item.centavos;
        pos.append(QJsonObject{{"externalCode", item.codigo},
                               {"quantity", QString::number(qtde)},
                               {"price", QString::number(reais(item.centavos))}});
        merc.append(QJsonObject{{"externalCode", item.codigo}, {"quantity", qtde},
                                {"unitPrice", reais(item.centavos)}});
        nomes << QStringLiteral("%1×%2").arg(qtde).arg(QLatin1String(item.codigo));
    }
    const qint64 entrega = centavos(centavosSorteados(3, 12));
    const qint64 adicional = sorte(3) == 0 ? centavos(centavosSorteados(0.99, 4.99)) : 0;
    // iFood's discount takes at most half the items.
    const qint64 desconto = sorte(4) == 0 ? qMin(itens / 2, centavos(centavosSorteados(1, 10))) : 0;
    const qint64 cobrado = itens + entrega + adicional - desconto;
    // Change asked for: the next 50 above, or 100 more; none half the time.
    qint64 trocoPara = 0;
    if (m.dinheiro && sorte(2) == 0)
        trocoPara = (cobrado / 5000 + 1 + sorte(2)) * 5000;
    const QString bandeira = modo == 1 && merchant ? QStringLiteral("VISA") : QStringLiteral("ELO");
    QJsonArray beneficios;
    if (desconto > 0)
        beneficios.append(merchant ? QJsonObject{{"value", reais(desconto)}, {"target", "CART"},
                                                 {"sponsorshipValues", QJsonArray{QJsonObject{
                                                      {"name", "IFOOD"}, {"value", reais(desconto)}}}}}
                                   : QJsonObject{{"value", reais(desconto)}, {"target", "CART"},
                                                 {"sponsorshipValues",
                                                  QJsonObject{{"IFOOD", reais(desconto)}}}});
    const QString numero = QString::number(m_mercado.size() + 1);
    QJsonObject pedido;
    if (merchant) {
        m.taxa = reais(adicional);
        QJsonObject metodo{{"method", m.dinheiro ? "CASH" : "CREDIT"}, {"prepaid", false}};
        if (m.dinheiro)
            metodo.insert(QStringLiteral("cash"), QJsonObject{{"changeFor", QString::number(trocoPara / 100)}});
        else
            metodo.insert(QStringLiteral("card"), QJsonObject{{"brand", bandeira}});
        pedido = QJsonObject{{"id", m.id}, {"displayId", numero}, {"orderType", "DELIVERY"},
                             {"customer", QJsonObject{{"name", "Rui Mercado"}}},
                             {"total", QJsonObject{{"subTotal", reais(itens)}, {"deliveryFee", reais(entrega)},
                                                   {"additionalFees", reais(adicional)}}},
                             {"payments", QJsonObject{{"methods", QJsonArray{metodo}}}},
                             {"benefits", beneficios}, {"items", merc}};
    } else {
        QJsonObject pagamento{{"code", m.dinheiro ? "DIN" : "ELO"}, {"prepaid", false}};
        if (trocoPara > 0)
            pagamento.insert(QStringLiteral("changeFor"), QString::number(trocoPara / 100));
        pedido = QJsonObject{{"id", m.id}, {"shortReference", numero},
                             {"deliveryMethod", QJsonObject{{"mode", "DELIVERY"}}},
                             {"customer", QJsonObject{{"name", "Rui Mercado"}}},
                             {"totalPrice", reais(itens + entrega + adicional)},
                             {"subTotal", reais(itens)}, {"deliveryFee", reais(entrega)},
                             {"payments", QJsonArray{pagamento}}, {"benefits", beneficios},
                             {"items", pos}};
    }
    m.json = QJsonDocument(pedido).toJson(QJsonDocument::Compact);
    const QString evento = QStringLiteral("ev-%1").arg(++m_eventos);
    const QByteArray e = merchant ? eventoIfood(evento, QStringLiteral("PLACED"), m.id)
                                  : eventoIfoodPos(evento, QStringLiteral("PLACED"), m.id);
    m.eventos << e;
    m_mercado << m;
    m_cobrancas.insert(m.id, {cobrado, trocoPara});
    *acao = QStringLiteral("iFood (%1): pedido %2 para entrega (%3, entrega %4%5%6 = %7, %8)")
                .arg(merchant ? QStringLiteral("merchant") : QStringLiteral("POS"), m.id,
                     nomes.join(QLatin1Char('+')), dinheiro(reais(entrega)),
                     adicional > 0 ? QStringLiteral(", taxa adicional %1").arg(dinheiro(reais(adicional)))
                                   : QString(),
                     desconto > 0 ? QStringLiteral(", desconto do iFood %1").arg(dinheiro(reais(desconto)))
                                  : QString())
                .arg(dinheiro(reais(cobrado)),
                     m.dinheiro ? (trocoPara > 0 ? QStringLiteral("em dinheiro, troco para %1")
                                                       .arg(dinheiro(reais(trocoPara)))
                                                 : QStringLiteral("em dinheiro"))
                                : QStringLiteral("cartão %1%2")
                                      .arg(bandeira, conhecida ? QString() : QStringLiteral(" (não cadastrada)")));
    ligarSatDoMercado();
    Desfecho d;
    {
        Atendente a;
        const QString antes = impressao();
        if (merchant) {
            receberPeloMerchant(e);
        } else {
            m_pendentes << qMakePair(evento, e);
            sondarMercado();
        }
        d = desfecho(a, antes, !pedidosEm({m.id}, QStringLiteral("1")).isEmpty());
    }
    if (!pedidosEm({m.id}, QStringLiteral("1")).isEmpty()) {
        QString mais;
        const Desfecho aceito = decidirNaTela(&mais, true, m.id);
        *acao += QStringLiteral(", e ") + mais;
        d = aceito.tipo == Desfecho::Recusado ? aceito : d;
    } else {
        *acao += QStringLiteral(": não importado");
    }
    desligarSatDoMercado();
    return d;
}

QStringList DiaAleatorio::minhasEntregas() const
{
    return m_cobrancas.keys();
}

// An order accepted and still in the store goes out with the courier, from
// this station's delivery list.
DiaAleatorio::Desfecho DiaAleatorio::despacharEntrega(QString *acao)
{
    const auto prontos = pedidosEm(minhasEntregas(), QStringLiteral("status in (1, 2, 4) and coalesce(id_entrega, 0)=0 and %1").arg(deHoje()));
    if (prontos.isEmpty()) {
        *acao = QStringLiteral("despacha uma entrega do iFood: nenhuma na loja");
        return Desfecho();
    }
    const auto &p = prontos.at(sorte(prontos.size()));
    *acao = QStringLiteral("%1 despacha o pedido %2 (%3) com o entregador").arg(gUsername).arg(p.first).arg(p.second);
    return naVenda(p.first, true, acao);
}

// The courier is back: the cashier who sent him settles the order.
DiaAleatorio::Desfecho DiaAleatorio::acertarEntrega(QString *acao)
{
    const auto fora = pedidosEm(minhasEntregas(),
                                QStringLiteral("(status=8 or (status=8192 and oldstatus=8)) and id_caixa=%1 and %2")
                                    .arg(gIdUsuario)
                                    .arg(deHoje()));
    if (fora.isEmpty()) {
        *acao = QStringLiteral("acerta uma entrega no caixa de %1: nenhuma na rua").arg(gUsername);
        return Desfecho();
    }
    const auto &p = fora.at(sorte(fora.size()));
    *acao = QStringLiteral("%1 acerta a entrega do pedido %2 (%3)").arg(gUsername).arg(p.first).arg(p.second);
    return naVenda(p.first, false, acao);
}

// The sales screen's delivery list: the order sent out with the courier, or
// settled. Its own scripted answers, no attendant's: what else it said is in
// the report.
DiaAleatorio::Desfecho DiaAleatorio::naVenda(int idPedido, bool despachar, QString *acao)
{
    const QString antes = impressao();
    QString relatorio;
    {
        auto v = abrirVenda();
        if (!(despachar ? LojaTeste::despacharPedido(v.get(), idPedido, QStringLiteral("moto"), &relatorio)
                        : LojaTeste::acertarPedido(v.get(), idPedido, &relatorio)))
            *acao += QStringLiteral(": %1").arg(relatorio.simplified().left(160));
    }
    Atendente a;
    return desfecho(a, antes, false);
}

// The customer asks iFood to cancel an order in the store, on its way or
// delivered.
DiaAleatorio::Desfecho DiaAleatorio::pedirCancelamentoDaEntrega(QString *acao)
{
    // Mostly one the courier took.
    auto vivos = pedidosEm(minhasEntregas(), QStringLiteral("status in (1, 2, 4, 8, 16) and id_entrega=%1").arg(kEntregador));
    if (vivos.isEmpty() || sorte(4) == 0)
        vivos = pedidosEm(minhasEntregas(), QStringLiteral("status in (1, 2, 4, 8, 16)"));
    if (vivos.isEmpty()) {
        *acao = QStringLiteral("iFood: pedido de cancelamento de uma entrega: nenhuma de pé");
        return Desfecho();
    }
    const auto &p = vivos.at(sorte(vivos.size()));
    PedidoMercado *m = nullptr;
    for (PedidoMercado &c : m_mercado)
        if (c.id == p.second)
            m = &c;
    if (!m)
        return Desfecho();
    const QString evento = QStringLiteral("ev-%1").arg(++m_eventos);
    const QByteArray e = eventoIfoodPos(evento, QStringLiteral("CANCELLATION_REQUESTED"), m->id);
    m->eventos << e;
    m_pendentes << qMakePair(evento, e);
    *acao = QStringLiteral("iFood: o cliente pede o cancelamento do pedido %1 (%2, status %3)")
                .arg(p.first)
                .arg(p.second)
                .arg(m_db.valor(QStringLiteral("select status from pedido where id_pedido=%1").arg(p.first)).toInt());
    Atendente a;
    const QString antes = impressao();
    ligarSatDoMercado();
    sondarMercado();
    desligarSatDoMercado();
    return desfecho(a, antes, false);
}

DiaAleatorio::Desfecho DiaAleatorio::decidirCancelamentoDaEntrega(QString *acao)
{
    const auto pedidos = pedidosEm(minhasEntregas(), QStringLiteral("status=8192"));
    if (pedidos.isEmpty()) {
        *acao = QStringLiteral("decide o cancelamento de uma entrega: nenhum pedido");
        return Desfecho();
    }
    const auto &p = pedidos.at(sorte(pedidos.size()));
    ligarSatDoMercado();
    const Desfecho d = decidirNaTela(acao, false, p.second, sorte(2));
    desligarSatDoMercado();
    return d;
}

// The courier payment screen of the station cashier's open session: the
// courier back with what he collected (her deliveries still out settled
// first), chosen, and paid what the screen offers when it lets her.
DiaAleatorio::Desfecho DiaAleatorio::pagarEntregador(QString *acao)
{
    const int sessao = sessaoAberta(gIdUsuario);
    if (sessao == 0) {
        *acao = QStringLiteral("paga o entregador: caixa de %1 fechado").arg(gUsername);
        return Desfecho();
    }
    *acao = QStringLiteral("%1 paga o entregador").arg(gUsername);
    // Every delivery of his she sent out today, whichever step did.
    QSqlQuery fora(QStringLiteral("select id_pedido from pedido where id_entrega=%1 and (status=8 or (status=8192"
                                  " and oldstatus=8)) and id_caixa=%2 and %3")
                       .arg(kEntregador)
                       .arg(gIdUsuario)
                       .arg(deHoje()));
    QList<int> naRua;
    while (fora.next())
        naRua << fora.value(0).toInt();
    for (int idPedido : qAsConst(naRua)) {
        *acao += QStringLiteral(", acerta antes o pedido %1").arg(idPedido);
        const Desfecho acertado = naVenda(idPedido, false, acao);
        if (acertado.tipo == Desfecho::Recusado && acertado.texto.startsWith(QLatin1Char('!')))
            return acertado;
    }
    const qint64 inicio = m_db.valor(QStringLiteral("select hor_abertura from fechamentocaixa"
                                                    " where id_fechacaixa=%1").arg(sessao)).toLongLong();
    Atendente a;
    const QString antes = impressao();
    PagtoEntregador tela;
    tela.LerValorEntrega(nullptr, inicio);
    tela.show();
    auto *lista = filho<QTableView>(&tela, "tableView_entregador");
    int linha = -1;
    for (int r = 0; r < lista->model()->rowCount(); ++r)
        if (lista->model()->index(r, 0).data().toInt() == kEntregador)
            linha = r;
    if (linha < 0) {
        *acao += QStringLiteral(": não listado");
        return Desfecho();
    }
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, Qt::NoModifier,
                      lista->visualRect(lista->model()->index(linha, 1)).center());
    a.esperar();
    // What the screen offers: the deliveries it pays and the amount.
    const QAbstractItemModel *entregas = filho<QTableView>(&tela, "tableView_entregas")->model();
    QList<int> oferecidas;
    for (int r = 0; entregas && r < entregas->rowCount(); ++r)
        if (entregas->index(r, 5).data().toInt() == 0)
            oferecidas << entregas->index(r, 0).data().toInt();
    QString valor = textoDe(&tela, "label_valor");
    const qint64 oferecido = centavos(valor.remove(QStringLiteral("R$")).trimmed().toDouble());
    *acao += QStringLiteral(": %1 (entregas %2)").arg(textoDe(&tela, "label_valor"), textoDe(&tela, "label_numentregas"));
    auto *pagar = filho<QPushButton>(&tela, "pushButton_pagamento");
    if (!pagar->isEnabled()) {
        *acao += QStringLiteral(", botão desligado");
        return desfecho(a, antes, false);
    }
    const int ultimo = m_db.valor(QStringLiteral("select coalesce(max(id_pagtoentregador), 0) from pagtoentregador")).toInt();
    QTest::mouseClick(pagar, Qt::LeftButton);
    a.esperar();
    QSqlQuery pago(QStringLiteral("select id_pagtoentregador, valor from pagtoentregador where id_pagtoentregador>%1"
                                  " and id_entregador=%2").arg(ultimo).arg(kEntregador));
    const bool pagou = pago.next();
    const Desfecho d = desfecho(a, antes, pagou);
    if (!pagou)
        return d;
    const int idPagamento = pago.value(0).toInt();
    const qint64 escrito = centavos(pago.value(1).toDouble());
    std::sort(oferecidas.begin(), oferecidas.end());
    const QString pagas = m_db.valor(QStringLiteral("select coalesce(group_concat(id_pedido order by id_pedido), '')"
                                                    " from pagtoentregador_pedido where id_pagtoentregador=%1")
                                         .arg(idPagamento)).toString();
    QStringList esperadas;
    for (int id : oferecidas)
        esperadas << QString::number(id);
    if (pagas != esperadas.join(QLatin1Char(',')) || escrito != oferecido)
        m_erroEntregador = QStringLiteral("[entregador:pago] pagamento %1: a tela oferecia %2 pelas entregas %3;"
                                          " gravou %4 pelas entregas %5")
                               .arg(idPagamento)
                               .arg(dinheiro(reais(oferecido)), esperadas.join(QLatin1Char(',')),
                                    dinheiro(reais(escrito)), pagas);
    for (int id : qAsConst(oferecidas)) {
        if (m_entregasPagas.contains(id) && m_erroEntregador.isEmpty())
            m_erroEntregador = QStringLiteral("[entregador:uma vez] a entrega do pedido %1, paga no pagamento %2,"
                                              " é paga de novo no pagamento %3")
                                   .arg(id)
                                   .arg(m_entregasPagas.value(id))
                                   .arg(idPagamento);
        m_entregasPagas.insert(id, idPagamento);
    }
    return d;
}
