// Stage lists of the order board: layouts, totals, the detail of the chosen
// order and the customer box.

#include "board/pedidos.h"
#include "ui_pedidos.h"

#include "board/registro.h"
#include "core/dinheiro.h"
#include "data/leituramodelo.h"
#include "data/queryutility_leiturapedidos.h"
#include "widgets/delegates.h"

#include <QMessageBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTableWidget>

namespace {

// Columns of QueryUtility::LerItensPedido read by the detail table.
enum : int {
    // The numbers are column positions, running from 0 for LinhaCodigo to 8 for LinhaFracao.
    // campo() reads by position, so this order must match the select list behind LerItensPedido; a
    // column inserted there shifts every value after it.
    LinhaCodigo = 0, LinhaTipoMenu, LinhaHora, LinhaQtde, LinhaNome, LinhaMenu, LinhaTamanho,
    LinhaObs, LinhaFracao
};
// MontaDetalhe gives a code, fraction and place in a group only to lines of this type; a line of
// another type shows just its name and menu.
const int kItemPrincipal = 1;   // TipoMenu "Menu"

// Reads the list again with the statement it was given, if any.
void reler(QSqlQueryModel *model)
{
    // Text and bound values both come from the query the model already holds, so a refresh repeats
    // the last filter unchanged. A model that was never given a statement is left untouched.
    const QSqlQuery atual = model->query();
    if (atual.lastQuery().isEmpty())
        return;
    QSqlQuery query;
    query.prepare(atual.lastQuery());
    const QMap<QString, QVariant> valores = atual.boundValues();
    // Values are bound again by placeholder name, because a freshly prepared query starts with
    // none bound.
    for (auto it = valores.cbegin(); it != valores.cend(); ++it)
        query.bindValue(it.key(), it.value());
    if (!executarNoModelo(query, model, false))
        qCWarning(lcPainel) << "releitura da lista falhou:" << query.lastError().text();
}

// A row or column outside the model gives an invalid index and so a null QVariant, which callers
// then see as 0 or as empty text.
QVariant campo(QAbstractItemModel *model, int linha, int coluna)
{
    return model->index(linha, coluna).data();
}

// Fills the row from column 0 on, and the table takes ownership of the items. The row must have
// been inserted first, since setItem does not add rows. MontaDetalhe passes five texts for seven
// columns, so columns 5 and 6 get no item.
void definirItens(QTableWidget *tabela, int linha, const QStringList &textos)
{
    for (int c = 0; c < textos.size(); ++c)
        tabela->setItem(linha, c, new QTableWidgetItem(textos.at(c)));
}

} // namespace

// Each stage is a single bit, not a running number. A combination such as 3, or any other value,
// gives nullptr, so a caller that cannot vouch for its status has to test the result.
QSqlQueryModel *Pedidos::modeloEtapa(int status) const
{
    switch (status) {
    case 1: return modelEntrada;
    case 2: return modelProducao;
    case 4: return modelProntos;
    case 8: return modelSaiu;
    case 16: return modelFinalizados;
    case 32: return modelCancelados;
    default: return nullptr;
    }
}

// Binds each stage to its model, its view and the title of the column that changes from stage to
// stage. A status outside the six does nothing. A model paired here with a view must also be the
// one used by that view's click handlers, which read the model directly by row.
void Pedidos::atualizarLista(int status)
{
    switch (status) {
    case 1: mostrapedidos(modelEntrada, ui->tableView_pedidos, QStringLiteral("Caixa"), 1); break;
    case 2: mostrapedidos(modelProducao, ui->tableView_preparo, QStringLiteral("Cozinha"), 2); break;
    case 4: mostrapedidos(modelProntos, ui->tableView_entrega, QStringLiteral("Entrega"), 4); break;
    case 8: mostrapedidos(modelSaiu, ui->tableView_final, QStringLiteral("Entrega"), 8); break;
    case 16:
        mostrapedidos(modelFinalizados, ui->tableView_acerto, QStringLiteral("Entregues"), 16);
        break;
    case 32:
        mostrapedidos(modelCancelados, ui->tableView_cancelado, QStringLiteral("Cancelados"), 32);
        break;
    default: break;
    }
}

