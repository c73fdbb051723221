// The catalogue builder's buttons that open other screens.

#include "catalog/cardapio.h"
#include "ui_cardapio.h"

#include "board/configmesas.h"
#include "catalog/menu.h"
#include "catalog/preco.h"
#include "catalog/produto.h"
#include "catalog/promocao.h"
#include "catalog/submenu.h"
#include "core/globais.h"
#include "online/checkid.h"
#include "online/plcardapio.h"
#include "printing/configprt.h"
#include "stock/consumivel.h"
#include "stock/controlados.h"
#include "stock/relacionaritensconsumo.h"
#include "widgets/password.h"

#include <QMessageBox>
#include <QPointer>

#include <functional>

namespace {

// Built without a parent, set up, run modally and destroyed.
template <typename Tela>
void executarTela(Tela *tela, const std::function<void(Tela &)> &preparar = {})
{
    // QPointer turns null when the object is destroyed elsewhere. The screen could go away during
    // preparar or while exec() runs its event loop, and a plain pointer would then dangle.
    QPointer<Tela> t(tela);
    if (preparar)
        preparar(*t);
    if (!t)
        return;
    t->setModal(true);
    t->exec();
    // If the screen was already destroyed, data() is null and the delete does nothing, so there is
    // no double delete.
    delete t.data();
}

} // namespace

void Cardapio::on_pushButton_cadastrarpreco_clicked()
{
    // The type is named explicitly because a lambda only converts to std::function; the compiler
    // could not deduce Tela from it.
    executarTela<Preco>(new Preco, [this](Preco &t) {
        t.IniciarTela(login);
        t.ConectarBanco(gIdPizzaria);
    });
    // executarTela() returns after the screen has closed, so this reads prices that may have
    // changed there.
    FiltrarPreco();
}

void Cardapio::on_pushButton_cadastrarproduto_clicked()
{
    executarTela<Produto>(new Produto, [this](Produto &t) {
        t.IniciarTela(login);
        // Runs inside the preparation step, before exec(), so the warning has to be closed before
        // the product screen can be used.
        QMessageBox::critical(this, QStringLiteral("Produtos"),
                              QStringLiteral("Muito cuidado ao CADASTRAR/EDITAR/APAGAR produtos.\n"
                                             "Alterações feitas aqui NÃO podem ser desfeitas!"),
                              QMessageBox::Ok);
    });
    // Types and sizes may have been edited in the product screen, so the six combo boxes that
    // offer them are filled again.
    lerTiposTamanhos(ui->comboBox_tipoitem_preco, ui->comboBox_tipoitem_itens, ui->comboBox_tipo,
                     ui->comboBox_tamanho, ui->comboBox_tamanhoitem_itens, ui->comboBox_tamanhoitem_preco);
}

void Cardapio::on_pushButton_cadastrarmenu_clicked()
{
    executarTela<Menu>(new Menu, [this](Menu &t) { t.IniciarTela(login); });
    lerMenus();
    ui->comboBox_menu->setCurrentIndex(0);
    // setCurrentIndex() does not emit activated(), which is reserved for a choice by the user. The
    // slot is called by hand so that the page matches the first menu.
    on_comboBox_menu_activated(0);
}

void Cardapio::on_pushButton_promocoes_clicked()
{
    executarTela<Promocao>(new Promocao, [this](Promocao &t) { t.IniciarTela(login); });
}

void Cardapio::on_pushButton_complementos_clicked()
{
    executarTela<Submenu>(new Submenu, [this](Submenu &t) { t.IniciarTela(login); });
}

// Print routing and table definitions are shared by every station: a manager's right.
void Cardapio::on_pushButton_configimpressao_clicked()
{
    // The screen object is created only after the permission check passes, so a refusal leaves
    // nothing to clean up.
    if (verificarPermissao({1, 2}, 0, this))
        executarTela<ConfigPrt>(new ConfigPrt);
}

void Cardapio::on_pushButton_defMesas_clicked()
{
    if (verificarPermissao({1, 2}, 0, this))
        executarTela<ConfigMesas>(new ConfigMesas);
}

void Cardapio::on_pushButton_checarID_clicked()
{
    executarTela<CheckID>(new CheckID);
}

void Cardapio::abrirPlCardapio()
{
    executarTela<PlCardapio>(new PlCardapio, [this](PlCardapio &t) { t.IniciarTela(login); });
}

void Cardapio::on_pushButton_ingredientes_clicked()
{
    executarTela<Consumivel>(new Consumivel, [this](Consumivel &t) { t.setConexao(login); });
}

void Cardapio::on_pushButton_relacionamento_clicked()
{
    executarTela<RelacionarItensConsumo>(new RelacionarItensConsumo,
                                         [this](RelacionarItensConsumo &t) { t.IniciarTela(login); });
}

// Not modal from here, as always; exec() blocks all the same.
void Cardapio::on_pushButton_controlados_clicked()
{
    Controlados tela;
    tela.setModal(false);
    tela.exec();
}
