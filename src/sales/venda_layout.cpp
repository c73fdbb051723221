// Layout of the sales screen by kind of store, and its styles.

#include "sales/venda.h"
#include "ui_venda.h"

#include "core/globais.h"
#include "core/relogio.h"
#include "data/queryutility_auditoria.h"
#include "data/queryutility_leiturapedidos.h"
#include "data/queryutility_mesas.h"

namespace {

// A page the store or the user has no use for is hidden, never left as a tab
// without a title.
void ocultarTab(QTabWidget *tabs, int indice)
{
    // Hiding keeps the page's index, while removing it would shift the later ones: after page 1 is
    // hidden, page 3 is still 3, and the fixed numbers used in the layouts stay right.
    tabs->setTabEnabled(indice, false);
    tabs->setTabVisible(indice, false);
}

} // namespace

// Retail store.
void Venda::layoutVarejo()
{
    ui->groupBox_cardapio->setTitle(QStringLiteral("Catálogo"));
    // Disabled as well as hidden, so it cannot be reached by keyboard either.
    ui->checkBox_viagem->setEnabled(false);
    ui->checkBox_viagem->hide();
    ocultarTab(ui->tabWidget_2, 1);
    // The same page that a food store hides when it has no tables.
    ocultarTab(ui->tabWidget_2, 3);
    ui->label_sabores->setText(QStringLiteral("Itens:"));
    // A braced list needs one element type, and this one mixes labels with buttons, hence the
    // casts to QWidget.
    for (QWidget *w : {static_cast<QWidget *>(ui->label_entrega_2),
                       static_cast<QWidget *>(ui->label_valorentrega_2),
                       static_cast<QWidget *>(ui->pushButton_entrega),
                       static_cast<QWidget *>(ui->pushButton_entrega_balcao),
                       static_cast<QWidget *>(ui->pushButton_ifoodonoff),
                       static_cast<QWidget *>(ui->pushButton_ativar)})
        w->hide();
    mostraParcelas();
    ui->pushButton_plivonoff->hide();
}

// Food service.
void Venda::layoutAlimentacao()
{
    if (gQtdeMesas == 0)
        ocultarTab(ui->tabWidget_2, 3);
    // Touches pages 1 and 2 only, so it does not undo the hiding done around it.
    abasDoUsuario();
    // Instalments, their payments and the customer accounts are retail pages.
    for (int t : {5, 6, 7})
        ocultarTab(ui->tabWidget_2, t);
    ui->groupBox_cardapio->setTitle(QStringLiteral("Cardápio"));
    ui->label_sabores->setText(QStringLiteral("Sabores:"));

    // The interval runs from today's midnight to the end of tomorrow: opened on 10 March, it goes
    // from 10/03 00:00:00 to 11/03 23:59:59. on_pushButton_hoje_clicked sets the same one, and the
    // two should change together.
    const QDate hoje = Relogio::agora().date();
    dataInicio = QDateTime(hoje, QTime(0, 0, 0));
    dataFim = QDateTime(hoje.addDays(1), QTime(23, 59, 59));
    ui->pushButton_inicio->setText(QStringLiteral("Início: ")
                                   + dataInicio.toString(QStringLiteral("dd/MM/yyyy")));
    ui->pushButton_inicio_2->setText(QStringLiteral("Final: ")
                                     + dataFim.toString(QStringLiteral("dd/MM/yyyy")));

    const QString verde = QStringLiteral("QPushButton{ background-color: green }");
    const QString vermelho = QStringLiteral("QPushButton{ background-color: red }");
    ui->pushButton_ifoodonoff->setText(QStringLiteral("iFood"));
    // With iFood active, the button is green for the status "AVAILABLE" and red for any other. On
    // a station that is not the iFood host, the grey set further down replaces that colour.
    if (gIfoodAtivo) {
        ui->pushButton_ifoodonoff->setStyleSheet(
            gStatusIfood == QLatin1String("AVAILABLE") ? verde : vermelho);
        if (gHostName == gIfoodHost) {
            ui->pushButton_ifoodonoff->setEnabled(true);
            // Only the iFood host looks for orders here. modelPedidos merely holds the answer for
            // the row count, and the end is one day past dataFim: with dataFim on 11/03, orders up
            // to 12/03 23:59:59 count.
            QueryUtility::LerPedidos(4224, QString(), QString(), QString(), QString(), 0xffff,
                                     dataInicio.toSecsSinceEpoch(),
                                     dataFim.addDays(1).toSecsSinceEpoch(), modelPedidos, false);
            if (modelPedidos->rowCount() > 0)
                gPedidoNovo = true;
        } else {
            ui->pushButton_ifoodonoff->setEnabled(false);
            ui->pushButton_ifoodonoff->setStyleSheet(
                QStringLiteral("QPushButton{ background-color: grey; color:black }"));
        }
    } else {
        ui->pushButton_ifoodonoff->setStyleSheet(vermelho);
        ui->pushButton_ifoodonoff->hide();
    }

    if (gHostName != gOnlineToken)
        ui->pushButton_ativar->setEnabled(false);
    ui->comboBox_tamanho_2->hide();
    // Acts as a click on today: it sets the day's limits and loads the Diários list. That load
    // empties modelPedidos, so the count of waiting orders above has to be taken before this call.
    on_calendarWidget_final_clicked(Relogio::agora().date());

    // The tables are opened only after the empty ones were removed; if that fails, the user is
    // told and the layout goes on.
    if (QueryUtility::DeleteMesasVazias())
        QueryUtility::AbrirMesas();
    else
        QMessageBox::critical(this, QStringLiteral("Limpeza Mapa Celular"),
                              QStringLiteral("Erro na Limpeza dos mapas das mesas no celular"));

    // Looks for the table mode among the entries of montarModosAtendimento, so that list has to be
    // filled before this layout runs.
    atendimentoInicial();

    // "Diários" keeps its discount and its total in sight: the values' line
    // above them names the rest of what was paid.
    const QList<QWidget *> ocultos = {
        ui->label_totalvalor, ui->label_17, ui->label_totalentrega, ui->label_16, ui->label_18,
        ui->label_20, ui->label_totaldesconto, ui->label_19, ui->label_totalpedidos, ui->label,
        ui->label_finaltotalentrega, ui->label_finaltotalvalor, ui->label_4, ui->label_32,
        ui->label_finaltaxaservico, ui->pushButton_vendascliente};
    // Hidden but not unused: the list refreshes still write their totals into several of these
    // labels, so they must go on existing in the form.
    for (QWidget *w : ocultos)
        w->hide();
    // Naming up to three amounts, the line beside the values' total wraps
    // rather than widen the page past the screen.
    ui->label_entregasdia->setWordWrap(true);
}

