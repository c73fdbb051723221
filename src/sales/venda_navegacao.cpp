// Navigation and administration buttons: each opens another screen over the
// sales screen, after the rights check its button needs.

#include "sales/venda.h"
#include "stock/controlados.h"
#include "ui_venda.h"

#include "board/pedidos.h"
#include "catalog/cardapio.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "customers/analisecredito.h"
#include "customers/cadastrocliente.h"
#include "customers/historico.h"
#include "data/queryutility_sat.h"
#include "fiscal/iniciosat.h"
#include "fiscal/satconfig.h"
#include "payments/cashback.h"
#include "printing/impressoras.h"
#include "reports/analisevendas.h"
#include "sales/registro.h"
#include "stock/contasapagar.h"
#include "stock/despesas.h"
#include "widgets/password.h"
#include "widgets/senhausuario.h"
#include "widgets/telas.h"

#include <QMessageBox>
#include <QSqlQueryModel>

namespace {

// Opens the screens reached from the sales screen's navigation buttons. A restricted button first
// checks the user's role against one of these two lists, then builds the dialog on the stack,
// gives it what it needs and runs it through executar. That call returns only when the dialog
// closes, so whatever the dialog may have changed (SAT state, printer combos, instalments, logged
// user) is read again right after it. The user and establishment screens are reached through
// callbacks that must be set beforehand. The abrir... methods here check no rights themselves; the
// handler does so before calling them.
const QList<int> kGerencia{1, 2};   // ADMIN, GERENTE
const QList<int> kAdmin{1};

// Blocks in the dialog's own event loop until it closes, so set-up calls must come before it and
// refreshes after. The result code is dropped: callers refresh whether the user saved or
// cancelled.
template <typename Tela>
void executar(Tela &tela)
{
    tela.setModal(true);
    tela.exec();
}

} // namespace

// Stores the callbacks used by the users and configuration buttons. Until this runs both are
// empty, and those buttons only log a warning.
void Venda::setTelasAplicacao(std::function<void()> estabelecimento,
                              std::function<void()> usuarios)
{
    telaEstabelecimento = std::move(estabelecimento);
    telaUsuarios = std::move(usuarios);
}

void Venda::setTrocaUsuario(std::function<void()> aoTrocar)
{
    aoTrocarUsuario = std::move(aoTrocar);
}

void Venda::on_pushButton_historico_clicked()
{
    Historico tela;
    tela.SetarCliente(idCliente);
    executar(tela);
}

void Venda::on_pushButton_alterarcardapio_clicked()
{
    // The service test comes first, so a user told to wait is not asked about rights. It can pass
    // with gIdPizzaria still 0 when gOnlineApiOk is set, and abrirCardapio then receives 0.
    if (!servicoOnlinePronto() || !verificarPermissao(kAdmin, 0, this))
        return;
    abrirCardapio(gIdPizzaria);
}

void Venda::abrirCardapio(int idLoja)
{
    Cardapio tela(login);
    tela.ConectarBanco(idLoja);
    executar(tela);
}

void Venda::on_pushButton_sat_clicked()
{
    if (!verificarPermissao(kGerencia, 0, this))
        return;
    abrirSatConfig();
    // State before items: conferirItensSat goes by gSatAtivo, so it must see the situation after
    // the SAT screen has closed.
    relerEstadoSat();
    conferirItensSat();
}

void Venda::abrirSatConfig()
{
    SatConfig tela(login);
    tela.setBot(bot);
    executar(tela);
}

// The SAT screen may have created this station's row or switched SAT.
void Venda::relerEstadoSat()
{
    // An id of 0 means there is no row to switch, and on_pushButton_ligasat_clicked then does
    // nothing.
    idSatConfig = QueryUtility::LerSatConfig(login, gHostName, modelSatConfig);
    ui->pushButton_ligasat->setText(QStringLiteral("S@T"));
    ui->pushButton_ligasat->setStyleSheet(gSatAtivo != 0
                                              ? QStringLiteral("QPushButton{ background-color: green }")
                                              : QStringLiteral("QPushButton{ background-color: red }"));
}

// Menu entries without fiscal data, when a SAT library is in use.
void Venda::conferirItensSat()
{
    // With SAT off, or when the query below fails, the label keeps its last text and colour.
    if (gSatAtivo == 0)
        return;
    QSqlQueryModel itens;
    if (!QueryUtility::LerItensSemSat(&itens))
        return;
    // Each row is an item without fiscal data: one row is enough for the message and the red
    // label, zero rows give green.
    if (itens.rowCount() > 0) {
        QMessageBox::critical(this, QStringLiteral("SAT Config"),
                              QStringLiteral("Existem itens que não estão com classificação "
                                             "fiscal"));
        ui->label_itensSat->setStyleSheet(QStringLiteral("QLabel{ background-color: red }"));
        ui->label_itensSat->setText(QStringLiteral("S@t: ERRO!"));
    } else {
        ui->label_itensSat->setStyleSheet(QStringLiteral("QLabel{ background-color: green }"));
        ui->label_itensSat->setText(QStringLiteral("S@t: OK!"));
    }
}

