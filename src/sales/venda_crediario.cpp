// Crediário: the open instalments with their totals, their payment through
// the bill-closing dialog, the booklet of an order and the store-wide figures.

#include "sales/venda.h"
#include "ui_venda.h"

#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "data/queryutility_auditoria.h"
#include "data/queryutility_impressao.h"
#include "data/queryutility_pagamentos.h"
#include "data/tiposimpressao.h"
#include "payments/fechamentoconta.h"
#include "payments/textosfechamento.h"
#include "printing/comboimpressoras.h"
#include "printing/saidaimpressao.h"
#include "sales/gravacaopedido.h"
#include "widgets/telas.h"
#include "data/leituramodelo.h"

#include <QItemSelectionModel>
#include <QMessageBox>
#include <QSet>
#include <QSqlQueryModel>

#include <algorithm>
#include <cmath>

namespace {

namespace C = ColunaFechamento::Parcelas;

const QString kTituloParcelas = QStringLiteral("Pagamento Parcelas");

void buscarTudo(QSqlQueryModel *model)
{
    lerTodasLinhas(model);
}

// Local midnight in seconds, the limit for overdue instalments: one due at any time today is not
// below it.
qint64 inicioDeHoje()
{
    return QDateTime(Relogio::agora().date(), QTime(0, 0)).toSecsSinceEpoch();
}

QString dataDe(const QVariant &segundos)
{
    return QDateTime::fromSecsSinceEpoch(segundos.toLongLong())
        .toString(QStringLiteral("dd/MM/yyyy"));
}

// Sum of the instalment values of the rows of the selected cells, each row once.
double somaSelecao(QSqlQueryModel *model, QItemSelectionModel *selecao)
{
    SomaDinheiro soma;
    QSet<int> linhas;
    for (const QModelIndex &i : selecao->selectedIndexes()) {
        if (linhas.contains(i.row()))
            continue;
        linhas.insert(i.row());
        // The value comes from the row's value column whichever column is selected, so a selected
        // name or date counts its instalment too.
        soma += model->index(i.row(), C::Valor).data().toDouble();
    }
    return soma.total();
}

} // namespace

void Venda::mostraParcelas()
{
    const double abertas = QueryUtility::LerSomaParcelasAbertas();
    double atraso = QueryUtility::LerSomaParcelasAtraso();
    // A NaN would spread through the subtraction below into the balance; with 0 the balance equals
    // the whole open amount.
    if (std::isnan(atraso))   // the read failed
        atraso = 0;
    ui->label_totalparcelas->setText(QStringLiteral("R$ %1").arg(dinheiro(abertas)));
    ui->label_totalparcelasatraso->setText(QStringLiteral("R$ %1").arg(dinheiro(atraso)));
    // What is open but not yet overdue: 1000 open with 250 overdue shows 750.
    ui->label_saldototalparcelas->setText(QStringLiteral("R$ %1").arg(dinheiro(abertas - atraso)));
}

void Venda::on_pushButton_carneprocura_clicked()
{
    QueryUtility::LerCarne(ui->lineEdit_carneprocura->text(), modelCarne, 0);
    AtualizaCarne();
    // Must follow AtualizaCarne, which loads all the rows: before that the last row of the model
    // may not be the last of the result.
    mostrarIntervaloCarne();
}

void Venda::mostrarIntervaloCarne()
{
    const int linhas = modelCarne->rowCount();
    if (linhas == 0) {
        ui->label_crediariointervalo->clear();
        return;
    }
    // The ends are taken from the first and last rows, not searched for, so the label depends on
    // the reader returning the rows in order of due date.
    ui->label_crediariointervalo->setText(
        QStringLiteral("%1 à %2")
            .arg(dataDe(modelCarne->index(0, C::Vencimento).data()),
                 dataDe(modelCarne->index(linhas - 1, C::Vencimento).data())));
}

