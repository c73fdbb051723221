// Crediário: instalment booklets and payments.

#include "sales/venda.h"
#include "ui_venda.h"

void Venda::mostraParcelas()
{
}

void Venda::on_pushButton_carneprocura_clicked()
{
}
