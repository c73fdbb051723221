// Service mode and the customer panel.

#include "sales/venda.h"
#include "ui_venda.h"

#include "core/dinheiro.h"
#include "core/globais.h"
#include "customers/cliente.h"
#include "data/queryutility_auditoria.h"
#include "data/queryutility_clientes.h"
#include "data/queryutility_enderecos.h"
#include "data/queryutility_leiturapedidos.h"
#include "data/queryutility_pagamentos.h"
#include "widgets/delegates.h"

#include <QSqlQuery>
#include <QSqlQueryModel>

// Runs for a user's choice and is also called directly by voltarBalcao, so it can be entered again
// while modoMesa or modoCliente is still running. The mode method sets tela, the customer and the
// delivery fee first; the totals are worked out afterwards from that state.
void Venda::on_comboBox_atendimento_activated(int index)
{
    QueryUtility::GravarAuditoria(QStringLiteral("comboBox_atendimento:%1").arg(index));
    if (index < 0) {
        // No such entry (a waiter-only user has no Balcão): stay at the tables.
        mesaSemEscolha();
        calculaTotalCarrinho();
        AtualizaTotal(tela, ui->label_total_2, ui->label_valorentrega_2, ui->label_valor_2);
        return;
    }
    // Needed for the direct call, where the user has not moved the combo. setCurrentIndex does not
    // emit activated, so this does not start the slot again.
    ui->comboBox_atendimento->setCurrentIndex(index);
    ui->checkBox_viagem->setEnabled(true);
    // The mode is the code stored with the entry, not its position, because entries can be absent
    // for some users.
    const int e = ui->comboBox_atendimento->itemData(index).toInt();
    // Cleared before the mode runs, since modoCliente fills these two only when it finds an open
    // consignment; otherwise the previous customer's would remain.
    idPedidoConsig = 0;
    valorConsignado = 0;
    ui->pushButton_historico->hide();

    switch (e) {
    case 1:
        modoBalcao();
        break;
    case 2:
        modoMesa();
        break;
    case 0:
    case 3:
    case 4:
        modoCliente(e);
        break;
    default:
        ui->pushButton_cashback->hide();
        break;
    }

    // Has to follow the switch, as it overrides the enabling done above for this store type.
    if (gTipoLoja == 1)
        ui->checkBox_viagem->setEnabled(false);
    calculaTotalCarrinho();
    AtualizaTotal(tela, ui->label_total_2, ui->label_valorentrega_2, ui->label_valor_2);
    // Set last, so that modoBalcao can still compare with the mode that was active before.
    atendimentoAnterior = e;
}

// Puts the sale in counter mode: no customer, address, table or delivery fee. It opens no dialog,
// which is why the other modes can fall back to it.
void Venda::modoBalcao()
{
    // The cashback button follows its setting, as at construction.
    ui->pushButton_cashback->setVisible(cashbackAtivoTexto.toInt() != 0);
    tela = 1;
    ui->pushButton_alterarcadastro->setEnabled(false);
    if (gSatAtivo != 0) {
        imprimirCupom = gImprimeCupom;
        ui->checkBox_imprimircupom->setChecked(imprimirCupom);
    } else {
        imprimirCupom = false;
        ui->checkBox_imprimircupom->setChecked(false);
        ui->checkBox_imprimircupom->setEnabled(false);
    }
    idCliente = 0;
    idEndereco = 0;
    id_mesa = 0;
    num_mesa = 0;
    // Must be zero before MostrarEndereco, which copies this member to taxaEntregaCliente.
    taxaEntrega = 0;
    MostrarCliente(0, modelCliente);
    MostrarEndereco(idEndereco, modelEndereco, taxaEntrega);
    ui->label_nomecliente_3->setText(QStringLiteral("Balcão"));
    ui->comboBox_atendimento->setCurrentIndex(
        ui->comboBox_atendimento->findText(QStringLiteral("Balcão")));
    // Choosing the counter again keeps the takeaway tick; when the stored previous mode is
    // another, such as 2, the tick is dropped.
    if (atendimentoAnterior != 1)
        ui->checkBox_viagem->setChecked(false);
}

