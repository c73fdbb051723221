/*
 * Maintains item types, sizes and items in one dialog with three similar editors. Each editor
 * keeps an id, where 0 means the next save inserts and any other value means it updates that row;
 * a click on a list loads the id, and the matching reset slot sets it back to 0. After a
 * successful save the affected list is read again before the reset. Types and sizes are deleted
 * only if no row uses them, while items go through ApagarCatalogo. IniciarTela must run before the
 * lists are used, and a timer applies the search text once a second.
 */
#include "catalog/produto.h"
#include "ui_produto.h"

#include "catalog/apagarcatalogo.h"
#include "catalog/registro.h"
#include "data/conexao.h"
#include "data/filtrosql.h"
#include "data/leituramodelo.h"
#include "data/queryutility_auditoria.h"
#include "data/queryutility_cardapio.h"
#include "widgets/janela.h"
#include "widgets/telas.h"

#include <QHeaderView>
#include <QMessageBox>
#include <QSortFilterProxyModel>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>

namespace {
const QString kBotaoApagar = QStringLiteral("QPushButton{ background-color: red }");

// True when some row of `tabela` has `coluna` = id; a failed read counts as used.
bool emUso(const QString &sql, int id)
{
    // The statement passed in has to name its parameter :id. The callers add limit 1, since one
    // row is enough to answer.
    QSqlQuery query;
    query.prepare(sql);
    query.bindValue(QStringLiteral(":id"), id);
    if (!query.exec()) {
        qCWarning(lcCardapio) << "Produto: verificar uso" << query.lastError().text();
        return true;
    }
    return query.next();
}
} // namespace

Produto::Produto(QWidget *parent) : QDialog(parent), ui(new Ui::Produto)
{
    ui->setupUi(this);
    limparFlagsJanela(this);
    // Ticks before IniciarTela have no effect, because SearchItem returns while modelItens is
    // null.
    connect(&timerBusca, &QTimer::timeout, this, &Produto::SearchItem);
    timerBusca.start(1000);
    ui->tabWidget->setCurrentIndex(0);
    // Lists keep the database's order until a header is clicked.
    ui->tableView_itens->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    ui->pushButton_apagartipo->setStyleSheet(kBotaoApagar);
    ui->pushButton_del_tamanho->setStyleSheet(kBotaoApagar);
    ui->pushButton_apagaritem->setStyleSheet(kBotaoApagar);
}

Produto::~Produto()
{
    delete ui;
}

// Creates the models and fills the lists. Types are read first because the combo is filled from
// modelTipos, and the item model and its proxy must both exist before AtualizarTela uses them. The
// models belong to the dialog and are freed with it.
void Produto::IniciarTela(Login *login)
{
    this->login = login;
    modelTipos = new QSqlQueryModel(this);
    QueryUtility::LerTipos(modelTipos);
    ui->listView_tipo->setModel(modelTipos);
    preencherComboTipo();

    modelTamanhos = new QSqlQueryModel(this);
    lerTamanhos();
    AtualizarTamanho();

    modelItens = new QSqlQueryModel(this);
    proxyItens = new QSortFilterProxyModel(this);
    proxyItens->setDynamicSortFilter(true);
    AtualizarTela();
}

// Refills the type combo from modelTipos without reading the database, so callers refresh that
// model first. Column 0 is taken as the name and column 1 as the id, which the item editor later
// reads back as a number.
void Produto::preencherComboTipo()
{
    ui->comboBox_tipo->clear();
    for (int i = 0; i < modelTipos->rowCount(); ++i) {
        const QSqlRecord r = modelTipos->record(i);
        ui->comboBox_tipo->addItem(r.value(0).toString(), r.value(1).toString());
    }
}

void Produto::lerTamanhos()
{
    QSqlQuery query;
    // The aliases serve as the table's headings. The click slot reads these columns by position,
    // so their order has to stay id, code, name.
    query.prepare(QStringLiteral(
        "select id_tamanho, codpdv as 'Código PDV', tamanho as 'Nome' from tamanho"));
    executarSempreNoModelo(query, modelTamanhos);
}

