#include "reports/analisevendas.h"
#include "ui_analisevendas.h"

void AnaliseVendas::on_pushButton_csvitens_clicked()
{
}

void AnaliseVendas::on_pushButton_csvdiario_clicked()
{
}
