/*
 * Gathers the figures of the sales analysis and turns query models into plain lists for the
 * screen, the files and the messages. lerFigurasFaturamento and lerResumoDiario run the queries;
 * the other functions work on values already read. Models are read by column number, so a query
 * and its reader here must change together.
 */
#include "reports/figurasanalise.h"

#include "core/dinheiro.h"
#include "data/queryutility_leiturapedidos.h"
#include "data/queryutility_pagamentos.h"
#include "data/queryutility_sat.h"

#include <QAbstractItemModel>
#include <QSqlError>
#include <QSqlQueryModel>

namespace {

QString texto(const QAbstractItemModel *m, int linha, int coluna)
{
    return m->index(linha, coluna).data().toString();
}

double valor(const QAbstractItemModel *m, int linha, int coluna)
{
    return m->index(linha, coluna).data().toDouble();
}

} // namespace

ResumoDiario resumirDiario(const QVector<QueryUtility::PagamentoDia> &pagamentos,
                           const QDate &primeiro, const QDate &ultimo)
{
    ResumoDiario r;
    // Counts how often each weekday occurs in the period, with or without sales: Monday to the
    // next Monday gives 2 in slot 0 and 1 in the others. An invalid date stays invalid after
    // addDays, so without the isValid test the loop might never end.
    for (QDate d = primeiro; d.isValid() && d <= ultimo; d = d.addDays(1))
        ++r.dias[d.dayOfWeek() - 1];
    SomaDinheiro dinheiro, cartao, pix;
    for (const QueryUtility::PagamentoDia &p : pagamentos) {
        dinheiro += p.dinheiro;
        cartao += p.cartao;
        pix += p.pix;
        // An invalid date has weekday 0, which would index slot -1. Such a payment still counts in
        // the other sums.
        if (p.dia.isValid())
            r.semana[p.dia.dayOfWeek() - 1] += p.valor;
        switch (p.modo) {
        case 1:
            r.dinheiro += p.valor;
            break;
        case 2:
            // The PIX part is taken out of the card amount, in cents to avoid rounding drift:
            // 100.00 with 30.00 in PIX adds 70.00 to cartao and 30.00 to pixCartao.
            r.cartao += deCentavos(centavos(p.valor) - centavos(p.pix));
            r.pixCartao += p.pix;
            break;
        case 128:
            r.carne += p.valor;
            break;
        default:
            break;
        }
    }
    // These three add up their own column over payments of every kind, unlike the sums by p.modo
    // above. So r.pix already includes pixCartao.
    r.caixaDinheiro = dinheiro.total();
    r.caixaCartao = cartao.total();
    r.pix = pix.total();
    return r;
}

ResumoDiario lerResumoDiario(const QDate &primeiro, const QDate &ultimo, const QString &caixa)
{
    const QueryUtility::PeriodoAnalise p = QueryUtility::periodoAnalise(primeiro, ultimo);
    QVector<QueryUtility::PagamentoDia> pagamentos;
    QueryUtility::LerPagamentosPorDia(p, &pagamentos, caixa);
    ResumoDiario r = resumirDiario(pagamentos, primeiro, ultimo);
    // The chosen cashier narrows the payments but not this figure, which covers the whole period.
    r.sat = QueryUtility::lerFaturaSat(p.inicio, p.fim);
    return r;
}

double FigurasFaturamento::faturamento() const
{
    SomaDinheiro s;
    for (const ValorModo &v : pagamentos)
        s += v.valor;
    return s.total();
}

double FigurasFaturamento::pagtoOnline() const
{
    SomaDinheiro s;
    // These amounts are part of faturamento() as well, so the two must not be added together.
    for (const ValorModo &v : pagamentos)
        if (v.modo == 32)
            s += v.valor;
    return s.total();
}

double FigurasFaturamento::percentualSelecao() const
{
    return periodo.total > 0 ? selecao.vendas / periodo.total * 100 : 0;
}

