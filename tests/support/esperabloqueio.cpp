/*
 * Tells whether a database session is blocked on a row lock by searching the text of InnoDB's
 * status, and repeats the question until a deadline. Between questions it can also sample the
 * process list, so that a timeout comes with a trail of what the session was doing. The questions
 * must go through another session's connection, since a blocked one cannot answer.
 */
#include "esperabloqueio.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QStringList>
#include <QThread>

bool sessaoEsperaBloqueio(const QSqlDatabase &db, qlonglong sessao)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("show engine innodb status")) || !q.next())
        return false;
    // The result has the columns type, name and status; the text is in the third.
    const QString status = q.value(2).toString();
    const QRegularExpression id(QStringLiteral("thread id (\\d+),"));
    // One block per transaction; a waiting one holds a line "LOCK WAIT …".
    const QStringList transacoes = status.split(QStringLiteral("\n---TRANSACTION"));
    for (const QString &t : transacoes) {
        const QRegularExpressionMatch m = id.match(t);
        // Both marks must be in the same block, and the id is compared as a whole number: session
        // 12 is not taken for 123.
        if (m.hasMatch() && m.captured(1).toLongLong() == sessao
            && t.contains(QStringLiteral("\nLOCK WAIT ")))
            return true;
    }
    return false;
}

namespace {

// What the server's list shows of session `sessao`: its command, state and
// statement, or empty.
QString estadoDaSessao(const QSqlDatabase &db, qlonglong sessao)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select command, state, time_ms, left(info, 80)"
                             " from information_schema.processlist where id=?"));
    q.addBindValue(sessao);
    if (!q.exec() || !q.next())
        return QString();
    return QStringLiteral("%1/%2 %3 ms: %4")
        .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
             q.value(3).toString());
}

} // namespace

bool esperarBloqueioDaSessao(const QSqlDatabase &db, qlonglong sessao, int limiteMs,
                             QString *relatorio)
{
    QDeadlineTimer limite(limiteMs);
    QElapsedTimer pergunta;
    qint64 maisLonga = 0;
    int perguntas = 0;
    QStringList vistos;
    for (;;) {
        pergunta.start();
        const bool espera = sessaoEsperaBloqueio(db, sessao);
        // Only the status question is timed, not the process list one.
        maisLonga = qMax(maisLonga, pergunta.elapsed());
        ++perguntas;
        if (espera)
            return true;
        if (relatorio) {
            const QString estado = estadoDaSessao(db, sessao);
            // Keeps the first 8 samples, without the idle ones. The text includes the elapsed
            // time, so one long statement can give several.
            if (!estado.isEmpty() && !estado.startsWith(QLatin1String("Sleep/"))
                && (vistos.isEmpty() || vistos.last() != estado) && vistos.size() < 8)
                vistos << estado;
        }
        // Tested after asking, so a limit of 0 still asks once.
        if (limite.hasExpired())
            break;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(40);   // the status is a long text: not asked in a tight loop
    }
    // A session that was missing from the list at each sample is also reported as "sempre ociosa",
    // because empty samples are not kept.
    if (relatorio)
        *relatorio = QStringLiteral("%1 consultas, a mais longa de %2 ms; a sessão %3: %4")
                         .arg(perguntas)
                         .arg(maisLonga)
                         .arg(sessao)
                         .arg(vistos.isEmpty() ? QStringLiteral("sempre ociosa")
                                               : vistos.join(QStringLiteral("; ")));
    return false;
}
