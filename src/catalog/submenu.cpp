/*
 * Links menu entries to submenu groups and edits or removes those links. IniciarTela creates the
 * models and must run before the filter and button handlers, which use them directly. A timer
 * picks up typed filter text, while the combo boxes apply theirs at once. Both tables show sorting
 * proxies, so selections are mapped back to the source model before ids are read. Writes go
 * straight to the submenu table, and the list of links is then read again.
 */
#include "catalog/submenu.h"
#include "ui_submenu.h"

#include "catalog/registro.h"
#include "data/conexao.h"
#include "data/leituramodelo.h"
#include "data/queryutility_cardapio.h"
#include "widgets/janela.h"

#include <QHeaderView>
#include <QMessageBox>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>

namespace {

// Builds a LIKE pattern for text found anywhere: "suco" becomes "%suco%". An empty text becomes
// "%%", which accepts every value except NULL, so an unset filter needs no query of its own.
QString contem(const QString &texto)
{
    return QLatin1Char('%') + texto + QLatin1Char('%');
}

// The title doubles as the entry that lifts the filter, because its data is empty while the others
// carry their own name. Filling the combo does not run the filter handlers, since activated is
// emitted only when the user chooses.
void preencherFiltro(QComboBox *combo, const QString &titulo, QSqlQueryModel *model)
{
    combo->clear();
    combo->addItem(titulo, QString(""));
    for (int i = 0; i < model->rowCount(); ++i) {
        const QString nome = model->record(i).value(0).toString();
        combo->addItem(nome, nome);
    }
}

} // namespace

Submenu::Submenu(QWidget *parent) : QDialog(parent), ui(new Ui::Submenu)
{
    ui->setupUi(this);
    // Drops the dialog's window flag, so with a parent the screen is placed inside it as an
    // ordinary child widget instead of opening its own window.
    setWindowFlags(Qt::WindowFlags());
    connect(&timer, &QTimer::timeout, this, &Submenu::SearchItem);
    // Ticks start before IniciarTela has run; SearchItem ignores them until modelCardapio exists.
    timer.start(1000);
    ui->tabWidget->setCurrentIndex(0);
    // Lists keep the database's order until a header is clicked.
    ui->tableView_itens->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    ui->tableView_submenuitens->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
}

Submenu::~Submenu()
{
    timer.stop();
    delete ui;
}

// The order matters: the menu list yields idMenu, which lercardapio needs, and each model must
// exist before the function that fills it.
void Submenu::IniciarTela(Login *login)
{
    this->login = login;
    modelMenus = new QSqlQueryModel(this);
    QueryUtility::LerMenusbyTipo(login, modelMenus, 1);
    // Starts on the first menu, the one the combo shows. With no menus the id is 0.
    idMenu = modelMenus->rowCount() > 0 ? modelMenus->record(0).value(1).toInt() : 0;
    ui->comboBox_menu->setModel(modelMenus);
    ui->comboBox_menu->setModelColumn(0);

    modelCardapio = new QSqlQueryModel(this);
    proxyCardapio = new QSortFilterProxyModel(this);
    proxySubmenus = new QSortFilterProxyModel(this);
    filtroItem.clear();
    lercardapio();
    AtualizaCardapio();

    modelGrupos = new QSqlQueryModel(this);
    QSqlQuery grupos;
    // The test is bitwise: 22 is 16 + 4 + 2, and one shared bit is enough. A tipomenu of 4 gives 4
    // and is listed, while 1 gives 0 and is not. The insert handler reads id_menu and opcoes by
    // their positions 1 and 2.
    grupos.prepare(QStringLiteral("select itemmenu, id_menu, opcoes from menu where tipomenu & :submenu"));
    grupos.bindValue(QStringLiteral(":submenu"), 22);
    executarSempreNoModelo(grupos, modelGrupos);
    ui->listView_submenu->setModel(modelGrupos);
    ui->listView_submenu->setModelColumn(0);

    modelSubmenus = new QSqlQueryModel(this);
    lersubmenus();
    AtualizaSubMenuItens();
    filtroSubmenu.clear();

    modelTipos = new QSqlQueryModel(this);
    QSqlQuery tipos;
    tipos.prepare(QStringLiteral("select tipo from tipo"));
    executarSempreNoModelo(tipos, modelTipos);
    // The names are copied into the combos, so one model can serve the filters of both tables.
    preencherFiltro(ui->comboBox_tipo, QStringLiteral("Tipos"), modelTipos);
    preencherFiltro(ui->comboBox_tipo_menu, QStringLiteral("Tipos"), modelTipos);

    modelTamanhos = new QSqlQueryModel(this);
    QueryUtility::LerTamanhos(modelTamanhos);
    preencherFiltro(ui->comboBox_tamanho, QStringLiteral("Tamanhos"), modelTamanhos);
    preencherFiltro(ui->comboBox_tamanho_menu, QStringLiteral("Tamanhos"), modelTamanhos);
}

