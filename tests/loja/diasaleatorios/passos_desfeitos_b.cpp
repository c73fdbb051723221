// Two stories played now and then before a step, each from a generator of
// its own: a delivery out with the courier whose customer asks iFood to
// cancel it, settled while the request waits; and a table in the happy hour
// that pays all but a few coins and then has its cover or fee waived. And
// the check that every delivery the courier holds is on its settlement.

#include "diaaleatorio.h"

#include "atendente.h"

#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "orders/acertopedido.h"
#include "orders/linhacarrinho.h"
#include "support/fechamentofixture.h"
#include "support/filho.h"
#include "support/marketplaceifood.h"
#include "support/respostasdialogos.h"
#include "support/testdatabase.h"
#include "support/vendateste.h"

#include <QCheckBox>
#include <QMap>
#include <QSqlQuery>
#include <QTableWidget>

namespace {

const int kEntregador = 10;
const int kRefrigerante = 5;   // the drink of the happy hour, 6.00

QString deHoje()
{
    return QStringLiteral("horario>=%1").arg(QDateTime(Relogio::agora().date(), QTime(0, 0)).toSecsSinceEpoch());
}

} // namespace

void DiaAleatorio::prepararDesfeitosB()
{
    m_sorteAcerto.seed(m_semente ^ 0x5f356495u);
    m_sorteHappyHour.seed(m_semente ^ 0xb5297a4du);
}

QString DiaAleatorio::passosDesfeitosB()
{
    const int antes = m_historia.size();
    // Each drawn in turn, then the findings.
    const QString a = passoAntes(m_sorteAcerto, 6, &DiaAleatorio::acertarComPedidoDeCancelamento);
    const QString b = passoAntes(m_sorteHappyHour, 12, &DiaAleatorio::dispensarNaHappyHour);
    return achadosAntes(antes, {a, b});
}

// This station's (or the other's) delivery of today out with the courier, or
// 0; the station becomes the one whose cashier settles it.
int DiaAleatorio::entregaNaRua(int idPedido)
{
    QSqlQuery q(QStringLiteral("select id_pedido, id_caixa, correlationid from pedido where status=8 and"
                               " id_entrega=%1 and %2%3 order by id_pedido")
                    .arg(kEntregador)
                    .arg(deHoje(), idPedido != 0 ? QStringLiteral(" and id_pedido=%1").arg(idPedido) : QString()));
    QList<QPair<int, int>> naRua;
    while (q.next())
        if (m_cobrancas.contains(q.value(2).toString()))
            naRua << qMakePair(q.value(0).toInt(), q.value(1).toInt());
    for (int vez = 0; vez < 2 && !naRua.isEmpty(); ++vez) {
        const auto &p = naRua.at(sorte(naRua.size()));
        for (int e = 0; e < 2; ++e)
            if (m_estacoes[e].idUsuario == p.second) {
                entrar(e);
                return p.first;
            }
    }
    return 0;
}

