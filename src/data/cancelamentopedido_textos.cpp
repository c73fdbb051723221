// What the cashier is told of a cancel: a refusal names every amount and day
// of the order's money; a cancel done says what to give back, in cash and by
// card, and where the money stays.

#include "data/cancelamentopedido.h"

#include "core/dinheiro.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>

namespace {

const QString kFormatoDia = QStringLiteral("dd/MM/yyyy");

QString reais(qint64 centavos)
{
    return dinheiroLocal(deCentavos(centavos), QLocale(QLocale::Portuguese, QLocale::Brazil));
}

QString dia(const QDate &d)
{
    return d.isValid() ? d.toString(kFormatoDia) : QStringLiteral("sem data");
}

// How the customer gets `total` back, `dinheiro` of it paid in cash: that
// part out of the open drawer, the rest by the way it was paid.
QString comoDevolver(qint64 total, qint64 dinheiro)
{
    const qint64 emDinheiro = qBound<qint64>(0, dinheiro, total);
    const qint64 outras = total - emDinheiro;
    const QString retirada = QStringLiteral("lance uma \"Retirada\" de R$ %1 no caixa aberto agora")
                                 .arg(reais(emDinheiro));
    const QString estorno =
        QStringLiteral("estorne R$ %1 pela forma em que foram pagos (cartão, PIX…)").arg(reais(outras));
    if (outras == 0)
        return retirada;
    if (emDinheiro == 0)
        return estorno + QStringLiteral(", sem \"Retirada\" do caixa");
    return retirada + QStringLiteral(" (o que foi pago em dinheiro) e ") + estorno;
}

// "R$ 20,00 em 22/12/2026 e R$ 43,62 em 23/12/2026 no caixa de ana".
struct Parte {
    QDate dia;
    bool assinado = false;
    QString caixa;   // empty: not named
    qint64 centavos = 0;
};

QString texto(const Parte &p, bool comValor)
{
    QString t = (comValor ? QStringLiteral("R$ %1 em ").arg(reais(p.centavos)) : QStringLiteral("em "))
                + dia(p.dia);
    if (p.assinado)
        t += QStringLiteral(" num caixa já assinado");
    if (!p.caixa.isEmpty())
        t += QStringLiteral(" no caixa de ") + p.caixa;
    return t;
}

QString juntar(const QStringList &itens)
{
    if (itens.size() < 2)
        return itens.value(0);
    return QStringList(itens.mid(0, itens.size() - 1)).join(QStringLiteral(", "))
           + QStringLiteral(" e ") + itens.last();
}

// The money by day (and by cashier, with `porCaixa`: the canceller's own
// and a row of no cashier unnamed), `soMantido` only what stays where it
// was taken; "R$ 45,00 recebidos em 13/03/2026" for one part, the total and
// each part for more.
QString recebidos(const ResultadoCancelamento &r, bool porCaixa, bool soMantido, qint64 *total,
                  qint64 *dinheiro)
{
    QList<Parte> partes;
    *total = *dinheiro = 0;
    for (const RecebidoCancelamento &g : r.recebido) {
        if (soMantido && !g.mantido)
            continue;
        *total += g.centavos;
        *dinheiro += g.emDinheiro;
        Parte p;
        p.dia = g.dia;
        p.assinado = g.assinado;
        if (porCaixa && g.idCaixa > 0 && g.idCaixa != r.idCaixaCancelamento)
            p.caixa = g.caixa.isEmpty() ? QString::number(g.idCaixa) : g.caixa;
        auto it = std::find_if(partes.begin(), partes.end(), [&](const Parte &o) {
            return o.dia == p.dia && o.assinado == p.assinado && o.caixa == p.caixa;
        });
        if (it == partes.end())
            it = partes.insert(partes.end(), p);
        it->centavos += g.centavos;
    }
    std::stable_sort(partes.begin(), partes.end(),
                     [](const Parte &a, const Parte &b) { return a.dia < b.dia; });
    if (partes.size() == 1)
        return QStringLiteral("R$ %1 recebidos %2").arg(reais(*total), texto(partes.first(), false));
    QStringList itens;
    for (const Parte &p : partes)
        itens << texto(p, true);
    return QStringLiteral("R$ %1 recebidos (%2)").arg(reais(*total), juntar(itens));
}

} // namespace

QString textoPagoEmDiaAnterior(const ResultadoCancelamento &r)
{
    qint64 total = 0, dinheiro = 0;
    if (r.estado == ResultadoCancelamento::SemCaixaAberto) {
        const QString quanto = recebidos(r, true, false, &total, &dinheiro);
        return QStringLiteral("Este pedido tem %1. O dinheiro de outro caixa fica onde foi recebido "
                              "e a devolução dele sai do caixa aberto de quem cancela, mas não há "
                              "caixa aberto nesta estação: o cancelamento não foi feito.\n"
                              "Abra o caixa nesta estação e cancele de novo.")
            .arg(quanto);
    }
    // Every payment is named; a refused cancel leaves the order a sale, so
    // the customer gets all of it back outside the cancel.
    const QString quanto = recebidos(r, false, false, &total, &dinheiro);
    QList<QDate> diasAntes;
    for (const RecebidoCancelamento &g : r.recebido)
        if (g.anterior && !diasAntes.contains(g.dia))
            diasAntes << g.dia;
    const bool umaParte = !quanto.contains(QLatin1Char('('));
    QString motivo;
    if (r.caixaAssinado && umaParte)
        motivo = QStringLiteral(": cancelá-lo mudaria as contas daquele caixa");
    else if (r.caixaAssinado)
        motivo = QStringLiteral(": cancelá-lo mudaria as contas de um caixa já assinado");
    else if (umaParte)
        motivo = QStringLiteral(": cancelá-lo hoje mudaria as contas daquele dia");
    else if (diasAntes.size() > 1)
        motivo = QStringLiteral(": cancelá-lo hoje mudaria as contas daqueles dias");
    else
        motivo = QStringLiteral(": cancelá-lo hoje mudaria as contas de ") + dia(diasAntes.value(0));
    return QStringLiteral("Este pedido tem %1%2, e o cancelamento não foi feito.\n"
                          "Para devolver o dinheiro ao cliente, %3.")
        .arg(quanto, motivo, comoDevolver(total, dinheiro));
}

