#include "data/sessaoabandonada.h"
#include "data/registro.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>
#include <QtDebug>

#include <chrono>

namespace {

// The server's uptime comes in whole seconds, read a round trip apart: the
// start instant it gives moves this much on a server that kept running.
const qint64 kFolgaInicioMs = 2500;

// MariaDB keeps the server's status in information_schema; MySQL 5.7 and
// later in performance_schema.
const char *const kTabelasStatus[] = {"information_schema.global_status",
                                      "performance_schema.global_status"};

const QString kSqlIdentidade = QStringLiteral(
    "select p.user, p.host, g.variable_value from information_schema.processlist p "
    "join %1 g on g.variable_name='UPTIME' where p.id=?");

const QString kSqlEncerrar = QStringLiteral("select p.command, p.user, p.host, g.variable_value "
                                            "from %1 g "
                                            "left join information_schema.processlist p "
                                            "on p.id=? and p.id<>connection_id() "
                                            "where g.variable_name='UPTIME'");

// A killed session leaves the server only once it has undone its open work:
// KILL returns at once, and until then the rows it locked are still held.
const qint64 kFimMs = 3000;
const unsigned long kIntervaloFimMs = 20;

// Whether session `id` has left the server's list within kFimMs.
bool aguardarFim(QSqlDatabase &db, qulonglong id)
{
    const qint64 limite = SessaoAbandonada::agoraMs() + kFimMs;
    QSqlQuery query(db);
    query.prepare(QStringLiteral("select 1 from information_schema.processlist where id=?"));
    query.addBindValue(id);
    for (;;) {
        if (!query.exec())
            return false;
        if (!query.next())
            return true;
        query.finish();
        if (SessaoAbandonada::agoraMs() >= limite)
            return false;
        QThread::msleep(kIntervaloFimMs);
    }
}

// `sql` (with the status table as %1) for session `id`, on the first status
// table the server has.
bool executarComStatus(QSqlQuery &query, const QString &sql, qulonglong id)
{
    for (const char *tabela : kTabelasStatus) {
        query.prepare(sql.arg(QLatin1String(tabela)));
        query.addBindValue(id);
        if (query.exec())
            return true;
    }
    return false;
}

} // namespace

qint64 SessaoAbandonada::agoraMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

IdentidadeSessao SessaoAbandonada::ler(QSqlDatabase &db, qulonglong id)
{
    IdentidadeSessao identidade;
    identidade.id = id;
    if (id == 0)
        return identidade;
    QSqlQuery query(db);
    if (!executarComStatus(query, kSqlIdentidade, id) || !query.next()) {
        qCInfo(lcDados) << "sessão" << id << "sem identidade no servidor"
                        << query.lastError().nativeErrorCode();
        return identidade;
    }
    identidade.usuario = query.value(0).toString();
    identidade.host = query.value(1).toString();
    identidade.inicioServidorMs = agoraMs() - query.value(2).toLongLong() * 1000;
    return identidade;
}

SessaoAbandonada::Resultado SessaoAbandonada::encerrar(QSqlDatabase &db,
                                                      const IdentidadeSessao &sessao,
                                                      qulonglong atual)
{
    if (sessao.id == 0 || sessao.id == atual)
        return Ausente;
    QSqlQuery query(db);
    if (!executarComStatus(query, kSqlEncerrar, sessao.id) || !query.next())
        return SemLeitura;
    const qint64 inicio = agoraMs() - query.value(3).toLongLong() * 1000;
    if (query.isNull(0))
        return Ausente;
    // Not known for this station's: never ended from here, the server's own
    // limit ends it.
    if (!sessao.completa())
        return Mantida;
    // Another session's: after a restart (the old session died with the
    // server) the id belongs to whoever got it since.
    if (query.value(1).toString() != sessao.usuario
        || query.value(2).toString() != sessao.host
        || qAbs(inicio - sessao.inicioServidorMs) > kFolgaInicioMs) {
        qCInfo(lcDados) << "sessão abandonada" << sessao.id
                        << "não está mais no servidor: o id é de outra sessão";
        return Ausente;
    }
    // Killed a moment ago (by this station's checker or its window): gone
    // once its work is undone.
    if (query.value(0).toString() == QLatin1String("Killed"))
        return aguardarFim(db, sessao.id) ? Ausente : Mantida;
    if (query.value(0).toString() != QLatin1String("Sleep"))
        return Mantida;
    if (!query.exec(QStringLiteral("kill connection %1").arg(sessao.id))) {
        // 1094: gone between the two statements.
        if (query.lastError().nativeErrorCode() == QLatin1String("1094"))
            return Ausente;
        qCInfo(lcDados) << "sessão abandonada" << sessao.id << "não encerrada"
                        << query.lastError().nativeErrorCode();
        return SemLeitura;
    }
    qCWarning(lcDados) << "sessão abandonada" << sessao.id << "encerrada no servidor";
    if (!aguardarFim(db, sessao.id))
        qCInfo(lcDados) << "sessão abandonada" << sessao.id << "ainda desfazendo seu trabalho";
    return Encerrada;
}
