/*
 * Runs the dialog that turns menu products into consumables, removes them and sets how much a
 * package holds. Two query models feed two tables through sort proxies, so the handlers map a
 * clicked or selected cell back to its source row before reading an id. A timer drives the search,
 * which reads both lists again; after a successful write just the consumables are reloaded, while
 * a failed one shows a message and leaves the lists as they were.
 */
#include "stock/consumivel.h"
#include "ui_consumivel.h"

#include "data/conexao.h"
#include "data/leituramodelo.h"
#include "data/quantidadeestoque.h"
#include "data/queryutility.h"
#include "stock/registro.h"
#include "widgets/delegates.h"
#include "widgets/janela.h"
#include "widgets/keypad.h"
#include "widgets/telas.h"

#include <QMessageBox>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QSqlQueryModel>
#include <QTimer>

namespace {
const int kMascaraIngredientes = 8;
}

Consumivel::Consumivel(QWidget *parent) : QDialog(parent), ui(new Ui::Consumivel)
{
    ui->setupUi(this);
    limparFlagsJanela(this);
    modelItens = new QSqlQueryModel(this);
    modelConsumiveis = new QSqlQueryModel(this);
    proxyItens = new QSortFilterProxyModel(this);
    proxyConsumiveis = new QSortFilterProxyModel(this);

    QueryUtility::LerProdutosCardapio(login, modelItens, QString(), kMascaraIngredientes);
    const QStringList titulos = {QString(), QStringLiteral("ID"), QStringLiteral("Produto"),
                                 QStringLiteral("Categoria"), QStringLiteral("Tamanho"), QString(),
                                 QStringLiteral("Preço (R$)")};
    // An empty title leaves that column's header as the model gives it; columns 0 and 5 are hidden
    // below.
    for (int i = 0; i < titulos.size(); ++i) {
        if (!titulos.at(i).isEmpty())
            modelItens->setHeaderData(i, Qt::Horizontal, titulos.at(i));
    }
    proxyItens->setDynamicSortFilter(true);
    proxyItens->setSourceModel(modelItens);
    ui->tableView_itens->setModel(proxyItens);
    ui->tableView_itens->setSortingEnabled(true);
    ui->tableView_itens->hideColumn(0);
    ui->tableView_itens->hideColumn(5);
    // The view does not take ownership of a delegate, so the dialog is made its parent.
    ui->tableView_itens->setItemDelegateForColumn(6, new NumberFormatDelegate(this));

    QueryUtility::LerConsumiveis(login, modelConsumiveis, QString());
    AtualizarTela(modelConsumiveis, proxyConsumiveis, ui->tableView_consumiveis);

    timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &Consumivel::procurar);
    // Five quiet ticks of 100 ms put the search about half a second after the last keystroke.
    timer->start(100);
}

Consumivel::~Consumivel()
{
    // The form is deleted by hand; the models, proxies, timer and delegate are children of the
    // dialog and go with it.
    delete ui;
}

void Consumivel::setConexao(Login *l)
{
    login = l;
}

void Consumivel::AtualizarTela(QSqlQueryModel *model, QSortFilterProxyModel *proxy, QTableView *view)
{
    model->setHeaderData(2, Qt::Horizontal, QStringLiteral("Ingrediente"));
    model->setHeaderData(4, Qt::Horizontal, QStringLiteral("Quant. Embalagem"));
    model->setHeaderData(5, Qt::Horizontal, QStringLiteral("Unidade"));
    proxy->setDynamicSortFilter(true);
    proxy->setSourceModel(model);
    view->setModel(proxy);
    view->setSortingEnabled(true);
    for (int coluna : {0, 1, 3})
        view->hideColumn(coluna);
    for (int coluna : {2, 4, 5})
        view->resizeColumnToContents(coluna);
}

// Searches on the fifth quiet tick, once per distinct text.
void Consumivel::procurar()
{
    const QString texto = ui->lineEdit_procurar->text();
    if (!procura.tique(texto))
        return;
    QueryUtility::LerProdutosCardapio(login, modelItens, texto, kMascaraIngredientes);
    lerConsumiveis();
}

void Consumivel::lerConsumiveis()
{
    // Filters by the text kept in procura, not the one in the field, which may be half typed when
    // a write triggers this reload.
    QueryUtility::LerConsumiveis(login, modelConsumiveis, procura.procurado);
    AtualizarTela(modelConsumiveis, proxyConsumiveis, ui->tableView_consumiveis);
}

