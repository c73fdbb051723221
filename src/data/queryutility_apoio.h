#ifndef QUERYUTILITY_APOIO_H
#define QUERYUTILITY_APOIO_H

// Small steps that the query functions of several domains share. Internal to src/data.

#include <QDebug>
#include "data/registro.h"
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QVariant>

namespace ApoioConsulta {

// Writes the failure line of a statement: the tag, then the driver's message.
// A null tag writes nothing; an empty one writes the message alone.
inline void registrarFalha(const QSqlQuery &query, const char *tag)
{
    if (!tag)
        return;
    if (*tag)
        qCDebug(lcDados) << tag << query.lastError().text();
    else
        qCDebug(lcDados) << query.lastError().text();
}

// First column of the first row; an invalid value when there is no row or the
// query failed (*ok, when given, tells which).
inline QVariant primeiroValor(QSqlQuery &query, const char *tag, bool *ok = nullptr)
{
    const bool executou = query.exec();
    if (ok)
        *ok = executou;
    if (!executou) {
        registrarFalha(query, tag);
        return QVariant();
    }
    return query.next() ? query.value(0) : QVariant();
}

// Texts bound as empty rather than NULL.
inline QVariant textoNaoNulo(const QString &texto)
{
    return texto.isNull() ? QVariant(QStringLiteral("")) : QVariant(texto);
}

} // namespace ApoioConsulta

#endif
