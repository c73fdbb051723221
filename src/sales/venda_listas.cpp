// Order lists of the Delivery/Retirada and Diários tabs, the detail of a
// chosen order and the open-account selection total ("Visualizar Pedido" and
// the printing of listed orders: venda_listas_impressao.cpp).

#include "sales/venda.h"
#include "ui_venda.h"

#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "data/conexao.h"
#include "data/queryutility_analise.h"
#include "data/queryutility_impressao.h"
#include "data/queryutility_leiturapedidos.h"
#include "orders/itenspedido.h"
#include "orders/showorder.h"
#include "orders/textospedido.h"
#include "printing/saidaimpressao.h"
#include "sales/registro.h"
#include "widgets/delegates.h"
#include "widgets/selecaotabela.h"

#include <QItemSelectionModel>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStandardItemModel>

namespace {

// Columns of QueryUtility::LerPedidos read here.
enum ColunaPedidos {
    // The values are column positions in the LerPedidos result: a column added or moved there has
    // to be followed here, and also in the bare numbers used for titles, delegates and hidden
    // columns.
    pId = 0,
    pStatus = 1,
    pUserEntrega = 4,
    pHorario = 8,
    pNickname = 18,
    pCorrelationId = 20,
    pObsFinal = 21
};

// Diários has no status filter of its own, so both its list and its totals pass this value.
const int kTodosStatus = 32767;

const QString kFormatoData = QStringLiteral("dd/MM/yyyy");

// Call it after the query has filled the model: setHeaderData refuses a section the model does not
// have yet. Clearing a model drops its titles too, so each refresh sets them again.
void cabecalhosPedidos(QSqlQueryModel *m, bool diarios)
{
    const char *titulos[] = {
        "Pedido", "Status", "Entrada", "Caixa", "Entregador", "Valor\n(R$)", "Entrega\n(R$)",
        "Horário de\nEntrega", "Horário do\nPedido", "Limite para\nEntrega", "Cliente", "Bairro",
        "Pagamento\ncom (R$)", "Desconto\n(R$)", "Pagamento", "Embalagem"};
    // The bound is the number of titles above, and a title's position is its column; adding a
    // title means raising the bound.
    for (int c = 0; c < 16; ++c)
        m->setHeaderData(c, Qt::Horizontal, QString::fromUtf8(titulos[c]));
    if (diarios) {
        // Comes after the loop because it replaces the title that the loop gave to the same
        // column.
        if (gTipoLoja == 1)
            m->setHeaderData(pHorario, Qt::Horizontal, QStringLiteral("Data da\nVenda"));
        // The same column as pCorrelationId, which the Delivery list hides but still reads when a
        // row is clicked.
        m->setHeaderData(20, Qt::Horizontal, QStringLiteral("Pedido\nOnline"));
        m->setHeaderData(24, Qt::Horizontal, QStringLiteral("Pessoas/Mesa"));
        m->setHeaderData(30, Qt::Horizontal, QStringLiteral("Taxa de\nServiços (R$)"));
    }
    m->setHeaderData(25, Qt::Horizontal, QStringLiteral("Voucher\n(R$)"));
    m->setHeaderData(26, Qt::Horizontal, QStringLiteral("Destino"));
    m->setHeaderData(27, Qt::Horizontal, QStringLiteral("iFood\n(R$)"));
    m->setHeaderData(28, Qt::Horizontal, QStringLiteral("Loja\n(R$)"));
}

void ocultarColunas(QTableView *tabela, std::initializer_list<int> colunas)
{
    for (int c : colunas)
        tabela->hideColumn(c);
}

// The amounts read as numbers, after the list's own columns: never shown.
void ocultarValores(QTableView *tabela)
{
    for (int c = QueryUtility::ColTotalValor; c < QueryUtility::ColunasLerPedidos; ++c)
        tabela->hideColumn(c);
}

// Pads on the left to ten characters so that the amounts line up at the right: a text of six
// characters gets four spaces, and one longer than ten is kept whole.
QString textoTotalDelivery(double valor)
{
    return dinheiro(valor).rightJustified(10);
}

QString textoTotalDiarios(double valor)
{
    return dinheiro(valor, QStringLiteral("R$"));
}

// What the day's money holds beyond the orders' values: the fees paid with
// them, less what the day's sales did not bring in that day, plus what came
// in that day for sales of other days; named beside the values' total, empty
// when there is nothing.
QString textoAlemDosValores(const QueryUtility::TotaisPedidos &t)
{
    QStringList partes;
    // The sign tells how a positive amount enters the day's money, so it has to match the sign the
    // same field has in totaisFinalizados[3].
    const struct {
        const char *sinal;
        QString nome;
        double valor;
    } parcelas[] = {{"+", QStringLiteral("Entregas"), t.entregas},
                    {"+", QStringLiteral("Serviços"), t.servicos},
                    {"+", QStringLiteral("Couvert"), t.couverts},
                    {"-", QStringLiteral("Não recebido no dia"), t.aReceber},
                    {"+", QStringLiteral("Recebido de outros dias"), t.recebidoContas}};
    // A line below zero (money given back for another day's sale) shows
    // with the other sign.
    for (const auto &p : parcelas)
        if (centavos(p.valor) != 0) {
            // Worked out for the four cases: a "+" line of 12 stays "+", a "+" line of -12 turns
            // to "-", a "-" line of 30 stays "-", and a "-" line of -30 turns to "+". The amount
            // itself is printed without its sign, so the two never show together.
            const bool negativo = centavos(p.valor) < 0;
            const QLatin1String sinal(negativo == (*p.sinal == '+') ? "-" : "+");
            partes << QStringLiteral("%1 %2 %3")
                          .arg(sinal, p.nome, textoTotalDiarios(qAbs(p.valor)));
        }
    // With no line to name, the join gives an empty text, and the caller hides the label on that.
    return partes.join(QLatin1Char(' '));
}

// What is still owed on an open-account order, as its bill showed it.
double saldoContaAberta(int idPedido)
{
    QSqlQuery query;
    // Only the expression for the debt is put into the SQL text, and it comes from QueryUtility;
    // the order's number is bound.
    query.prepare(QStringLiteral("select %1 from pedido where id_pedido=:id")
                      .arg(QueryUtility::devidoNaConta()));
    query.bindValue(QStringLiteral(":id"), idPedido);
    // An error and an order that is not found end alike: a line in the log and 0, so a selection's
    // sum goes on without that order.
    if (!query.exec() || !query.next()) {
        qCWarning(lcVendas) << "saldoContaAberta" << idPedido << query.lastError().text();
        return 0;
    }
    return query.value(0).toDouble();
}

} // namespace

