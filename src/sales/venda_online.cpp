// Online channel buttons: the incoming online orders and the pause/resume
// screen of menu items on the online channels.

#include "sales/venda.h"
#include "ui_venda.h"

#include "core/globais.h"
#include "core/relogio.h"
#include "data/queryutility_auditoria.h"
#include "ifood/ligarcardapio.h"
#include "online/pedidoonline.h"

#include <QMessageBox>

void Venda::limparListas()
{
    LimparListas();
}

void Venda::on_pushButton_atendonline_clicked()
{
    QueryUtility::GravarAuditoria(QStringLiteral("on_pushButton_atendonline_clicked"));
    on_pushButton_ifood_clicked();
}

void Venda::abrirPedidoOnline()
{
    PedidoOnline pedidos;
    pedidos.setDados(login, 0);
    pedidos.setModal(true);
    pedidos.exec();
}

// After the online orders the finished-orders list covers today again.
void Venda::on_pushButton_ifood_clicked()
{
    abrirPedidoOnline();
    const QDate hoje = Relogio::agora().date();
    inicioDia = QDateTime(hoje, QTime(0, 0, 0)).toSecsSinceEpoch();
    fimDia = QDateTime(hoje, QTime(23, 59, 59)).toSecsSinceEpoch();
}

void Venda::on_pushButton_delivonline_clicked()
{
    on_pushButton_ifood_clicked();
}

void Venda::on_pushButton_ativar_clicked()
{
    limparListas();
    QueryUtility::GravarAuditoria(QStringLiteral("on_pushButton_ativar_clicked"));
    if (!servicoOnlinePronto())
        return;
    abrirLigarCardapio(gIdPizzaria);
    // Paused items show their new state.
    buscarCardapio(ui->tableView_cardapio_2, ui->comboBox_menu_2, ui->comboBox_tipo_2,
                   ui->comboBox_tamanho_2, ui->lineEdit_filtrar_2);
}

void Venda::abrirLigarCardapio(int idLoja)
{
    LigarCardapio tela;
    tela.IniciarTela(login);
    tela.ConectarBanco(idLoja);
    tela.setModal(true);
    tela.exec();
}

// The online menu screens need the store's id on the service, unless the
// service is off on this station; otherwise the user is told to wait.
bool Venda::servicoOnlinePronto()
{
    if (gIdPizzaria != 0 || gOnlineApiOk)
        return true;
    QMessageBox::critical(this, QStringLiteral("Pratolivre"),
                          QStringLiteral("Inicializando. Aguarde 1 minuto..."));
    return false;
}
