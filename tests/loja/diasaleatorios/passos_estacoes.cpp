// A second station acting from a stale picture: the incoming orders screen
// open at both stations on one waiting iFood order, accepted at one and
// then, from the list it showed before, at the other. The second acceptance
// is refused and writes nothing: no payment moved, no second coupon. And
// iFood's cancel of an accepted order polled at both stations: the one that
// finds it already cancelled by the other writes and tells nothing.

#include "diaaleatorio.h"

#include "atendente.h"

#include "core/globais.h"
#include "online/pedidoonline.h"
#include "support/filho.h"
#include "support/marketplaceifood.h"
#include "support/telapedidoonline.h"
#include "support/testdatabase.h"

#include <QPushButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

namespace {

int idDoPedidoMercado(const QString &correlationId)
{
    QSqlQuery q;
    q.prepare(QStringLiteral("select id_pedido, status from pedido where correlationid=:id"));
    q.bindValue(QStringLiteral(":id"), correlationId);
    return q.exec() && q.next() && q.value(1).toInt() == 128 ? q.value(0).toInt() : 0;
}

int statusDoPedidoMercado(const QString &correlationId)
{
    QSqlQuery q;
    q.prepare(QStringLiteral("select status from pedido where correlationid=:id"));
    q.bindValue(QStringLiteral(":id"), correlationId);
    return q.exec() && q.next() ? q.value(0).toInt() : -1;
}

// The message boxes of `janelas` that speak of money.
QStringList falasDeDinheiro(const QStringList &janelas)
{
    QStringList r;
    for (const QString &j : janelas)
        if (j.startsWith(QLatin1String("QMessageBox")) && j.contains(QLatin1String("R$")))
            r << j.section(QLatin1Char(']'), 1).trimmed().left(160);
    return r;
}

} // namespace

DiaAleatorio::Desfecho DiaAleatorio::aceitarDeDuasTelas(QString *acao)
{
    QList<int> espera;
    for (int i = 0; i < m_mercado.size(); ++i)
        if (!m_mercado.at(i).desistido && idDoPedidoMercado(m_mercado.at(i).id) != 0)
            espera << i;
    if (espera.isEmpty()) {
        *acao = QStringLiteral("iFood em duas telas: nenhum pedido à espera");
        return Desfecho();
    }
    const QString alvo = m_mercado.at(espera.at(sorte(espera.size()))).id;
    const int idPedido = idDoPedidoMercado(alvo);
    const int primeira = sorte(2);
    // The screen answers iFood at the station deciding, as at the store.
    const QString estacaoIfood = gIfoodHost;
    const auto devolverEstacao = qScopeGuard([estacaoIfood] { gIfoodHost = estacaoIfood; });
    // The device's check reads every box of the step, those of the first
    // station's drawer as well.
    QStringList jaDitos;
    ligarSatDoMercado();
    const auto desligar = qScopeGuard([this, &jaDitos] { desligarSatDoMercado(jaDitos); });
    // The other station's screen, opened first, its order clicked.
    entrar(1 - primeira);
    const QString outraEstacao = gHostName;
    PedidoOnline velha;
    velha.setDados(nullptr, 0);
    velha.show();
    auto *listaVelha = filho<QTableView>(&velha, "tableView_incoming");
    if (linhaDoPedido(listaVelha, idPedido) < 0)
        return Desfecho{Desfecho::Recusado,
                        QStringLiteral("!pedido %1 à espera fora da lista da tela").arg(idPedido)};
    clicarPedido(listaVelha, idPedido);
    // Accepted at this station.
    entrar(primeira);
    QString aceite;
    const Desfecho d = decidirNaTela(&aceite, true, alvo);
    *acao = QStringLiteral("%1 no %2, depois na tela aberta antes no %3").arg(aceite, gHostName, outraEstacao);
    if (d.tipo != Desfecho::Feito)
        return d;
    entregarDaGaveta(m_ditos);
    acompanharGavetas();
    jaDitos += m_ditos;
    m_ditos.clear();
    // Then at the other station, from the list it showed before.
    entrar(1 - primeira);
    gIfoodHost = gHostName;
    const QString depois = impressao();
    const auto cupons = [this, idPedido] {
        return m_db.valor(QStringLiteral("select count(*) from sat_venda where pedido=%1").arg(idPedido)).toInt();
    };
    const int cuponsAntes = cupons();
    Atendente b;
    if (linhaDoPedido(listaVelha, idPedido) >= 0) {
        clicarPedido(listaVelha, idPedido);
        auto *aceitar = filho<QPushButton>(&velha, "pushButton");
        if (aceitar->isEnabled())
            QTest::mouseClick(aceitar, Qt::LeftButton);
    }
    b.esperar();
    const Desfecho segunda = desfecho(b, depois, false);
    if (impressao() != depois || cupons() != cuponsAntes)
        return Desfecho{Desfecho::Recusado,
                        QStringLiteral("![estações:aceite] o pedido %1, já aceito no %2, aceito de novo no %3"
                                       " da lista de antes: %4 cupons a mais, linhas de dinheiro mudadas: %5 (%6)")
                            .arg(idPedido)
                            .arg(m_estacoes[primeira].host, gHostName)
                            .arg(cupons() - cuponsAntes)
                            .arg(impressao() != depois ? QStringLiteral("sim") : QStringLiteral("não"),
                                 segunda.texto)};
    Desfecho r = d;
    r.texto += QStringLiteral(" / depois: ") + segunda.texto;
    return r;
}

