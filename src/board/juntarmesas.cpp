/*
 * Shows the order lines of two chosen tables side by side and lets the user join either into the
 * other. setDados must come first: it supplies the table model and the two rows from which
 * lerItens and juntar look up order and table ids. Both transfer buttons end in juntar with the
 * rows swapped; it asks, calls juntarMesas, reports the outcome and reloads both lists.
 */
#include "board/juntarmesas.h"
#include "ui_juntarmesas.h"

#include "board/juncaomesas.h"
#include "data/queryutility_leiturapedidos.h"
#include "data/queryutility_mesas.h"
#include "widgets/janela.h"
#include "widgets/telas.h"

#include <QMessageBox>
#include <QSqlQueryModel>

namespace {

// Columns of QueryUtility::LerMesas.
enum ColunaMesa : int { IdMesa = 0, NumMesa = 1, IdPedido = 4 };

} // namespace

// Both item models are children of the dialog and go with it; `ui` is not a QObject child, so the
// destructor deletes it.
JuntarMesas::JuntarMesas(QWidget *parent)
    : QDialog(parent), ui(new Ui::JuntarMesas), modelDireita(new QSqlQueryModel(this)),
      modelEsquerda(new QSqlQueryModel(this))
{
    ui->setupUi(this);
    limparFlagsJanela(this);
}

JuntarMesas::~JuntarMesas()
{
    delete ui;
}

// With fewer than two rows or no model nothing is set, and the rows stay at -1. `mesas` is kept as
// a plain pointer with row positions, so it must outlive the dialog's use and keep its row order.
void JuntarMesas::setDados(Login *l, const QList<int> &linhas, QSqlQueryModel *mesas)
{
    if (linhas.size() < 2 || !mesas)
        return;
    login = l;
    modelMesas = mesas;
    linhaEsquerda = linhas.at(0);
    linhaDireita = linhas.at(1);
    // The views get their models before lerItens, because FormatarTabela reaches the model through
    // the view.
    ui->tableView_esquerda->setModel(modelEsquerda);
    ui->tableView_direita->setModel(modelDireita);
    lerItens();
    ui->label_mesaesquerda->setText(
        QStringLiteral("Mesa %1").arg(mesas->index(linhaEsquerda, NumMesa).data().toInt()));
    ui->label_mesadireita->setText(
        QStringLiteral("Mesa %1").arg(mesas->index(linhaDireita, NumMesa).data().toInt()));
}

void JuntarMesas::lerItens()
{
    // clear() drops the columns and their header texts, so formatting is repeated after each read.
    modelEsquerda->clear();
    QueryUtility::LerItensPedido(modelMesas->index(linhaEsquerda, IdPedido).data().toInt(),
                                 modelEsquerda);
    FormatarTabela(ui->tableView_esquerda);
    modelDireita->clear();
    QueryUtility::LerItensPedido(modelMesas->index(linhaDireita, IdPedido).data().toInt(),
                                 modelDireita);
    FormatarTabela(ui->tableView_direita);
}

void JuntarMesas::FormatarTabela(QTableView *tabela)
{
    QAbstractItemModel *model = tabela->model();
    if (!model)
        return;
    // Of columns 0 to 17 this leaves 3, 4 and 7 in view, the ones given a header below.
    for (int coluna : {0, 1, 2, 5, 6})
        tabela->hideColumn(coluna);
    for (int coluna = 8; coluna <= 17; ++coluna)
        tabela->hideColumn(coluna);
    model->setHeaderData(3, Qt::Horizontal, QStringLiteral("Qtde"));
    model->setHeaderData(4, Qt::Horizontal, QStringLiteral("Item"));
    model->setHeaderData(7, Qt::Horizontal, QStringLiteral("Obs"));
}

void JuntarMesas::on_pushButton_transf_ed_clicked()
{
    juntar(linhaEsquerda, linhaDireita);
}

void JuntarMesas::on_pushButton_transf_de_clicked()
{
    juntar(linhaDireita, linhaEsquerda);
}

void JuntarMesas::on_pushButton_fechar_clicked()
{
    close();
}

void JuntarMesas::juntar(int linhaOrigem, int linhaDestino)
{
    // -1 means setDados took nothing, in which case modelMesas is null too and must not be used.
    if (linhaOrigem < 0 || linhaDestino < 0)
        return;
    const QString titulo = QStringLiteral("Juntar Mesas");
    if (!confirmar(titulo, QStringLiteral("Confirma juntar mesas?")))
        return;

    JuncaoMesas juncao;
    juncao.idMesaOrigem = modelMesas->index(linhaOrigem, IdMesa).data().toInt();
    juncao.idMesaDestino = modelMesas->index(linhaDestino, IdMesa).data().toInt();
    // Told after the commit or the rollback, never inside the transaction.
    const ResultadoJuncao r = juntarMesas(juncao);
    const QString texto = textoJuncao(r);
    switch (r.estado) {
    case ResultadoJuncao::Juntou:
        QMessageBox::information(this, titulo, texto);
        break;
    // An order without lines changes nothing and has an empty text, so no box is opened.
    case ResultadoJuncao::SemItens:
        break;
    case ResultadoJuncao::Recusada:
    case ResultadoJuncao::AbaixoDoPago:
        QMessageBox::warning(this, titulo, texto);
        break;
    case ResultadoJuncao::Falhou:
        QMessageBox::critical(this, titulo, texto);
        break;
    }
    // Done whatever the outcome. The order ids still come from modelMesas, which is not read again
    // here.
    lerItens();
}
