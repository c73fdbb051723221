// Open accounts tab.

#include "sales/venda.h"
#include "ui_venda.h"

void Venda::contasAberto()
{
}

void Venda::on_pushButton_selPagamento_clicked()
{
}
