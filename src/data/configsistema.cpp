#include "configsistema.h"
#include "data/registro.h"

#include "core/dinheiro.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace {

// Same reading as the settings layer: the first row of the tag, empty when missing.
QString valorConfig(int tag)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select id_config, valor from config where tag=:tag"));
    query.bindValue(QStringLiteral(":tag"), tag);
    if (!query.exec()) {
        qCDebug(lcDados) << query.lastError().text();
        return QString();
    }
    return query.next() ? query.value(1).toString() : QString();
}

} // namespace

QString lerHoraAbertura()
{
    QSqlQuery query;
    if (!query.exec(QStringLiteral("select hora_abertura from loja"))) {
        qCDebug(lcDados) << "lerHoraAbertura" << query.lastError().text();
        return QString();
    }
    return query.next() ? query.value(0).toString() : QString();
}

int lerConfigInt(int tag)
{
    return valorConfig(tag).toInt();
}

double lerConfigFloat(int tag)
{
    // Older rows were written as typed, some with a decimal comma.
    return lerDecimal(valorConfig(tag));
}

QString lerConfigTexto(int tag)
{
    return valorConfig(tag);
}

void lerConfigComanda(int *primeiro, int *quantidade)
{
    int base = 9999;
    int qtde = 0;
    const QString valor = valorConfig(26);
    if (!valor.isEmpty()) {
        // A value without ":" keeps the default count.
        const QStringList campos = valor.split(QLatin1Char(':'));
        base = campos.value(0).toInt();
        if (campos.size() > 1)
            qtde = campos.value(1).toInt();
    }
    if (primeiro)
        *primeiro = base;
    if (quantidade)
        *quantidade = qtde;
}

