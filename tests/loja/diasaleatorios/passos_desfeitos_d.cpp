// A story played now and then before a step, from a generator of its own:
// both stations launch to one table in the same second. The first fills its
// cart and holds it while the second fills and saves its own, then the first
// saves. Each launch keeps its own group on the table's bill: every line it
// launched is there with its product, quantity and price, under the key its
// cart gave it, worth its price times its quantity, and no key of the bill
// holds lines of two launches.

#include "diaaleatorio.h"

#include "atendente.h"

#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "data/leituramodelo.h"
#include "data/queryutility_leiturapedidos.h"
#include "orders/itenspedido.h"
#include "support/fechamentofixture.h"
#include "support/testdatabase.h"
#include "support/vendateste.h"

#include <QSet>
#include <QSqlQuery>
#include <QSqlQueryModel>

#include <algorithm>

namespace {

// A cart line as the station holds it before its save.
struct LinhaCesta {
    int idPreco = 0;
    double qtde = 0;
    double preco = 0;
    qint64 hora = 0;
};

QList<LinhaCesta> cestaDaEstacao()
{
    QSqlQuery q;
    q.prepare(QStringLiteral("select cardapio.id_preco, cart.qde, cart.preco, cart.hora from cart"
                             " inner join cardapio on cart.id_cardapio=cardapio.id_cardapio"
                             " where cart.id_usuario=:id and cart.hostname=:host order by cart.id_cart"));
    q.bindValue(QStringLiteral(":id"), gIdUsuario);
    q.bindValue(QStringLiteral(":host"), gHostName);
    QList<LinhaCesta> linhas;
    if (q.exec())
        while (q.next())
            linhas << LinhaCesta{q.value(0).toInt(), q.value(1).toDouble(), q.value(2).toDouble(),
                                 q.value(3).toLongLong()};
    return linhas;
}

qint64 ultimaLinha()
{
    QSqlQuery q(QStringLiteral("select coalesce(max(id_pedidodetalhe), 0) from pedido_detalhe"));
    return q.next() ? q.value(0).toLongLong() : 0;
}

} // namespace

struct DiaAleatorio::CestaLancada {
    int estacao = 0;
    QList<LinhaCesta> cesta;
    qint64 desde = 0, ate = 0;   // the bill lines its save wrote: (desde, ate]
    Desfecho d;
};

QString DiaAleatorio::passosDesfeitosD()
{
    const int antes = m_historia.size();
    const QString achado = passoAntes(m_sorteCesta, 8, &DiaAleatorio::cestasNoMesmoSegundo);
    if (qEnvironmentVariableIsSet("PDV_DIAS_HISTORIA"))
        for (int i = antes; i < m_historia.size(); ++i)
            qInfo("  antes do passo %d: %s", m_numero, qPrintable(m_historia.at(i).trimmed()));
    return achado;
}