// The service modes of the logged user, in this order: a waiter takes
// tables only.
void Venda::montarModosAtendimento()
{
    QComboBox *modos = ui->comboBox_atendimento;
    // Emptied first, so the list can be built again when another user logs in.
    modos->clear();
    // The number stored with each entry is the mode, not its place in the list. With tables, an
    // ordinary user of a food store gets Balcão (1), Telefone (0) and Mesa (2), so Mesa is at
    // index 2; for a waiter Mesa is at index 0. Look a mode up with findData, never by position.
    if (!(gTipoUsuario & 64))
        modos->addItem(QStringLiteral("Balcão"), 1);
    // Store types other than 0 and 1 get no entry beyond the counter.
    if (gTipoLoja == 1) {
        modos->addItem(QStringLiteral("Crediário"), 4);
        if (gConsignacao)
            modos->addItem(QStringLiteral("Consignação"), 3);
    } else if (gTipoLoja == 0) {
        if (!(gTipoUsuario & 64))
            modos->addItem(QStringLiteral("Telefone"), 0);
        // Without tables this entry is left out, and a waiter's list is then empty.
        if (gQtdeMesas != 0)
            modos->addItem(QStringLiteral("Mesa"), 2);
    }
}

// Food service: a waiter has no delivery or daily lists; anyone else has
// them back.
void Venda::abasDoUsuario()
{
    // Retail hides page 1 itself in layoutVarejo; going on here would show it again to a user who
    // is not a waiter.
    if (gTipoLoja != 0)
        return;
    for (int aba : {1, 2}) {
        // Both directions are handled, so a call after a change of user gives back the pages that
        // a waiter's session had hidden.
        if (gTipoUsuario & 64) {
            ocultarTab(ui->tabWidget_2, aba);
        } else {
            ui->tabWidget_2->setTabEnabled(aba, true);
            ui->tabWidget_2->setTabVisible(aba, true);
        }
    }
}

