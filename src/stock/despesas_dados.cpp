/*
 * Reads and writes expense items and bookings with prepared statements on the default connection.
 * The reads go through carregar, which fills the caller's model or empties it, while the writes
 * return whether the statement ran. An id of 0 means insert, any other id means update. Bookings
 * store their date twice, as "dd/MM/yy" text in data and as "yyyy-MM-dd" in dia: the daily list
 * searches the first, the period report the second. The dialog reads results by column number, so
 * the order of the selected columns matters.
 */
#include "stock/despesas.h"

#include "core/dinheiro.h"
#include "stock/registro.h"
#include "data/leituramodelo.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {

// Hands an executed query to the model; an empty model when it failed.
bool carregar(QSqlQuery &query, QSqlQueryModel *model)
{
    // Clearing the model on failure keeps rows of an earlier read from passing for the new result.
    if (!query.exec()) {
        model->clear();
        return false;
    }
    model->setQuery(query);
    return true;
}

} // namespace

bool Despesas::cadastrarItem(int id, QString str)
{
    QSqlQuery query;
    if (id == 0) {
        query.prepare(QStringLiteral("INSERT INTO `itemdespesa`(`descricao`) VALUES (:item)"));
    } else {
        query.prepare(QStringLiteral("UPDATE `itemdespesa` SET `descricao`=:item WHERE `idItem`=:id"));
        query.bindValue(QStringLiteral(":id"), id);
    }
    // Both statements use :item, so it is bound once here; :id exists just in the update.
    query.bindValue(QStringLiteral(":item"), str);
    return query.exec();
}

bool Despesas::lerItens(QString filtro, QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("SELECT idItem, descricao as 'Descrição' FROM `itemdespesa`"
                                 " where descricao like :filtro"));
    // Matches the filter anywhere in the description: "luz" finds "Conta de luz". An empty filter
    // becomes "%%" and lists every item that has a description.
    query.bindValue(QStringLiteral(":filtro"), QStringLiteral("%") + filtro + QStringLiteral("%"));
    return carregar(query, model);
}

bool Despesas::lerDespesas(QDate *data, QSqlQueryModel *model)
{
    QSqlQuery query;
    // The left join keeps bookings whose item is gone, with an empty description. The dialog takes
    // the id from column 0, the description from 2, the quantity from 3 and the amount from 4. The
    // date is compared without wildcards, so it selects exactly one day.
    query.prepare(QStringLiteral(
        "SELECT idDespesa, data as Data, itemdespesa.descricao as 'Descrição', quant as Qtde,"
        " format(valor,2) as 'Valor R$' FROM despesas left join itemdespesa on"
        " despesas.idItem=itemdespesa.idItem where data like :data"));
    query.bindValue(QStringLiteral(":data"), data->toString(QStringLiteral("dd/MM/yy")));
    return carregar(query, model);
}

bool Despesas::inserirDespesa(int id, int iditem, double quant, QDate *data, double valor)
{
    QSqlQuery query;
    // The placeholder :id stands for the item in the insert and for the booking in the update; the
    // update leaves idItem untouched.
    if (id == 0) {
        query.prepare(QStringLiteral("INSERT INTO despesas (idItem, quant, data, valor, dia)"
                                     " VALUES (:id, :quant, :data, :valor, :dia)"));
        query.bindValue(QStringLiteral(":id"), iditem);
    } else {
        query.prepare(QStringLiteral("UPDATE `despesas` SET quant=:quant,data=:data, valor=:valor,"
                                     " dia=:dia WHERE idDespesa=:id"));
        query.bindValue(QStringLiteral(":id"), id);
    }
    // Quantities keep two decimals, amounts their cents.
    query.bindValue(QStringLiteral(":quant"), qRound64(quant * 100.0) / 100.0);
    query.bindValue(QStringLiteral(":valor"), arredondarCentavos(valor));
    // Both date columns come from the same QDate and must be written together, or a booking would
    // show up under different days in the daily list and the report.
    query.bindValue(QStringLiteral(":data"), data->toString(QStringLiteral("dd/MM/yy")));
    query.bindValue(QStringLiteral(":dia"), data->toString(QStringLiteral("yyyy-MM-dd")));
    if (query.exec())
        return true;
    qCWarning(lcEstoque) << "inserirDespesa" << id << query.lastError().text();
    return false;
}

// Deleting an id that no longer exists also returns true, since the statement runs and removes no
// row.
bool Despesas::apagarDespesa(int id)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("DELETE FROM `despesas` WHERE despesas.idDespesa=:id"));
    query.bindValue(QStringLiteral(":id"), id);
    return query.exec();
}

// Mode 0 lists single bookings; any other mode adds them up per description. Two items with the
// same description therefore share one line: bookings of 10.00 and 5.50 appear as 15.50. Both
// modes return the same five columns, so somaDespesas and the view work with either.
bool Despesas::lerIntervalo(QDate *inicio, QDate *final, QSqlQueryModel *relatorio, int modo)
{
    // In date order (the "dd/MM/yy" text would put the day of the month
    // first); a group is placed, named and dated by its first booking, so the
    // statement also runs where the server refuses columns outside the grouping.
    QSqlQuery query;
    if (modo == 0)
        query.prepare(QStringLiteral(
            "SELECT idDespesa, data as Data, itemdespesa.descricao as 'Descrição', quant as Qtde,"
            " format(valor,2) as 'Valor R$' FROM despesas left join itemdespesa on"
            " despesas.idItem=itemdespesa.idItem where dia BETWEEN :dataIni and :dataFim"
            " order by dia, idDespesa"));
    else
        query.prepare(QStringLiteral(
            "SELECT min(idDespesa) as idDespesa, date_format(min(dia), '%d/%m/%y') as Data,"
            " itemdespesa.descricao as 'Descrição', sum(quant) as Qtde,"
            " format(sum(valor),2) as 'Valor R$' FROM despesas left join itemdespesa on"
            " despesas.idItem=itemdespesa.idItem where dia BETWEEN :dataIni and :dataFim"
            " group by itemdespesa.descricao order by min(dia), min(idDespesa)"));
    // BETWEEN includes both ends, so equal dates give the bookings of that one day.
    query.bindValue(QStringLiteral(":dataIni"), inicio->toString(QStringLiteral("yyyy-MM-dd")));
    query.bindValue(QStringLiteral(":dataFim"), final->toString(QStringLiteral("yyyy-MM-dd")));
    const bool ok = carregar(query, relatorio);
    qCDebug(lcEstoque) << "lerIntervalo" << query.lastError().text();
    return ok;
}

double Despesas::somaDespesas(QSqlQueryModel *relatorio)
{
    // Column 4 is the server's "1,234.50": the commas only group thousands.
    SomaDinheiro soma;
    // QSqlQueryModel may fetch rows in blocks and rowCount counts just those fetched, so the rest
    // are brought in before the loop.
    lerTodasLinhas(relatorio);
    for (int i = 0; i < relatorio->rowCount(); ++i) {
        QString texto = relatorio->index(i, 4).data().toString();
        texto.remove(QLatin1Char(','));
        soma += texto.toDouble();
    }
    return soma.total();
}
