// Order lists of the Delivery/Retirada and Diários tabs.

#include "sales/venda.h"
#include "ui_venda.h"

void Venda::on_calendarWidget_final_clicked(const QDate &)
{
}

void Venda::on_pushButton_buscapedido_clicked()
{
}

void Venda::on_pushButton_atualfinalizados_clicked()
{
}