// Reads again only the list it is given, but works out the totals from the finished and cancelled
// models on every call. After a refresh of another stage the totals therefore reflect the last
// time those two lists were read.
void Pedidos::mostrapedidos(QSqlQueryModel *model, QTableView *view, QString lista, int status)
{
    reler(model);
    // The finished and cancelled lists have an extra column at position 1, which moves discount,
    // delivery and total from 3, 4 and 5 to 4, 5 and 6. The wrong layout would put titles and
    // formats on the wrong data.
    if (status == 16 || status == 32)
        MontaTabelaAcerto(model, view, lista);
    else
        MontaTabelaPedidos(model, view, lista);

    // A QSqlQueryModel may fetch its rows in batches, and rowCount() then counts only those
    // fetched so far. The sums need the whole of both lists, whichever list was refreshed.
    lerTodasLinhas(modelFinalizados);
    lerTodasLinhas(modelCancelados);
    // Columns 4, 5 and 6 in the loops below are discount, delivery and total, as titled by
    // MontaTabelaAcerto.
    SomaDinheiro vendas, entregas, descontos, cancelados;
    for (int r = 0; r < modelFinalizados->rowCount(); ++r) {
        vendas += campo(modelFinalizados, r, 6).toDouble();
        entregas += campo(modelFinalizados, r, 5).toDouble();
        descontos += campo(modelFinalizados, r, 4).toDouble();
    }
    for (int r = 0; r < modelCancelados->rowCount(); ++r)
        cancelados += campo(modelCancelados, r, 6).toDouble();
    totalVendas = vendas.total();
    totalEntregas = entregas.total();
    totalDescontos = descontos.total();
    totalCancelados = cancelados.total();

    ui->label_descontos->setText(dinheiro(totalDescontos, QStringLiteral("R$ ")));
    ui->label_vendas->setText(dinheiro(totalVendas, QStringLiteral("R$ ")));
    ui->label_entregas->setText(dinheiro(totalEntregas, QStringLiteral("R$ ")));
    // Added up in whole cents to keep binary fractions out of the result: sales of 100.10,
    // deliveries of 5.00 and discounts of 2.05 give 10010 + 500 - 205 = 10305, shown as 103.05.
    // Cancelled orders have their own label and do not enter this sum.
    ui->label_total->setText(
        dinheiro(deCentavos(vendas.emCentavos() + entregas.emCentavos() - descontos.emCentavos()), QStringLiteral("R$ ")));
    ui->label_vendascanceladas->setText(dinheiro(totalCancelados, QStringLiteral("R$ ")));
}

// A Qt view does not own its column delegates, and the layouts create new ones at every refresh,
// so without this the old ones would pile up until the window closes. The parent test spares a
// delegate that does not belong to this window; new ones must therefore be created with this as
// parent.
void Pedidos::trocarDelegate(QTableView *view, int coluna, QAbstractItemDelegate *delegate)
{
    QAbstractItemDelegate *antigo = view->itemDelegateForColumn(coluna);
    view->setItemDelegateForColumn(coluna, delegate);
    // The new delegate is already in place here, so the view no longer points at the old one.
    // deleteLater() puts the deletion off until control is back in the event loop.
    if (antigo && antigo->parent() == this)
        antigo->deleteLater();
}

