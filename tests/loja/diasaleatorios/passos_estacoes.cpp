// A second station acting from a stale picture: the incoming orders screen
// open at both stations on one waiting iFood order, accepted at one and
// then, from the list it showed before, at the other. The second acceptance
// is refused and writes nothing: no payment moved, no second coupon.

#include "diaaleatorio.h"

#include "atendente.h"

#include "core/globais.h"
#include "online/pedidoonline.h"
#include "support/filho.h"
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
    ligarSatDoMercado();
    const auto desligar = qScopeGuard([this] { desligarSatDoMercado(); });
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
