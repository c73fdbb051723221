/*
 * Runs the dialog that lists price rows, filters them, and saves or deletes them. IniciarTela has
 * to run first, as it creates the models the other methods read. From then on a one-second timer
 * compares the two search boxes with the last applied text and queries again when they differ;
 * results pass from a query model through a sort proxy to their table. A click on either table
 * stores an id, and idPreco decides whether the save button updates that row or inserts a new one
 * for idItem. After a successful write the price list is read again and idPreco goes back to 0.
 */
#include "catalog/preco.h"
#include "ui_preco.h"

#include "catalog/apagarcatalogo.h"
#include "catalog/registro.h"
#include "core/dinheiro.h"
#include "core/texto.h"
#include "data/filtrosql.h"
#include "data/leituramodelo.h"
#include "data/queryutility_auditoria.h"
#include "data/queryutility_catalogo.h"
#include "widgets/janela.h"

#include <QHeaderView>
#include <QMessageBox>
#include <QSortFilterProxyModel>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStandardItemModel>

namespace {
const QString kTituloInserir = QStringLiteral("Inserir Preço");
const QString kTituloApagar = QStringLiteral("Apagar Item com Preço!");

// Builds a LIKE pattern that finds the text anywhere: "piz" gives %piz%. An empty text gives %%,
// which matches any value except NULL, so an unset filter lets the rows through. A % or _ typed by
// the user still acts as a wildcard.
QString contem(const QString &texto)
{
    return QLatin1Char('%') + texto + QLatin1Char('%');
}
} // namespace

Preco::Preco(QWidget *parent) : QDialog(parent), ui(new Ui::Preco)
{
    // Must come before any use of the widgets. It also connects the on_object_signal slots by
    // name, so renaming a slot or a form widget alone breaks the link without a compile error.
    ui->setupUi(this);
    limparFlagsJanela(this);
    // Lists keep the database's order until a header is clicked.
    ui->tableView_itens->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    ui->tableView_precos->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // The chosen size follows the combo, whoever moves it.
    connect(ui->comboBox_tamanhoitem, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int) { idTamanho = ui->comboBox_tamanhoitem->currentData().toInt(); });
    // Polling replaces a query per keystroke. Ticks that arrive before IniciarTela do nothing,
    // because SearchItem returns while the models are null.
    connect(&timerBusca, &QTimer::timeout, this, &Preco::SearchItem);
    timerBusca.start(1000);
}

Preco::~Preco()
{
    delete ui;
}

void Preco::IniciarTela(Login *login)
{
    this->login = login;
    proxyItens = new QSortFilterProxyModel(this);
    proxyItens->setDynamicSortFilter(true);
    modelItens = new QSqlQueryModel(this);
    // AtualizarItens only binds what was already read, so the query has to run before it. The
    // price list below needs no such step, since AtualizarPrecos reads for itself.
    LerItens();
    AtualizarItens();
    filtroItens.clear();

    modelTipos = new QSqlQueryModel(this);
    modelTamanhos = new QSqlQueryModel(this);
    AtualizarTipoTamanho();

    proxyPrecos = new QSortFilterProxyModel(this);
    proxyPrecos->setDynamicSortFilter(true);
    modelPrecos = new QSqlQueryModel(this);
    AtualizarPrecos();
    filtroPrecos.clear();

    // Stays off until ChecarItensCSV has accepted a file.
    ui->pushButton_importar->setEnabled(false);
    modelCsv = new QStandardItemModel(this);
    modelNovosTipos = new QStandardItemModel(this);
    modelNovosTamanhos = new QStandardItemModel(this);
}

void Preco::ConectarBanco(int idLoja)
{
    // Only the store id is kept: nothing here reaches the service's own database.
    idLojaOnline = idLoja;
}

