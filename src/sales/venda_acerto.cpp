// Settlement of the listed orders and the period of the Delivery/Retirada list.

#include "sales/venda.h"
#include "ui_venda.h"

#include "core/globais.h"
#include "orders/acertopedido.h"
#include "sales/registro.h"
#include "widgets/calendario.h"

#include <QItemSelectionModel>
#include <QMessageBox>
#include <QSet>
#include <QSqlQueryModel>

namespace {

// Columns of QueryUtility::LerPedidos read here.
const int kColId = 0;
// Column indexes follow the column order of that query's result, so a change to its select list
// must be matched here.
const int kColStatus = 1;
const int kColIdCaixa = 16;
// An order with this status is refused for settlement even when its cashier is the logged-in user.
const int kAgendado = 1024;

const QString kFormatoBotao = QStringLiteral("dd/MM/yyyy");

// The date picked in the calendar, starting at `data`; `data` when closed without a pick.
QDate escolherData(QWidget *pai, const QDate &data)
{
    Calendario calendario(pai);
    calendario.setDate(data);
    calendario.exec();
    const QDate escolhida = calendario.getDate();
    // An invalid date counts as no pick, so the caller's period keeps the day it had.
    return escolhida.isValid() ? escolhida : data;
}

} // namespace

// Turns the selected cells into a list of order ids, hands it to abrirAcertoPedido and then reruns
// the search, so the list shows what the settlement changed. Each failed check shows its message
// and leaves before any dialog opens.
void Venda::on_pushButton_acertopedido_clicked()
{
    const QString titulo = QStringLiteral("Seleção");
    // Any role that holds CAIXA may settle.
    if (!(gTipoUsuario & 4)) {
        QMessageBox::critical(this, titulo, QStringLiteral("Você não tem permissão!"));
        return;
    }
    if (modelPedidos->rowCount() == 0) {
        QMessageBox::critical(this, titulo, QStringLiteral("Nenhum pedido para selecionar"));
        return;
    }
    QItemSelectionModel *selecao = ui->tableView_buscapedido->selectionModel();
    if (!selecao || selecao->selectedIndexes().isEmpty()) {
        QMessageBox::critical(this, titulo, QStringLiteral("Nenhum pedido Selecionado"));
        return;
    }
    QVariantList pedidos;
    QSet<int> vistas;
    bool recusado = false;
    for (const QModelIndex &celula : selecao->selectedIndexes()) {
        const int linha = celula.row();
        if (vistas.contains(linha))   // several cells of one row: one order
            continue;
        vistas.insert(linha);
        const int caixa = modelPedidos->index(linha, kColIdCaixa).data().toInt();
        const int status = modelPedidos->index(linha, kColStatus).data().toInt();
        // Only the logged-in user's own orders pass. For user 7, rows with cashier 7 and status 1,
        // cashier 7 and status 1024, and cashier 9 and status 1 give one id in the list and set
        // recusado.
        if (caixa == gIdUsuario && status != kAgendado)
            pedidos << modelPedidos->index(linha, kColId).data().toInt();
        else
            recusado = true;
    }
    if (pedidos.isEmpty()) {
        QMessageBox::critical(this, titulo,
                              QStringLiteral("Os pedidos selecionados não podem ser finalizados,\n"
                                             "pois não tem caixa responsável."));
        return;
    }
    // A partial refusal only warns; the accepted orders still go on to the dialog.
    if (recusado)
        QMessageBox::critical(this, titulo,
                              QStringLiteral("Alguns pedidos selecionados não podem ser finalizados,\n"
                                             "pois não tem caixa responsável"));
    qCInfo(lcVendas) << "acerto de pedidos" << pedidos.size();
    abrirAcertoPedido(&pedidos);
    on_pushButton_buscapedido_clicked();
}

// The dialog receives pointers to the caller's list and to the period members. They stay valid
// because exec() blocks until the dialog closes, so it must remain modal.
void Venda::abrirAcertoPedido(QVariantList *pedidos)
{
    AcertoPedido acerto;
    acerto.setDados(login, gIdUsuario, idPedidoDelivery, pedidos, &dataInicio, &dataFim);
    acerto.exec();
}

void Venda::on_pushButton_inicio_clicked()
{
    // The period runs from 00:00:00 of the first day to 23:59:59 of the last, so both days count
    // whole.
    dataInicio = QDateTime(escolherData(this, dataInicio.date()), QTime(0, 0, 0));
    // A start past the end is pulled back to the end's own day. With the end on 10/05, picking
    // 12/05 gives 10/05 00:00:00, a period of one day.
    if (dataFim < dataInicio) {
        dataInicio = QDateTime(dataFim.date(), QTime(0, 0, 0));
        QMessageBox::information(this, QStringLiteral("Data início"),
                                 QStringLiteral("Data de início maior que a final!"));
    }
    ui->pushButton_inicio->setText(QStringLiteral("Início: ") + dataInicio.toString(kFormatoBotao));
    on_pushButton_buscapedido_clicked();
}

void Venda::on_pushButton_inicio_2_clicked()
{
    dataFim = QDateTime(escolherData(this, dataFim.date()), QTime(23, 59, 59));
    // Mirror of the start rule: with the start on 10/05, picking 08/05 as the end gives 10/05
    // 23:59:59.
    if (dataFim < dataInicio) {
        dataFim = QDateTime(dataInicio.date(), QTime(23, 59, 59));
        QMessageBox::information(this, QStringLiteral("Data final"),
                                 QStringLiteral("Data final menor que a inicial!"));
    }
    ui->pushButton_inicio_2->setText(QStringLiteral("Final: ") + dataFim.toString(kFormatoBotao));
    on_pushButton_buscapedido_clicked();
}
