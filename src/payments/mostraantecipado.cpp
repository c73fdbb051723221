/*
 * Shows the payments already made on an order, with the table number, the amount paid in advance,
 * the total and the difference. The constructor only prepares the window; setDados reads the rows
 * and fills the widgets, so it has to run before the dialog is shown. The figures in the labels
 * come from the caller and are not added up from the rows.
 */
#include "payments/mostraantecipado.h"
#include "ui_mostraantecipado.h"

#include "core/dinheiro.h"
#include "data/queryutility_pagamentos.h"
#include "widgets/delegates.h"
#include "widgets/janela.h"

#include <QSqlQueryModel>

MostraAntecipado::MostraAntecipado(QWidget *parent)
    : QDialog(parent), ui(new Ui::MostraAntecipado), modelPagamentos(new QSqlQueryModel(this))
{
    ui->setupUi(this);
    limparFlagsJanela(this);
}

MostraAntecipado::~MostraAntecipado()
{
    // ui is a plain object and is deleted here; modelPagamentos is a child of the dialog and goes
    // with it.
    delete ui;
}

void MostraAntecipado::setDados(int idPedido, int numMesa, double antecipado, double total)
{
    QueryUtility::LerPagamentosPedido(idPedido, modelPagamentos);
    modelPagamentos->setHeaderData(0, Qt::Horizontal, QStringLiteral("Data"));
    modelPagamentos->setHeaderData(1, Qt::Horizontal, QStringLiteral("Valor (R$)"));
    modelPagamentos->setHeaderData(2, Qt::Horizontal, QStringLiteral("Modo Pagto"));
    ui->label_mesa->setText(QStringLiteral("Mesa ") + QString::number(numMesa));
    ui->label_antecipado->setText(dinheiro(antecipado, QStringLiteral("R$")));
    ui->label_total->setText(dinheiro(total, QStringLiteral("R$")));
    // With a total of 100 and 30 paid in advance, this shows 70.
    ui->label_restante->setText(dinheiro(total - antecipado, QStringLiteral("R$")));
    ui->tableView_pagtoParcial->setModel(modelPagamentos);
    ui->tableView_pagtoParcial->resizeColumnsToContents();
    ui->tableView_pagtoParcial->setItemDelegateForColumn(0, new DateFormatDelegate(this));
    ui->tableView_pagtoParcial->setItemDelegateForColumn(1, new NumberFormatDelegate(this));
    ui->tableView_pagtoParcial->setItemDelegateForColumn(2, new ModoPagtoDelegate(this));
    // Widths are measured again now that the delegates are in place, since they decide the text
    // drawn in each column.
    ui->tableView_pagtoParcial->resizeColumnsToContents();
}