DiaAleatorio::Desfecho DiaAleatorio::cestasNoMesmoSegundo(QString *acao)
{
    const int primeira = m_atual, segunda = 1 - m_atual;
    if (m_estacoes[0].idUsuario == m_estacoes[1].idUsuario) {
        *acao = QStringLiteral("duas cestas no mesmo segundo: um só caixa nas estações");
        return Desfecho();
    }
    const int mesa = 1 + sorte(3);
    const qint64 segundo = Relogio::agoraSegundos();
    CestaLancada lancamentos[2];

    // The first fills its cart and holds it, the screen open (its cashier
    // answers its windows once she launches: one watching now would close
    // the other station's).
    std::unique_ptr<VendaTeste> vPrimeira;
    QString itensPrimeira;
    {
        Atendente a;
        vPrimeira = abrirVenda();
        itensPrimeira = encherCarrinho(1 + sorte(2));
    }
    const QString caixaPrimeira = gUsername;
    // The second, the same second, fills its own and launches it.
    entrar(segunda);
    QString itensSegunda;
    {
        Atendente a;
        auto v = abrirVenda();
        itensSegunda = encherCarrinho(1 + sorte(2));
        CestaLancada &l = lancamentos[1];
        l.estacao = segunda;
        l.cesta = cestaDaEstacao();
        l.desde = ultimaLinha();
        l.d = lancarCarrinho(mesa, a, v.get());
        l.ate = ultimaLinha();
    }
    // Then the first launches what it held.
    entrar(primeira);
    {
        CestaLancada &l = lancamentos[0];
        l.estacao = primeira;
        l.cesta = cestaDaEstacao();
        l.desde = ultimaLinha();
        Atendente a;
        l.d = lancarCarrinho(mesa, a, vPrimeira.get());
        l.ate = ultimaLinha();
    }
    vPrimeira.reset();
    registrarLancamentos(segundo);
    *acao = QStringLiteral("mesa %1 no mesmo segundo: %2 segura %3, %4 lança %5 (%6), depois %2 (%7)")
                .arg(mesa)
                .arg(caixaPrimeira, itensPrimeira, m_estacoes[segunda].usuario, itensSegunda)
                .arg(lancamentos[1].d.tipo == Desfecho::Feito ? QStringLiteral("feito") : QStringLiteral("não feito"),
                     lancamentos[0].d.tipo == Desfecho::Feito ? QStringLiteral("feito") : QStringLiteral("não feito"));
    if (Relogio::agoraSegundos() != segundo)
        return Desfecho{Desfecho::Recusado, QStringLiteral("!o relógio andou entre as duas cestas")};
    for (const CestaLancada &l : lancamentos)
        if (l.d.tipo == Desfecho::Recusado && l.d.texto.startsWith(QLatin1Char('!')))
            return l.d;
    Desfecho feito = lancamentos[0].d.tipo == Desfecho::Feito ? lancamentos[0].d : lancamentos[1].d;

    // In the order they were saved.
    const QString erro = conferirCestas(mesa, {lancamentos[1], lancamentos[0]});
    if (!erro.isEmpty())
        return Desfecho{Desfecho::Recusado, QLatin1Char('!') + erro};
    // Now and then the table pays it all at once, at either station.
    if (feito.tipo == Desfecho::Feito && sorte(3) == 0) {
        entrar(sorte(2));
        Atendente a;
        QString fechou;
        const Desfecho r = fecharConferindo(mesa, impressao(), a, &fechou);
        *acao += QStringLiteral("; %1 %2").arg(gUsername, fechou);
        if (r.tipo == Desfecho::Recusado && r.texto.startsWith(QLatin1Char('!')))
            return r;
    }
    Relogio::avancar(60 * (1 + sorte(3)));
    return feito;
}

