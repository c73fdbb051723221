/*
 * Lists the orders in status 4, shows the lines of the chosen one and, once confirmed, sends it
 * out for delivery or finishes it. MostrarDetalhe sets idPedidoSel and idEnderecoSel together, and
 * both return to 0 after the change, so the button acts on the order whose lines were loaded, not
 * on the highlighted row. The list is read again every five seconds; with nothing chosen, a list
 * of one order chooses it by itself.
 */
#include "board/finalizarpedido.h"
#include "ui_finalizarpedido.h"

#include "board/registro.h"
#include "data/leituramodelo.h"
#include "data/queryutility_leiturapedidos.h"
#include "data/statuspedido.h"
#include "widgets/delegates.h"
#include "widgets/telas.h"

#include <QMessageBox>
#include <QSqlQueryModel>
#include <QTimer>

namespace {

const int kStatusPronto = 4;
const int kStatusSaiuEntrega = 8;
const int kStatusFinalizado = 16;
const int kIntervaloMs = 5000;

} // namespace

FinalizarPedido::FinalizarPedido(QWidget *parent)
    : QDialog(parent), ui(new Ui::FinalizarPedido), timer(new QTimer(this)),
      modelFila(new QSqlQueryModel(this)), modelItens(new QSqlQueryModel(this))
{
    ui->setupUi(this);
    ui->tableView_lista->setModel(modelFila);
    ui->tableView_lista->setItemDelegateForColumn(1, new DateFormatDelegate(this));
    // The list fills at the first tick.
    connect(timer, &QTimer::timeout, this, &FinalizarPedido::SearchData);
    timer->start(kIntervaloMs);
}

FinalizarPedido::~FinalizarPedido()
{
    delete ui;
}

void FinalizarPedido::SearchData()
{
    AtualizarTabela();
}

void FinalizarPedido::AtualizarTabela()
{
    modelFila->clear();
    QueryUtility::LerPedidosStatus(kStatusPronto, modelFila);
    lerTodasLinhas(modelFila);
    const QStringList titulos{QStringLiteral("Pedido"), QStringLiteral("Limite"),
                              QStringLiteral("Origem"), QStringLiteral("endereco")};
    for (int coluna = 0; coluna < titulos.size(); ++coluna)
        modelFila->setHeaderData(coluna, Qt::Horizontal, titulos.at(coluna));
    // While an order is chosen, a tick only restores its highlight; the lines shown are not read
    // again.
    if (idPedidoSel != 0)
        selecionarEscolhido();
    else if (modelFila->rowCount() == 1)
        MostrarDetalhe(0);
}

// An order that has left the list gets no highlight but stays chosen until it is finalized or
// another is picked.
void FinalizarPedido::selecionarEscolhido()
{
    ui->tableView_lista->clearSelection();
    for (int linha = 0; linha < modelFila->rowCount(); ++linha) {
        if (modelFila->index(linha, 0).data().toInt() == idPedidoSel) {
            ui->tableView_lista->selectRow(linha);
            return;
        }
    }
}

void FinalizarPedido::on_tableView_lista_doubleClicked(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    ui->tableView_lista->selectRow(index.row());
    MostrarDetalhe(index.row());
}

void FinalizarPedido::MostrarDetalhe(int linha)
{
    if (linha < 0 || linha >= modelFila->rowCount())
        return;
    idPedidoSel = modelFila->index(linha, 0).data().toInt();
    // A missing address reads as 0, and this value later decides the order's next status.
    idEnderecoSel = modelFila->index(linha, 3).data().toInt();
    ui->label_idpedido->setText(QString::number(idPedidoSel));
    ui->tableView_lista->selectRow(linha);
    modelItens->clear();
    QueryUtility::LerItensPedido(idPedidoSel, modelItens);
    AtualizarDetalhe();
}

void FinalizarPedido::AtualizarDetalhe()
{
    const QStringList titulos{QStringLiteral("Qtde"), QStringLiteral("Descrição"),
                              QStringLiteral("Categoria"), QStringLiteral("Tamanho"),
                              QStringLiteral("Obs.")};
    // The titles start at column 3 of the item query: i = 0 names column 3, the quantity, and i =
    // 4 names column 7, the note.
    for (int i = 0; i < titulos.size(); ++i)
        modelItens->setHeaderData(3 + i, Qt::Horizontal, titulos.at(i));
    ui->tableView_detalhe->setModel(modelItens);
    for (int coluna : {0, 1, 2, 8, 9, 10, 11})
        ui->tableView_detalhe->hideColumn(coluna);
}

void FinalizarPedido::on_pushButton_finalizar_clicked()
{
    const QString titulo = QStringLiteral("Finalizar Pedido");
    if (idPedidoSel == 0) {
        QMessageBox::information(this, titulo,
                                 QStringLiteral("Favor selecionar um pedido para finalizar!"));
        return;
    }
    // Ticks that arrive while the question is open cannot change the order, because the list picks
    // one by itself only when none is chosen.
    if (!confirmar(QStringLiteral("Pedido Finalizado"), QStringLiteral("Confirma Finalizar Pedido?")))
        return;
    // An order with an address goes to 8, out for delivery; one without goes straight to 16,
    // finished.
    const int novo = idEnderecoSel != 0 ? kStatusSaiuEntrega : kStatusFinalizado;
    const MudancaStatus mudanca = mudarStatusPedidoSe(idPedidoSel, kStatusPronto, novo);
    qCDebug(lcPainel) << "finalizar" << idPedidoSel << novo << int(mudanca);
    if (mudanca == MudancaStatus::Falhou)
        return;
    modelItens->clear();
    AtualizarDetalhe();
    // Runs while idPedidoSel is still set, so a single remaining order is not chosen here but at
    // the next tick. Were the choice cleared first, that order would be picked at once and then
    // wiped by the lines below.
    AtualizarTabela();
    idPedidoSel = 0;
    idEnderecoSel = 0;
    ui->label_idpedido->setText(QStringLiteral("--"));
    if (mudanca == MudancaStatus::OutroStatus)
        QMessageBox::information(this, titulo, QStringLiteral("O pedido já não está pronto."));
}

void FinalizarPedido::on_pushButton_cancelar_clicked()
{
    close();
}
