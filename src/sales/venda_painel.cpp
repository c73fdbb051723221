// The control panel's switches: waiting times, the iFood, online-service and
// SAT switches, the connection test, the print queue, the alarm sound, the
// printer combos and the cash register.

#include "sales/venda.h"
#include "ui_venda.h"

#include "cash/caixa.h"
#include "core/globais.h"
#include "data/queryutility_auditoria.h"
#include "data/queryutility_caixa.h"
#include "data/queryutility_config.h"
#include "data/queryutility_impressao.h"
#include "data/queryutility_sat.h"
#include "fiscal/bibliotecasat.h"
#include "ifood/lojas.h"
#include "online/lojaonline.h"
#include "online/testeapi.h"
#include "printing/comboimpressoras.h"
#include "sales/registro.h"
#include "widgets/keypad.h"
#include "widgets/password.h"
#include "widgets/telas.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// Handles the control panel's switches and keeps the global state, the stored configuration and
// the widgets in step. A click typically changes a global, writes it or leaves it for another
// routine to act on, and repaints its button. Several of these globals are also read by the 100 ms
// poll in SearchItem, which repaints the online switch and the print server label from them. The
// printer part has its own order: montarImpressoras loads the printer model and fills the combos,
// after which rotearImpressora can store one choice and rebuild that single combo.
const QString kVerde = QStringLiteral("QPushButton{ background-color: green }");
const QString kVermelho = QStringLiteral("QPushButton{ background-color: red }");

// Reads one stored waiting time by its configuration tag. A missing or non-numeric text gives 0,
// because toInt returns 0 when it cannot convert.
int lerTempo(int tag)
{
    QString texto;
    QueryUtility::LerConfig(tag, &texto);
    return texto.toInt();
}

} // namespace

void Venda::habilitaImpressoras()
{
    ShowUser(ui->label_userid, ui->label_funcao);
    // A bit test, not a comparison: roles 1 and 2 each share a bit with 3 and enable the combos,
    // while a role of 4 gives 4 & 3 = 0 and locks them.
    const bool gerente = gTipoUsuario & 3;
    for (QComboBox *combo :
         {ui->comboBox_impressoras_2, ui->comboBox_impressoras_pedidos,
          ui->comboBox_impressora_final, ui->comboBox_parcelas, ui->comboBox_prtAberto,
          ui->comboBox_impressoras_3, ui->comboBox_impressora_pedidos_2,
          ui->comboBox_impressora_final2})
        combo->setEnabled(gerente);
}

void Venda::botoesEspera(bool liga)
{
    ui->pushButton_entrega->setEnabled(liga);
    ui->pushButton_entrega_balcao->setEnabled(liga);
}

// Waiting times announced to customers, in whole minutes.
void Venda::on_pushButton_entrega_clicked()
{
    alterarTempoEspera(true);
}

void Venda::on_pushButton_entrega_balcao_clicked()
{
    alterarTempoEspera(false);
}

void Venda::alterarTempoEspera(bool entrega)
{
    // A reference, so the same steps serve both times: delivery is stored under tag 1, counter
    // pickup under tag 4.
    int &tempo = entrega ? gTempoEntrega : gTempoBalcao;
    // Rounded to whole minutes: 39.5 becomes 40 and 39.4 becomes 39.
    const int minutos = qRound(lerValor(tempo));
    tempo = minutos;
    QueryUtility::GravarConfig(entrega ? 1 : 4, QString::number(minutos));
    // Both times are read back after the write, so the globals end up holding what is stored, not
    // merely what was typed. If the write did not take, the old value returns here.
    gTempoEntrega = lerTempo(1);
    gTempoBalcao = lerTempo(4);
    AtualizaConfig();

    // Both buttons stay off during the request to the online service, so a second click cannot
    // start another change before this one ends. Each path through the block below reaches the
    // line that turns them on again.
    botoesEspera(false);
    // A null pointer counts as store 0, and store 0 skips the online update; the local time has
    // been saved by then.
    const int loja = idPizzaria ? *idPizzaria : 0;
    if (loja != 0) {
        const bool aceito = entrega ? updateWait(loja, minutos) : updateTakeOff(loja, minutos);
        // A refusal is only reported. The new time stays in the configuration, so the station and
        // the online service can differ until the next successful change.
        if (!aceito)
            QMessageBox::critical(this,
                                  entrega ? QStringLiteral("Tempo de Espera")
                                          : QStringLiteral("Tempo para retirada"),
                                  QStringLiteral("Erro para atualizar Pratolivre"));
    }
    botoesEspera(true);

    if (gIfoodAtivo)
        QMessageBox::information(
            this, QStringLiteral("iFood"),
            entrega ? QStringLiteral("Acesse o Portal iFood e atualize o tempo para entrega")
                    : QStringLiteral("Acesse o Portal iFood e atualize o tempo para retirada "));
}