// Queries the items and binds them to the table. It takes the text straight from the search box,
// so a refresh after a save or delete keeps the current search.
void Produto::AtualizarTela()
{
    const QString texto = ui->lineEdit_procurar->text();
    const FiltroSql nome = montarFiltro(texto, QStringLiteral("item.item_nome"), QStringLiteral("nome"));
    const FiltroSql descricao =
        montarFiltro(texto, QStringLiteral("item.item_descricao"), QStringLiteral("descricao"));
    QSqlQuery query;
    // Any one of the three matches is enough: a search for "suco" also lists items of a type with
    // that name, whatever the items are called. Both fragments are filled in one arg() call, so
    // the text of the first is not scanned for place markers.
    query.prepare(QStringLiteral("select item.id_item, item.item_nome, item.item_descricao, tipo.tipo"
                                 " from item inner join tipo on item.id_tipo=tipo.id_tipo"
                                 " WHERE ( %1 ) or (%2) or (tipo.tipo like :procurar)")
                      .arg(nome.sql, descricao.sql));
    nome.aplicar(query);
    descricao.aplicar(query);
    query.bindValue(QStringLiteral(":procurar"), QStringLiteral("%") + texto + QStringLiteral("%"));
    if (!executarSempreNoModelo(query, modelItens))
        qCWarning(lcCardapio) << "Produto::AtualizarTela" << query.lastError().text();
    // Set after the query, as setHeaderData accepts only columns the result already has.
    modelItens->setHeaderData(1, Qt::Horizontal, QStringLiteral("Item"));
    modelItens->setHeaderData(2, Qt::Horizontal, QStringLiteral("Descrição"));
    modelItens->setHeaderData(3, Qt::Horizontal, QStringLiteral("Tipo"));

    proxyItens->setSourceModel(modelItens);
    ui->tableView_itens->setModel(proxyItens);
    ui->tableView_itens->setSortingEnabled(true);
    ui->tableView_itens->setWordWrap(true);
    ui->tableView_itens->resizeColumnsToContents();
    // Counts the model's rows. The proxy is given no filter and only sorts, so the table shows the
    // same number.
    ui->label_resitem->setText(QStringLiteral("(%1)").arg(modelItens->rowCount()));
}

// Binds the sizes to their table and hides the id; lerTamanhos has to run before it to show new
// data. No proxy is involved, so a table row is also a model row.
void Produto::AtualizarTamanho()
{
    ui->tableView_tamanho->setModel(modelTamanhos);
    ui->tableView_tamanho->resizeColumnsToContents();
    ui->tableView_tamanho->hideColumn(0);
}

void Produto::SearchItem()
{
    // Nothing is queried while the text is unchanged, so an idle dialog does not load the database
    // every second.
    if (!modelItens || ui->lineEdit_procurar->text() == filtro)
        return;
    filtro = ui->lineEdit_procurar->text();
    AtualizarTela();
}

// Types ----------------------------------------------------------------------

void Produto::on_listView_tipo_clicked(const QModelIndex &index)
{
    // The list is bound directly to modelTipos, so the row needs no mapping. Fields are fetched by
    // name here, which requires the query to keep the names id_tipo and tipo.
    const QSqlRecord r = modelTipos->record(index.row());
    idTipo = r.value(QStringLiteral("id_tipo")).toInt();
    ui->lineEdit_tipo->setText(r.value(QStringLiteral("tipo")).toString());
    ui->pushButton_inserirtipo->setText(QStringLiteral("Atualizar"));
}