// Layout of the four working stages. The titles in the list cover columns 0 to 7 by position,
// lista being the title of column 1; column 10 is titled apart because 8 and 9 are skipped.
void Pedidos::MontaTabelaPedidos(QSqlQueryModel *model, QTableView *view, QString lista)
{
    const QStringList titulos = {QStringLiteral("Pedido"), lista, QStringLiteral("Bairro"),
                                 QStringLiteral("Desconto\n(R$)"), QStringLiteral("Entrega\n(R$)"),
                                 QStringLiteral("Total\n(R$)"), QStringLiteral("Pagamento"),
                                 QStringLiteral("Troco")};
    for (int c = 0; c < titulos.size(); ++c)
        model->setHeaderData(c, Qt::Horizontal, titulos.at(c));
    model->setHeaderData(10, Qt::Horizontal, QStringLiteral("Horário de\nEntrega"));
    // The model is attached before hiding and resizing, since both act on columns the view already
    // has.
    view->setModel(model);

    trocarDelegate(view, 0, new NumeroPedidoDelegate(this));
    for (int c : {3, 4, 5})
        trocarDelegate(view, c, new NumberFormatDelegate(this));
    trocarDelegate(view, 6, new ModoPagtoDelegate(this));
    trocarDelegate(view, 8, new TimeFormatDelegate(this));
    trocarDelegate(view, 10, new ColorDelegate(this, 8, 10));

    // Hidden columns remain in the model, so delegates and campo() can still read them.
    for (int c : {7, 8, 9})
        view->setColumnHidden(c, true);
    for (int c : {0, 1, 3, 4, 5, 6, 7, 10})
        view->resizeColumnToContents(c);
    // A fifth of the window's width, not of the view's: a window 1000 pixels wide gives this
    // column 200.
    view->setColumnWidth(2, width() / 5);
}

// Layout of the finished and cancelled lists. Titles are paired with their column numbers because
// 9 and 10 have none. Here lista titles column 2, as column 1 holds the entry, and the totals in
// mostrapedidos depend on the same positions.
void Pedidos::MontaTabelaAcerto(QSqlQueryModel *model, QTableView *view, QString lista)
{
    const QList<QPair<int, QString>> titulos = {
        {0, QStringLiteral("Pedido")}, {1, QStringLiteral("Entrada")}, {2, lista},
        {3, QStringLiteral("Bairro")}, {4, QStringLiteral("Desconto\n(R$)")},
        {5, QStringLiteral("Entrega\n(R$)")}, {6, QStringLiteral("Total\n(R$)")},
        {7, QStringLiteral("Pagamento")}, {8, QStringLiteral("Troco")},
        {11, QStringLiteral("Horário de\nEntrega")}, {12, QStringLiteral("Gerente")}};
    for (const auto &t : titulos)
        model->setHeaderData(t.first, Qt::Horizontal, t.second);
    view->setModel(model);

    trocarDelegate(view, 0, new NumeroPedidoDelegate(this));
    for (int c : {4, 5, 6, 8})
        trocarDelegate(view, c, new NumberFormatDelegate(this));
    trocarDelegate(view, 7, new ModoPagtoDelegate(this));
    trocarDelegate(view, 11, new ColorDelegate(this, 9, 11));

    for (int c : {3, 8, 9, 10, 11})
        view->setColumnHidden(c, true);
    view->setWordWrap(true);
}