void Venda::LimparListas()
{
    // A model without rows is left untouched. The list includes modelPedidos, so a refresh of
    // Diários also empties the Delivery list, just as a Delivery refresh empties modelFinalizados.
    for (QSqlQueryModel *m : {modelPedidos, modelFinalizados, modelConsignados, modelCarne})
        if (m->rowCount() > 0)
            m->clear();
}

// ---- Delivery/Retirada ----

void Venda::on_pushButton_buscapedido_clicked()
{
    modelFinalizados->clear();
    const QString procura = ui->lineEdit_buscapedido->text();
    // A typed search goes through the orders of the interval whatever the filters said, so they
    // return to their first entry before being read below. setCurrentIndex does not send the
    // activated signal; if it did, the filter slots would erase the text and start this refresh
    // again.
    if (!procura.isEmpty()) {
        for (QComboBox *c : {ui->comboBox_filtrostatus, ui->comboBox_filtroentregador,
                             ui->comboBox_pagamento, ui->comboBox_caixa})
            c->setCurrentIndex(0);
    }
    ui->label_intervalo->setText(QStringLiteral("%1 até %2").arg(
        dataInicio.toString(QStringLiteral("dd/MM/yy")), dataFim.toString(QStringLiteral("dd/MM/yy"))));

    const int status = ui->comboBox_filtrostatus->currentData().toInt();
    const QString caixa = ui->comboBox_caixa->currentData().toString();
    const QString entregador = ui->comboBox_filtroentregador->currentData().toString();
    const int pagto = ui->comboBox_pagamento->currentData().toInt();
    const qint64 inicio = dataInicio.toSecsSinceEpoch();
    const qint64 fim = dataFim.toSecsSinceEpoch();
    // The list and the totals further down must get the same filters and interval, or the labels
    // would add up other orders than those listed.
    QueryUtility::LerPedidos(status, QString(), caixa, entregador, procura, pagto, inicio, fim,
                             modelPedidos, true);

    cabecalhosPedidos(modelPedidos, false);
    QTableView *tabela = ui->tableView_buscapedido;
    tabela->setModel(modelPedidos);
    tabela->setWordWrap(true);
    // Installed once per window. The view does not own its delegates and their parent is the
    // window, so a new set at each refresh would pile up until it closes.
    if (!delegatesDelivery) {
        delegatesDelivery = true;
        // The delegate for the whole table; in the columns that get one of their own below, that
        // one takes its place.
        tabela->setItemDelegate(new ColorDelegate(this, 8, 9));
        tabela->setItemDelegateForColumn(0, new NumeroPedidoDelegate(this));
        tabela->setItemDelegateForColumn(1, new StatusFormatDelegate(this));
        tabela->setItemDelegateForColumn(8, new FormatHourColumn(this));
        tabela->setItemDelegateForColumn(9, new FormatHourColumn(this));
        tabela->setItemDelegateForColumn(14, new ModoPagtoDelegate(this));
        tabela->setItemDelegateForColumn(15, new EmbalagemColumDelegate(this));
    }
    // Hidden columns keep their data: the click slot still reads pCorrelationId from column 20.
    ocultarColunas(tabela, {11, 12, 16, 17, 18, 19, 20, 21, 22, 23, 24, 29, 30, 31});
    ocultarValores(tabela);

    // The list is new, so no order of it has been chosen yet.
    idPedidoDelivery = 0;
    // Every order of the filter counts, not only the rows the list shows.
    const QueryUtility::TotaisPedidos t = QueryUtility::LerTotaisPedidos(
        status, QString(), caixa, entregador, procura, pagto, inicio, fim, true);
    // Positions: 0 discounts, 1 delivery fees, 2 order values, 3 the net sum. With values of 200,
    // fees of 15 and discounts of 10, the last one is 205.
    totaisPedidos[0] = t.descontos;
    totaisPedidos[1] = t.entregas;
    totaisPedidos[2] = t.valores;
    totaisPedidos[3] = t.entregas + t.valores - t.descontos;
    ui->label_totaldesconto->setText(dinheiro(totaisPedidos[0]));
    ui->label_totalentrega->setText(textoTotalDelivery(totaisPedidos[1]));
    ui->label_totalvalor->setText(textoTotalDelivery(totaisPedidos[2]));
    ui->label_totalpedidos->setText(textoTotalDelivery(totaisPedidos[3]));
}

