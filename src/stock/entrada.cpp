// Goods receipt screen: construction, the two lists and their filters,
// clearing and deleting entries.

#include "stock/entrada.h"
#include "ui_entrada.h"

#include "data/conexao.h"
#include "data/queryutility_cardapio.h"
#include "data/queryutility_entradas.h"
#include "data/queryutility_estoque.h"
#include "data/queryutility_geral.h"
#include "stock/registro.h"
#include "widgets/delegates.h"
#include "widgets/janela.h"
#include "widgets/telas.h"

#include <QDateTime>
#include <QMessageBox>
#include <QSortFilterProxyModel>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTimer>

// Builds the screen in a fixed order: the models first, because LimparDados clears two of them,
// then the combos, then the two lists. The stock list is filled last, since LimparDados empties
// its model. The timer starts once all of this is in place.
Entrada::Entrada(QWidget *parent) : QDialog(parent), ui(new Ui::Entrada)
{
    ui->setupUi(this);
    limparFlagsJanela(this);
    modelFaixas = new QSqlQueryModel(this);
    modelEntrada = new QSqlQueryModel(this);
    proxyEntrada = new QSortFilterProxyModel(this);
    modelMenu = new QSqlQueryModel(this);
    modelTamanhos = new QSqlQueryModel(this);
    modelTipos = new QSqlQueryModel(this);
    modelPrecoCean = new QSqlQueryModel(this);
    modelEstoque = new QSqlQueryModel(this);

    LimparDados();
    preencherCombos();

    QueryUtility::LerEntrada(QString(), modelEntrada);
    titulosEntrada();
    proxyEntrada->setSourceModel(modelEntrada);
    // Keeps the chosen order when mostrarNotaFiscal reads the source model again.
    proxyEntrada->setDynamicSortFilter(true);
    ui->tableView_entrada->setModel(proxyEntrada);
    ui->tableView_entrada->setSortingEnabled(true);
    // Starts with the highest entry id on top; the sort works on column 0 even though that column
    // is hidden.
    ui->tableView_entrada->sortByColumn(0, Qt::DescendingOrder);
    ui->tableView_entrada->hideColumn(0);
    ui->tableView_entrada->hideColumn(7);
    ui->tableView_entrada->setItemDelegateForColumn(1, new DateFormatDelegate(this));
    ui->tableView_entrada->setItemDelegateForColumn(5, new NumberFormatDelegate(this));

    ui->tableView_estoque->setModel(modelEstoque);
    ui->tableView_estoque->setItemDelegate(new ColorQuantDelegate(this));
    ui->tableView_estoque->setItemDelegateForColumn(12, new NumberFormatDelegate(this));
    MostrarEstoque(QString());

    // Calls SearchData once a second for as long as the dialog exists; as a child of the dialog
    // the timer ends with it.
    timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &Entrada::SearchData);
    timer->start(1000);
}

Entrada::~Entrada()
{
    delete ui;
}

// The constructor has already read the stock list with a null login; reads and deletes after this
// call use the one set here.
void Entrada::setConexao(Login *l)
{
    login = l;
}

void Entrada::preencherCombos()
{
    // The first row carries an empty string instead of a percentage, so it can serve as "no band
    // chosen".
    ui->comboBox_faixa->addItem(QStringLiteral("Faixa %"), QString());
    QueryUtility::LerPercVenda(modelFaixas);
    for (int r = 0; r < modelFaixas->rowCount(); ++r) {
        const QSqlRecord linha = modelFaixas->record(r);
        ui->comboBox_faixa->addItem(linha.value(QStringLiteral("nomefaixa")).toString()
                                        + QLatin1Char('%'),
                                    linha.value(QStringLiteral("percentual")).toDouble());
    }

    QueryUtility::LerMenu(modelMenu, 31);
    for (int r = 0; r < modelMenu->rowCount(); ++r) {
        const QSqlRecord linha = modelMenu->record(r);
        // Menu rows of another type are skipped, and this combo gets no placeholder row, so its
        // index 0 is a real menu entry.
        if (linha.value(QStringLiteral("tipomenu")).toInt() == 1)
            ui->comboBox_menu->addItem(linha.value(QStringLiteral("itemmenu")).toString(),
                                       linha.value(QStringLiteral("id_menu")).toInt());
    }

    QueryUtility::LerTamanhos(modelTamanhos);
    // The size and category lists are each read once and fill two combos: one for the item being
    // edited and one that filters the stock list.
    for (QComboBox *combo : {ui->comboBox_tamanho, ui->comboBox_itensTam}) {
        // The placeholder has to go in first: the filter slots take index 0 as "no filter", and
        // AjustaComboBox falls back to it.
        combo->addItem(QStringLiteral("Tamanhos"), QString());
        preencherCombo(combo, 0, 1, modelTamanhos);
    }
    QueryUtility::LerTipos(modelTipos);
    for (QComboBox *combo : {ui->comboBox_tipo, ui->comboBox_itensTipo}) {
        combo->addItem(QStringLiteral("Categoria"), QString());
        preencherCombo(combo, 0, 1, modelTipos);
    }
}

