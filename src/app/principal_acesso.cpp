// Role access of the main window's buttons and the user switch.
#include "app/principal.h"
#include "ui_principal.h"

#include "app/abrirtela.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "widgets/password.h"
#include "widgets/senhausuario.h"

#include <QPushButton>

namespace {

enum Efeito : char { Liga, Desliga };

// Columns of the rule: ADMIN; GERENTE; CAIXA, OPERADOR, GARÇOM; ENTREGADOR, COZINHA.
int colunaFuncao(int tipo)
{
    switch (tipo) {
    case 1: return 0;
    case 2: return 1;
    case 4:
    case 8:
    case 64: return 2;
    case 16:
    case 32: return 3;
    default: return -1;
    }
}

using Botao = QPushButton *Ui_Principal::*;

struct Regra {
    Botao botao;
    Efeito efeito[4];
};

const Regra kRegras[] = {
    // Whoever may sell gets them back after a courier or the kitchen.
    {&Ui_Principal::pushButton_venda, {Liga, Liga, Liga, Desliga}},
    {&Ui_Principal::pushButton_ligar, {Liga, Liga, Liga, Desliga}},
    {&Ui_Principal::pushButton, {Liga, Desliga, Desliga, Desliga}},
    {&Ui_Principal::pushButton_configloja, {Liga, Desliga, Desliga, Desliga}},
    {&Ui_Principal::pushButton_modopag, {Liga, Desliga, Desliga, Desliga}},
    {&Ui_Principal::pushButton_cadastrarmenu, {Liga, Desliga, Desliga, Desliga}},
    {&Ui_Principal::pushButton_produto, {Liga, Desliga, Desliga, Desliga}},
    {&Ui_Principal::pushButton_montarcardapio, {Liga, Desliga, Desliga, Desliga}},
    {&Ui_Principal::pushButton_submenu, {Liga, Desliga, Desliga, Desliga}},
    {&Ui_Principal::pushButton_entrega, {Liga, Desliga, Desliga, Desliga}},
    {&Ui_Principal::pushButton_condominio, {Liga, Desliga, Desliga, Desliga}},
    {&Ui_Principal::pushButton_analisevendas, {Liga, Liga, Desliga, Desliga}},
    {&Ui_Principal::pushButton_impressoras, {Liga, Liga, Desliga, Desliga}},
    {&Ui_Principal::pushButton_cadastroendereco_2, {Liga, Liga, Desliga, Desliga}},
    {&Ui_Principal::pushButton_contasapagar, {Liga, Liga, Desliga, Desliga}},
    {&Ui_Principal::pushButton_configsat, {Liga, Liga, Desliga, Desliga}},
    {&Ui_Principal::pushButton_precoitem, {Liga, Liga, Desliga, Desliga}},
    {&Ui_Principal::pushButton_aberturacaixa, {Liga, Liga, Desliga, Desliga}},
    {&Ui_Principal::pushButton_cupons, {Liga, Liga, Desliga, Desliga}},
    {&Ui_Principal::pushButton_bandeiras, {Liga, Liga, Desliga, Desliga}},
    {&Ui_Principal::pushButton_novasruas, {Liga, Liga, Desliga, Desliga}},
    {&Ui_Principal::pushButton_ifood, {Liga, Liga, Desliga, Desliga}},
    {&Ui_Principal::pushButton_relatorios, {Liga, Liga, Desliga, Desliga}},
    {&Ui_Principal::pushButton_consumiveis, {Liga, Liga, Desliga, Desliga}},
    {&Ui_Principal::pushButton_relacionaritens, {Liga, Liga, Desliga, Desliga}},
    {&Ui_Principal::pushButton_definirestoque, {Liga, Liga, Desliga, Desliga}},
    {&Ui_Principal::pushButton_mostrarcontrolados, {Liga, Liga, Desliga, Desliga}},
    {&Ui_Principal::pushButton_apelidos, {Liga, Liga, Desliga, Liga}},
    // Off on the form until someone logs in: the kitchen's own staff, the
    // counter and the managers all follow the orders on it.
    {&Ui_Principal::pushButton_cozinha, {Liga, Liga, Liga, Liga}},
};

// Off while the session runs without user accounts: no sale and no back
// office work in the built-in administrator's name.
const Botao kBloqueadosSemUsuarios[] = {
    &Ui_Principal::pushButton, &Ui_Principal::pushButton_configloja,
    &Ui_Principal::pushButton_analisevendas, &Ui_Principal::pushButton_cadastrarmenu,
    &Ui_Principal::pushButton_condominio, &Ui_Principal::pushButton_produto,
    &Ui_Principal::pushButton_precoitem, &Ui_Principal::pushButton_montarcardapio,
    &Ui_Principal::pushButton_submenu, &Ui_Principal::pushButton_entrega,
    &Ui_Principal::pushButton_venda, &Ui_Principal::pushButton_aberturacaixa,
    &Ui_Principal::pushButton_modopag, &Ui_Principal::pushButton_relatorios,
    &Ui_Principal::pushButton_consumiveis, &Ui_Principal::pushButton_relacionaritens,
    &Ui_Principal::pushButton_mostrarcontrolados, &Ui_Principal::pushButton_definirestoque,
    &Ui_Principal::pushButton_apelidos, &Ui_Principal::pushButton_bandeiras,
    &Ui_Principal::pushButton_novasruas, &Ui_Principal::pushButton_ifood,
};

// The customer accounts button only exists for stores of business type 1.
void ajustarCadastroCliente(Ui_Principal *ui, bool liberado)
{
    if (gTipoLoja == 1)
        ui->pushButton_cadastrocontacliente->setEnabled(liberado);
    else
        ui->pushButton_cadastrocontacliente->hide();
}

} // namespace

