/*
 * Shows price lines beside stock rows and lets the user add stock rows for selected lines or
 * delete them. The constructor reads both lists, and IniciarTela then fills the two filter
 * selectors. A filter change reads both lists again with the same text, category and size, while
 * adding and deleting read the stock list alone. Each table shows a sorting proxy, so a selected
 * row is mapped to its source model before an id is taken from it. The ids come from hidden
 * columns found by position.
 */
#include "stock/definirestoque.h"
#include "ui_definirestoque.h"

#include "data/queryutility.h"
#include "stock/registro.h"
#include "widgets/janela.h"
#include "widgets/telas.h"

#include <QHeaderView>
#include <QMessageBox>
#include <QSortFilterProxyModel>
#include <QSqlQueryModel>

namespace {
// Given to both reads of the stock list, at opening and when filtering, so a stock row may exist
// without being listed.
const int kLimiteEstoque = 200;
}

DefinirEstoque::DefinirEstoque(QWidget *parent) : QDialog(parent), ui(new Ui::DefinirEstoque)
{
    ui->setupUi(this);
    limparFlagsJanela(this);
    modelProdutos = new QSqlQueryModel(this);
    modelEstoque = new QSqlQueryModel(this);
    modelTipos = new QSqlQueryModel(this);
    modelTamanhos = new QSqlQueryModel(this);
    QueryUtility::LerProdutos(login, modelProdutos, QString(), QString(), QString());
    QueryUtility::LerEstoque(login, modelEstoque, QString(), QString(), QString(), kLimiteEstoque);
    // The proxies are created before AtualizarTela, which connects them to the models and the
    // views.
    proxyProdutos = new QSortFilterProxyModel(this);
    proxyEstoque = new QSortFilterProxyModel(this);
    AtualizarTela();
}

DefinirEstoque::~DefinirEstoque()
{
    delete ui;
}

// Appends to the selectors, so a second call would repeat their entries. The first entry of each
// is a title whose data is empty; the filters read the data and not the visible text.
void DefinirEstoque::IniciarTela(Login *l)
{
    login = l;
    ui->comboBox_tipo->addItem(QStringLiteral("Categoria"), QString());
    QueryUtility::LerTipos(modelTipos);
    for (int r = 0; r < modelTipos->rowCount(); ++r) {
        const QString nome = modelTipos->index(r, 0).data().toString();
        ui->comboBox_tipo->addItem(nome, nome);
    }
    ui->comboBox_tamanho->addItem(QStringLiteral("Tamanho"), QString());
    QueryUtility::LerTamanhos(modelTamanhos);
    for (int r = 0; r < modelTamanhos->rowCount(); ++r) {
        const QString nome = modelTamanhos->index(r, 0).data().toString();
        ui->comboBox_tamanho->addItem(nome, nome);
    }
}

// Sets titles, proxies, sorting and hidden columns, and runs after each read. Its column numbers
// follow the order of the two stock queries, so a change there has to be carried over here.
void DefinirEstoque::AtualizarTela()
{
    const QList<QPair<int, QString>> produtos = {{1, QStringLiteral("ID")},
                                                 {2, QStringLiteral("Produto")},
                                                 {3, QStringLiteral("Categoria")},
                                                 {4, QStringLiteral("Tamanho")}};
    for (const auto &t : produtos)
        modelProdutos->setHeaderData(t.first, Qt::Horizontal, t.second);
    const QList<QPair<int, QString>> estoque = {
        {2, QStringLiteral("ID")},      {3, QStringLiteral("Produto")}, {4, QStringLiteral("Tipo")},
        {5, QStringLiteral("Tamanho")}, {6, QStringLiteral("Qmin")},    {7, QStringLiteral("Qotima")},
        {8, QStringLiteral("Quant")}};
    for (const auto &t : estoque)
        modelEstoque->setHeaderData(t.first, Qt::Horizontal, t.second);

    proxyProdutos->setDynamicSortFilter(true);
    proxyEstoque->setDynamicSortFilter(true);
    proxyProdutos->setSourceModel(modelProdutos);
    proxyEstoque->setSourceModel(modelEstoque);
    ui->tableView_produtos->setModel(proxyProdutos);
    ui->tableView_estoque->setModel(proxyEstoque);
    ui->tableView_produtos->setSortingEnabled(true);
    ui->tableView_estoque->setSortingEnabled(true);
    // Column 0 is the price line id, which the insert reads from the model although the view hides
    // it.
    for (int coluna : {0, 5, 6})
        ui->tableView_produtos->hideColumn(coluna);
    // Column 0 is the stock row id used for deleting, and column 1 the price line id that the
    // insert compares. Hiding them affects the view and leaves the model's data readable.
    for (int coluna : {0, 1, 9, 10, 11, 12, 13, 14})
        ui->tableView_estoque->hideColumn(coluna);
    ui->tableView_produtos->setWordWrap(true);
    ui->tableView_estoque->setWordWrap(true);
    for (int coluna : {1, 4})
        ui->tableView_produtos->resizeColumnToContents(coluna);
    for (int coluna : {2, 5, 6, 7, 8})
        ui->tableView_estoque->resizeColumnToContents(coluna);
}