FigurasFaturamento lerFigurasFaturamento(const QueryUtility::PeriodoAnalise &p,
                                         const QueryUtility::FiltroAnalise &filtro,
                                         QSqlQueryModel *pagamentos, QSqlQueryModel *bandeiras)
{
    FigurasFaturamento f;
    f.descontoIfood = QueryUtility::lerDescIFOOD(p.inicio, p.fim);
    QueryUtility::LerFaturamentoModoPagto(p.inicio, p.fim, pagamentos);
    // No rows can mean no sales or a failed query. Only the error tells them apart, and after a
    // failure LerTotaisAnalise gets a null pointer instead of a false zero.
    const bool modosLidos = !pagamentos->lastError().isValid();
    for (int i = 0; i < pagamentos->rowCount(); ++i)
        f.pagamentos.append({pagamentos->index(i, 0).data().toInt(), valor(pagamentos, i, 1)});
    QueryUtility::LerFaturamentoByCartao(p.inicio, p.fim, bandeiras);
    for (int i = 0; i < bandeiras->rowCount(); ++i)
        f.bandeiras.append({texto(bandeiras, i, 0), valor(bandeiras, i, 1)});
    // The payments by kind are the period's payments that count.
    const double recebido = f.faturamento();
    f.periodo = QueryUtility::LerTotaisAnalise(p, modosLidos ? &recebido : nullptr);
    // Paid bills and expenses of this period, so that the billing result never
    // subtracts another period's.
    f.contasPagas = QueryUtility::LerContasPagasAnalise(p);
    f.despesas = QueryUtility::LerDespesasAnalise(p);
    // The screen's filter applies to this sum alone; the figures above cover the whole period.
    f.selecao = QueryUtility::LerSomasPedidosAnalise(p, filtro);
    return f;
}

QVector<ItemVendido> itensVendidos(const QAbstractItemModel *m)
{
    QVector<ItemVendido> itens;
    itens.reserve(m->rowCount());
    // The value comes from column 5; column 4 is passed over.
    for (int i = 0; i < m->rowCount(); ++i)
        itens.append({texto(m, i, 0), texto(m, i, 1), texto(m, i, 2), texto(m, i, 3), valor(m, i, 5)});
    return itens;
}

double totalItensVendidos(const QVector<ItemVendido> &itens)
{
    // In cents, so a long list keeps its cents.
    SomaDinheiro s;
    for (const ItemVendido &i : itens)
        s += i.valor;
    return s.total();
}

CurvaItens curvaItens(const QVector<ItemVendido> &itens)
{
    QVector<double> valores;
    valores.reserve(itens.size());
    for (const ItemVendido &i : itens)
        valores << i.valor;
    CurvaItens c;
    c.linhas = curvaAbc(valores);
    SomaDinheiro somas[3];
    for (int i = 0; i < c.linhas.size(); ++i) {
        // curvaAbc gives only A, B or C, so the index stays within 0 to 2. Values 50, 25, 10, 6, 5
        // and 4 give counts of 2, 1 and 3 and sums of 75, 10 and 15.
        const int k = c.linhas.at(i).classe.unicode() - 'A';
        ++c.quantidade[k];
        somas[k] += valores.at(i);
    }
    for (int k = 0; k < 3; ++k)
        c.soma[k] = somas[k].total();
    return c;
}

QVector<VendaItem> vendasDoModelo(const QAbstractItemModel *m)
{
    QVector<VendaItem> vendas;
    vendas.reserve(m->rowCount());
    for (int i = 0; i < m->rowCount(); ++i)
        vendas.append({texto(m, i, 0), texto(m, i, 1), texto(m, i, 2), valor(m, i, 3)});
    return vendas;
}

QVector<ItemNaoVendido> naoVendidosDoModelo(const QAbstractItemModel *m)
{
    QVector<ItemNaoVendido> itens;
    itens.reserve(m->rowCount());
    for (int i = 0; i < m->rowCount(); ++i)
        itens.append({texto(m, i, 0), texto(m, i, 1), valor(m, i, 2)});
    return itens;
}

QVector<RetiradaCaixa> retiradasDoModelo(const QAbstractItemModel *m)
{
    QVector<RetiradaCaixa> retiradas;
    retiradas.reserve(m->rowCount());
    // Column 0 holds seconds since the epoch, which become a local date and time here.
    for (int i = 0; i < m->rowCount(); ++i)
        retiradas.append({QDateTime::fromSecsSinceEpoch(m->index(i, 0).data().toLongLong()),
                          texto(m, i, 1), valor(m, i, 2), texto(m, i, 3)});
    return retiradas;
}
