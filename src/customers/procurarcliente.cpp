/*
 * Lets the user find a customer and settle on one of their addresses, with past orders shown
 * beside them. idCliente and idEndereco hold the choice. A customer comes from the constructor's
 * arguments, the search list or the Cliente dialog; each way loads addresses and orders into the
 * models and fills labels and tables from them. The models have to be loaded before
 * MostrarCliente() and MostrarEndereco() run, since these search them by id. A click on an order
 * reads its lines, and montaDetalheProcura() lays them out.
 */
#include "customers/procurarcliente.h"
#include "ui_procurarcliente.h"

#include "core/dinheiro.h"
#include "customers/cliente.h"
#include "customers/registro.h"
#include "data/leituramodelo.h"
#include "data/queryutility_clientes.h"
#include "data/queryutility_enderecos.h"
#include "data/queryutility_leiturapedidos.h"
#include "widgets/delegates.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QSqlQueryModel>
#include <QTableWidget>

ProcurarCliente::ProcurarCliente(Login *l, int cliente, int endereco, QWidget *parent)
    : QDialog(parent), ui(new Ui::ProcurarCliente), login(l),
      modelCliente(new QSqlQueryModel(this)), modelEnderecos(new QSqlQueryModel(this)),
      modelPedidos(new QSqlQueryModel(this)), modelItens(new QSqlQueryModel(this))
{
    ui->setupUi(this);
    setWindowFlags(Qt::WindowFlags());
    // A customer of 0 opens the dialog empty; otherwise the earlier choice is restored.
    if (cliente != 0) {
        idCliente = cliente;
        idEndereco = endereco;
        qCDebug(lcClientes) << "ProcurarCliente" << idCliente << idEndereco;
        QueryUtility::LerDetalhesCliente(idCliente, modelCliente);
        MostrarCliente(idCliente, modelCliente);
        AtualizaUltimosPedidos(idCliente);
        QueryUtility::LerEndereco(idCliente, true, modelEnderecos);
        mostrarEnderecos();
        MostrarEndereco(idEndereco, modelEnderecos);
    }
}

ProcurarCliente::~ProcurarCliente()
{
    delete ui;
}

void ProcurarCliente::on_pushButton_procurarcliente_clicked()
{
    const QString texto = ui->lineEdit_procurarcliente->text();
    qCDebug(lcClientes) << "on_pushButton_procurarcliente" << texto.size();
    const bool achou = QueryUtility::ProcurarCliente(texto, modelCliente);
    // Clearing empties the list, so the result of an earlier search does not stay behind the
    // message.
    if (!achou)
        modelCliente->clear();
    ui->listView_procurarcliente->setModel(modelCliente);
    if (!achou)
        QMessageBox::information(this, QStringLiteral("Procura de Cliente"),
                                 QStringLiteral("Cliente não cadastrado!"));
}

void ProcurarCliente::on_listView_procurarcliente_clicked(const QModelIndex &index)
{
    const int id = modelCliente->index(index.row(), 3).data().toInt();
    // A second click on the same customer changes nothing, so an address already picked is kept.
    if (id == idCliente)
        return;
    idCliente = id;
    MostrarCliente(idCliente, modelCliente);
    ui->label_ruacliente->setText(QStringLiteral("[rua]"));
    ui->label_bairrocliente->setText(QStringLiteral("[bairro]"));
    // The old address belongs to the previous customer. With 0 here, confirming is refused until
    // an address is picked.
    idEndereco = 0;
    QueryUtility::LerEndereco(idCliente, true, modelEnderecos);
    mostrarEnderecos();
    AtualizaUltimosPedidos(idCliente);
    // A sole address is picked at once; with two or more the user picks by double click.
    if (modelEnderecos->rowCount() == 1)
        SelecionaEndereco(0);
}

void ProcurarCliente::mostrarEnderecos()
{
    ui->tableView_endereco->setModel(modelEnderecos);
    const QList<QPair<int, QString>> titulos = {
        {2, QStringLiteral("Rua")},  {3, QStringLiteral("Número")}, {4, QStringLiteral("Bloco")},
        {5, QStringLiteral("Apto")}, {6, QStringLiteral("Bairro")}, {7, QStringLiteral("CEP")},
        {8, QStringLiteral("Cidade")}};
    // Headers can only be set on columns the model has, so LerEndereco() must have run before
    // this.
    for (const auto &t : titulos)
        modelEnderecos->setHeaderData(t.first, Qt::Horizontal, t.second);
    for (int c : {0, 1, 9, 10, 11, 12})
        ui->tableView_endereco->setColumnHidden(c, true);
    ui->tableView_endereco->resizeColumnsToContents();
}

