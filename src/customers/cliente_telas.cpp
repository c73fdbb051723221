/*
 * Opens the secondary dialogs of the customer screen. Each dialog lives on the stack and blocks in
 * exec() until it is closed, so the lines after exec() run with the user's choices already made.
 * The condominium and street slots read results back from their dialog, while the others only pass
 * data in.
 */
#include "customers/cliente.h"
#include "ui_cliente.h"

#include "customers/bloqueioclientes.h"
#include "data/queryutility_auditoria.h"
#include "data/queryutility_enderecos.h"
#include "delivery/cadastrarnovarua.h"
#include "delivery/novocondominio.h"
#include "delivery/entrega.h"
#include "online/pedidoonline.h"
#include "payments/voucher.h"
#include "reports/ranking.h"
#include "widgets/inputphone.h"
#include "widgets/password.h"

void Cliente::on_pushButton_novocondo_clicked()
{
    NovoCondominio escolha;
    escolha.IniciarTela(login, nomeCondominio);
    escolha.setModal(true);
    escolha.exec();
    // The result of exec() is not looked at, so the id and name are taken however the dialog was
    // closed. The id must be stored first, because the street query below filters by it.
    idCondominio = escolha.getIdCondominio();
    ui->lineEdit_buscacondo->setText(escolha.getNomeCondominio());
    QueryUtility::BuscarRuasCondominio(QString(), idCondominio, modelRuasCondominio, bancoCep);
    MostrarRuasCondominio();
}

void Cliente::on_pushButton_novarua_clicked()
{
    CadastrarNovaRua cadastro;
    cadastro.IniciarTela(login, ui->lineEdit_rua->text(), ui->comboBox_cidade->currentText());
    cadastro.setModal(true);
    cadastro.exec();
    // A picker with no city (the register had none) takes the city of the
    // street just registered.
    if (ui->comboBox_cidade->currentIndex() < 0 && !cadastro.cidadeCadastrada().isEmpty())
        lerEstadosCidades(cadastro.ufCadastrada(), cadastro.cidadeCadastrada());
    // Done on every return, even when no street was registered.
    procuraendereco.clear();
    procurabairro.clear();
}

void Cliente::on_pushButton_clicked()
{
    BloqueioClientes bloqueio;
    bloqueio.setModal(true);
    bloqueio.SetarDados(login, nome);
    bloqueio.exec();
}

void Cliente::on_pushButton_voucher_clicked()
{
    // The permission check sits in the slot, and abrirVoucher opens the dialog without asking, so
    // a new caller of it has to check for itself.
    if (!verificarPermissao({1, 2}, 0, this))
        return;
    abrirVoucher(nome);
}

void Cliente::abrirVoucher(const QString &nomeCliente)
{
    Voucher vouchers;
    vouchers.setDados(login, nomeCliente);
    vouchers.setModal(true);
    vouchers.exec();
}

void Cliente::on_pushButton_online_clicked()
{
    // The audit entry is written before the dialog opens; calling abrirPedidoOnline directly skips
    // it.
    QueryUtility::GravarAuditoria(QStringLiteral("Cliente::on_pushButton_online_clicked"), false);
    abrirPedidoOnline();
}

void Cliente::abrirPedidoOnline()
{
    PedidoOnline pedidos;
    pedidos.setDados(login, 0);
    pedidos.setModal(true);
    pedidos.exec();
}

void Cliente::on_pushButton_ranking_clicked()
{
    abrirRanking();
}

void Cliente::abrirRanking()
{
    Ranking ranking;
    ranking.IniciarTela();
    ranking.setModal(true);
    ranking.exec();
}

void Cliente::on_pushButton_alterarTaxas_clicked()
{
    if (!verificarPermissao({1, 2}, 0, this))
        return;
    abrirTelaEntrega(login);
    procuraendereco.clear();
    procurabairro.clear();
}

void Cliente::on_pushButton_2_clicked()
{
    InputPhone telefone;
    telefone.setModal(true);
    telefone.exec();
}
