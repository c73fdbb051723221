// Role access of the main window's buttons and the user switch.
#include "app/principal.h"
#include "ui_principal.h"

#include "app/abrirtela.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "widgets/password.h"
#include "widgets/senhausuario.h"

#include <QPushButton>
#include <QVariant>

namespace {

enum Efeito : char { Liga, Desliga, Mantem };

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
    {&Ui_Principal::pushButton_analisevendas, {Liga, Mantem, Desliga, Desliga}},
    {&Ui_Principal::pushButton_impressoras, {Liga, Mantem, Desliga, Desliga}},
    {&Ui_Principal::pushButton_cadastroendereco_2, {Liga, Mantem, Desliga, Desliga}},
    {&Ui_Principal::pushButton_contasapagar, {Liga, Mantem, Desliga, Desliga}},
    {&Ui_Principal::pushButton_configsat, {Liga, Mantem, Desliga, Desliga}},
    {&Ui_Principal::pushButton_precoitem, {Liga, Mantem, Desliga, Desliga}},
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

// Buttons a role leaves alone keep what the last single-role user had. The
// lock while nobody (or a combined role) is logged in is no such user: it is
// set aside and undone when the next single-role user comes in, or a cashier
// after a cancelled switch could never get "F1 - Venda" back.
const char kEstadoUsuario[] = "estadoUltimoUsuario";

void guardarEstadoUsuario(Ui_Principal *ui)
{
    for (const Regra &r : kRegras) {
        QPushButton *b = ui->*r.botao;
        if (!b->property(kEstadoUsuario).isValid())
            b->setProperty(kEstadoUsuario, b->isEnabled());
    }
}

void retomarEstadoUsuario(Ui_Principal *ui)
{
    for (const Regra &r : kRegras) {
        QPushButton *b = ui->*r.botao;
        const QVariant estado = b->property(kEstadoUsuario);
        if (estado.isValid()) {
            b->setEnabled(estado.toBool());
            b->setProperty(kEstadoUsuario, QVariant());
        }
    }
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

void Principal::Acesso()
{
    mostrarUsuario();

    const int coluna = colunaFuncao(gTipoUsuario);
    if (coluna >= 0)
        retomarEstadoUsuario(ui);
    else
        guardarEstadoUsuario(ui);

    if (gSemUsuarios) {
        for (Botao botao : kBloqueadosSemUsuarios)
            (ui->*botao)->setEnabled(false);
        ajustarCadastroCliente(ui, false);
    }

    if (coluna >= 0) {
        for (const Regra &r : kRegras) {
            if (r.efeito[coluna] != Mantem)
                (ui->*r.botao)->setEnabled(r.efeito[coluna] == Liga);
        }
        ajustarCadastroCliente(ui, coluna <= 1);
        // The built-in administrator never sells.
        if (gSemUsuarios)
            ui->pushButton_venda->setEnabled(false);
        return;
    }

    // Nobody logged in, or several roles in one value: a button is on when one
    // of the value's roles would leave it on in a fresh window. Nothing of the
    // previous user's access is kept.
    for (const Regra &r : kRegras) {
        bool liberado = false;
        for (int bit = 1; bit <= 64; bit <<= 1) {
            if ((gTipoUsuario & bit) && r.efeito[colunaFuncao(bit)] != Desliga)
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
    Acesso();
    // Inside the sales screen the switch opens no screen over it: the first
    // tick's opening is spent, its bot made here.
    if (telaVendaAberta && gPrimeiroSpooler) {
        gPrimeiroSpooler = false;
        if (gTipoUsuario == 4 && !gTokenTelegram.isEmpty())
            criarBotTelegram();
    }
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
