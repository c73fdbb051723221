// The main window's screen launchers, one line each.

#include "app/principal.h"
#include "ui_principal.h"

#include "app/abrirtela.h"
#include "app/apelido.h"
#include "app/estabelecimento.h"
#include "app/registro.h"
#include "app/userinfo.h"
#include "board/configmesas.h"
#include "core/globais.h"
#include "sales/venda.h"
#include "printing/configprt.h"
#include "printing/impressoras.h"
#include "widgets/password.h"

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

void Principal::on_pushButton_venda_clicked()
{
    qCDebug(lcApp, "aqui");
    if (!garantirUsuario())
        return;
    hide();
    abrirTela<Venda>(
        [this](Venda &t) {
            t.setBot(bot);
            t.setIdPizzaria(&gIdPizzaria);
        },
        &login);
    // A sales screen closed by other means than "Fechar Sistema" (which quits)
    // would otherwise leave the program running with no window.
    show();
}

void Principal::abrirTelaVenda()
{
    on_pushButton_venda_clicked();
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
