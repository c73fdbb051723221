// SAT settings screen, "SAT" tab: this station's row of sat_config, the SAT
// switch, the CF-e layout and the SAT environment.

#include "fiscal/satconfig.h"
#include "ui_satconfig.h"

#include "core/globais.h"
#include "core/segredo.h"
#include "data/conexao.h"
#include "data/configtags.h"
#include "data/queryutility_config.h"
#include "data/queryutility_sat.h"
#include "fiscal/bibliotecasat.h"
#include "fiscal/registro.h"

#include <QMessageBox>
#include <QRadioButton>
#include <QSqlQueryModel>

namespace {

const QString kTitulo = QStringLiteral("SAT Config");

// Checks `marcar` (when given) and leaves `outro` unchecked, or neither.
void marcarPar(QRadioButton *marcar, QRadioButton *a, QRadioButton *b)
{
    // Qt refuses to uncheck the checked button of an exclusive group, so exclusivity is lifted
    // while both states are set. Without this a null `marcar` could not clear the pair. setChecked
    // emits no clicked(), so the slots below do not run again from here.
    a->setAutoExclusive(false);
    b->setAutoExclusive(false);
    a->setChecked(a == marcar);
    b->setChecked(b == marcar);
    a->setAutoExclusive(true);
    b->setAutoExclusive(true);
}

} // namespace

// Refreshes the row and its id together. An id of 0 is what atualizarAtivo takes as a station
// without a row.
void SatConfig::lerLinhaEstacao()
{
    idSatConfig = QueryUtility::LerSatConfig(sessao, gHostName, modeloSatConfig);
}

// Needs lerLinhaEstacao first, as it reads row 0 of the model. With no row the index is invalid
// and its data empty, so column 6 reads as 0 and SAT goes off.
void SatConfig::mostrarLinhaEstacao()
{
    auto campo = [this](int coluna) { return modeloSatConfig->index(0, coluna).data(); };
    ui->lineEdit_cnpjswhouse->setText(campo(3).toString());
    ui->lineEdit_codativacao->setText(Segredo::revelar(campo(5).toString()));
    // More than display: a non-zero column 6 makes SatLigado load the library and set the
    // session's state.
    SatLigado(campo(6).toInt());
    selecionarPorDado(ui->comboBox_descontoissqn, campo(2).toString());
    selecionarPorDado(ui->comboBox_regespissqn, campo(1).toInt());
    ui->textEdit_signac->setPlainText(campo(4).toString());
}

// Any non-zero value means on. It does not choose the library kind, which comes from the load in
// LigarSat.
void SatConfig::SatLigado(int modo)
{
    if (modo != 0) {
        LigarSat();
        return;
    }
    gSatAtivo = 0;
    marcarPar(ui->radioButton_nao, ui->radioButton_sim, ui->radioButton_nao);
}

// Never leaves the session on a library that is not there: the kind found,
// or 0 (SAT off until the next login) after the loader's warning.
void SatConfig::LigarSat()
{
    // Cleared before the load so that the kind from an earlier load cannot outlive a failed one.
    gSatAtivo = 0;
    CarregarBibliotecaSat(this);
    marcarPar(ui->radioButton_sim, ui->radioButton_sim, ui->radioButton_nao);
}

// Writes only the database switch, and has already told the user when it returns false. Callers
// then just put the buttons back and leave gSatAtivo alone.
bool SatConfig::atualizarAtivo(int ativo)
{
    if (idSatConfig == 0) {
        QMessageBox::information(this, kTitulo,
                                 QStringLiteral("Configuração de SAT não encontrada!"));
        return false;
    }
    if (!QueryUtility::UpdateSatConfigAtivo(idSatConfig, ativo)) {
        QMessageBox::information(this, kTitulo, Conexao::mensagemFalhaGravacao());
        return false;
    }
    return true;
}

void SatConfig::on_radioButton_sim_clicked()
{
    // The click has already moved the button, so a refused write must move it back. The session
    // changes only after the write succeeds.
    if (!atualizarAtivo(1)) {
        // The buttons show the session's state again.
        marcarPar(gSatAtivo != 0 ? ui->radioButton_sim : ui->radioButton_nao,
                  ui->radioButton_sim, ui->radioButton_nao);
        return;
    }
    // Read again so that modeloSatConfig matches the row just written; codigoAtivacaoSat takes the
    // activation code from that model.
    lerLinhaEstacao();
    LigarSat();
}