// Reads the items whose name or description matches the search text and whose type matches the
// chosen one. The inner join leaves out an item whose id_tipo has no row in tipo.
void Preco::LerItens()
{
    const FiltroSql nome = montarFiltro(filtroItens, QStringLiteral("item.item_nome"), QStringLiteral("nome"));
    const FiltroSql descricao =
        montarFiltro(filtroItens, QStringLiteral("item.item_descricao"), QStringLiteral("descricao"));
    QSqlQuery query;
    // The two-argument arg() fills both places in one pass, so a percent sign followed by a digit
    // inside the first fragment is not taken for a place marker.
    query.prepare(QStringLiteral("select item.id_item, item.item_nome, item.item_descricao, tipo.tipo from item"
                                 " inner join tipo on item.id_tipo=tipo.id_tipo"
                                 " WHERE (((%1) OR (%2)) and tipo.tipo like :filtrar3 )")
                      .arg(nome.sql, descricao.sql));
    nome.aplicar(query);
    descricao.aplicar(query);
    query.bindValue(QStringLiteral(":filtrar3"), contem(tipoItens));
    if (!executarSempreNoModelo(query, modelItens))
        qCWarning(lcCardapio) << "Preco::LerItens" << query.lastError().text();
}

// Reads the price rows into modelPrecos. The search text may match either the item name or the
// size name, while the type has to match in both cases. Without brackets around the OR, the type
// condition would bind to the size half alone.
void Preco::LerPrecos()
{
    const FiltroSql nome = montarFiltro(filtroPrecos, QStringLiteral("item.item_nome"), QStringLiteral("nome"));
    QSqlQuery query;
    // The order of the selected columns is the order of ColunaPreco, and readers fetch values by
    // those numbers, so a column added here must be matched there. The price is selected twice:
    // 1234.5 comes as the text 1,234.50 in column 8 and as the raw amount in column 14.
    query.prepare(QStringLiteral(
        "SELECT preco.id_preco, preco.id_item, tipo.id_tipo, preco.id_tamanho, preco.id, item.item_nome,"
        " tipo.tipo, tamanho.tamanho, format(preco.preco,2) as 'Preço(R$)', item.item_descricao,"
        " preco.vendafrac, preco.validade, preco.preco_online, format(preco.promocao,2) as 'Promoção(R$)',"
        " preco.preco, preco.promocao"
        " FROM preco INNER JOIN item ON preco.id_item=item.id_item"
        " INNER JOIN tipo ON item.id_tipo=tipo.id_tipo"
        " INNER JOIN tamanho ON preco.id_tamanho=tamanho.id_tamanho"
        " WHERE (( (%1) OR tamanho.tamanho like :filtrar4) and tipo.tipo like :filtrar3 ) ")
                      .arg(nome.sql));
    nome.aplicar(query);
    query.bindValue(QStringLiteral(":filtrar4"), contem(filtroPrecos));
    query.bindValue(QStringLiteral(":filtrar3"), contem(tipoPreco));
    if (!executarSempreNoModelo(query, modelPrecos))
        qCWarning(lcCardapio) << "Preco::LerPrecos" << query.lastError().text();
}

// Labels the columns and binds the model to the table, without querying; callers run LerItens
// first. The labels need the result's columns in place, since setHeaderData refuses a section that
// does not exist.
void Preco::AtualizarItens()
{
    modelItens->setHeaderData(1, Qt::Horizontal, QStringLiteral("Nome"));
    modelItens->setHeaderData(2, Qt::Horizontal, QStringLiteral("Descrição"));
    modelItens->setHeaderData(3, Qt::Horizontal, QStringLiteral("Categoria"));
    proxyItens->setSourceModel(modelItens);
    ui->tableView_itens->resizeColumnsToContents();
    // Enabling sorting sorts at once by the header's current indicator, so the column a user
    // clicked keeps its effect after a refresh.
    ui->tableView_itens->setSortingEnabled(true);
    ui->tableView_itens->setModel(proxyItens);
    // Done after setModel because the header takes its sections from the model. The id stays
    // readable through modelItens.
    ui->tableView_itens->hideColumn(0);
}

