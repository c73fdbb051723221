// Delivery price sheets of the delivery-area screen.

#include "delivery/entrega.h"
#include "ui_entrega.h"

#include <QStandardItemModel>

void Entrega::on_pushButton_limpar_clicked()
{
    ui->pushButton_importar->setEnabled(false);
    modelCsv->clear();
}

void Entrega::on_pushButton_limparruas_clicked()
{
    ui->pushButton_importarruas->setEnabled(false);
    modelCsvRuas->clear();
}