// Looks for the id in column 3 and fills the labels from that row. Without a match the labels keep
// their text.
void ProcurarCliente::MostrarCliente(int id, QSqlQueryModel *modal)
{
    for (int i = 0; i < modal->rowCount(); ++i) {
        if (modal->index(i, 3).data().toInt() == id) {
            ui->label_nomecliente->setText(modal->index(i, 0).data().toString());
            ui->label_fonecliente->setText(modal->index(i, 1).data().toString());
            ui->label_celularcliente->setText(modal->index(i, 2).data().toString());
            return;
        }
    }
}

// A row the model lacks gives an invalid value, so idEndereco becomes 0: this happens when row 0
// is asked for and the customer has no address.
void ProcurarCliente::SelecionaEndereco(int linha)
{
    idEndereco = modelEnderecos->index(linha, 0).data().toInt();
    MostrarEndereco(idEndereco, modelEnderecos);
}

// Finds the id in column 0 and shows street and number as "Rua A, 10"; without a match it changes
// nothing, like MostrarCliente().
void ProcurarCliente::MostrarEndereco(int id, QSqlQueryModel *modal)
{
    for (int i = 0; i < modal->rowCount(); ++i) {
        if (modal->index(i, 0).data().toInt() == id) {
            ui->label_ruacliente->setText(QStringLiteral("%1, %2").arg(
                modal->index(i, 2).data().toString(), modal->index(i, 3).data().toString()));
            ui->label_bairrocliente->setText(modal->index(i, 6).data().toString());
            return;
        }
    }
}

void ProcurarCliente::on_tableView_endereco_doubleClicked(const QModelIndex &index)
{
    qCDebug(lcClientes) << "on_tableView_endereco_doubleclicked";
    if (modelEnderecos->rowCount() > 0 && index.isValid())
        SelecionaEndereco(index.row());
    else
        QMessageBox::critical(this, QStringLiteral("Seleção"),
                              QStringLiteral("Nenhum cliente ou endereço cadastrado selecionado!"));
}

void ProcurarCliente::AtualizaUltimosPedidos(int id)
{
    QueryUtility::LerPedidosCliente(id, modelPedidos);
    // The sum below runs over the loaded rows only, so all of them have to be read first.
    lerTodasLinhas(modelPedidos);
    SomaDinheiro soma;
    for (int i = 0; i < modelPedidos->rowCount(); ++i)
        soma += modelPedidos->index(i, 1).data().toDouble();
    ui->label_totalpedidos->setText(dinheiro(soma.total(), QStringLiteral("R$ ")));
    modelPedidos->setHeaderData(0, Qt::Horizontal, QStringLiteral("Pedido"));
    modelPedidos->setHeaderData(1, Qt::Horizontal, QStringLiteral("Valor (R$)"));
    modelPedidos->setHeaderData(2, Qt::Horizontal, QStringLiteral("Data"));
    ui->tableView_ultimospedidos->setModel(modelPedidos);
    // Columns 1 and 2 get their delegates together, so testing column 1 is enough to install both
    // once and not on every reload.
    if (!ui->tableView_ultimospedidos->itemDelegateForColumn(1)) {
        ui->tableView_ultimospedidos->setItemDelegateForColumn(
            1, new NumberFormatDelegate(ui->tableView_ultimospedidos));
        ui->tableView_ultimospedidos->setItemDelegateForColumn(
            2, new DateFormatDelegate(ui->tableView_ultimospedidos));
    }
}

void ProcurarCliente::on_tableView_ultimospedidos_clicked(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    // Column 0 holds the order number.
    QueryUtility::LerItensPedido(modelPedidos->index(index.row(), 0).data().toInt(), modelItens);
    MontaDetalhe(ui->tableWidget_detalhe, modelItens);
}

void ProcurarCliente::MontaDetalhe(QTableWidget *Widget, QSqlQueryModel *modal)
{
    montaDetalheProcura(Widget, modal);
}

void ProcurarCliente::on_pushButton_limparcliente_clicked()
{
    ui->label_nomecliente->setText(QStringLiteral("[nome]"));
    ui->label_fonecliente->setText(QStringLiteral("[fone]"));
    ui->label_celularcliente->setText(QStringLiteral("[celular]"));
    ui->label_ruacliente->setText(QStringLiteral("[rua]"));
    ui->label_bairrocliente->setText(QStringLiteral("[bairro]"));
    idCliente = 0;
    idEndereco = 0;
    modelCliente->clear();
    modelEnderecos->clear();
    // A view has no selection model until setModel() is first called, hence the test here and
    // below.
    if (ui->listView_procurarcliente->selectionModel())
        ui->listView_procurarcliente->selectionModel()->clearSelection();
    if (ui->tableView_endereco->selectionModel())
        ui->tableView_endereco->selectionModel()->clearSelection();
    ui->tableWidget_detalhe->clear();
    modelPedidos->clear();
    modelItens->clear();
}

