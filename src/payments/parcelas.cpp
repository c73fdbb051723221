/*
 * Lets the user build an instalment plan and keeps its figures for the opener to read. The opener
 * calls setDados with the total; then a radio button picks the mode, the spin box the count and,
 * if wanted, the keypad the down payment. Each of these slots changes the shared fields and ends
 * in atualizavalores, which recomputes the plan, refreshes the labels and decides whether Ok is
 * enabled. Ok checks the plan once more before it sets confirmado.
 */
#include "payments/parcelas.h"
#include "ui_parcelas.h"

#include "core/dinheiro.h"
#include "data/configtags.h"
#include "data/queryutility_config.h"
#include "widgets/janela.h"
#include "widgets/keypad.h"

#include <QMessageBox>

Parcelas::Parcelas(QWidget *parent) : QDialog(parent), ui(new Ui::Parcelas)
{
    ui->setupUi(this);
    limparFlagsJanela(this);
    ui->spinBox_parcelas->setMinimum(1);
    ui->spinBox_parcelas->setValue(1);
    numParcelas = ui->spinBox_parcelas->value();
    QueryUtility::LerConfig(TagConfig::maxParcelas, &maxParcelas);
    // A missing or small maximum leaves the range at the single value 1, so the
    // count never reaches 0.
    ui->spinBox_parcelas->setMaximum(qMax(1, maxParcelas.toInt()));
    // The count, the down payment and Ok stay locked until a radio button has chosen the mode.
    ui->spinBox_parcelas->setEnabled(false);
    ui->pushButton_ok->setEnabled(false);
    ui->pushButton_entrada->setEnabled(false);
}

Parcelas::~Parcelas()
{
    delete ui;
}

void Parcelas::setDados(int, double t, int unica)
{
    total = t;
    atualizavalores();
    // The flag is only ever raised here: a later call with 0 does not take the permission back.
    if (unica != 0)
        unicaPermitida = true;
}

bool Parcelas::entradaValida() const
{
    return valorEntrada > 0 && valorEntrada < total;
}

void Parcelas::atualizavalores()
{
    // A typed down payment is checked on every recompute: a change of the
    // count alone does not make a refused one acceptable, correcting it does.
    if (comEntrada && !entradaAutomatica)
        consistente = entradaValida();

    QString plano;
    if (comEntrada && valorEntrada != 0) {
        if (numParcelas > 1) {
            // The down payment counts as one of the payments, so the rest is split over one fewer.
            // A total of 300 with 120 down and a count of 3 gives 180 / 2 = 90, shown as 120+2x90.
            valorParcela = (total - valorEntrada) / (numParcelas - 1);
            ui->pushButton_entrada->setEnabled(true);
        } else {
            // With a count of 1 the down payment is the whole total and no instalments remain;
            // this also avoids dividing by zero.
            valorParcela = 0;
            valorEntrada = total;
            ui->pushButton_entrada->setEnabled(false);
        }
        plano = QStringLiteral("%1+%2x%3")
                    .arg(dinheiro(valorEntrada))
                    .arg(numParcelas - 1)
                    .arg(dinheiro(valorParcela));
    } else {
        // Without a down payment the total is split over the full count: 300 in 3 gives 0+3x100.
        // The spin box minimum of 1 keeps the divisor above zero.
        valorParcela = total / numParcelas;
        plano = QStringLiteral("%1+%2x%3")
                    .arg(dinheiro(valorEntrada))
                    .arg(numParcelas)
                    .arg(dinheiro(valorParcela));
        if (comEntrada && entradaAutomatica && numParcelas > 1)
            valorEntrada = valorParcela;
    }
    ui->label_formapagto->setText(plano);
    ui->label_valortotal->setText(QStringLiteral("R$ %1").arg(dinheiro(total)));
    ui->label_valorparcela->setText(QStringLiteral("R$ %1").arg(dinheiro(valorParcela)));
    ui->pushButton_entrada->setText(comEntrada ? QStringLiteral("R$ ") + dinheiro(valorEntrada)
                                               : QStringLiteral("-"));
    ui->pushButton_ok->setEnabled(passos == 3);
}

void Parcelas::on_radioButton_comentrada_clicked()
{
    comEntrada = true;
    entradaAutomatica = true;
    ui->pushButton_entrada->setEnabled(true);
    ui->spinBox_parcelas->setMinimum(1);
    ui->spinBox_parcelas->setValue(1);
    ui->spinBox_parcelas->setEnabled(true);
    // passos holds two marks: 1 for a chosen mode and 2 for a changed count. It is assigned after
    // setValue because that call can run the spin box slot, which adds the 2. Ok needs both (3),
    // so the count has to change after the mode is picked.
    passos = 1;
    atualizavalores();
}

void Parcelas::on_radioButton_sementrada_clicked()
{
    // Cleared before setValue, so that the spin box slot does not work out an automatic down
    // payment.
    comEntrada = false;
    ui->pushButton_entrada->setEnabled(false);
    valorEntrada = 0;
    ui->spinBox_parcelas->setMinimum(1);
    ui->spinBox_parcelas->setValue(1);
    ui->spinBox_parcelas->setEnabled(true);
    passos = 1;
    atualizavalores();
}

void Parcelas::on_spinBox_parcelas_valueChanged(int valor)
{
    passos |= 2;
    consistente = true;
    numParcelas = valor;
    // An automatic down payment equals one instalment: 300 with a count of 3 gives 100 down, and
    // atualizavalores then finds (300 - 100) / 2 = 100 for each of the other two.
    if (comEntrada && entradaAutomatica)
        valorEntrada = total / valor;
    atualizavalores();
}

void Parcelas::on_pushButton_entrada_clicked()
{
    Keypad teclado;
    teclado.setValor(&valorEntrada);
    teclado.setModal(true);
    teclado.exec();
    if (valorEntrada >= total || valorEntrada == 0)
        consistente = false;
    // From here on a change of the count keeps the typed figure instead of replacing it. This has
    // to be set before atualizavalores, which validates only typed down payments.
    entradaAutomatica = false;
    atualizavalores();
}

void Parcelas::on_pushButton_ok_clicked()
{
    if (!consistente || (comEntrada && !entradaAutomatica && !entradaValida())) {
        QMessageBox::critical(this, QStringLiteral("Entrada"),
                              QStringLiteral("Corrija valor de entrada!"));
        return;
    }
    // A count of 1 together with a down payment passes only when setDados allowed it; without a
    // down payment it is accepted. confirmado is set before close() so the opener finds it true.
    if (numParcelas != 1 || unicaPermitida || !ui->radioButton_comentrada->isChecked()) {
        confirmado = true;
        close();
        return;
    }
    QMessageBox::critical(this, QStringLiteral("Parcelamento"),
                          QStringLiteral("Selecione número de parcelas!"));
}

void Parcelas::on_pushButton_cancelar_clicked()
{
    close();
}