void Venda::on_pushButton_ifoodonoff_clicked()
{
    QPushButton *botao = ui->pushButton_ifoodonoff;
    botao->setText(QStringLiteral("iFood"));
    // With iFood inactive the click only paints the button red and disables it; no status is
    // changed or stored.
    if (!gIfoodAtivo) {
        botao->setStyleSheet(kVermelho);
        botao->setEnabled(false);
        return;
    }
    // Any status other than AVAILABLE, an empty one included, takes the opening branch. The new
    // status is assumed, since iFood_ligarLoja returns no outcome.
    if (gStatusIfood == QLatin1String("AVAILABLE")) {
        iFood_ligarLoja(false);
        botao->setStyleSheet(kVermelho);
        gStatusIfood = QStringLiteral("UNAVAILABLE");
    } else {
        iFood_ligarLoja(true);
        botao->setStyleSheet(kVerde);
        gStatusIfood = QStringLiteral("AVAILABLE");
    }
    // Stored after either branch, so tag 12 holds the status the button now shows.
    QueryUtility::GravarConfig(12, gStatusIfood);
    QMessageBox::information(this, QStringLiteral("Status iFood"),
                             QStringLiteral("Em alguns minutos seu STATUS será atualizado pelo "
                                            "iFood"));
}

// The tasks timer of the main window sends the request.
void Venda::on_pushButton_plivonoff_clicked()
{
    if (!gOnlineAtivo)
        return;
    QPushButton *botao = ui->pushButton_plivonoff;
    // Only the wish is recorded here: 1 asks to close, 2 asks to open. A later click overwrites
    // it, so open, close and open again before the timer runs leaves just 2. gOnlineAberto changes
    // at once, because the poll paints the button from it.
    if (gOnlineAberto) {
        gOnlineStatusPedido = 1;
        gOnlineAberto = false;
        botao->setText(QStringLiteral("PLivre-OFF"));
        botao->setStyleSheet(kVermelho);
    } else {
        gOnlineStatusPedido = 2;
        gOnlineAberto = true;
        botao->setText(QStringLiteral("PLivre-ON"));
        botao->setStyleSheet(kVerde);
    }
}

