#include "data/sessaoabandonada.h"
#include "data/registro.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <QtDebug>

SessaoAbandonada::Resultado SessaoAbandonada::encerrar(QSqlDatabase &db, qulonglong sessao,
                                                      qint64 msDesdeEnvio)
{
    if (sessao == 0)
        return Ausente;
    QSqlQuery query(db);
    query.prepare(QStringLiteral("select command, time_ms from information_schema.processlist "
                                 "where id=? and id<>connection_id()"));
    query.addBindValue(sessao);
    if (!query.exec())
        return SemLeitura;
    if (!query.next())
        return Ausente;
    if (query.value(0).toString() != QLatin1String("Sleep")
        || query.value(1).toDouble() < double(qMax<qint64>(0, msDesdeEnvio - 1000)))
        return Mantida;
    if (!query.exec(QStringLiteral("kill connection %1").arg(sessao))) {
        // 1094: gone between the two statements.
        if (query.lastError().nativeErrorCode() == QLatin1String("1094"))
            return Ausente;
        qCInfo(lcDados) << "sessão abandonada" << sessao << "não encerrada"
                        << query.lastError().nativeErrorCode();
        return SemLeitura;
    }
    qCWarning(lcDados) << "sessão abandonada" << sessao << "encerrada no servidor";
    return Encerrada;
}