// Used by the filter and date slots. With the search text gone, the refresh skips its reset of the
// filters, so the one the user has just chosen holds.
void Venda::recarregarDelivery()
{
    ui->lineEdit_buscapedido->clear();
    on_pushButton_buscapedido_clicked();
}

void Venda::on_comboBox_filtrostatus_activated(const QString &)
{
    recarregarDelivery();
}

void Venda::on_comboBox_caixa_activated(const QString &)
{
    recarregarDelivery();
}

void Venda::on_comboBox_filtroentregador_activated(const QString &)
{
    recarregarDelivery();
}

void Venda::on_comboBox_pagamento_activated(const QString &)
{
    recarregarDelivery();
}

// Changes the interval only and keeps the chosen filters. The fields are set before the reload,
// which reads them and not the button texts.
void Venda::on_pushButton_hoje_clicked()
{
    const QDate hoje = Relogio::agora().date();
    dataInicio = QDateTime(hoje, QTime(0, 0, 0));
    dataFim = QDateTime(hoje.addDays(1), QTime(23, 59, 59));
    ui->pushButton_inicio->setText(QStringLiteral("Início: ") + dataInicio.toString(kFormatoData));
    ui->pushButton_inicio_2->setText(QStringLiteral("Final: ") + dataFim.toString(kFormatoData));
    recarregarDelivery();
}

