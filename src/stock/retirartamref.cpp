/*
 * Shows an example code next to the same code with one part removed, updated as the spin box
 * moves. The opener calls setCodigo first; confirming copies parteAtual into resultado, the value
 * getCampo returns.
 */
#include "stock/retirartamref.h"
#include "ui_retirartamref.h"

#include "stock/codigoreferencia.h"
#include "widgets/janela.h"

retirartamref::retirartamref(QWidget *parent) : QDialog(parent), ui(new Ui::retirartamref)
{
    ui->setupUi(this);
    limparFlagsJanela(this);
}

retirartamref::~retirartamref()
{
    delete ui;
}

void retirartamref::setCodigo(const QString &codigo)
{
    codigoCompleto = codigo;
    codigoCortado = codigo;
    ui->label_codOrig->setText(codigo);
    ui->label_codAlterado->setText(codigo);
    const int partes = partesCodigo(codigo);
    // With fewer than two parts there is nothing to choose between, so the spin box is locked.
    if (partes < 2)
        ui->spinBox->setEnabled(false);
    else
        ui->spinBox->setMaximum(partes);
}

void retirartamref::on_spinBox_valueChanged(int valor)
{
    parteAtual = valor;
    codigoCortado = retirarParteCodigo(valor, codigoCompleto);
    ui->label_codAlterado->setText(codigoCortado);
}

void retirartamref::on_pushButton_confirma_clicked()
{
    resultado = parteAtual;
    close();
}

void retirartamref::on_pushButton_cancela_clicked()
{
    close();
}
