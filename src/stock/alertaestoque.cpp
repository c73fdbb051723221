/*
 * Builds the texts of the low-stock alert and reads the rows they are made from. lerAlertaEstoque
 * queries one category and gives plain strings; textosAlertaEstoque numbers them and leaves the
 * cutting into messages to Telegram::EnvioEmPartes, whose callback here collects the pieces rather
 * than sending them.
 */
#include "stock/alertaestoque.h"

#include "messaging/envioempartes.h"
#include "stock/registro.h"

#include <QSqlError>
#include <QSqlQuery>

QStringList textosAlertaEstoque(const QList<LinhaAlertaEstoque> &linhas, const QDate &dia)
{
    QStringList partes;
    if (linhas.isEmpty())
        return partes;
    // The shared cutting (rows and Telegram's length); the alert's rows count
    // from 1, so each piece holds 30 of them.
    Telegram::EnvioEmPartes envio([&partes](const QString &parte) {
        partes << parte;
        return true;
    });
    envio.acrescentar(QStringLiteral("Itens com quantidade abaixo do programado\n")
                      + dia.toString(QStringLiteral("'Data: 'dd/MM/yyyy'\n'"))
                      + QStringLiteral("Item|quant|limite\n"));
    for (int i = 0; i < linhas.size(); ++i) {
        const LinhaAlertaEstoque &l = linhas.at(i);
        // The number goes in first and the three strings together in one call, so an item name
        // that contains "%3" stays as typed instead of taking the quantity.
        envio.linha(i + 1, QStringLiteral("%1-%2 %3 %4\n").arg(i + 1).arg(l.item, l.quant, l.qopt));
    }
    envio.enviar();
    return partes;
}

QList<LinhaAlertaEstoque> lerAlertaEstoque(int idTipo)
{
    QList<LinhaAlertaEstoque> linhas;
    QSqlQuery query;
    // Decimals as the database writes them ("2.000").
    query.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // Strictly below: a quantity equal to qopt gives no row, nor does stock without a matching
    // price, item or category.
    query.prepare(QStringLiteral(
        "SELECT item_nome, quant, qopt FROM estoque"
        " inner join preco on estoque.id_preco=preco.id_preco"
        " inner join item on preco.id_item=item.id_item"
        " inner join tipo on item.id_tipo=tipo.id_tipo WHERE quant < qopt and tipo.id_tipo=:id"));
    query.bindValue(QStringLiteral(":id"), idTipo);
    if (!query.exec()) {
        qCDebug(lcEstoque) << "Alerta de estoque" << query.lastError().text();
        return linhas;
    }
    while (query.next())
        linhas.append({query.value(0).toString(), query.value(1).toString(), query.value(2).toString()});
    return linhas;
}