void SatConfig::on_radioButton_nao_clicked()
{
    if (!atualizarAtivo(0)) {
        marcarPar(gSatAtivo != 0 ? ui->radioButton_sim : ui->radioButton_nao,
                  ui->radioButton_sim, ui->radioButton_nao);
        return;
    }
    gSatAtivo = 0;
    marcarPar(ui->radioButton_nao, ui->radioButton_sim, ui->radioButton_nao);
}

void SatConfig::on_pushButton_gravarsat_clicked()
{
    // Blanks around the three texts are cut before saving, so a pasted line break at the end does
    // not become part of the signature.
    const QString assinatura = ui->textEdit_signac->toPlainText().trimmed();
    const QString codigo = ui->lineEdit_codativacao->text().trimmed();
    const QString cnpj = ui->lineEdit_cnpjswhouse->text().trimmed();
    const QString rateio = ui->comboBox_descontoissqn->currentData().toString();
    const int regime = ui->comboBox_regespissqn->currentData().toInt();
    if (!QueryUtility::GravarSatConfig(sessao, idSatConfig, regime, rateio, cnpj, assinatura,
                                       codigo, gHostName)) {
        qCWarning(lcSat) << "sat_config não gravada, linha" << idSatConfig;
        QMessageBox::information(this, kTitulo, Conexao::mensagemFalhaGravacao());
        return;
    }
    QMessageBox::information(this, QStringLiteral("Cardápio"),
                             QStringLiteral("Itens gravados com sucesso!"));
    // Brings idSatConfig and the model up to date with the saved row: the switch needs the id and
    // the test tab reads the model.
    lerLinhaEstacao();
}

// The radio buttons of the layout and of the environment after the globals.
void SatConfig::marcarAjustes()
{
    // A layout other than these two leaves both buttons unchecked. The environment has no such
    // third state: anything but "PRODUCAO" shows as development.
    QRadioButton *layout = gVersaoCfe == QLatin1String("0.07")   ? ui->radioButton_007
                           : gVersaoCfe == QLatin1String("0.08") ? ui->radioButton_008
                                                                 : nullptr;
    marcarPar(layout, ui->radioButton_007, ui->radioButton_008);
    marcarPar(gAmbienteSat == QLatin1String("PRODUCAO") ? ui->radioButton_producao
                                                        : ui->radioButton_desenvolvimento,
              ui->radioButton_producao, ui->radioButton_desenvolvimento);
}

// Saves one setting and leaves the global to the caller, which changes it only on true. After a
// failure marcarAjustes can thus restore the buttons: with gVersaoCfe "0.07", a failed click on
// 0.08 checks 0.07 again.
bool SatConfig::gravarAjuste(int tag, const QString &valor)
{
    if (QueryUtility::GravarConfig(tag, valor))
        return true;
    QMessageBox::information(this, kTitulo, Conexao::mensagemFalhaGravacao());
    marcarAjustes();
    return false;
}

void SatConfig::on_radioButton_007_clicked()
{
    if (gravarAjuste(TagConfig::versaoLayoutCfe, QStringLiteral("0.07")))
        gVersaoCfe = QStringLiteral("0.07");
}

void SatConfig::on_radioButton_008_clicked()
{
    if (gravarAjuste(TagConfig::versaoLayoutCfe, QStringLiteral("0.08")))
        gVersaoCfe = QStringLiteral("0.08");
}

void SatConfig::on_radioButton_producao_clicked()
{
    if (gravarAjuste(TagConfig::ambienteSat, QStringLiteral("PRODUCAO")))
        gAmbienteSat = QStringLiteral("PRODUCAO");
}

void SatConfig::on_radioButton_desenvolvimento_clicked()
{
    if (gravarAjuste(TagConfig::ambienteSat, QStringLiteral("DESENVOLVIMENTO")))
        gAmbienteSat = QStringLiteral("DESENVOLVIMENTO");
}
