// Recipes screen: construction, the lists, their searches and the recipe
// table with cost, sale price and margin.

#include "stock/relacionaritensconsumo.h"
#include "ui_relacionaritensconsumo.h"

#include "core/dinheiro.h"
#include "data/queryutility_cardapio.h"
#include "data/queryutility_estoque.h"
#include "stock/custoreceita.h"
#include "widgets/delegates.h"
#include "widgets/janela.h"

#include <QSortFilterProxyModel>
#include <QSqlQueryModel>
#include <QStandardItemModel>
#include <QTimer>

// Builds the models and fills the category box, but reads no products or ingredients: those reads
// need the login, which arrives with IniciarTela. Everything created with this as parent is
// destroyed with the dialog, so the destructor deletes only ui.
RelacionarItensConsumo::RelacionarItensConsumo(QWidget *parent)
    : QDialog(parent), ui(new Ui::RelacionarItensConsumo)
{
    ui->setupUi(this);
    limparFlagsJanela(this);
    modelProdutos = new QSqlQueryModel(this);
    modelIngredientes = new QSqlQueryModel(this);
    modelRelacao = new QSqlQueryModel(this);
    modelCategorias = new QSqlQueryModel(this);
    proxyProdutos = new QSortFilterProxyModel(this);
    proxyIngredientes = new QSortFilterProxyModel(this);
    proxyRelacao = new QSortFilterProxyModel(this);
    tabelaRelacao = new QStandardItemModel(this);

    QueryUtility::LerCategorias(modelCategorias);
    // The caption entry carries an empty text as its data, so the caption itself is not passed on
    // as a category name.
    ui->comboBox_cat_produto->addItem(QStringLiteral("Tipo"), QString());
    for (int r = 0; r < modelCategorias->rowCount(); ++r) {
        const QString nome = modelCategorias->index(r, 0).data().toString();
        ui->comboBox_cat_produto->addItem(nome, nome);
    }

    timerProdutos = new QTimer(this);
    timerIngredientes = new QTimer(this);
    connect(timerProdutos, &QTimer::timeout, this, &RelacionarItensConsumo::procurarProdutos);
    connect(timerIngredientes, &QTimer::timeout, this,
            &RelacionarItensConsumo::procurarIngredientes);
    // ProcuraPausada counts these ticks: the tick that sees new text resets the count and the
    // fifth unchanged one after it searches, so at 100 ms a search starts about half a second
    // after typing stops. Each field has its own timer and state. An untouched field does not
    // search, since its empty text equals the one last searched.
    timerProdutos->start(100);
    timerIngredientes->start(100);
}

RelacionarItensConsumo::~RelacionarItensConsumo()
{
    delete ui;
}

// The login is stored first because the reads below pass it on. The recipe table is attached while
// still empty; it gets its rows when a product is clicked.
void RelacionarItensConsumo::IniciarTela(Login *l)
{
    login = l;
    lerProdutos();
    const QList<QPair<int, QString>> produtos = {
        {1, QStringLiteral("ID")},      {2, QStringLiteral("Item")},
        {3, QStringLiteral("Categoria")}, {4, QStringLiteral("Tamanho")},
        {6, QStringLiteral("Preço\nVenda")}};
    for (const auto &t : produtos)
        modelProdutos->setHeaderData(t.first, Qt::Horizontal, t.second);
    proxyProdutos->setDynamicSortFilter(true);
    proxyProdutos->setSourceModel(modelProdutos);
    ui->tableView_produtos->setModel(proxyProdutos);
    ui->tableView_produtos->setSortingEnabled(true);
    // Column 0 is hidden but still read: it holds the price line id that a click on a product
    // takes.
    ui->tableView_produtos->hideColumn(0);
    ui->tableView_produtos->hideColumn(5);
    ui->tableView_produtos->setItemDelegateForColumn(6, new NumberFormatDelegate(this));

    proxyRelacao->setDynamicSortFilter(true);
    // The view shows tabelaRelacao and not modelRelacao, because the cost per portion is computed
    // here and is not a column of the query.
    proxyRelacao->setSourceModel(tabelaRelacao);
    ui->tableView_ingredientes_2->setModel(proxyRelacao);
    ui->tableView_ingredientes_2->setSortingEnabled(true);

    lerIngredientes();
    proxyIngredientes->setDynamicSortFilter(true);
    proxyIngredientes->setSourceModel(modelIngredientes);
    ui->tableView_ingredientes->setModel(proxyIngredientes);
    ui->tableView_ingredientes->setSortingEnabled(true);
    // Columns 0 and 2 hold the consumable id and the quantity row id, which the click handlers
    // read from the model.
    for (int coluna : {0, 1, 2})
        ui->tableView_ingredientes->hideColumn(coluna);
}