// The device is never left marked on without a library: gSatAtivo is the kind
// of library found, 0 when none.
void Venda::on_pushButton_ligasat_clicked()
{
    // 0 means no SAT row is known for this station, so there is nothing to update.
    if (idSatConfig == 0)
        return;
    QPushButton *botao = ui->pushButton_ligasat;
    if (gSatAtivo == 0) {
        // The row is updated before the library search; if that fails, gSatAtivo and the button
        // stay as they were.
        if (!QueryUtility::UpdateSatConfigAtivo(idSatConfig, 1)) {
            qCWarning(lcVendas) << "SAT: falha ao ligar" << idSatConfig;
            return;
        }
        // Only failure is handled here. On success the search itself must have set gSatAtivo to a
        // non-zero kind, as the test below reads it to choose between warning and green.
        if (!localizarBibliotecaSat())
            gSatAtivo = 0;
        botao->setText(QStringLiteral("S@T"));
        if (gSatAtivo == 0) {
            QMessageBox::warning(this, QStringLiteral("AVISO - BIBLIOTECA"),
                                 QStringLiteral("A Biblioteca SAT não foi encontrada "));
            return;
        }
        botao->setStyleSheet(kVerde);
        return;
    }

    // Rights and confirmation are asked only for switching off; switching on, above, returns
    // before reaching them.
    if (!verificarPermissao({1, 2}, 0, this))
        return;
    if (!confirmar(QStringLiteral("Confirma Desligar SAT?"),
                   QStringLiteral("O desligamento do SAT deve ser feito somente em caso de "
                                  "problemas técnicos com o SAT.\nTodas as vendas devem fazer a "
                                  "emissão do Cupom Fiscal, onde em caso de impossibilidade, "
                                  "deverá ser feito através do bloco de notas.\nO desligamento "
                                  "do SAT está sendo feito sob única e exclusiva responsabilidade "
                                  "deste estabelecimento comercial")))
        return;
    // Memory and button change only after the database accepts, so a failed update leaves SAT on
    // in both places.
    if (!QueryUtility::UpdateSatConfigAtivo(idSatConfig, 0)) {
        qCWarning(lcVendas) << "SAT: falha ao desligar" << idSatConfig;
        return;
    }
    gSatAtivo = 0;
    botao->setText(QStringLiteral("S@T"));
    botao->setStyleSheet(kVermelho);
}

bool Venda::localizarBibliotecaSat()
{
    // The leading :: picks the free function; without it the method would call itself without end.
    return ::localizarBibliotecaSat();
}

void Venda::on_pushButton_teste_clicked()
{
    QMessageBox::information(this, QStringLiteral("Pratolivre"),
                             testeApi() ? QStringLiteral("Comunicação com servidor está OK")
                                        : QStringLiteral("Erro! Verifique sua configuração ou "
                                                         "sua conexão com internet"));
}

// Every station's jobs go.
void Venda::on_pushButton_delFilaPrt_clicked()
{
    if (!verificarPermissao({1, 2}, 0, this))
        return;
    if (!confirmar(QStringLiteral("Apagar"),
                   QStringLiteral("Apagar TODA a Fila de impressão?\nEssa operação não poderá "
                                  "ser desfeita!")))
        return;
    QSqlQuery query;
    if (!query.exec(QStringLiteral("DELETE FROM `fila_impressao` WHERE id_filaimpressao>0"))) {
        qCWarning(lcVendas) << "apagar fila de impressão:" << query.lastError().text();
        return;
    }
    // Clears only the lowest bit, the one mostrarErros tests for its printer message; other error
    // bits survive, for example 3 becomes 2.
    gErroImpressora &= ~1;
    // The poll shows a print server error while this is true, whatever the name suggests, so false
    // withdraws that message.
    gSocketOk = false;
    QMessageBox::information(this, QStringLiteral("Impressoras"),
                             QStringLiteral("Fila de impressão foi apagada!"));
}

void Venda::on_pushButton_printFilaPrt_clicked()
{
    gImprimir = true;
    gSocketOk = false;
}

void Venda::on_checkBox_som_clicked(bool checked)
{
    gAlarme = checked;
}

// At the opening and whenever the printers may have changed under the open
// screen (its "Impressoras" button): the next sale prints where they say.
void Venda::montarImpressoras()
{
    // Must come first: the station lookup and each combo below read this model.
    QueryUtility::LerImpressoras(login, modelImpressoras);
    // Tells whether this station's host name appears among the printers just loaded.
    temImpressora = existeTextoModelo(gHostName, modelImpressoras);
    // Each call fills one combo for a numbered printing place and returns the address for that
    // place, kept in the member that belongs to it.
    prtAtendimento = montarComboImpressoras(1, modelImpressoras, ui->comboBox_impressoras_2);
    prtDelivery = montarComboImpressoras(7, modelImpressoras, ui->comboBox_impressoras_pedidos);
    prtDiarios = montarComboImpressoras(6, modelImpressoras, ui->comboBox_impressora_final);
    prtCarne = montarComboImpressoras(12, modelImpressoras, ui->comboBox_parcelas);
    prtConsignado = montarComboImpressoras(16, modelImpressoras, ui->comboBox_prtconsig);
    prtAberto = montarComboImpressoras(17, modelImpressoras, ui->comboBox_prtAberto);
    prtAtendimentoComanda = montarComboImpressoras(20, modelImpressoras, ui->comboBox_impressoras_3);
    prtDeliveryComanda =
        montarComboImpressoras(19, modelImpressoras, ui->comboBox_impressora_pedidos_2);
    prtDiariosComanda = montarComboImpressoras(21, modelImpressoras, ui->comboBox_impressora_final2);
    semImpressoraAvisado = false;
}

