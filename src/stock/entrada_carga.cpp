// Goods receipt screen: loading a pending entry or a stock line, the markup
// band and sale price, and the two keypad edits.

#include "stock/entrada.h"
#include "ui_entrada.h"

#include "core/dinheiro.h"
#include "data/queryutility_cardapio.h"
#include "stock/precoentrada.h"
#include "stock/showitens.h"
#include "widgets/keypad.h"

#include <QSortFilterProxyModel>
#include <QSqlQueryModel>

// Copies the entry's columns into the form, prices it with the preselected band and only then
// looks for price lines on file, so that a picked line can replace the price the band gave.
void Entrada::on_tableView_entrada_doubleClicked(const QModelIndex &index)
{
    // The view shows the proxy's order, so the row has to be mapped back: in a sorted or filtered
    // list the view's row number points at another entry of modelEntrada.
    const int linha = proxyEntrada->mapToSource(index).row();
    auto valor = [this, linha](int coluna) { return modelEntrada->index(linha, coluna).data(); };
    idEntrada = valor(0).toInt();
    codigoRef = valor(4).toString().toUpper();
    // With 10 received and 4 already posted the form proposes 6; with 0 or all 10 posted it
    // proposes 10.
    qtdeEntrada = quantidadeEntrada(valor(6).toDouble());
    qtdeIns = quantidadeEntrada(valor(8).toDouble());
    // A partly posted entry proposes what is still to post.
    quantidade = qtdeIns > 0.0 && qtdeIns < qtdeEntrada ? quantidadeEntrada(qtdeEntrada - qtdeIns)
                                                         : qtdeEntrada;

    // Ids left from an earlier line would steer the next Ok: a leftover idEstoque makes it edit
    // that stock line, a leftover idPreco makes it post onto that price line.
    idTipo = 0;
    idTamanho = 0;
    idItem = 0;
    idPreco = 0;
    idEstoque = 0;
    for (QComboBox *combo :
         {ui->comboBox_tipo, ui->comboBox_tamanho, ui->comboBox_faixa, ui->comboBox_menu}) {
        combo->setCurrentIndex(0);
    }
    // A stock line or an earlier pick may have locked fields: an entry starts free.
    for (QWidget *campo : {static_cast<QWidget *>(ui->comboBox_tipo),
                           static_cast<QWidget *>(ui->comboBox_tamanho),
                           static_cast<QWidget *>(ui->comboBox_faixa),
                           static_cast<QWidget *>(ui->lineEdit_descricao_2),
                           static_cast<QWidget *>(ui->lineEdit_codigo),
                           static_cast<QWidget *>(ui->lineEdit_cbarras)}) {
        campo->setEnabled(true);
    }

    descricao = valor(3).toString();
    ui->lineEdit_descricao_2->setText(descricao);
    ui->pushButton_qtde->setText(textoQuantidade(quantidade));
    ui->lineEdit_cbarras->clear();
    ui->lineEdit_codigo->setText(codigoRef);
    precoCusto = valor(5).toDouble();

    if (ui->comboBox_faixa->count() > 1)
        ui->comboBox_faixa->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, so the slot is called by hand; without it
    // precoVenda would still belong to the previous cost.
    on_comboBox_faixa_activated(ui->comboBox_faixa->currentIndex());

    // Only the lookup uses the code passed through cutField; codigoRef and the field keep the
    // whole code.
    QueryUtility::LerPrecobyCean(cutField(parteTamanho, codigoRef), modelPrecoCean);
    MostrarEstoque(ui->lineEdit_filtroNovosItens->text());
    if (modelPrecoCean->rowCount() > 0)
        escolherPrecoExistente();

    AjustaComboBox();
    ui->lineEdit_cbarras->setFocus();
}

// Runs the picker on the lines of the code; the four ids come from it.
void Entrada::executarPicker(QString *descricaoItem, QString *cBarras, double *preco)
{
    // modelPrecoCean must already hold the lookup's result. The ids go straight to the members,
    // while description, barcode and price go out through the pointers, so each caller decides
    // what to keep of them.
    ShowItens picker;
    picker.setDados(modelPrecoCean);
    picker.setModal(true);
    picker.exec();
    idTipo = picker.getIdTipo();
    idTamanho = picker.getIdTamanho();
    idItem = picker.getIdItem();
    idPreco = picker.getIdPreco();
    *descricaoItem = picker.getDescricao();
    *cBarras = picker.getCBarras();
    *preco = picker.getPreco();
}

