// Two cancels the other steps seldom meet, now and then before a step, each
// from a generator of its own: a delivery paid in cash cancelled while its
// courier is out with the money, and a table's bill a cashier closed in cash
// with no session of his open, cancelled once he has opened one.

#include "diaaleatorio.h"

#include "atendente.h"

#include "cash/caixa.h"
#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "support/fechamentofixture.h"
#include "support/filho.h"
#include "support/respostasdialogos.h"
#include "support/testdatabase.h"
#include "support/vendateste.h"

#include <QDialog>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlQuery>

namespace {

const int kEntregador = 10;   // "moto", the store's courier

QString reais(qint64 c)
{
    return QString::number(c / 100.0, 'f', 2);
}

qint64 centavosDe(QString texto)
{
    texto.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
    return centavos(texto.toDouble());
}

// What the boxes told the cashier to hand out of her drawer, less the
// courier's change they told her comes back to it.
qint64 ditoDaGaveta(const QStringList &janelas)
{
    static const QRegularExpression sai(QStringLiteral("R\\$ ?([0-9.]+,[0-9]{2}) em dinheiro, do caixa"));
    static const QRegularExpression volta(
        QStringLiteral("O troco de R\\$ ?([0-9.]+,[0-9]{2}) que o entregador levou volta ao caixa"));
    qint64 dito = 0;
    for (const QString &j : janelas) {
        if (!j.startsWith(QLatin1String("QMessageBox")))
            continue;
        for (auto it = sai.globalMatch(j); it.hasNext();)
            dito += centavosDe(it.next().captured(1));
        for (auto it = volta.globalMatch(j); it.hasNext();)
            dito -= centavosDe(it.next().captured(1));
    }
    return dito;
}

// The cash the station cashier's drawer holds by her cash screen: its cash
// less what the couriers took out (change) or still owe (their deliveries).
qint64 gavetaNaTela()
{
    Atendente a;
    Caixa tela(nullptr);
    const auto rotulo = [&tela](const char *nome) {
        QString t = textoDe(&tela, nome);
        return centavos(t.remove(QStringLiteral("R$")).trimmed().toDouble());
    };
    return rotulo("label_dinheiro") + rotulo("label_total_entregadores");
}

// Told as it goes, like the courier's steps (it is noted with the day's).
auto contar(int passo, const QString *acao)
{
    return qScopeGuard([passo, acao] {
        if (qEnvironmentVariableIsSet("PDV_DIAS_HISTORIA"))
            qInfo("  antes do passo %d, %s: %s", passo, qPrintable(gUsername), qPrintable(*acao));
    });
}

} // namespace

