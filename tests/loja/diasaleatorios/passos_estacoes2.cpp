// A second station from a stale picture, further: the store's cancel of an
// order at one station while the other changes its payment or closes its
// table, either written first and the other pressed on a screen opened
// before it (and now and then tried while the first's transaction holds the
// order's row); and an order of the online service accepted on two incoming
// orders screens opened before either acceptance, for a table or not, now
// and then across midnight, the stale one accepting or rejecting it. The
// second action is refused with what happened and writes nothing, or it is
// written on top of the first and the money still adds up; the order takes its stock and its coupon once.

#include "diaaleatorio.h"

#include "atendente.h"

#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "data/queryutility_leiturapedidos.h"
#include "online/importacaoonline.h"
#include "online/pedidoonline.h"
#include "orders/showorder.h"
#include "support/fechamentofixture.h"
#include "support/filho.h"
#include "support/pedidosonlinefixture.h"
#include "support/respostasdialogos.h"
#include "support/servidorhttp.h"
#include "support/telapedidoonline.h"
#include "support/testdatabase.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTest>

namespace {

// The orders list the viewer reads its order from: it outlives the viewer.
struct ListaDoVisor {
    QSqlQueryModel m_modelo;
};

// The order viewer as a cashier opens it from the orders list; a change of
// payment answers its split dialog with one payment of what it asks, in
// `modo`.
class Visor : private ListaDoVisor, public ShowOrder
{
public:
    explicit Visor(int idPedido)
    {
        QSqlQuery q(QStringLiteral("select coalesce(horario, 0) from pedido where id_pedido=%1").arg(idPedido));
        const QDate dia = q.next() ? QDateTime::fromSecsSinceEpoch(q.value(0).toLongLong()).date()
                                   : Relogio::agora().date();
        QueryUtility::LerPedidos(0xFFFF, QString(), QString(), QString(), QString::number(idPedido), 255,
                                 QDateTime(dia.addDays(-1), QTime(0, 0)).toSecsSinceEpoch(),
                                 Relogio::agora().addDays(1).toSecsSinceEpoch(), &m_modelo, false);
        if (m_modelo.rowCount() != 1)
            return;
        IniciarTela(nullptr, m_modelo.index(0, 0), &m_modelo, QString(), QString(), nullptr);
        show();
        aberto = true;
    }

    bool aberto = false;
    int modo = 1;
    QList<double> pedidos;

protected:
    PagamentoDividido dividirPagamento(double total) override
    {
        pedidos << total;
        PagamentoDividido p;
        p.numPagamentos = 1;
        p.modoPagto = modo;
        p.valores = {total};
        p.trocos = {modo == 1 ? total : 0.0};
        p.modos = {modo};
        p.bandeiras = {modo == 2 ? 1 : 0};
        p.idCaixa = {gIdUsuario};
        p.datas = {Relogio::agoraSegundos()};
        return p;
    }
};

qint64 centavosDe(const QString &sql)
{
    QSqlQuery q;
    return q.exec(sql) && q.next() ? centavos(q.value(0).toDouble()) : -999999;
}

int statusDe(int idPedido)
{
    QSqlQuery q(QStringLiteral("select status from pedido where id_pedido=%1").arg(idPedido));
    return q.next() ? q.value(0).toInt() : -1;
}

bool disseAlgo(const Atendente &a)
{
    for (const QString &j : a.janelas())
        if (j.startsWith(QLatin1String("QMessageBox")))
            return true;
    return false;
}

} // namespace

DiaAleatorio::Desfecho DiaAleatorio::deDuasEstacoes(QString *acao)
{
    return sorte(5) < 3 ? cancelarContraOutraEstacao(acao) : aceitarOnlineDeDuasTelas(acao);
}