// Writes one table row for each line of the model, in the same order, so row i means the same line
// in both. Only the time of the last main line is remembered, so the flavours of one item must
// arrive one after another to be grouped.
void Pedidos::MontaDetalhe(QTableWidget *tabela, QSqlQueryModel *linhas)
{
    // clear() also removes the header texts, so they are set again on each call, once the column
    // count is known.
    tabela->clear();
    tabela->setRowCount(0);
    tabela->setColumnCount(7);
    tabela->setHorizontalHeaderLabels({QStringLiteral("Qde"), QStringLiteral("ID"),
                                       QStringLiteral("Item"), QStringLiteral("Tipo"),
                                       QStringLiteral("Tamanho"), QString(), QString()});
    lerTodasLinhas(linhas);

    // Main lines entered at the same moment are the flavours of one item.
    int grupo = 0;
    qint64 horaGrupo = 0;
    for (int i = 0; i < linhas->rowCount(); ++i) {
        tabela->insertRow(i);
        // Counted up on every line and put back to 1 when a main line brings a new time. Main
        // lines at times 100, 100 and 105 get 1, 2 and 1: the second is a further flavour of the
        // first, and the third starts another item.
        ++grupo;
        const QString nome = campo(linhas, i, LinhaNome).toString();
        // An extra leaves before the time is compared, so it neither opens a group nor ends one. A
        // main line that follows it with the same time still counts as a flavour of the item
        // above.
        if (campo(linhas, i, LinhaTipoMenu).toInt() != kItemPrincipal) {
            definirItens(tabela, i, {QString(), QString(), nome,
                                     campo(linhas, i, LinhaMenu).toString(), QString()});
            continue;
        }
        const qint64 hora = campo(linhas, i, LinhaHora).toLongLong();
        if (hora != horaGrupo) {
            grupo = 1;
            horaGrupo = hora;
        }
        const int fracao = campo(linhas, i, LinhaFracao).toInt();
        // A fraction of 2 with the name "Calabresa" gives "1/2 Calabresa"; 0 or 1 leaves the name
        // alone. Passing both texts to one arg() call replaces them in a single pass, so a percent
        // sign followed by a digit inside the name is not taken for a placeholder.
        const QString item = fracao >= 2
            ? QStringLiteral("1/%1 %2").arg(QString::number(fracao), nome) : nome;
        const QString codigo = campo(linhas, i, LinhaCodigo).toString();
        // Only the first flavour shows quantity, note and size, so one item is not read as
        // several. The note goes in brackets under "Tipo", the column where extras show their
        // menu.
        if (grupo == 1) {
            const QString obs = campo(linhas, i, LinhaObs).toString();
            definirItens(tabela, i, {campo(linhas, i, LinhaQtde).toString(), codigo, item,
                                     obs.isEmpty() ? QString() : QStringLiteral("(%1)").arg(obs),
                                     campo(linhas, i, LinhaTamanho).toString()});
        } else {
            definirItens(tabela, i, {QString(), codigo, item, QString(), QString()});
        }
    }

    tabela->resizeRowsToContents();
    for (int c : {0, 1, 3, 4})
        tabela->resizeColumnToContents(c);
    tabela->setColumnWidth(2, width() / 3);
}

// The titles go along with the rows and come back with the next MontaDetalhe. The column count is
// kept.
void Pedidos::LimpaDetalhe(QTableWidget *tabela)
{
    tabela->clear();
    tabela->setRowCount(0);
    tabela->clearContents();
}

// linha is a row of lista itself. That works because the views show these models directly, with no
// sorting proxy between them.
void Pedidos::MostraCliente(int linha, QSqlQueryModel *lista)
{
    const int idPedido = campo(lista, linha, 0).toInt();
    // Inner joins: an order with no matching address or customer gives no row. Each valor() is
    // then empty, and the box opens with its labels only.
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select cliente.nome, cliente.fone, cliente.celular, "
        "       endereco.rua, endereco.numero, endereco.bairro, endereco.cidade from pedido "
        "inner join endereco on pedido.id_endereco=endereco.id_endereco "
        "inner join cliente  on endereco.id_cliente=cliente.id_cliente "
        "where pedido.id_pedido=:pedido"));
    query.bindValue(QStringLiteral(":pedido"), idPedido);
    QSqlQueryModel cliente;
    executarNoModelo(query, &cliente, false, "MostraCliente");
    auto valor = [&cliente](int coluna) { return campo(&cliente, 0, coluna).toString(); };
    // One arg() call with all seven texts replaces them in a single pass, so a stored name or
    // street that contains something like "%5" is shown as it is.
    const QString texto = QStringLiteral("%1\nFone: %2 Celular: %3\n%4, %5\nBairro:%6-%7")
                              .arg(valor(0), valor(1), valor(2), valor(3), valor(4), valor(5),
                                   valor(6));
    QMessageBox::information(this, QStringLiteral("Cliente"), texto);
}

// Common path of the five click handlers: the lines are read into the stage's own model and then
// laid out in that stage's table. Separate models keep the detail of one stage in place while
// another is being read.
void Pedidos::mostrarItens(int idPedido, QSqlQueryModel *itens, QTableWidget *tabela)
{
    QueryUtility::LerItensPedido(idPedido, itens);
    MontaDetalhe(tabela, itens);
}

