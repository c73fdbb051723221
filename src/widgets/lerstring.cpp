/*
 * Runs a one-line text prompt: setMensagem fills it before it is shown, and only the Ok slot
 * copies the edited text out and raises the flag that the opener then reads.
 */
#include "lerstring.h"
#include "ui_lerstring.h"

#include "janela.h"

LerString::LerString(QWidget *parent) : QDialog(parent, Qt::WindowFlags()), ui(new Ui::LerString)
{
    ui->setupUi(this);
    limparFlagsJanela(this);
}

LerString::~LerString()
{
    delete ui;
}

void LerString::setMensagem(const QString &mensagem, const QString &inicial,
                            const QString &placeholder)
{
    ui->lineEdit_str->setText(inicial);
    ui->label_msg->setText(mensagem);
    ui->lineEdit_str->setPlaceholderText(placeholder);
}

void LerString::on_pushButton_ok_clicked()
{
    ok = true;
    text = ui->lineEdit_str->text();
    close();
}