// A delivery paid in cash at the door, out with the courier, is cancelled at
// the station that sent it: the cash is his to bring, never in the drawer,
// so nothing leaves the drawer for it (the change he took comes back).
DiaAleatorio::Desfecho DiaAleatorio::cancelarEntregaNaRua(QString *acao)
{
    const auto contado = contar(m_numero, acao);
    const int sessao = sessaoAberta(gIdUsuario);
    if (sessao == 0) {
        *acao = QStringLiteral("cancela uma entrega em dinheiro na rua: caixa de %1 fechado").arg(gUsername);
        return Desfecho();
    }
    const QString naRua = QStringLiteral(
        "select p.id_pedido from pedido p where p.status=8 and p.id_entrega=%1 and p.id_caixa=%2"
        " and p.horario>=%3 and exists (select 1 from formapagto f join transferencia t on"
        " t.id_formapagto=f.id_formapagto where f.id_pedido=p.id_pedido and f.modopagto=1"
        " and f.id_caixa=%2 and f.data>=(select hor_abertura from fechamentocaixa where id_fechacaixa=%4))"
        " order by p.id_pedido")
                              .arg(kEntregador)
                              .arg(gIdUsuario)
                              .arg(QDateTime(Relogio::agora().date(), QTime(0, 0)).toSecsSinceEpoch())
                              .arg(sessao);
    const auto lerNaRua = [&naRua] {
        QList<int> r;
        QSqlQuery q(naRua);
        while (q.next())
            r << q.value(0).toInt();
        return r;
    };
    QList<int> fora = lerNaRua();
    QStringList feito;
    // None out: an order placed in cash, accepted and sent out now.
    for (int i = 0; fora.isEmpty() && i < 3; ++i) {
        QString mais;
        pedidoComEntrega(&mais);
        feito << mais;
        if (!m_mercado.last().dinheiro)
            continue;
        QSqlQuery q(QStringLiteral("select id_pedido from pedido where correlationid='%1'"
                                   " and status in (1, 2, 4)").arg(m_mercado.last().id));
        if (!q.next())
            break;
        QString despacho = QStringLiteral("despacha o pedido %1").arg(q.value(0).toInt());
        naVenda(q.value(0).toInt(), true, &despacho);
        feito << despacho;
        fora = lerNaRua();
    }
    // The drawers take what the steps above did before the cancel.
    entregarDaGaveta(m_ditos);
    acompanharGavetas();
    m_ditos.clear();
    if (fora.isEmpty()) {
        *acao = QStringLiteral("cancela uma entrega em dinheiro na rua: nenhuma (%1)")
                    .arg(feito.join(QStringLiteral("; ")));
        return Desfecho();
    }
    const int idPedido = fora.at(sorte(fora.size()));
    feito << QStringLiteral("%1 cancela o pedido %2, em dinheiro com o entregador").arg(gUsername).arg(idPedido);
    *acao = feito.join(QStringLiteral("; "));
    const qint64 antes = gavetaNaTela();
    const int ditosAntes = m_ditos.size();
    const Desfecho d = cancelarNaLoja(idPedido);
    const qint64 saiu = antes - gavetaNaTela();
    const qint64 dito = ditoDaGaveta(m_ditos.mid(ditosAntes));
    const int transferencias = m_db.valor(QStringLiteral("select count(*) from transferencia where id_pedido=%1")
                                              .arg(idPedido)).toInt();
    const bool cancelado = m_db.valor(QStringLiteral("select status from pedido where id_pedido=%1")
                                          .arg(idPedido)).toInt() == 32;
    if (cancelado && (saiu != dito || transferencias != 0) && m_erroEntregador.isEmpty())
        m_erroEntregador = QStringLiteral("[entregador:dito] pedido %1 cancelado com o dinheiro na rua:"
                                          " saíram %2 da gaveta pela tela do caixa de %3, as janelas"
                                          " disseram para tirar dela %4; cobranças do entregador de pé: %5")
                               .arg(idPedido)
                               .arg(reais(saiu), gUsername, reais(dito))
                               .arg(transferencias);
    return d;
}