// Follows both reads of the entries. The titles go by position, so they must keep the column order
// of LerEntrada; column 7 has no title because the view hides it.
void Entrada::titulosEntrada()
{
    const QStringList titulos = {QStringLiteral("ID"), QStringLiteral("Data"),
                                 QStringLiteral("Nota Fiscal"), QStringLiteral("Descrição"),
                                 QStringLiteral("CEAN"), QStringLiteral("Preço"),
                                 QStringLiteral("Qtde"), QString(),
                                 QStringLiteral("Cadastrados")};
    for (int i = 0; i < titulos.size(); ++i) {
        if (!titulos.at(i).isEmpty())
            modelEntrada->setHeaderData(i, Qt::Horizontal, titulos.at(i));
    }
}

// The filter fields are polled: a list is read again only when its text changed.
void Entrada::SearchData()
{
    // The invoice field is checked first: with the box ticked, its text is copied to the stock
    // filter, and the comparison further down picks that up in the same tick, so both lists change
    // together.
    const QString textoNF = ui->lineEdit_notaFiscal->text();
    if (textoNF != filtroNF) {
        filtroNF = textoNF;
        mostrarNotaFiscal(filtroNF);
        if (ui->checkBox_filtrarNF->isChecked())
            ui->lineEdit_filtroNovosItens->setText(filtroNF);
    }
    const QString textoEstoque = ui->lineEdit_filtroNovosItens->text();
    if (textoEstoque != filtroEstoque) {
        // Remembered so that the next tick finds no difference and does not repeat the query every
        // second.
        filtroEstoque = textoEstoque;
        MostrarEstoque(filtroEstoque);
    }
}

void Entrada::mostrarNotaFiscal(const QString &filtro)
{
    QueryUtility::LerEntrada(filtro, modelEntrada);
    titulosEntrada();
}

void Entrada::MostrarEstoque(const QString &filtro)
{
    // Combines the text passed in with the category and size filters last chosen in the combos,
    // which stay in force until their placeholder is picked.
    QueryUtility::LerEstoque(login, modelEstoque, filtro, filtroTipo, filtroTamanho, 1000);
    const QList<QPair<int, QString>> titulos = {
        {2, QStringLiteral("ID")},          {3, QStringLiteral("Item")},
        {4, QStringLiteral("Categoria")},   {5, QStringLiteral("Tamanho")},
        {6, QStringLiteral("Q min")},       {7, QStringLiteral("Q ótima")},
        {8, QStringLiteral("Quant. atual")}, {12, QStringLiteral("Preço Venda")},
        {13, QStringLiteral("Cód. Barras")}};
    for (const auto &t : titulos)
        modelEstoque->setHeaderData(t.first, Qt::Horizontal, t.second);
    // Together with the titles above, this accounts for columns 0 to 14: each is either named or
    // hidden. A change to the columns of LerEstoque has to be followed in both lists and in the
    // delegate set for column 12.
    for (int coluna : {0, 1, 9, 10, 11, 14})
        ui->tableView_estoque->hideColumn(coluna);
    ui->tableView_estoque->resizeRowsToContents();
}

void Entrada::on_comboBox_itensTipo_activated(const QString &texto)
{
    // The filter is the category's text, not its id; the placeholder's own text must not reach the
    // query, so index 0 gives an empty filter.
    filtroTipo = ui->comboBox_itensTipo->currentIndex() == 0 ? QString() : texto;
    MostrarEstoque(ui->lineEdit_filtroNovosItens->text());
}

void Entrada::on_comboBox_itensTam_activated(const QString &texto)
{
    filtroTamanho = ui->comboBox_itensTam->currentIndex() == 0 ? QString() : texto;
    MostrarEstoque(ui->lineEdit_filtroNovosItens->text());
}

// Ticking copies the invoice number into the stock filter and locks that field, which SearchData
// then keeps in step; unticking unlocks it with the copied text still there. The list itself is
// read again at the next timer tick.
void Entrada::on_checkBox_filtrarNF_clicked(bool checked)
{
    ui->lineEdit_filtroNovosItens->setText(ui->lineEdit_notaFiscal->text());
    ui->lineEdit_filtroNovosItens->setEnabled(!checked);
}

