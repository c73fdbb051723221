/*
 * Keeps the rows of `defmesa` in step with a number of tables: one function inserts the numbers
 * that are missing, the other deletes those above the limit.
 */
#include "data/definicoesmesas.h"
#include "data/registro.h"

#include <QSqlError>
#include <QSqlQuery>

bool QueryUtility::CompletarDefMesas(int quantidade, int *criadas)
{
    if (criadas)
        *criadas = 0;
    // The recursion yields 1 before it tests the limit, so a count of 0 would still name table 1.
    if (quantidade < 1)
        return true;
    QSqlQuery query;
    // With rows 1 and 3 present and a quantidade of 4, only 2 and 4 are inserted.
    query.prepare(QStringLiteral(
        "INSERT INTO `defmesa` (`numero`, `nummesa`, `apelido`) "
        "WITH RECURSIVE n (numero) AS (SELECT 1 UNION ALL SELECT numero + 1 FROM n "
        "WHERE numero < :quantidade) "
        "SELECT numero, numero, numero FROM n "
        "WHERE NOT EXISTS (SELECT 1 FROM `defmesa` d WHERE d.numero = n.numero)"));
    query.bindValue(QStringLiteral(":quantidade"), quantidade);
    if (!query.exec()) {
        qCWarning(lcDados) << "CompletarDefMesas" << quantidade << query.lastError().text();
        return false;
    }
    if (criadas)
        *criadas = query.numRowsAffected();
    return true;
}

bool QueryUtility::ApagarDefMesasAcima(int quantidade)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("DELETE FROM `defmesa` WHERE numero > :numMesa"));
    query.bindValue(QStringLiteral(":numMesa"), quantidade);
    if (query.exec())
        return true;
    qCWarning(lcDados) << "ApagarDefMesasAcima" << quantidade << query.lastError().text();
    return false;
}
