/*
 * Records the return of a catalogue item: the user narrows the list by text, menu, type and size,
 * clicks a row, sets a number of pieces and saves. A one-second timer picks up text changes
 * through SearchItem, while the three combos reload the list at once; both end in
 * AtualizaCardapio, which works from textoBusca, not from the field itself. Reloading forgets the
 * clicked row, so a save needs a click on the list now shown.
 */
#include "orders/devolucao.h"
#include "ui_devolucao.h"

#include "data/conexao.h"
#include "data/queryutility_cardapio.h"
#include "orders/gravacaodevolucao.h"
#include "widgets/delegates.h"
#include "widgets/janela.h"
#include "widgets/tituloscardapio.h"

#include <QMessageBox>
#include <QSqlQueryModel>
#include <QTimer>

namespace {
// Columns of QueryUtility::LeCardapio.
enum Coluna { cIdCardapio = 0, cIdPreco = 13 };
}

Devolucao::Devolucao(QWidget *parent)
    : QDialog(parent),
      ui(new Ui::Devolucao),
      timer(new QTimer(this)),
      modelTamanhos(new QSqlQueryModel(this)),
      modelTipos(new QSqlQueryModel(this)),
      modelCardapio(new QSqlQueryModel(this)),
      modelMenu(new QSqlQueryModel(this))
{
    ui->setupUi(this);
    limparFlagsJanela(this);
    ui->lineEdit_troca->setFocusPolicy(Qt::StrongFocus);
    ui->lineEdit_troca->setFocus();

    QueryUtility::LerMenu(modelMenu, 1);
    for (int i = 0; i < modelMenu->rowCount(); ++i)
        ui->comboBox_menu->addItem(modelMenu->data(modelMenu->index(i, 1)).toString(),
                                   modelMenu->data(modelMenu->index(i, 0)).toInt());

    QueryUtility::LerTamanhos(modelTamanhos);
    // The caption entry carries empty data, so index 0 is the choice without a size.
    ui->comboBox_tamanho->addItem(QStringLiteral("Tamanhos"), QString());
    for (int i = 0; i < modelTamanhos->rowCount(); ++i) {
        const QString t = modelTamanhos->data(modelTamanhos->index(i, 0)).toString();
        ui->comboBox_tamanho->addItem(t, t);
    }

    QueryUtility::LerTipos(modelTipos);
    ui->comboBox_tipo->addItem(QStringLiteral("Categoria"), QString());
    for (int i = 0; i < modelTipos->rowCount(); ++i) {
        const QString t = modelTipos->data(modelTipos->index(i, 0)).toString();
        ui->comboBox_tipo->addItem(t, t);
    }

    connect(timer, &QTimer::timeout, this, &Devolucao::SearchItem);
    timer->start(1000);
}

Devolucao::~Devolucao()
{
    // The timer and the models have the dialog as parent and go with it.
    delete ui;
}

void Devolucao::setConexao(Login *l)
{
    login = l;
}

void Devolucao::SearchItem()
{
    if (ui->lineEdit_troca->text() == textoBusca)
        return;
    textoBusca = ui->lineEdit_troca->text();
    AtualizaCardapio();
}

void Devolucao::AtualizaCardapio()
{
    const int idMenu = ui->comboBox_menu->currentData().toInt();
    const QString tipo = ui->comboBox_tipo->currentData().toString();
    const QString tamanho = ui->comboBox_tamanho->currentData().toString();
    // A row number is meaningful for one load of the list; kept across a reload it could point to
    // another item.
    linhaSelecionada = -1;
    modelCardapio->clear();
    QueryUtility::LeCardapio(idMenu, textoBusca, tamanho, tipo, modelCardapio, 1, 100);
    titulosCardapio(modelCardapio);
    // Set after the query, because setHeaderData refuses columns the model does not have.
    modelCardapio->setHeaderData(1, Qt::Horizontal, QStringLiteral("Cod."));
    modelCardapio->setHeaderData(2, Qt::Horizontal, QStringLiteral("Item"));
    modelCardapio->setHeaderData(3, Qt::Horizontal, QStringLiteral("Descrição"));
    modelCardapio->setHeaderData(4, Qt::Horizontal, QStringLiteral("Tipo"));
    modelCardapio->setHeaderData(5, Qt::Horizontal, QStringLiteral("Preço"));
    modelCardapio->setHeaderData(8, Qt::Horizontal, QStringLiteral("Tamanho"));
    QTableView *tabela = ui->tableView_troca;
    tabela->setModel(modelCardapio);
    if (!qobject_cast<NumberFormatDelegate *>(tabela->itemDelegateForColumn(5)))
        tabela->setItemDelegateForColumn(5, new NumberFormatDelegate(tabela));
    // Columns 0 and 13 are hidden from the user but stay in the model, where the save reads the
    // item and price ids.
    for (int c = 0; c < modelCardapio->columnCount(); ++c)
        tabela->setColumnHidden(c, c == 0 || c == 3 || c == 6 || c == 7 || (c >= 9 && c <= 13));
    tabela->setWordWrap(true);
    tabela->resizeColumnsToContents();
}

void Devolucao::on_comboBox_menu_activated(int)
{
    AtualizaCardapio();
}

void Devolucao::on_comboBox_tipo_activated(int)
{
    AtualizaCardapio();
}

void Devolucao::on_comboBox_tamanho_activated(int)
{
    AtualizaCardapio();
}

void Devolucao::on_tableView_troca_clicked(const QModelIndex &index)
{
    linhaSelecionada = index.row();
}

void Devolucao::on_pushButton_troca_clicked()
{
    // The upper bound matters as well as -1: on_pushButton_clicked empties the model without
    // resetting linhaSelecionada.
    if (linhaSelecionada < 0 || linhaSelecionada >= modelCardapio->rowCount()) {
        QMessageBox::information(this, QStringLiteral("Selecionar item"),
                                 QStringLiteral("Selecione o item para devolução"));
        return;
    }
    if (ui->spinBox_troca->value() == 0) {
        QMessageBox::information(this, QStringLiteral("Quantidade"),
                                 QStringLiteral("Selecione a quantidade de peças"));
        return;
    }
    DadosDevolucao dados;
    dados.idCardapio =
        modelCardapio->data(modelCardapio->index(linhaSelecionada, cIdCardapio)).toInt();
    dados.idPreco = modelCardapio->data(modelCardapio->index(linhaSelecionada, cIdPreco)).toInt();
    dados.pecas = ui->spinBox_troca->value();
    // A return of 0 is a failure: the form keeps the selection and the quantity so the user can
    // try again.
    if (gravarDevolucao(dados) == 0) {
        QMessageBox::information(
            this, QStringLiteral("Devolução de item"),
            Conexao::mensagemFalhaGravacao(QStringLiteral("Erro na gravação de dados")));
        return;
    }
    // Setting an index in code emits no activated signal, so the list is reloaded explicitly at
    // the end. textoBusca is cleared together with the field; otherwise the reload would still use
    // the old text.
    ui->comboBox_menu->setCurrentIndex(0);
    ui->comboBox_tamanho->setCurrentIndex(0);
    ui->comboBox_tipo->setCurrentIndex(0);
    ui->lineEdit_troca->clear();
    textoBusca.clear();
    AtualizaCardapio();
}

void Devolucao::on_pushButton_clicked()
{
    modelCardapio->clear();
    close();
}
