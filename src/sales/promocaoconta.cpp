/*
 * Works out the quantity-promotion discount of one order from the database and hands it on to be
 * stored on the bill. The rules are read first, and the order's lines only when at least one rule
 * exists. Each line is then split into dated portions, its first units and each later raise, which
 * descontoPromocoesLancadas tests one by one against the rules. A failed read travels up as false,
 * which keeps a zero caused by an error apart from a real zero discount.
 */
#include "sales/promocaoconta.h"

#include "core/relogio.h"
#include "data/linhaspedido.h"
#include "data/queryutility_mesas.h"
#include "sales/registro.h"
#include "sales/regrascarrinho.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace {

// Every quantity promotion, whatever its dates: a line is judged by the
// moment it was launched, not by now.
bool lerRegras(int idPedido, QVector<PromocaoQuantidade> *regras)
{
    QSqlQuery query;
    if (!query.exec(QStringLiteral("select idPreco, nitens, preco, startDate, endDate, diaSemana"
                                   " from promocao where nitens>0"))) {
        qCWarning(lcVendas) << "promoção do pedido" << idPedido << "não lida"
                            << query.lastError().text();
        return false;
    }
    while (query.next()) {
        PromocaoQuantidade p;
        p.idPreco = query.value(0).toInt();
        p.nitens = query.value(1).toInt();
        p.preco = query.value(2).toDouble();
        p.de = QDateTime::fromSecsSinceEpoch(query.value(3).toLongLong());
        p.ate = QDateTime::fromSecsSinceEpoch(query.value(4).toLongLong());
        // The stored start and end serve twice: whole, as the date range, and by their time of
        // day, as the daily window. From the 1st at 18:00 to the 30th at 20:00 means 18:00 to
        // 20:00 on the chosen weekdays.
        p.inicio = p.de.time();
        p.fim = p.ate.time();
        p.dias = query.value(5).toInt();
        *regras << p;
    }
    return true;
}

// A line as launched: its first units at its launch, each raise at its own
// (the latest raises are the ones a lowering took back).
void lancarLinha(LinhaLancada base, QVector<LinhasPedido::Acrescimo> acrescimos,
                 QVector<LinhaLancada> *linhas)
{
    // Oldest first, because the trimming below takes units from the end of the list.
    std::stable_sort(acrescimos.begin(), acrescimos.end(),
                     [](const LinhasPedido::Acrescimo &a, const LinhasPedido::Acrescimo &b) {
                         return a.lancamento < b.lancamento;
                     });
    // What is left after the raises is the quantity first launched: a line of 5 with raises of 2
    // and 1 becomes portions of 2, 2 and 1.
    double resto = base.quantidade;
    for (const LinhasPedido::Acrescimo &a : qAsConst(acrescimos))
        resto -= a.qtde;
    // Added units beyond the line (a lowering that kept them): the latest go.
    while (resto < -0.0005 && !acrescimos.isEmpty()) {
        // A line of 2 with raises of 2 and then 1 starts at -1: the later raise is used up and
        // removed, leaving a base of 0 and one raise of 2.
        const double sobra = qMin(-resto, acrescimos.last().qtde);
        acrescimos.last().qtde -= sobra;
        resto += sobra;
        if (acrescimos.last().qtde < 0.0005)
            acrescimos.removeLast();
    }
    base.quantidade = qMax(0.0, resto);
    *linhas << base;
    for (const LinhasPedido::Acrescimo &a : qAsConst(acrescimos)) {
        LinhaLancada l = base;
        l.quantidade = a.qtde;
        l.lancamento = QDateTime::fromSecsSinceEpoch(a.lancamento);
        *linhas << l;
    }
}

bool lerLinhas(int idPedido, QVector<LinhaLancada> *linhas)
{
    // A line written without its launch time (by an older station) is dated
    // as the upgrade dated the old ones: never by the clock of the change.
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select pedido_detalhe.id_pedidodetalhe, preco.id_preco, pedido_detalhe.qtde,"
        " pedido_detalhe.preco, case when pedido_detalhe.lancamento>0"
        " then pedido_detalhe.lancamento when pedido_detalhe.comanda>=946684800"
        " then pedido_detalhe.comanda when pedido_detalhe.hora>=946684800"
        " then pedido_detalhe.hora else coalesce(pedido.horario, 0) end"
        " from pedido_detalhe inner join pedido on pedido.id_pedido=pedido_detalhe.id_pedido"
        " inner join cardapio on pedido_detalhe.id_cardapio=cardapio.id_cardapio"
        " inner join preco on cardapio.id_preco=preco.id_preco"
        " where pedido_detalhe.id_pedido=:id"));
    query.bindValue(QStringLiteral(":id"), idPedido);
    QHash<int, QVector<LinhasPedido::Acrescimo>> acrescimos;
    if (!query.exec() || !LinhasPedido::lerAcrescimos(idPedido, &acrescimos)) {
        qCWarning(lcVendas) << "promoção do pedido" << idPedido << query.lastError().text();
        return false;
    }
    // Read once, so that every line left without a positive date shares the same moment.
    const QDateTime agora = Relogio::agora();
    while (query.next()) {
        LinhaLancada l;
        l.idPreco = query.value(1).toInt();
        l.quantidade = query.value(2).toDouble();
        l.preco = query.value(3).toDouble();
        const qint64 lancamento = query.value(4).toLongLong();
        l.lancamento = lancamento > 0 ? QDateTime::fromSecsSinceEpoch(lancamento) : agora;
        // A line without raises gets an empty list here and stays a single portion.
        lancarLinha(l, acrescimos.value(query.value(0).toInt()), linhas);
    }
    return true;
}

} // namespace

double promocaoDasLinhas(int idPedido, bool *ok)
{
    QVector<PromocaoQuantidade> regras;
    QVector<LinhaLancada> linhas;
    const bool lido = lerRegras(idPedido, &regras) && (regras.isEmpty() || lerLinhas(idPedido, &linhas));
    // Set before the early return, since the returned 0 alone cannot tell a failure from no
    // discount.
    if (ok)
        *ok = lido;
    if (!lido)
        return 0;
    const double desconto = descontoPromocoesLancadas(linhas, regras);
    return qRound64(qMax(0.0, desconto) * 100.0) / 100.0;
}

bool gravarPromocaoConta(int idPedido, double *promocao)
{
    bool ok = false;
    const double desconto = promocaoDasLinhas(idPedido, &ok);
    // Leaving here means the promotion already stored is not overwritten after a failed read.
    if (!ok)
        return false;
    if (promocao)
        *promocao = desconto;
    // Called for a zero discount too, so an earlier promotion does not linger.
    return QueryUtility::GravarPromocaoConta(idPedido, desconto);
}