// Unlike AtualizarItens, this runs the query itself, so one call is enough after a write or a
// filter change.
void Preco::AtualizarPrecos()
{
    LerPrecos();
    const QStringList titulos = {QString(), QString(), QString(), QString(), QStringLiteral("ID"),
                                 QStringLiteral("Item"), QStringLiteral("Tipo"), QStringLiteral("Tamanho"),
                                 QStringLiteral("Preço (R$)"), QStringLiteral("Descrição"),
                                 QStringLiteral("Fracionado"),
                                 QStringLiteral("Validade"), QStringLiteral("iFood (R$)"),
                                 QStringLiteral("Promoção (R$)")};
    // The list has 14 entries for columns 0 to 13. The first four are blank and skipped, as those
    // id columns are hidden below, and the raw amounts in 14 and 15 need no title for the same
    // reason.
    for (int c = 0; c < titulos.size(); ++c) {
        if (!titulos.at(c).isEmpty())
            modelPrecos->setHeaderData(c, Qt::Horizontal, titulos.at(c));
    }
    proxyPrecos->setSourceModel(modelPrecos);
    ui->tableView_precos->resizeColumnsToContents();
    ui->tableView_precos->setSortingEnabled(true);
    ui->tableView_precos->setModel(proxyPrecos);
    for (int c : {ColIdPreco, ColIdItem, ColIdTipo, ColIdTamanho, ColPrecoOnline, ColPreco, ColPromocao})
        ui->tableView_precos->hideColumn(c);
    ui->tableView_precos->setWordWrap(true);
}

// Reads types and sizes again and refills the combos from them. The two models are also what
// ChecarItensCSV compares a file's names with, so they have to be current before a file is
// checked.
void Preco::AtualizarTipoTamanho()
{
    QSqlQuery tipos;
    tipos.prepare(QStringLiteral("select tipo, id_tipo from tipo"));
    executarSempreNoModelo(tipos, modelTipos);
    QSqlQuery tamanhos;
    tamanhos.prepare(QStringLiteral("select tamanho, id_tamanho from tamanho"));
    executarSempreNoModelo(tamanhos, modelTamanhos);

    ui->comboBox_tipoitem_itens->clear();
    ui->comboBox_tipoitem_preco->clear();
    ui->comboBox_tamanhoitem->clear();
    for (QComboBox *combo : {ui->comboBox_tipoitem_itens, ui->comboBox_tipoitem_preco}) {
        combo->addItem(QStringLiteral("Tipo"), QString(""));
        for (int i = 0; i < modelTipos->rowCount(); ++i) {
            const QString nome = modelTipos->record(i).value(0).toString();
            // The name is stored as the entry's data too, because the list queries filter on the
            // type's text and not on its id.
            combo->addItem(nome, nome);
        }
    }
    for (int i = 0; i < modelTamanhos->rowCount(); ++i) {
        const QSqlRecord r = modelTamanhos->record(i);
        ui->comboBox_tamanhoitem->addItem(r.value(0).toString(), r.value(1).toString());
    }
    // Clearing and refilling move the combo's current entry, so the id is read again at the end.
    // It becomes the first size's id, or 0 when there are no sizes.
    idTamanho = ui->comboBox_tamanhoitem->currentData().toInt();
}

// Runs on each timer tick and queries only when a box differs from the text last applied. Typing
// "piz" within one second therefore costs one query, not three.
void Preco::SearchItem()
{
    if (!modelItens || !modelPrecos)
        return;
    if (ui->lineEdit_filtraritens->text() != filtroItens)
        FiltrarItens();
    if (ui->lineEdit_filtrarpreco->text() != filtroPrecos)
        FiltrarPrecos();
}

void Preco::FiltrarItens()
{
    // Stored before reading, because LerItens builds its filter from this member and the next tick
    // compares the box with it.
    filtroItens = ui->lineEdit_filtraritens->text();
    LerItens();
    AtualizarItens();
}

void Preco::FiltrarPrecos()
{
    filtroPrecos = ui->lineEdit_filtrarpreco->text();
    AtualizarPrecos();
}

void Preco::on_comboBox_tipoitem_itens_activated(const QString &)
{
    // The activated signal comes only from a user's choice, so refilling the combo in
    // AtualizarTipoTamanho does not start this query.
    tipoItens = ui->comboBox_tipoitem_itens->currentData().toString();
    LerItens();
    AtualizarItens();
}

