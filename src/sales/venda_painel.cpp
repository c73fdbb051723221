// Status poll of the screen and the control panel.

#include "sales/venda.h"
#include "ui_venda.h"

void Venda::habilitaImpressoras()
{
}

void Venda::SearchItem()
{
}