void Venda::on_calendarWidget_delivery_clicked(const QDate &)
{
    // Unlike the filter slots above, this one drops the filters first, so the list shows the
    // interval's orders unfiltered.
    for (QComboBox *c : {ui->comboBox_filtrostatus, ui->comboBox_filtroentregador,
                         ui->comboBox_pagamento, ui->comboBox_caixa})
        c->setCurrentIndex(0);
    recarregarDelivery();
}

void Venda::on_tableView_buscapedido_activated(const QModelIndex &)
{
}

void Venda::on_tableView_buscapedido_clicked(const QModelIndex &index)
{
    // Guards against a click on a list that a refresh of Diários has emptied.
    if (modelPedidos->rowCount() == 0)
        return;
    // Goes by the row and not the clicked cell, so any column chooses the order. The id and the
    // correlation id are kept together and must belong to the same row.
    idPedidoDelivery = modelPedidos->index(index.row(), pId).data().toInt();
    correlationidDelivery = modelPedidos->index(index.row(), pCorrelationId).data().toString();
    mostrarDetalhePedido(idPedidoDelivery, modelDetalheDelivery, ui->tableView_detalheDelivery);
}

void Venda::on_tableView_buscapedido_doubleClicked(const QModelIndex &index)
{
    abrirPedido(index, modelPedidos, ui->tableView_buscapedido, prtDelivery, prtDeliveryComanda);
}

// ---- Diários ----

