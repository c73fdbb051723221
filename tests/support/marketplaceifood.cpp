#include "marketplaceifood.h"

#include "core/globais.h"

#include <QSqlQuery>
#include <QTest>

MarketplaceIfood::MarketplaceIfood()
{
    qputenv("PDV_IFOOD_URL", merchant.url().toUtf8());
    qputenv("PDV_IFOOD_POS_URL", pos.url().toUtf8());
}

MarketplaceIfood::~MarketplaceIfood()
{
    qunsetenv("PDV_IFOOD_URL");
    qunsetenv("PDV_IFOOD_POS_URL");
}

QJsonDocument MarketplaceIfood::json(const ServidorHttp::Pedido &pedido)
{
    return QJsonDocument::fromJson(pedido.corpo);
}

QJsonObject objetoJson(const QByteArray &json)
{
    const QJsonDocument d = QJsonDocument::fromJson(json);
    if (!d.isObject())
        qFatal("JSON de teste inválido: %s", json.constData());
    return d.object();
}

QByteArray listaJson(const QList<QByteArray> &itens)
{
    QByteArray l = "[";
    for (int i = 0; i < itens.size(); ++i)
        l += (i ? "," : "") + itens.at(i);
    return l + "]";
}

QStringList linhasPedidoIfood(qint64 inicio, const QString &condicao)
{
    QSqlQuery q;
    if (!q.exec(QStringLiteral("select d.id_cardapio, d.hora, d.qtde, d.preco, d.fracao, d.obs, d.comanda"
                               " from pedido_detalhe d join pedido p on p.id_pedido=d.id_pedido"
                               " where %1 order by d.id_pedidodetalhe").arg(condicao)))
        return {QStringLiteral("falhou")};
    QStringList linhas;
    while (q.next()) {
        if (q.value(6).toLongLong() != q.value(1).toLongLong())
            linhas << QStringLiteral("comanda diferente da hora");
        linhas << QStringLiteral("%1|+%2|%3|%4|%5|%6")
                      .arg(q.value(0).toInt())
                      .arg(q.value(1).toLongLong() - inicio)
                      .arg(q.value(2).toDouble())
                      .arg(q.value(3).toDouble())
                      .arg(q.value(4).toInt())
                      .arg(q.value(5).toString());
    }
    return linhas;
}

void limparGlobaisIfood()
{
    gIfoodAtivo = false;
    gIfoodClientId.clear();
    gIfoodClientSecret.clear();
    gIfoodUsuario.clear();
    gIfoodSenha.clear();
    gIfoodMerchantId.clear();
    gIfoodHost.clear();
    gIfoodArredonda = 0;
    gIfoodTaxa = 0;
    gIfoodAuthCode.clear();
    gIfoodAuthVerifier.clear();
    gVersaoApiIfood.clear();
    gStatusIfood.clear();
    gIfoodProximoPolling = QDateTime();
    gIfoodUltimoPolling = QDateTime();
    gIfoodToken.clear();
    gIfoodTokenEstado = 0;
    gIfoodTokenValidade = QDateTime();
    gIfoodRefreshValidade = QDateTime();
    gIfoodMerchants.clear();
    gIfoodMerchantsCatalogo.clear();
    gIfoodEstado = 0;
    gIfoodDisponivel = false;
    gIfoodMsgStatus.clear();
    gIfoodTentativas = 0;
    gIfoodCorrelationErro.clear();
    gPedidoNovo = false;
}
