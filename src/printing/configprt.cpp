/*
 * Lists the priced items of one menu section and writes a set of sector bits into item.cean, for
 * the selected items or for the whole item table. Choosing a menu, type or size, or typing a
 * search, changes the filter members and then calls atualizarItens, which reruns the query into
 * m_itens and shows it. Both write buttons ask for confirmation, take their value from
 * setoresMarcados and end in gravado, which reloads the list and reports the result.
 */
#include "configprt.h"
#include "ui_configprt.h"

#include "data/conexao.h"
#include "data/leituramodelo.h"
#include "data/tiposimpressao.h"
#include "printing/prtnamedelegate.h"
#include "printing/registro.h"
#include "widgets/telas.h"

#include <QMessageBox>
#include <QSqlQuery>
#include <QVariantList>

namespace {

// Columns of the item list.
enum ColunaItem { ColIdItem = 9, ColSetores = 17 };

const QString kTituloCardapio = QStringLiteral("Cardápio");
const QString kTituloAlterar = QStringLiteral("Alterar itens");

// Builds a "contains" pattern for LIKE: "suco" becomes "%suco%". An empty filter becomes "%%",
// which matches any non-null text, so an unset filter needs no separate query.
QString envolver(const QString &texto)
{
    return QLatin1Char('%') + texto + QLatin1Char('%');
}

void lerTabela(const QString &sql, QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(sql);
    executarSempreNoModelo(query, model);
}

} // namespace

ConfigPrt::ConfigPrt(QWidget *parent)
    : QDialog(parent), ui(new Ui::ConfigPrt)
{
    ui->setupUi(this);

    // The column order matters: the combo shows column 0, and id_menu is read by position as
    // column 2, here and in on_comboBox_menu_activated.
    lerTabela(QStringLiteral("select itemmenu, tipomenu, id_menu from menu"), &m_menus);
    ui->comboBox_menu->setModel(&m_menus);
    // Must be set before the first atualizarItens, whose query filters on it. With no menus it
    // stays 0.
    m_idMenu = m_menus.rowCount() > 0 ? m_menus.index(0, 2).data().toInt() : 0;
    atualizarItens();

    lerTabela(QStringLiteral("select tipo, id_tipo from tipo"), &m_tipos);
    // The first entry shows a caption but carries an empty string, so choosing it again lifts the
    // filter.
    ui->comboBox_tipo->addItem(QStringLiteral("Tipo"), QString());
    for (int i = 0; i < m_tipos.rowCount(); ++i) {
        const QString tipo = m_tipos.index(i, 0).data().toString();
        ui->comboBox_tipo->addItem(tipo, tipo);
    }
    lerTabela(QStringLiteral("select tamanho, id_tamanho from tamanho"), &m_tamanhos);
    ui->comboBox_tamanho->addItem(QStringLiteral("Tamanho"), QString());
    for (int i = 0; i < m_tamanhos.rowCount(); ++i) {
        const QString tamanho = m_tamanhos.index(i, 0).data().toString();
        ui->comboBox_tamanho->addItem(tamanho, tamanho);
    }

    // The search box is polled once a second, so a burst of typing costs at most one query per
    // tick.
    connect(&m_timer, &QTimer::timeout, this, &ConfigPrt::verificarFiltro);
    m_timer.start(1000);
}

ConfigPrt::~ConfigPrt()
{
    delete ui;
}

void ConfigPrt::lerItens()
{
    QSqlQuery query;
    // The select order fixes the column numbers used elsewhere: item.id_item is column 9 and
    // item.cean column 17, as in ColunaItem, and mostrarItens titles and hides columns by the same
    // positions. The left join keeps prices that have no stock row. An item with several prices
    // appears once for each.
    query.prepare(QStringLiteral(
        "select cardapio.id_cardapio, preco.id, item.item_nome, tipo.tipo, tamanho.tamanho,"
        " preco.preco, cardapio.id_menu, cardapio.id_preco, item.item_descricao, item.id_item,"
        " preco.vendafrac, preco.validade, preco.variavel, preco.cbarraspreco,"
        " estoque.id_estoque, estoque.quant, preco.preco_online, item.cean from cardapio"
        " inner join preco on cardapio.id_preco=preco.id_preco"
        " inner join item on preco.id_item=item.id_item"
        " inner join tipo on item.id_tipo=tipo.id_tipo"
        " inner join tamanho on preco.id_tamanho=tamanho.id_tamanho"
        " left join estoque on preco.id_preco=estoque.id_preco"
        " where cardapio.id_menu=:id_menu and preco.ativo=1 and tipo.tipo like :filtrar3"
        " and (item.item_nome like :filtrar2 or tamanho.tamanho like :filtrar2"
        " or preco.id like :filtrar2 or preco.cbarraspreco like :filtrar2)"
        " and tamanho.tamanho like :tamanho order by preco.id asc"));
    query.bindValue(QStringLiteral(":id_menu"), m_idMenu);
    query.bindValue(QStringLiteral(":filtrar3"), envolver(m_filtroTipo));
    // One bind by name fills all four uses of :filtrar2.
    query.bindValue(QStringLiteral(":filtrar2"), envolver(m_filtro));
    query.bindValue(QStringLiteral(":tamanho"), envolver(m_filtroTamanho));
    executarSempreNoModelo(query, &m_itens);
    lerTodasLinhas(&m_itens);
}