DiaAleatorio::Desfecho DiaAleatorio::acertarComPedidoDeCancelamento(QString *acao)
{
    QStringList feito;
    Desfecho pior;
    const auto guardar = [&pior](const Desfecho &d) {
        if (d.tipo == Desfecho::Recusado && d.texto.startsWith(QLatin1Char('!')))
            pior = d;
        else if (!pior.texto.startsWith(QLatin1Char('!')) && d.tipo != Desfecho::Nada)
            pior = d;
    };
    int idPedido = entregaNaRua(0);
    if (idPedido == 0) {
        // One of today's still in the store goes out, or a new one first.
        const auto naLoja = [this] {
            QSqlQuery l(QStringLiteral("select id_pedido, correlationid from pedido where status in (1, 2, 4)"
                                       " and coalesce(id_entrega, 0)=0 and %1 order by id_pedido desc")
                            .arg(deHoje()));
            while (l.next())
                if (m_cobrancas.contains(l.value(1).toString()))
                    return l.value(0).toInt();
            return 0;
        };
        int pronto = naLoja();
        if (pronto == 0) {
            QString mais;
            guardar(pedidoComEntrega(&mais));
            feito << mais;
            pronto = naLoja();
        }
        if (pronto == 0) {
            *acao = feito.join(QStringLiteral("; ")) + QStringLiteral(": nenhuma entrega na loja");
            return pior;
        }
        QString mais = QStringLiteral("%1 despacha o pedido %2 com o entregador").arg(gUsername).arg(pronto);
        guardar(naVenda(pronto, true, &mais));
        feito << mais;
        idPedido = entregaNaRua(pronto);
        if (idPedido == 0) {
            *acao = feito.join(QStringLiteral("; ")) + QStringLiteral(": não saiu (ou nenhum caixa o acerta)");
            return pior;
        }
    }
    const QString id = m_db.valor(QStringLiteral("select correlationid from pedido where id_pedido=%1").arg(idPedido)).toString();
    PedidoMercado *m = nullptr;
    for (PedidoMercado &c : m_mercado)
        if (c.id == id)
            m = &c;
    if (!m) {
        *acao = feito.join(QStringLiteral("; ")) + QStringLiteral(": pedido %1 sem iFood").arg(idPedido);
        return pior;
    }
    // On his way, the customer asks iFood to cancel it.
    const QString evento = QStringLiteral("ev-%1").arg(++m_eventos);
    const QByteArray e = eventoIfoodPos(evento, QStringLiteral("CANCELLATION_REQUESTED"), m->id);
    m->eventos << e;
    m_pendentes << qMakePair(evento, e);
    feito << QStringLiteral("iFood: o cliente pede o cancelamento do pedido %1 (%2) na rua").arg(idPedido).arg(m->id);
    {
        Atendente a;
        const QString antes = impressao();
        ligarSatDoMercado();
        sondarMercado();
        desligarSatDoMercado();
        guardar(desfecho(a, antes, false));
    }
    const auto situacao = [this, idPedido] {
        return m_db.valor(QStringLiteral("select concat(status, '/', oldstatus) from pedido where id_pedido=%1")
                              .arg(idPedido)).toString();
    };
    if (situacao() != QLatin1String("8192/8")) {
        *acao = feito.join(QStringLiteral("; ")) + QStringLiteral(": ficou %1").arg(situacao());
        return pior;
    }
    // The courier is back before anyone decides it: his cashier settles it.
    QString mais = QStringLiteral("%1 acerta a entrega do pedido %2 com o pedido à espera").arg(gUsername).arg(idPedido);
    guardar(naVenda(idPedido, false, &mais));
    feito << mais + QStringLiteral(" (fica %1)").arg(situacao());
    *acao = feito.join(QStringLiteral("; "));
    Relogio::avancar(60 * (1 + sorte(3)));
    return pior;
}

// Every delivery out with the courier, its customer's cancellation request
// waiting or not, is on its cashier's settlement screen for its day: what the
// courier brings back of it is settled, never left with him untold. The
// deliveries are handed to the screen: the sales screen's delivery list
// leaves out an order whose request waits (its settlement there ends "não
// está na lista de entregas").
QString DiaAleatorio::conferirAcerto()
{
    QSqlQuery q(QStringLiteral("select id_pedido, coalesce(id_caixa, 0), horario, status from pedido where"
                               " coalesce(id_entrega, 0)<>0 and (status=8 or (status=8192 and oldstatus=8))"
                               " order by id_pedido"));
    QMap<QPair<int, qint64>, QList<int>> porCaixa;
    QStringList visto;
    while (q.next()) {
        const QDate dia = QDateTime::fromSecsSinceEpoch(q.value(2).toLongLong()).date();
        porCaixa[qMakePair(q.value(1).toInt(), QDateTime(dia, QTime(0, 0)).toSecsSinceEpoch())] << q.value(0).toInt();
        visto << QStringLiteral("%1:%2:%3").arg(q.value(0).toInt()).arg(q.value(1).toInt()).arg(q.value(3).toInt());
    }
    const QString agora = visto.join(QLatin1Char(','));
    if (agora == m_acertoVisto)
        return QString();
    for (auto it = porCaixa.cbegin(); it != porCaixa.cend(); ++it) {
        QVariantList ids;
        for (int id : it.value())
            ids << id;
        QDateTime inicio = QDateTime::fromSecsSinceEpoch(it.key().second);
        QDateTime fim(inicio.date(), QTime(23, 59, 59));
        Atendente a;
        AcertoPedido tela;
        tela.setDados(nullptr, it.key().first, 0, &ids, &inicio, &fim);
        const QTableWidget *lista = filho<QTableWidget>(&tela, "tableWidget_lista");
        QSet<int> listados;
        for (int r = 0; r < lista->rowCount(); ++r)
            if (lista->item(r, 0))
                listados.insert(lista->item(r, 0)->text().toInt());
        for (int id : it.value())
            if (!listados.contains(id))
                return QStringLiteral("[entregador:acerto] a entrega do pedido %1 (status %2) está com o entregador,"
                                      " mas o acerto do caixa %3 de %4 não a lista")
                    .arg(id)
                    .arg(m_db.valor(QStringLiteral("select concat(status, '/', oldstatus) from pedido where"
                                                   " id_pedido=%1").arg(id)).toString())
                    .arg(it.key().first)
                    .arg(inicio.date().toString(QStringLiteral("dd/MM")));
    }
    m_acertoVisto = agora;
    return QString();
}

