/*
 * Carries a cart line's observation and quantity to the dialog's widgets and back, with no copy of
 * its own.
 */
#include "orders/insobscart.h"
#include "ui_insobscart.h"

#include "widgets/janela.h"

InsObsCart::InsObsCart(QWidget *parent) : QDialog(parent), ui(new Ui::InsObsCart)
{
    ui->setupUi(this);
    limparFlagsJanela(this);
}

InsObsCart::~InsObsCart()
{
    delete ui;
}

void InsObsCart::setObs(const QString &obs)
{
    ui->lineEdit_obs->setText(obs);
}

QString InsObsCart::getObs() const
{
    return ui->lineEdit_obs->text();
}

void InsObsCart::setQtde(int qtde)
{
    ui->spinBox->setValue(qtde);
}

int InsObsCart::getQtde() const
{
    return ui->spinBox->value();
}

// Does not restore the earlier values: the getters still return what the widgets show.
void InsObsCart::on_pushButton_cancelar_clicked()
{
    close();
}

void InsObsCart::on_pushButton_obs_clicked()
{
    close();
}
