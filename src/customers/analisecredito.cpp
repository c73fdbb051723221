/*
 * Runs a two-tab window in which each tab pairs a customer list with an instalment table. The
 * lists sit behind sort proxies, so a clicked row is first mapped back to its model row, where a
 * hidden column holds the customer id used to load the instalments. A double click on a list
 * checks the permission, asks for confirmation, writes or deletes the judicial record, and then
 * reloads that list and empties its detail table. A click on a tab reads its list again and clears
 * both models of the other tab.
 */
#include "customers/analisecredito.h"
#include "ui_analisecredito.h"

#include "core/relogio.h"
#include "customers/registro.h"
#include "data/conexao.h"
#include "data/queryutility_pagamentos.h"
#include "widgets/delegates.h"
#include "widgets/password.h"
#include "widgets/telas.h"

#include <QHeaderView>
#include <QMessageBox>
#include <QSortFilterProxyModel>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {

// Sending a customer to judicial collection and taking one out pass this same list to
// verificarPermissao, so the two actions need the same right.
const QList<int> kGerencia = {1, 2};

// QSqlQueryModel does not sort by itself, so a header click needs this proxy, which reorders the
// loaded rows without running the query again. The proxy belongs to pai and is freed with it.
QSortFilterProxyModel *novoProxy(QSqlQueryModel *fonte, QObject *pai)
{
    auto *proxy = new QSortFilterProxyModel(pai);
    proxy->setDynamicSortFilter(true);
    proxy->setSourceModel(fonte);
    return proxy;
}

} // namespace

AnaliseCredito::AnaliseCredito(QWidget *parent)
    : QDialog(parent), ui(new Ui::AnaliseCredito), modelAtraso(new QSqlQueryModel(this)),
      modelDetalhe(new QSqlQueryModel(this)), modelJudicial(new QSqlQueryModel(this)),
      modelDetJudicial(new QSqlQueryModel(this))
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    proxyAtraso = novoProxy(modelAtraso, this);
    proxyJudicial = novoProxy(modelJudicial, this);
    ui->tableView_listaclientes->setModel(proxyAtraso);
    ui->tableView_judicial->setModel(proxyJudicial);
    ui->tableView_detalheparcelas->setModel(modelDetalhe);
    ui->tableView_detjudicial->setModel(modelDetJudicial);
    // The lists come in the query's order (largest total first) until the user sorts.
    ui->tableView_listaclientes->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    ui->tableView_judicial->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // The proxies and their sort indicators are in place before the first read, because
    // atualizarTela turns sorting on.
    lerAtraso(QString());
    atualizarTela();
    ui->tabWidget->setCurrentIndex(0);
}

AnaliseCredito::~AnaliseCredito()
{
    delete ui;
}

void AnaliseCredito::lerAtraso(const QString &nome)
{
    QueryUtility::listarClientesAtraso(modelAtraso, nome);
}

void AnaliseCredito::atualizarTela()
{
    ui->tableView_listaclientes->setModel(proxyAtraso);
    // Enabling sorting applies the header's current indicator at once, which is why the
    // constructor sets it to no column before this runs.
    ui->tableView_listaclientes->setSortingEnabled(true);
    ui->tableView_listaclientes->setItemDelegateForColumn(
        1, new NumberFormatDelegate(ui->tableView_listaclientes));
    // Column 5 is the customer id that the click handlers read. Hiding it affects the view alone,
    // so the model can still be asked for it.
    ui->tableView_listaclientes->setColumnHidden(5, true);
}

void AnaliseCredito::AtualizarJudicial()
{
    ui->tableView_judicial->setModel(proxyJudicial);
    ui->tableView_judicial->setSortingEnabled(true);
    // Column 3 is the last one selected by lerJudicial, the customer id. A change to that select
    // list has to be carried here and to the two judicial click handlers.
    ui->tableView_judicial->setColumnHidden(3, true);
}

void AnaliseCredito::on_pushButton_filtrarcred_clicked()
{
    lerAtraso(ui->lineEdit_cliente->text());
    atualizarTela();
}

