// The online menu mapping screen: its lists, how they are loaded and
// filtered, and the chosen group and complement reference.

#include "online/plcardapio.h"
#include "ui_plcardapio.h"

#include "core/globais.h"
#include "data/leituramodelo.h"
#include "data/queryutility_cardapio.h"
#include "online/itensonline.h"
#include "online/mascaraonline.h"
#include "online/registro.h"
#include "online/respostaonline.h"
#include "widgets/delegates.h"

#include <QComboBox>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonObject>
#include <QSortFilterProxyModel>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>

namespace {

const QString kPromptReferencia = QStringLiteral("Selecione item para referência de complementos!!!!");
const QString kAmarelo = QStringLiteral("QLabel{ background-color: yellow }");

// Each pair is a column's title and the JSON key it shows. The order of the pairs fixes the column
// numbers used by esconder() and by index(row, n), so moving a pair means changing those numbers
// too. The UTF-8 conversion keeps accents such as the one in "Máscara".
QJsonTableModel::Header cabecalho(const QList<QPair<const char *, const char *>> &colunas)
{
    QJsonTableModel::Header h;
    for (const auto &c : colunas) {
        QJsonTableModel::Heading coluna;
        coluna.insert(QStringLiteral("title"), QString::fromUtf8(c.first));
        coluna.insert(QStringLiteral("index"), QString::fromUtf8(c.second));
        h.append(coluna);
    }
    return h;
}

// Menus and complement groups share this layout.
QJsonTableModel::Header cabecalhoGrupos()
{
    // Column 1 is the name that the click slots copy to the label; columns 0, 6 and 7 are hidden
    // in both tables.
    return cabecalho({{"idMenu", "id_menu"},     {"Menu", "item_menu"},    {"Máscara", "mascara"},
                      {"Max Sel", "max_sel"},    {"Min Sel", "min_sel"},   {"Opcional", "opcional"},
                      {"Cardapio", "cardapio"},  {"Local", "local"},       {"Inicio", "menu_ini"},
                      {"Fim", "menu_fim"},       {"Ordem", "prioridade"}, {"Ativo", "ativo"}});
}

QJsonTableModel::Header cabecalhoItens()
{
    // The reference label reads columns 3, 5 and 6 by number (item, size, type). The mask, the
    // info and the price item are read by key.
    return cabecalho({{"id_precoitem", "id_precoitem"},       {"Dia Semana", "dia_semana"},
                      {"ID", "id"},                           {"Item", "nome_item"},
                      {"Máscara", "mask_cardapio"},           {"Tamanho", "nome"},
                      {"Tipo", "tipocardapio"},               {"id_tamanho", "id_tamanho"},
                      {"id_tipocardapio", "id_tipocardapio"}, {"info_cardapio", "info_cardapio"},
                      {"ativo", "ativo"}});
}

void esconder(QTableView *view, std::initializer_list<int> colunas)
{
    for (int c : colunas)
        view->hideColumn(c);
}

// "Tipos"/"Tamanho" first, then each element's text with its id as data.
void preencherOnline(QComboBox *combo, const QString &primeiro, const QJsonDocument &resposta,
                     const QString &chaveTexto, const QString &chaveId)
{
    combo->clear();
    // The title sits at index 0 with id 0, and the filter slots take index 0 as "no filter". When
    // the reply is no array, it is the only entry.
    combo->addItem(primeiro, 0);
    const QJsonArray lista = resposta.array();
    for (const QJsonValue &v : lista) {
        const QJsonObject o = v.toObject();
        combo->addItem(o.value(chaveTexto).toVariant().toString(), ApiOnline::inteiro(o.value(chaveId)));
    }
}

void preencherLocal(QComboBox *combo, const QString &primeiro, QSqlQueryModel *model)
{
    combo->clear();
    combo->addItem(primeiro, 0);
    // Expects the text in the model's column 0 and the id in column 1.
    for (int linha = 0; linha < model->rowCount(); ++linha)
        combo->addItem(model->index(linha, 0).data().toString(), model->index(linha, 1).data().toInt());
}

} // namespace

PlCardapio::PlCardapio(QWidget *parent) : QDialog(parent), ui(new Ui::PlCardapio)
{
    ui->setupUi(this);
    // Empty flags take away the dialog's window type: with a parent, the screen becomes a child
    // widget shown inside it and not a window of its own.
    setWindowFlags(Qt::WindowFlags());
    ui->label_referencia->setText(kPromptReferencia);
    ui->label_referencia->setStyleSheet(kAmarelo);
    ui->label_contador->setText(QString());
    ui->label_contador->setStyleSheet(QStringLiteral("QLabel{ background-color: transparent }"));
}

