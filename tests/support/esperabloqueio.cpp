#include "esperabloqueio.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QStringList>
#include <QThread>

bool sessaoEsperaBloqueio(const QSqlDatabase &db, qlonglong sessao)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("show engine innodb status")) || !q.next())
        return false;
    const QString status = q.value(2).toString();
    const QRegularExpression id(QStringLiteral("thread id (\\d+),"));
    // One block per transaction; a waiting one holds a line "LOCK WAIT …".
    const QStringList transacoes = status.split(QStringLiteral("\n---TRANSACTION"));
    for (const QString &t : transacoes) {
        const QRegularExpressionMatch m = id.match(t);
        if (m.hasMatch() && m.captured(1).toLongLong() == sessao
            && t.contains(QStringLiteral("\nLOCK WAIT ")))
            return true;
    }
    return false;
}

bool esperarBloqueioDaSessao(const QSqlDatabase &db, qlonglong sessao, int limiteMs)
{
    QDeadlineTimer limite(limiteMs);
    while (!sessaoEsperaBloqueio(db, sessao)) {
        if (limite.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(40);   // the status is a long text: not asked in a tight loop
    }
    return true;
}
