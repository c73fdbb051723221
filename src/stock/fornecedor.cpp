/*
 * Finds customers by name or phone and keeps the CNPJ and state registration that make one of them
 * a supplier. A search fills the model behind the table, a click copies the row into the fields
 * and sets idCliente, and saving writes for that id, then searches again and drops the choice.
 * IniciarTela has to run first, as it creates the queries and the model; until then searching and
 * saving return without doing anything.
 */
#include "stock/fornecedor.h"
#include "ui_fornecedor.h"

#include "data/conexao.h"
#include "stock/registro.h"
#include "widgets/janela.h"

#include <QHeaderView>
#include <QMessageBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {
const QString kTitulo = QStringLiteral("Fornecedor");
}

Fornecedor::Fornecedor(QWidget *parent) : QDialog(parent), ui(new Ui::Fornecedor)
{
    ui->setupUi(this);
    limparFlagsJanela(this);
}

Fornecedor::~Fornecedor()
{
    // The queries have no parent and are deleted here, while the model is a child of the dialog
    // and goes with it. If IniciarTela never ran, the pointers are null and delete does nothing.
    delete queryProcura;
    delete queryGravar;
    delete ui;
}

// Meant for one call per dialog, since the pointers are assigned without deleting earlier objects.
// The queries use the default connection.
void Fornecedor::IniciarTela(Login *l)
{
    login = l;
    queryProcura = new QSqlQuery;
    queryGravar = new QSqlQuery;
    model = new QSqlQueryModel(this);
}

void Fornecedor::on_pushButton_procurar_clicked()
{
    procurar(ui->lineEdit_procura->text());
}

void Fornecedor::procurar(const QString &texto)
{
    if (!queryProcura)
        return;
    // The left join also brings customers with no supplier row yet; their last two columns are
    // empty and can be filled in on the form.
    queryProcura->prepare(QStringLiteral(
        "select cliente.id_cliente, cliente.nome, cliente.fone, cliente.celular, cliente.email, "
        "fornecedor.cnpj, fornecedor.insc_est from cliente "
        "left join fornecedor on fornecedor.id_cliente=cliente.id_cliente "
        "where cliente.nome like :procura or cliente.fone like :procura or cliente.celular like :procura"));
    // The wildcards on both sides match the text anywhere, so "ana" finds "Mariana". An empty
    // search gives "%%", which matches any value that is not null.
    queryProcura->bindValue(QStringLiteral(":procura"), QLatin1Char('%') + texto + QLatin1Char('%'));
    queryProcura->exec();
    model->setQuery(*queryProcura);
    qCDebug(lcEstoque) << "procurar fornecedor:" << model->rowCount() << "linhas"
                       << queryProcura->lastError().text();
    MostraUsers();
}

void Fornecedor::MostraUsers()
{
    // The slot is public and may be called before IniciarTela has created the model.
    if (!model)
        return;
    const QStringList titulos = {QString(), QStringLiteral("Nome"), QStringLiteral("Fone"),
                                 QStringLiteral("Celular"), QStringLiteral("E-mail"),
                                 QStringLiteral("CNPJ"), QStringLiteral("Inscr. Est.")};
    for (int c = 1; c < titulos.size(); ++c)
        model->setHeaderData(c, Qt::Horizontal, titulos.at(c));
    ui->tableView_clientes->setModel(model);
    // Hiding the column affects only the view: the model still holds id_cliente there, and the
    // click reads it.
    ui->tableView_clientes->hideColumn(0);
    ui->tableView_clientes->setColumnWidth(1, width() / 3);
    for (int c = 2; c <= 4; ++c)
        ui->tableView_clientes->resizeColumnToContents(c);
}

void Fornecedor::on_tableView_clientes_clicked(const QModelIndex &index)
{
    if (!model || !index.isValid())
        return;
    qCDebug(lcEstoque) << "cliente escolhido: colunas" << model->columnCount() << "linha" << index.row()
                       << "coluna" << index.column();
    // Columns are read by their position in the select of procurar: 0 id, 1 name, 5 CNPJ, 6 state
    // registration. A change in that order has to be repeated here and in the titles of
    // MostraUsers.
    const int linha = index.row();
    ui->label_nome->setText(model->index(linha, 1).data().toString());
    ui->lineEdit_cnpj->setText(model->index(linha, 5).data().toString());
    ui->lineEdit_inscr_est->setText(model->index(linha, 6).data().toString());
    idCliente = model->index(linha, 0).data().toInt();
}

void Fornecedor::on_pushButton_clicked()
{
    if (!queryGravar)
        return;
    // Without a chosen customer there is nobody to mark as a supplier.
    if (idCliente == 0) {
        QMessageBox::information(this, kTitulo, QStringLiteral("Selecione um cliente"));
        return;
    }
    const QString cnpj = ui->lineEdit_cnpj->text();
    const QString inscricao = ui->lineEdit_inscr_est->text();

    // Looks for the customer's row first, to choose between update and insert. If there were
    // several, the lowest id is taken, so repeated saves reach the same row.
    queryGravar->prepare(QStringLiteral("select id_fornecedor from fornecedor where id_cliente=:id "
                                        "order by id_fornecedor limit 1"));
    queryGravar->bindValue(QStringLiteral(":id"), idCliente);
    bool ok = queryGravar->exec();
    // 0 stands both for no row and for a failed query; ok tells them apart, so a failed lookup
    // never leads to an insert.
    const int idFornecedor = ok && queryGravar->next() ? queryGravar->value(0).toInt() : 0;
    qCDebug(lcEstoque) << "id" << idFornecedor << "cliente" << idCliente;

    if (ok) {
        if (idFornecedor != 0) {
            // :id is the supplier row in the update but the customer in the insert, so each branch
            // binds its own; the two values common to both are bound afterwards, once the
            // statement is prepared.
            queryGravar->prepare(QStringLiteral("update fornecedor set cnpj=:cnpj, insc_est=:insc "
                                                "where id_fornecedor=:id"));
            queryGravar->bindValue(QStringLiteral(":id"), idFornecedor);
        } else {
            queryGravar->prepare(QStringLiteral("insert into fornecedor (id_cliente, cnpj, insc_est) "
                                                "values (:id, :cnpj, :insc)"));
            queryGravar->bindValue(QStringLiteral(":id"), idCliente);
        }
        queryGravar->bindValue(QStringLiteral(":cnpj"), cnpj);
        queryGravar->bindValue(QStringLiteral(":insc"), inscricao);
        ok = queryGravar->exec();
    }
    qCDebug(lcEstoque) << "gravar fornecedor" << queryGravar->lastError().text();
    // On failure the fields and idCliente stay, so the user can try again without choosing the
    // customer anew.
    if (!ok) {
        QMessageBox::critical(this, kTitulo, Conexao::mensagemFalhaGravacao());
        return;
    }

    // Repeats the search with the same text so that the table shows the values just saved.
    procurar(ui->lineEdit_procura->text());
    ui->lineEdit_cnpj->clear();
    ui->lineEdit_inscr_est->clear();
    ui->label_nome->setText(QStringLiteral("[nome]"));
    // Back to 0, so the next save needs a new choice in the table.
    idCliente = 0;
}
