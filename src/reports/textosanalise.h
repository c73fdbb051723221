#ifndef TEXTOSANALISE_H
#define TEXTOSANALISE_H

// The sales analysis's figures and files built from rows, without the screen:
// the weekday summary of the daily payments and the rows of its CSV files.

#include "data/queryutility_analise.h"

#include <QDate>
#include <QList>
#include <QStringList>
#include <QVector>

class QSqlQueryModel;

// The daily results of a period: the payments by kind and by weekday (Monday
// first) and how many days of each weekday the period holds.
struct ResumoDiario {
    double dinheiro = 0, cartao = 0, carne = 0;
    double semana[7] = {};
    int dias[7] = {};
    // Card, cash and carnê: the period's sales.
    double vendas() const { return dinheiro + cartao + carne; }
    double mediaSemana(int d) const { return dias[d] > 0 ? semana[d] / dias[d] : 0; }
};
// The weekday total takes every kind of payment; the kinds only cash (1),
// card (2) and carnê (128).
ResumoDiario resumirDiario(const QVector<QueryUtility::PagamentoDia> &pagamentos,
                           const QDate &primeiro, const QDate &ultimo);

// One row of the items sold, as the items statement gives it.
struct ItemVendido {
    QString item, tipo, tamanho, qtde;
    double valor = 0;
};
// Columns 0 to 3 and 5 of the items statement.
QVector<ItemVendido> itensVendidos(const QSqlQueryModel *model);
double totalItensVendidos(const QVector<ItemVendido> &itens);

// Rows of the items file: title block, then a header and one row per item of
// the same seven columns.
QList<QStringList> linhasCsvItens(const QVector<ItemVendido> &itens, const QDate &inicio,
                                  const QDate &fim);

// Figures of the daily file.
struct TotaisCsvDiario {
    double dinheiro = 0, cartao = 0, carne = 0, vendas = 0, sat = 0;
    bool vestuario = false;
};
QList<QStringList> linhasCsvDiario(const TotaisCsvDiario &t, const QDate &inicio, const QDate &fim);

#endif
