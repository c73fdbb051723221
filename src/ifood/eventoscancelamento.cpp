#include "ifood/eventoscancelamento.h"

#include "core/dinheiro.h"
#include "core/globais.h"
#include "data/cancelamentopedido.h"
#include "data/queryutility_analise.h"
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
const int kDinheiro = 1;
const int kPagoOnline = 32;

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

// What the order's payment rows hold in all and in cash, but those paid
// online (iFood gives those back itself) and the negative rows that give
// money back; `vendido`: the figures counted the order as a sale.
struct Recebido {
    bool lido = false;
    bool vendido = false;
    double total = 0, dinheiro = 0;
};

Recebido recebido(int idPedido)
{
    Recebido r;
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select coalesce(sum(valor),0), coalesce(sum(case when modopagto=%1 then valor else 0 end),0),"
        " (select %2 or (pedido.status=8192 and pedido.oldstatus in (1,2,4,8,16,64,256,512,1024))"
        " from pedido where id_pedido=:pedido)"
        " from formapagto where id_pedido=:id and valor>0 and modopagto<>%3")
                      .arg(kDinheiro)
                      .arg(QueryUtility::condicaoStatusVendido())
                      .arg(kPagoOnline));
    query.bindValue(QStringLiteral(":pedido"), idPedido);
    query.bindValue(QStringLiteral(":id"), idPedido);
    if (!query.exec() || !query.next())
        return r;
    r.lido = true;
    r.total = query.value(0).toDouble();
    r.dinheiro = query.value(1).toDouble();
    r.vendido = query.value(2).toInt() != 0;
    return r;
}

void avisar(int idPedido, const ResultadoCancelamento &r)
{
    const QString texto = textoDevolverHoje(r);
    if (texto.isEmpty())
        return;
    qCInfo(lcIfood) << "pedido" << idPedido << "cancelado pelo iFood: devolver" << r.apagadoHoje;
    avisos() << QStringLiteral("O iFood cancelou o pedido %1.\n").arg(idPedido) + texto;
}

// This station's cancel found kept after its answer was lost: what it took
// out of the open session's figures, as its plan wrote it.
void avisarPlano(int idPedido, const ResultadoCancelamento &plano)
{
    ResultadoCancelamento r;
    r.apagadoHoje = plano.apagadoHoje;
    r.apagadoEmDinheiro = plano.apagadoEmDinheiro;
    avisar(idPedido, r);
}

// The money of a sale the cancel took out of the open session's figures
// (the rows of an earlier day or a signed-off session stay, given back by
// rows of their own) is in the drawer still: the cashier gives it back.
void avisarDevolucao(int idPedido, const Recebido &antes)
{
    if (!antes.lido || !antes.vendido)
        return;
    const Recebido ficou = recebido(idPedido);
    if (!ficou.lido)
        return;
    ResultadoCancelamento r;
    r.apagadoHoje = deCentavos(centavos(antes.total) - centavos(ficou.total));
    r.apagadoEmDinheiro = deCentavos(centavos(antes.dinheiro) - centavos(ficou.dinheiro));
    avisar(idPedido, r);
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
    // Found cancelled, only this station's own cancel whose answer was lost
    // is left to settle: its plan is told and its coupon dealt with now.
    const bool retomado = cancelado(antes.status);
    const Recebido antesDoCancelamento = retomado ? Recebido() : recebido(antes.idPedido);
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
    if (retomado)
        avisarPlano(antes.idPedido, r);
    else
        avisarDevolucao(antes.idPedido, antesDoCancelamento);
    cancelarCupomDoPedido(login, antes.idPedido,
                          QueryUtility::LerImpressoraBotao(LugarImpressao::PedidoOnline, gHostName),
                          QStringLiteral("iFood"));
    return true;
}

QStringList tomarAvisos()
{
    QStringList a;
    a.swap(avisos());
    return a;
}

} // namespace EventosCancelamento