// Asks for a table and stores the choice over the current one; the present table and name go to
// the picker before they are replaced. Customer, address and fee are cleared, as a table order
// carries none of them.
void Venda::modoMesa()
{
    ui->pushButton_cashback->hide();
    tela = 2;
    ui->pushButton_alterarcadastro->setEnabled(false);
    ui->checkBox_imprimircupom->setEnabled(false);

    const EscolhaMesa escolha = abrirMesa(num_mesa, nomeComanda);
    idCliente = 0;
    idEndereco = 0;
    taxaEntrega = 0;
    id_mesa = escolha.idMesa;
    num_pessoas = escolha.pessoas;
    num_mesa = escolha.numMesa;
    nomeComanda = escolha.nome;
    // With id 0 this writes "Balcão" in the name label, so the table or comanda text has to be set
    // after it.
    MostrarCliente(idCliente, modelCliente);
    MostrarEndereco(idEndereco, modelEndereco, taxaEntrega);
    // Numbers from gComandaBase upward are shown as comandas. With a base of 100, number 12 reads
    // "Mesa 12" and 105 reads "Comanda 105" followed by its name.
    if (num_mesa < gComandaBase)
        ui->label_nomecliente_3->setText(QStringLiteral("Mesa %1").arg(num_mesa));
    else
        ui->label_nomecliente_3->setText(
            QStringLiteral("Comanda %1 (%2)").arg(num_mesa).arg(nomeComanda));
    // Number 0 means no table was chosen, and the sale leaves table mode.
    if (num_mesa == 0)
        voltarBalcao();
}

// Picks a customer for modes 0, 3 and 4, then, for 3 and 4 only, warns of an open consignment and
// of open or overdue instalments.
void Venda::modoCliente(int e)
{
    ui->pushButton_cashback->hide();
    // Set before the picker so that the test below can detect a fallback: voltarBalcao leaves
    // another value in tela when the picker gives no address.
    tela = e;
    LerFichaCliente(e);
    ui->pushButton_historico->show();
    if (tela != e)
        return;   // the picker closed without an address: back at the counter

    // Both sums are read while idCliente still holds the picked customer; mode 4 may reset it
    // below, and the message still needs them.
    const double abertas = QueryUtility::LerSomaParcelasCliente(idCliente, 0);
    const double atrasadas = QueryUtility::LerSomaParcelasAtrasoCliente(idCliente);
    if (e == 3 || e == 4) {
        QueryUtility::LerPedidosbyPagamento(idCliente, modelConsignados);
        // Each row overwrites the one before, so the last row supplies the order and amount kept.
        // Rows with orders 15 and 22 leave 22.
        for (int i = 0; i < modelConsignados->rowCount(); ++i) {
            idPedidoConsig = modelConsignados->index(i, 0).data().toInt();
            valorConsignado = modelConsignados->index(i, 3).data().toDouble();
        }
        if (idPedidoConsig != 0) {
            QString texto;
            // Mode 4 refuses a customer who already has an open consignment: the ids are dropped
            // and the default tab is set. Mode 3 keeps both the customer and idPedidoConsig. The
            // text takes valorConsignado, which is not reset here.
            if (e == 4) {
                texto = QStringLiteral("Esta ficha já possui um consignado aberto no valor de "
                                       "R$%1.\n\nNão é permitido a abertura de novo crediário")
                            .arg(dinheiro(valorConsignado));
                idPedidoConsig = 0;
                idCliente = 0;
                SetarTabDefault();
            } else {
                texto = QStringLiteral("Esta ficha já possui um consignado aberto no valor de R$%1")
                            .arg(dinheiro(valorConsignado));
            }
            if (abertas > 0) {
                texto += QStringLiteral("\n\nEsta ficha possui um total de R$%1 em parcelas "
                                        "abertas.")
                             .arg(dinheiro(abertas));
                if (atrasadas > 0)
                    texto += QStringLiteral("\n\nEsta ficha possui um total de R$%1 em parcelas "
                                            "atrasadas.")
                                 .arg(dinheiro(atrasadas));
            }
            QMessageBox::critical(this, QStringLiteral("Consignado aberto"), texto);
        } else if (abertas > 0) {
            // Open instalments without a consignment only produce a notice; the customer stays
            // selected in both modes.
            QString texto = QStringLiteral("\n\nEsta ficha já possui um total de R$%1 em parcelas "
                                           "abertas.")
                                .arg(dinheiro(abertas));
            if (atrasadas > 0)
                texto += QStringLiteral("\n\nEsta ficha possui um total de R$%1 em parcelas "
                                        "atrasadas.")
                             .arg(dinheiro(atrasadas));
            QMessageBox::critical(this, QStringLiteral("Novo Crediário"), texto);
        }
    }
    AtualizaUltimosPedidos(idCliente);
}

// Back to the counter; a user without a counter entry stays at the tables.
void Venda::voltarBalcao()
{
    // The search is by the visible text, so renaming the entry would send every fallback to the
    // tables. The slot is called directly because changing the combo from code does not emit
    // activated.
    const int indice = ui->comboBox_atendimento->findText(QStringLiteral("Balcão"));
    if (indice < 0)
        mesaSemEscolha();
    else
        on_comboBox_atendimento_activated(indice);
}

