// Recipes screen: picks, the quantity keypad, relating, duplicating and
// deleting.

#include "stock/relacionaritensconsumo.h"
#include "ui_relacionaritensconsumo.h"

#include "data/quantidadeestoque.h"
#include "data/queryutility_geral.h"
#include "data/queryutility_estoque.h"
#include "widgets/keypad.h"
#include "widgets/telas.h"

#include <QMessageBox>
#include <QSortFilterProxyModel>
#include <QSqlQueryModel>

// The price is stored before lerReceita, which shows it and computes the margin from it. Setting
// idQuantIngr to 0 makes quantidadeEscolhida refuse until an ingredient is picked again, even
// though idConsumivel keeps its value.
void RelacionarItensConsumo::on_tableView_produtos_clicked(const QModelIndex &index)
{
    const int linha = proxyProdutos->mapToSource(index).row();
    idPreco = modelProdutos->index(linha, 0).data().toInt();
    precoVenda = modelProdutos->index(linha, 6).data().toDouble();
    idQuantIngr = 0;
    ui->label_ingrediente_2->setText(QStringLiteral("[ingrediente]"));
    lerReceita();
}

void RelacionarItensConsumo::on_tableView_ingredientes_clicked(const QModelIndex &index)
{
    if (modelIngredientes->rowCount() == 0)
        return;
    const int linha = proxyIngredientes->mapToSource(index).row();
    idQuantIngr = modelIngredientes->index(linha, 2).data().toInt();
    idConsumivel = modelIngredientes->index(linha, 0).data().toInt();
}

// The row found through the proxy belongs to tabelaRelacao, and it is valid for modelRelacao
// because both hold the same rows in the same order. The ids are read from modelRelacao, as the
// displayed table has no columns for them.
void RelacionarItensConsumo::on_tableView_ingredientes_2_clicked(const QModelIndex &index)
{
    const int linha = proxyRelacao->mapToSource(index).row();
    idQuantIngr = modelRelacao->index(linha, 3).data().toInt();
    idRelacao = modelRelacao->index(linha, 0).data().toInt();
    ui->label_ingrediente_2->setText(modelRelacao->index(linha, 4).data().toString());
}

// Sets the ids itself, then lets the user change the quantity per portion.
void RelacionarItensConsumo::on_tableView_ingredientes_doubleClicked(const QModelIndex &index)
{
    if (modelIngredientes->rowCount() == 0)
        return;
    const int linha = proxyIngredientes->mapToSource(index).row();
    idQuantIngr = modelIngredientes->index(linha, 2).data().toInt();
    idConsumivel = modelIngredientes->index(linha, 0).data().toInt();
    const double antes = modelIngredientes->index(linha, 4).data().toDouble();
    double valor = antes;
    // Stops when the input is cancelled or nothing changes at three decimals: 0.125 and 0.1254 are
    // both 125 thousandths, so no write is made.
    if (!alterarValor(&valor, this, 3) || milesimos(valor) == milesimos(antes))
        return;
    if (!GravaQuantidadeConsumivel(idQuantIngr, valor, idConsumivel))
        return;
    lerIngredientes();
    // The open recipe may use this quantity, so its lines, cost and margin are read again as well.
    lerReceita();
}

// A quantity row and its consumable must be picked; right after a product
// pick, a reload or a delete neither is.
bool RelacionarItensConsumo::quantidadeEscolhida()
{
    if (idQuantIngr >= 1 && idConsumivel >= 1)
        return true;
    QMessageBox::information(this, QStringLiteral("Ingrediente"),
                             QStringLiteral("Quantidade utilizada não encontrada!"));
    return false;
}

// Called after the ingredient list is reloaded, when the stored ids may name a row that is gone or
// no longer highlighted. The values are those the members start with.
void RelacionarItensConsumo::esquecerEscolhas()
{
    idQuantIngr = -1;
    idConsumivel = -1;
    idRelacao = 0;
}

void RelacionarItensConsumo::on_pushButton_relacionar_clicked()
{
    if (modelProdutos->rowCount() == 0 || modelIngredientes->rowCount() == 0)
        return;
    if (!quantidadeEscolhida())
        return;
    // selectedIndexes() returns one index per selected cell, so a whole selected row would count
    // several times; the selections go through selecaoUmaColuna before they are read.
    selecaoUmaColuna(ui->tableView_produtos);
    selecaoUmaColuna(ui->tableView_ingredientes);
    QModelIndexList produtos = ui->tableView_produtos->selectionModel()->selectedIndexes();
    QModelIndexList ingredientes = ui->tableView_ingredientes->selectionModel()->selectedIndexes();
    GravarRelIngredientes(&produtos, modelProdutos, proxyProdutos, &ingredientes,
                          modelIngredientes, proxyIngredientes, modelRelacao);
    // The recipe is read again whatever the routine returned, so the table shows what is stored.
    lerReceita();
}

void RelacionarItensConsumo::on_pushButton_duplicar_clicked()
{
    if (modelIngredientes->rowCount() == 0)
        return;
    if (!quantidadeEscolhida())
        return;
    // Takes the consumable's id, not the quantity row's: the new quantity belongs to the same
    // consumable. The picks are dropped afterwards, so the user has to choose which row to work
    // with.
    if (!InserirNovaQuant(idConsumivel))
        return;
    lerIngredientes();
    esquecerEscolhas();
}

void RelacionarItensConsumo::on_pushButton_apagar_clicked()
{
    if (modelIngredientes->rowCount() == 0)
        return;
    if (!confirmar(QStringLiteral("Apagar item"), QStringLiteral("Confirma apagar item?")))
        return;
    // The list is reloaded and the picks dropped only after a successful delete; a failure leaves
    // both as they were.
    if (!QueryUtility::DeleteIdTable(idQuantIngr, QStringLiteral("quant_ingrediente"),
                                     QStringLiteral("id_quantingr")))
        return;
    lerIngredientes();
    esquecerEscolhas();
}

void RelacionarItensConsumo::on_pushButton_apagaringrediente_clicked()
{
    if (modelRelacao->rowCount() == 0)
        return;
    if (!confirmar(QStringLiteral("Apagar item"), QStringLiteral("Confirma apagar item?")))
        return;
    // This call names only the link between product and ingredient; the quantity row stays
    // available for other recipes.
    if (!QueryUtility::DeleteIdTable(idRelacao, QStringLiteral("relacaoconsumiveis"),
                                     QStringLiteral("id_relconsumiveis")))
        return;
    lerReceita();
}
