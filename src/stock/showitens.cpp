/*
 * Lists price lines in a table and copies the double-clicked row into members that the getters
 * return. setDados must come before the dialog is run, as it attaches the model and takes starting
 * values from the first row.
 */
#include "stock/showitens.h"
#include "ui_showitens.h"

#include "widgets/delegates.h"
#include "widgets/janela.h"

#include <QSqlQueryModel>

ShowItens::ShowItens(QWidget *parent) : QDialog(parent), ui(new Ui::ShowItens)
{
    ui->setupUi(this);
    limparFlagsJanela(this);
}

ShowItens::~ShowItens()
{
    delete ui;
}

void ShowItens::setDados(QSqlQueryModel *m)
{
    model = m;
    ui->tableView_preco->setModel(model);
    if (model->rowCount() > 0)
        idItem = model->index(0, 3).data().toInt();
    // Hidden only after setModel, because the header has no columns before that. Their values stay
    // readable through the model.
    for (int coluna : {0, 1, 2, 3, 9})
        ui->tableView_preco->hideColumn(coluna);
    const QStringList titulos = {QStringLiteral("Código"), QStringLiteral("Item"),
                                 QStringLiteral("Descrição"), QStringLiteral("Categoria"),
                                 QStringLiteral("Tamanho")};
    // Titles go to columns 4 to 8, so "Tamanho" (i = 4) lands on column 8.
    for (int i = 0; i < titulos.size(); ++i)
        model->setHeaderData(4 + i, Qt::Horizontal, titulos.at(i));
    model->setHeaderData(10, Qt::Horizontal, QStringLiteral("Preço (R$)"));
    ui->tableView_preco->setItemDelegateForColumn(10, new NumberFormatDelegate(this));
    // On an empty model these indexes are invalid and give an empty text and zeros.
    descricao = model->index(0, 6).data().toString();
    idTipo = model->index(0, 1).data().toInt();
    venda = model->index(0, 10).data().toDouble();
}

void ShowItens::on_tableView_preco_doubleClicked(const QModelIndex &index)
{
    if (!model || model->rowCount() == 0)
        return;
    const int linha = index.row();
    auto valor = [this, linha](int coluna) { return model->index(linha, coluna).data(); };
    idTipo = valor(1).toInt();
    idTamanho = valor(2).toInt();
    idItem = valor(3).toInt();
    idPreco = valor(0).toInt();
    descricao = valor(6).toString();
    cBarras = valor(9).toString();
    venda = valor(10).toDouble();
    close();
}