// Enters table mode without opening the table picker, so table number 0 stands until one is
// chosen. Going through modoMesa instead would ask for a table and, on none, come back through
// voltarBalcao.
void Venda::mesaSemEscolha()
{
    tela = 2;
    idCliente = 0;
    idEndereco = 0;
    taxaEntrega = 0;
    id_mesa = 0;
    num_mesa = 0;
    num_pessoas = 0;
    const int mesa = ui->comboBox_atendimento->findData(2);
    if (mesa >= 0)
        ui->comboBox_atendimento->setCurrentIndex(mesa);
    ui->label_nomecliente_3->setText(QStringLiteral("Mesa"));
}

// Opens the customer picker and loads the chosen customer into the panel, or returns to the
// counter. The address decides: a customer returned without one is treated as no choice.
void Venda::LerFichaCliente(int indice)
{
    ui->pushButton_alterarcadastro->setEnabled(true);
    ui->checkBox_viagem->setChecked(true);
    ui->checkBox_viagem->setEnabled(false);

    const EscolhaCliente escolha = abrirCliente(0, 0, false);
    idCliente = escolha.idCliente;
    idEndereco = escolha.idEndereco;
    taxaEntrega = escolha.taxaEntrega;
    id_mesa = 0;
    num_mesa = 0;
    totalCliente = 0;

    if (idEndereco != 0) {
        // The model must be loaded before MostrarCliente, which only searches the rows already
        // there; the address pair below follows the same order.
        QueryUtility::LerDetalhesCliente(idCliente, modelCliente);
        MostrarCliente(idCliente, modelCliente);
        // Passes on one bit of the store settings: a gLojaConfig of 5 gives true, 3 gives false.
        QueryUtility::LerEndereco(idCliente, (gLojaConfig & 0x4) != 0, modelEndereco);
        MostrarEndereco(idEndereco, modelEndereco, taxaEntrega);
        AtualizaUltimosPedidos(idCliente);
    } else {
        voltarBalcao();
    }
    // In this store type, mode 4 takes back the takeaway tick set at the top of the method and
    // hides the box.
    if (gTipoLoja == 1 && indice == 4) {
        ui->checkBox_imprimircupom->setEnabled(false);
        ui->checkBox_viagem->setChecked(false);
        ui->checkBox_viagem->setEnabled(false);
        ui->checkBox_viagem->hide();
    }
}

// Finds the row whose fourth column holds the id and copies it to the labels. Id 0 shows the
// counter without reading the model; an id that is not in the model leaves the labels as they
// were.
void Venda::MostrarCliente(int id, QSqlQueryModel *modal)
{
    if (id == 0) {
        ui->label_nomecliente_3->setText(QStringLiteral("Balcão"));
        ui->label_fonecliente_3->clear();
        ui->label_celularcliente_3->clear();
        ui->label_obscliente->clear();
        return;
    }
    for (int i = 0; i < modal->rowCount(); ++i) {
        if (modal->index(i, 3).data().toInt() != id)
            continue;
        ui->label_nomecliente_3->setText(modal->index(i, 0).data().toString().toUpper());
        ui->label_fonecliente_3->setText(modal->index(i, 1).data().toString());
        ui->label_celularcliente_3->setText(modal->index(i, 2).data().toString());
        ui->label_obscliente->setText(modal->index(i, 4).data().toString());
        return;
    }
}

// The fee argument is ignored: the value comes from the taxaEntrega member, so callers must set
// that first.
void Venda::MostrarEndereco(int id, QSqlQueryModel *modal, double)
{
    taxaEntregaCliente = taxaEntrega;
    // Cleared before the search, so id 0 or an id without a row leaves a blank address rather than
    // the previous one.
    ui->label_ruacliente_3->clear();
    ui->label_bairrocliente_3->clear();
    ui->label_condominiocliente->clear();
    if (id == 0)
        return;
    for (int i = 0; i < modal->rowCount(); ++i) {
        if (modal->index(i, 0).data().toInt() != id)
            continue;
        ui->label_ruacliente_3->setText(QStringLiteral("%1, %2").arg(
            modal->index(i, 2).data().toString(), modal->index(i, 3).data().toString()));
        ui->label_bairrocliente_3->setText(modal->index(i, 6).data().toString());
        const QString bloco = modal->index(i, 4).data().toString();
        if (!bloco.isEmpty())
            ui->label_condominiocliente->setText(bloco);
        return;
    }
}

