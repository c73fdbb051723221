// The marketplace's orders and events, through iFood's stand-in (its older
// POS API, the one that sends a customer's cancellation request): orders
// placed, accepted on the incoming orders screen, requests and cancels from
// iFood, the store's decision on a request either way; iFood sends again
// every event not acknowledged, as it does, and sometimes one twice or a
// pair out of order.

#include "diaaleatorio.h"

#include "atendente.h"

#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "ifood/eventoscancelamento.h"
#include "ifood/polling.h"
#include "online/pedidoonline.h"
#include "support/filho.h"
#include "support/marketplaceifood.h"
#include "support/servidorhttp.h"
#include "support/telapedidoonline.h"
#include "support/testdatabase.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSet>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

// The request's path is compared as it arrives, not decoded, so the colon stays written as %3A.
const QByteArray kEventos = "/v2.0/events%3Apolling";
const QByteArray kAck = "/v1.0/events/acknowledgment";
const char kToken[] = "tk-dias";

struct ItemMercado {
    const char *codigo;
    double preco;
};
// The catalogue's price codes (cardapiovenda.h): a pizza and the drink.
const ItemMercado kItensMercado[] = {{"101", 40}, {"105", 6}};

// An order's state as one line, with the payments sorted by id so that two readings of the same
// rows give equal text. conferirRepeticao() compares these lines whole; the steps cut out the
// status with section(' ', 2, 3), which takes "status 8192/4" from "pedido 7 status 8192/4
// pagamentos ()". An order not in the database gives "-".
QString situacao(const QString &correlationId)
{
    QSqlQuery q;
    q.prepare(QStringLiteral(
        "select p.id_pedido, p.status, p.oldstatus, (select group_concat(concat_ws(':', f.id_formapagto,"
        " f.valor, f.modopagto, f.id_caixa, f.data) order by f.id_formapagto separator ' ') from"
        " formapagto f where f.id_pedido=p.id_pedido) from pedido p where p.correlationid=:id"));
    q.bindValue(QStringLiteral(":id"), correlationId);
    if (!q.exec() || !q.next())
        return QStringLiteral("-");
    return QStringLiteral("pedido %1 status %2/%3 pagamentos (%4)")
        .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString());
}

int idDoPedido(const QString &correlationId)
{
    QSqlQuery q;
    q.prepare(QStringLiteral("select id_pedido from pedido where correlationid=:id"));
    q.bindValue(QStringLiteral(":id"), correlationId);
    return q.exec() && q.next() ? q.value(0).toInt() : 0;
}

// Gives -1 for an order the database does not have, so that the tests for st > 0, 128 or 8192 pass
// it over.
int statusDe(const QString &correlationId)
{
    QSqlQuery q;
    q.prepare(QStringLiteral("select status from pedido where correlationid=:id"));
    q.bindValue(QStringLiteral(":id"), correlationId);
    return q.exec() && q.next() ? q.value(0).toInt() : -1;
}

} // namespace

