// The main window's screen launchers, one line each.

#include "app/principal.h"
#include "ui_principal.h"

#include "app/abrirtela.h"
#include "app/apelido.h"
#include "app/estabelecimento.h"
#include "app/registro.h"
#include "app/userinfo.h"
#include "board/configmesas.h"
#include "board/cozinha.h"
#include "cash/aberturacaixa.h"
#include "catalog/cardapio.h"
#include "catalog/cupom.h"
#include "catalog/menu.h"
#include "catalog/percvenda.h"
#include "catalog/preco.h"
#include "catalog/produto.h"
#include "catalog/promocao.h"
#include "catalog/submenu.h"
#include "core/globais.h"
#include "delivery/cadastrarnovarua.h"
#include "delivery/condominio.h"
#include "customers/cadastrocliente.h"
#include "customers/importarclientes.h"
#include "delivery/entrega.h"
#include "online/pratolivre.h"
#include "fiscal/satconfig.h"
#include "ifood/ifood.h"
#include "ifood/ligarcardapio.h"
#include "orders/confeccao.h"
#include "payments/gestaobandeiras.h"
#include "payments/modopag.h"
#include "payments/vales.h"
#include "printing/configprt.h"
#include "printing/impressoras.h"
#include "reports/analisevendas.h"
#include "reports/relatorios.h"
#include "sales/venda.h"
#include "stock/consumivel.h"
#include "stock/contasapagar.h"
#include "stock/definirestoque.h"
#include "stock/entrada.h"
#include "stock/fornecedor.h"
#include "stock/mostrarestoque.h"
#include "stock/relacionaritensconsumo.h"
#include "stock/tamanhounidade.h"
#include "widgets/password.h"

#include <QMessageBox>

void Principal::on_pushButton_clicked()
{
    abrirTela<Userinfo>([this](Userinfo &t) { t.IniciarTela(&login, bot); });
}

void Principal::on_pushButton_apelidos_clicked()
{
    abrirTela<Apelido>({});
}

void Principal::on_pushButton_configloja_clicked()
{
    abrirTela<Estabelecimento>({}, &login);
}

void Principal::on_pushButton_produto_clicked()
{
    abrirTela<Produto>([this](Produto &t) { t.IniciarTela(&login); });
}

void Principal::on_pushButton_cadastrarmenu_clicked()
{
    abrirTela<Menu>([this](Menu &t) { t.IniciarTela(&login); });
}

void Principal::on_pushButton_submenu_clicked()
{
    abrirTela<Submenu>([this](Submenu &t) { t.IniciarTela(&login); });
}

void Principal::on_pushButton_precoitem_clicked()
{
    abrirTela<Preco>([this](Preco &t) { t.IniciarTela(&login); t.ConectarBanco(gIdPizzaria); });
}

void Principal::on_pushButton_montarcardapio_clicked()
{
    abrirTela<Cardapio>([](Cardapio &t) { t.ConectarBanco(gIdPizzaria); }, &login);
}

// Promotions change the prices that sales and the online service apply: a manager's right.
void Principal::on_pushButton_promocao_clicked()
{
    if (verificarPermissao({1, 2}, 0, this))
        abrirTela<Promocao>([this](Promocao &t) { t.IniciarTela(&login); });
}

void Principal::on_pushButton_pratolivre_clicked()
{
    if (permitirContaOnline())
        abrirTela<Pratolivre>([this](Pratolivre &t) { t.MostrarDados(&login); });
}

void Principal::on_pushButton_cupons_clicked()
{
    abrirTela<Cupom>({});
}

// The bands set the sale prices computed at stock entry: a manager's right.
void Principal::on_pushButton_percvenda_clicked()
{
    if (verificarPermissao({1, 2}, 0, this))
        abrirTela<PercVenda>({});
}

void Principal::on_pushButton_aberturacaixa_clicked()
{
    abrirTela<AberturaCaixa>({}, &login);
}

void Principal::on_pushButton_modopag_clicked()
{
    abrirTela<ModoPag>({}, &login);
}

void Principal::on_pushButton_bandeiras_clicked()
{
    abrirTela<GestaoBandeiras>({});
}

void Principal::on_pushButton_vales_clicked()
{
    // ADMIN, GERENTE and CAIXA open it; anyone else needs one of them to confirm.
    if (!(gTipoUsuario & 7)) {
        PassWord senha(0, 7);
        if (!confirmarSenha(senha, this, QStringLiteral("Digite sua senha")))
            return;
    }
    abrirTela<Vales>({}, &login);
}