// In the happy hour a party drinks its sodas at the promotion's price, pays
// all its bill but a few coins, then asks for the cover (or the fee) off and
// the bill printed: the bill less its promotion must still be worth what was
// paid, so the waiver is refused.
DiaAleatorio::Desfecho DiaAleatorio::dispensarNaHappyHour(QString *acao)
{
    const QDateTime agora = Relogio::agora();
    QSqlQuery p(QStringLiteral("select startDate, endDate from promocao where idPreco=%1 and nitens>0 limit 1")
                    .arg(kRefrigerante));
    bool vigente = false;
    if (p.next()) {
        const QDateTime de = QDateTime::fromSecsSinceEpoch(p.value(0).toLongLong());
        const QDateTime ate = QDateTime::fromSecsSinceEpoch(p.value(1).toLongLong());
        vigente = agora >= de && agora <= ate && agora.time() >= de.time() && agora.time() <= ate.time();
    }
    if (!vigente) {
        *acao = QStringLiteral("happy hour: fora do horário");
        return Desfecho();
    }
    const int mesa = 1 + sorte(3);
    const int latas = 5 + sorte(2);
    Desfecho d;
    {
        Atendente a;
        auto v = abrirVenda();
        LinhaCarrinho::inserir(kRefrigerante, latas, QString(), 6, nullptr);
        *acao = QStringLiteral("happy hour na mesa %1: %2 Refrigerante").arg(mesa).arg(latas);
        d = lancarCarrinho(mesa, a, v.get());
    }
    registrarLancamentos(Relogio::agoraSegundos());
    if (d.tipo != Desfecho::Feito)
        return d;
    Relogio::avancar(60 * (5 + sorte(20)));
    {
        Atendente a;
        std::unique_ptr<FechamentoTeste> f = abrirConta(mesa);
        if (!f || !f->pronta()) {
            *acao += QStringLiteral(", conta não lida");
            return desfecho(a, impressao(), false);
        }
        const double devido = textoDe(f.get(), "label_total").remove(QStringLiteral("R$")).trimmed().toDouble();
        if (centavos(devido) < 300) {
            *acao += QStringLiteral(", devido %1").arg(dinheiro(devido));
            return d;
        }
        const double parte = devido - centavosSorteados(0.01, 2.0);
        *acao += QStringLiteral(", paga %1 de %2 em dinheiro").arg(dinheiro(parte), dinheiro(devido));
        const QString antes = impressao();
        a.quando(QStringLiteral("Keypad"), digitarKeypad(QStringLiteral("1000")));
        escolherFormaPagamento(f.get(), 1);
        a.quando(QStringLiteral("Keypad"), digitarKeypad(QString::number(parte, 'f', 2)));
        clicarBotao(f.get(), "pushButton_pagtoParcial");
        d = desfecho(a, antes, false);
        if (d.tipo != Desfecho::Feito)
            return d;
    }
    Relogio::avancar(60 * (1 + sorte(4)));
    Atendente a;
    std::unique_ptr<FechamentoTeste> f = abrirConta(mesa);
    if (!f || !f->pronta()) {
        *acao += QStringLiteral(", conta não lida");
        return desfecho(a, impressao(), false);
    }
    QCheckBox *caixas[] = {filho<QCheckBox>(f.get(), "checkBox_couvert"), filho<QCheckBox>(f.get(), "checkBox_taxaServico")};
    const int primeira = sorte(2);
    QCheckBox *c = nullptr;
    for (int i = 0; i < 2 && !c; ++i) {
        QCheckBox *k = caixas[(primeira + i) % 2];
        if (k->isVisible() && k->isEnabled() && !k->isChecked())
            c = k;
    }
    if (!c) {
        *acao += QStringLiteral(", já sem couvert e taxa");
        return d;
    }
    *acao += c == caixas[0] ? QStringLiteral(", sem couvert") : QStringLiteral(", sem taxa de serviço");
    *acao += QStringLiteral(" e imprime a conta");
    const QString antes = impressao();
    c->click();
    a.esperar();
    clicarBotao(f.get(), "pushButton_imprimirrecibo");
    const Desfecho r = desfecho(a, antes, false);
    f.reset();
    Relogio::avancar(60 * (1 + sorte(4)));
    return r;
}
