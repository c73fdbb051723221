#include "app/apelido.h"
#include "ui_apelido.h"

#include "core/globais.h"
#include "widgets/janela.h"
#include "data/queryutility_config.h"

Apelido::Apelido(QWidget *parent) : QDialog(parent), ui(new Ui::Apelido)
{
    ui->setupUi(this);
    limparFlagsJanela(this);
    ui->label_hostname->setText(gHostName);
    ui->lineEdit_apelido->setText(QueryUtility::LerApelido(gHostName));
}

Apelido::~Apelido()
{
    delete ui;
}

void Apelido::on_pushButton_ok_clicked()
{
    const QString apelido = ui->lineEdit_apelido->text();
    // Orders saved from now on carry the new nickname; a failed write keeps the old one.
    if (!apelido.isEmpty() && apelido != gApelido
        && QueryUtility::GravarApelido(apelido, gHostName))
        gApelido = apelido;
    close();
}

void Apelido::on_pushButton_fechar_clicked()
{
    close();
}
