// Screens of subsystems this build does not hold yet, opened from the
// catalogue builder. Each writes "pendente: <name>" and opens nothing; tests
// script them in a subclass.

#include "catalog/cardapio.h"

#include "catalog/registro.h"
#include "ifood/pendentes.h"

void Cardapio::abrirCheckID()
{
    qCInfo(lcCardapio) << "pendente: CheckID";
}

void Cardapio::abrirPlCardapio()
{
    qCInfo(lcCardapio) << "pendente: PlCardapio";
}

void Cardapio::abrirConsumivel()
{
    qCInfo(lcCardapio) << "pendente: Consumivel";
}

void Cardapio::abrirRelacionarItensConsumo()
{
    qCInfo(lcCardapio) << "pendente: RelacionarItensConsumo";
}

void Cardapio::abrirControlados()
{
    qCInfo(lcCardapio) << "pendente: Controlados";
}

void Cardapio::iFood_getAllProducts(QStringList &codigos, QStringList &ids, QStringList &nomes)
{
    ::iFood_getAllProducts(codigos, ids, nomes);
}

bool Cardapio::iFood_updatePrice2(const QString &merchantId, const QString &codigo, double preco,
                                  const QString &token)
{
    return ::iFood_updatePrice2(merchantId, codigo, preco, token);
}

bool Cardapio::iFood_updatePrice4(const QJsonDocument &corpo, const QString &token)
{
    return ::iFood_updatePrice4(corpo, token);
}