// Each launch's lines on the table's bill as the bill reads them
// (LerItensPedido, worth what centavosLinhasPedido makes of them).
QString DiaAleatorio::conferirCestas(int mesa, const QList<CestaLancada> &lancadas)
{
    // The bill the launches went to: the one their lines are on.
    int idPedido = 0;
    for (const CestaLancada &l : lancadas) {
        if (l.ate <= l.desde)
            continue;
        QSqlQuery q(QStringLiteral("select distinct id_pedido from pedido_detalhe where id_pedidodetalhe>%1"
                                   " and id_pedidodetalhe<=%2").arg(l.desde).arg(l.ate));
        while (q.next()) {
            const int id = q.value(0).toInt();
            if (idPedido != 0 && id != idPedido)
                return QStringLiteral("[estações:cesta] mesa %1: as duas cestas do mesmo segundo em contas"
                                      " diferentes (%2 e %3)").arg(mesa).arg(idPedido).arg(id);
            idPedido = id;
        }
    }
    if (idPedido == 0)
        return QString();
    QSqlQueryModel conta;
    QueryUtility::LerItensPedido(idPedido, &conta);
    lerTodasLinhas(&conta);
    const QVector<qint64> valores = centavosLinhasPedido(&conta);
    struct NaConta {
        int linha;
        int idPreco;
        double qtde, preco;
        qint64 hora, valor;
    };
    QHash<qint64, NaConta> porId;
    QHash<qint64, QList<qint64>> porHora;
    for (int r = 0; r < conta.rowCount(); ++r) {
        const auto v = [&](int c) { return conta.index(r, c).data(); };
        const qint64 id = v(10).toLongLong();
        porId.insert(id, NaConta{r, v(16).toInt(), v(3).toDouble(), v(11).toDouble(), v(2).toLongLong(),
                                 valores.value(r)});
        porHora[v(2).toLongLong()] << id;
    }
    const auto nomeDe = [&](int idPreco) {
        return m_db.valor(QStringLiteral("select item.item_nome from preco inner join item on"
                                         " preco.id_item=item.id_item where preco.id_preco=%1").arg(idPreco)).toString();
    };
    for (const CestaLancada &l : lancadas) {
        const QString quem = QStringLiteral("mesa %1, pedido %2: a cesta de %3 (%4)")
                                 .arg(mesa)
                                 .arg(idPedido)
                                 .arg(m_estacoes[l.estacao].usuario, m_estacoes[l.estacao].host);
        QList<qint64> ids;
        for (auto it = porId.cbegin(); it != porId.cend(); ++it)
            if (it.key() > l.desde && it.key() <= l.ate)
                ids << it.key();
        std::sort(ids.begin(), ids.end());
        if (l.d.tipo != Desfecho::Feito) {
            if (!ids.isEmpty())
                return QStringLiteral("[estações:cesta] %1 não foi lançada, mas a conta tem %2 linhas dela")
                    .arg(quem).arg(ids.size());
            continue;
        }
        if (ids.size() != l.cesta.size())
            return QStringLiteral("[estações:cesta] %1 tinha %2 linhas, a conta tem %3 dela")
                .arg(quem).arg(l.cesta.size()).arg(ids.size());
        QSet<qint64> minhas(ids.cbegin(), ids.cend());
        for (int i = 0; i < ids.size(); ++i) {
            const LinhaCesta &c = l.cesta.at(i);
            const NaConta &n = porId.value(ids.at(i));
            if (n.idPreco != c.idPreco || centavos(n.qtde * 1000) != centavos(c.qtde * 1000)
                || centavos(n.preco) != centavos(c.preco) || n.hora != c.hora)
                return QStringLiteral("[estações:cesta] %1: %2 %3 a %4 (chave %5) ficou na conta como"
                                      " %6 %7 a %8 (chave %9)")
                    .arg(quem)
                    .arg(c.qtde).arg(nomeDe(c.idPreco), dinheiro(c.preco)).arg(c.hora)
                    .arg(n.qtde).arg(nomeDe(n.idPreco), dinheiro(n.preco)).arg(n.hora);
            const qint64 devido = centavos(valorLinha(c.preco, c.qtde, 1));
            if (n.valor != devido)
                return QStringLiteral("[estações:cesta] %1: %2 %3 a %4 vale %5 na conta, não %6")
                    .arg(quem)
                    .arg(c.qtde).arg(nomeDe(c.idPreco), dinheiro(c.preco))
                    .arg(dinheiro(n.valor / 100.0), dinheiro(devido / 100.0));
            for (qint64 outra : porHora.value(n.hora))
                if (!minhas.contains(outra)) {
                    const NaConta &o = porId.value(outra);
                    return QStringLiteral("[estações:cesta] %1: a chave %2 de %3 %4 junta a linha %5"
                                          " (%6 %7, de %8) ao seu grupo")
                        .arg(quem)
                        .arg(n.hora)
                        .arg(c.qtde).arg(nomeDe(c.idPreco))
                        .arg(outra)
                        .arg(o.qtde).arg(nomeDe(o.idPreco))
                        .arg(m_db.valor(QStringLiteral("select coalesce(u.username, d.id_usuario) from pedido_detalhe d"
                                                       " left join usuario u on u.id_usuario=d.id_usuario"
                                                       " where d.id_pedidodetalhe=%1").arg(outra)).toString());
                }
        }
    }
    return QString();
}