// Food service: a waiter starts at the table chooser, anyone else at the counter.
void Venda::atendimentoInicial()
{
    if (gTipoLoja != 0)
        return;
    if (gTipoUsuario == 64) {
        // findData answers -1 when the store has no tables; the current choice is then left alone.
        const int mesa = ui->comboBox_atendimento->findData(2);
        if (mesa >= 0) {
            ui->comboBox_atendimento->setCurrentIndex(mesa);
            // setCurrentIndex does not send the activated signal, which comes only from the user's
            // choice, so the slot is called by hand to make the screen follow.
            on_comboBox_atendimento_activated(mesa);
        }
    } else {
        SetarTabDefault(1);
    }
}

// Gives fixed colours only. The iFood button is missing here because layoutAlimentacao colours it
// by its state.
void Venda::aplicarEstilos()
{
    // The selector names QPushButton, so this helper works for buttons only; the combo boxes below
    // carry a style text of their own.
    const auto botao = [](const char *cor) {
        return QStringLiteral("QPushButton{ background-color: %1 }").arg(QLatin1String(cor));
    };
    for (QWidget *w : {static_cast<QWidget *>(ui->pushButton_finalizarcompra_2),
                       static_cast<QWidget *>(ui->pushButton_entrega_balcao),
                       static_cast<QWidget *>(ui->pushButton_teste)})
        w->setStyleSheet(botao("darkgreen"));
    for (QWidget *w : {ui->pushButton_ativar, ui->pushButton_acertopedido,
                       ui->pushButton_alterarcardapio, ui->pushButton_caixa})
        w->setStyleSheet(botao("yellow"));
    ui->comboBox_atendimento->setStyleSheet(QStringLiteral("QComboBox{ background-color: blue }"));
    ui->comboBox_menu_2->setStyleSheet(QStringLiteral("QComboBox{ background-color: cyan }"));
    ui->comboBox_entregador->setStyleSheet(QStringLiteral("QComboBox{ background-color: green }"));
    for (QWidget *w : {ui->pushButton_hoje, ui->pushButton_analisevendas})
        w->setStyleSheet(botao("blue"));
    for (QWidget *w : {ui->pushButton_inicio, ui->pushButton_inicio_2, ui->pushButton_sat})
        w->setStyleSheet(botao("darkcyan"));
    for (QWidget *w : {ui->pushButton_entrega, ui->pushButton_printFilaPrt, ui->pushButton_aprovaCaixa})
        w->setStyleSheet(botao("green"));
    for (QWidget *w : {ui->pushButton_delFilaPrt, ui->pushButton_despesas, ui->pushButton_fechar})
        w->setStyleSheet(botao("red"));
    for (QWidget *w : {ui->pushButton_impressoras, ui->pushButton_contasapagar})
        w->setStyleSheet(botao("darkred"));
    ui->pushButton_enviocupons->setStyleSheet(botao("cyan"));
    ui->pushButton_areaentrega->setStyleSheet(botao("darkblue"));
    ui->pushButton_usuarios->setStyleSheet(botao("magenta"));
    ui->pushButton_trocarusuario->setStyleSheet(botao("darkmagenta"));
    ui->pushButton_config->setStyleSheet(QStringLiteral("QPushButton{ background-color: chartreuse}"));
    ui->pushButton_controlados->setStyleSheet(QStringLiteral("QPushButton{ background-color: cyan}"));
}

Venda::~Venda()
{
    // Recorded first, while the window still has everything it needs.
    QueryUtility::GravarAuditoria(QStringLiteral("Fechando Venda"));
    // Stopped before the pointers below are freed, so that no later tick can use them.
    timer.stop();
    // Frees only the generated struct of pointers. The widgets are children of the window and go
    // later, with its base class, so nothing after this line may use ui.
    delete ui;
    delete querySelecao;
    delete queryAux;
    // The views still exist here and let go of a model when it is destroyed. A model that was
    // never created is harmless, since deleting null does nothing, but one listed twice would be
    // freed twice.
    for (QSqlQueryModel *m : {modelMenus, modelCardapio, modelAdicionais, modelSelecao, modelCart,
                              modelCliente, modelEndereco, modelConsignador, modelImpressoras,
                              modelUsuarios, modelModosPagto, modelTiposTamanhos, modelSatConfig,
                              modelLoja, modelPedidos, modelDetalheDelivery, modelFinalizados,
                              modelDetalheFinalizado, modelMesas, modelItensMesa, modelConsignados,
                              modelDetalheConsig, modelCarne, modelPagto, modelClientes,
                              modelContas, modelPedidosAberto, modelDetalheAberto})
        delete m;
}