void Venda::on_pushButton_atualfinalizados_clicked()
{
    const QString entrada = ui->comboBox_entradafinal->currentData().toString();
    const QString caixa = ui->comboBox_caixa_final->currentData().toString();
    const QString entregador = ui->comboBox_filtroentregador_final->currentData().toString();
    const int pagto = ui->comboBox_pagamento_final->currentData().toInt();
    const QString filtro = ui->lineEdit_filtrardiarios->text();

    // The old lists go before the new query, so a failed read cannot leave the previous day's rows
    // on the screen.
    LimparListas();
    // A start of 0 means no first day, as on_pushButton_okdiarios_clicked sets it for retail, so
    // there is no date to show.
    if (inicioDia == 0)
        ui->label_inicio->clear();
    QueryUtility::LerPedidos(kTodosStatus, entrada, caixa, entregador, filtro, pagto, inicioDia,
                             fimDia, modelFinalizados, false);
    const QueryUtility::TotaisPedidos t = QueryUtility::LerTotaisPedidos(
        kTodosStatus, entrada, caixa, entregador, filtro, pagto, inicioDia, fimDia, false);
    // Either read failing is enough: a list without its totals, or totals without their list,
    // would mislead just as much.
    if (modelFinalizados->lastError().isValid() || !t.lido) {
        // An empty list and zero totals would read as a day without sales.
        modelFinalizados->clear();
        for (QLabel *l : {ui->label_finaltotaldesconto, ui->label_finaltotalentrega,
                          ui->label_finaltotalvalor, ui->label_finaltotalpedidos,
                          ui->label_finaltaxaservico, ui->label_couvert, ui->label_total,
                          ui->label_entregasdia,
                          ui->label_ticketMedioFone, ui->label_ticketMedioMesa})
            l->clear();
        QMessageBox::critical(this, QStringLiteral("Diários"),
                              Conexao::textoErroLeitura(QStringLiteral("os pedidos")));
        return;
    }
    totaisFinalizados[0] = t.descontos;
    totaisFinalizados[1] = t.entregas;
    totaisFinalizados[2] = t.valores;
    // The total is the day's money: the service fees and cover charges,
    // shown beside it, are part of it; so are the lines of sales on credit.
    totaisFinalizados[3] = t.entregas + t.valores - t.descontos + t.servicos + t.couverts
                           - t.aReceber + t.recebidoContas;
    totaisFinalizados[4] = t.couverts;

    cabecalhosPedidos(modelFinalizados, true);
    QTableView *tabela = ui->tableView_finalizados;
    tabela->setModel(modelFinalizados);
    tabela->setWordWrap(true);
    // Once per window, as in the Delivery list. The choice by gTipoLoja is therefore made at the
    // first refresh that succeeds and is not looked at again.
    if (!delegatesDiarios) {
        delegatesDiarios = true;
        if (gTipoLoja == 0)
            tabela->setItemDelegateForColumn(0, new NumeroPedidoDelegate(this));
        tabela->setItemDelegateForColumn(1, new StatusFormatDelegate(this));
        // A retail list can span many days, so column 8 shows the date; the other stores list one
        // day and show the hour.
        if (gTipoLoja == 1)
            tabela->setItemDelegateForColumn(8, new DateFormatDelegate(this));
        else
            tabela->setItemDelegateForColumn(8, new FormatHourColumn(this));
        tabela->setItemDelegateForColumn(9, new FormatHourColumn(this));
        tabela->setItemDelegateForColumn(6, new NumberFormatDelegate(this));
        tabela->setItemDelegateForColumn(14, new ModoPagtoDelegate(this));
        tabela->setItemDelegateForColumn(15, new EmbalagemColumDelegate(this));
    }
    ocultarColunas(tabela, {11, 12, 16, 17, 18, 19, 21, 22, 23, 29, 31});
    // Retail hides these on top of the common ones, among them the delivery, table and service fee
    // columns.
    if (gTipoLoja == 1)
        ocultarColunas(tabela, {4, 6, 7, 9, 15, 24, 27, 30});
    ocultarValores(tabela);
    // Comes after the delegates and the hiding, since the widths are measured on the text as the
    // delegates draw it.
    tabela->resizeColumnsToContents();

    ui->label_finaltotaldesconto->setText(textoTotalDiarios(totaisFinalizados[0]));
    ui->label_finaltotalentrega->setText(textoTotalDiarios(totaisFinalizados[1]));
    ui->label_finaltotalvalor->setText(textoTotalDiarios(totaisFinalizados[2]));
    ui->label_finaltotalpedidos->setText(textoTotalDiarios(totaisFinalizados[3]));
    ui->label_finaltaxaservico->setText(textoTotalDiarios(t.servicos));
    ui->label_couvert->setText(textoTotalDiarios(totaisFinalizados[4]));
    // Shows the orders' values alone, not the day's money held in position 3; the line set next
    // accounts for the difference, apart from discounts.
    ui->label_total->setText(textoTotalDiarios(totaisFinalizados[2]));
    // The day's total leaves the delivery fees, service fees and cover
    // charges out while the cash session counts what was paid, all of them
    // included: they are named beside it.
    const QString alem = textoAlemDosValores(t);
    ui->label_entregasdia->setText(alem);
    ui->label_entregasdia->setVisible(!alem.isEmpty());
    // The average per phone order: 300 over 12 orders gives 25, and a day without such orders
    // gives 0 instead of a division by zero. The table average goes by people: 240 over 8 gives
    // 30, but with no people counted it shows 240.
    const double ticketFone = t.pedidosFone > 0 ? t.valoresFone / t.pedidosFone : 0;
    // Tables without a people count show their value undivided.
    const double ticketMesa = t.pessoasMesa > 0 ? t.valoresMesa / t.pessoasMesa : t.valoresMesa;
    ui->label_ticketMedioFone->setText(textoTotalDiarios(ticketFone));
    ui->label_ticketMedioMesa->setText(textoTotalDiarios(ticketMesa));
}

void Venda::on_comboBox_caixa_final_activated(const QString &)
{
    on_pushButton_atualfinalizados_clicked();
}