void ConfigPrt::mostrarItens()
{
    static const char *const titulos[] = {
        "", "Cod.", "Item Menu", "Tipo", "Tamanho", "Preço", "", "", "Descrição", "", "", "", "",
        "", "", "Quant", "Preço\nOnline", "Impressoras"};
    // The array has one title per query column, 18 in all. An empty title is skipped, leaving that
    // column's header as the model gives it.
    for (int coluna = 0; coluna < int(sizeof titulos / sizeof *titulos); ++coluna) {
        if (*titulos[coluna])
            m_itens.setHeaderData(coluna, Qt::Horizontal, QString::fromUtf8(titulos[coluna]));
    }
    QTableView *tabela = ui->tableView_menu;
    tabela->setModel(&m_itens);
    for (int coluna : {0, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16})
        tabela->hideColumn(coluna);
    // The view does not own its delegates, so the dialog is the parent. The check keeps each later
    // reload from creating another one.
    if (!tabela->itemDelegateForColumn(ColSetores))
        tabela->setItemDelegateForColumn(ColSetores, new PrtNameDelegate(this));
    tabela->setWordWrap(true);
}

void ConfigPrt::atualizarItens()
{
    lerItens();
    mostrarItens();
}

void ConfigPrt::verificarFiltro()
{
    // m_filtro holds the text last applied, so an idle tick runs no query. Combo changes also
    // query with m_filtro, so newly typed text still waits for the next tick.
    const QString texto = ui->lineEdit_filtrar->text();
    if (texto == m_filtro)
        return;
    m_filtro = texto;
    atualizarItens();
}

void ConfigPrt::on_comboBox_menu_activated(int index)
{
    m_idMenu = m_menus.index(index, 2).data().toInt();
    // setCurrentIndex does not emit activated, so the type and size handlers do not run and their
    // filters must be cleared by hand below. The search text is kept for the new menu.
    ui->comboBox_tamanho->setCurrentIndex(0);
    ui->comboBox_tipo->setCurrentIndex(0);
    m_filtroTipo.clear();
    m_filtroTamanho.clear();
    atualizarItens();
}

void ConfigPrt::on_comboBox_tipo_activated(int)
{
    m_filtroTipo = ui->comboBox_tipo->currentData().toString();
    atualizarItens();
}

void ConfigPrt::on_comboBox_tamanho_activated(int)
{
    m_filtroTamanho = ui->comboBox_tamanho->currentData().toString();
    atualizarItens();
}

// The Cupom bit is always included, so even with no box ticked an item keeps that sector.
int ConfigPrt::setoresMarcados() const
{
    return SetorPreparo::Cupom | (ui->checkBox_chapa->isChecked() ? SetorPreparo::Chapa : 0)
        | (ui->checkBox_cozinha->isChecked() ? SetorPreparo::Cozinha : 0)
        | (ui->checkBox_bebidas->isChecked() ? SetorPreparo::Bebidas : 0);
}

void ConfigPrt::gravado(bool ok)
{
    // Reloading before the message box, on failure too, puts what the database now holds behind
    // the message rather than the attempted change.
    atualizarItens();
    if (ok) {
        QMessageBox::information(this, kTituloCardapio, QStringLiteral("Itens gravados com sucesso!"));
    } else {
        qCWarning(lcImpressao) << "falha ao gravar setores dos itens";
        QMessageBox::critical(this, kTituloCardapio, Conexao::mensagemFalhaGravacao());
    }
}

void ConfigPrt::on_pushButton_impressora_clicked()
{
    if (m_itens.rowCount() == 0)
        return;
    const QModelIndexList selecao = ui->tableView_menu->selectionModel()->selectedIndexes();
    if (selecao.isEmpty()) {
        QMessageBox::information(this, kTituloCardapio,
                                 QStringLiteral("Selecione itens para configurar impressora"));
        return;
    }
    if (!confirmar(kTituloAlterar, QStringLiteral("Configurar itens selecionados?")))
        return;
    const int setores = setoresMarcados();
    QVariantList ids;
    QVariantList valores;
    // The selection lists cells, not rows: a row with three selected cells adds its id three
    // times, which just writes the same value again. The id comes from the model because its
    // column is hidden in the view.
    for (const QModelIndex &celula : selecao) {
        ids << m_itens.index(celula.row(), ColIdItem).data().toInt();
        valores << setores;
    }
    QSqlQuery query;
    query.prepare(QStringLiteral("update item set cean=:data where id_item=:id_item "));
    query.bindValue(QStringLiteral(":data"), valores);
    query.bindValue(QStringLiteral(":id_item"), ids);
    // execBatch pairs the two lists by position and runs one update per pair, so both must have
    // the same length.
    gravado(query.execBatch());
}

void ConfigPrt::on_pushButton_allitens_clicked()
{
    // Only checks that the current list shows something; it does not limit the update.
    if (m_itens.rowCount() == 0)
        return;
    if (!confirmar(kTituloAlterar,
                   QStringLiteral("ATENÇÃO ATENÇÃO!!!\n\nCONFIGURAR TODOS OS ITENS DO CARDAPIO?")))
        return;
    QSqlQuery query;
    // There is no where clause: items of other menus and those hidden by the filters are changed
    // too.
    query.prepare(QStringLiteral("update item set cean=:data"));
    query.bindValue(QStringLiteral(":data"), setoresMarcados());
    gravado(query.exec());
}
