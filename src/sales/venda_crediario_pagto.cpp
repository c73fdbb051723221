// Crediário, Pagamento tab: the instalments paid on a day or found by name or
// order, their totals by payment kind, and reprints of their receipts.

#include "sales/venda.h"
#include "ui_venda.h"

#include "core/dinheiro.h"
#include "core/relogio.h"
#include "data/queryutility_auditoria.h"
#include "data/queryutility_pagamentos.h"
#include "data/tiposimpressao.h"
#include "payments/fechamentoconta.h"
#include "printing/filaimpressao.h"
#include "printing/saidaimpressao.h"
#include "widgets/delegates.h"
#include "data/leituramodelo.h"

#include <QItemSelectionModel>
#include <QMessageBox>
#include <QSqlQueryModel>

namespace {

namespace C = ColunaFechamento::Parcelas;

// Columns of the paid list beyond those the bill-closing dialog reads.
const int kModoPagto = 9;

const QString kTituloParcelas = QStringLiteral("Pagamento Parcelas");

} // namespace

void Venda::on_calendarWidget_pagto_clicked(const QDate &date)
{
    // Empties the other lists too. The handlers of the open instalments check for zero rows and do
    // nothing until a new search fills modelCarne.
    for (QSqlQueryModel *m : {modelCarne, modelFinalizados, modelPedidos})
        m->clear();
    ui->lineEdit_pagto->clear();
    QueryUtility::LerCarnePeriodo(date, modelPagto, 1, 0);
    AtualizaPagto();
}

void Venda::on_pushButton_pagto_clicked()
{
    const QString texto = ui->lineEdit_pagto->text();
    // An empty text is refused here, before the query, and the list on screen stays as it was.
    if (texto.isEmpty()) {
        QMessageBox::critical(this, QStringLiteral("Pagamento"),
                              QStringLiteral("Favor digitar nome ou número do pedido"));
        return;
    }
    QueryUtility::LerCarnebyNome(texto, modelPagto, 1);
    AtualizaPagto();
}

// Both searches end here: it sets up the view for modelPagto and recomputes the totals from its
// rows.
void Venda::AtualizaPagto()
{
    static const char *const titulos[] = {"Data do\nPagamento", "Parcela", "Cliente", "Pedido",
                                          "Data da Venda", "Valor (R$)"};
    for (int c = 0; c < 6; ++c)
        modelPagto->setHeaderData(c, Qt::Horizontal, QString::fromUtf8(titulos[c]));
    modelPagto->setHeaderData(7, Qt::Horizontal, QStringLiteral("Fone"));
    modelPagto->setHeaderData(8, Qt::Horizontal, QStringLiteral("Celular"));
    modelPagto->setHeaderData(kModoPagto, Qt::Horizontal, QStringLiteral("Pagto"));
    modelPagto->setHeaderData(11, Qt::Horizontal, QStringLiteral("Caixa"));

    QTableView *tabela = ui->tableView_pagto;
    if (tabela->model() != modelPagto)
        tabela->setModel(modelPagto);
    // The view does not own its delegates; they live as long as this dialog. The flag keeps each
    // new search from creating four more.
    if (!delegatesPagto) {
        tabela->setItemDelegateForColumn(0, new DateFormatDelegate(this));
        tabela->setItemDelegateForColumn(4, new DateFormatDelegate(this));
        tabela->setItemDelegateForColumn(5, new NumberFormatDelegate(this));
        tabela->setItemDelegateForColumn(kModoPagto, new ModoPagtoDelegate(this));
        delegatesPagto = true;
    }
    // Hidden but needed: the reprint reads the instalment's id from this column.
    tabela->hideColumn(C::IdParcela);
    tabela->hideColumn(10);
    tabela->resizeColumnsToContents();
    tabela->setWordWrap(true);

    // The model may load its rows in batches, so the rest must be fetched before summing or the
    // totals would cover only the first ones.
    lerTodasLinhas(modelPagto);
    double dinheiroTotal = 0;
    double cartao = 0;
    for (int i = 0; i < modelPagto->rowCount(); ++i) {
        const double valor = modelPagto->index(i, C::Valor).data().toDouble();
        // Kind 1 adds to cash and 2 to card; other kinds are listed but enter no total. Rows of
        // 100 with kind 1, 50 with kind 2 and 30 with kind 3 show 100, 50 and 150.
        switch (modelPagto->index(i, kModoPagto).data().toInt()) {
        case 1:
            dinheiroTotal += valor;
            break;
        case 2:
            cartao += valor;
            break;
        default:
            break;
        }
    }
    ui->label_pagtodinheiro_2->setText(QStringLiteral("R$") + dinheiro(dinheiroTotal));
    ui->label_pagtocartao_2->setText(QStringLiteral("R$") + dinheiro(cartao));
    ui->label_pagtototal_2->setText(QStringLiteral("R$") + dinheiro(dinheiroTotal + cartao));
}

void Venda::on_pushButton_printpagto_clicked()
{
    QueryUtility::GravarAuditoria(QStringLiteral("on_pushButton_printpagto_clicked"));
    if (modelPagto->rowCount() == 0)
        return;
    QItemSelectionModel *selecao = ui->tableView_pagto->selectionModel();
    // A view without a selection model counts as an empty selection and gets the same message.
    const QModelIndexList celulas = selecao ? selecao->selectedIndexes() : QModelIndexList();
    if (celulas.isEmpty()) {
        QMessageBox::critical(this, kTituloParcelas, QStringLiteral("Favor Selecionar Parcelas!"));
        return;
    }
    // ":host" is what the combo holds when no printer is routed.
    if (prtCarne.section(QLatin1Char(':'), 0, 0).isEmpty()) {
        // The name is the part before the first colon: "balcao:pc1" gives "balcao" and passes,
        // while ":pc1" gives an empty text and stops here.
        QMessageBox::critical(this, kTituloParcelas,
                              QStringLiteral("Favor Selecionar Impressora!"));
        return;
    }
    // Read once, so all receipts queued by this click carry the same time.
    const qint64 agora = Relogio::agoraSegundos();
    for (const QModelIndex &celula : celulas) {
        const int linha = celula.row();
        inserirFilaImpressao(login, modelPagto->index(linha, C::IdPedido).data().toInt(), prtCarne,
                             TipoImpressao::Parcela,
                             modelPagto->index(linha, C::IdParcela).data().toInt(), agora,
                             QString());
    }
    // Notified once, after the loop, so that all the receipts have been handed to the queue by
    // then.
    avisarServidorImpressao(prtCarne);
}

void Venda::on_tableView_pagto_doubleClicked(const QModelIndex &)
{
    QueryUtility::GravarAuditoria(QStringLiteral("on_tableView_pagto_doubleClicked"));
    // Queues the whole current selection, not just the cell under the pointer, with the same
    // checks as the button.
    on_pushButton_printpagto_clicked();
}
