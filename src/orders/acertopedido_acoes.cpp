// Row choice, payment change and finishing of the picked orders.

#include "orders/acertopedido.h"
#include "ui_acertopedido.h"

#include "core/globais.h"
#include "data/conexao.h"
#include "data/queryutility_auditoria.h"
#include "data/queryutility_pagamentos.h"
#include "data/queryutility_pedidos.h"
#include "ifood/statusifood.h"
#include "ifood/token.h"
#include "orders/registro.h"
#include "widgets/telas.h"

#include <QItemSelectionModel>
#include <QMessageBox>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQueryModel>

namespace {

const QString kTituloPagto = QStringLiteral("Alterar modo de pagamento");

// Columns of the open-orders model read here.
const int kColExterno = 5;
const int kColOrigem = 9;

} // namespace

AcertoPedido::PagamentoDividido AcertoPedido::dividirPagamento(double total)
{
    return pedirPagamentoDividido(total);
}

void AcertoPedido::on_tableWidget_lista_clicked(const QModelIndex &index)
{
    QTableWidget *tabela = ui->tableWidget_lista;
    auto texto = [&](int coluna) {
        const QTableWidgetItem *item = tabela->item(index.row(), coluna);
        return item ? item->text() : QString();
    };
    idPedido = texto(0).toInt();
    idEndereco = texto(7).toInt();
    idEntrega = texto(8).toInt();
    correlationid = texto(9);
    entregador = texto(10);
    mostrarEntregador();
    AtualizarTela();
}

void AcertoPedido::on_pushButton_alterapagto_clicked()
{
    if (modelPedidos->rowCount() == 0) {
        QMessageBox::information(this, kTituloPagto,
                                 QStringLiteral("Vocẽ não possui pedidos abertos!"));
        return;
    }
    const QModelIndexList selecao = ui->tableWidget_lista->selectionModel()->selectedIndexes();
    if (idPedido == 0 || selecao.isEmpty()) {
        QMessageBox::information(this, kTituloPagto, QStringLiteral("Pedido não selecionado"));
        return;
    }
    if (selecao.size() > 1) {
        QMessageBox::information(this, kTituloPagto, QStringLiteral("Selecione um pedido somente"));
        return;
    }
    const QTableWidgetItem *modo = ui->tableWidget_lista->item(selecao.first().row(), 4);
    if (modo && modo->text().toInt() == 64) {
        QMessageBox::information(this, kTituloPagto,
                                 QStringLiteral("Pagamento em aberto não pode ser alterado"));
        return;
    }
    const PagamentoDividido p = dividirPagamento(valorPedido);
    if (p.numPagamentos == 0)
        return;

    QSqlDatabase db = QSqlDatabase::database();
    bool ok = db.transaction();
    if (ok) {
        ok = ApagaFormaPagto(idPedido)
            && QueryUtility::GravaFormaPagto(login, idPedido, p.numPagamentos, p.valores,
                                             p.trocos, p.modos, p.bandeiras, p.idCaixa, p.datas);
        qCDebug(lcPedidos) << "on_pushButton_alterapagto_clicked" << p.modoPagto;
        ok = ok && QueryUtility::UpdatePedidoPagamento(idPedido, p.modoPagto) && db.commit();
    }
    if (!ok) {
        db.rollback();
        QMessageBox::critical(this, QStringLiteral("Alteração de modo de pagamento"),
                              Conexao::mensagemFalhaGravacao());
        return;
    }
    IniciarTela();
}

void AcertoPedido::on_pushButton_finalizar_clicked()
{
    if (modelPedidos->rowCount() == 0) {
        QMessageBox::information(this, kTituloPagto,
                                 QStringLiteral("Vocẽ não possui pedidos abertos!"));
        return;
    }
    if (!confirmar(QStringLiteral("Finalizar Pedido"), QStringLiteral("Confirma?")))
        return;
    gIfoodToken = iFood_getToken(gIfoodToken);

    // Only the listed orders (this cashier's open orders of the period) are
    // finished, each once: a stale pick must not reopen a finished or
    // cancelled order. The delivery notice goes to iFood for its own orders
    // only: the online shop's orders carry the shop's id as external id.
    QHash<int, QString> abertos;
    QSet<int> doIfood;
    for (int r = 0; r < modelPedidos->rowCount(); ++r) {
        const int id = modelPedidos->index(r, 0).data().toInt();
        abertos.insert(id, modelPedidos->index(r, kColExterno).data().toString());
        if (modelPedidos->index(r, kColOrigem).data().toString() == QLatin1String("IFOOD"))
            doIfood.insert(id);
    }

    QSqlDatabase db = QSqlDatabase::database();
    bool ok = db.transaction();
    if (!ok)
        qCWarning(lcPedidos) << "acerto: transação" << db.lastError().text();
    QSet<int> feitos;
    QStringList avisos;   // iFood delivery notices, sent after the commit
    falhasFinalizacao.clear();
    for (const QVariant &escolhido : (lista && ok ? *lista : QVariantList())) {
        const int id = escolhido.toInt();
        if (!abertos.contains(id) || feitos.contains(id))
            continue;
        feitos.insert(id);
        idPedido = id;
        ApagarTransf(id);
        QVariantList ids{id}, status{16}, admin{QString()}, idAdmin{0}, caixas{idCaixa},
            usuarios{gUsername};
        if (!FinalizarPedido(16, &ids, &status, &admin, &idAdmin, &caixas, &usuarios))
            ok = false;
        correlationid = abertos.value(id);
        if (doIfood.contains(id) && !correlationid.isEmpty() && !gIfoodToken.isEmpty())
            avisos << correlationid;
        ui->label_pedidoprocessado->setText(QStringLiteral("Pedido %1 : OK").arg(id));
    }
    if (!ok) {
        db.rollback();
        for (const QString &falha : qAsConst(falhasFinalizacao))
            QueryUtility::GravarAuditoria(falha, false);
        QMessageBox::information(this, QStringLiteral("Entrega"),
                                 Conexao::mensagemFalhaGravacao());
        IniciarTela();
        return;
    }
    if (!db.commit()) {
        qCWarning(lcPedidos) << "acerto: commit" << db.lastError().text();
        db.rollback();
        QMessageBox::information(this, QStringLiteral("Entrega"),
                                 Conexao::mensagemFalhaGravacao());
        IniciarTela();
        return;
    }
    qCInfo(lcPedidos) << "acerto: pedidos finalizados" << feitos.size();
    for (const QString &externo : avisos)
        if (!iFood_Delivery(gIfoodToken, externo))
            qCWarning(lcPedidos) << "acerto: aviso de entrega não aceito";
    close();
}

QString AcertoPedido::iFood_getToken(const QString &token)
{
    return ::iFood_getToken(token);
}

// Delivered: reported with the session's token, whatever the one given.
bool AcertoPedido::iFood_Delivery(const QString &, const QString &idPedido)
{
    return ::iFood_Delivery(idPedido);
}