// Uses the filters now on screen, so after an insert or a deletion the list keeps the user's
// selection of category, size and text.
void DefinirEstoque::lerEstoque()
{
    QueryUtility::LerEstoque(login, modelEstoque, ui->lineEdit_filtro->text(),
                             ui->comboBox_tipo->currentData().toString(),
                             ui->comboBox_tamanho->currentData().toString(), kLimiteEstoque);
}

void DefinirEstoque::filtrar()
{
    QueryUtility::LerProdutos(login, modelProdutos, ui->lineEdit_filtro->text(),
                              ui->comboBox_tipo->currentData().toString(),
                              ui->comboBox_tamanho->currentData().toString());
    lerEstoque();
    AtualizarTela();
}

void DefinirEstoque::on_comboBox_tipo_activated(const QString &)
{
    filtrar();
}

void DefinirEstoque::on_comboBox_tamanho_activated(const QString &)
{
    filtrar();
}

void DefinirEstoque::on_pushButton_filtro_clicked()
{
    filtrar();
}

// ">>": a stock row for each selected price line that has none. The insert
// itself skips a line that has one, listed or not.
void DefinirEstoque::on_pushButton_inserir_clicked()
{
    if (modelProdutos->rowCount() == 0)
        return;
    selecaoUmaColuna(ui->tableView_produtos);
    QVariantList ids;
    QVariantList zeros;
    for (const QModelIndex &indice : ui->tableView_produtos->selectionModel()->selectedIndexes()) {
        const int linha = proxyProdutos->mapToSource(indice).row();
        const int idPreco = modelProdutos->index(linha, 0).data().toInt();
        // The selection is given cell by cell and may name a row more than once, so an id already
        // collected is skipped just like one found in the stock list.
        bool listado = ids.contains(idPreco);
        for (int r = 0; !listado && r < modelEstoque->rowCount(); ++r)
            listado = modelEstoque->index(r, 1).data().toInt() == idPreco;
        if (listado)
            continue;
        ids << idPreco;
        // Grows with ids, so the lists handed to GravarEstoque have the same length; the one list
        // of zeros serves for three of its arguments.
        zeros << 0;
    }
    // Reached when nothing is selected or each selected line is already listed; nothing is written
    // and no message appears.
    if (ids.isEmpty())
        return;
    if (!QueryUtility::GravarEstoque(login, ids, zeros, zeros, zeros)) {
        QMessageBox::information(this, QStringLiteral("Estoque"),
                                 QStringLiteral("erro na gravação dos itens!"));
        return;
    }
    lerEstoque();
    AtualizarTela();
}

// Asks first and then collects the selection, so an empty selection is reported after the
// confirmation.
void DefinirEstoque::on_pushButton_apagar_clicked()
{
    if (modelEstoque->rowCount() == 0)
        return;
    if (!confirmar(QStringLiteral("Apagar Itens"), QStringLiteral("Confirma apagar?")))
        return;
    QVariantList ids;
    // The selected index belongs to the proxy; its row is mapped to the model, where column 0
    // holds the id to delete.
    for (const QModelIndex &indice : ui->tableView_estoque->selectionModel()->selectedIndexes())
        ids << modelEstoque->index(proxyEstoque->mapToSource(indice).row(), 0).data().toInt();
    if (ids.isEmpty()) {
        QMessageBox::information(this, QStringLiteral("Estoque"),
                                 QStringLiteral("Nenhum item selecionado!"));
        return;
    }
    // On failure the list is not read again and stays as it was; the failure goes to the debug
    // output.
    if (!QueryUtility::DeleteListIdTable(login, ids, QStringLiteral("id_estoque"),
                                         QStringLiteral("estoque"))) {
        qCDebug(lcEstoque) << "DefinirEstoque: falhou ao apagar" << ids.size() << "linhas";
        return;
    }
    lerEstoque();
    AtualizarTela();
}