void Principal::on_pushButton_venda_clicked()
{
    qCDebug(lcApp, "aqui");
    // From here on a user who logs in gets this sales screen, not another.
    telaVendaAberta = true;
    if (!garantirUsuario()) {
        telaVendaAberta = false;
        return;
    }
    // Hidden as a plain widget: QDialog::hide would end this window's own
    // modal run (the whole session), so that once the sales screen closed
    // the program would go on with no window at all.
    QWidget::setVisible(false);
    abrirTela<Venda>(
        [this](Venda &t) {
            t.setBot(bot);
            t.setIdPizzaria(&gIdPizzaria);
            t.setTelasAplicacao([this] { on_pushButton_configloja_clicked(); },
                                [this] { on_pushButton_clicked(); });
            t.setTrocaUsuario([this] { aplicarTrocaUsuario(); });
        },
        &login);
    telaVendaAberta = false;
    // However the sales screen was closed (Escape, the window's close
    // request), the main window comes back, on screen even where it started
    // minimised (a cashier's session); "Fechar Sistema" quits instead.
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

void Principal::abrirTelaVenda()
{
    on_pushButton_venda_clicked();
}

void Principal::on_pushButton_confeccao_clicked()
{
    abrirTela<Confeccao>([this](Confeccao &t) { t.setConexao(&login); });
}

void Principal::on_pushButton_impressoras_clicked()
{
    abrirTela<Impressoras>([this](Impressoras &t) { t.IniciarTela(&login); });
}

void Principal::on_pushButton_configprt_clicked()
{
    // The screen rewrites the sectors of every item of the store.
    if (!verificarPermissao({1, 2}, 0, this))
        return;
    abrirTela<ConfigPrt>({});
}

void Principal::on_pushButton_defMesas_clicked()
{
    // Names, the online table list and the tables' map are shared by every station.
    if (!verificarPermissao({1, 2}, 0, this))
        return;
    abrirTela<ConfigMesas>({});
}

// Bills and payments of the store: an administrator's right, as on the sales screen.
void Principal::on_pushButton_contasapagar_clicked()
{
    if (verificarPermissao({1}, 0, this))
        abrirTela<ContasaPagar>([this](ContasaPagar &t) { t.setConexao(&login); });
}

void Principal::on_pushButton_cadastroendereco_2_clicked()
{
    abrirTela<Fornecedor>([this](Fornecedor &t) { t.IniciarTela(&login); });
}

void Principal::on_pushButton_ifood_clicked()
{
    abrirTela<iFood>({});
}

void Principal::on_pushButton_ligar_clicked()
{
    abrirTela<LigarCardapio>([this](LigarCardapio &t) {
        t.IniciarTela(&login);
        t.ConectarBanco(gIdPizzaria);
    });
}

void Principal::on_pushButton_entrega_clicked()
{
    abrirTela<Entrega>([this](Entrega &t) { t.IniciarTela(&login); });
}

void Principal::on_pushButton_novasruas_clicked()
{
    abrirTela<CadastrarNovaRua>([this](CadastrarNovaRua &t) { t.IniciarTela(&login, QString(), QString()); });
}

void Principal::on_pushButton_condominio_clicked()
{
    abrirTela<Condominio>({});
}

void Principal::on_pushButton_cozinha_clicked()
{
    abrirTela<Cozinha>({});
}

void Principal::on_pushButton_cadastrocontacliente_clicked()
{
    abrirTela<CadastroCliente>([this](CadastroCliente &t) { t.SetarLogin(&login); });
}

void Principal::on_pushButton_importaclientes_clicked()
{
    abrirTela<ImportarClientes>({});
}

void Principal::on_pushButton_analisevendas_clicked()
{
    abrirTela<AnaliseVendas>([this](AnaliseVendas &t) { t.setBot(bot); }, &login);
}

void Principal::on_pushButton_relatorios_clicked()
{
    abrirTela<Relatorios>([this](Relatorios &t) {
        t.setConexao(&login);
        t.setBot(bot);
    });
}

void Principal::on_pushButton_entrada_clicked()
{
    abrirTela<Entrada>([this](Entrada &t) { t.setConexao(&login); });
}

void Principal::on_pushButton_consumiveis_clicked()
{
    abrirTela<Consumivel>([this](Consumivel &t) { t.setConexao(&login); });
}

void Principal::on_pushButton_relacionaritens_clicked()
{
    abrirTela<RelacionarItensConsumo>([this](RelacionarItensConsumo &t) { t.IniciarTela(&login); });
}

void Principal::on_pushButton_qtdeinsumos_clicked()
{
    abrirTela<TamanhoUnidade>([this](TamanhoUnidade &t) { t.IniciarTela(&login); });
}

void Principal::on_pushButton_configsat_clicked()
{
    abrirTela<SatConfig>([this](SatConfig &t) { t.setBot(bot); }, &login);
}

void Principal::on_pushButton_definirestoque_clicked()
{
    abrirTela<DefinirEstoque>([this](DefinirEstoque &t) { t.IniciarTela(&login); });
}

void Principal::on_pushButton_mostrarcontrolados_clicked()
{
    abrirTela<MostrarEstoque>([this](MostrarEstoque &t) { t.IniciarTela(&login); });
}