PlCardapio::~PlCardapio()
{
    delete ui;
}

// Creates the models and fills every list, so it must run before any slot that loads or reads
// them. The models belong to the dialog and are freed with it. The order matters, because filling
// a combo moves its current index from -1 to 0, which can already run the slots for that combo.
void PlCardapio::IniciarTela(Login *l)
{
    login = l;
    modelCardapio = new QSqlQueryModel(this);
    // A QSqlQueryModel cannot sort by itself, so header clicks are served by the proxy, which also
    // sorts again when a new query changes the rows.
    proxyCardapio = new QSortFilterProxyModel(this);
    proxyCardapio->setDynamicSortFilter(true);
    proxyCardapio->setSourceModel(modelCardapio);
    ui->tableView_cardapio->setModel(proxyCardapio);
    ui->tableView_cardapio->setSortingEnabled(true);

    modelTipos = new QSqlQueryModel(this);
    QueryUtility::LerTipos(modelTipos);
    // Needs modelCardapio to exist: selecting the first entry can start lerCardapioLocal() at
    // once.
    preencherLocal(ui->comboBox_tipolocal, QStringLiteral("Tipos"), modelTipos);
    modelTamanhos = new QSqlQueryModel(this);
    QueryUtility::LerTamanhos(modelTamanhos);
    preencherLocal(ui->comboBox_tamlocal, QStringLiteral("Tamanho"), modelTamanhos);

    headerMenu = cabecalhoGrupos();
    headerComplementos = cabecalhoGrupos();
    headerItens = cabecalhoItens();
    // The item model must come before the online combos are filled below, because their index
    // slots load it through recarregarItens().
    modelItens = new QJsonTableModel(headerItens, this);
    modelMenu = new QJsonTableModel(headerMenu, this);
    modelComplementos = new QJsonTableModel(headerComplementos, this);

    modelMenu->loadDocument(getMenu(gIdPizzaria));
    ui->tableView_menu->setModel(modelMenu);
    esconder(ui->tableView_menu, {0, 6, 7});
    modelComplementos->loadDocument(getComplemento(gIdPizzaria));
    ui->tableView_opcionais->setModel(modelComplementos);
    esconder(ui->tableView_opcionais, {0, 6, 7});

    lendoTipoOnline(gIdPizzaria, ui->comboBox_tipoonline);
    lendoTamanhoOnline(gIdPizzaria, ui->comboBox_tamanhoonline);
}

void PlCardapio::lendoTipoOnline(int id, QComboBox *comboBox_tipoonline)
{
    // Emptied before the request, so entries of an earlier load are gone while the service is
    // being asked.
    comboBox_tipoonline->clear();
    preencherOnline(comboBox_tipoonline, QStringLiteral("Tipos"), getTipo(id),
                    QStringLiteral("tipocardapio"), QStringLiteral("id_tipocardapio"));
}

void PlCardapio::lendoTamanhoOnline(int id, QComboBox *comboBox_tamanhoonline)
{
    comboBox_tamanhoonline->clear();
    preencherOnline(comboBox_tamanhoonline, QStringLiteral("Tamanho"), getTamanho(id),
                    QStringLiteral("nome"), QStringLiteral("id_tamanho"));
}

