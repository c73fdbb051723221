// Payment change of the order shown.

#include "orders/showorder.h"

#include "core/dinheiro.h"
#include "core/globais.h"
#include "data/alteracaopagamento.h"
#include "data/conexao.h"
#include "data/statuspedido.h"
#include "orders/registro.h"
#include "widgets/password.h"

#include <QMessageBox>

namespace {

const QString kTitulo = QStringLiteral("Alteração de modo de pagamento");

} // namespace

ShowOrder::PagamentoDividido ShowOrder::dividirPagamento(double total)
{
    return pedirPagamentoDividido(total);
}

// Nothing is locked while the split dialog is open. The amount paid is read before it and handed
// on with the new split, which is how a change made meanwhile at another station comes back as
// Mudou instead of being overwritten.
void ShowOrder::on_pushButton_alterarPagto_clicked()
{
    if (!model || model->rowCount() == 0)
        return;
    // Rewriting an order's payments changes the cash figures: managers only.
    if (!verificarPermissao({1, 2}, 0, this))
        return;
    const ValoresPedido v = lerValoresPedido(false);
    if (!v.lido)
        return;
    if (pedidoCancelado(v.status)) {
        QMessageBox::information(this, kTitulo, QStringLiteral("Pedido já está cancelado!"));
        return;
    }
    // What the order was paid, its payment rows: the amount the split asks.
    const SituacaoPagamento antes = lerSituacaoPagamento(idPedido, gIdUsuario);
    if (!antes.lido) {
        QMessageBox::critical(this, kTitulo, QStringLiteral("Erro na leitura de dados!"));
        return;
    }
    // The amount is in centavos. Zero means there is no payment to replace, and this is told
    // before any other reason for refusal.
    if (antes.pago <= 0) {
        QMessageBox::information(this, kTitulo,
                                 QStringLiteral("Pagamento em aberto não pode ser alterado"));
        return;
    }
    if (!antes.recusa.isEmpty()) {
        QMessageBox::information(this, kTitulo, antes.recusa);
        return;
    }
    // The dialog works in reais: 4590 centavos are offered as 45.90. The integer antes.pago, not
    // this double, goes into the change below.
    const PagamentoDividido p = dividirPagamento(deCentavos(antes.pago));
    // No payments in the result means the dialog gave no split, so the order stays as it is
    // without a message.
    if (p.numPagamentos == 0)
        return;

    AlteracaoPagamento a = alteracaoPara(idPedido, antes.pago, p);
    const ResultadoAlteracao r = alterarPagamento(a);
    // Alterado is the one state that leaves the switch; the others show their message and return,
    // so alterado stays false and the caller sees no change. A new state needs its own return
    // here, or it would be reported as a success.
    switch (r.estado) {
    case ResultadoAlteracao::Alterado:
        break;
    case ResultadoAlteracao::Recusado:
        QMessageBox::information(this, kTitulo, r.texto);
        return;
    case ResultadoAlteracao::Cancelado:
        QMessageBox::information(this, kTitulo, QStringLiteral("Pedido já está cancelado!"));
        return;
    case ResultadoAlteracao::Mudou:
        // The split was made from the payments read before the dialog.
        QMessageBox::information(this, kTitulo,
                                 QStringLiteral("Pedido alterado em outra estação!\nPagamento do"
                                                " pedido %1 não alterado.")
                                     .arg(idPedido));
        return;
    case ResultadoAlteracao::Falhou:
        QMessageBox::critical(this, kTitulo, Conexao::mensagemFalhaGravacao());
        return;
    // Kept apart from Falhou because the outcome is not known: the plain failure message would
    // claim too much.
    case ResultadoAlteracao::Incerto:
        QMessageBox::critical(this, kTitulo, textoAlteracaoIncerta());
        return;
    }
    qCInfo(lcPedidos) << "pagamento alterado" << idPedido << p.numPagamentos;
    // An empty refund text adds no line, so the message does not end in a line break.
    const QString estorno = textoEstornoPagamento(r.situacao);
    QMessageBox::information(this, kTitulo,
                             QStringLiteral("Modo de pagamento alterado!")
                                 + (estorno.isEmpty() ? QString() : QStringLiteral("\n") + estorno));
    alterado = true;
}
