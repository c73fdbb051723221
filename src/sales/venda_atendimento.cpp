// Service mode and the customer panel.

#include "sales/venda.h"
#include "ui_venda.h"

void Venda::on_comboBox_atendimento_activated(int)
{
}