void PlCardapio::lerCardapioLocal(const QString &tipo, const QString &tamanho, const QString &filtro,
                                  QSqlQueryModel *model, QTableView *view)
{
    QSqlQuery q;
    // Type and size must match by name, while the filter may match any part of the item's name or
    // of the price's code. The titles "Tipos" and "Tamanho" are compared as names like any other,
    // so they do not mean "all" here.
    q.prepare(QStringLiteral(
        "select cardapio.id_cardapio, preco.id, item.item_nome, item.item_descricao, tipo.tipo,"
        " tamanho.tamanho, preco.preco, cardapio.id_menu, cardapio.id_preco, item.id_item,"
        " preco.diasemana"
        " from cardapio"
        " join preco on preco.id_preco = cardapio.id_preco"
        " join item on item.id_item = preco.id_item"
        " join tipo on tipo.id_tipo = item.id_tipo"
        " join tamanho on tamanho.id_tamanho = preco.id_tamanho"
        " where tipo.tipo = :tipo and tamanho.tamanho = :filtrar3"
        " and (item.item_nome like :filtrar2 or preco.id like :filtrar2)"));
    q.bindValue(QStringLiteral(":tipo"), tipo);
    q.bindValue(QStringLiteral(":filtrar3"), tamanho);
    // "cal" becomes "%cal%"; an empty filter becomes "%%", which matches any text. The one value
    // serves both places of :filtrar2.
    q.bindValue(QStringLiteral(":filtrar2"), QStringLiteral("%") + filtro + QStringLiteral("%"));
    executarSempreNoModelo(q, model);
    qCDebug(lcOnline) << "lerCardapioLocal" << q.lastError().text();

    const QStringList titulos{QString(),
                              QStringLiteral("Código"),
                              QStringLiteral("Item"),
                              QStringLiteral("Descrição"),
                              QStringLiteral("Categoria"),
                              QStringLiteral("Tamanho"),
                              QStringLiteral("Preço\n(R$)")};
    // Titles can only be set on columns that exist, so they follow the query. Column 0 is skipped
    // because it is hidden; columns 7 to 9 are hidden as well, and 10 gets its title separately.
    for (int c = 1; c < titulos.size(); ++c)
        model->setHeaderData(c, Qt::Horizontal, titulos.at(c));
    model->setHeaderData(10, Qt::Horizontal, QStringLiteral("Dia da Semana"));
    // Hides the ids of the menu entry, the menu, the price and the item. They remain in the model,
    // where code can still read them.
    esconder(view, {0, 7, 8, 9});
    view->setItemDelegateForColumn(6, new NumberFormatDelegate(this));
    view->setItemDelegateForColumn(10, new WeekDayDelegate(this));
    view->resizeColumnsToContents();
}

void PlCardapio::on_comboBox_tipolocal_currentIndexChanged(const QString &texto)
{
    tipoLocal = texto;
    lerCardapioLocal(tipoLocal, tamanhoLocal, ui->lineEdit_filtro->text(), modelCardapio,
                     ui->tableView_cardapio);
}

void PlCardapio::on_pushButton_filtrar_clicked()
{
    // The type is read from the combo, but the size is the one last picked by hand, as
    // on_comboBox_tamlocal_activated() stored it.
    lerCardapioLocal(ui->comboBox_tipolocal->currentText(), tamanhoLocal, ui->lineEdit_filtro->text(),
                     modelCardapio, ui->tableView_cardapio);
}

// activated comes only from a user's choice, not from filling the combo or setting its index in
// code. This matters because the slot goes on to criarNoSite(), which must not run just because
// the screen was loaded.
void PlCardapio::on_comboBox_tamlocal_activated(const QString &texto)
{
    tamanhoLocal = texto;
    lerCardapioLocal(tipoLocal, tamanhoLocal, ui->lineEdit_filtro->text(), modelCardapio,
                     ui->tableView_cardapio);
    // The local list is already filtered by now; a true answer only leaves out the step on the
    // site.
    if (avisarOcupado())
        return;
    criarNoSite(texto, true);
}

void PlCardapio::lerItensOnline(int grupo, QJsonTableModel *model, const QString &tipo,
                                const QString &tamanho, QTableView *view)
{
    // Empty type and size mean the whole group, as the group clicks pass them. The columns are
    // hidden after setModel(), since a view has no columns to hide before it has a model.
    model->loadDocument(getItensMenu(grupo, tipo, tamanho));
    view->setModel(model);
    esconder(view, {0, 1, 7, 8, 9, 10});
}

// Loads the current group again with the filters held in the fields, so a caller sets idGrupo and
// the filters first.
void PlCardapio::recarregarItens()
{
    lerItensOnline(idGrupo, modelItens, filtroTipoOnline, filtroTamanhoOnline, ui->tableView_plitens);
}

void PlCardapio::on_tableView_menu_clicked(const QModelIndex &index)
{
    const int linha = index.row();
    // 1 marks a group from the menu list and 2 one from the complement list. Both lists share
    // idGrupo and mascaraGrupo, so only one group is current at a time, and the other table's
    // selection is cleared to show it.
    origemGrupo = 1;
    idGrupo = MascaraOnline::inteiro(modelMenu, linha, QStringLiteral("id_menu"));
    ui->tableView_opcionais->clearSelection();
    mascaraGrupo = MascaraOnline::inteiro(modelMenu, linha, QStringLiteral("mascara"));
    // A combo that stood elsewhere fires its slot here, which clears the filter and reloads;
    // idGrupo must therefore already hold the new group.
    ui->comboBox_tipoonline->setCurrentIndex(0);
    ui->comboBox_tamanhoonline->setCurrentIndex(0);
    // Loaded explicitly because combos that already stood at 0 send no signal, and the list would
    // keep the previous group's items.
    lerItensOnline(idGrupo, modelItens, QString(), QString(), ui->tableView_plitens);
    ui->label_Item->setText(modelMenu->index(linha, 1).data().toString());
    ui->label_complMenu->setText(adicionaisPermitidos(mascaraGrupo, modelComplementos));
}

