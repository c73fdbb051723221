/*
 * Cancels the fiscal coupon of an order that was already cancelled, and tells the cashier how it
 * ended. The outcome is not taken from the cancel call: sat_venda is read before and after it, and
 * the coupon counts as standing while the order's latest row there has status 1. One that still
 * stands is also written to the audit.
 */
#include "ifood/cupomcancelado.h"

#include "core/globais.h"
#include "data/queryutility_auditoria.h"
#include "fiscal/cupomfiscal.h"
#include "ifood/registro.h"

#include <QMessageBox>
#include <QSqlQuery>

namespace {

// The key (file name) of the order's standing coupon; empty when none.
QString cupomDoPedido(int idPedido)
{
    QSqlQuery query;
    // Only the newest row counts. If row 10 has status 1 and row 12, of the same order, has
    // another status, the result is empty although the older row still says 1.
    query.prepare(QStringLiteral("select nomearquivo, status from sat_venda where pedido=:pedido"
                                 " order by id_satvenda desc limit 1"));
    query.bindValue(QStringLiteral(":pedido"), idPedido);
    if (!query.exec() || !query.next() || query.value(1).toInt() != 1)
        return QString();
    return query.value(0).toString();
}

} // namespace

void cancelarCupomDoPedido(Login *login, int idPedido, const EnderecoImpressora &impressora,
                           const QString &quem, QWidget *pai)
{
    if (gSatAtivo == 0)
        return;
    // Taken before the cancel, because once it succeeds cupomDoPedido returns an empty text, and
    // the messages need the key.
    const QString chave = cupomDoPedido(idPedido);
    if (chave.isEmpty())
        return;
    CupomFiscal::cancelarPedido(login, idPedido, impressora);
    const QString titulo = QStringLiteral("Cupom Fiscal");
    if (cupomDoPedido(idPedido).isEmpty()) {
        qCInfo(lcIfood) << "cupom do pedido" << idPedido << "cancelado";
        // The first arg fills %1; the second call then fills %2 and %3 in a single pass, so a
        // percent sign inside the name cannot be mistaken for a place.
        QMessageBox::information(pai, titulo,
                                 QStringLiteral("Pedido %1 do %2 cancelado: o cupom fiscal %3 foi"
                                                " cancelado no SAT.")
                                     .arg(idPedido)
                                     .arg(quem, chave));
        return;
    }
    qCWarning(lcIfood) << "cupom do pedido cancelado continua válido" << idPedido;
    // Written before the warning box, which blocks until the cashier closes it.
    QueryUtility::GravarAuditoria(
        QStringLiteral("Cupom %1 do pedido %2 do %3 cancelado não cancelado no SAT")
            .arg(chave)
            .arg(idPedido)
            .arg(quem));
    QMessageBox::warning(pai, titulo,
                         QStringLiteral("Pedido %1 do %2 cancelado, mas o cupom fiscal %3 continua"
                                        " válido: o SAT não o cancelou.\n"
                                        "O SAT só cancela a sua última venda, até 30 minutos depois"
                                        " dela; passado isso, informe o contador.\n"
                                        "Ele fica na lista \"Cupons sem venda\" até ser"
                                        " cancelado.")
                             .arg(idPedido)
                             .arg(quem, chave));
}
