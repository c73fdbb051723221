/*
 * Handles where this station prints, what triggers printing, the broker settings and the line
 * width of system printers. The combos of all print places share m_comboImpressoras, which has to
 * be loaded before they are built. A choice in a combo or a radio button is written at once, while
 * the broker fields wait for the save button. An empty broker host rules out the broker mode, both
 * when the screen opens and when the settings are saved.
 */
#include "impressoras.h"
#include "ui_impressoras.h"

#include "core/globais.h"
#include "core/segredo.h"
#include "data/configtags.h"
#include "data/queryutility_config.h"
#include "data/queryutility_impressao.h"
#include "data/tiposimpressao.h"
#include "printing/comboimpressoras.h"

#include <QMessageBox>

namespace {

// The string starts empty, so a tag for which nothing is read gives an empty text, which callers
// treat as not configured.
QString lerConfig(int tag)
{
    QString valor;
    QueryUtility::LerConfig(tag, &valor);
    return valor;
}

} // namespace

// Builds the combos from m_comboImpressoras as it stands; both callers run
// QueryUtility::LerImpressoras just before.
void Impressoras::montarCombos()
{
    montarComboImpressoras(LugarImpressao::Celular, &m_comboImpressoras, ui->comboBox_celular);
    montarComboImpressoras(LugarImpressao::Celular2, &m_comboImpressoras, ui->comboBox_celular2);
    montarComboImpressoras(LugarImpressao::Comanda, &m_comboImpressoras, ui->comboBox_prtcomanda);
    montarComboImpressoras(LugarImpressao::Comanda2, &m_comboImpressoras, ui->comboBox_prtcomanda_2);
    montarComboImpressoras(LugarImpressao::FechamentoCaixa, &m_comboImpressoras, ui->comboBox_admin);
    // The same places as the sales screen's control panel.
    montarComboImpressoras(LugarImpressao::VendaFinalizada, &m_comboImpressoras, ui->comboBox_vendas);
    montarComboImpressoras(LugarImpressao::VendaFinalizada2, &m_comboImpressoras, ui->comboBox_vendas2);
}

// The flag is asked of the database instead of being set to true, because this also runs after a
// deletion, which may have removed the station's last printer.
void Impressoras::impressorasMudaram()
{
    // The print worker skips a station without printers; one added while the
    // program runs prints without a restart.
    gTemImpressora = QueryUtility::ExisteImpressoraHost(gHostName);
    QueryUtility::LerImpressoras(m_login, &m_comboImpressoras);
    montarCombos();
}

void Impressoras::iniciarRoteamento()
{
    QueryUtility::LerImpressoras(m_login, &m_comboImpressoras);
    montarCombos();

    const QString host = lerConfig(TagConfig::brokerHost);
    ui->lineEdit_brokerserver->setText(host);
    ui->lineEdit_brokerport->setText(lerConfig(TagConfig::brokerPorta));
    ui->lineEdit_virtualhost->setText(lerConfig(TagConfig::brokerVhost));
    ui->lineEdit_brokeruser->setText(lerConfig(TagConfig::brokerUsuario));
    // Reverses the Segredo::guardar applied when the settings are saved, so the field holds the
    // readable password.
    ui->lineEdit_brokerpass->setText(Segredo::revelar(lerConfig(TagConfig::brokerSenha)));

    // Without a host the broker cannot be chosen. If it was the current mode, the station falls
    // back to Tempo, and selecionarModo writes that to the configuration, so merely opening the
    // screen can change the saved mode.
    if (host.isEmpty()) {
        ui->radioButton_broker->setEnabled(false);
        if (gModoSpooler == ModoSpooler::Broker)
            selecionarModo(ModoSpooler::Tempo);
        else
            selecionarModo(gModoSpooler);
    } else {
        selecionarModo(gModoSpooler);
    }

    ui->label_dllTP650->setText(gTpLibEstado != 0 ? QStringLiteral("DLL TP 650 carregada")
                                                  : QStringLiteral("DLL TP 650 não carregada"));
}

// The trigger mode steps: the global, config tag 40 and the radio button. A mode
// outside 0 to 3 checks nothing and writes nothing.
void Impressoras::selecionarModo(int modo)
{
    QRadioButton *botao = nullptr;
    switch (modo) {
    case ModoSpooler::Tempo: botao = ui->radioButton_tempo; break;
    case ModoSpooler::Evento: botao = ui->radioButton_evento; break;
    case ModoSpooler::Broker: botao = ui->radioButton_broker; break;
    case ModoSpooler::Servidor: botao = ui->radioButton_server; break;
    // Leaves before the global and the configuration are touched, and keeps botao from being used
    // while null.
    default: return;
    }
    gModoSpooler = modo;
    QueryUtility::GravarConfig(TagConfig::modoImpressao, QString::number(modo));
    // setChecked does not emit clicked, so the radio button slots below do not run again from
    // here.
    botao->setChecked(true);
}

