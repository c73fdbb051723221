/*
 * Records audit texts in the auditoria table and then in a log file named after the host. The same
 * insert also serves as a keep-alive, in which case the row is deleted at once by its id and the
 * file is not reached.
 */
#include "data/queryutility_auditoria.h"

#include "core/globais.h"
#include "core/relogio.h"

#include <QFile>
#include <QSqlQuery>
#include <QTextStream>

namespace {
const int kTamanhoDescricao = 255;   // auditoria.descricao is varchar(255)

QString horaAuditoria()
{
    return Relogio::agora().toString(QStringLiteral("dd/MM/yy HH:mm"));
}
}

void QueryUtility::GravarAuditoria(const QString &texto, bool keepAlive)
{
    if (!gAuditoria && !keepAlive)
        return;

    QSqlQuery query;
    query.prepare(QStringLiteral(
        "insert into auditoria (hostname, hora, descricao) values (:host, :hora,:descricao)"));
    query.bindValue(QStringLiteral(":host"), gHostName);
    query.bindValue(QStringLiteral(":hora"), horaAuditoria());
    // A longer text would make a strict server refuse the row; the file keeps it whole.
    query.bindValue(QStringLiteral(":descricao"), texto.left(kTamanhoDescricao));
    query.exec();
    // Taken before another statement runs, because the keepAlive branch must delete exactly this
    // row.
    const int id = query.lastInsertId().toInt();

    if (keepAlive) {
        QSqlQuery apagar;
        apagar.prepare(QStringLiteral("delete from auditoria where id_auditoria=:id"));
        apagar.bindValue(QStringLiteral(":id"), id);
        apagar.exec();
        return;
    }

    if (gPastaLog.isEmpty())
        return;
    QFile arquivo(QStringLiteral("%1/%2.log").arg(gPastaLog, gHostName));
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;
    QTextStream saida(&arquivo);
    saida.setCodec("UTF-8");
    // The three texts are replaced in one pass, so a "%1" inside texto is written as it stands.
    saida << QStringLiteral("%1 %2 %3\n").arg(horaAuditoria(), gHostName, texto);
}
