#include "data/cancelamentopedido.h"

#include "core/relogio.h"
#include "data/queryutility_geral.h"
#include "data/queryutility_vouchers.h"
#include "data/registro.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

const int kCancelado = 32;
const qint64 kUmDia = 86400;

bool apagarDinheiro(int idPedido)
{
    for (const char *tabela : {"formapagto", "transferencia", "parcelamento"})
        if (!QueryUtility::DeleteIdTable(idPedido, QLatin1String(tabela), QStringLiteral("id_pedido")))
            return false;
    return true;
}

bool gravarStatus(const CancelamentoPedido &c, int anterior, QString *erro)
{
    QString sql = QStringLiteral("update pedido set status=:status, oldstatus=:anterior");
    if (c.comAdmin)
        sql += QStringLiteral(", user_admin=:admin, id_admin=:idadmin");
    if (c.idEntrada >= 0)
        sql += QStringLiteral(", id_entrada=:entrada");
    QSqlQuery query;
    query.prepare(sql + QStringLiteral(" where id_pedido=:id"));
    query.bindValue(QStringLiteral(":status"), c.status);
    query.bindValue(QStringLiteral(":anterior"), anterior);
    if (c.comAdmin) {
        query.bindValue(QStringLiteral(":admin"), c.nomeAdmin.isNull() ? QStringLiteral("") : c.nomeAdmin);
        query.bindValue(QStringLiteral(":idadmin"), c.idAdmin);
    }
    if (c.idEntrada >= 0)
        query.bindValue(QStringLiteral(":entrada"), c.idEntrada);
    query.bindValue(QStringLiteral(":id"), c.idPedido);
    if (query.exec())
        return true;
    *erro = query.lastError().text();
    return false;
}

} // namespace

ResultadoCancelamento cancelarPedido(const CancelamentoPedido &c)
{
    ResultadoCancelamento r;
    QSqlDatabase db = QSqlDatabase::database();
    if (!db.transaction()) {
        qCWarning(lcDados) << "cancelarPedido: transação recusada" << c.idPedido << db.lastError().text();
        return r;
    }
    auto terminar = [&](ResultadoCancelamento::Estado estado) {
        db.rollback();
        r.estado = estado;
        return r;
    };

    QSqlQuery linha;
    linha.prepare(QStringLiteral("select status, id_caixa from pedido where id_pedido=:id for update"));
    linha.bindValue(QStringLiteral(":id"), c.idPedido);
    if (!linha.exec()) {
        qCWarning(lcDados) << "cancelarPedido" << c.idPedido << linha.lastError().text();
        return terminar(ResultadoCancelamento::Falhou);
    }
    if (!linha.next())
        return terminar(ResultadoCancelamento::NaoEncontrado);
    const int anterior = linha.value(0).toInt();
    const int idCaixa = linha.value(1).toInt();
    if (anterior == kCancelado || anterior == c.status)
        return terminar(ResultadoCancelamento::JaCancelado);
    if (c.idCaixa >= 0 && idCaixa != 0 && idCaixa != c.idCaixa)
        return terminar(ResultadoCancelamento::OutroCaixa);

    QueryUtility::CashbackDesfeito desfeito;
    if (!apagarDinheiro(c.idPedido) || !QueryUtility::DesfazerCashback(c.idPedido, &desfeito)
        || !gravarStatus(c, anterior, &r.erro))
        return terminar(ResultadoCancelamento::Falhou);
    if (!db.commit()) {
        r.erro = db.lastError().text();
        qCWarning(lcDados) << "cancelarPedido: commit" << c.idPedido << r.erro;
        return terminar(ResultadoCancelamento::Falhou);
    }
    qCInfo(lcDados) << "pedido cancelado" << c.idPedido << "status" << c.status;
    r.estado = ResultadoCancelamento::Cancelado;
    r.cashbackJaUsado = desfeito.jaUsado;
    r.avisoCashback = QueryUtility::TextoCashbackDesfeito(desfeito);
    return r;
}

bool cancelarPedidoExterno(const QString &correlationId, int status)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select id_pedido, horario from pedido where correlationid=:id"));
    query.bindValue(QStringLiteral(":id"), correlationId);
    if (!query.exec() || !query.next())
        return false;
    if (query.value(1).toLongLong() < Relogio::agoraSegundos() - kUmDia)
        return true;
    CancelamentoPedido c;
    c.idPedido = query.value(0).toInt();
    c.status = status;
    return cancelarPedido(c).estado == ResultadoCancelamento::Cancelado;
}