// Fills the consignor's labels from two independent searches, using the same column layout as
// MostrarCliente and MostrarEndereco. The first loop ends with break, not return, so the address
// is looked up even after the person is found.
void Venda::MostrarConsignador(int id, int idendereco, QSqlQueryModel *modal,
                               QSqlQueryModel *endereco)
{
    for (int i = 0; i < modal->rowCount(); ++i) {
        if (modal->index(i, 3).data().toInt() != id)
            continue;
        ui->label_nomeconsignador->setText(modal->index(i, 0).data().toString().toUpper());
        ui->label_foneconsignador->setText(modal->index(i, 1).data().toString());
        ui->label_celularconsignador->setText(modal->index(i, 2).data().toString());
        break;
    }
    for (int i = 0; i < endereco->rowCount(); ++i) {
        if (endereco->index(i, 0).data().toInt() != idendereco)
            continue;
        ui->label_endconsignador->setText(QStringLiteral("%1, %2").arg(
            endereco->index(i, 2).data().toString(), endereco->index(i, 3).data().toString()));
        ui->label_bairroconsignador->setText(endereco->index(i, 6).data().toString());
        break;
    }
}

// The argument is unused; the idCliente member decides whose total is shown. Store type 1 shows
// what the customer owes, the others what was sold to them.
void Venda::AtualizaUltimosPedidos(int)
{
    if (gTipoLoja == 1) {
        totalCliente = QueryUtility::LerDebitoCliente(idCliente);
        ui->label_totalpedidos_2->setText(QStringLiteral("Parcelas abertas: R$")
                                          + dinheiro(totalCliente));
    } else {
        totalCliente = totalComprasCliente(idCliente);
        ui->label_totalpedidos_2->setText(QStringLiteral("Vendas: R$") + dinheiro(totalCliente));
    }
}

// Unlike the overload with an argument, this one shows the sales total in every store type and
// without a caption.
void Venda::AtualizaUltimosPedidos()
{
    totalCliente = totalComprasCliente(idCliente);
    ui->label_totalpedidos_2->setText(dinheiro(totalCliente));
}

void Venda::AtualizarCliente()
{
    QueryUtility::ListarClientesParcelamento(modelClientes);
    ui->tableView_clientes->setModel(modelClientes);
    const char *titulos[] = {"Data", "Valor (R$)", "Nome", "Celular", "Fone"};
    for (int c = 0; c < 5; ++c)
        modelClientes->setHeaderData(c, Qt::Horizontal, QString::fromUtf8(titulos[c]));
    ui->tableView_clientes->setItemDelegateForColumn(0, new DateFormatDelegate(this));
    ui->tableView_clientes->setItemDelegateForColumn(1, new NumberFormatDelegate(this));
    // This delegate serves the columns without one of their own; Qt gives a column delegate
    // precedence, so 0 and 1 keep their date and number formats.
    ui->tableView_clientes->setItemDelegate(new ColorDeadLineDelegate(this));
    // Four columns take a tenth of the window each and the name takes half. At a width of 1000
    // that is 4 x 100 + 500 = 900, leaving a tenth over.
    const int largura = width();
    for (int c : {0, 1, 3, 4})
        ui->tableView_clientes->setColumnWidth(c, largura / 10);
    ui->tableView_clientes->setColumnWidth(2, largura / 2);
}

void Venda::on_checkBox_retirarBalcao_clicked()
{
    AtualizaTotal(tela, ui->label_total_2, ui->label_valorentrega_2, ui->label_valor_2);
}

// The parameter hides the member of the same name, so the sum is for the id passed in.
double Venda::totalComprasCliente(int idCliente)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "SELECT sum(pedido.total) FROM pedido WHERE pedido.id_cliente=:idcliente"));
    query.bindValue(QStringLiteral(":idcliente"), idCliente);
    if (!query.exec() || !query.next())
        return 0;
    return query.value(0).toDouble();
}

// Runs the customer dialog and collects its result. The two ids are used only when preencher is
// true; the getters are read after exec() however the dialog was closed, so callers must test the
// returned ids.
Venda::EscolhaCliente Venda::abrirCliente(int idCliente, int idEndereco, bool preencher)
{
    Cliente dialogo(login);
    if (preencher)
        dialogo.SetValues(ui->label_nomecliente_3->text(), idCliente, idEndereco);
    dialogo.setModal(true);
    dialogo.exec();
    EscolhaCliente escolha;
    escolha.idCliente = dialogo.getIdCliente();
    escolha.idEndereco = dialogo.getIdEndereco();
    escolha.taxaEntrega = dialogo.getTaxaEntrega();
    return escolha;
}