// Saves the printer chosen for one place of this host, then rebuilds that combo from the model
// already loaded. Places not listed in the switch fall to the cash closing combo, so a new place
// needs its own case.
void Impressoras::gravarLugar(int lugar)
{
    QComboBox *combo = nullptr;
    switch (lugar) {
    case LugarImpressao::Celular: combo = ui->comboBox_celular; break;
    case LugarImpressao::Celular2: combo = ui->comboBox_celular2; break;
    case LugarImpressao::Comanda: combo = ui->comboBox_prtcomanda; break;
    case LugarImpressao::Comanda2: combo = ui->comboBox_prtcomanda_2; break;
    case LugarImpressao::VendaFinalizada: combo = ui->comboBox_vendas; break;
    case LugarImpressao::VendaFinalizada2: combo = ui->comboBox_vendas2; break;
    default: combo = ui->comboBox_admin; break;
    }
    QueryUtility::GravarImpressoraCombo(m_login, lugar, combo, gHostName);
    montarComboImpressoras(lugar, &m_comboImpressoras, combo);
}

// The activated signal comes from a choice by the user, not from code changing the index, so
// building the combos does not write anything through these slots.
void Impressoras::on_comboBox_celular_activated(const QString &) { gravarLugar(LugarImpressao::Celular); }
void Impressoras::on_comboBox_celular2_activated(const QString &) { gravarLugar(LugarImpressao::Celular2); }
void Impressoras::on_comboBox_prtcomanda_activated(int) { gravarLugar(LugarImpressao::Comanda); }
void Impressoras::on_comboBox_prtcomanda_2_activated(const QString &) { gravarLugar(LugarImpressao::Comanda2); }
void Impressoras::on_comboBox_admin_activated(const QString &) { gravarLugar(LugarImpressao::FechamentoCaixa); }
void Impressoras::on_comboBox_vendas_activated(int) { gravarLugar(LugarImpressao::VendaFinalizada); }
void Impressoras::on_comboBox_vendas2_activated(int) { gravarLugar(LugarImpressao::VendaFinalizada2); }

void Impressoras::on_radioButton_tempo_clicked() { selecionarModo(ModoSpooler::Tempo); }
void Impressoras::on_radioButton_evento_clicked() { selecionarModo(ModoSpooler::Evento); }
void Impressoras::on_radioButton_broker_clicked() { selecionarModo(ModoSpooler::Broker); }
void Impressoras::on_radioButton_server_clicked() { selecionarModo(ModoSpooler::Servidor); }

// Stores the broker settings together, then adjusts the mode to the host. Clearing the host while
// in Broker mode switches to Tempo; in Evento mode it just disables the broker button. Giving a
// host enables the button but does not select it.
void Impressoras::on_pushButton_save_clicked()
{
    const QString host = ui->lineEdit_brokerserver->text();
    QueryUtility::GravarConfig(TagConfig::brokerHost, host);
    QueryUtility::GravarConfig(TagConfig::brokerPorta, ui->lineEdit_brokerport->text());
    QueryUtility::GravarConfig(TagConfig::brokerVhost, ui->lineEdit_virtualhost->text());
    QueryUtility::GravarConfig(TagConfig::brokerUsuario, ui->lineEdit_brokeruser->text());
    // The password is kept enciphered; the main window's broker client reads it so.
    QueryUtility::GravarConfig(TagConfig::brokerSenha, Segredo::guardar(ui->lineEdit_brokerpass->text()));
    if (host.isEmpty()) {
        if (gModoSpooler == ModoSpooler::Broker)
            selecionarModo(ModoSpooler::Tempo);
        ui->radioButton_broker->setEnabled(false);
    } else {
        ui->radioButton_broker->setEnabled(true);
    }
    QMessageBox::information(this, QStringLiteral("Broker Config"),
                             QStringLiteral("Config Broker Server Ok"));
}

void Impressoras::lerLarguraSistema()
{
    const QString valor = lerConfig(TagConfig::colunasPrtSistema);
    // An unset width counts as 255. If this changes the box's value, valueChanged fires and the
    // slot below stores the width and sets the global.
    ui->spinBox_prtsys->setValue(valor.isEmpty() ? 255 : valor.toInt());
}

// Runs for each change of the value, by the user or by code, so the configuration and the global
// used for printing follow without a save button.
void Impressoras::on_spinBox_prtsys_valueChanged(const QString &valor)
{
    QueryUtility::GravarConfig(TagConfig::colunasPrtSistema, valor);
    gColunasPrtSistema = valor.toInt();
}