void Produto::on_pushButton_inserirtipo_clicked()
{
    const QString nome = ui->lineEdit_tipo->text();
    if (nome.isEmpty())
        return;
    QSqlQuery query;
    // With idTipo at 7, for example, type 7 is renamed and its items follow, since they refer to
    // it by id. With 0 a new type is added.
    if (idTipo != 0) {
        query.prepare(QStringLiteral("update tipo set tipo=:tipostr where id_tipo=:id_tipo"));
        query.bindValue(QStringLiteral(":id_tipo"), idTipo);
    } else {
        query.prepare(QStringLiteral("insert into tipo (tipo) values (:tipostr)"));
    }
    query.bindValue(QStringLiteral(":tipostr"), nome);
    if (!query.exec()) {
        qCWarning(lcCardapio) << "Produto: gravar tipo" << idTipo << query.lastError().text();
        QMessageBox::critical(this, QStringLiteral("Cadastrar Tipo"),
                              Conexao::mensagemFalhaGravacao());
        return;
    }
    // Has to precede the reset, which refills the combo from this model; the other way round the
    // combo would miss the new name.
    QueryUtility::LerTipos(modelTipos);
    on_pushButton_atualizatipo_clicked();
}

// Puts the type editor back into insert mode. It also serves as the last step of saving and
// deleting a type.
void Produto::on_pushButton_atualizatipo_clicked()
{
    ui->lineEdit_tipo->clear();
    ui->pushButton_inserirtipo->setText(QStringLiteral("Novo"));
    idTipo = 0;
    preencherComboTipo();
}

void Produto::on_pushButton_apagartipo_clicked()
{
    if (idTipo == 0) {
        QMessageBox::critical(this, QStringLiteral("Apagar Tipo"), QStringLiteral("Favor selecionar um tipo!"));
        return;
    }
    // Items of a type that is gone vanish from every list, which all join `tipo`.
    if (emUso(QStringLiteral("select 1 from item where id_tipo=:id limit 1"), idTipo)) {
        QMessageBox::critical(this, QStringLiteral("Apagar Tipo"),
                              QStringLiteral("Existem itens cadastrados com esse tipo!"));
        return;
    }
    if (!confirmar(QStringLiteral("Apagar Tipo"),
                   QStringLiteral("Você irá apagar todos os itens relacionados a esse tipo!\n"
                                  "Esta operação NÃO poderá ser desfeita.\n\nConfirma?")))
        return;
    QSqlQuery query;
    query.prepare(QStringLiteral("DELETE FROM tipo where id_tipo=:id_tipo"));
    query.bindValue(QStringLiteral(":id_tipo"), idTipo);
    if (!query.exec()) {
        QMessageBox::critical(this, QStringLiteral("error::"), query.lastError().text());
        return;
    }
    // The model is refreshed first and the reset comes last, because the reset rebuilds the combo
    // from the model and drops the id of the deleted type.
    QueryUtility::LerTipos(modelTipos);
    AtualizarTela();
    on_pushButton_atualizatipo_clicked();
}

// Sizes ----------------------------------------------------------------------

void Produto::on_tableView_tamanho_clicked(const QModelIndex &index)
{
    // Values are taken by position from the query in lerTamanhos: id, code, name.
    const QSqlRecord r = modelTamanhos->record(index.row());
    idTamanho = r.value(0).toInt();
    ui->lineEdit_codpdv->setText(r.value(1).toString());
    ui->lineEdit_desctamanho->setText(r.value(2).toString());
    ui->pushButton_instamanho->setText(QStringLiteral("Atualizar"));
}

// Saves the size in the editor, as an update when idTamanho is set and as an insert otherwise. The
// name is required, but the code may be left blank.
void Produto::on_pushButton_instamanho_clicked()
{
    const QString nome = ui->lineEdit_desctamanho->text();
    const QString codigo = ui->lineEdit_codpdv->text();
    if (nome.isEmpty()) {
        QMessageBox::critical(this, QStringLiteral("Cadastro de Tamanho"),
                              QStringLiteral("Tamanho não pode ser vazio!"));
        return;
    }
    QSqlQuery query;
    if (idTamanho != 0) {
        query.prepare(QStringLiteral("update tamanho set tamanho=:tamanhostr, codpdv=:codpdv"
                                     " where id_tamanho=:id_tamanhostr"));
        query.bindValue(QStringLiteral(":id_tamanhostr"), idTamanho);
    } else {
        // The code goes in at once: the iFood order import finds the size by it.
        query.prepare(QStringLiteral("insert into tamanho (tamanho, codpdv) values (:tamanhostr, :codpdv)"));
    }
    query.bindValue(QStringLiteral(":tamanhostr"), nome);
    // Qt binds a null QString as SQL NULL, so a null code is replaced with a string that is not
    // null.
    query.bindValue(QStringLiteral(":codpdv"), codigo.isNull() ? QStringLiteral("") : codigo);
    // On failure the editor keeps its text and its id, so the user can try the same save again.
    if (!query.exec()) {
        qCWarning(lcCardapio) << "Produto: gravar tamanho" << idTamanho << query.lastError().text();
        QMessageBox::critical(this, QStringLiteral("Cadastro de Tamanho"),
                              Conexao::mensagemFalhaGravacao());
        return;
    }
    // Reading and binding are separate steps for sizes, and both are needed for the table to show
    // the change.
    lerTamanhos();
    AtualizarTamanho();
    on_pushButton_tamanho_atualizar_clicked();
}

