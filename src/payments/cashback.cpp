/*
 * Lets the user search for customers and build the list of those who get an order's cashback. A
 * double click on a found customer inserts a clienteCash row, a double click on a chosen one
 * deletes it, and mostrarSelecao() then reads the list back from the database. Rows are matched by
 * gHostName and the order number, so each station sees its own choices. setDados() has to run
 * before the window is used, since it creates both models.
 */
#include "payments/cashback.h"
#include "ui_cashback.h"

#include "core/globais.h"
#include "customers/cliente.h"
#include "data/filtrosql.h"
#include "payments/registro.h"
#include "widgets/janela.h"

#include <QHeaderView>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

Cashback::Cashback(QWidget *parent) : QDialog(parent), ui(new Ui::Cashback)
{
    ui->setupUi(this);
    limparFlagsJanela(this);
}

Cashback::~Cashback()
{
    delete ui;
}

void Cashback::setDados(Login *login, int pedido, int mesa)
{
    conexao = login;
    idPedido = pedido;
    numeroMesa = mesa;
    ui->label->setText(mesa != 0
                           ? QStringLiteral("Seleção de Clientes para CashBack (Mesa:%1)").arg(mesa)
                           : QStringLiteral("Seleção de Clientes para CashBack (Balcão/Deliv)"));
    modelClientes = new QSqlQueryModel(this);
    modelSelecao = new QSqlQueryModel(this);
    for (auto par : {qMakePair(ui->tableView_clientes, modelClientes),
                     qMakePair(ui->tableView_selecao, modelSelecao)}) {
        QTableView *view = par.first;
        view->setModel(par.second);
        // Row heights are worked out again when a column changes width, so that wrapped text still
        // fits.
        connect(view->horizontalHeader(), &QHeaderView::sectionResized, view,
                &QTableView::resizeRowsToContents);
        view->resizeColumnsToContents();
    }
    mostrarSelecao();
}

void Cashback::procurarCliente(const QString &nome, QSqlQueryModel *clientes)
{
    const FiltroSql fones = filtroFones(nome);
    QSqlQuery query;
    // The phone filter comes in two parts that belong together: its condition goes into the text
    // here, and aplicar() completes the prepared query.
    query.prepare(QStringLiteral(
        "select nome as 'Nome', fone as 'Fone', celular as 'Celular', id_cliente from cliente"
        " where (nome like :nome1) or %1"
        " order by nome asc limit 200").arg(fones.sql));
    // An empty search gives "%%", which matches every name that is not null; the limit of 200 then
    // bounds the list.
    query.bindValue(QStringLiteral(":nome1"), QStringLiteral("%") + nome + QStringLiteral("%"));
    fones.aplicar(query);
    if (!query.exec())
        qCWarning(lcPagamentos) << "procurarCliente" << query.lastError().text();
    clientes->setQuery(query);
    // The id stays readable in the hidden column 3, where the double click looks for it.
    ui->tableView_clientes->hideColumn(3);
    ui->tableView_clientes->resizeColumnsToContents();
}

// A customer already chosen for this order at this station is not added again:
// a second row would double their share and count their balance twice.
bool Cashback::inserirCliente(int id, int pedido)
{
    // Test and insert are one statement. For a customer already chosen it inserts no row and still
    // succeeds, so true does not mean that a row was added.
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "INSERT INTO clienteCash (hostname, idPedido, idCliente)"
        " select :hostname, :idpedido, :id from dual where not exists"
        " (select 1 from clienteCash where hostname=:hostname2 and idPedido=:idpedido2"
        " and idCliente=:id2)"));
    query.bindValue(QStringLiteral(":hostname"), gHostName);
    query.bindValue(QStringLiteral(":idpedido"), pedido);
    query.bindValue(QStringLiteral(":id"), id);
    query.bindValue(QStringLiteral(":hostname2"), gHostName);
    query.bindValue(QStringLiteral(":idpedido2"), pedido);
    query.bindValue(QStringLiteral(":id2"), id);
    return query.exec();
}

bool Cashback::inserirCliente(int id)
{
    return inserirCliente(id, 0);
}

void Cashback::lerSelecionados(int id, QSqlQueryModel *clientes)
{
    QSqlQuery query;
    // The inner join leaves out a choice whose customer is no longer in the register.
    query.prepare(QStringLiteral(
        "select idClienteCash, cliente.nome as 'Nome' from clienteCash inner join cliente"
        " on clienteCash.idCliente=cliente.id_cliente where idPedido=:id and hostname=:hostname"));
    query.bindValue(QStringLiteral(":id"), id);
    query.bindValue(QStringLiteral(":hostname"), gHostName);
    if (!query.exec()) {
        // On failure the model is not touched, so the list keeps showing the last good read.
        qCWarning(lcPagamentos) << "lerSelecionados" << query.lastError().text();
        return;
    }
    clientes->setQuery(query);
}

// Only this station's rows can be removed from here.
bool Cashback::deletarSelecionado(int id)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "DELETE FROM `clienteCash` WHERE idClienteCash=:id and hostname=:hostname"));
    query.bindValue(QStringLiteral(":id"), id);
    query.bindValue(QStringLiteral(":hostname"), gHostName);
    return query.exec();
}

void Cashback::mostrarSelecao()
{
    lerSelecionados(idPedido, modelSelecao);
    // Column 0 holds idClienteCash, the key that deletarSelecionado() receives on a double click.
    ui->tableView_selecao->hideColumn(0);
}

void Cashback::on_pushButton_pesquisar_clicked()
{
    procurarCliente(ui->lineEdit_cashback->text(), modelClientes);
}

void Cashback::on_tableView_clientes_doubleClicked(const QModelIndex &index)
{
    const int id = modelClientes->index(index.row(), 3).data().toInt();
    inserirCliente(id, idPedido);
    mostrarSelecao();
}

void Cashback::on_tableView_selecao_doubleClicked(const QModelIndex &index)
{
    deletarSelecionado(modelSelecao->index(index.row(), 0).data().toInt());
    mostrarSelecao();
}

void Cashback::on_pushButton_cadastrar_clicked()
{
    Cliente cadastro(conexao);
    cadastro.setModal(true);
    // exec() waits until the register closes. The search results are not refreshed afterwards, so
    // a new customer appears with the next search.
    cadastro.exec();
}