// The third cashier, who never opened a session, takes a station over
// (its cashier leaving hers open) and closes a table's bill in cash; then he
// opens his first session and cancels the order. Taken the same day, the
// money is his first session's and leaves his drawer; taken the day before
// (half the time the night passes first), it was never in that drawer's
// figures and stays where it was taken. What he is told to give back is what
// leaves his drawer (the drawers' check reads it). His session opened, the
// step has nothing more to do.
DiaAleatorio::Desfecho DiaAleatorio::cancelarPagoSemSessao(QString *acao)
{
    const auto contado = contar(m_numero, acao);
    const int kRui = 9;
    if (m_db.valor(QStringLiteral("select count(*) from fechamentocaixa where id_usuario=%1").arg(kRui)).toInt() > 0) {
        *acao = QStringLiteral("rui fecha uma conta sem caixa aberto e a cancela: já abriu o caixa");
        return Desfecho();
    }
    const auto assentar = [this] {
        entregarDaGaveta(m_ditos);
        acompanharGavetas();
        m_ditos.clear();
    };
    QStringList feito;
    if (m_estacoes[0].idUsuario == kRui || m_estacoes[1].idUsuario == kRui) {
        entrar(m_estacoes[0].idUsuario == kRui ? 0 : 1);
    } else {
        Atendente a;
        const QString antes = impressao();
        const auto entrarRui = entrarComo(4, QStringLiteral("rui"), QStringLiteral("caixa3"));
        a.quando(QStringLiteral("SenhaUsuario"), [entrarRui](QWidget *w) {
            entrarRui(w);
            if (w->isVisible())
                static_cast<QDialog *>(w)->reject();
        });
        {
            auto v = abrirVenda();
            clicarBotao(v.get(), "pushButton_trocarusuario");
            a.esperar();
        }
        feito << QStringLiteral("%1 sem assinar troca para rui").arg(m_estacoes[m_atual].usuario);
        if (gIdUsuario != kRui) {
            *acao = feito.join(QStringLiteral("; ")) + QStringLiteral(": não trocou");
            return desfecho(a, antes, false);
        }
        Estacao &e = m_estacoes[m_atual];
        e.idUsuario = gIdUsuario;
        e.usuario = gUsername;
        e.nome = gNomeUsuario;
        e.tipo = gTipoUsuario;
        desfecho(a, antes, false);
        assentar();
    }
    const int mesa = 1 + sorte(3);
    {
        Atendente a;
        auto v = abrirVenda();
        feito << QStringLiteral("lança na mesa %1: %2").arg(mesa).arg(encherCarrinho(1));
        lancarCarrinho(mesa, a, v.get());
    }
    const QMap<int, int> abertas = mesasAbertas();
    const int idPedido = abertas.contains(mesa) ? m_mesas->index(abertas.value(mesa), 4).data().toInt() : 0;
    Desfecho d;
    qint64 quando = 0;
    if (idPedido != 0) {
        Atendente a;
        std::unique_ptr<FechamentoTeste> conta = abrirConta(mesa);
        if (conta && conta->pronta()) {
            const QString antes = impressao();
            quando = Relogio::agoraSegundos();
            a.quando(QStringLiteral("Keypad"), digitarKeypad(QStringLiteral("1000")));
            escolherFormaPagamento(conta.get(), 1);
            clicarBotao(conta.get(), "pushButton_fecharconta");
            d = desfecho(a, antes, false);
        }
    }
    assentar();
    const bool pago = quando != 0
                      && m_db.valor(QStringLiteral("select count(*) from formapagto where id_pedido=%1"
                                                   " and modopagto=1 and id_caixa=%2 and data>=%3")
                                        .arg(idPedido)
                                        .arg(kRui)
                                        .arg(quando)).toInt() > 0;
    feito << QStringLiteral("fecha a mesa %1 (pedido %2) em dinheiro sem caixa aberto%3")
                 .arg(mesa)
                 .arg(idPedido)
                 .arg(pago ? QString() : QStringLiteral(": não pago (%1)").arg(d.texto));
    if (!pago) {
        *acao = feito.join(QStringLiteral("; "));
        return d.tipo == Desfecho::Recusado && d.texto.startsWith(QLatin1Char('!')) ? d : Desfecho();
    }
    if (sorte(2) == 0) {
        Relogio::avancar(Relogio::agora().secsTo(
            QDateTime(Relogio::agora().date().addDays(1), QTime(0, 1 + sorte(9)))));
        fotografarDiasEncerrados();
        feito << QStringLiteral("passa a meia-noite");
    } else {
        Relogio::avancar(60);
    }
    QString abrir;
    const Desfecho aberto = sessaoDeCaixa(&abrir);
    feito << abrir;
    assentar();
    Relogio::avancar(60);
    if (sessaoAberta(kRui) == 0) {
        *acao = feito.join(QStringLiteral("; "));
        return aberto;
    }
    feito << QStringLiteral("rui cancela o pedido %1").arg(idPedido);
    *acao = feito.join(QStringLiteral("; "));
    return cancelarNaLoja(idPedido);
}