void DiaAleatorio::prepararMercado()
{
    m_ifood.reset(new MarketplaceIfood);
    limparGlobaisIfood();
    gVersaoApiIfood = QStringLiteral("3");
    gIfoodAtivo = true;
    gStatusIfood = QStringLiteral("AVAILABLE");
    gIfoodToken = QString::fromLatin1(kToken);
    gTempoEntrega = 40;
    gTempoBalcao = 15;
    // The answers are read from m_pendentes and m_mercado at the time of each request, so an order
    // or event added later is served without registering anything again. What matches no branch
    // gets 202 with an empty object.
    m_ifood->pos.responderCom([this](const ServidorHttp::Pedido &p) {
        ServidorHttp::Resposta r;
        r.status = 202;
        r.corpo = "{}";
        const QByteArray caminho = p.caminho.split('?').first();
        if (p.metodo == "GET" && caminho == kEventos) {
            QList<QByteArray> eventos;
            for (const auto &e : qAsConst(m_pendentes))
                eventos << e.second;
            r.status = 200;
            r.corpo = listaJson(eventos);
        } else if (p.metodo == "GET" && caminho.startsWith("/v3.0/orders/")) {
            // The 13 characters of "/v3.0/orders/" are cut off and the rest is the order's id; an
            // id not in m_mercado gets 404.
            const QString id = QString::fromUtf8(caminho.mid(13));
            r.status = 404;
            for (const PedidoMercado &m : qAsConst(m_mercado))
                if (m.id == id) {
                    r.status = 200;
                    r.corpo = m.json;
                }
        } else if (caminho == "/oauth/token") {
            r.status = 200;
            r.corpo = QByteArray(R"({"access_token":")") + kToken + R"(","expires_in":21600})";
        }
        return r;
    });
    prepararMerchant();
}

// One poll of iFood. `mais` goes out with this poll only: its copies join m_pendentes without an
// id, and the saved list is put back afterwards, so they are not sent again at the next one.
void DiaAleatorio::sondarMercado(const QList<QByteArray> &mais)
{
    const QList<QPair<QString, QByteArray>> guardados = m_pendentes;
    for (const QByteArray &e : mais)
        m_pendentes << qMakePair(QString(), e);
    iFood_Pooling(nullptr, QString::fromLatin1(kToken));
    m_pendentes = guardados;
    // iFood forgets what was acknowledged, and a PLACED once the order is
    // reported integrated.
    const QList<ServidorHttp::Pedido> acks = m_ifood->pos.pedidosEm("POST", kAck);
    // Only the acknowledgments from m_acksVistos on are read, as the earlier ones were dealt with
    // by earlier polls. Each is an array of objects whose ids tell which events to drop.
    QSet<QString> quitados;
    for (int i = m_acksVistos; i < acks.size(); ++i)
        for (const QJsonValue &v : MarketplaceIfood::json(acks.at(i)).array())
            quitados << v.toObject().value(QStringLiteral("id")).toString();
    m_acksVistos = acks.size();
    // From the end backwards, because removeAt() shifts the entries after the one removed. An
    // event that is neither acknowledged nor integrated stays and goes out again at the next poll.
    for (int i = m_pendentes.size() - 1; i >= 0; --i) {
        const QJsonObject e = objetoJson(m_pendentes.at(i).second);
        const QString id = e.value(QStringLiteral("correlationId")).toString();
        const bool integrado =
            e.value(QStringLiteral("code")).toString() == QLatin1String("PLACED")
            && !m_ifood->pos.pedidosEm("POST", QStringLiteral("/v1.0/orders/%1/statuses/integration")
                                                   .arg(id).toUtf8()).isEmpty();
        if (quitados.contains(m_pendentes.at(i).first) || integrado)
            m_pendentes.removeAt(i);
    }
}

// Shares out the steps by one draw from 0 to 99: 28 % new orders, 14 % acceptances, 16 %
// customers' requests, 16 % answers to them, 14 % cancels and 12 % pairs. std::all_of is true for
// an empty list, so the first step places an order, and so does one where every order was given
// up.
DiaAleatorio::Desfecho DiaAleatorio::passoDoMercado(QString *acao)
{
    const int s = sorte(100);
    const bool nenhum = std::all_of(m_mercado.cbegin(), m_mercado.cend(),
                                    [](const PedidoMercado &m) { return m.desistido; });
    if (nenhum || s < 28)
        return novoPedidoMercado(acao);
    if (s < 42)
        return decidirNaTela(acao, true);
    if (s < 58)
        return eventoMercado(acao, QStringLiteral("CANCELLATION_REQUESTED"));
    if (s < 74)
        return decidirNaTela(acao, false);
    if (s < 88)
        return eventoMercado(acao, QStringLiteral("CANCELLED"));
    return eventoMercado(acao, QStringLiteral("PAR"));
}

// Builds an order, has it delivered by a poll or through the merchant API, and may accept it on
// the screen. m_mercadoEmDinheiro, set by desistenciaEmDinheiro(), forces cash, no iFood fee and
// the acceptance of this very order.
DiaAleatorio::Desfecho DiaAleatorio::novoPedidoMercado(QString *acao)
{
    PedidoMercado m;
    m.id = QStringLiteral("mk-%1-%2").arg(m_semente).arg(m_mercado.size() + 1);
    // sorte() comes first, so the draw is spent whether or not cash is forced; the same goes for
    // `aceitar` below.
    m.dinheiro = sorte(3) != 0 || m_mercadoEmDinheiro;
    QJsonArray itens;
    double total = 0;
    QStringList nomes;
    for (int i = 0, n = 1 + sorte(2); i < n; ++i) {
        const ItemMercado &item = kItensMercado[sorte(2)];
        const int qtde = 1 + sorte(2);
        itens.append(QJsonObject{{"externalCode", item.codigo},
                                 {"quantity", QString::number(qtde)},
                                 {"price", QString::number(item.preco)}});
        total += qtde * item.preco;
        nomes << QStringLiteral("%1×%2").arg(qtde).arg(QLatin1String(item.codigo));
    }
    const QJsonObject pedido{
        {"id", m.id},
        {"shortReference", QString::number(m_mercado.size() + 1)},
        {"deliveryMethod", QJsonObject{{"mode", "DELIVERY"}}},
        {"customer", QJsonObject{{"name", "Rui Mercado"}}},
        {"totalPrice", total},
        {"deliveryFee", 0},
        {"payments", QJsonArray{m.dinheiro ? QJsonObject{{"code", "DIN"}, {"prepaid", false}}
                                           : QJsonObject{{"code", "CRE"}, {"prepaid", true}}}},
        {"items", itens}};
    m.json = QJsonDocument(pedido).toJson(QJsonDocument::Compact);
    // Some orders come through the merchant API with iFood's own fee (drawn
    // from a generator of their own, so older seeds keep their steps).
    std::mt19937 *gerador = m_gerador;
    m_gerador = &m_sorteTaxa;
    // Here the flag is tested first: an order forced to cash draws nothing from m_sorteTaxa and
    // keeps its POS form. About one in three of the others is rewritten with a fee.
    if (!m_mercadoEmDinheiro && sorte(3) == 0) {
        m.taxa = centavosSorteados(0.99, 4.99);
        m.json = pedidoMerchant(m, itens, total);
    }
    m_gerador = gerador;
    const QString evento = QStringLiteral("ev-%1").arg(++m_eventos);
    const QByteArray e = m.taxa > 0 ? eventoIfood(evento, QStringLiteral("PLACED"), m.id)
                                    : eventoIfoodPos(evento, QStringLiteral("PLACED"), m.id);
    m.eventos << e;
    m_mercado << m;
    if (m.taxa <= 0)
        m_pendentes << qMakePair(evento, e);
    const bool aceitar = sorte(2) == 0 || m_mercadoEmDinheiro;
    *acao = QStringLiteral("iFood: pedido %1 (%2, R$ %3 %4)%5%6")
                .arg(m.id, nomes.join(QLatin1Char('+')))
                .arg(total, 0, 'f', 2)
                .arg(m.dinheiro ? QStringLiteral("em dinheiro") : QStringLiteral("pago online"),
                     m.taxa > 0 ? QStringLiteral(", taxa do iFood R$ %1").arg(m.taxa, 0, 'f', 2)
                                : QString(),
                     aceitar ? QStringLiteral(", aceito na tela") : QString());
    auto a = std::make_unique<Atendente>();
    const QString antes = impressao();
    if (m.taxa > 0)
        receberPeloMerchant(e);
    else
        sondarMercado();
    Desfecho d = desfecho(*a, antes, idDoPedido(m.id) != 0);
    a.reset();
    if (aceitar && idDoPedido(m.id) != 0) {
        QString mais;
        const Desfecho aceito =
            decidirNaTela(&mais, true, m_mercadoEmDinheiro ? m.id : QString());
        d.texto += mais + QLatin1Char(' ') + aceito.texto;
        // A finding while accepting replaces the order's outcome. Otherwise only the text of the
        // acceptance is added, and the type stays that of the delivery.
        if (aceito.tipo == Desfecho::Recusado && aceito.texto.startsWith(QLatin1Char('!')))
            return aceito;
    }
    return d;
}

// An event of iFood about an order it sent: a customer's request, a cancel,
// or a pair out of order (the cancel, then the request it answers).
DiaAleatorio::Desfecho DiaAleatorio::eventoMercado(QString *acao, const QString &codigo)
{
    // Orders that can still receive an event: in the database, not cancelled (32 and 32384, the
    // statuses conferirCanceladosMercado() accepts) and not given up in desistenciaEmDinheiro(),
    // which plays their cancellation itself.
    QList<int> vivos;
    for (int i = 0; i < m_mercado.size(); ++i) {
        const int st = statusDe(m_mercado.at(i).id);
        if (st > 0 && st != 32 && st != 32384 && !m_mercado.at(i).desistido)
            vivos << i;
    }
    if (vivos.isEmpty()) {
        *acao = QStringLiteral("iFood %1: nenhum pedido de pé").arg(codigo);
        return Desfecho();
    }
    // A reference into m_mercado, so that the events added below stay with the order, where the
    // checks find them; nothing may be appended to m_mercado while it is in use.
    PedidoMercado &m = m_mercado[vivos.at(sorte(vivos.size()))];
    QStringList codigos;
    if (codigo == QLatin1String("PAR"))
        codigos << QStringLiteral("CANCELLED") << QStringLiteral("CANCELLATION_REQUESTED");
    else
        codigos << codigo;
    // Sometimes the same event twice in one poll (two stations, a lost acknowledgment).
    const bool duas = sorte(4) == 0;
    // Sometimes another station holds the order's row while the event is
    // written (from a generator of its own).
    std::mt19937 *gerador = m_gerador;
    m_gerador = &m_sorteTrava;
    const bool presa = sorte(4) == 0;
    m_gerador = gerador;
    QList<QByteArray> mais;
    // Each code gets an id of its own, but a repeat in `mais` is the same bytes with the same id:
    // a pair sent twice reaches the poll as ev-8, ev-9, ev-8, ev-9. The entries in m_pendentes
    // last until acknowledged, the repeats for one poll.
    for (const QString &c : qAsConst(codigos)) {
        const QString evento = QStringLiteral("ev-%1").arg(++m_eventos);
        const QByteArray e = eventoIfoodPos(evento, c, m.id);
        m.eventos << e;
        m_pendentes << qMakePair(evento, e);
        if (duas)
            mais << e;
    }
    *acao = QStringLiteral("iFood: %1 do pedido %2 (%3)%4")
                .arg(codigos.join(QStringLiteral(" e ")), m.id,
                     situacao(m.id).section(QLatin1Char(' '), 2, 3),
                     duas ? QStringLiteral(", duas vezes") : QString());
    if (presa)
        *acao += QStringLiteral(", com a linha do pedido presa por outra estação");
    auto a = std::make_unique<Atendente>();
    const QString antes = impressao();
    // Without the row held, one poll delivers the events; with it held, sondarComLinhaPresa()
    // polls twice. If the lock could not be taken, the case was not exercised at all, and that is
    // reported as a finding.
    if (!presa)
        sondarMercado(mais);
    else if (!sondarComLinhaPresa(idDoPedido(m.id), mais))
        return Desfecho{Desfecho::Recusado, QStringLiteral("!a outra estação não prendeu a linha do pedido %1")
                                                .arg(m.id)};
    // The cashier opens the incoming orders screen, which tells what iFood's
    // cancels gave back.
    {
        PedidoOnline tela;
        tela.setDados(nullptr, 0);
        tela.show();
        a->esperar();
    }
    // Half the time the cashier answers a customer's request at once, either
    // way (else at a later step, after midnight or a sign-off maybe).
    if (codigos.contains(QStringLiteral("CANCELLATION_REQUESTED")) && statusDe(m.id) == 8192
        && sorte(2) == 0) {
        Desfecho feito = desfecho(*a, antes, false);
        // The screen's own cashier answers its boxes, and only she.
        a.reset();
        QString mais;
        // No order is named, so the answer may go to another one that also waits at 8192.
        const Desfecho decidido = decidirNaTela(&mais, false);
        *acao += QStringLiteral(", e ") + mais;
        if (decidido.tipo == Desfecho::Recusado && decidido.texto.startsWith(QLatin1Char('!')))
            return decidido;
        feito.texto += QLatin1Char(' ') + decidido.texto;
        return feito;
    }
    return desfecho(*a, antes, false);
}

// The store decides on the incoming orders screen: accepts a waiting order,
// or answers a customer's cancellation request ("Sim" cancels, "Não" denies).
DiaAleatorio::Desfecho DiaAleatorio::decidirNaTela(QString *acao, bool aceitarPedido,
                                                   const QString &alvo, int resposta)
{
    // 128 is an order waiting for acceptance and 8192 one whose customer asked to cancel. With
    // `alvo` only that order counts, even if marked as given up; that is how
    // desistenciaEmDinheiro() reaches its own.
    QList<int> candidatos;
    for (int i = 0; i < m_mercado.size(); ++i) {
        const int st = statusDe(m_mercado.at(i).id);
        const bool escolhido = alvo.isEmpty() ? !m_mercado.at(i).desistido : m_mercado.at(i).id == alvo;
        if (escolhido && (aceitarPedido ? st == 128 : st == 8192))
            candidatos << i;
    }
    if (candidatos.isEmpty()) {
        *acao = aceitarPedido ? QStringLiteral("iFood: nenhum pedido à espera")
                              : QStringLiteral("iFood: nenhum pedido de cancelamento à espera");
        return Desfecho();
    }
    const PedidoMercado &m = m_mercado.at(candidatos.at(sorte(candidatos.size())));
    const int idPedido = idDoPedido(m.id);
    // A negative `resposta` leaves the answer to chance, 0 denies and any other value agrees. When
    // an order is being accepted the result changes nothing, but the draw is spent all the same.
    const bool sim = resposta < 0 ? sorte(2) == 0 : resposta != 0;
    *acao = aceitarPedido ? QStringLiteral("aceita o pedido %1 do iFood").arg(m.id)
            : QStringLiteral("%1 o pedido de cancelamento de %2 (%3)")
                  .arg(sim ? QStringLiteral("aceita") : QStringLiteral("nega"), m.id,
                       situacao(m.id).section(QLatin1Char(' '), 2, 3));
    // The screen answers iFood only at the iFood station (else it cancels
    // nothing, and says nothing): the one deciding, for the decision.
    const QString estacaoIfood = gIfoodHost;
    gIfoodHost = gHostName;
    const auto devolverEstacao = qScopeGuard([estacaoIfood] { gIfoodHost = estacaoIfood; });
    Atendente a;
    a.negar(!aceitarPedido && !sim);
    const QString antes = impressao();
    PedidoOnline tela;
    tela.setDados(nullptr, 0);
    tela.show();
    auto *lista = filho<QTableView>(&tela, "tableView_incoming");
    // The database has the order waiting, so the screen must list it; a missing line is a finding.
    if (linhaDoPedido(lista, idPedido) < 0)
        return Desfecho{Desfecho::Recusado, QStringLiteral("!pedido %1 (%2) fora da lista da tela")
                                                .arg(idPedido)
                                                .arg(statusDe(m.id))};
    clicarPedido(lista, idPedido);
    if (!aceitarPedido)
        filho<QLineEdit>(&tela, "lineEdit_motivo")->setText(QStringLiteral("cliente desistiu"));
    // pushButton_rejeitar serves both answers to a request; what `a` was told by negar() decides
    // between them.
    auto *botao = filho<QPushButton>(&tela, aceitarPedido ? "pushButton" : "pushButton_rejeitar");
    if (!botao->isEnabled())
        return desfecho(a, antes, false);
    QTest::mouseClick(botao, Qt::LeftButton);
    return desfecho(a, antes, false);
}

// An order paid in cash at the door, accepted at the screen (so counted in
// this station's open session); its customer asks to cancel and the store
// agrees at once: what the box tells the cashier to give back leaves her
// drawer.
DiaAleatorio::Desfecho DiaAleatorio::desistenciaEmDinheiro(QString *acao)
{
    // The flag is meant for this one order; left set, it would force cash and acceptance on the
    // later ones too.
    m_mercadoEmDinheiro = true;
    const auto semForcar = qScopeGuard([this] { m_mercadoEmDinheiro = false; });
    Desfecho d = novoPedidoMercado(acao);
    m_mercadoEmDinheiro = false;
    if (d.tipo == Desfecho::Recusado && d.texto.startsWith(QLatin1Char('!')))
        return d;
    // novoPedidoMercado() has just appended this order, so it is the last. Marked as given up, it
    // is left out of the random events and decisions from here on, whichever way this step ends.
    PedidoMercado &m = m_mercado.last();
    m.desistido = true;
    // No row, or a status still at 128, means the order was not accepted, so there is no cash to
    // give back.
    if (statusDe(m.id) <= 0 || statusDe(m.id) == 128) {
        *acao += QStringLiteral(", que não foi aceito");
        return d;
    }
    // Its cash is in the drawer now, before the customer gives it up.
    acompanharGavetas();
    const QString evento = QStringLiteral("ev-%1").arg(++m_eventos);
    const QByteArray e = eventoIfoodPos(evento, QStringLiteral("CANCELLATION_REQUESTED"), m.id);
    m.eventos << e;
    m_pendentes << qMakePair(evento, e);
    {
        Atendente a;
        const QString antes = impressao();
        sondarMercado();
        const Desfecho pedido = desfecho(a, antes, false);
        if (pedido.tipo == Desfecho::Recusado && pedido.texto.startsWith(QLatin1Char('!')))
            return pedido;
    }
    QString decisao;
    // Names the order and passes 1, so the store agrees without a draw.
    const Desfecho decidido = decidirNaTela(&decisao, false, m.id, 1);
    *acao += QStringLiteral("; o cliente desiste, e a loja ") + decisao;
    if (decidido.tipo == Desfecho::Recusado && decidido.texto.startsWith(QLatin1Char('!')))
        return decidido;
    d.texto += QLatin1Char(' ') + decidido.texto;
    return d;
}

// Polls while a second connection holds the order's row, then lets go and polls again. Returns
// false, with nothing polled, when the lock could not be taken.
bool DiaAleatorio::sondarComLinhaPresa(int idPedido, const QList<QByteArray> &mais)
{
    if (m_outraEstacao.isEmpty())
        m_outraEstacao = m_db.abrirOutraConexao(QStringLiteral("dias-outra-estacao"));
    QSqlDatabase outra = QSqlDatabase::database(m_outraEstacao);
    // `for update` inside a transaction keeps an InnoDB row locked until the rollback, so a write
    // to it from the store's connection has to wait.
    const bool presa = outra.transaction()
                       && QSqlQuery(outra).exec(QStringLiteral("select id_pedido from pedido"
                                                               " where id_pedido=%1 for update")
                                                    .arg(idPedido));
    if (!presa) {
        outra.rollback();
        return false;
    }
    // The lock is released only after the poll returns, so a blocked write cannot succeed by
    // waiting; one second makes it give up soon instead of sitting out the server's default. The
    // setting belongs to the session of the default connection and is restored before the second
    // poll.
    QSqlQuery().exec(QStringLiteral("set session innodb_lock_wait_timeout=1"));
    sondarMercado(mais);
    outra.rollback();
    QSqlQuery().exec(QStringLiteral("set session innodb_lock_wait_timeout=default"));
    // iFood sends again what was not acknowledged.
    sondarMercado();
    return true;
}

// Holds the store to its acknowledgments: once a CANCELLED event of an order is no longer pending,
// iFood will not send it again, so the order must be at 32 or 32384. While the event is still
// pending the order may stand, as another poll can cancel it.
QString DiaAleatorio::conferirCanceladosMercado()
{
    QSet<QString> pendentes;
    for (const auto &p : qAsConst(m_pendentes))
        pendentes << p.first;
    QStringList erros;
    for (const PedidoMercado &m : qAsConst(m_mercado)) {
        bool quitado = false;
        for (const QByteArray &e : m.eventos) {
            const QJsonObject o = objetoJson(e);
            if (o.value(QStringLiteral("code")).toString() == QLatin1String("CANCELLED")
                && !pendentes.contains(o.value(QStringLiteral("id")).toString()))
                quitado = true;
        }
        if (!quitado)
            continue;
        QSqlQuery q;
        q.prepare(QStringLiteral("select status, horario from pedido where correlationid=:id"));
        q.bindValue(QStringLiteral(":id"), m.id);
        // An order older than a day is left as it is.
        if (!q.exec() || !q.next() || q.value(1).toLongLong() < Relogio::agoraSegundos() - 86400)
            continue;
        const int status = q.value(0).toInt();
        if (status != 32 && status != 32384)
            erros << QStringLiteral("%1 (%2)").arg(m.id, situacao(m.id));
    }
    if (erros.isEmpty())
        return QString();
    return QStringLiteral("[mercado:cancelado] iFood não manda mais o cancelamento (confirmado), e o"
                          " pedido segue de pé: %1").arg(erros.join(QStringLiteral("; ")));
}

// Delivers one past event again and expects nothing to change. The poll carries the events still
// pending too, so these must have no further effect either. The comparison covers every order of
// the day, not just the one whose event is repeated.
QString DiaAleatorio::conferirRepeticao()
{
    if (m_mercado.isEmpty())
        return QString();
    std::mt19937 *gerador = m_gerador;
    m_gerador = &m_sorteRepeticao;
    // Each order has at least its PLACED event, added before it is stored, so neither list drawn
    // from here is empty.
    const PedidoMercado &m = m_mercado.at(sorte(m_mercado.size()));
    const QByteArray evento = m.eventos.at(sorte(m.eventos.size()));
    m_gerador = gerador;
    QStringList antes;
    for (const PedidoMercado &p : qAsConst(m_mercado))
        antes << situacao(p.id);
    const int avisos = EventosCancelamento::avisosPendentes();
    sondarMercado({evento});
    QStringList erros;
    for (int i = 0; i < m_mercado.size(); ++i) {
        const QString depois = situacao(m_mercado.at(i).id);
        if (depois != antes.at(i))
            erros << QStringLiteral("%1: era %2; agora %3").arg(m_mercado.at(i).id, antes.at(i), depois);
    }
    // The count is compared too, because a refund announced a second time would not show in
    // situacao().
    if (EventosCancelamento::avisosPendentes() != avisos)
        erros << QStringLiteral("devolução contada de novo: %1 aviso(s) novo(s)")
                     .arg(EventosCancelamento::avisosPendentes() - avisos);
    if (erros.isEmpty())
        return QString();
    return QStringLiteral("[mercado:repetido] o evento %1 entregue de novo (com os ainda não confirmados) mudou: %2")
        .arg(QString::fromUtf8(evento), erros.join(QStringLiteral("; ")));
}
