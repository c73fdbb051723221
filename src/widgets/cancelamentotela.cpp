/*
 * Cancels an order through cancelarPedido and turns each resulting state into a message box and a
 * true or false for the caller. States with their own explanation return inside the switch; the
 * rest leave it and share the write-failure message at the end. A separate function builds the
 * text of the cancellation notice.
 */
#include "widgets/cancelamentotela.h"

#include "core/relogio.h"
#include "data/cancelamentopedido_registro.h"
#include "data/conexao.h"
#include "data/queryutility_auditoria.h"
#include "data/queryutility_vouchers.h"

#include <QMessageBox>

bool cancelarPedidoDaLoja(QWidget *tela, int idPedido, int idAdmin, const QString &nomeAdmin)
{
    // Whoever the caller let cancel (a manager, or with a manager's
    // password) cancels any cashier's order: another drawer's money stays
    // there and is given back from this station's session.
    CancelamentoPedido c;
    c.idPedido = idPedido;
    c.comAdmin = true;
    c.nomeAdmin = nomeAdmin;
    c.idAdmin = idAdmin;
    const ResultadoCancelamento r = cancelarPedido(c);
    switch (r.estado) {
    case ResultadoCancelamento::Cancelado: {
        // The money to return and the cashback notice are independent: one, both or neither may be
        // shown, and the result is true in each case.
        const QString devolver = textoDevolverHoje(r);
        if (!devolver.isEmpty())
            QMessageBox::information(tela, QStringLiteral("Cancelar Pedido"), devolver);
        if (!r.avisoCashback.isEmpty())
            QMessageBox::information(tela, QStringLiteral("Cancelar Pedido"), r.avisoCashback);
        return true;
    }
    case ResultadoCancelamento::JaCancelado:
        QMessageBox::critical(tela, QStringLiteral("Cancelar Pedido"),
                              QStringLiteral("Pedido já está cancelado!"));
        return false;
    case ResultadoCancelamento::PagoEmDiaAnterior:
    case ResultadoCancelamento::SemCaixaAberto:
        QMessageBox::information(tela, QStringLiteral("Cancelar Pedido"), textoPagoEmDiaAnterior(r));
        return false;
    case ResultadoCancelamento::Incerto:
        QMessageBox::information(tela, QStringLiteral("Cancelar Pedido"), textoCancelamentoIncerto());
        return false;
    // These states have no message of their own and go on to the shared failure path.
    case ResultadoCancelamento::NaoEncontrado:
    case ResultadoCancelamento::Mudou:
    case ResultadoCancelamento::Falhou:
        break;
    }
    // Audited only when there is an error text to record.
    if (!r.erro.isEmpty())
        QueryUtility::GravarAuditoria(QStringLiteral("Cancelar Pedido-FinalizarPedido:") + r.erro, false);
    QMessageBox::information(tela, QStringLiteral("Cancelar"), Conexao::mensagemFalhaGravacao());
    return false;
}

// The date is the current day, not the day of the order. Order 42 gives "Pedido Cancelado:42
// Data:" followed by the day and a line break.
QString avisoCancelamento(int idPedido)
{
    return QStringLiteral("Pedido Cancelado:%1 Data:%2\n")
        .arg(idPedido)
        .arg(Relogio::agora().date().toString(QStringLiteral("dd/MM/yyyy")));
}
