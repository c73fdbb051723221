// Card brands: edit, fee, iFood code, activation and deletion.

#include "payments/modopag.h"
#include "ui_modopag.h"

#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/texto.h"
#include "data/conexao.h"
#include "data/queryutility_usuarios.h"
#include "payments/registro.h"
#include "widgets/delegates.h"
#include "widgets/keypad.h"
#include "widgets/telas.h"

#include <QMessageBox>
#include <QSqlQueryModel>

namespace {
// Columns of bandeira_cartaocredito, read by position.
enum { ColId = 0, ColNome = 1, ColAtivo = 2, ColPosicao = 3, ColCodigo = 4, ColTaxa = 5 };
}

void ModoPag::erroGravacao()
{
    QMessageBox::critical(this, QStringLiteral("Erro!"), Conexao::mensagemFalhaGravacao());
}

// Reloads both tables but leaves the edit fields alone, so slots that write call
// on_pushButton_flagclean_clicked after it.
void ModoPag::ShowBandeiras()
{
    if (!QueryUtility::LerBandeiras(1, modelBandeirasAtivas))
        qCWarning(lcPagamentos, "ShowBandeiras: bandeiras ativas não lidas");
    modelBandeirasAtivas->setHeaderData(ColNome, Qt::Horizontal, QStringLiteral("Bandeira Ativa"));
    modelBandeirasAtivas->setHeaderData(ColPosicao, Qt::Horizontal, QStringLiteral("Posição no Menu"));
    modelBandeirasAtivas->setHeaderData(ColCodigo, Qt::Horizontal, QStringLiteral("Código iFood"));
    modelBandeirasAtivas->setHeaderData(ColTaxa, Qt::Horizontal, QStringLiteral("Taxa Adm.(%)"));
    ui->tableView_flag_en->setModel(modelBandeirasAtivas);
    // Hidden columns stay in the model: the click slots still read the id from them.
    ui->tableView_flag_en->setColumnHidden(ColId, true);
    ui->tableView_flag_en->setColumnHidden(ColAtivo, true);
    ui->tableView_flag_en->setItemDelegateForColumn(ColTaxa, new NumberFormatDelegate(this));
    ui->tableView_flag_en->resizeColumnsToContents();
    // The combo is only disabled, not skipped: saving still reads it, so a listed code loaded from
    // a brand is written back with it.
    if (gTipoLoja == 1) {
        ui->tableView_flag_en->setColumnHidden(ColCodigo, true);
        ui->comboBox_tagifood->setEnabled(false);
    }

    if (!QueryUtility::LerBandeiras(0, modelBandeirasInativas))
        qCWarning(lcPagamentos, "ShowBandeiras: bandeiras inativas não lidas");
    modelBandeirasInativas->setHeaderData(ColNome, Qt::Horizontal, QStringLiteral("Bandeira Inativa"));
    ui->tableView_flag_dis->setModel(modelBandeirasInativas);
    for (int c : {ColId, ColAtivo, ColPosicao, ColCodigo, ColTaxa})
        ui->tableView_flag_dis->setColumnHidden(c, true);
    ui->tableView_flag_dis->resizeColumnsToContents();
}

// Saves the fields under idBandeira, together with the fee held in taxaBandeira; the text on the
// fee button is never read back.
void ModoPag::on_pushButton_flagok_clicked()
{
    // No entry is selected when the loaded brand's code is not in the list; a null string is then
    // passed as the code.
    const QString codigo = ui->comboBox_tagifood->currentIndex() < 0
                               ? QString()
                               : ui->comboBox_tagifood->currentData().toString();
    if (!QueryUtility::GravarBandeira(idBandeira, ui->lineEdit_flag->text(),
                                      ui->lineEdit_flag_pos->text().toInt(), codigo, taxaBandeira)) {
        // Returning here keeps the fields and the id, so the cashier can save again without
        // retyping.
        erroGravacao();
        return;
    }
    ShowBandeiras();
    on_pushButton_flagclean_clicked();
}