// Returns the size editor to insert mode. If the id were left set, the next name typed would
// overwrite the last size.
void Produto::on_pushButton_tamanho_atualizar_clicked()
{
    ui->lineEdit_desctamanho->clear();
    ui->lineEdit_codpdv->clear();
    ui->pushButton_instamanho->setText(QStringLiteral("Novo"));
    idTamanho = 0;
}

void Produto::on_pushButton_del_tamanho_clicked()
{
    if (idTamanho == 0) {
        QMessageBox::critical(this, QStringLiteral("Apagar Tamanho"),
                              QStringLiteral("Favor selecionar um tamanho!"));
        return;
    }
    // Prices refer to sizes by id, and the price list joins the two tables, so a price whose size
    // was gone would drop out of it.
    if (emUso(QStringLiteral("select 1 from preco where id_tamanho=:id limit 1"), idTamanho)) {
        QMessageBox::critical(this, QStringLiteral("Apagar Tamanho"),
                              QStringLiteral("Existem preços cadastrados com esse tamanho!"));
        return;
    }
    if (!confirmar(QStringLiteral("Apagar Tamanho"),
                   QStringLiteral("Você irá apagar todos os itens relacionados a esse tamanho!\n"
                                  "Esta operação NÃO poderá ser desfeita.\n\nConfirma?")))
        return;
    QSqlQuery query;
    query.prepare(QStringLiteral("DELETE FROM tamanho where id_tamanho=:id_tamanho"));
    query.bindValue(QStringLiteral(":id_tamanho"), idTamanho);
    if (!query.exec()) {
        QMessageBox::critical(this, QStringLiteral("error::"), query.lastError().text());
        return;
    }
    lerTamanhos();
    AtualizarTamanho();
    // Clears idTamanho, which still names the deleted row.
    on_pushButton_tamanho_atualizar_clicked();
}

// Items ----------------------------------------------------------------------

void Produto::on_tableView_itens_clicked(const QModelIndex &index)
{
    // The table may be sorted through the proxy, so the clicked row is mapped to the model's row
    // before reading.
    const QSqlRecord r = modelItens->record(proxyItens->mapToSource(index).row());
    // The type is found by its exact name, including case, because the item query returns no type
    // id. Without a match the index is -1 and the combo shows no entry.
    ui->comboBox_tipo->setCurrentIndex(
        ui->comboBox_tipo->findText(r.value(3).toString(), Qt::MatchExactly | Qt::MatchCaseSensitive));
    idItem = r.value(0).toInt();
    ui->lineEdit_nomeitem->setText(r.value(1).toString());
    ui->lineEdit_descricaoitem->setText(r.value(2).toString());
    ui->pushButton_novoitem->setText(QStringLiteral("Atualizar"));
}