void AnaliseCredito::on_pushButton_judicial_clicked()
{
    lerJudicial(modelJudicial, ui->lineEdit_judicial->text());
    AtualizarJudicial();
}

// Returns the id in the given column of the clicked row, or 0 when the index maps to nothing;
// callers treat 0 as no customer. The mapping matters after sorting: the first row on screen may
// be row 7 of the query, and reading row 0 there would act on another customer.
int AnaliseCredito::clienteDaLinha(const QModelIndex &index, QSortFilterProxyModel *proxy,
                                   int coluna) const
{
    const QModelIndex fonte = proxy->mapToSource(index);
    if (!fonte.isValid())
        return 0;
    return proxy->sourceModel()->index(fonte.row(), coluna).data().toInt();
}

// Relies on the column order filled by LerCarneCliente: dates in 0 and 4, the amount in 5, and 6
// to 10 not meant for the user. It runs after each load because clearing the model also drops its
// header texts.
void AnaliseCredito::mostrarDetalhe(QTableView *view, QSqlQueryModel *model)
{
    const QStringList titulos = {QStringLiteral("Data do\nPagamento"), QStringLiteral("Parcela"),
                                 QStringLiteral("Cliente"), QStringLiteral("Pedido"),
                                 QStringLiteral("Data da Venda"), QStringLiteral("Parcela (R$)")};
    for (int c = 0; c < titulos.size(); ++c)
        model->setHeaderData(c, Qt::Horizontal, titulos.at(c));
    view->setModel(model);
    view->setItemDelegateForColumn(0, new DateFormatDelegate(view));
    view->setItemDelegateForColumn(4, new DateFormatDelegate(view));
    view->setItemDelegateForColumn(5, new NumberFormatDelegate(view));
    for (int c = 6; c <= 10; ++c)
        view->setColumnHidden(c, true);
}

// The customer's own instalments, by id: a name would also match longer names.
void AnaliseCredito::on_tableView_listaclientes_clicked(const QModelIndex &index)
{
    // The id column differs between the lists, 5 here and 3 in the judicial list, so the number
    // must go with the matching proxy.
    const int idCliente = clienteDaLinha(index, proxyAtraso, 5);
    if (idCliente == 0)
        return;
    if (QueryUtility::LerCarneCliente(idCliente, modelDetalhe, true))
        mostrarDetalhe(ui->tableView_detalheparcelas, modelDetalhe);
}

void AnaliseCredito::on_tableView_judicial_clicked(const QModelIndex &index)
{
    const int idCliente = clienteDaLinha(index, proxyJudicial, 3);
    if (idCliente == 0)
        return;
    if (QueryUtility::LerCarneCliente(idCliente, modelDetJudicial, false))
        mostrarDetalhe(ui->tableView_detjudicial, modelDetJudicial);
}

// Judicial collection hides the customer's debts from the sales screen's totals: a manager's right.
void AnaliseCredito::on_tableView_listaclientes_doubleClicked(const QModelIndex &index)
{
    const int idCliente = clienteDaLinha(index, proxyAtraso, 5);
    if (idCliente == 0)
        return;
    // Permission comes first, then the confirmation, then the write, so a refusal at either
    // question leaves the database and both tables as they were.
    if (!verificarPermissao(kGerencia, 0, this))
        return;
    if (!confirmar(QStringLiteral("Cobrança Judicial"), QStringLiteral("Confirma Cobrança Judicial?")))
        return;
    if (!inserirJudicial(idCliente)) {
        QMessageBox::critical(this, QStringLiteral("Cobrança Judicial"),
                              Conexao::mensagemFalhaGravacao());
        return;
    }
    // The empty name brings back the whole list, even if a filter was in use. The detail table is
    // emptied because it may still show the customer just moved.
    lerAtraso(QString());
    atualizarTela();
    modelDetalhe->clear();
}

