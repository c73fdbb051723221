// Payment change of the order shown.

#include "orders/showorder.h"

#include "core/dinheiro.h"
#include "data/conexao.h"
#include "data/queryutility_pagamentos.h"
#include "data/queryutility_pedidos.h"
#include "data/statuspedido.h"
#include "orders/registro.h"
#include "widgets/password.h"

#include <QMessageBox>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <cmath>

ShowOrder::PagamentoDividido ShowOrder::dividirPagamento(double total)
{
    return pedirPagamentoDividido(total);
}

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
    if (v.status == 32) {
        QMessageBox::information(this, QStringLiteral("Alteração de modo de pagamento"),
                                 QStringLiteral("Pedido já está cancelado!"));
        return;
    }
    const double aPagar = v.total + v.entrega + v.servico - v.desconto - v.voucher;
    const PagamentoDividido p = dividirPagamento(std::round(aPagar * 100.) / 100.);
    if (p.numPagamentos == 0)
        return;

    QSqlDatabase db = QSqlDatabase::database();
    bool ok = db.transaction();
    // The split was made from the order as read before the dialog: one
    // cancelled or changed meanwhile keeps what it has.
    if (ok) {
        const ValoresPedido agora = lerValoresPedido(true);
        ok = agora.lido;
        QString recusa;
        if (ok && pedidoCancelado(agora.status))
            recusa = QStringLiteral("Pedido já está cancelado!");
        else if (ok
                 && centavos(agora.total + agora.entrega + agora.servico - agora.desconto
                             - agora.voucher)
                        != centavos(aPagar))
            recusa = QStringLiteral("Pedido alterado em outra estação!\nPagamento do pedido %1"
                                    " não alterado.")
                         .arg(idPedido);
        if (!recusa.isEmpty()) {
            db.rollback();
            QMessageBox::information(this, QStringLiteral("Alteração de modo de pagamento"), recusa);
            return;
        }
    }
    if (ok) {
        QSqlQuery apagar;
        apagar.prepare(QStringLiteral("delete from formapagto where id_pedido=:id"));
        apagar.bindValue(QStringLiteral(":id"), idPedido);
        ok = apagar.exec()
            && QueryUtility::GravaFormaPagto(login, idPedido, p.numPagamentos, p.valores, p.trocos,
                                             p.modos, p.bandeiras, p.idCaixa, p.datas)
            && QueryUtility::UpdatePedidoPagamento(idPedido, p.modoPagto) && db.commit();
    }
    if (!ok) {
        db.rollback();
        QMessageBox::critical(this, QStringLiteral("Alteração de modo de pagamento"),
                              Conexao::mensagemFalhaGravacao());
        return;
    }
    qCInfo(lcPedidos) << "pagamento alterado" << idPedido << p.numPagamentos;
    QMessageBox::information(this, QStringLiteral("Alteração de modo de pagamento"),
                             QStringLiteral("Modo de pagamento alterado!"));
    alterado = true;
}
