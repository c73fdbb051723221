#include "stock/alertaestoque.h"

#include "stock/registro.h"

#include <QSqlError>
#include <QSqlQuery>

QStringList textosAlertaEstoque(const QList<LinhaAlertaEstoque> &linhas, const QDate &dia)
{
    QStringList partes;
    QString texto = QStringLiteral("Itens com quantidade abaixo do programado\n")
                    + dia.toString(QStringLiteral("'Data: 'dd/MM/yyyy'\n'"))
                    + QStringLiteral("Item|quant|limite\n");
    int contagem = 0;
    for (int i = 0; i < linhas.size(); ++i) {
        const LinhaAlertaEstoque &l = linhas.at(i);
        texto += QStringLiteral("%1-%2 %3 %4\n").arg(i + 1).arg(l.item, l.quant, l.qopt);
        ++contagem;
        if (contagem == 30 || i == linhas.size() - 1) {
            partes << texto;
            texto.clear();
            contagem = 0;
        }
    }
    return partes;
}

QList<LinhaAlertaEstoque> lerAlertaEstoque(int idTipo)
{
    QList<LinhaAlertaEstoque> linhas;
    QSqlQuery query;
    // Decimals as the database writes them ("2.000").
    query.setNumericalPrecisionPolicy(QSql::HighPrecision);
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