void Preco::on_comboBox_tipoitem_preco_activated(const QString &)
{
    tipoPreco = ui->comboBox_tipoitem_preco->currentData().toString();
    AtualizarPrecos();
}

void Preco::on_comboBox_tamanhoitem_activated(const QString &)
{
    idTamanho = ui->comboBox_tamanhoitem->currentData().toInt();
}

void Preco::on_tableView_itens_clicked(const QModelIndex &index)
{
    // The table shows the proxy's order, so the clicked row has to be mapped back. After a
    // descending sort the top row may be the last one in modelItens.
    const QSqlRecord r = modelItens->record(proxyItens->mapToSource(index).row());
    ui->tableView_precos->clearSelection();
    idItem = r.value(0).toInt();
    ui->label_nomeitem->setText(r.value(1).toString());
    ui->label_item->setText(r.value(2).toString());
    ui->lineEdit_id->clear();
    ui->lineEdit_preco->clear();
    // Turns the next save into an insert for this item, even if a price row was being edited a
    // moment ago.
    idPreco = 0;
    codigo.clear();
}

// Loads a price row into the editor for updating. The row is mapped from the proxy to the model,
// and hidden columns supply the id and the raw amount.
void Preco::on_tableView_precos_clicked(const QModelIndex &index)
{
    const QSqlRecord r = modelPrecos->record(proxyPrecos->mapToSource(index).row());
    ui->tableView_itens->clearSelection();
    codigo = r.value(ColCodigo).toString();
    ui->lineEdit_id->setText(codigo);
    ui->label_nomeitem->setText(r.value(ColItem).toString());
    ui->label_item->setText(r.value(ColDescricao).toString());
    // The raw amount: the formatted column carries a thousands separator.
    ui->lineEdit_preco->setText(dinheiro(r.value(ColPreco).toDouble()));
    // The column holds the inverse of the box: 0 means sold in fractions and ticks it, 1 leaves it
    // clear. The save slot writes it the same way round.
    ui->checkBox_vendafrac->setChecked(r.value(ColVendaFrac).toInt() == 0);
    ui->lineEdit_validade->setText(r.value(ColValidade).toString());
    // The match ignores case. If no size has that name, findText gives -1, the combo shows no
    // entry and idTamanho becomes 0.
    ui->comboBox_tamanhoitem->setCurrentIndex(
        ui->comboBox_tamanhoitem->findText(r.value(ColTamanho).toString(), Qt::MatchFixedString));
    idTamanho = ui->comboBox_tamanhoitem->currentData().toInt();
    idPreco = r.value(ColIdPreco).toInt();
}

void Preco::on_tableView_itens_activated(const QModelIndex &)
{
}

void Preco::on_tableView_precos_activated(const QModelIndex &)
{
}

