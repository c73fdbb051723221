#include "reports/analisevendas.h"
#include "ui_analisevendas.h"

void AnaliseVendas::on_pushButton_diariotelegram_clicked()
{
}

void AnaliseVendas::on_pushButton_senditens_clicked()
{
}

void AnaliseVendas::on_pushButton_sendfaturamento_clicked()
{
}

void AnaliseVendas::on_pushButton_vendasCelular_clicked()
{
}

void AnaliseVendas::on_pushButton_naoVendasCelular_clicked()
{
}