void Venda::on_comboBox_filtroentregador_final_activated(const QString &)
{
    on_pushButton_atualfinalizados_clicked();
}

void Venda::on_comboBox_pagamento_final_activated(const QString &)
{
    on_pushButton_atualfinalizados_clicked();
}

void Venda::on_comboBox_entradafinal_activated(const QString &)
{
    on_pushButton_atualfinalizados_clicked();
}

void Venda::on_calendarWidget_final_clicked(const QDate &date)
{
    // An old search text would narrow the new day, so it goes before the refresh.
    ui->lineEdit_filtrardiarios->clear();
    // One calendar day, both ends included, in seconds since the epoch. layoutAlimentacao calls
    // this slot for today, which also gives both limits their first values there.
    inicioDia = QDateTime(date, QTime(0, 0, 0)).toSecsSinceEpoch();
    fimDia = QDateTime(date, QTime(23, 59, 59)).toSecsSinceEpoch();
    ui->label_inicio->setText(QStringLiteral("Data: ") + date.toString(kFormatoData));
    on_pushButton_atualfinalizados_clicked();
}

void Venda::on_pushButton_okdiarios_clicked()
{
    for (QComboBox *c : {ui->comboBox_entradafinal, ui->comboBox_caixa_final,
                         ui->comboBox_filtroentregador_final, ui->comboBox_pagamento_final})
        c->setCurrentIndex(0);
    // Retail drops the first day, so the list reaches back to the beginning, while fimDia still
    // ends it at the last day chosen. Other stores keep their day and lose only the filters.
    if (gTipoLoja == 1)
        inicioDia = 0;
    ui->label_inicio->clear();
    on_pushButton_atualfinalizados_clicked();
}

void Venda::on_tableView_finalizados_clicked(const QModelIndex &index)
{
    // The list may be empty after a Delivery refresh or a failed read; the order chosen before
    // then stays as it was.
    if (modelFinalizados->rowCount() == 0)
        return;
    idPedidoFinalizado = modelFinalizados->index(index.row(), pId).data().toInt();
    mostrarDetalhePedido(idPedidoFinalizado, modelDetalheFinalizado,
                         ui->tableView_detalhefinalizados);
}

void Venda::on_tableView_finalizados_doubleClicked(const QModelIndex &index)
{
    abrirPedido(index, modelFinalizados, ui->tableView_finalizados, prtDiarios, prtDiariosComanda);
}

// ---- Detail and the order dialog ----

void Venda::mostrarDetalhePedido(int idPedido, QSqlQueryModel *itens, QTableView *tabela)
{
    // The items are read first, then laid out in a grid built for the view; the query model itself
    // is never shown, which is why limparDetalhePedido has to empty both.
    QueryUtility::LerItensPedido(idPedido, itens);
    auto *grade = new QStandardItemModel(0, 5, this);
    montaDetalhePedido(itens, grade);
    // Taken before setModel, which replaces the old model without deleting it; otherwise each
    // click would leave one more grid alive until the window closes.
    QAbstractItemModel *anterior = tabela->model();
    tabela->setModel(grade);
    // The grid of the previous click is ours; a list model never is.
    if (qobject_cast<QStandardItemModel *>(anterior) && anterior->parent() == this)
        anterior->deleteLater();
}

// Empties the items and the grid's rows but leaves the grid in place with its columns. Before the
// first click the view has no such grid, the cast gives null and only the items are cleared.
void Venda::limparDetalhePedido(QSqlQueryModel *itens, QTableView *tabela)
{
    itens->clear();
    if (auto *grade = qobject_cast<QStandardItemModel *>(tabela->model()))
        grade->removeRows(0, grade->rowCount());
}

