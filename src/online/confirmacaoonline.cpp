#include "online/confirmacaoonline.h"

#include "data/cancelamentopedido.h"
#include "data/queryutility_estoque.h"
#include "data/queryutility_geral.h"
#include "data/queryutility_mesas.h"
#include "data/queryutility_pagamentos.h"
#include "data/queryutility_pedidos.h"
#include "online/registro.h"

#include <QSqlDatabase>
#include <QSqlError>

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
             && QueryUtility::UpdateFormaPagtoCaixa(c.idPedido, c.idUsuario);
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

bool gravarCancelamentoOnline(const CancelamentoOnline &c, QString *recusa)
{
    bool gravado;
    if (c.apagarPagamentos) {
        CancelamentoPedido cancelamento;
        cancelamento.idPedido = c.idPedido;
        cancelamento.status = c.novoStatus;
        cancelamento.idEntrada = c.idUsuario;
        const ResultadoCancelamento r = cancelarPedido(cancelamento);
        const ResultadoCancelamento::Estado estado = r.estado;
        if ((estado == ResultadoCancelamento::PagoEmDiaAnterior
             || estado == ResultadoCancelamento::SemCaixaAberto)
            && recusa)
            *recusa = textoPagoEmDiaAnterior(r);
        // Cancelled meanwhile at another station: nothing is left to write.
        gravado = estado == ResultadoCancelamento::Cancelado
                  || estado == ResultadoCancelamento::JaCancelado;
    } else {
        gravado = QueryUtility::UpdatePedidoStatusEntrada(c.idPedido, c.novoStatus, c.idUsuario);
    }
    qCDebug(lcOnline) << "cancelamento" << c.idPedido << c.novoStatus << gravado;
    return gravado;
}

QString infoFinalOnline(const QString &obsfinal)
{
    return obsfinal.split(QLatin1Char(':')).value(13);
}
