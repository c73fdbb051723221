// Vales: receipt printer, month, salary and deletion.

#include "payments/vales.h"
#include "ui_vales.h"

#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/texto.h"
#include "data/conexao.h"
#include "data/queryutility_impressao.h"
#include "data/queryutility_usuarios.h"
#include "data/tiposimpressao.h"
#include "printing/comboimpressoras.h"
#include "widgets/calendario.h"
#include "widgets/keypad.h"
#include "widgets/password.h"
#include "widgets/telas.h"

#include <QMessageBox>
#include <QSqlQueryModel>

#include <cmath>

// Tests the two lowest bits of gTipoUsuario: a type of 1, 2 or 3 passes at once, while 4 has
// neither bit and goes to the password dialog, which is built with the same 3. Callers must stop
// on false before they change anything.
bool Vales::senhaGerente(const QString &titulo)
{
    if (gTipoUsuario & 3)
        return true;
    PassWord senha(0, 3);
    return confirmarSenha(senha, this, titulo);
}

void Vales::on_comboBox_impressora_activated(int)
{
    // The save reads the user's pick through the combo, so it comes before the rebuild that works
    // on the same widget.
    QueryUtility::GravarImpressoraCombo(conexao, LugarImpressao::Vales, ui->comboBox_impressora,
                                        gHostName);
    impressora = montarComboImpressoras(LugarImpressao::Vales, modelImpressoras,
                                        ui->comboBox_impressora);
}

void Vales::on_pushButton_data_clicked()
{
    Calendario calendario;
    calendario.setData(0);
    calendario.setModal(true);
    calendario.exec();
    const QDate dia = QDateTime::fromSecsSinceEpoch(calendario.getData()).date();
    // The picked day only selects a month: the 17th becomes the 1st at 00:00, the month start that
    // valesDoMes expects. It is set before lerVales so that the reload works on the new month.
    mes = QDateTime(QDate(dia.year(), dia.month(), 1), QTime(0, 0));
    ui->pushButton_data->setText(mes.toString(QStringLiteral("MM/yyyy")));
    lerVales();
}

void Vales::on_pushButton_salario_clicked()
{
    // The keypad edits this copy through a pointer, so salarioColaborador keeps the old amount
    // until the save has succeeded, and the button text can be restored from it after a refusal or
    // an error.
    double novo = salarioColaborador;
    Keypad teclado;
    teclado.setValor(&novo);
    teclado.setModal(true);
    teclado.exec();
    // The sign is dropped, so -1500 is saved as 1500. An unchanged amount then skips both password
    // and save.
    novo = std::fabs(novo);
    if (novo != salarioColaborador) {
        if (!senhaGerente(QStringLiteral("Salário"))) {
            ui->pushButton_salario->setText(QStringLiteral("R$ ") + dinheiro(salarioColaborador));
            return;
        }
        // A salary needs a staff member: the row would belong to nobody.
        if (idUsuario == 0 || GravarSalario(idSalario, idUsuario, novo) != 0) {
            QMessageBox::critical(
                this, QStringLiteral("Salário"),
                Conexao::mensagemFalhaGravacao(QStringLiteral("Erro na gravação de dados!!!")));
        } else {
            QueryUtility::LerUsuariosSalario(modelUsuarios, 1);
            salarioColaborador = novo;
            lerVales();
        }
    }
    ui->pushButton_salario->setText(QStringLiteral("R$ ") + dinheiro(salarioColaborador));
}

void Vales::on_tableWidget_colab_doubleClicked(const QModelIndex &index)
{
    const int linha = index.row();
    // An invalid index has row -1. The widget row is used directly as the row of modelVales, so
    // the table must list the vales in the model's order.
    if (linha < 0 || linha >= modelVales->rowCount())
        return;
    const int idVale = modelVales->index(linha, 0).data().toInt();
    // toInt gives 0 for a null or non-numeric cell, so such a row never reaches the deletion.
    if (idVale == 0)
        return;
    if (!senhaGerente(QStringLiteral("Apagar Vale")))
        return;
    if (!confirmar(QStringLiteral("Apagar Vale"), QStringLiteral("Confirma apagar vale?")))
        return;
    QueryUtility::DeleteIdTable(idVale, QStringLiteral("vale"), QStringLiteral("id_vale"));
    lerVales();
}