// The entry's code names price lines already on file: the user picks one.
void Entrada::escolherPrecoExistente()
{
    QString descricaoItem;
    QString cBarras;
    // precoVenda is handed over directly: the picked line's price overwrites the one just worked
    // out from the band.
    executarPicker(&descricaoItem, &cBarras, &precoVenda);

    if (ui->comboBox_faixa->count() > 1)
        ui->comboBox_faixa->setCurrentIndex(1);
    ui->pushButton_venda->setText(dinheiro(precoVenda, QStringLiteral("R$")));
    ui->lineEdit_descricao_2->setText(descricaoItem);
    ui->lineEdit_cbarras->setText(cBarras);
    ui->lineEdit_descricao_2->setEnabled(false);
    ui->lineEdit_codigo->setEnabled(false);
    // The barcode stays open for typing only when the picked line has none.
    if (!cBarras.isEmpty())
        ui->lineEdit_cbarras->setEnabled(false);
    if (idTipo != 0) {
        // findData gives -1 for a category the box does not list; index 0 is used then, since -1
        // would leave the box with no current entry.
        const int i = ui->comboBox_tipo->findData(idTipo);
        ui->comboBox_tipo->setCurrentIndex(i < 0 ? 0 : i);
        ui->comboBox_tipo->setEnabled(false);
    }
}

// Setting idEstoque here turns the next Ok into an edit of this stock line instead of a posting.
void Entrada::on_tableView_estoque_doubleClicked(const QModelIndex &index)
{
    const int linha = index.row();
    auto valor = [this, linha](int coluna) { return modelEstoque->index(linha, coluna).data(); };
    quantidade = quantidadeEntrada(valor(8).toDouble());
    precoVenda = valor(12).toDouble();
    ui->lineEdit_codigo->setText(valor(2).toString());
    ui->lineEdit_descricao_2->setText(valor(3).toString());
    ui->lineEdit_cbarras->setText(valor(13).toString());
    idTipo = valor(9).toInt();
    idTamanho = valor(10).toInt();
    idItem = valor(11).toInt();
    idPreco = valor(1).toInt();
    idEstoque = valor(0).toInt();
    // The line is edited as it is: an earlier pick may have locked these.
    for (QWidget *campo : {static_cast<QWidget *>(ui->comboBox_tipo),
                           static_cast<QWidget *>(ui->lineEdit_descricao_2),
                           static_cast<QWidget *>(ui->lineEdit_codigo),
                           static_cast<QWidget *>(ui->lineEdit_cbarras)}) {
        campo->setEnabled(true);
    }
    mostrarPrecos();
    ui->pushButton_qtde->setText(textoQuantidade(quantidade));
    // The price comes from the line itself. Choosing a band would replace it with one computed
    // from precoCusto, which this slot does not load.
    ui->comboBox_faixa->setEnabled(false);
    AjustaComboBox();
}

// The argument is ignored and the percentage is read from the box's current data, so a direct call
// works once the index is set.
void Entrada::on_comboBox_faixa_activated(int)
{
    const double percentual = ui->comboBox_faixa->currentData().toDouble();
    precoVenda = precoVendaFaixa(precoCusto, percentual);
    ui->label_precocusto->setText(dinheiro(precoCusto, QStringLiteral("R$")));
    mostrarPrecos();
}

void Entrada::mostrarPrecos()
{
    ui->pushButton_venda->setText(dinheiro(precoVenda, QStringLiteral("R$")));
}

void Entrada::on_pushButton_venda_clicked()
{
    // The keypad edits a copy: precoVenda changes only when alterarValor returns true, and the
    // button is rewritten either way.
    double valor = precoVenda;
    if (alterarValor(&valor, this))
        precoVenda = arredondarCentavos(valor);
    mostrarPrecos();
}

void Entrada::on_pushButton_qtde_clicked()
{
    double valor = quantidade;
    if (alterarValor(&valor, this, 3))
        quantidade = quantidadeEntrada(valor);
    ui->pushButton_qtde->setText(textoQuantidade(quantidade));
}