// Shared by both lists. Which tab the order came from is told by comparing the model's pointer
// with modelPedidos, so callers must pass the window's own model and not a copy or a proxy.
void Venda::abrirPedido(const QModelIndex &index, QSqlQueryModel *model, QTableView *tabela,
                        const QString &prt, const QString &prt2)
{
    if (celulasSelecionadas(tabela) == 0) {
        QMessageBox::information(this, QStringLiteral("Pedidos para Entrega"),
                                 QStringLiteral("Selecione um pedido!"));
        return;
    }
    // Declared outside the block so that the answer outlives the dialog, which is destroyed before
    // the lists are read again.
    bool alterado = false;
    {
        ShowOrder pedido;
        pedido.setPaginaImpressoras(model == modelPedidos ? QStringLiteral("Delivery")
                                                          : QStringLiteral("Diários"));
        pedido.IniciarTela(login, index, model, prt, prt2, bot);
        // Returns when the dialog is closed; only then does getAlterado give the final answer.
        pedido.exec();
        alterado = pedido.getAlterado();
    }
    // An untouched order leaves the list, its selection and the detail as they are.
    if (!alterado)
        return;
    // The list the order came from is read again, with its totals.
    if (model == modelPedidos) {
        // Calls the refresh directly and not recarregarDelivery, so the search text survives. The
        // detail is emptied because the changed order may have other items now, or may no longer
        // match the filter.
        on_pushButton_buscapedido_clicked();
        limparDetalhePedido(modelDetalheDelivery, ui->tableView_detalheDelivery);
    } else {
        on_pushButton_atualfinalizados_clicked();
        limparDetalhePedido(modelDetalheFinalizado, ui->tableView_detalhefinalizados);
    }
}

// ---- Open accounts ----

void Venda::on_tableView_pedabertos_clicked(const QModelIndex &index)
{
    if (modelPedidosAberto->rowCount() == 0)
        return;
    // Sets the order whose detail is shown; the total of the selection is kept apart from it, in
    // somarSelecaoAberto.
    idPedidoAberto = modelPedidosAberto->index(index.row(), pId).data().toInt();
    mostrarDetalhePedido(idPedidoAberto, modelDetalheAberto, ui->tableView_aberto);
}

void Venda::on_tableView_pedabertos_pressed(const QModelIndex &)
{
    // The view updates its selection before it sends this signal, so the sum already counts the
    // cell just pressed.
    somarSelecaoAberto();
}

void Venda::somarSelecaoAberto()
{
    valorSelecaoAberto = 0;
    if (modelPedidosAberto->rowCount() == 0)
        return;
    // Each order once, however many of its cells are selected; amounts come
    // from the order rows, not from the list's formatted texts.
    double soma = 0;
    // Example: two selected rows of order 40, which owes 35, and one of order 41, which owes 20,
    // give 55 and not 90.
    QSet<int> contados;
    for (int linha : linhasSelecionadas(ui->tableView_pedabertos)) {
        const int id = modelPedidosAberto->index(linha, pId).data().toInt();
        if (contados.contains(id))
            continue;
        contados.insert(id);
        // Costs one query per different order, and reads the debt as it stands in the database
        // now, even if the list is older. An order that cannot be read adds 0.
        soma += saldoContaAberta(id);
    }
    valorSelecaoAberto = double(soma);
    ui->label_totalSelecao->setText(QStringLiteral("Seleção (Total Líquido) R$")
                                    + dinheiro(soma));
}

void Venda::on_pushButton_selTudo_clicked()
{
    ui->tableView_pedabertos->selectAll();
    // Selecting from code sends no pressed signal, so the sum has to be asked for here.
    somarSelecaoAberto();
}

void Venda::on_pushButton_selLimpar_clicked()
{
    // The view has no selection model until it is given a model; the sum below then simply finds
    // nothing selected.
    if (QItemSelectionModel *s = ui->tableView_pedabertos->selectionModel())
        s->clear();
    somarSelecaoAberto();
}

void Venda::on_tableView_pedabertos_doubleClicked(const QModelIndex &)
{
    // The press and click signals of a double click come first, so the sum and idPedidoAberto are
    // already set when the payment starts.
    on_pushButton_selPagamento_clicked();
}

void Venda::on_Imprimir_clicked()
{
    ImprimirPedido(prtAberto, modelPedidosAberto, ui->tableView_pedabertos, 0);
}
