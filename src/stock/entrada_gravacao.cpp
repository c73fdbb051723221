// Goods receipt screen: "Ok" posts what the form holds.

#include "stock/entrada.h"
#include "ui_entrada.h"

#include "data/queryutility_cardapio.h"
#include "data/queryutility_entradas.h"
#include "data/queryutility_estoque.h"
#include "stock/gravacaoentrada.h"

#include <QMessageBox>
#include <QSqlQueryModel>

namespace {
const QString kTitulo = QStringLiteral("Entrada de dados");
}

// Takes one of three ways: idEstoque set edits that stock line, idPreco set posts onto a price
// line on file, and otherwise a new price line is created. The idEstoque test must come first,
// because loading a stock line sets idPreco too.
void Entrada::on_pushButton_ajuste_clicked()
{
    LancamentoEntrada l;
    l.quantidade = quantidade;
    // With no entry behind the form, the posted quantity of an earlier one must not reach the
    // posting.
    if (idEntrada == 0)
        qtdeIns = 0.0;
    l.idEntrada = idEntrada;
    l.qtdeIns = qtdeIns;
    l.qtdeEntrada = qtdeEntrada;

    if (idEstoque != 0) {
        l.idEstoque = idEstoque;
        l.idItem = idItem;
        l.idPreco = idPreco;
        l.descricao = ui->lineEdit_descricao_2->text();
        l.idTipo = ui->comboBox_tipo->currentData().toInt();
        l.idTamanho = ui->comboBox_tamanho->currentData().toInt();
        l.codigo = ui->lineEdit_codigo->text();
        l.cBarras = ui->lineEdit_cbarras->text();
        l.precoVenda = precoVenda;
        // On failure the slot returns before the form is cleared, so what was typed stays for
        // another try.
        if (!GravacaoEntrada::editarEstoque(l)) {
            QMessageBox::critical(this, kTitulo, QStringLiteral("Erro na atualização de estoque"));
            return;
        }
        mostrarNotaFiscal(filtroNF);
        on_pushButton_limpar_clicked();
        return;
    }

    // Must run before the copies below: it may open the picker, and it sets descricao, idTipo,
    // idMenu and idTamanho from the form.
    if (!prepararLancamento())
        return;
    l.descricao = descricao;
    l.cBarras = ui->lineEdit_cbarras->text();
    l.idTipo = idTipo;
    l.idMenu = idMenu;
    l.idTamanho = idTamanho;
    l.idItem = idItem;
    l.idPreco = idPreco;
    l.codigo = codigoRef;
    l.precoVenda = precoVenda;

    if (idPreco != 0) {
        if (!GravacaoEntrada::lancarPrecoExistente(l)) {
            QMessageBox::critical(this, kTitulo, QStringLiteral("Erro na atualização de estoque"));
            return;
        }
        mostrarNotaFiscal(filtroNF);
        on_pushButton_limpar_clicked();
        QMessageBox::information(this, kTitulo, QStringLiteral("Gravação de dados Ok!"));
        return;
    }

    // A new price line may not repeat a category and size the code already has: with category 2
    // and size 5 selected, a row holding 2 in column 1 and 5 in column 2 stops the posting.
    for (int linha = 0; linha < modelPrecoCean->rowCount(); ++linha) {
        if (modelPrecoCean->index(linha, 1).data().toInt() == idTipo
            && modelPrecoCean->index(linha, 2).data().toInt() == idTamanho) {
            QMessageBox::information(this, kTitulo,
                                     QStringLiteral("Sistema já possui item cadastrado"));
            // With the model emptied, the next Ok looks the code up again from the field.
            modelPrecoCean->clear();
            return;
        }
    }
    if (!GravacaoEntrada::criarPreco(&l)) {
        modelPrecoCean->clear();
        ui->lineEdit_descricao_2->setEnabled(false);
        QMessageBox::critical(this, kTitulo, QStringLiteral("Erro na atualização de estoque"));
        return;
    }
    // criarPreco received a pointer to l, and the ids are read back from it only on success.
    idItem = l.idItem;
    idPreco = l.idPreco;
    mostrarNotaFiscal(filtroNF);
    on_pushButton_limpar_clicked();
}

// The checks before a posting; false (with its message) stops it.
bool Entrada::prepararLancamento()
{
    // Rows in the model mean the code was already looked up and the earlier pick stands. An empty
    // model leads to a lookup of the code now in the field, whole and in upper case, without
    // cutField.
    if (modelPrecoCean->rowCount() == 0) {
        codigoRef = ui->lineEdit_codigo->text().toUpper();
        QueryUtility::LerPrecobyCean(codigoRef, modelPrecoCean);
        if (modelPrecoCean->rowCount() == 0) {
            // No price line carries this code, so the ids are zeroed and Ok goes on to create one.
            idTipo = 0;
            idTamanho = 0;
            idItem = 0;
            idPreco = 0;
        } else {
            // Only the ids and the description are taken here.
            QString descricaoItem;
            QString cBarras;
            // The picked price lands in a local and is dropped: precoVenda keeps what the form
            // shows.
            double preco = 0.0;
            executarPicker(&descricaoItem, &cBarras, &preco);
            ui->lineEdit_descricao_2->setText(descricaoItem);
            AjustaComboBox();
            ui->lineEdit_descricao_2->setEnabled(false);
            ui->lineEdit_codigo->setEnabled(false);
        }
    }
    if (ui->lineEdit_descricao_2->text().isEmpty()) {
        QMessageBox::information(this, kTitulo, QStringLiteral("Favor selecionar descrição do item"));
        return false;
    }
    // A band is required only when there is a cost to mark up: a precoCusto of 12.50 with index 0
    // is refused, a precoCusto of 0 passes.
    if (ui->comboBox_faixa->currentIndex() == 0 && precoCusto > 0) {
        QMessageBox::information(this, kTitulo, QStringLiteral("Selecionar Faixa de %"));
        return false;
    }
    if (ui->comboBox_tamanho->currentIndex() == 0) {
        QMessageBox::information(this, kTitulo, QStringLiteral("Selecionar tamanho"));
        return false;
    }
    if (ui->comboBox_tipo->currentIndex() == 0) {
        QMessageBox::information(this, kTitulo, QStringLiteral("Selecionar categoria"));
        return false;
    }
    descricao = ui->lineEdit_descricao_2->text();
    // The test above catches an empty field; this one catches a description made only of spaces.
    if (descricao.trimmed().isEmpty()) {
        QMessageBox::information(this, kTitulo, QStringLiteral("Descrição do item em branco"));
        return false;
    }
    // The boxes have the last word: category and size replace what the picker returned, while
    // idItem and idPreco stay as picked.
    idTipo = ui->comboBox_tipo->currentData().toInt();
    idMenu = ui->comboBox_menu->currentData().toInt();
    idTamanho = ui->comboBox_tamanho->currentData().toInt();
    return true;
}
