#include "online/itensonline.h"

#include "online/apinetwork.h"
#include "online/registro.h"

#include <QJsonObject>

namespace {

QString dinheiro(float valor)
{
    return QString::number(double(valor), 'f', 2);
}

bool confirmado(const QJsonDocument &resposta)
{
    return resposta.object().value(QStringLiteral("status")).toBool(false);
}

} // namespace

bool updatePriceByPdv(int idLoja, const QString &codigo, float preco)
{
    QJsonObject corpo;
    corpo.insert(QStringLiteral("id"), codigo);
    corpo.insert(QStringLiteral("preco"), dinheiro(preco));
    corpo.insert(QStringLiteral("id_pizzaria"), idLoja);
    return confirmado(apiNetworkPut(corpo, QStringLiteral("/itens/pricebypdv")));
}

bool updatePricePromo(int idLoja, const QString &codigo, float preco, float promocao)
{
    QJsonObject corpo;
    corpo.insert(QStringLiteral("id"), codigo);
    corpo.insert(QStringLiteral("preco"), dinheiro(preco));
    corpo.insert(QStringLiteral("promo"), dinheiro(promocao));
    return confirmado(apiNetworkPut(corpo, QStringLiteral("/itens/pricepromo/%1").arg(idLoja)));
}

bool updateHappyHour(int idLoja, const QString &codigo, qint64 inicio, qint64 fim, float preco,
                     int diaSemana)
{
    QJsonObject corpo;
    corpo.insert(QStringLiteral("id"), codigo);
    corpo.insert(QStringLiteral("preco"), dinheiro(preco));
    corpo.insert(QStringLiteral("start"), double(inicio));
    corpo.insert(QStringLiteral("end"), double(fim));
    corpo.insert(QStringLiteral("diasemana"), diaSemana);
    return confirmado(apiNetworkPut(corpo, QStringLiteral("/itens/happyhour/%1").arg(idLoja)));
}

bool updatePriceHH(int idLoja, const QString &codigo, float preco)
{
    QJsonObject corpo;
    corpo.insert(QStringLiteral("id"), codigo);
    corpo.insert(QStringLiteral("preco"), dinheiro(preco));
    return confirmado(apiNetworkPut(corpo, QStringLiteral("/itens/pricehh/%1").arg(idLoja)));
}

bool insertFeriado(int idLoja, const QString &data, const QString &descricao)
{
    QJsonObject corpo;
    corpo.insert(QStringLiteral("data"), data);
    corpo.insert(QStringLiteral("descricao"), descricao);
    return confirmado(apiNetworkPost(corpo, QStringLiteral("/itens/feriado/%1").arg(idLoja)));
}

bool deleteFeriado(int idLoja, const QString &data)
{
    QJsonObject corpo;
    corpo.insert(QStringLiteral("data"), data);
    const QJsonDocument resposta = apiNetworkPut(corpo, QStringLiteral("/itens/feriado/%1").arg(idLoja));
    qCDebug(lcOnline) << "deleteFeriado" << resposta.object().value(QStringLiteral("message")).toString();
    return confirmado(resposta);
}
