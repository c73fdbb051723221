/*
 * Asks for one amount in a dialog. setValor() fills the field, and the button reads it back
 * through getValor(), closing the dialog only if the text could be read. It ends with close() and
 * not accept(), so callers must ask isOk(): the result of exec() does not tell a confirmed amount
 * from a cancelled one.
 */
#include "digitarvalor.h"

#include "core/dinheiro.h"
#include "ui_digitarvalor.h"

#include "janela.h"

#include <QMessageBox>

DigitarValor::DigitarValor(QWidget *parent)
    : QDialog(parent, Qt::WindowFlags()), ui(new Ui::DigitarValor)
{
    ui->setupUi(this);
    limparFlagsJanela(this);
}

DigitarValor::~DigitarValor()
{
    delete ui;
}

void DigitarValor::setValor(double v)
{
    ui->lineEdit->setText(dinheiro(v));
}

double DigitarValor::getValor()
{
    // Read as every money field reads: "1.500,00", "1500,5", "1500.50";
    // "1.500" and "1,505" are refused, never taken as 1,50 or rounded.
    valor = lerDinheiro(ui->lineEdit->text(), &convertido);
    return valor;
}

void DigitarValor::on_pushButton_clicked()
{
    // Called for its side effect: it refreshes convertido and valor from the text now in the
    // field.
    getValor();
    if (convertido) {
        ok = true;
        close();
        return;
    }
    QMessageBox::critical(this, QStringLiteral("Entrada de Valor"),
                          QStringLiteral("Favor corrigir valor digitado"), QMessageBox::Ok);
}