void Venda::on_calendarWidget_crediario_clicked(const QDate &date)
{
    const int dias = 180;
    // The list no longer comes from a typed search, so the old text must not stay beside it.
    ui->lineEdit_carneprocura->clear();
    QueryUtility::LerCarneUntilDate(date, modelCarne, 0, dias);
    // Shows the period asked for, not the dates found: a click on 01/01/2023 gives 30/06/2023 as
    // the end, even if no instalment falls there.
    ui->label_crediariointervalo->setText(
        QStringLiteral("%1 à %2")
            .arg(date.toString(QStringLiteral("dd/MM/yyyy")),
                 date.addDays(dias).toString(QStringLiteral("dd/MM/yyyy"))));
    AtualizaCarne();
}

// Dresses and totals whatever modelCarne holds, so it must run after each read of that model; the
// search and the calendar both end up here.
void Venda::AtualizaCarne()
{
    static const char *const titulos[] = {"Vencimento", "Parcela", "Nome", "Venda",
                                          "Data da Venda", "Valor (R$)"};
    for (int c = 0; c < 6; ++c)
        modelCarne->setHeaderData(c, Qt::Horizontal, QString::fromUtf8(titulos[c]));
    modelCarne->setHeaderData(7, Qt::Horizontal, QStringLiteral("Fone"));
    modelCarne->setHeaderData(8, Qt::Horizontal, QStringLiteral("Celular"));
    if (ui->tableView_carne->model() != modelCarne)
        ui->tableView_carne->setModel(modelCarne);
    for (int c : {6, 9, 10})
        ui->tableView_carne->hideColumn(c);

    // Every row the reader returned, not only the first batch the model fetched.
    buscarTudo(modelCarne);
    // Taken once before the loop, so that all rows are compared with the same day.
    const qint64 hoje = inicioDeHoje();
    double total = 0;
    double atraso = 0;
    for (int i = 0; i < modelCarne->rowCount(); ++i) {
        const double valor = modelCarne->index(i, C::Valor).data().toDouble();
        total += valor;
        // Strictly earlier than today. With 100 due yesterday and 50 due today, the total is 150,
        // the overdue sum 100 and the balance 50.
        if (modelCarne->index(i, C::Vencimento).data().toLongLong() < hoje)
            atraso += valor;
    }
    ui->label_totalcarne->setText(QStringLiteral("R$") + dinheiro(total));
    ui->label_atraso->setText(QStringLiteral("R$%1").arg(dinheiro(atraso)));
    ui->label_saldoparcelas->setText(QStringLiteral("R$%1").arg(dinheiro(total - atraso)));
    ui->tableView_carne->resizeColumnsToContents();
    ui->tableView_carne->setWordWrap(true);
}

void Venda::on_tableView_carne_clicked(const QModelIndex &index)
{
    QItemSelectionModel *selecao = ui->tableView_carne->selectionModel();
    if (!selecao)
        return;
    // A selection spans one column: a click elsewhere is undone.
    const QModelIndexList celulas = selecao->selectedIndexes();
    for (const QModelIndex &i : celulas) {
        if (i.column() != index.column()) {
            // Only the clicked cell is taken out again; cells chosen earlier stay selected. The
            // loop walks a copy of the list, so changing the selection does not disturb it.
            selecao->select(index, QItemSelectionModel::Deselect);
            break;
        }
    }
    // Summed after the correction above, so a cell just taken out no longer counts.
    if (modelCarne->rowCount() > 0)
        ui->label_totalselecao->setText(dinheiro(somaSelecao(modelCarne, selecao)));
}

void Venda::on_tableView_carne_doubleClicked(const QModelIndex &index)
{
    if (modelCarne->rowCount() == 0)
        return;
    QueryUtility::GravarAuditoria(QStringLiteral("Pagamento Parcela on_tableView_carne_doubleClicked"));
    {
        // The inner block destroys the dialog before the list is reloaded, since it was given
        // modelCarne and a row number that the reload makes stale.
        FechamentoConta fechamento(login);
        fechamento.IniciarTela(index.row(), modelCarne, TipoFechamento::Parcela, 0, 0, QString(),
                               false);
        fechamento.exec();
    }
    recarregarCarne();
}