// Clearing the id matters as much as clearing the text: otherwise the next save would still be
// aimed at the brand loaded before.
void ModoPag::on_pushButton_flagclean_clicked()
{
    ui->pushButton_taxa->setText(QStringLiteral("[%]"));
    ui->lineEdit_flag->clear();
    ui->lineEdit_flag_pos->clear();
    ui->comboBox_tagifood->setCurrentIndex(0);
    idBandeira = 0;
    taxaBandeira = 0;
}

// The view shows the model directly, with no sorting proxy between them, so the clicked row is
// also the model's row.
void ModoPag::on_tableView_flag_en_clicked(const QModelIndex &index)
{
    const int linha = index.row();
    idBandeira = modelBandeirasAtivas->index(linha, ColId).data().toInt();
    ui->lineEdit_flag->setText(modelBandeirasAtivas->index(linha, ColNome).data().toString());
    ui->lineEdit_flag_pos->setText(modelBandeirasAtivas->index(linha, ColPosicao).data().toString());
    // A NULL or empty code finds "Tag"; an unknown code shows no entry.
    ui->comboBox_tagifood->setCurrentIndex(ui->comboBox_tagifood->findData(
        modelBandeirasAtivas->index(linha, ColCodigo).data().toString()));
    // The number itself is kept for saving, since the button shows only its formatted text.
    taxaBandeira = modelBandeirasAtivas->index(linha, ColTaxa).data().toDouble();
    ui->pushButton_taxa->setText(dinheiro(taxaBandeira));
}

// Only the id is remembered; the edit fields, and the active brand that may be loaded in them,
// stay as they are.
void ModoPag::on_tableView_flag_dis_clicked(const QModelIndex &index)
{
    idBandeiraInativa = modelBandeirasInativas->index(index.row(), ColId).data().toInt();
}

// Acts on the brand last loaded into the edit fields, not on the table's current selection.
void ModoPag::on_pushButton_disflag_clicked()
{
    if (modelBandeirasAtivas->rowCount() == 0)
        return;
    if (!QueryUtility::UpdateBandeiraAtivo(idBandeira, 0)) {
        erroGravacao();
        return;
    }
    ShowBandeiras();
    on_pushButton_flagclean_clicked();
}

void ModoPag::on_pushButton_enflag_clicked()
{
    // Without a clicked row the id is 0 and nothing is written.
    if (modelBandeirasInativas->rowCount() == 0 || idBandeiraInativa == 0)
        return;
    if (!QueryUtility::UpdateBandeiraAtivo(idBandeiraInativa, 1)) {
        erroGravacao();
        return;
    }
    ShowBandeiras();
    on_pushButton_flagclean_clicked();
    // Forgets the brand just activated, so pressing the button again does nothing until another
    // row is clicked.
    idBandeiraInativa = 0;
}

// Deletes the row of the brand loaded in the edit fields, once the cashier confirms; a failure
// leaves the fields and both tables as they were.
void ModoPag::on_pushButton_apagarbandeira_clicked()
{
    if (!confirmar(QStringLiteral("Apagar Bandeira de Cartão"), QStringLiteral("Confirma?")))
        return;
    if (!QueryUtility::DeleteIdTable(idBandeira, QStringLiteral("bandeira_cartaocredito"),
                                     QStringLiteral("id_bandeira"))) {
        QMessageBox::critical(this, QStringLiteral("Erro!"), QStringLiteral("Erro para apagar dados!"));
        return;
    }
    ShowBandeiras();
    on_pushButton_flagclean_clicked();
}

// The keypad is given the address of taxaBandeira, and exec blocks until it closes, so the local
// object outlives its use. The button then shows what the member holds; nothing reaches the
// database until the brand is saved.
void ModoPag::on_pushButton_taxa_clicked()
{
    Keypad teclado;
    teclado.setValor(&taxaBandeira);
    teclado.setModal(true);
    teclado.exec();
    ui->pushButton_taxa->setText(dinheiro(taxaBandeira));
}
