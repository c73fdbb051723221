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

const int kCancelado = 32;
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

bool cancelado(int status)
{
    return status == kCancelado || status == kCancIfood;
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
    if (!antes.existe || cancelado(antes.status))
        return true;
    ResultadoCancelamento plano;
    const bool feito = iFood_cancelarPedido(correlationId, kCancIfood, &plano);
    // A false may still be a cancel that went through (its commit's answer
    // lost) or one another station made meanwhile: the row tells.
    const Situacao depois = situacao(correlationId);
    if (!depois.lida || !cancelado(depois.status)) {
        if (!feito) {
            qCInfo(lcIfood) << "cancelamento de" << correlationId << "não gravado: fica para o próximo tick";
            return false;
        }
        return true;   // an order older than a day, left as it is
    }
    gPedidoNovo = true;
    if (agora)
        *agora = true;
    avisarDevolucao(depois.idPedido, plano);
    cancelarCupomDoPedido(login, depois.idPedido,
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
