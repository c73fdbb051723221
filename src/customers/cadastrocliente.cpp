/*
 * Collects what an old debt needs: the customer and address from the picker, the first due date
 * from the calendar and the instalment value from the keypad. Each slot leaves its result in a
 * field, and the saving code reads those fields later. A new customer also refreshes the table of
 * instalments, where a click remembers the sale that can then be deleted.
 */
#include "customers/cadastrocliente.h"
#include "ui_cadastrocliente.h"

#include "core/dinheiro.h"
#include "customers/cliente.h"
#include "data/queryutility_pagamentos.h"
#include "printing/saidaimpressao.h"
#include "widgets/delegates.h"
#include "widgets/keypad.h"

#include <QDateTime>
#include <QSqlQueryModel>

CadastroCliente::CadastroCliente(QWidget *parent)
    : QDialog(parent), ui(new Ui::CadastroCliente), model(new QSqlQueryModel(this))
{
    ui->setupUi(this);
    setWindowFlags(Qt::WindowFlags());
    // With at least one instalment, the list of due dates is not empty.
    ui->spinBox_numparcelas->setMinimum(1);
}

CadastroCliente::~CadastroCliente()
{
    delete ui;
}

void CadastroCliente::SetarLogin(Login *l)
{
    login = l;
}

void CadastroCliente::imprimirCarne(const QString &texto)
{
    imprimirTexto(texto, QString(), false, this);
}

void CadastroCliente::on_pushButton_procurar_clicked()
{
    Cliente picker(login, nullptr);
    picker.setModal(true);
    picker.exec();
    // An id of 0 means the picker gave no customer. The address id and the labels are then
    // cleared, and the refresh below runs with customer 0, so the previous customer's instalments
    // do not stay on screen.
    idCliente = picker.getIdCliente();
    if (idCliente != 0) {
        idEndereco = picker.getIdEndereco();
        nome = picker.getNome();
        celular = picker.getCelular();
        fone = picker.getFone();
        rua = picker.getRua();
        numero = picker.getNumero();
        bairro = picker.getBairro();
        ui->label_nome->setText(nome);
        ui->label_celular->setText(celular);
        ui->label_fone->setText(fone);
        ui->label_endereco->setText(rua);
        ui->label_numero->setText(numero);
        ui->label_bairro->setText(bairro);
    } else {
        idEndereco = 0;
        for (QLabel *l : {ui->label_nome, ui->label_celular, ui->label_fone, ui->label_endereco,
                          ui->label_numero, ui->label_bairro})
            l->clear();
    }
    AtualizarDados();
}

// One click sets the date in two forms. The seconds at local midnight are tested against 0 to tell
// whether a day was picked, and the QDate is what the due dates are worked out from.
void CadastroCliente::on_calendarWidget_clicked(const QDate &date)
{
    dataVencimento = date;
    primeiroVencimento = QDateTime(date, QTime(0, 0)).toSecsSinceEpoch();
    ui->label_data->setText(QStringLiteral("Data: %1").arg(date.toString(QStringLiteral("dd/MM/yyyy"))));
}

void CadastroCliente::on_pushButton_alterar_clicked()
{
    Keypad teclado(nullptr);
    // The keypad receives the address of the field itself, so the label is refreshed from it once
    // the dialog has closed.
    teclado.setValor(&valorParcela);
    teclado.setModal(true);
    teclado.exec();
    ui->label_valor->setText(dinheiro(valorParcela));
}

void CadastroCliente::on_tableView_cliente_clicked(const QModelIndex &index)
{
    linhaClicada = index.row();
    // Column 3 is the sale number. The delete button works on this value, not on the row selected
    // at that time.
    pedidoClicado = model->index(index.row(), 3).data().toInt();
}

void CadastroCliente::AtualizarDados()
{
    QueryUtility::LerParcelasCliente(idCliente, model);
    ui->tableView_cliente->setModel(model);
    const QStringList titulos = {QStringLiteral("Vencimento"), QStringLiteral("Parcela"),
                                 QStringLiteral("Nome"), QStringLiteral("Venda"),
                                 QStringLiteral("Data da Venda"), QStringLiteral("Valor (R$)")};
    for (int c = 0; c < titulos.size(); ++c)
        model->setHeaderData(c, Qt::Horizontal, titulos.at(c));
    // Column 6 is the instalment id, which the delete button reads from the model.
    ui->tableView_cliente->setColumnHidden(6, true);

    // Replaced on every refresh; the old ones go with the view's children.
    for (QObject *d : ui->tableView_cliente->findChildren<QAbstractItemDelegate *>(QString(), Qt::FindDirectChildrenOnly))
        d->deleteLater();
    ui->tableView_cliente->setItemDelegateForColumn(0, new DateFormatDelegate(ui->tableView_cliente));
    ui->tableView_cliente->setItemDelegateForColumn(4, new DateFormatDelegate(ui->tableView_cliente));
    ui->tableView_cliente->setItemDelegateForColumn(5, new NumberFormatDelegate(ui->tableView_cliente));
    // A column's own delegate takes precedence over the view's, so this one draws the columns
    // other than 0, 4 and 5.
    ui->tableView_cliente->setItemDelegate(new ColorDeadLineDelegate(ui->tableView_cliente));
}
