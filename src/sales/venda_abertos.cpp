// Open accounts tab.

#include "sales/venda.h"
#include "ui_venda.h"

void Venda::contasAberto()
{
}