DiaAleatorio::Desfecho DiaAleatorio::cancelarEmDuasEstacoes(QString *acao)
{
    QList<int> aceitos;
    for (int i = 0; i < m_mercado.size(); ++i) {
        const int st = statusDoPedidoMercado(m_mercado.at(i).id);
        if (!m_mercado.at(i).desistido && st > 0 && st != 128 && st != 4096 && st != 8192 && st != 32
            && st != 32384)
            aceitos << i;
    }
    if (aceitos.isEmpty()) {
        *acao = QStringLiteral("iFood cancela em duas estações: nenhum pedido aceito de pé");
        return Desfecho();
    }
    PedidoMercado &m = m_mercado[aceitos.at(sorte(aceitos.size()))];
    // iFood tells each station that polls: an event for each.
    QByteArray eventos[2];
    for (QByteArray &e : eventos) {
        e = eventoIfoodPos(QStringLiteral("ev-%1").arg(++m_eventos), QStringLiteral("CANCELLED"), m.id);
        m.eventos << e;
    }
    const int primeira = sorte(2);
    const bool presa = sorte(2) == 0;
    // The device's check reads every box of the step, those of the first
    // station's drawer as well.
    QStringList jaDitos;
    ligarSatDoMercado();
    const auto desligar = qScopeGuard([this, &jaDitos] { desligarSatDoMercado(jaDitos); });
    // Polled at a station, whose cashier then opens the incoming orders
    // screen that tells what the cancel gave back.
    const auto sondarEAbrir = [this](Atendente &a, const QByteArray &e) {
        sondarMercado({e});
        PedidoOnline tela;
        tela.setDados(nullptr, 0);
        tela.show();
        a.esperar();
    };
    *acao = QStringLiteral("iFood: CANCELLED do pedido %1").arg(m.id);
    // Half the time the second station polls first, while the first one's
    // cancel holds the order's row past the lock wait.
    if (presa) {
        entrar(1 - primeira);
        Atendente a;
        const QString antes = impressao();
        const int idPedido = m_db.valor(QStringLiteral("select id_pedido from pedido where correlationid='%1'")
                                            .arg(m.id)).toInt();
        if (!sondarComLinhaPresa(idPedido, {eventos[1]}))
            return Desfecho{Desfecho::Recusado, QStringLiteral("!a outra estação não prendeu a linha do pedido %1")
                                                    .arg(m.id)};
        *acao += QStringLiteral(" sondado no %1 com a linha presa,").arg(gHostName);
        if (impressao() != antes) {
            // Written then after all (the row freed in time): as a first poll.
            *acao += QStringLiteral(" e gravado");
            return desfecho(a, antes, false);
        }
        a.esperar();
        entregarDaGaveta(a.janelas());
        jaDitos += a.janelas();
    }
    entrar(primeira);
    *acao += QStringLiteral(" sondado no %1").arg(gHostName);
    Desfecho d;
    {
        Atendente a;
        const QString antes = impressao();
        sondarEAbrir(a, eventos[0]);
        d = desfecho(a, antes, false);
    }
    entregarDaGaveta(m_ditos);
    acompanharGavetas();
    jaDitos += m_ditos;
    m_ditos.clear();
    // Then the other station's own event of that cancel.
    entrar(1 - primeira);
    *acao += QStringLiteral(" e no %1").arg(gHostName);
    Atendente b;
    const QString depois = impressao();
    sondarEAbrir(b, eventos[1]);
    const Desfecho segunda = desfecho(b, depois, false);
    const QStringList ditos = falasDeDinheiro(b.janelas());
    if (impressao() != depois || !ditos.isEmpty())
        return Desfecho{Desfecho::Recusado,
                        QStringLiteral("![estações:sondagem] o cancelamento do pedido %1, já feito no %2, sondado"
                                       " no %3: %4; disse: %5")
                            .arg(m.id, m_estacoes[primeira].host, gHostName,
                                 impressao() != depois ? QStringLiteral("gravou") : QStringLiteral("nada gravou"),
                                 ditos.join(QStringLiteral(" / ")))};
    Desfecho r = d;
    r.texto += QStringLiteral(" / depois: ") + segunda.texto;
    return r;
}
