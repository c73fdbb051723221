// Screens the sales screen opens over itself.

#include "sales/venda.h"

#include "delivery/entrega.h"
#include "widgets/password.h"

void Venda::on_pushButton_areaentrega_clicked()
{
    if (!verificarPermissao({1, 2}, 0, this))
        return;
    abrirTelaEntrega(login);
}
