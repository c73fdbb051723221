#ifndef FIGURASANALISE_H
#define FIGURASANALISE_H

// The sales analysis's figures as plain values: the rows of the screen's lists
// and the period's totals, read once by the data layer and handed to the
// texts and files that show them.

#include "data/queryutility_analise.h"
#include "reports/curvaabc.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVector>

class QAbstractItemModel;
class QSqlQueryModel;

// The daily results of a period: the payments by kind and by weekday (Monday
// first), how many days of each weekday the period holds, the fiscal coupons,
// and the cash sessions' list summed (what "Resultados diários" shows above it).
struct ResumoDiario {
    // The card kind's PIX is apart from its card money.
    double dinheiro = 0, cartao = 0, pixCartao = 0, carne = 0;
    double sat = 0;
    // The list's columns: cash, card (PIX apart) and PIX.
    double caixaDinheiro = 0, caixaCartao = 0, pix = 0;
    double semana[7] = {};
    int dias[7] = {};
    // Card (PIX included), cash and carnê: the period's sales.
    double vendas() const { return dinheiro + cartao + pixCartao + carne; }
    double mediaSemana(int d) const { return dias[d] > 0 ? semana[d] / dias[d] : 0; }
};
// The weekday total takes every kind of payment; the kinds only cash (1),
// card (2) and carnê (128); the list's columns those the payments carry.
ResumoDiario resumirDiario(const QVector<QueryUtility::PagamentoDia> &pagamentos,
                           const QDate &primeiro, const QDate &ultimo);
// The daily results of the days from `primeiro` to `ultimo`, of the payments
// taken by the cashier with this login name (empty: by every cashier).
ResumoDiario lerResumoDiario(const QDate &primeiro, const QDate &ultimo, const QString &caixa);

// Billing of one payment kind, and of one card brand.
struct ValorModo {
    int modo = 0;
    double valor = 0;
};
struct ValorBandeira {
    QString bandeira;
    double valor = 0;
};

// The billing figures of a period.
struct FigurasFaturamento {
    QueryUtility::TotaisAnalise periodo;   // the period's sold orders
    QueryUtility::SomasSelecao selecao;    // the orders through the screen's filters
    QVector<ValorModo> pagamentos;
    QVector<ValorBandeira> bandeiras;
    double descontoIfood = 0, contasPagas = 0, despesas = 0;

    double faturamento() const;   // every payment kind
    double pagtoOnline() const;   // paid online (32)
    double totalIfood() const { return descontoIfood + pagtoOnline(); }
    // The billing with the iFood discounts, less the paid bills and expenses.
    double resultado() const { return faturamento() + descontoIfood - contasPagas - despesas; }
    // The filtered orders' share of the period's sales, in percent: of their
    // values, those of sold orders.
    double percentualSelecao() const;
};
// Reads the billing figures; the payment kinds and card brands also fill the
// two models the screen lists them in.
FigurasFaturamento lerFigurasFaturamento(const QueryUtility::PeriodoAnalise &p,
                                         const QueryUtility::FiltroAnalise &filtro,
                                         QSqlQueryModel *pagamentos, QSqlQueryModel *bandeiras);

// Rows of the screen's lists, read from their models by column.
struct ItemVendido {
    QString item, tipo, tamanho, qtde;
    double valor = 0;
};
// Columns 0 to 3 and 5 of the items statement.
QVector<ItemVendido> itensVendidos(const QAbstractItemModel *model);
double totalItensVendidos(const QVector<ItemVendido> &itens);

// The items' ABC curve, one row per item, with the count and value of each
// class (A, B, C).
struct CurvaItens {
    QVector<LinhaAbc> linhas;
    int quantidade[3] = {};
    double soma[3] = {};
};
CurvaItens curvaItens(const QVector<ItemVendido> &itens);

// Sold in the last twelve months (Item, Menu, Qtde, Total).
struct VendaItem {
    QString item, menu, qtde;
    double valor = 0;
};
QVector<VendaItem> vendasDoModelo(const QAbstractItemModel *model);

// Not sold in the last twelve months (Item, Menu, Preço).
struct ItemNaoVendido {
    QString item, menu;
    double preco = 0;
};
QVector<ItemNaoVendido> naoVendidosDoModelo(const QAbstractItemModel *model);

// A withdrawal (data in epoch seconds, nome, valor, descricao).
struct RetiradaCaixa {
    QDateTime quando;
    QString nome;
    double valor = 0;
    QString descricao;
};
QVector<RetiradaCaixa> retiradasDoModelo(const QAbstractItemModel *model);

#endif
