#include "reports/analisevendas.h"
#include "ui_analisevendas.h"

void AnaliseVendas::on_pushButton_atualizaritens_clicked()
{
}

void AnaliseVendas::mostraRetiradas()
{
}

void AnaliseVendas::alteracoesMesas()
{
}

void AnaliseVendas::naoVendidos()
{
}