// Uses the text last searched, not the one in the field, so half-typed text does not get in;
// tique() stores the new text before it returns true.
void RelacionarItensConsumo::lerProdutos()
{
    QueryUtility::LerProdutos(login, modelProdutos, procuraProdutos.procurado,
                              ui->comboBox_cat_produto->currentData().toString(), QString());
}

void RelacionarItensConsumo::lerIngredientes()
{
    QueryUtility::Ingredientes(login, modelIngredientes, procuraIngredientes.procurado);
    const QList<QPair<int, QString>> titulos = {{3, QStringLiteral("Ingrediente")},
                                                {4, QStringLiteral("Quant/prod")},
                                                {5, QStringLiteral("Embalagem")},
                                                {6, QStringLiteral("Unid.")}};
    for (const auto &t : titulos)
        modelIngredientes->setHeaderData(t.first, Qt::Horizontal, t.second);
}

// Reads the recipe of idPreco and then rebuilds the table and the totals from it. Call it after a
// change to the recipe or to a quantity, and set precoVenda beforehand, since the margin is
// computed from it.
void RelacionarItensConsumo::lerReceita()
{
    QueryUtility::LerIngredientes(login, idPreco, modelRelacao);
    AtualizarTabelaIngredientes(proxyRelacao, ui->tableView_ingredientes_2);
}

void RelacionarItensConsumo::procurarProdutos()
{
    if (procuraProdutos.tique(ui->lineEdit_produtofiltro->text()))
        lerProdutos();
}

void RelacionarItensConsumo::procurarIngredientes()
{
    if (procuraIngredientes.tique(ui->lineEdit_ingredientesfiltro->text()))
        lerIngredientes();
}

// A category pick takes the field's current text at once instead of waiting for the pause. The
// search state is not updated here, so text typed just before the pick is searched once more when
// its pause ends.
void RelacionarItensConsumo::on_comboBox_cat_produto_activated(const QString &)
{
    QueryUtility::LerProdutos(login, modelProdutos, ui->lineEdit_produtofiltro->text(),
                              ui->comboBox_cat_produto->currentData().toString(), QString());
}

// Copies modelRelacao into tabelaRelacao and adds the cost column. Row r of one must remain row r
// of the other: the click handler maps a view row to tabelaRelacao and then reads the ids from
// modelRelacao at that row. Skipping or reordering rows in this loop would make it pick the wrong
// ingredient.
void RelacionarItensConsumo::AtualizarTabelaIngredientes(QSortFilterProxyModel *proxy,
                                                         QTableView *view)
{
    // clear() removes the header labels along with the rows, so they are set again on each
    // rebuild.
    tabelaRelacao->clear();
    tabelaRelacao->setHorizontalHeaderLabels({QStringLiteral("Ingrediente"),
                                              QStringLiteral("Quant/prod"),
                                              QStringLiteral("Embalagem"),
                                              QStringLiteral("Unidade"),
                                              QStringLiteral("Custo/porção")});
    double total = 0.0;
    for (int r = 0; r < modelRelacao->rowCount(); ++r) {
        auto valor = [this, r](int coluna) { return modelRelacao->index(r, coluna).data(); };
        const double custo = custoLinhaReceita(valor(5).toDouble(), valor(8).toDouble(),
                                               valor(6).toDouble());
        total += custo;
        QList<QStandardItem *> linha;
        linha << new QStandardItem(valor(4).toString()) << new QStandardItem(valor(5).toString())
              << new QStandardItem(valor(6).toString()) << new QStandardItem(valor(7).toString())
              << new QStandardItem(dinheiro(custo));
        // The table model takes ownership of the items; the next clear() deletes them.
        tabelaRelacao->appendRow(linha);
    }
    proxy->setDynamicSortFilter(true);
    proxy->setSourceModel(tabelaRelacao);
    view->setModel(proxy);
    view->setSortingEnabled(true);
    // The total is rounded once, after the loop, so that rounding does not add up line by line: a
    // sum of 1.236 becomes 123.6, then 124, then 1.24. The margin below uses this rounded total,
    // the same figure that is displayed.
    total = double(qRound64(total * 100.0)) / 100.0;
    // Two decimals: a number with more than the boxes' digits would not show.
    ui->lcdNumber_custo->display(QString::number(total, 'f', 2));
    ui->lcdNumber_venda->display(QString::number(precoVenda, 'f', 2));
    ui->lcdNumber_lucro->display(QString::number(margemReceita(precoVenda, total), 'f', 2));
}