DiaAleatorio::Desfecho DiaAleatorio::cancelarContraOutraEstacao(QString *acao)
{
    const bool fechar = sorte(2) == 0;
    int idPedido = 0, mesa = 0;
    if (fechar) {
        const QMap<int, int> abertas = mesasAbertas();
        if (abertas.isEmpty()) {
            *acao = QStringLiteral("cancela e fecha a conta em duas estações: nenhuma mesa");
            return Desfecho();
        }
        mesa = abertas.keys().at(sorte(abertas.size()));
        idPedido = m_mesas->index(abertas.value(mesa), 4).data().toInt();
    } else {
        // Orders with money, not on an account; the marketplace's have steps
        // of their own.
        QSqlQuery q(QStringLiteral(
            "select p.id_pedido from pedido p where p.status not in (0, 32, 128, 4096, 8192, 32384)"
            " and p.pagamento<>64 and coalesce(p.correlationid, '')='' and exists (select 1 from"
            " formapagto f where f.id_pedido=p.id_pedido and f.valor>0) order by p.id_pedido"));
        QList<int> pedidos;
        while (q.next())
            pedidos << q.value(0).toInt();
        if (pedidos.isEmpty()) {
            *acao = QStringLiteral("cancela e altera o pagamento em duas estações: nenhum pedido");
            return Desfecho();
        }
        idPedido = pedidos.at(sorte(pedidos.size()));
    }
    const bool cancelaAntes = sorte(2) == 0;
    // Now and then the second is pressed while the first's save holds the
    // order's row (the program's own wait, a few seconds: rarely).
    const bool presa = sorte(4) == 0;
    const int segunda = sorte(2), primeira = 1 - segunda;
    const QString outra = fechar ? QStringLiteral("fecha a mesa %1").arg(mesa)
                                 : QStringLiteral("altera o pagamento");
    *acao = QStringLiteral("pedido %1: %2 no %3, depois %4 no %5 da tela aberta antes")
                .arg(idPedido)
                .arg(cancelaAntes ? QStringLiteral("cancela") : outra, m_estacoes[primeira].host,
                     cancelaAntes ? outra : QStringLiteral("cancela"), m_estacoes[segunda].host);

    // Each action on its own screen: the cancel and the change of payment in
    // the order viewer, the closing in the table's bill.
    const auto abrir = [&](bool cancela, std::unique_ptr<Visor> *visor, std::unique_ptr<FechamentoTeste> *conta) {
        if (cancela || !fechar) {
            visor->reset(new Visor(idPedido));
            return (*visor)->aberto;
        }
        *conta = abrirConta(mesa);
        return *conta && (*conta)->pronta();
    };
    // What the cashier does on it; the drawers follow at her station.
    const auto agir = [&](bool cancela, Visor *visor, std::unique_ptr<FechamentoTeste> conta, QString *texto) {
        Atendente a;
        const QString antes = impressao();
        Desfecho d;
        if (cancela) {
            a.quando(QStringLiteral("PassWord"), digitarSenha(QStringLiteral("bia"), QStringLiteral("gerente1")));
            auto *botao = filho<QPushButton>(visor, "pushButton_cancelar");
            if (botao->isEnabled())
                QTest::mouseClick(botao, Qt::LeftButton);
            d = desfecho(a, antes, false);
        } else if (fechar) {
            d = fecharConferindo(mesa, antes, a, texto, std::move(conta));
        } else {
            // As "Alterar pagamento" in the order viewer: the other kind, the
            // amount the screen asks; the cashier swaps the cash herself.
            const QString linhas = QStringLiteral("from formapagto where id_pedido=%1").arg(idPedido);
            const qint64 pago = centavosDe(QStringLiteral("select coalesce(sum(valor), 0) ") + linhas);
            const qint64 emDinheiro = centavosDe(QStringLiteral("select coalesce(sum(valor), 0) ") + linhas
                                                 + QStringLiteral(" and modopagto=1"));
            visor->modo = emDinheiro > 0 ? 2 : 1;
            a.quando(QStringLiteral("PassWord"), digitarSenha(QStringLiteral("bia"), QStringLiteral("gerente1")));
            auto *botao = filho<QPushButton>(visor, "pushButton_alterarPagto");
            if (botao->isEnabled())
                QTest::mouseClick(botao, Qt::LeftButton);
            a.esperar();
            if (impressao() != antes) {
                m_gavetaDoPasso = true;
                const qint64 depois = visor->modo == 1 && !visor->pedidos.isEmpty() ? centavos(visor->pedidos.last()) : 0;
                const int sessao = sessaoAberta(gIdUsuario);
                if (sessao != 0)
                    m_gavetas[sessao] += depois - emDinheiro;
            }
            d = desfecho(a, antes, false);
            if (d.tipo == Desfecho::Feito && !visor->pedidos.isEmpty() && centavos(visor->pedidos.last()) != pago)
                d = Desfecho{Desfecho::Recusado, QStringLiteral("!a alteração pede %1, o pedido tem %2 em pagamentos")
                                                     .arg(dinheiro(visor->pedidos.last()), dinheiro(pago / 100.0))};
        }
        if (d.tipo == Desfecho::Nada && disseAlgo(a))
            d.tipo = Desfecho::Recusado;
        entregarDaGaveta(m_ditos);
        acompanharGavetas();
        m_gavetaDoPasso = false;
        return d;
    };

    // The second's screen first, then the first's.
    std::unique_ptr<Visor> visores[2];
    std::unique_ptr<FechamentoTeste> contas[2];
    entrar(segunda);
    if (!abrir(!cancelaAntes, &visores[segunda], &contas[segunda])) {
        *acao += QStringLiteral(": tela não aberta");
        return Desfecho();
    }
    entrar(primeira);
    if (!abrir(cancelaAntes, &visores[primeira], &contas[primeira])) {
        *acao += QStringLiteral(": tela não aberta");
        return Desfecho();
    }
    QString texto;
    if (presa) {
        if (m_outraEstacao.isEmpty())
            m_outraEstacao = m_db.abrirOutraConexao(QStringLiteral("dias-outra-estacao"));
        QSqlDatabase outraConexao = QSqlDatabase::database(m_outraEstacao);
        const bool travou = outraConexao.transaction()
                            && QSqlQuery(outraConexao).exec(QStringLiteral("select id_pedido from pedido"
                                                                           " where id_pedido=%1 for update")
                                                                .arg(idPedido));
        if (!travou) {
            outraConexao.rollback();
            return Desfecho{Desfecho::Recusado, QStringLiteral("!a outra estação não prendeu a linha do pedido %1")
                                                    .arg(idPedido)};
        }
        entrar(segunda);
        const QString antes = impressao();
        m_ditos.clear();
        const Desfecho preso = agir(!cancelaAntes, visores[segunda].get(), std::move(contas[segunda]), &texto);
        outraConexao.rollback();
        m_ditos.clear();
        *acao += QStringLiteral(" (antes, com a linha presa: %1 %2)")
                     .arg(QLatin1String(preso.tipo == Desfecho::Feito ? "feito" : preso.tipo == Desfecho::Nada ? "nada" : "recusado"),
                          preso.texto);
        if (preso.tipo == Desfecho::Recusado && preso.texto.startsWith(QLatin1Char('!')))
            return preso;
        if (preso.tipo == Desfecho::Feito)
            return Desfecho{Desfecho::Recusado,
                            QStringLiteral("![estações:presa] pedido %1: gravado no %2 com a linha presa pela outra estação")
                                .arg(idPedido)
                                .arg(gHostName)};
        if (impressao() == antes && preso.tipo == Desfecho::Nada)
            return Desfecho{Desfecho::Recusado,
                            QStringLiteral("![estações:presa] pedido %1: com a linha presa, o %2 nada gravou e nada disse")
                                .arg(idPedido)
                                .arg(gHostName)};
        // The cashier reopens what closed on her.
        if (cancelaAntes && fechar && !contas[segunda])
            contas[segunda] = abrirConta(mesa);
    }
    entrar(primeira);
    const Desfecho d = agir(cancelaAntes, visores[primeira].get(), std::move(contas[primeira]), &texto);
    m_ditos.clear();
    if (d.tipo == Desfecho::Recusado && d.texto.startsWith(QLatin1Char('!')))
        return d;
    const bool cancelado = cancelaAntes && d.tipo == Desfecho::Feito;
    entrar(segunda);
    const QString depois = impressao();
    if (!cancelaAntes || !fechar || contas[segunda]) {
        Desfecho r = agir(!cancelaAntes, visores[segunda].get(), std::move(contas[segunda]), &texto);
        if (r.tipo == Desfecho::Recusado && r.texto.startsWith(QLatin1Char('!')))
            return r;
        // A cancelled order's payment or bill is never written again.
        if (cancelado && (impressao() != depois || statusDe(idPedido) != 32))
            return Desfecho{Desfecho::Recusado,
                            QStringLiteral("![estações:cancelado] pedido %1, cancelado no %2: %3 da tela de antes"
                                           " no %4 gravou (status %5): %6")
                                .arg(idPedido)
                                .arg(m_estacoes[primeira].host, outra, gHostName)
                                .arg(statusDe(idPedido))
                                .arg(r.texto)};
        r.texto = d.texto + QStringLiteral(" / depois: ") + r.texto;
        if (!texto.isEmpty())
            *acao += QStringLiteral(" (") + texto + QLatin1Char(')');
        // The boxes of the step for the drawer checks are in m_ditos: the
        // first station's were handed to its drawer already.
        m_ditos.clear();
        return r;
    }
    return d;
}

