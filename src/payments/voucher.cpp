/*
 * Runs the customer voucher dialog, in which one search text fills both the customer table and the
 * voucher table. setDados has to come first, because it creates the models that the search and
 * both double-click handlers use. Issuing and deleting go straight to the database, and the search
 * is then run again, so the tables show what is stored and not a local edit. The column numbers
 * used here follow the order of the columns in the two queries.
 */
#include "payments/voucher.h"
#include "ui_voucher.h"

#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "core/texto.h"
#include "data/conexao.h"
#include "data/queryutility_clientes.h"
#include "data/queryutility_vouchers.h"
#include "payments/registro.h"
#include "widgets/delegates.h"
#include "widgets/janela.h"
#include "widgets/keypad.h"
#include "widgets/telas.h"

#include <QMessageBox>
#include <QSortFilterProxyModel>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {
const QString kEmitidos = QStringLiteral("Vouchers Emitidos");
}

Voucher::Voucher(QWidget *parent) : QDialog(parent), ui(new Ui::Voucher)
{
    ui->setupUi(this);
    limparFlagsJanela(this);
}

// The models are created without a parent, so Qt does not free them with the dialog. The proxy
// goes before its source model. If setDados never ran the pointers are still null, and deleting
// null does nothing.
Voucher::~Voucher()
{
    delete ui;
    delete proxyClientes;
    delete modelClientes;
    delete modelVouchers;
}

void Voucher::setDados(Login *c, const QString &nome)
{
    conexao = c;
    ui->lineEdit_procura->setText(nome);
    // The models are made on the first call only; a later call keeps them and just searches for
    // the new name.
    if (!modelClientes) {
        modelClientes = new QSqlQueryModel;
        proxyClientes = new QSortFilterProxyModel;
        modelVouchers = new QSqlQueryModel;
    }
    on_pushButton_procura_clicked();
}

void Voucher::erroGravacao()
{
    QMessageBox::critical(this, QStringLiteral("Voucher"), Conexao::mensagemFalhaGravacao());
}

// Also called directly by setDados and after an issue or a deletion, so it must stay repeatable.
// It reads the text field again each time, so a reload follows whatever is typed there at that
// moment.
void Voucher::on_pushButton_procura_clicked()
{
    procura = ui->lineEdit_procura->text();
    QueryUtility::LerClientebyNome(conexao, procura, modelClientes);
    // Titles go by position, and an empty one leaves the header alone; those are columns 0 and 5,
    // hidden below. The issue handler reads the customer's id from column 0 and the name from
    // column 1, so a change in the query's order has to be carried over here and there.
    const QStringList titulos{QString(), QStringLiteral("Nome"), QStringLiteral("Fone"),
                              QStringLiteral("Celular"), QStringLiteral("E-mail"), QString(),
                              QStringLiteral("RG"), QStringLiteral("CPF"),
                              QStringLiteral("Nascimento")};
    for (int c = 0; c < titulos.size(); ++c)
        if (!titulos[c].isEmpty())
            modelClientes->setHeaderData(c, Qt::Horizontal, titulos[c]);
    proxyClientes->setDynamicSortFilter(true);
    proxyClientes->setSourceModel(modelClientes);
    ui->tableView_usuarios->setModel(proxyClientes);
    ui->tableView_usuarios->setSortingEnabled(true);
    ui->tableView_usuarios->setColumnHidden(0, true);
    ui->tableView_usuarios->setColumnHidden(5, true);

    QueryUtility::LerVoucherbyNome(conexao, procura, modelVouchers);
    // Same scheme: 0 and 1 are untitled and hidden, 3 gets the number delegate, and the delete
    // handler reads the id from 0 and the use from 5. Hidden columns stay readable through the
    // model.
    const QStringList colunas{QString(), QString(), QStringLiteral("Nome"),
                              QStringLiteral("Valor (R$)"), QStringLiteral("Emissão"),
                              QStringLiteral("Uso"), QStringLiteral("Usuário")};
    for (int c = 0; c < colunas.size(); ++c)
        if (!colunas[c].isEmpty())
            modelVouchers->setHeaderData(c, Qt::Horizontal, colunas[c]);
    ui->tableView_vouchers->setModel(modelVouchers);
    ui->tableView_vouchers->setItemDelegateForColumn(3, new NumberFormatDelegate(this));
    ui->tableView_vouchers->setColumnHidden(0, true);
    ui->tableView_vouchers->setColumnHidden(1, true);
    qCDebug(lcPagamentos) << "Voucher: clientes" << modelClientes->rowCount() << "vouchers"
                          << modelVouchers->rowCount();
}

