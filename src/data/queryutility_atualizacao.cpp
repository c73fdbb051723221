/*
 * Runs SQL upgrades against the default connection. AplicarAtualizacao looks the number up in
 * atualizacao first, runs the statement when it finds none, and then inserts the number, which is
 * what stops a second run. ExecutarAtualizacao keeps no record and reports the outcome as text.
 */
#include "data/queryutility_atualizacao.h"

#include <QSqlError>
#include <QSqlQuery>

bool QueryUtility::AplicarAtualizacao(int numero, const QString &sql, QString *erro)
{
    if (erro)
        erro->clear();
    QSqlQuery consulta;   // default connection
    consulta.prepare(QStringLiteral("select numero from atualizacao where numero=:numero"));
    consulta.bindValue(QStringLiteral(":numero"), numero);
    if (!consulta.exec()) {
        if (erro)
            *erro = consulta.lastError().text();
        return false;
    }
    // A recorded number stops here; so does a size of -1, which Qt gives when the driver cannot
    // report sizes.
    if (consulta.size() != 0)
        return false;

    QSqlQuery atualizacao;
    if (!atualizacao.prepare(sql) || !atualizacao.exec()) {
        if (erro)
            *erro = atualizacao.lastError().text();
    }

    // Recorded even when the statement failed: it is never tried again.
    QSqlQuery registro;
    registro.prepare(QStringLiteral("insert into atualizacao (numero) values (:numero)"));
    registro.bindValue(QStringLiteral(":numero"), numero);
    registro.exec();
    return true;
}

QString QueryUtility::ExecutarAtualizacao(const QString &sql)
{
    QSqlQuery query;   // default connection
    if (query.prepare(sql) && query.exec())
        return sql + QStringLiteral(" - OK!");
    const QString mensagem = query.lastError().text();
    // The first word decides: "Duplicate column name" yields an empty text.
    if (mensagem.split(QLatin1Char(' ')).value(0) == QLatin1String("Duplicate"))
        return QString();
    return mensagem;
}