DiaAleatorio::Desfecho DiaAleatorio::aceitarOnlineDeDuasTelas(QString *acao)
{
    // For a table (open or not) half the time, else delivered.
    int mesa = 0;
    if (sorte(2) == 0) {
        mesasAbertas();
        QList<int> nomeadas;
        for (int r = 0; r < m_mesas->rowCount(); ++r) {
            const QString nome = m_mesas->index(r, 11).data().toString();
            if (nome == QString::number(nome.toInt()) && nome.toInt() > 0)
                nomeadas << nome.toInt();
        }
        if (!nomeadas.isEmpty())
            mesa = nomeadas.at(sorte(nomeadas.size()));
    }
    // Placed late in the evening: the second acceptance after midnight, or
    // both.
    const int meiaNoite = sorte(3);
    const QTime hora = Relogio::agora().time();
    const bool cruza = meiaNoite != 0 && hora >= QTime(17, 0) && hora < QTime(23, 50);
    if (cruza)
        Relogio::avancar(Relogio::agora().secsTo(QDateTime(Relogio::agora().date(), QTime(23, 50 + sorte(6)))));
    const auto passarMeiaNoite = [this] {
        Relogio::avancar(Relogio::agora().secsTo(
            QDateTime(Relogio::agora().date().addDays(1), QTime(0, 1 + sorte(9)))));
        fotografarDiasEncerrados();
    };
    if (!m_online) {
        m_online.reset(new ServidorHttp);
        m_online->responder(200, R"({"status":true})");
        qputenv("PDV_ONLINE_URL", m_online->url().toUtf8());
    }
    const int qtde = 1 + sorte(3);
    const int id = 70000 + int(m_semente % 1000) * 100 + (++m_pedidosOnline);
    QJsonObject cliente = DocumentoPedidosOnline::cliente();
    cliente.insert(QStringLiteral("mesa"), mesa);
    QJsonObject cabecalho = DocumentoPedidosOnline::cabecalho(id, QString::number(6 * qtde) + QStringLiteral(".00"));
    cabecalho.insert(QStringLiteral("data"), Relogio::agoraSegundos());
    cabecalho.insert(QStringLiteral("data_limite"), Relogio::agoraSegundos() + 7200);
    DocumentoPedidosOnline doc;
    doc.pedido(cabecalho, cliente).item({QStringLiteral("105"), 1, 0, qtde, QStringLiteral("6.00")});
    // The drink's stock is kept while the step plays.
    m_db.exec(QStringLiteral("insert into estoque (id_preco, qmin, qopt, quant, controle) values (5, 0, 0, 1000, 1)"));
    const qint64 idEstoque = m_db.valor(QStringLiteral("select max(id_estoque) from estoque")).toLongLong();
    const auto semEstoque = qScopeGuard([this, idEstoque] {
        m_db.exec(QStringLiteral("delete from estoque where id_estoque=%1").arg(idEstoque));
    });
    const auto estoque = [this, idEstoque] {
        return qRound(m_db.valor(QStringLiteral("select quant from estoque where id_estoque=%1").arg(idEstoque))
                          .toDouble());
    };
    const int primeira = sorte(2);
    *acao = QStringLiteral("pedido online %1 (%2 Refrigerante, %3) em duas telas, aceito no %4 e depois no %5")
                .arg(id)
                .arg(qtde)
                .arg(mesa != 0 ? QStringLiteral("mesa %1").arg(mesa) : QStringLiteral("entrega"),
                     m_estacoes[primeira].host, m_estacoes[1 - primeira].host);
    if (!InserirPratolivrOrderJson(nullptr, 42, doc.documento()))
        return Desfecho{Desfecho::Recusado, QStringLiteral("importação recusada")};
    const int idPedido = m_db.valor(QStringLiteral("select max(id_pedido) from pedido where correlationid='%1'")
                                        .arg(id)).toInt();
    const auto cupons = [this, idPedido] {
        return m_db.valor(QStringLiteral("select count(*) from sat_venda where pedido=%1").arg(idPedido)).toInt();
    };
    // Its lines are the online service's, launched when it was placed.
    const auto lancadas = qScopeGuard([this] { registrarLancamentos(-1); });
    QStringList jaDitos;
    ligarSatDoMercado();
    const bool comSat = gSatAtivo != 0;
    const auto desligar = qScopeGuard([this, &jaDitos] { desligarSatDoMercado(jaDitos); });
    // Both screens open on the waiting order before either accepts.
    entrar(1 - primeira);
    PedidoOnline velha;
    velha.setDados(nullptr, 0);
    velha.show();
    auto *listaVelha = filho<QTableView>(&velha, "tableView_incoming");
    entrar(primeira);
    PedidoOnline tela;
    tela.setDados(nullptr, 0);
    tela.show();
    auto *lista = filho<QTableView>(&tela, "tableView_incoming");
    if (idPedido == 0 || linhaDoPedido(lista, idPedido) < 0 || linhaDoPedido(listaVelha, idPedido) < 0)
        return Desfecho{Desfecho::Recusado, QStringLiteral("!pedido %1 à espera fora da lista").arg(idPedido)};
    clicarPedido(listaVelha, idPedido);
    if (cruza && meiaNoite == 2)
        passarMeiaNoite();
    const int estoqueAntes = estoque();
    Desfecho d;
    {
        Atendente a;
        const QString antes = impressao();
        clicarPedido(lista, idPedido);
        QTest::mouseClick(filho<QPushButton>(&tela, "pushButton"), Qt::LeftButton);
        d = desfecho(a, antes, false);
    }
    const QDateTime aceite = Relogio::agora();
    entregarDaGaveta(m_ditos);
    acompanharGavetas();
    jaDitos += m_ditos;
    m_ditos.clear();
    if (d.tipo != Desfecho::Feito)
        return d;
    QStringList erros;
    const int tirado = estoqueAntes - estoque();
    if (tirado != qtde)
        erros << QStringLiteral("o aceite tirou %1 do estoque de %2 pedidos").arg(tirado).arg(qtde);
    // A delivered order's coupon at its acceptance; a table's with its bill.
    const int cupom = mesa == 0 && comSat ? 1 : 0;
    if (cupons() != cupom)
        erros << QStringLiteral("%1 cupons no aceite").arg(cupons());
    if (mesa == 0) {
        // Its money counts on the day it was accepted.
        QSqlQuery q(QStringLiteral("select coalesce(min(data), 0), coalesce(max(data), 0) from formapagto"
                                   " where id_pedido=%1").arg(idPedido));
        if (q.next() && (QDateTime::fromSecsSinceEpoch(q.value(0).toLongLong()).date() != aceite.date()
                         || QDateTime::fromSecsSinceEpoch(q.value(1).toLongLong()).date() != aceite.date()))
            erros << QStringLiteral("pagamento datado de %1, aceito em %2")
                         .arg(QDateTime::fromSecsSinceEpoch(q.value(0).toLongLong()).toString(QStringLiteral("dd/MM hh:mm")),
                              aceite.toString(QStringLiteral("dd/MM hh:mm")));
    }
    if (cruza && meiaNoite == 1)
        passarMeiaNoite();
    // Then on the other screen, from the list it showed before.
    entrar(1 - primeira);
    const QString depois = impressao();
    const int cuponsDepois = cupons(), estoqueDepois = estoque();
    // Every other order is rejected there instead, as still waiting: the
    // acceptance must stand.
    const bool rejeitar = id % 2 == 1;
    const QString depoisComo = rejeitar ? QStringLiteral("rejeitado depois") : QStringLiteral("aceito de novo");
    if (rejeitar)
        *acao += QStringLiteral(" (rejeitado no segundo)");
    const int statusAceito = statusDe(idPedido);
    Atendente b;
    bool apertado = false;
    if (linhaDoPedido(listaVelha, idPedido) >= 0) {
        clicarPedido(listaVelha, idPedido);
        if (rejeitar)
            filho<QLineEdit>(&velha, "lineEdit_motivo")->setText(QStringLiteral("cliente desistiu"));
        auto *botao = filho<QPushButton>(&velha, rejeitar ? "pushButton_rejeitar" : "pushButton");
        if (botao->isEnabled()) {
            QTest::mouseClick(botao, Qt::LeftButton);
            apertado = true;
        }
    }
    const Desfecho segunda = desfecho(b, depois, false);
    if (statusDe(idPedido) != statusAceito)
        erros << QStringLiteral("%1: status %2, era %3").arg(depoisComo).arg(statusDe(idPedido)).arg(statusAceito);
    if (impressao() != depois)
        erros << QStringLiteral("%1: linhas de dinheiro mudadas (%2)").arg(depoisComo, segunda.texto);
    if (cupons() != cuponsDepois)
        erros << QStringLiteral("%1: %2 cupons a mais").arg(depoisComo).arg(cupons() - cuponsDepois);
    if (estoque() != estoqueDepois)
        erros << QStringLiteral("%1: %2 tirados do estoque").arg(depoisComo).arg(estoqueDepois - estoque());
    if (apertado && !disseAlgo(b))
        erros << QStringLiteral("%1: nada gravado e nada dito").arg(depoisComo);
    if (!erros.isEmpty())
        return Desfecho{Desfecho::Recusado, QStringLiteral("![estações:online] pedido %1 (%2), aceito no %3 às %4: %5")
                                                .arg(idPedido)
                                                .arg(id)
                                                .arg(m_estacoes[primeira].host,
                                                     aceite.toString(QStringLiteral("dd/MM hh:mm")),
                                                     erros.join(QStringLiteral("; ")))};
    Desfecho r = d;
    r.texto += QStringLiteral(" / depois: ") + segunda.texto;
    return r;
}