void Voucher::on_tableView_usuarios_doubleClicked(const QModelIndex &index)
{
    // The customer table can be sorted, so the clicked row is a proxy row. Without the mapping, a
    // click on the first sorted line would take the customer in row 0 of the unsorted model.
    const int linha = proxyClientes->mapToSource(index).row();
    idCliente = modelClientes->index(linha, 0).data().toInt();
    nomeCliente = modelClientes->index(linha, 1).data().toString();
    ui->label_voucher->setText(QStringLiteral("Emitir voucher para %1").arg(nomeCliente));

    double valor = 0;
    Keypad teclado;
    // The keypad works on valor through the pointer, so the variable has to outlive exec(). It
    // starts at 0, and if it is still 0 afterwards no voucher is offered.
    teclado.setValor(&valor);
    teclado.setModal(true);
    teclado.exec();
    if (valor > 0
        && confirmar(QStringLiteral("Emitir Voucher"),
                     QStringLiteral("Confirma emissão de Voucher de R$%1\npara %2")
                         .arg(dinheiro(valor), nomeCliente))) {
        if (!gravarVoucher(idCliente, gIdUsuario, valor))
            erroGravacao();
        // Runs after a failed insert too, so the list shows the stored state either way.
        on_pushButton_procura_clicked();
    }
    // No path returns early after the label was changed, so this restores the heading in every
    // case.
    ui->label_voucher->setText(kEmitidos);
}

// Does one insert with bound values and reports failure only through the log and the result; the
// caller shows the message.
bool Voucher::gravarVoucher(int cliente, int idUser, double valor)
{
    // Without a database argument the query uses Qt's default connection, not the conexao member.
    QSqlQuery query;
    query.prepare(QStringLiteral("INSERT INTO voucher (idCliente, data, uso, valor, usuario) "
                                 "VALUES (:idCliente, :data, :uso, :valor, :usuario) "));
    query.bindValue(QStringLiteral(":idCliente"), cliente);
    // Stored as text with the day first, so comparing these strings does not give time order.
    query.bindValue(QStringLiteral(":data"),
                    Relogio::agora().toString(QStringLiteral("dd/MM/yy hh:mm")));
    query.bindValue(QStringLiteral(":uso"), QStringLiteral(""));
    query.bindValue(QStringLiteral(":valor"), valor);
    query.bindValue(QStringLiteral(":usuario"), idUser);
    const bool ok = query.exec();
    if (!ok)
        qCWarning(lcPagamentos) << "gravarVoucher" << query.lastError().text();
    return ok;
}

void Voucher::on_tableView_vouchers_doubleClicked(const QModelIndex &index)
{
    // This table has no proxy, so the view row is the model row.
    const int linha = index.row();
    // Any text in column 5 marks the voucher as used, and a used one is refused before the
    // confirmation is asked.
    if (!modelVouchers->index(linha, 5).data().toString().isEmpty()) {
        QMessageBox::information(this, QStringLiteral("Operação INválida"),
                                 QStringLiteral("Voucher usado não pode ser apagado!"));
        return;
    }
    if (!confirmar(QStringLiteral("Apagar"), QStringLiteral("Confirma apagar voucher?")))
        return;
    if (!QueryUtility::DeleteIdTable(modelVouchers->index(linha, 0).data().toInt(),
                                     QStringLiteral("voucher"), QStringLiteral("idVoucher")))
        erroGravacao();
    on_pushButton_procura_clicked();
}
