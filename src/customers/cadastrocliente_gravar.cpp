/*
 * Turns the fields collected by the dialog into a saved account with its instalments, prints
 * booklets and deletes the instalments of a sale. Saving checks the fields, shows the due dates
 * for confirmation, writes, refreshes the table and then prints. Printing again and deleting take
 * the sale number from column 3 of the instalment table, and deleting also needs the instalment
 * ids in column 6.
 */
#include "customers/cadastrocliente.h"
#include "ui_cadastrocliente.h"

#include "core/dinheiro.h"
#include "core/globais.h"
#include "customers/contaantiga.h"
#include "customers/registro.h"
#include "data/conexao.h"
#include "data/leituramodelo.h"
#include "data/queryutility_pagamentos.h"
#include "payments/textosfechamento.h"
#include "widgets/telas.h"

#include <QDateTime>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QSqlQueryModel>

void CadastroCliente::on_pushButton_ok_clicked()
{
    // The first missing field ends the attempt with its own message, so nothing below runs with a
    // customer, date or value that was not given.
    if (idCliente == 0) {
        QMessageBox::critical(this, QStringLiteral("Cadastro não encontrado"),
                              QStringLiteral("Favor Selecionar Cadastro"));
        return;
    }
    if (primeiroVencimento == 0) {
        QMessageBox::critical(this, QStringLiteral("Data não selecionada"),
                              QStringLiteral("Favor Selecionar Data de vencimento"));
        return;
    }
    if (valorParcela == 0.0) {
        QMessageBox::critical(this, QStringLiteral("Valor da Parcela"),
                              QStringLiteral("Favor digitar valor da parcela"));
        return;
    }

    ContaAntiga conta;
    conta.idCliente = idCliente;
    conta.idEndereco = idEndereco;
    conta.valorParcela = valorParcela;
    conta.parcelas = ui->spinBox_numparcelas->value();
    // The calendar slot sets this date together with primeiroVencimento, so the check above covers
    // both.
    conta.primeiroVencimento = dataVencimento;

    QString texto = QStringLiteral("Valor da parcela: R$%1\n\n")
                        .arg(dinheiro(valorParcelaConta(valorParcela)));
    texto += QStringLiteral("Parcelas restantes: %1\n\n").arg(conta.parcelas);
    const QList<qint64> datas = vencimentosConta(dataVencimento, conta.parcelas);
    // k counts from 1 for the reader while the list counts from 0: "Parcela 1" shows datas.at(0).
    for (int k = 1; k <= datas.size(); ++k)
        texto += QStringLiteral("Vencimento Parcela %1: %2\n")
                     .arg(k)
                     .arg(QDateTime::fromSecsSinceEpoch(datas.at(k - 1))
                              .toString(QStringLiteral("dd/MM/yyyy")));

    // Asked before anything is written: "Não" leaves nothing to undo.
    if (!confirmar(QStringLiteral("Confirma Parcelas"), texto))
        return;

    // An order number of 0 means the account was not saved; the dialog then keeps its fields, so
    // the user can try again.
    const int idPedido = gravarContaAntiga(conta);
    if (idPedido == 0) {
        QMessageBox::critical(this, QStringLiteral("Cadastro de conta antiga"),
                              Conexao::mensagemFalhaGravacao());
        return;
    }
    AtualizarDados();
    QMessageBox::information(this, QStringLiteral("Cadastro de conta antiga"),
                             QStringLiteral("Sucesso na gravação de dados!"));
    imprimirCarne(textoCarnePedido(idPedido, QString::number(idPedido)));
}

int CadastroCliente::InserirConta(double total, int id_cliente, int id_endereco)
{
    return inserirPedidoConta(total, id_cliente, id_endereco);
}

void CadastroCliente::on_tableView_cliente_doubleClicked(const QModelIndex &)
{
    if (model->rowCount() == 0)
        return;
    // The selection model may be null while the view has no model, and an empty list then leads to
    // the message below. The size counts selected cells, and exactly one is accepted.
    const QModelIndexList selecionados = ui->tableView_cliente->selectionModel()
                                             ? ui->tableView_cliente->selectionModel()->selectedIndexes()
                                             : QModelIndexList();
    if (selecionados.size() != 1) {
        QMessageBox::critical(this, QStringLiteral("Impressão de Carnê"),
                              QStringLiteral("Favor Selecionar um Pedido!"));
        return;
    }
    const int idPedido = model->index(selecionados.first().row(), 3).data().toInt();
    // The booklet carries at most the last five digits of the order number: 1234567 gives "34567",
    // and 42 stays "42".
    imprimirCarne(textoCarnePedido(idPedido, QString::number(idPedido).right(5)));
}

void CadastroCliente::on_pushButton_apagar_clicked()
{
    // 0 means no row with a sale was clicked.
    if (pedidoClicado == 0)
        return;
    if (!confirmar(QStringLiteral("Apagar"),
                   QStringLiteral("Confirma apagar venda %1").arg(pedidoClicado)))
        return;
    // QSqlQueryModel fetches long results in batches and rowCount counts the loaded rows alone.
    // The rest must be in before the loop, or some instalments of the sale would be missed.
    lerTodasLinhas(model);
    QList<int> parcelas;
    for (int i = 0; i < model->rowCount(); ++i)
        if (model->index(i, 3).data().toInt() == pedidoClicado)
            parcelas << model->index(i, 6).data().toInt();
    // The ids were copied out first because the refresh that follows replaces the rows they came
    // from. That refresh runs on failure as well, so the table matches the database before the
    // message appears.
    const bool ok = apagarParcelasConta(parcelas);
    AtualizarDados();
    if (!ok)
        QMessageBox::critical(this, QStringLiteral("Apagar"),
                              Conexao::mensagemFalhaGravacao());
    else
        qCDebug(lcClientes) << "venda" << pedidoClicado << "parcelas apagadas" << parcelas.size();
}