// Saves the item in the editor under the type chosen in the combo, updating when idItem is set and
// inserting when it is 0.
void Produto::on_pushButton_novoitem_clicked()
{
    const int tipo = ui->comboBox_tipo->currentData().toInt();
    const QString nome = ui->lineEdit_nomeitem->text();
    QString descricao = ui->lineEdit_descricaoitem->text();
    // A blank description takes the name: "Suco" with nothing else typed is stored as "Suco" in
    // both columns.
    if (descricao.isEmpty())
        descricao = nome;
    QSqlQuery query;
    if (idItem != 0) {
        query.prepare(QStringLiteral("update item set item_nome=:nome_edit, item_descricao=:descricao_edit,"
                                     " id_tipo=:idtipo where id_item=:id_item"));
        query.bindValue(QStringLiteral(":id_item"), idItem);
    } else {
        // Only the insert fills cean, so updating an item leaves the value it already has.
        query.prepare(QStringLiteral("insert into item (item_nome,item_descricao, id_tipo, cean)"
                                     " values (:nome_edit, :descricao_edit, :idtipo, :cean)"));
        query.bindValue(QStringLiteral(":cean"), QStringLiteral(""));
    }
    // A null QString would reach the database as NULL, so null text is swapped for a string that
    // is not null.
    query.bindValue(QStringLiteral(":nome_edit"), nome.isNull() ? QStringLiteral("") : nome);
    query.bindValue(QStringLiteral(":descricao_edit"), descricao.isNull() ? QStringLiteral("") : descricao);
    query.bindValue(QStringLiteral(":idtipo"), tipo);
    if (!query.exec()) {
        qCWarning(lcCardapio) << "Produto: gravar item" << idItem << query.lastError().text();
        QMessageBox::critical(this, QStringLiteral("Cadastrar Item"),
                              Conexao::mensagemFalhaGravacao());
        return;
    }
    // Runs the current search again, so a new item that does not match the search text is saved
    // but not shown.
    AtualizarTela();
    on_pushButton_atualizaritem_clicked();
}

// Returns the item editor to insert mode. The type combo is left alone, so several items of one
// type can be entered in a row.
void Produto::on_pushButton_atualizaritem_clicked()
{
    ui->lineEdit_nomeitem->clear();
    ui->lineEdit_descricaoitem->clear();
    ui->pushButton_novoitem->setText(QStringLiteral("Novo"));
    idItem = 0;
}

void Produto::on_pushButton_apagaritem_clicked()
{
    if (modelItens->rowCount() == 0)
        return;
    // Ids are collected before the delete, while the selection still matches the model. There is
    // one index per selected cell, so the same id can appear more than once.
    QList<int> ids;
    const QModelIndexList selecionados = ui->tableView_itens->selectionModel()->selectedIndexes();
    for (const QModelIndex &index : selecionados)
        ids << modelItens->record(proxyItens->mapToSource(index).row()).value(0).toInt();
    if (!confirmar(QStringLiteral("Apagar Item"),
                   QStringLiteral("Você irá apagar todos os itens relacionados a esse cadastro!\n"
                                  "Esta operação NÃO poderá ser desfeita.\n\nConfirma?")))
        return;

    // The outcome is a state and not a plain success flag: items that appear in orders are kept,
    // and the user is told to deactivate them instead.
    const ResultadoApagar r = ApagarCatalogo::apagarItens(ids);
    if (r.estado == ResultadoApagar::EmUso) {
        QMessageBox::warning(this, QStringLiteral("Apagar Item"),
                             QStringLiteral("Existem pedidos com este item: desative-o em vez de apagar!"));
    } else if (r.estado == ResultadoApagar::Falha) {
        // The audit entry gets the failed step and the error text, while the user sees only a
        // short message. Both values go through one arg() call, so a percent sign in the step name
        // cannot disturb the second place.
        QueryUtility::GravarAuditoria(
            QStringLiteral("Produto::on_pushButton_apagaritem_clicked(%1):%2").arg(r.etapa, r.erro));
        QMessageBox::critical(this, QStringLiteral("Apagar Item"), QStringLiteral("Erro para apagar itens!"));
    }
    // Runs after every outcome of the delete, so the table shows what the database holds and no
    // earlier item stays loaded in the editor.
    AtualizarTela();
    on_pushButton_atualizaritem_clicked();
}

void Produto::on_tableView_tamanho_activated(const QModelIndex &)
{
}

void Produto::on_tableView_itens_activated(const QModelIndex &)
{
}