void AnaliseCredito::on_tableView_judicial_doubleClicked(const QModelIndex &index)
{
    const int idCliente = clienteDaLinha(index, proxyJudicial, 3);
    if (idCliente == 0)
        return;
    if (!verificarPermissao(kGerencia, 0, this))
        return;
    if (!confirmar(QStringLiteral("Cobrança Judicial"),
                   QStringLiteral("Confirma apagar cliente da lista de Cobrança Judicial?")))
        return;
    if (!apagarJudicial(idCliente)) {
        QMessageBox::critical(this, QStringLiteral("Cobrança Judicial"),
                              Conexao::mensagemFalhaGravacao());
        return;
    }
    lerJudicial(modelJudicial);
    AtualizarJudicial();
    modelDetJudicial->clear();
}

// Reading at each tab click lets a change made on one tab show on the other without any link
// between their models.
void AnaliseCredito::on_tabWidget_tabBarClicked(int index)
{
    if (index == 0) {
        lerAtraso(QString());
        atualizarTela();
        modelJudicial->clear();
        modelDetJudicial->clear();
    } else if (index == 1) {
        lerJudicial(modelJudicial);
        AtualizarJudicial();
        modelAtraso->clear();
        modelDetalhe->clear();
    }
}

// One row per customer; each unpaid instalment counted once.
void AnaliseCredito::lerJudicial(QSqlQueryModel *model, const QString &nome)
{
    QSqlQuery query;
    // The inner select reduces judicial to one row per customer with the earliest date. Without it
    // a customer with two judicial rows and three unpaid instalments of 100 would be joined six
    // times and total 600 instead of 300. The inner join on parcelamento leaves out customers with
    // nothing unpaid.
    query.prepare(QStringLiteral(
        "select from_unixtime(judicial.data,'%H:%i %d/%m/%y') as Data, cliente.nome as Cliente,"
        " sum(parcela) as Total, cliente.id_cliente from (select idCliente, min(data) as data"
        " from judicial group by idCliente) as judicial"
        " inner join cliente on judicial.idCliente=cliente.id_cliente"
        " inner join parcelamento on judicial.idCliente=parcelamento.id_cliente"
        " where parcelamento.pago=0 and cliente.nome like :nome group by cliente.id_cliente"
        " order by Total desc"));
    // The name matches anywhere: "ana" becomes "%ana%". An empty name becomes "%%", which fits any
    // name, and that is how the overload without a name lists all customers.
    query.bindValue(QStringLiteral(":nome"), QString(QLatin1Char('%') + nome + QLatin1Char('%')));
    if (!query.exec())
        qCWarning(lcClientes) << "lerJudicial" << query.lastError().text();
    model->setQuery(query);
}

void AnaliseCredito::lerJudicial(QSqlQueryModel *model)
{
    lerJudicial(model, QString());
}

// A customer already under judicial collection keeps their one row.
bool AnaliseCredito::inserirJudicial(int idCliente)
{
    QSqlQuery query;
    // The test and the insert are one statement. For a customer already listed it inserts no row
    // yet still succeeds, so the caller sees true and the first date is kept.
    query.prepare(QStringLiteral("insert into judicial (idCliente,data ) select :id, :data from dual"
                                 " where not exists (select 1 from judicial where idCliente=:id2)"));
    query.bindValue(QStringLiteral(":id"), idCliente);
    query.bindValue(QStringLiteral(":data"), Relogio::agoraSegundos());
    query.bindValue(QStringLiteral(":id2"), idCliente);
    const bool ok = query.exec();
    qCDebug(lcClientes) << "inserirJudicial" << query.lastError().text();
    return ok;
}

// Removes every judicial row of the customer. True means the statement ran, also when there was no
// row to delete.
bool AnaliseCredito::apagarJudicial(int id)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("delete from judicial where idCliente=:id"));
    query.bindValue(QStringLiteral(":id"), id);
    const bool ok = query.exec();
    if (!ok)
        qCWarning(lcClientes) << "apagarJudicial" << query.lastError().text();
    return ok;
}
