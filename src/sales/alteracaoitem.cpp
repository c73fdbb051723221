/*
 * Writes one audit row for a changed quantity on a saved order line. The old values come from the
 * caller's model by column position and the new quantity from the argument, so the call has to
 * come before the model is read again.
 */
#include "sales/alteracaoitem.h"

#include "core/globais.h"
#include "core/relogio.h"
#include "sales/registro.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

#include <cmath>

bool gravaAlteracao(int qtdeNova, QSqlQueryModel *itens, int linha)
{
    // A row outside the model reads as 0 or empty text without any error, so `linha` must be a
    // valid row.
    auto celula = [itens, linha](int coluna) { return itens->index(linha, coluna).data(); };
    const int anterior = celula(3).toInt();
    // Negative when the quantity goes down: from 5 to 3 gives -2.
    const int saldo = qtdeNova - anterior;
    const double precoUnit = celula(11).toDouble();
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "insert into alteracao (userCaixa, userEntrada,quantOrg,quantFinal,saldo,idPreco,item,"
        "precoUnit,valorAlt,dataHora) values (:userCaixa, :userEntrada,:quantOrg,:quantFinal,"
        ":saldo,:idPreco,:item,:precoUnit,:valorAlt,:dataHora)"));
    query.bindValue(QStringLiteral(":userCaixa"), gUsername);
    query.bindValue(QStringLiteral(":userEntrada"), celula(17).toString());
    query.bindValue(QStringLiteral(":quantOrg"), anterior);
    query.bindValue(QStringLiteral(":quantFinal"), qtdeNova);
    query.bindValue(QStringLiteral(":saldo"), saldo);
    query.bindValue(QStringLiteral(":idPreco"), celula(16).toInt());
    query.bindValue(QStringLiteral(":item"), celula(4).toString());
    query.bindValue(QStringLiteral(":precoUnit"), precoUnit);
    // Rounded to cents, halves away from zero: -3 units at 1.125 make -3.375, stored as -3.38.
    query.bindValue(QStringLiteral(":valorAlt"), std::round(saldo * precoUnit * 100.0) / 100.0);
    query.bindValue(QStringLiteral(":dataHora"),
                    Relogio::agora().toString(QStringLiteral("yy-MM-dd hh:mm:ss")));
    if (!query.exec()) {
        qCDebug(lcVendas) << "gravaAlteracao " << query.lastError().text();
        return false;
    }
    return true;
}
