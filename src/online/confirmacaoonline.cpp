#include "online/confirmacaoonline.h"

#include "core/relogio.h"
#include "data/cancelamentopedido.h"
#include "data/cancelamentopedido_registro.h"
#include "data/queryutility_analise.h"
#include "data/queryutility_estoque.h"
#include "data/queryutility_geral.h"
#include "data/queryutility_mesas.h"
#include "data/queryutility_pagamentos.h"
#include "data/queryutility_pedidos.h"
#include "data/requisicaocancelamento.h"
#include "online/registro.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

bool iniciar(QSqlDatabase &db, const char *onde)
{
    if (db.transaction())
        return true;
    qCWarning(lcOnline) << onde << "transação recusada" << db.lastError().text();
    return false;
}

bool concluir(QSqlDatabase &db, bool ok, const char *onde)
{
    if (ok && db.commit())
        return true;
    qCWarning(lcOnline) << onde << "desfeito" << db.lastError().text();
    db.rollback();
    return false;
}

// The sale is the acceptance: a waiting order counted in no figure, so its
// payments take the moment and the session of the acceptance, and an order
// placed on an earlier day counts on the acceptance's day (its own day may be
// closed already).
bool datarAceite(int idPedido)
{
    const QDateTime agora = Relogio::agora();
    const qint64 segundos = agora.toSecsSinceEpoch();
    const qint64 inicioDoDia = QDateTime(agora.date(), QTime(0, 0)).toSecsSinceEpoch();
    QSqlQuery pagamentos;
    pagamentos.prepare(QStringLiteral("update formapagto set data=:agora where id_pedido=:id"));
    pagamentos.bindValue(QStringLiteral(":agora"), segundos);
    pagamentos.bindValue(QStringLiteral(":id"), idPedido);
    QSqlQuery pedido;
    pedido.prepare(QStringLiteral("update pedido set horario=:agora where id_pedido=:id"
                                  " and horario<:inicio"));
    pedido.bindValue(QStringLiteral(":agora"), segundos);
    pedido.bindValue(QStringLiteral(":id"), idPedido);
    pedido.bindValue(QStringLiteral(":inicio"), inicioDoDia);
    if (pagamentos.exec() && pedido.exec())
        return true;
    qCWarning(lcOnline) << "aceite do pedido" << idPedido << pagamentos.lastError().text()
                        << pedido.lastError().text();
    return false;
}

} // namespace

int numeroMesaOnline(const QString &mesa)
{
    bool ok = false;
    const int numero = mesa.trimmed().toInt(&ok);
    return ok ? numero : 0;
}

ResultadoConfirmacao gravarConfirmacaoOnline(const ConfirmacaoOnline &c)
{
    ResultadoConfirmacao r;
    QSqlDatabase db = QSqlDatabase::database();
    if (!iniciar(db, "gravarConfirmacaoOnline"))
        return r;
    r.faltas = QueryUtility::BaixarEstoquePedido(c.idPedido);
    if (!r.faltas.isEmpty()) {
        db.rollback();
        r.estado = ResultadoConfirmacao::SemEstoque;
        return r;
    }
    bool ok;
    if (numeroMesaOnline(c.mesa) != 0) {
        ok = QueryUtility::TransferirPedidoMesa(c.idPedido, c.mesa.trimmed(), c.total,
                                                r.idPedidoMesa, r.comanda);
    } else {
        ok = QueryUtility::UpdatePedidoStatusEntrada(c.idPedido, c.novoStatus, c.idUsuario)
             && QueryUtility::UpdateFormaPagtoCaixa(c.idPedido, c.idUsuario)
             && datarAceite(c.idPedido);
    }
    r.estado = concluir(db, ok, "gravarConfirmacaoOnline") ? ResultadoConfirmacao::Gravado
                                                           : ResultadoConfirmacao::FalhaGravacao;
    qCDebug(lcOnline) << "confirmação" << c.idPedido << r.estado << r.idPedidoMesa;
    return r;
}

QStringList verificarEstoqueOnline(int idPedido, bool *ok)
{
    QSqlDatabase db = QSqlDatabase::database();
    *ok = iniciar(db, "verificarEstoqueOnline");
    if (!*ok)
        return {};
    const QStringList faltas = QueryUtility::BaixarEstoquePedido(idPedido);
    db.rollback();
    return faltas;
}

ResultadoCancelamentoOnline cancelarPedidoOnline(const CancelamentoOnline &c)
{
    ResultadoCancelamentoOnline resultado;
    if (!c.apagarPagamentos) {
        switch (RequisicaoCancelamento::negar(c.idPedido, c.idUsuario)) {
        case RequisicaoCancelamento::Desfecho::Gravado:
            resultado.gravado = true;
            break;
        case RequisicaoCancelamento::Desfecho::NadaAFazer:
        case RequisicaoCancelamento::Desfecho::NaoEncontrado:
            resultado.recusa = QStringLiteral("Este pedido não tem mais cancelamento pedido pelo"
                                              " cliente: foi respondido ou cancelado em outra"
                                              " estação. Nada foi alterado.");
            break;
        case RequisicaoCancelamento::Desfecho::Falhou:
            break;
        }
        qCDebug(lcOnline) << "pedido de cancelamento negado" << c.idPedido << resultado.gravado;
        return resultado;
    }
    // Only an order the figures counted as sold took money into the drawer
    // (one still waiting to be accepted never did); one found cancelled is
    // told only the plan this station's own cancel wrote.
    bool vendido = false;
    {
        QSqlQuery antes;
        antes.prepare(QStringLiteral("select 1 from pedido where id_pedido=:id and (%1 or (status=8192"
                                     " and oldstatus in (1,2,4,8,16,64,256,512,1024))"
                                     " or status in (32, 32384))")
                          .arg(QueryUtility::condicaoStatusVendido()));
        antes.bindValue(QStringLiteral(":id"), c.idPedido);
        vendido = antes.exec() && antes.next();
    }
    CancelamentoPedido cancelamento;
    cancelamento.idPedido = c.idPedido;
    cancelamento.status = c.novoStatus;
    cancelamento.idEntrada = c.idUsuario;
    const ResultadoCancelamento r = cancelarPedido(cancelamento);
    if (r.estado == ResultadoCancelamento::PagoEmDiaAnterior
        || r.estado == ResultadoCancelamento::SemCaixaAberto)
        resultado.recusa = textoPagoEmDiaAnterior(r);
    if (r.estado == ResultadoCancelamento::Incerto)
        resultado.recusa = textoCancelamentoIncerto();
    // Cancelled meanwhile at another station: nothing is left to write.
    resultado.cancelado = r.estado == ResultadoCancelamento::Cancelado;
    resultado.gravado = resultado.cancelado || r.estado == ResultadoCancelamento::JaCancelado;
    if (resultado.cancelado) {
        QStringList avisos;
        for (const QString &texto : {vendido ? textoDevolverHoje(r) : QString(), r.avisoCashback})
            if (!texto.isEmpty())
                avisos << texto;
        resultado.aviso = avisos.join(QStringLiteral("\n\n"));
    }
    qCDebug(lcOnline) << "cancelamento" << c.idPedido << c.novoStatus << resultado.gravado;
    return resultado;
}

bool gravarCancelamentoOnline(const CancelamentoOnline &c, QString *recusa)
{
    const ResultadoCancelamentoOnline r = cancelarPedidoOnline(c);
    if (recusa)
        *recusa = r.recusa;
    return r.gravado;
}

QString infoFinalOnline(const QString &obsfinal)
{
    return obsfinal.split(QLatin1Char(':')).value(13);
}