void PlCardapio::on_tableView_opcionais_clicked(const QModelIndex &index)
{
    const int linha = index.row();
    origemGrupo = 2;
    idGrupo = MascaraOnline::inteiro(modelComplementos, linha, QStringLiteral("id_menu"));
    ui->tableView_menu->clearSelection();
    mascaraGrupo = MascaraOnline::inteiro(modelComplementos, linha, QStringLiteral("mascara"));
    lerItensOnline(idGrupo, modelItens, QString(), QString(), ui->tableView_plitens);
    // If a filter was set, its slot now empties it and loads the group once more, so the list ends
    // unfiltered in this order of steps as well.
    ui->comboBox_tipoonline->setCurrentIndex(0);
    ui->comboBox_tamanhoonline->setCurrentIndex(0);
    ui->label_Item->setText(modelComplementos->index(linha, 1).data().toString());
}

void PlCardapio::on_comboBox_tipoonline_currentIndexChanged(int indice)
{
    // Index 0 is the title and leaves the filter empty. Otherwise the filter is the entry's id as
    // text: id 3 gives "3". An index of -1, sent when the combo is emptied, has no data and also
    // gives an empty filter.
    filtroTipoOnline.clear();
    if (indice != 0)
        filtroTipoOnline = ui->comboBox_tipoonline->currentData().toString();
    recarregarItens();
    // A new type drops the chosen size. If a size was set, its own slot reloads the list without
    // it.
    ui->comboBox_tamanhoonline->setCurrentIndex(0);
}

// Leaves the type alone, so a size narrows the list within the chosen type.
void PlCardapio::on_comboBox_tamanhoonline_currentIndexChanged(int indice)
{
    filtroTamanhoOnline.clear();
    if (indice != 0)
        filtroTamanhoOnline = ui->comboBox_tamanhoonline->currentData().toString();
    recarregarItens();
}

void PlCardapio::on_tableView_plitens_doubleClicked(const QModelIndex &index)
{
    const int linha = index.row();
    auto texto = [&](int coluna) { return modelItens->index(linha, coluna).data().toString(); };
    // Item, size and type, as in "Calabresa (Grande-Pizza)". Green marks that a reference is set;
    // yellow is the prompt.
    ui->label_referencia->setText(QStringLiteral("%1 (%2-%3)").arg(texto(3), texto(5), texto(6)));
    ui->label_referencia->setStyleSheet(QStringLiteral("QLabel{ background-color: green }"));
    // The reference is copied into fields and not kept as a row, so it survives when the item list
    // is loaded with another group.
    mascaraReferencia = MascaraOnline::inteiro(modelItens, linha, QStringLiteral("mask_cardapio"));
    infoReferencia = MascaraOnline::inteiro(modelItens, linha, QStringLiteral("info_cardapio"));
    itemReferencia = MascaraOnline::inteiro(modelItens, linha, QStringLiteral("id_precoitem"));
    ui->label_complItem->setText(adicionaisPermitidos(mascaraReferencia, modelComplementos));
}

void PlCardapio::on_comboBox_tipoonline_activated(const QString &)
{
    // Only a user's change of filter drops the reference. The group clicks set the combos in code,
    // which does not send activated, so a reference can be carried from one group to another.
    limparReferencia();
}

void PlCardapio::on_comboBox_tamanhoonline_activated(const QString &)
{
    limparReferencia();
}

void PlCardapio::limparReferencia()
{
    ui->label_referencia->setText(kPromptReferencia);
    ui->label_referencia->setStyleSheet(kAmarelo);
    ui->label_complItem->setText(QString());
    mascaraReferencia = 0;
    // -1 marks that no item is chosen as reference, and the mask of 0 goes with it.
    itemReferencia = -1;
}

QString PlCardapio::adicionaisPermitidos(int mascara, QJsonTableModel *lista)
{
    // Both labels of allowed extras come through here, for the clicked menu and for the reference
    // item, with the complement groups as the list that gives the names.
    return MascaraOnline::nomesDosGrupos(mascara, lista);
}