QString textoDevolverHoje(const ResultadoCancelamento &r)
{
    const qint64 apagado = qMax<qint64>(0, centavos(r.apagadoHoje));
    // Refund rows paid online are given back by the marketplace.
    const qint64 devolvido =
        r.devolucaoPendente ? 0 : qMax<qint64>(0, centavos(r.devolvido) - centavos(r.devolvidoOnline));
    QStringList fora;
    const qint64 entregador = qMax<qint64>(0, centavos(r.comEntregador));
    if (entregador > 0) {
        const QString quem = r.entregador.isEmpty() ? QStringLiteral("o entregador")
                                                    : QStringLiteral("o entregador ") + r.entregador;
        fora << QStringLiteral("Os R$ %1 deste pedido estão com %2: a cobrança dele foi cancelada e "
                               "nada sai do caixa por eles; se ele já os recebeu, devolve-os ao cliente.")
                    .arg(reais(entregador), quem);
    }
    const qint64 troco = qMax<qint64>(0, centavos(r.trocoEntregador));
    if (troco > 0)
        fora << QStringLiteral("O troco de R$ %1 que o entregador levou volta ao caixa.").arg(reais(troco));
    const qint64 online = qMax<qint64>(0, centavos(r.pagoOnline))
                          + (r.devolucaoPendente ? 0 : qMax<qint64>(0, centavos(r.devolvidoOnline)));
    if (online > 0)
        fora << QStringLiteral("Os R$ %1 pagos online voltam ao cliente por quem os recebeu (iFood ou "
                               "loja online): nada sai do caixa por eles.")
                    .arg(reais(online));
    const QString aparte = fora.join(QLatin1Char('\n'));
    if (apagado + devolvido <= 0)
        return aparte;
    const qint64 total = apagado + devolvido;
    // The cash leaving this drawer: cash rows taken out of its figures and
    // cash refunds written in it. After a change of payment a card's reversal
    // stands beside the cash that replaced it, so neither part is judged
    // alone against its total.
    const qint64 emDinheiro = qBound<qint64>(
        0, centavos(r.apagadoEmDinheiro) + (r.devolucaoPendente ? 0 : centavos(r.devolvidoEmDinheiro)),
        total);
    const qint64 outras = total - emDinheiro;
    QStringList partes;
    if (emDinheiro > 0)
        partes << QStringLiteral("R$ %1 em dinheiro, do caixa").arg(reais(emDinheiro));
    if (outras > 0)
        partes << QStringLiteral("R$ %1 pela forma em que foram pagos (cartão, PIX…)").arg(reais(outras));
    const QString como = partes.join(QStringLiteral(" e "));
    QString texto;
    if (devolvido == 0) {
        texto = QStringLiteral("O cancelamento tirou das contas do caixa os R$ %1 recebidos por este "
                               "pedido: devolva-os ao cliente (%2).")
                    .arg(reais(apagado), como);
    } else {
        qint64 mantido = 0, dinheiro = 0;
        texto = QStringLiteral("Devolva ao cliente R$ %1 (%2).\nOs %3 ficam onde foram "
                               "recebidos; a devolução foi lançada neste caixa (valor negativo).")
                    .arg(reais(total), como, recebidos(r, true, true, &mantido, &dinheiro));
        if (apagado > 0)
            texto += QStringLiteral("\nOs outros R$ %1 saíram das contas deste caixa.").arg(reais(apagado));
    }
    return aparte.isEmpty() ? texto : texto + QLatin1Char('\n') + aparte;
}

QString textoDevolucoesLancadas(const DevolucoesLancadas &d)
{
    if (centavos(d.valor) == 0)
        return QString();
    QStringList pedidos;
    for (int id : d.pedidos)
        pedidos << QString::number(id);
    QString texto = QStringLiteral("Pedido(s) %1 cancelado(s) pelo iFood quando não havia caixa aberto "
                                   "na estação: a devolução de R$ %2 foi lançada neste caixa agora "
                                   "(valor negativo).")
                        .arg(pedidos.join(QStringLiteral(", ")), reais(centavos(d.valor)));
    const qint64 emDinheiro = centavos(d.emDinheiro);
    if (emDinheiro > 0)
        texto += QStringLiteral("\nDevolva ao cliente R$ %1 em dinheiro, do caixa.").arg(reais(emDinheiro));
    return texto;
}