// Reads the entries of the current menu into modelCardapio. The typed text may occur in the name
// or the description, but type and size must match as well. After a failure only the log tells.
void Submenu::lercardapio()
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "SELECT cardapio.id_cardapio, item.item_nome, item.item_descricao, tipo.tipo, item.id_item,"
        " tamanho.tamanho FROM cardapio"
        " INNER JOIN preco ON cardapio.id_preco=preco.id_preco"
        " INNER JOIN item ON preco.id_item=item.id_item"
        " INNER JOIN tipo ON item.id_tipo=tipo.id_tipo"
        " INNER JOIN tamanho ON preco.id_tamanho=tamanho.id_tamanho"
        " WHERE cardapio.id_menu = :id_menu AND tipo.tipo like :filtrar2 and"
        " tamanho.tamanho like :filtrar3 and"
        " (item.item_nome like :filtrar OR item.item_descricao like :filtrar)"));
    query.bindValue(QStringLiteral(":id_menu"), idMenu);
    query.bindValue(QStringLiteral(":filtrar"), contem(filtroItem));
    query.bindValue(QStringLiteral(":filtrar2"), contem(filtroTipoMenu));
    query.bindValue(QStringLiteral(":filtrar3"), contem(filtroTamanhoMenu));
    if (!executarSempreNoModelo(query, modelCardapio))
        qCWarning(lcCardapio) << "Submenu::lercardapio" << query.lastError().text();
}

// Reads links from all menus, whatever idMenu is. The typed text may match the item or the name of
// the group it is linked to. Column 0 must remain the link id and column 5 the maximum, as the
// click and delete handlers use these positions.
void Submenu::lersubmenus()
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "SELECT submenu.id_submenu, item.item_nome, tipo.tipo, tamanho.tamanho, menu.itemmenu,"
        " submenu.max, menu.tipomenu FROM submenu"
        " INNER JOIN menu ON submenu.id_menu=menu.id_menu"
        " INNER JOIN cardapio ON submenu.id_cardapio=cardapio.id_cardapio"
        " INNER JOIN preco ON cardapio.id_preco=preco.id_preco"
        " INNER JOIN item ON preco.id_item=item.id_item"
        " INNER JOIN tipo ON item.id_tipo=tipo.id_tipo"
        " INNER JOIN tamanho ON preco.id_tamanho=tamanho.id_tamanho"
        " WHERE (item.item_nome like :filtrar2 OR menu.itemmenu like :filtrar2 )"
        " and tipo.tipo like :filtro and tamanho.tamanho like :tamanho"));
    query.bindValue(QStringLiteral(":filtrar2"), contem(filtroSubmenu));
    query.bindValue(QStringLiteral(":filtro"), contem(filtroTipo));
    query.bindValue(QStringLiteral(":tamanho"), contem(filtroTamanho));
    if (!executarSempreNoModelo(query, modelSubmenus))
        qCWarning(lcCardapio) << "Submenu::lersubmenus" << query.lastError().text();
}

// Sets titles and hides the id columns 0 and 4. It needs a model that is already filled, because
// header data for missing columns is refused. Column 0 stays readable for the insert handler.
void Submenu::AtualizaCardapio()
{
    modelCardapio->setHeaderData(1, Qt::Horizontal, QStringLiteral("Item Menu"));
    modelCardapio->setHeaderData(2, Qt::Horizontal, QStringLiteral("Descrição do Item"));
    modelCardapio->setHeaderData(3, Qt::Horizontal, QStringLiteral("Tipo"));
    modelCardapio->setHeaderData(5, Qt::Horizontal, QStringLiteral("Tamanho"));
    proxyCardapio->setDynamicSortFilter(true);
    proxyCardapio->setSourceModel(modelCardapio);
    ui->tableView_itens->setModel(proxyCardapio);
    ui->tableView_itens->setSortingEnabled(true);
    ui->tableView_itens->setWordWrap(true);
    ui->tableView_itens->hideColumn(0);
    ui->tableView_itens->hideColumn(4);
}

