#include "marketplaceifood.h"

#include "cardapiofixture.h"
#include "core/globais.h"
#include "core/relogio.h"

#include <QDir>
#include <QFile>
#include <QSqlError>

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

bool prepararImportacaoIfood(const QString &bandeiras, const QString &pasta, const QDateTime &agora,
                             QString *erro)
{
    if (!carregarCardapioFicticio(erro))
        return false;
    const QStringList sql{
        "delete from pedido", "delete from formapagto", "delete from auditoria",
        "delete from bandeira_cartaocredito", "delete from config where tag=42",
        "insert into bandeira_cartaocredito (id_bandeira, nomebandeira, codigo) values " + bandeiras,
        QStringLiteral("insert into config (tag, valor) values (42, '%1')").arg(pasta)};
    for (const QString &s : sql) {
        QSqlQuery q;
        if (!q.exec(s)) {
            if (erro)
                *erro = s.left(60) + QStringLiteral(": ") + q.lastError().text();
            return false;
        }
    }
    for (const QString &f : QDir(pasta).entryList(QDir::Files))
        QFile::remove(QDir(pasta).filePath(f));
    limparGlobaisIfood();
    Relogio::fixar(agora);
    gIdUsuario = 7;
    gTempoEntrega = 40;
    gTempoBalcao = 15;
    return true;
}
