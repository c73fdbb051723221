// Menu browsing, the cart and the value labels.

#include "sales/venda.h"
#include "ui_venda.h"

void Venda::AtualizaCardapio(QSqlQueryModel *, QTableView *)
{
}

int Venda::ProcuraCardapio(QTableView *, QComboBox *, QComboBox *, QComboBox *, QLineEdit *,
                           QLabel *)
{
    return 0;
}

void Venda::AtualizaTotal(int, QLabel *, QLabel *, QLabel *)
{
}