void Venda::on_pushButton_parcelas_clicked()
{
    if (modelCarne->rowCount() == 0)
        return;
    QueryUtility::GravarAuditoria(QStringLiteral("Pagamento Parcela on_pushButton_parcelas_clicked"));
    QItemSelectionModel *selecao = ui->tableView_carne->selectionModel();
    // Checked before the selection is cut down, and it also ensures there is a first cell to use
    // further on.
    if (!selecao || selecao->selectedIndexes().isEmpty()) {
        QMessageBox::critical(this, kTituloParcelas, QStringLiteral("Favor Selecionar Parcelas!"));
        return;
    }
    QueryUtility::GravarAuditoria(QStringLiteral("on_pushButton_parcelas_clicked"));

    // Whole columns as the cashier selected them, before the selection is cut
    // down to the column of its first cell.
    const int colunasInteiras = selecao->selectedColumns().size();
    selecaoUmaColuna(ui->tableView_carne);
    ui->label_totalselecao->setText(dinheiro(somaSelecao(modelCarne, selecao)));
    // selectedColumns counts only columns selected in all their rows. Two full columns are
    // refused, while a few cells spread over several columns are simply reduced to one column.
    if (colunasInteiras > 1) {
        QMessageBox::critical(this, kTituloParcelas,
                              QStringLiteral("Detectado mais de uma coluna selecionada!"));
        return;
    }

    // Read again after the cut, so each instalment appears once, by a single cell.
    QModelIndexList celulas = selecao->selectedIndexes();
    // Selected indexes need not come in row order: rows 7, 2 and 4 reach the dialog as 2, 4 and 7.
    std::sort(celulas.begin(), celulas.end(),
              [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    {
        FechamentoConta fechamento(login);
        // One instalment goes by its row number, as with a double click; two or more go together
        // as a list of cells.
        if (celulas.size() < 2)
            fechamento.IniciarTela(celulas.first().row(), modelCarne, TipoFechamento::Parcela, 0,
                                   0, QString(), false);
        else
            fechamento.IniciarPagtoParcelas(celulas, modelCarne, TipoFechamento::Parcelas);
        fechamento.exec();
    }
    recarregarCarne();
}

// After a payment: the list as searched, and the store-wide figures.
void Venda::recarregarCarne()
{
    // Repeats the search with the text now in the field, which also refreshes the list's own
    // totals and interval.
    on_pushButton_carneprocura_clicked();
    mostraParcelas();
}

void Venda::on_pushButton_prtcarne_clicked()
{
    if (modelCarne->rowCount() == 0)
        return;
    QItemSelectionModel *selecao = ui->tableView_carne->selectionModel();
    // Exactly one cell, not one row: a whole selected row has several indexes and is refused.
    if (!selecao || selecao->selectedIndexes().size() != 1) {
        QMessageBox::critical(this, kTituloParcelas, QStringLiteral("Favor Selecionar um Pedido!"));
        return;
    }
    const int linha = selecao->selectedIndexes().first().row();
    // Any instalment of the order will do, since the booklet is made from the order's id. The
    // second argument is at most its last five digits: 1234567 gives 34567, and 42 stays 42.
    const int idPedido = modelCarne->index(linha, C::IdPedido).data().toInt();
    // An empty printer name: the system's print dialog chooses the printer.
    imprimirTexto(textoCarnePedido(idPedido, QString::number(idPedido).right(5)), QString(), false, this);
}

void Venda::on_comboBox_parcelas_activated(int)
{
    QueryUtility::GravarImpressoraCombo(login, LugarImpressao::Parcelas, ui->comboBox_parcelas,
                                        gHostName);
    // prtCarne takes the result of the rebuilt combo; the receipt reprints of the Pagamento tab
    // are sent to that printer.
    prtCarne = montarComboImpressoras(LugarImpressao::Parcelas, modelImpressoras,
                                      ui->comboBox_parcelas);
}
