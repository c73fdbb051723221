#include "data/cancelamentopedido.h"

#include "core/dinheiro.h"
#include "core/relogio.h"
#include "data/queryutility_auditoria.h"
#include "data/queryutility_geral.h"
#include "data/queryutility_vouchers.h"
#include "data/registro.h"

#include <QLocale>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

const int kCancelado = 32;
const qint64 kUmDia = 86400;
// The statuses whose money the figures count (a sold order); the iFood
// cancellation (32384) shares bits with them.
bool vendido(int status)
{
    for (int s : {1, 2, 4, 8, 16, 64, 256, 512, 1024})
        if (status == s)
            return true;
    return false;
}

// The order's money taken before the cancel's day, or in a cash session
// signed off since (its drawer was handed over with it): what it adds up to
// and the last day it was taken (a row without a date counts on no day).
// False when the read failed.
bool lerPagoAntesDeHoje(int idPedido, ResultadoCancelamento *r)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select coalesce(sum(valor),0), max(data), coalesce(max(data>=:hoje1), 0) from formapagto"
        " where id_pedido=:id and data>0 and valor>0 and (data<:hoje2 or exists (select 1 from"
        " fechamentocaixa f where f.id_usuario=formapagto.id_caixa and f.id_gerente<>0"
        " and formapagto.data between f.hor_abertura and f.horario)) for update"));
    query.bindValue(QStringLiteral(":id"), idPedido);
    const qint64 hoje = QDateTime(Relogio::agora().date(), QTime(0, 0)).toSecsSinceEpoch();
    query.bindValue(QStringLiteral(":hoje1"), hoje);
    query.bindValue(QStringLiteral(":hoje2"), hoje);
    if (!query.exec() || !query.next()) {
        qCWarning(lcDados) << "cancelarPedido: pagamentos" << idPedido << query.lastError().text();
        return false;
    }
    r->pagoEmDiaAnterior = query.value(0).toDouble();
    r->diaPagamento = query.value(1).isNull()
                          ? QDate()
                          : QDateTime::fromSecsSinceEpoch(query.value(1).toLongLong()).date();
    r->caixaAssinado = query.value(2).toInt() != 0;
    return true;
}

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
    // Money a closed day or a signed-off session already counts stays there
    // (and in the drawer it went to): the cancel is refused and the cashier gives it back as a
    // withdrawal of the open session. An order the figures never counted (not
    // accepted yet) holds no such money.
    if (vendido(anterior)) {
        if (!lerPagoAntesDeHoje(c.idPedido, &r))
            return terminar(ResultadoCancelamento::Falhou);
        if (centavos(r.pagoEmDiaAnterior) > 0 && c.recusarPagoAntes) {
            qCInfo(lcDados) << "cancelamento recusado: pedido" << c.idPedido << "pago em"
                            << r.diaPagamento << r.pagoEmDiaAnterior;
            return terminar(ResultadoCancelamento::PagoEmDiaAnterior);
        }
    }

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

QString textoPagoEmDiaAnterior(const ResultadoCancelamento &r)
{
    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    const QString motivo = r.caixaAssinado
                               ? QStringLiteral(" num caixa já assinado: cancelá-lo mudaria as "
                                                "contas daquele caixa")
                               : QStringLiteral(": cancelá-lo hoje mudaria as contas daquele dia");
    return QStringLiteral("Este pedido tem R$ %1 recebidos em %2%3, e o cancelamento não foi feito.\n"
                          "Para devolver o dinheiro ao cliente, lance uma \"Retirada\" de R$ %1 "
                          "no caixa aberto agora.")
        .arg(dinheiroLocal(r.pagoEmDiaAnterior, brasil),
             r.diaPagamento.toString(QStringLiteral("dd/MM/yyyy")), motivo);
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
    c.recusarPagoAntes = false;
    const ResultadoCancelamento r = cancelarPedido(c);
    if (r.estado == ResultadoCancelamento::Cancelado && centavos(r.pagoEmDiaAnterior) > 0) {
        qCWarning(lcDados) << "cancelamento externo de pedido pago em outro dia" << c.idPedido
                           << r.diaPagamento << r.pagoEmDiaAnterior;
        QueryUtility::GravarAuditoria(QStringLiteral("Cancelamento externo:%1 pago em %2 R$ %3")
                                          .arg(c.idPedido)
                                          .arg(r.diaPagamento.toString(QStringLiteral("dd/MM/yyyy")),
                                               dinheiro(r.pagoEmDiaAnterior)));
    }
    return r.estado == ResultadoCancelamento::Cancelado;
}
