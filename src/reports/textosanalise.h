#ifndef TEXTOSANALISE_H
#define TEXTOSANALISE_H

// The sales analysis's texts and files built from its figures and rows,
// without the screen: the reports sent by Telegram, the items report text and
// the rows of its CSV files. Money goes through `dinheiro()`.

#include "reports/figurasanalise.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

// The amount right-justified to `largura` characters (a longer text stays
// whole), for figures that line up in a column.
QString dinheiroEmColuna(double valor, int largura);

// A report sent in parts: the title block, then one text per row (the sender
// cuts the message after every 30 rows).
struct TextoEmLinhas {
    QString titulo;
    QStringList linhas;
};

// The daily results summary (one message).
QString textoResultadoDiario(const ResumoDiario &r, const QDate &inicio, const QDate &fim, bool vestuario);

// The items sold with their ABC letter, largest value first.
TextoEmLinhas textoItensTelegram(const QVector<ItemVendido> &itens, const QDate &inicio,
                                 const QDate &fim);
// The items report the screen keeps for the items list: title block, header
// and one line per item with its share.
QString textoRelatorioItens(const QVector<ItemVendido> &itens, const QDate &inicio, const QDate &fim);

// The billing summary with the averages by kind of service (one message).
QString textoFaturamento(const FigurasFaturamento &f, const QueryUtility::MediasAnalise &medias,
                         const QDate &inicio, const QDate &fim);
// The period's withdrawals, sent after the billing summary; no title when
// there are none.
TextoEmLinhas textoRetiradas(const QVector<RetiradaCaixa> &retiradas);

// The items sold in the last twelve months, and the items not sold in them.
TextoEmLinhas textoUltimoAno(const QVector<VendaItem> &vendas);
TextoEmLinhas textoNaoVendidos(const QVector<ItemNaoVendido> &itens);

// Rows of the items file: title block, then a header and one row per item of
// the same seven columns.
QList<QStringList> linhasCsvItens(const QVector<ItemVendido> &itens, const QDate &inicio,
                                  const QDate &fim);
// Rows of the daily file: the title block and the period's totals.
QList<QStringList> linhasCsvDiario(const ResumoDiario &r, const QDate &inicio, const QDate &fim,
                                   bool vestuario);

#endif
