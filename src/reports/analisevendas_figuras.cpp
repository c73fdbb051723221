#include "reports/analisevendas.h"
#include "ui_analisevendas.h"

#include <QSqlQueryModel>

void AnaliseVendas::RelatorioDiario()
{
}

void AnaliseVendas::TotalDiario()
{
}

void AnaliseVendas::leFechamentoCaixa(const QDateTime &, const QDateTime &, const QString &,
                                      QSqlQueryModel *)
{
}

void AnaliseVendas::mediasDoPeriodo()
{
}
