#include "sales/promocaoconta.h"

#include "core/relogio.h"
#include "data/leituramodelo.h"
#include "data/queryutility_mesas.h"
#include "data/queryutility_promocoes.h"
#include "sales/registro.h"
#include "sales/regrascarrinho.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

bool gravarPromocaoConta(int idPedido, double *promocao)
{
    QSqlQueryModel promocoes;
    QueryUtility::lerPromocao(&promocoes);
    if (promocoes.lastError().isValid()) {
        qCWarning(lcVendas) << "promoção do pedido" << idPedido << "não lida"
                            << promocoes.lastError().text();
        return false;
    }
    lerTodasLinhas(&promocoes);
    QVector<PromocaoQuantidade> regras;
    for (int i = 0; i < promocoes.rowCount(); ++i) {
        PromocaoQuantidade p;
        p.idPreco = promocoes.index(i, 0).data().toInt();
        p.nitens = promocoes.index(i, 1).data().toInt();
        p.preco = promocoes.index(i, 2).data().toDouble();
        p.inicio = QDateTime::fromSecsSinceEpoch(promocoes.index(i, 3).data().toLongLong()).time();
        p.fim = QDateTime::fromSecsSinceEpoch(promocoes.index(i, 4).data().toLongLong()).time();
        regras << p;
    }

    double desconto = 0;
    if (!regras.isEmpty()) {
        // Grouped by the price line the promotions are defined on.
        QSqlQuery query;
        query.prepare(QStringLiteral(
            "SELECT preco.id_preco, sum(pedido_detalhe.qtde) as soma, max(pedido_detalhe.preco) "
            "from pedido_detalhe inner join cardapio on "
            "pedido_detalhe.id_cardapio=cardapio.id_cardapio inner join preco on "
            "cardapio.id_preco=preco.id_preco where pedido_detalhe.id_pedido=:id "
            "group by preco.id_preco"));
        query.bindValue(QStringLiteral(":id"), idPedido);
        if (!query.exec()) {
            qCWarning(lcVendas) << "promoção do pedido" << idPedido << query.lastError().text();
            return false;
        }
        QVector<LinhaPromocao> linhas;
        while (query.next()) {
            LinhaPromocao l;
            l.idPreco = query.value(0).toInt();
            l.quantidade = query.value(1).toDouble();
            l.preco = query.value(2).toDouble();
            linhas << l;
        }
        desconto = descontoPromocoes(linhas, regras, Relogio::agora().time(), nullptr);
    }
    if (promocao)
        *promocao = desconto;
    return QueryUtility::GravarPromocaoConta(idPedido, desconto);
}