void ProcurarCliente::on_pushButton_cadastrocliente_clicked()
{
    Cliente picker(login, nullptr);
    picker.setModal(true);
    picker.exec();
    const int escolhido = picker.getIdCliente();
    // 0 means nothing was picked there, and the current customer stays.
    if (escolhido == 0)
        return;
    idCliente = escolhido;
    qCDebug(lcClientes) << "on_pushButton_cadastrocliente_clicked" << idCliente
                        << picker.getIdEndereco();
    QueryUtility::LerDetalhesCliente(idCliente, modelCliente);
    MostrarCliente(idCliente, modelCliente);
    AtualizaUltimosPedidos(idCliente);
    QueryUtility::LerEndereco(idCliente, true, modelEnderecos);
    mostrarEnderecos();
    SelecionaEndereco(0);
}

void ProcurarCliente::on_pushButton_cadastrocliente_2_clicked()
{
    if (idEndereco == 0) {
        QMessageBox::critical(this, QStringLiteral("Seleção"),
                              QStringLiteral("Favor selecionar endereço!"));
        return;
    }
    // close() ends the dialog the same way as in the cancel slot, so the ids and not the result of
    // exec() tell the opener what was chosen.
    close();
}

// A cancel leaves the opener no choice.
void ProcurarCliente::on_pushButton_cancelar_clicked()
{
    idCliente = 0;
    idEndereco = 0;
    close();
}

// Adds one grid row per line. Lines with 1 in column 1 that share the time in column 2 form one
// item, and k counts the lines since that time last changed. With such lines at times 100, 100 and
// 200, k runs 1, 2, 1: a main line, a further flavour, then a new main line. Lines of another kind
// raise k too but leave the time alone.
void montaDetalheProcura(QTableWidget *tabela, const QAbstractItemModel *itens)
{
    tabela->clear();
    // clear() empties the cells but keeps the rows, and linhaNova appends after the last row.
    tabela->setRowCount(0);
    tabela->setColumnCount(7);
    tabela->setHorizontalHeaderLabels({QStringLiteral("Qde"), QStringLiteral("ID"),
                                       QStringLiteral("Item"), QStringLiteral("Tipo"),
                                       QStringLiteral("Tamanho")});
    auto dado = [itens](int linha, int coluna) { return itens->index(linha, coluna).data(); };
    auto linhaNova = [tabela](const QStringList &celulas) {
        const int linha = tabela->rowCount();
        tabela->insertRow(linha);
        for (int c = 0; c < celulas.size(); ++c)
            tabela->setItem(linha, c, new QTableWidgetItem(celulas.at(c)));
    };
    int k = 0;
    qint64 ultimaHora = 0;
    for (int i = 0; i < itens->rowCount(); ++i) {
        ++k;
        const qint64 hora = dado(i, 2).toLongLong();
        const QString codigo = dado(i, 0).toString();
        const QString nome = dado(i, 4).toString();
        if (dado(i, 1).toInt() == 1) {
            if (hora != ultimaHora) {
                ultimaHora = hora;
                k = 1;
            }
            // Below 2 the name stands alone; 2 gives "1/2 " and the name.
            const int fracao = dado(i, 8).toInt();
            const QString descricao =
                fracao < 2 ? nome : QStringLiteral("1/%1 %2").arg(QString::number(fracao), nome);
            if (k == 1) {
                const QString obs = dado(i, 7).toString();
                linhaNova({dado(i, 3).toString(), codigo, descricao,
                           obs.isEmpty() ? QString() : QStringLiteral("(%1)").arg(obs),
                           dado(i, 6).toString()});
            } else {
                // The quantity stays blank, so the flavour reads as part of the main line above.
                linhaNova({QString(), codigo, descricao});
            }
        } else {
            // Neither k nor the time decides the layout here; column 5 goes under "Tipo".
            linhaNova({QString(), codigo, nome, dado(i, 5).toString()});
        }
    }
    tabela->resizeRowsToContents();
    for (int c : {0, 1, 3, 4})
        tabela->resizeColumnToContents(c);
    // Column 2 is left out of the fitting above and gets a third of the table, so a long name does
    // not push the others out.
    tabela->setColumnWidth(2, tabela->width() / 3);
}
