#include "sales/promocaoconta.h"

#include "core/relogio.h"
#include "data/queryutility_mesas.h"
#include "sales/registro.h"
#include "sales/regrascarrinho.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>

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
        p.inicio = p.de.time();
        p.fim = p.ate.time();
        p.dias = query.value(5).toInt();
        *regras << p;
    }
    return true;
}

bool lerLinhas(int idPedido, QVector<LinhaLancada> *linhas)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select preco.id_preco, pedido_detalhe.qtde, pedido_detalhe.preco,"
        " pedido_detalhe.lancamento from pedido_detalhe inner join cardapio on"
        " pedido_detalhe.id_cardapio=cardapio.id_cardapio inner join preco on"
        " cardapio.id_preco=preco.id_preco where pedido_detalhe.id_pedido=:id"));
    query.bindValue(QStringLiteral(":id"), idPedido);
    if (!query.exec()) {
        qCWarning(lcVendas) << "promoção do pedido" << idPedido << query.lastError().text();
        return false;
    }
    const QDateTime agora = Relogio::agora();
    while (query.next()) {
        LinhaLancada l;
        l.idPreco = query.value(0).toInt();
        l.quantidade = query.value(1).toDouble();
        l.preco = query.value(2).toDouble();
        const qint64 lancamento = query.value(3).toLongLong();
        l.lancamento = lancamento > 0 ? QDateTime::fromSecsSinceEpoch(lancamento) : agora;
        *linhas << l;
    }
    return true;
}

} // namespace

double promocaoDasLinhas(int idPedido, bool *ok)
{
    QVector<PromocaoQuantidade> regras;
    QVector<LinhaLancada> linhas;
    const bool lido = lerRegras(idPedido, &regras) && (regras.isEmpty() || lerLinhas(idPedido, &linhas));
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
    if (!ok)
        return false;
    if (promocao)
        *promocao = desconto;
    return QueryUtility::GravarPromocaoConta(idPedido, desconto);
}