// Checks the editor and then writes one row. Each refusal returns before the database is written,
// leaving the typed values in place for correction.
void Preco::on_pushButton_inserir_clicked()
{
    bool valido = false;
    const double preco = lerDinheiro(ui->lineEdit_preco->text(), &valido);
    const QString cod = ui->lineEdit_id->text();
    const bool fracionada = ui->checkBox_vendafrac->isChecked();
    const int validade = ui->lineEdit_validade->text().toInt();

    if (cod.isEmpty()) {
        QMessageBox::critical(this, kTituloInserir, QStringLiteral("ID não pode ser em branco"));
        return;
    }
    if (cod != codigo && QueryUtility::CodigoPrecoEmUso(cod, idTamanho, idPreco)) {
        QMessageBox::critical(this, kTituloInserir, QStringLiteral("Item com esse ID e tamanho já existente"));
        return;
    }
    if (!valido) {
        QMessageBox::critical(this, kTituloInserir, QStringLiteral("Valor inválido"));
        return;
    }

    QSqlQuery query;
    // Tested first because idItem may still hold an item clicked earlier; a loaded price row wins
    // over it. The update does not set id_item, so a price stays with its item.
    if (idPreco != 0) {
        query.prepare(QStringLiteral("update preco set id_tamanho=:id_tamanho, preco=:preco, id=:id,"
                                     " vendafrac=:vendafrac, validade=:validade where id_preco=:id_preco"));
        query.bindValue(QStringLiteral(":id_preco"), idPreco);
    } else if (idItem != 0 && idTamanho != 0) {
        // A new row starts active and with cost 0; neither value is asked for in the editor.
        query.prepare(QStringLiteral("insert into preco (id_item, id_tamanho, id, preco, ativo, vendafrac,"
                                     " validade, custo) values (:id_item,:id_tamanho,:id, :preco, 1,"
                                     " :vendafrac, :validade, 0)"));
        query.bindValue(QStringLiteral(":id_item"), idItem);
    } else if (idItem == 0) {
        QMessageBox::critical(this, kTituloInserir, QStringLiteral("Favor selecionar um item"));
        return;
    } else {
        return;
    }
    // Both statements use the same names for these values, so they are bound once here, after
    // whichever prepare ran.
    query.bindValue(QStringLiteral(":id"), cod);
    query.bindValue(QStringLiteral(":id_tamanho"), idTamanho);
    // Bound as the text that dinheiro produces, not as a double.
    query.bindValue(QStringLiteral(":preco"), dinheiro(preco));
    query.bindValue(QStringLiteral(":vendafrac"), fracionada ? 0 : 1);
    query.bindValue(QStringLiteral(":validade"), validade);
    if (!query.exec()) {
        qCWarning(lcCardapio) << "Preco: gravar" << idPreco << query.lastError().text();
        QMessageBox::critical(this, kTituloInserir, query.lastError().text());
        return;
    }
    ui->lineEdit_preco->clear();
    ui->label_item->setText(QStringLiteral("[ Selecione um item ]"));
    AtualizarPrecos();
    ui->lineEdit_id->clear();
    ui->checkBox_vendafrac->setChecked(false);
    ui->lineEdit_validade->clear();
    // Without this the next save would overwrite the row just written instead of adding one.
    idPreco = 0;
    codigo.clear();
}

// Forgets the loaded price row and empties its fields. It is called after a delete, when idPreco
// may name a row that is gone.
void Preco::limparEditor()
{
    idPreco = 0;
    codigo.clear();
    ui->lineEdit_id->clear();
    ui->lineEdit_preco->clear();
    ui->comboBox_tipoitem_itens->setCurrentIndex(0);
    ui->comboBox_tamanhoitem->setCurrentIndex(0);
}

void Preco::on_pushButton_apagar_clicked()
{
    // The table has no selection model until a model is set on it, hence the null check.
    const QModelIndexList selecionados = ui->tableView_precos->selectionModel()
                                             ? ui->tableView_precos->selectionModel()->selectedIndexes()
                                             : QModelIndexList();
    if (selecionados.isEmpty()) {
        QMessageBox::information(this, QStringLiteral("Apagar"), QStringLiteral("Favor Selecionar os Itens!"));
        return;
    }
    // Closing the box counts as a refusal, since anything but Yes returns.
    if (QMessageBox::information(nullptr, kTituloApagar, QStringLiteral("Confirma?"),
                                 QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    // The ids are collected before the delete, while the view's rows still match the model. The
    // selection holds one index per cell, so a fully selected row adds its id several times.
    QList<int> ids;
    for (const QModelIndex &index : selecionados)
        ids << modelPrecos->record(proxyPrecos->mapToSource(index).row()).value(ColIdPreco).toInt();

    const ResultadoApagar r = ApagarCatalogo::apagarPrecos(ids);
    // On both failing outcomes the method returns early, so the list, the selection and the editor
    // stay as they were.
    if (r.estado == ResultadoApagar::EmUso) {
        QMessageBox::warning(this, kTituloApagar,
                             QStringLiteral("Existem pedidos com este item: desative-o em vez de apagar!"));
        return;
    }
    if (r.estado == ResultadoApagar::Falha) {
        QueryUtility::GravarAuditoria(QStringLiteral("Preco::on_pushButton_apagar_clicked:") + r.erro);
        QMessageBox::critical(this, QStringLiteral("error::"), r.erro);
        return;
    }
    AtualizarPrecos();
    limparEditor();
    QMessageBox::information(this, QStringLiteral("Apagar"), QStringLiteral("Preço apagado com sucesso!"));
}
