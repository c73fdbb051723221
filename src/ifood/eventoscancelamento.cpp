#include "ifood/eventoscancelamento.h"

#include "core/globais.h"
#include "data/cancelamentopedido.h"
#include "data/queryutility_impressao.h"
#include "data/requisicaocancelamento.h"
#include "data/tiposimpressao.h"
#include "ifood/cupomcancelado.h"
#include "ifood/polling.h"
#include "ifood/registro.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

const int kCancIfood = 32384;

struct Situacao {
    bool lida = false;
    bool existe = false;
    int idPedido = 0;
    int status = 0;
};

// The first order stored with this external id, read without a lock: a row
// another session holds is read as it was committed.
Situacao situacao(const QString &correlationId)
{
    Situacao s;
    QSqlQuery query;
    query.prepare(QStringLiteral("select id_pedido, status from pedido where correlationid=:id"
                                 " order by id_pedido limit 1"));
    query.bindValue(QStringLiteral(":id"), correlationId);
    if (!query.exec()) {
        qCWarning(lcIfood) << "situação do pedido" << correlationId << query.lastError().text();
        return s;
    }
    s.lida = true;
    s.existe = query.next();
    if (s.existe) {
        s.idPedido = query.value(0).toInt();
        s.status = query.value(1).toInt();
    }
    return s;
}

// What the cashier is still to be told.
QStringList &avisos()
{
    static QStringList a;
    return a;
}

// What the cashier is told of a cancel this station wrote, printed from
// its plan: the money it took out of the open session's figures is in the
// drawer still, and refunds written in it leave it.
void avisarDevolucao(int idPedido, const ResultadoCancelamento &plano)
{
    if (plano.estado != ResultadoCancelamento::Cancelado)
        return;
    const QString texto = textoDevolverHoje(plano);
    if (texto.isEmpty())
        return;
    qCInfo(lcIfood) << "pedido" << idPedido << "cancelado pelo iFood: devolver" << plano.apagadoHoje
                    << plano.devolvido;
    avisos() << QStringLiteral("O iFood cancelou o pedido %1.\n").arg(idPedido) + texto;
}

} // namespace

namespace EventosCancelamento {

bool pedidoDeCancelamento(const QString &correlationId, const QString &idEvento)
{
    switch (RequisicaoCancelamento::registrar(correlationId, idEvento)) {
    case RequisicaoCancelamento::Desfecho::Gravado:
        gPedidoNovo = true;
        return true;
    case RequisicaoCancelamento::Desfecho::NadaAFazer:
    case RequisicaoCancelamento::Desfecho::NaoEncontrado:
        return true;
    case RequisicaoCancelamento::Desfecho::Falhou:
        break;
    }
    qCInfo(lcIfood) << "pedido de cancelamento de" << correlationId << "para o próximo tick";
    return false;
}

bool cancelamento(Login *login, const QString &correlationId, bool *agora)
{
    if (agora)
        *agora = false;
    const Situacao antes = situacao(correlationId);
    if (!antes.lida)
        return false;
    if (!antes.existe)
        return true;
    // One found cancelled is settled here only as this station's own cancel
    // whose answer was lost: its plan is told and its coupon dealt with now.
    ResultadoCancelamento r;
    iFood_cancelarPedido(correlationId, kCancIfood, &r);
    switch (r.estado) {
    case ResultadoCancelamento::Cancelado:
        break;
    case ResultadoCancelamento::JaCancelado:
        // Another station's cancel: told and settled there.
    case ResultadoCancelamento::NaoEncontrado:
        // An order older than a day, left as it is.
        return true;
    default:
        // A lock, a refused write, an answer lost: the event comes again.
        qCInfo(lcIfood) << "cancelamento de" << correlationId << "não gravado (" << r.estado
                        << "): fica para o próximo tick";
        return false;
    }
    gPedidoNovo = true;
    if (agora)
        *agora = true;
    avisarDevolucao(antes.idPedido, r);
    cancelarCupomDoPedido(login, antes.idPedido,
                          QueryUtility::LerImpressoraBotao(LugarImpressao::PedidoOnline, gHostName),
                          QStringLiteral("iFood"));
    return true;
}

int avisosPendentes()
{
    return avisos().size();
}

QStringList tomarAvisos()
{
    QStringList a;
    a.swap(avisos());
    return a;
}

} // namespace EventosCancelamento