void Entrada::on_tableView_entrada_clicked(const QModelIndex &index)
{
    // The view shows the sorted proxy, so its row number must be mapped back; the first line on
    // screen may be the last row of modelEntrada.
    const int linha = proxyEntrada->mapToSource(index).row();
    ceanSelecionado = modelEntrada->index(linha, 4).data().toString();
}

void Entrada::on_calendarWidget_clicked(const QDate &data)
{
    dataCalendario = QDateTime(data, QTime(0, 0)).toSecsSinceEpoch();
}

// Shows the loaded item's category and size in the combos. An id of 0 leaves a combo as it is,
// while an id that is not in the list makes findData return -1 and selects the placeholder at
// index 0.
void Entrada::AjustaComboBox()
{
    auto selecionar = [](QComboBox *combo, int id) {
        if (id == 0)
            return;
        const int i = combo->findData(id);
        combo->setCurrentIndex(i < 0 ? 0 : i);
    };
    selecionar(ui->comboBox_tipo, idTipo);
    selecionar(ui->comboBox_tamanho, idTamanho);
}

// Empties the entry form and forgets the loaded entry, stock line and price. It also clears the
// stock model, so a caller that wants the list back must call MostrarEstoque afterwards, as the
// constructor and the clear button do.
void Entrada::LimparDados()
{
    ui->lineEdit_descricao_2->clear();
    ui->lineEdit_codigo->clear();
    ui->lineEdit_cbarras->clear();
    ui->label_precocusto->clear();
    ui->pushButton_qtde->setText(QStringLiteral("[qtde]"));
    ui->pushButton_venda->setText(QStringLiteral("Venda (R$)"));
    for (QComboBox *combo :
         {ui->comboBox_faixa, ui->comboBox_menu, ui->comboBox_tamanho, ui->comboBox_tipo}) {
        // Setting the index from code does not emit activated, so the slot of the markup band does
        // not run here. On the constructor's call the combos are still empty and this has no
        // effect.
        combo->setCurrentIndex(0);
    }
    // The casts give the mixed widget types one common pointer type, which the braced list needs.
    for (QWidget *campo : {static_cast<QWidget *>(ui->comboBox_faixa),
                           static_cast<QWidget *>(ui->comboBox_tamanho),
                           static_cast<QWidget *>(ui->comboBox_tipo),
                           static_cast<QWidget *>(ui->lineEdit_descricao_2),
                           static_cast<QWidget *>(ui->lineEdit_codigo),
                           static_cast<QWidget *>(ui->lineEdit_cbarras)}) {
        campo->setEnabled(true);
    }
    modelPrecoCean->clear();
    modelEstoque->clear();
    idEntrada = 0;
    idEstoque = 0;
    idPreco = 0;
    quantidade = 0.0;
    qtdeEntrada = 0.0;
    precoCusto = 0.0;
    precoVenda = 0.0;
}

void Entrada::on_pushButton_limpar_clicked()
{
    LimparDados();
    MostrarEstoque(ui->lineEdit_filtroNovosItens->text());
}

// "Apagar item": the entries of the selected cells, after a question.
void Entrada::on_pushButton_ajuste_3_clicked()
{
    // A view without a model has no selection model; that case is treated as an empty selection.
    const QModelIndexList selecionados = ui->tableView_entrada->selectionModel()
                                             ? ui->tableView_entrada->selectionModel()->selectedIndexes()
                                             : QModelIndexList();
    if (selecionados.isEmpty()) {
        QMessageBox::critical(this, QStringLiteral("Apagar Itens"),
                              QStringLiteral("Favor Selecionar Item!"));
        return;
    }
    QVariantList ids;
    // The selection is made of cells, not rows: three selected cells of one entry put its id in
    // the list three times. Rows are mapped through the proxy, or other entries than those marked
    // would be deleted.
    for (const QModelIndex &indice : selecionados) {
        const int linha = proxyEntrada->mapToSource(indice).row();
        ids << modelEntrada->index(linha, 0).data().toInt();
    }
    if (!confirmar(QStringLiteral("Apagar Itens"), QStringLiteral("Confirma apagar?")))
        return;
    // On failure the method returns before the reload, so the list and the loaded form stay as
    // they were.
    if (!QueryUtility::DeleteListIdTable(login, ids, QStringLiteral("id_entrada"),
                                         QStringLiteral("entrada"))) {
        qCDebug(lcEstoque) << "Apagar entradas: falhou para" << ids.size() << "células";
        QMessageBox::critical(this, QStringLiteral("Apagar Itens"),
                              Conexao::mensagemFalhaGravacao());
        return;
    }
    mostrarNotaFiscal(filtroNF);
    // The entry loaded in the form may be among those deleted, so the form is cleared and
    // idEntrada returns to 0; this also reads the stock list again.
    on_pushButton_limpar_clicked();
}
