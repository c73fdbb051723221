/*
 * Records a customer's cancellation request on an order and takes it back when the store denies
 * it. registrar works in one transaction: it locks the order's row, looks the event up, moves the
 * status to 8192 with the former one saved in oldstatus, stores the event and commits. negar is a
 * single conditional update that relies on the oldstatus registrar saved.
 */
#include "data/requisicaocancelamento.h"

#include "core/relogio.h"
#include "data/registro.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

const int kCancelado = 32;
const int kCancRequisitado = 8192;
const int kCancIfood = 32384;
const qint64 kUmDia = 86400;

bool executar(QSqlQuery &query, const char *oque)
{
    if (query.exec())
        return true;
    qCWarning(lcDados) << "requisição de cancelamento:" << oque << query.lastError().text();
    return false;
}

} // namespace

namespace RequisicaoCancelamento {

Desfecho registrar(const QString &correlationId, const QString &idEvento)
{
    QSqlDatabase db = QSqlDatabase::database();
    if (!db.transaction()) {
        qCWarning(lcDados) << "requisição de cancelamento: transação recusada" << db.lastError().text();
        return Desfecho::Falhou;
    }
    // Early exits between the opened transaction and the commit go through here, so the row lock
    // is let go and no half-done write stays.
    auto terminar = [&db](Desfecho d) {
        db.rollback();
        return d;
    };
    // Locking the order first makes two deliveries of one event take turns: the second waits here,
    // then finds the event the first one committed. Looked up before the lock, the event could be
    // missed by both.
    QSqlQuery linha;
    linha.prepare(QStringLiteral("select id_pedido, status, horario from pedido"
                                 " where correlationid=:id order by id_pedido limit 1 for update"));
    linha.bindValue(QStringLiteral(":id"), correlationId);
    if (!executar(linha, "pedido"))
        return terminar(Desfecho::Falhou);
    if (!linha.next())
        return terminar(Desfecho::NaoEncontrado);
    const int idPedido = linha.value(0).toInt();
    const int status = linha.value(1).toInt();
    if (!idEvento.isEmpty()) {
        QSqlQuery visto;
        visto.prepare(QStringLiteral("select 1 from ifood_evento where id_evento=:id"));
        visto.bindValue(QStringLiteral(":id"), idEvento);
        if (!executar(visto, "evento"))
            return terminar(Desfecho::Falhou);
        if (visto.next())
            return terminar(Desfecho::NadaAFazer);
    }
    // A cancelled order stays cancelled; a request already there is the
    // first one's. The event is kept all the same: delivered again after the
    // store's answer, it must not ask again.
    const bool semEfeito = status == kCancelado || status == kCancIfood
                           || status == kCancRequisitado
                           || linha.value(2).toLongLong() < Relogio::agoraSegundos() - kUmDia;
    // With agoraSegundos() at 200000 the limit is 113600: an horario of 113599 is too old, 113600
    // is not. Without an event id there is nothing to keep and the transaction is rolled back;
    // with one, the order stays untouched but the event is still inserted below.
    if (semEfeito) {
        qCInfo(lcDados) << "requisição de cancelamento sem efeito: pedido" << idPedido << "status"
                        << status;
        if (idEvento.isEmpty())
            return terminar(Desfecho::NadaAFazer);
    } else {
        QSqlQuery update;
        update.prepare(QStringLiteral("update pedido set status=:status, oldstatus=:old"
                                      " where id_pedido=:id"));
        // An order at status 1, say, ends with status 8192 and oldstatus 1, the value negar puts
        // back.
        update.bindValue(QStringLiteral(":status"), kCancRequisitado);
        update.bindValue(QStringLiteral(":old"), status);
        update.bindValue(QStringLiteral(":id"), idPedido);
        if (!executar(update, "status"))
            return terminar(Desfecho::Falhou);
    }
    if (!idEvento.isEmpty()) {
        QSqlQuery evento;
        evento.prepare(QStringLiteral("insert into ifood_evento (id_evento, correlationid, codigo,"
                                      " horario) values (:id, :pedido, 'CANCELLATION_REQUESTED', :agora)"));
        evento.bindValue(QStringLiteral(":id"), idEvento);
        evento.bindValue(QStringLiteral(":pedido"), correlationId);
        evento.bindValue(QStringLiteral(":agora"), Relogio::agoraSegundos());
        if (!executar(evento, "evento"))
            return terminar(Desfecho::Falhou);
    }
    if (!db.commit()) {
        qCWarning(lcDados) << "requisição de cancelamento: commit" << idPedido << db.lastError().text();
        db.rollback();
        return Desfecho::Falhou;
    }
    if (semEfeito)
        return Desfecho::NadaAFazer;
    qCInfo(lcDados) << "cancelamento pedido pelo cliente: pedido" << idPedido << "status" << status;
    return Desfecho::Gravado;
}

Desfecho negar(int idPedido, int idUsuario)
{
    QSqlQuery query;
    // Test and change are one statement, so no earlier read or lock is needed, and a second denial
    // matches no row.
    query.prepare(QStringLiteral("update pedido set status=oldstatus, id_entrada=:usuario"
                                 " where id_pedido=:id and status=:requisitado"));
    query.bindValue(QStringLiteral(":usuario"), idUsuario);
    query.bindValue(QStringLiteral(":id"), idPedido);
    query.bindValue(QStringLiteral(":requisitado"), kCancRequisitado);
    if (!executar(query, "negar"))
        return Desfecho::Falhou;
    return query.numRowsAffected() > 0 ? Desfecho::Gravado : Desfecho::NadaAFazer;
}

} // namespace RequisicaoCancelamento