// The panel names who is working here.
void Principal::mostrarUsuario()
{
    if (gIdUsuario == 0)
        return;
    ui->label_nomeuser->setText(gUsername);
    ui->label_status->setText(nomeFuncao(gTipoUsuario));
    ui->label_nome->setText(gNomeUsuario);
}

// The buttons follow from the role value alone, never from the previous
// user, so a user's buttons are the same at the login and after any switch.
void Principal::Acesso()
{
    mostrarUsuario();

    if (gSemUsuarios) {
        for (Botao botao : kBloqueadosSemUsuarios)
            (ui->*botao)->setEnabled(false);
        ajustarCadastroCliente(ui, false);
    }

    const int coluna = colunaFuncao(gTipoUsuario);
    if (coluna >= 0) {
        for (const Regra &r : kRegras)
            (ui->*r.botao)->setEnabled(r.efeito[coluna] == Liga);
        ajustarCadastroCliente(ui, coluna <= 1);
        // The built-in administrator never sells.
        if (gSemUsuarios)
            ui->pushButton_venda->setEnabled(false);
        return;
    }

    // Nobody logged in, or several roles in one value: a button is on when one
    // of the value's roles turns it on.
    for (const Regra &r : kRegras) {
        bool liberado = false;
        for (int bit = 1; bit <= 64; bit <<= 1) {
            if ((gTipoUsuario & bit) && r.efeito[colunaFuncao(bit)] == Liga)
                liberado = true;
        }
        (ui->*r.botao)->setEnabled(liberado);
    }
    ajustarCadastroCliente(ui, (gTipoUsuario & 3) != 0);
}

void Principal::on_pushButton_trocarusuario_clicked()
{
    gUsername.clear();
    gNomeUsuario.clear();
    gIdUsuario = 0;
    gTipoUsuario = 0;
    gPedirUsuario = true;
    NovoUsuario();
}

void Principal::NovoUsuario()
{
    if (gIdUsuario != 0 || !gPedirUsuario)
        return;
    // Cleared first: the spooler tick calls this again while the prompt is open.
    gPedirUsuario = false;
    pedirUsuario();
    aplicarTrocaUsuario();
}

void Principal::aplicarTrocaUsuario()
{
    // Inside the sales screen the switch opens no screen over it: the first
    // tick's opening is spent, its bot made here.
    if (telaVendaAberta && gPrimeiroSpooler) {
        gPrimeiroSpooler = false;
        if (gTipoUsuario == 4 && !gTokenTelegram.isEmpty())
            criarBotTelegram();
    }
    prepararEstacao();
}

void Principal::prepararEstacao()
{
    lerDadosLoja();
    Acesso();
    if (gTipoUsuario == 4) {
        // What waited in the queue goes out at the first tick, whatever the
        // print trigger.
        gUltimoPrint = Relogio::agora();
        gImprimir = true;
    } else {
        timerSpooler.stop();
        timerTarefas.stop();
    }
    startTasks();
    // The cashier's tasks tick starts the online link only after a while,
    // and the sales panel's menu buttons wait on it: started here, the
    // cashier finds them as after any other login.
    if (gTipoUsuario == 4 && !gOnlineIniciado)
        iniciarApiOnline();
}

bool Principal::garantirUsuario()
{
    if (gIdUsuario == 0) {
        pedirUsuario();
        // Whoever comes in here logs in as by a switch.
        if (gIdUsuario != 0)
            aplicarTrocaUsuario();
    }
    return gIdUsuario != 0;
}

void Principal::pedirUsuario()
{
    ui->label_nomeuser->setText(QStringLiteral("user_logado"));
    ui->label_status->clear();
    ui->label_nome->clear();
    abrirTela<SenhaUsuario>({});
}

bool Principal::permitirContaOnline()
{
    return verificarPermissao({1, 2}, 0, this);
}
