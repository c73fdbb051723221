/*
 * Runs payment statements the caller has already prepared and bound, logging a failure and handing
 * it back instead of retrying.
 */
#include "data/quitacao.h"

#include "data/registro.h"

#include <QSqlError>
#include <QSqlQuery>

Quitacao executarQuitacao(QSqlQuery &query, const char *rotulo)
{
    if (!query.exec()) {
        qCWarning(lcDados) << rotulo << query.lastError().text();
        return Quitacao::Falhou;
    }
    if (query.numRowsAffected() > 0)
        return Quitacao::Feita;
    qCInfo(lcDados) << rotulo << "já paga por outra estação";
    return Quitacao::JaFeita;
}

QuemPagou lerQuemPagou(QSqlQuery &query, bool *ok)
{
    QuemPagou quem;
    const bool lido = query.exec();
    if (ok)
        *ok = lido;
    if (!lido) {
        qCWarning(lcDados) << "lerQuemPagou" << query.lastError().text();
        return quem;
    }
    // A read that finds no row still leaves *ok true, so only *ok separates a failed read from an
    // unknown payer.
    if (query.next()) {
        quem.usuario = query.value(0).toString();
        quem.horario = query.value(1).toLongLong();
    }
    return quem;
}
