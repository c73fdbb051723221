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
    valor = ui->lineEdit->text().toDouble(&convertido);
    return valor;
}

void DigitarValor::on_pushButton_clicked()
{
    getValor();
    if (convertido) {
        ok = true;
        close();
        return;
    }
    QMessageBox::critical(this, QStringLiteral("Entrada de Valor"),
                          QStringLiteral("Favor corrigir valor digitado"), QMessageBox::Ok);
}