// The counterpart for the links, likewise called after lersubmenus. The link id and tipomenu are
// hidden here.
void Submenu::AtualizaSubMenuItens()
{
    modelSubmenus->setHeaderData(1, Qt::Horizontal, QStringLiteral("Item Menu"));
    modelSubmenus->setHeaderData(2, Qt::Horizontal, QStringLiteral("Tipo"));
    modelSubmenus->setHeaderData(3, Qt::Horizontal, QStringLiteral("Tamanho"));
    modelSubmenus->setHeaderData(4, Qt::Horizontal, QStringLiteral("Sub-Menu"));
    modelSubmenus->setHeaderData(5, Qt::Horizontal, QStringLiteral("Max. Sel."));
    proxySubmenus->setDynamicSortFilter(true);
    proxySubmenus->setSourceModel(modelSubmenus);
    ui->tableView_submenuitens->setModel(proxySubmenus);
    ui->tableView_submenuitens->setSortingEnabled(true);
    ui->tableView_submenuitens->setWordWrap(true);
    ui->tableView_submenuitens->hideColumn(0);
    ui->tableView_submenuitens->hideColumn(6);
}

void Submenu::FiltrarCardapio()
{
    lercardapio();
    AtualizaCardapio();
}

void Submenu::FiltrarSubMenu()
{
    lersubmenus();
    AtualizaSubMenuItens();
}

// Compares each field with the text last used, so a query runs only after a change and quick
// typing costs at most one query per field and tick.
void Submenu::SearchItem()
{
    if (!modelCardapio)
        return;
    if (ui->lineEdit_filtrar->text() != filtroItem) {
        filtroItem = ui->lineEdit_filtrar->text();
        FiltrarCardapio();
    }
    if (ui->lineEdit_filtrarsubmenuitens->text() != filtroSubmenu) {
        filtroSubmenu = ui->lineEdit_filtrarsubmenuitens->text();
        FiltrarSubMenu();
    }
}

// The signal brings only the text, so the id is looked up by name in the model behind the combo.
// Without a match idMenu keeps its value.
void Submenu::on_comboBox_menu_activated(const QString &texto)
{
    for (int i = 0; i < modelMenus->rowCount(); ++i) {
        const QSqlRecord r = modelMenus->record(i);
        if (r.value(0).toString() == texto)
            idMenu = r.value(1).toInt();
    }
    FiltrarCardapio();
}

void Submenu::on_comboBox_tipo_menu_activated(const QString &)
{
    filtroTipoMenu = ui->comboBox_tipo_menu->currentData().toString();
    FiltrarCardapio();
}

void Submenu::on_comboBox_tamanho_menu_activated(const QString &)
{
    filtroTamanhoMenu = ui->comboBox_tamanho_menu->currentData().toString();
    FiltrarCardapio();
}

void Submenu::on_comboBox_tipo_activated(const QString &)
{
    filtroTipo = ui->comboBox_tipo->currentData().toString();
    lersubmenus();
}

void Submenu::on_comboBox_tamanho_activated(const QString &)
{
    filtroTamanho = ui->comboBox_tamanho->currentData().toString();
    lersubmenus();
}

// Puts the database's message in the log and a general one before the user. The query must be
// passed before it is used again, or lastError would no longer describe the failure.
void Submenu::erroGravacao(const QSqlQuery &query, const char *operacao)
{
    qCWarning(lcCardapio) << "Submenu:" << operacao << query.lastError().text();
    QMessageBox::critical(this, QStringLiteral("SubMenu"), Conexao::mensagemFalhaGravacao());
}