void Venda::on_pushButton_enviocupons_clicked()
{
    // Tested before the question, so a station without a SAT row is never asked to confirm a
    // sending.
    if (!QueryUtility::ExisteSatConfig(gHostName)) {
        QMessageBox::information(this, QStringLiteral("SAT"),
                                 QStringLiteral("Essa máquina não tem SAT!"));
        return;
    }
    if (confirmar(QStringLiteral("Enviar Cupons Fiscais"),
                  QStringLiteral("Confirma envio de Cupons Fiscais\n(Mês Anterior) para o seu "
                                 "contador?")))
        InicioSat::enviarCuponsMes(login, Relogio::agora());
}

void Venda::on_pushButton_impressoras_clicked()
{
    if (!verificarPermissao(kGerencia, 0, this))
        return;
    {
        // The inner block destroys the dialog before the combos are rebuilt from the stored
        // printers.
        Impressoras tela;
        tela.IniciarTela(login);
        executar(tela);
    }
    montarImpressoras();
}

void Venda::on_pushButton_usuarios_clicked()
{
    if (!verificarPermissao(kGerencia, 0, this))
        return;
    // Calling an empty std::function throws, hence the test.
    if (telaUsuarios)
        telaUsuarios();
    else
        qCWarning(lcVendas) << "sem tela de usuários: a janela principal não a entregou";
}

// The labels and printer boxes follow whoever is logged in now, switched or
// not. A new user takes the station over as at a login (the main window's
// routine) and gets this screen as it opens for them.
void Venda::on_pushButton_trocarusuario_clicked()
{
    // Kept before the dialog runs, because the login dialog may replace both globals.
    const int usuario = gIdUsuario;
    const int funcao = gTipoUsuario;
    {
        SenhaUsuario tela;
        executar(tela);
    }
    habilitaImpressoras();
    ShowUser(ui->label_userid, ui->label_funcao);
    // Both must match: the same user coming back with another role still counts as a switch, for
    // example role 2 becoming 1.
    if (gIdUsuario == usuario && gTipoUsuario == funcao)
        return;
    // The main window's routine runs first, so prepararUsuario sets up the screen for a station
    // already taken over.
    if (aoTrocarUsuario)
        aoTrocarUsuario();
    prepararUsuario();
}

void Venda::on_pushButton_analisevendas_clicked()
{
    if (verificarPermissao(kAdmin, 0, this))
        abrirAnaliseVendas();
}

void Venda::abrirAnaliseVendas()
{
    AnaliseVendas tela(login);
    tela.setBot(bot);
    executar(tela);
}

void Venda::on_pushButton_despesas_clicked()
{
    abrirDespesas();
}

// No rights check: waiters book expenses too.
void Venda::abrirDespesas()
{
    Despesas tela;
    executar(tela);
}

void Venda::on_pushButton_analisecrediario_clicked()
{
    AnaliseCredito tela;
    executar(tela);
    // The instalments on the sales screen are shown again, since the credit screen may have
    // changed them.
    mostraParcelas();
}

void Venda::on_pushButton_contasapagar_clicked()
{
    if (verificarPermissao(kAdmin, 0, this))
        abrirContasaPagar();
}

void Venda::abrirContasaPagar()
{
    ContasaPagar tela;
    tela.setConexao(login);
    executar(tela);
}

// A manager approves himself; anyone else needs a manager's password, and
// that manager approves (abrirPedidos).
void Venda::on_pushButton_aprovaCaixa_clicked()
{
    abrirPedidos(login, bot, nullptr);
}

void Venda::on_pushButton_config_clicked()
{
    if (!verificarPermissao(kGerencia, 0, this))
        return;
    if (telaEstabelecimento)
        telaEstabelecimento();
    else
        qCWarning(lcVendas) << "sem tela de configuração: a janela principal não a entregou";
}

void Venda::on_pushButton_cashback_clicked()
{
    Cashback tela;
    tela.setDados(login, 0, 0);
    executar(tela);
}

void Venda::on_pushButton_vendascliente_clicked()
{
    if (!verificarPermissao(kGerencia, 0, this))
        return;
    CadastroCliente tela;
    tela.SetarLogin(login);
    executar(tela);
}

void Venda::on_pushButton_controlados_clicked()
{
    Controlados tela;
    tela.setModal(true);
    tela.exec();
}