// Besides the stage's own id, a click sets idPedidoAtual, which four of the stages share: it holds
// the order clicked last on any of them, while each stage keeps its own choice.
void Pedidos::on_tableView_pedidos_clicked(const QModelIndex &index)
{
    if (ui->tableView_pedidos->model()->rowCount() == 0)
        return;
    idPedidoEntrada = campo(modelEntrada, index.row(), 0).toInt();
    idPedidoAtual = idPedidoEntrada;
    pedidoEntradaEscolhido = true;
    mostrarItens(idPedidoEntrada, modelItensEntrada, ui->tableWidget_detalhe);
}

void Pedidos::on_tableView_preparo_clicked(const QModelIndex &index)
{
    idPedidoProducao = campo(modelProducao, index.row(), 0).toInt();
    idPedidoAtual = idPedidoProducao;
    mostrarItens(idPedidoProducao, modelItensProducao, ui->tableWidget_preparo);
}

void Pedidos::on_tableView_entrega_clicked(const QModelIndex &index)
{
    idPedidoProntos = campo(modelProntos, index.row(), 0).toInt();
    idPedidoAtual = idPedidoProntos;
    mostrarItens(idPedidoProntos, modelItensProntos, ui->tableWidget_entrega);
}

void Pedidos::on_tableView_final_clicked(const QModelIndex &index)
{
    idPedidoSaiu = campo(modelSaiu, index.row(), 0).toInt();
    idPedidoAtual = idPedidoSaiu;
    mostrarItens(idPedidoSaiu, modelItensSaiu, ui->tableWidget_final);
}

// Stores no id, so idPedidoAtual still names the order last clicked in one of the other lists.
void Pedidos::on_tableView_cancelado_clicked(const QModelIndex &index)
{
    mostrarItens(campo(modelCancelados, index.row(), 0).toInt(), modelItensCancelados,
                 ui->tableWidget_cancelado);
}

// Qt sends clicked before doubleClicked, so the order's lines are already loaded when the customer
// box opens. The same holds for the other stages' double clicks below.
void Pedidos::on_tableView_pedidos_doubleClicked(const QModelIndex &index)
{
    MostraCliente(index.row(), modelEntrada);
}

void Pedidos::on_tableView_preparo_doubleClicked(const QModelIndex &index)
{
    MostraCliente(index.row(), modelProducao);
}

void Pedidos::on_tableView_entrega_doubleClicked(const QModelIndex &index)
{
    MostraCliente(index.row(), modelProntos);
}

void Pedidos::on_tableView_final_doubleClicked(const QModelIndex &index)
{
    MostraCliente(index.row(), modelSaiu);
}

void Pedidos::on_tableView_entrega_activated(const QModelIndex &)
{
}

void Pedidos::on_tableView_final_activated(const QModelIndex &)
{
}

// Keeps the data attached to the entry, not its visible text, and refreshes nothing.
// comboBox_cozinha_2 writes the same member, so the box used last decides.
void Pedidos::on_comboBox_cozinha_activated(const QString &)
{
    usuarioCozinha = ui->comboBox_cozinha->currentData().toString();
}

// The detail is emptied after the refresh because it showed an order chosen before it.
void Pedidos::on_comboBox_cozinha_2_activated(const QString &)
{
    usuarioCozinha = ui->comboBox_cozinha_2->currentData().toString();
    atualizarLista(2);
    LimpaDetalhe(ui->tableWidget_preparo);
}

void Pedidos::on_comboBox_entrega_activated(const QString &)
{
    entregador = ui->comboBox_entrega->currentData().toString();
    atualizarLista(4);
}

void Pedidos::on_comboBox_final_activated(const QString &)
{
    // setCurrentIndex() does not emit activated, which only a choice by the user does, so
    // resetting these boxes does not run on_comboBox_pagamento_activated and read the list an
    // extra time.
    ui->comboBox_finalentrada->setCurrentIndex(0);
    ui->comboBox_pagamento->setCurrentIndex(0);
    escolhaFinal = ui->comboBox_final->currentData().toString();
    atualizarLista(16);
    LimpaDetalhe(ui->tableWidget_final);
}

void Pedidos::on_comboBox_pagamento_activated(const QString &)
{
    atualizarLista(16);
}