// Printer combos: the place is routed for this station, then the combo is
// filled again and its address kept.
EnderecoImpressora Venda::rotearImpressora(int lugar, QComboBox *combo)
{
    // The user's choice is stored before the combo is refilled, since refilling first would lose
    // the selection. The model is not loaded here, so montarImpressoras must have run once. The
    // caller has to keep the returned address, or the old printer stays in use.
    QueryUtility::GravarImpressoraCombo(login, lugar, combo, gHostName);
    semImpressoraAvisado = false;
    return montarComboImpressoras(lugar, modelImpressoras, combo);
}

void Venda::on_comboBox_impressoras_2_activated(int)
{
    prtAtendimento = rotearImpressora(LugarImpressao::VendaFinalizada, ui->comboBox_impressoras_2);
}

void Venda::on_comboBox_impressoras_3_activated(int)
{
    prtAtendimentoComanda =
        rotearImpressora(LugarImpressao::VendaFinalizada2, ui->comboBox_impressoras_3);
}

void Venda::on_comboBox_impressoras_pedidos_activated(int)
{
    prtDelivery =
        rotearImpressora(LugarImpressao::VendaReimpressaoBusca, ui->comboBox_impressoras_pedidos);
    qCDebug(lcVendas) << "impressora de pedidos:" << prtDelivery;
}

void Venda::on_comboBox_impressora_pedidos_2_activated(int)
{
    prtDeliveryComanda = rotearImpressora(LugarImpressao::VendaReimpressaoBusca2,
                                          ui->comboBox_impressora_pedidos_2);
}

void Venda::on_comboBox_impressora_final_activated(int)
{
    prtDiarios =
        rotearImpressora(LugarImpressao::VendaReimpressaoFinal, ui->comboBox_impressora_final);
}

void Venda::on_comboBox_impressora_final2_activated(int)
{
    prtDiariosComanda =
        rotearImpressora(LugarImpressao::VendaReimpressaoFinal2, ui->comboBox_impressora_final2);
}

void Venda::on_comboBox_prtconsig_activated(int)
{
    prtConsignado = rotearImpressora(LugarImpressao::Consignado, ui->comboBox_prtconsig);
}

void Venda::on_comboBox_prtAberto_activated(int)
{
    prtAberto = rotearImpressora(LugarImpressao::ContaAberta, ui->comboBox_prtAberto);
}

void Venda::on_pushButton_caixa_clicked(bool checked)
{
    // The question appears only if the button arrives unchecked, the register check returns 0 for
    // this user and the role is not 1. The tests run left to right, so the box is never opened
    // when an earlier one fails. Role 1 goes straight on, and a refusal ends the click without an
    // audit entry.
    if (!checked && QueryUtility::VerificarCaixaAberto(gIdUsuario) == 0 && gTipoUsuario != 1
        && !confirmar(QStringLiteral("Abertura de novo caixa"),
                      QStringLiteral("Confirma abertura de Caixa?")))
        return;
    QueryUtility::GravarAuditoria(
        QStringLiteral("on_pushButton_caixa_clicked - mostrando tela abertura caixa"));
    Caixa caixa(login);
    // The audit entry is already written here, so it records the attempt even when the screen
    // turns out not to be ready.
    if (!caixa.pronta())
        return;
    // Passes the address that montarImpressoras or the comboBox_impressoras_2 handler last set.
    caixa.setDados(bot, prtAtendimento);
    caixa.setModal(true);
    caixa.exec();
}

// Opens or closes the store on the POS API; the outcome is not reported.
void Venda::iFood_ligarLoja(bool abrir)
{
    ::iFood_ligarLoja(abrir);
}