// Links each selected entry to each selected group, leaving out pairs that exist. With entries 7
// and 9, groups 3 and 4 and a stored link 7-3, the rows 7-4, 9-3 and 9-4 are inserted.
void Submenu::on_pushButton_inserirsubmenu_clicked()
{
    // Each selected entry once, in selection order.
    QList<int> entradas;
    // The selection is made of cells, so several cells of one row arrive as several indexes; the
    // contains test reduces them to one id.
    const QModelIndexList itens = ui->tableView_itens->selectionModel()->selectedIndexes();
    for (const QModelIndex &index : itens) {
        const int id = modelCardapio->record(proxyCardapio->mapToSource(index).row()).value(0).toInt();
        if (!entradas.contains(id))
            entradas << id;
    }
    const QModelIndexList grupos = ui->listView_submenu->selectionModel()->selectedIndexes();

    QVariantList idsCardapio, idsMenu, maximos;
    if (!entradas.isEmpty() && !grupos.isEmpty()) {
        // The links the entries already have, read once for all of them.
        QStringList marcas;
        // Makes one placeholder per entry, as an IN list cannot be bound as a single value: three
        // entries give :c0,:c1,:c2.
        for (int i = 0; i < entradas.size(); ++i)
            marcas << QStringLiteral(":c%1").arg(i);
        QSqlQuery existentes;
        existentes.prepare(QStringLiteral("select id_cardapio, id_menu from submenu where id_cardapio in (%1)")
                               .arg(marcas.join(QLatin1Char(','))));
        for (int i = 0; i < entradas.size(); ++i)
            existentes.bindValue(marcas.at(i), entradas.at(i));
        // Without the existing links duplicates cannot be told apart, so nothing is inserted.
        if (!existentes.exec()) {
            erroGravacao(existentes, "ler ligações");
            FiltrarSubMenu();
            return;
        }
        QSet<QPair<int, int>> pares;
        while (existentes.next())
            pares.insert(qMakePair(existentes.value(0).toInt(), existentes.value(1).toInt()));
        qCDebug(lcCardapio) << "lersubitens" << entradas.size() << pares.size();

        for (int idCardapio : entradas) {
            for (const QModelIndex &g : grupos) {
                const QSqlRecord r = modelGrupos->record(g.row());
                const int id = r.value(1).toInt();
                if (pares.contains(qMakePair(idCardapio, id)))
                    continue;
                // Recorded at once, so a group id that occurs twice in the selection does not
                // queue the same pair again.
                pares.insert(qMakePair(idCardapio, id));
                idsCardapio << idCardapio;
                idsMenu << id;
                // A new link takes its maximum from the group's opcoes; the update button can
                // change it later.
                maximos << r.value(2).toInt();
            }
        }
    }

    if (!idsCardapio.isEmpty()) {
        QSqlQuery query;
        query.prepare(QStringLiteral("INSERT INTO submenu (id_cardapio, id_menu, max)"
                                     " VALUES(:id_cardapio, :id_menu, :max)"));
        // The three lists run in parallel: position i in each makes up row i, so they must be
        // extended together.
        query.bindValue(QStringLiteral(":id_cardapio"), idsCardapio);
        query.bindValue(QStringLiteral(":id_menu"), idsMenu);
        query.bindValue(QStringLiteral(":max"), maximos);
        if (!query.execBatch()) {
            erroGravacao(query, "inserir ligações");
            FiltrarSubMenu();
            return;
        }
    }
    FiltrarSubMenu();
    QMessageBox::information(this, QStringLiteral("SubMenu"), QStringLiteral("Submenu(s) inserido(s)"));
}

// Remembers the link for the update button and offers its present maximum for editing.
void Submenu::on_tableView_submenuitens_clicked(const QModelIndex &index)
{
    const QSqlRecord r = modelSubmenus->record(proxySubmenus->mapToSource(index).row());
    idSubmenu = r.value(0).toInt();
    ui->lineEdit_max->setText(r.value(5).toString());
}

void Submenu::on_pushButton_atualizar_clicked()
{
    bool numero = false;
    const QString texto = ui->lineEdit_max->text().trimmed();
    const int max = texto.toInt(&numero);
    // Empty text, letters and numbers too large for an int leave numero false. Zero is accepted,
    // negative values are not.
    if (!numero || max < 0) {
        QMessageBox::critical(this, QStringLiteral("SubMenu"), Conexao::mensagemFalhaGravacao());
        return;
    }
    QSqlQuery query;
    query.prepare(QStringLiteral("update submenu set max=:max where id_submenu=:id_submenu"));
    query.bindValue(QStringLiteral(":id_submenu"), idSubmenu);
    query.bindValue(QStringLiteral(":max"), max);
    if (!query.exec())
        erroGravacao(query, "atualizar máximo");
    FiltrarSubMenu();
    ui->lineEdit_max->clear();
}

// Removes the selected links without asking. The ids are gathered before anything is deleted,
// because the indexes refer to rows that the reload replaces.
void Submenu::on_pushButton_apagarsubmenuitens_clicked()
{
    QVariantList ids;
    const QModelIndexList selecionados = ui->tableView_submenuitens->selectionModel()->selectedIndexes();
    for (const QModelIndex &index : selecionados) {
        const QVariant id = modelSubmenus->record(proxySubmenus->mapToSource(index).row()).value(0);
        if (!ids.contains(id))
            ids << id;
    }
    if (!ids.isEmpty()) {
        QSqlQuery query;
        query.prepare(QStringLiteral("delete from submenu where id_submenu=:id_submenu"));
        query.bindValue(QStringLiteral(":id_submenu"), ids);
        if (!query.execBatch())
            erroGravacao(query, "apagar ligações");
    }
    // Reloads after a failure too, so the table shows what the database then holds.
    FiltrarSubMenu();
}
