// Tables tab.

#include "sales/venda.h"
#include "ui_venda.h"

void Venda::on_pushButton_lermesas_clicked()
{
}