void Consumivel::falhaGravacao()
{
    QMessageBox::critical(this, QStringLiteral("Ingredientes"),
                          Conexao::mensagemFalhaGravacao());
}

// ">>": the selected products that are not consumables yet, whether the
// search lists them on the right or not.
void Consumivel::on_pushButton_ok_clicked()
{
    const QModelIndexList celulas = ui->tableView_itens->selectionModel()->selectedIndexes();
    if (celulas.isEmpty())
        return;
    QSqlQueryModel todos;
    // Without the full list an existing consumable could be added twice, so a failed read stops
    // the insert.
    if (!QueryUtility::LerTodosConsumiveis(login, &todos)) {
        falhaGravacao();
        return;
    }
    // rowCount counts just the rows a QSqlQueryModel has loaded, and a consumable left out would
    // pass as new.
    lerTodasLinhas(&todos);
    QSet<int> existentes;
    for (int r = 0; r < todos.rowCount(); ++r)
        existentes.insert(todos.index(r, 1).data().toInt());

    QVariantList ids;
    QVariantList embalagens;
    for (const QModelIndex &celula : celulas) {
        const int linha = proxyItens->mapToSource(celula).row();
        const int idPreco = modelItens->index(linha, 0).data().toInt();
        if (existentes.contains(idPreco))
            continue;
        // The selection lists cells, not rows: a product with four cells selected comes up four
        // times, and adding its id here lets only the first through.
        existentes.insert(idPreco);
        ids << idPreco;
        // One entry per id, in step with ids; the package quantity starts at 0 and can be set
        // later by a double click.
        embalagens << 0;
    }
    if (ids.isEmpty())
        return;
    if (!QueryUtility::InsertConsumiveis(login, ids, embalagens)) {
        falhaGravacao();
        return;
    }
    lerConsumiveis();
}

void Consumivel::on_pushButton_apagar_clicked()
{
    if (modelConsumiveis->rowCount() == 0)
        return;
    if (!confirmar(QStringLiteral("Apagar Ingredientes"), QStringLiteral("Confirma apagar?")))
        return;
    QVariantList ids;
    // Column 0 holds the id_consumivel that the delete below goes by; the model still gives it
    // although the view hides it.
    for (const QModelIndex &celula : ui->tableView_consumiveis->selectionModel()->selectedIndexes())
        ids << modelConsumiveis->index(proxyConsumiveis->mapToSource(celula).row(), 0).data().toInt();
    if (!QueryUtility::DeleteListIdTable(login, ids, QStringLiteral("id_consumivel"),
                                         QStringLiteral("consumivel"))) {
        falhaGravacao();
        return;
    }
    lerConsumiveis();
}

void Consumivel::on_tableView_consumiveis_doubleClicked(const QModelIndex &index)
{
    if (modelConsumiveis->rowCount() == 0)
        return;
    linhaConsumivel = proxyConsumiveis->mapToSource(index).row();
    idConsumivel = modelConsumiveis->index(linhaConsumivel, 0).data().toInt();
    const double antes = modelConsumiveis->index(linhaConsumivel, 4).data().toDouble();
    double valor = antes;
    alterarValor(&valor, this, 3);
    // Compared through milesimos, not as doubles; an unchanged value ends here with no write and
    // no reload.
    if (milesimos(valor) == milesimos(antes))
        return;
    if (!QueryUtility::UpdateConsumivelEmbalagem(login, idConsumivel, valor)) {
        falhaGravacao();
        return;
    }
    lerConsumiveis();
    // The reload may have moved the rows, so the id picked before it is dropped.
    idConsumivel = 0;
}

void Consumivel::on_tableView_consumiveis_clicked(const QModelIndex &index)
{
    on_tableView_ingredientes_clicked(index);
}

void Consumivel::on_tableView_ingredientes_clicked(const QModelIndex &index)
{
    if (modelConsumiveis->rowCount() == 0)
        return;
    linhaConsumivel = proxyConsumiveis->mapToSource(index).row();
    idConsumivel = modelConsumiveis->index(linhaConsumivel, 0).data().toInt();
}

void Consumivel::on_pushButton_ingred_ok_clicked()
{
}
