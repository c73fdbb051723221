/*
 * Turns the sales analysis's figures, already read, into texts and CSV rows, without running
 * queries or keeping state. Some functions return one whole text, others a title with separate
 * lines, and the CSV ones a list of cells per row, leaving escaping to the writer. The items texts
 * share a title block and take their percentages from the ABC curve. Amounts all go through
 * dinheiro(), with or without the currency sign.
 */
#include "reports/textosanalise.h"

#include "core/dinheiro.h"
#include "core/globais.h"

namespace {

const QString kDiaMes = QStringLiteral("dd/MM");
const QString kDiaMesAno = QStringLiteral("dd/MM/yy");

// No space after the sign; the daily results and the withdrawals pass "R$ " with one instead.
QString reais(double valor)
{
    return dinheiro(valor, QStringLiteral("R$"));
}

// Row number of the Telegram lists, right-justified to 3.
QString numeroLinha(int i)
{
    // The index counts from 0, the printed number from 1: index 0 gives "1" after two spaces. From
    // 1000 on the number is wider than 3 and is not cut.
    return QString::number(i + 1).rightJustified(3, QLatin1Char(' '));
}

QString periodoDiaMes(const QDate &inicio, const QDate &fim)
{
    return QStringLiteral("Período: %1 até %2").arg(inicio.toString(kDiaMes), fim.toString(kDiaMes));
}

// Title, period and billing of the items reports, before their header.
QString tituloItens(const QVector<ItemVendido> &itens, const QDate &inicio, const QDate &fim)
{
    return QStringLiteral("Relatório de itens vendidos no período\n")
        + QStringLiteral("De %1 a %2\n").arg(inicio.toString(kDiaMesAno), fim.toString(kDiaMesAno))
        + QStringLiteral("Faturamento: %1\n\n").arg(reais(totalItensVendidos(itens)));
}

} // namespace

// Pads on the left without a currency sign. A value longer than largura is kept whole and pushes
// the column out, rather than losing digits.
QString dinheiroEmColuna(double valor, int largura)
{
    return dinheiro(valor).rightJustified(largura, QLatin1Char(' '));
}

QString textoResultadoDiario(const ResumoDiario &r, const QDate &inicio, const QDate &fim, bool vestuario)
{
    const QString rs = QStringLiteral("R$ ");
    QString t = QStringLiteral("Resultado de vendas\n") + periodoDiaMes(inicio, fim)
        + QStringLiteral("\n\n");
    // vestuario swaps the S@T column for the carnê one, and below it decides whether the carnê
    // total is printed.
    t += vestuario ? QStringLiteral("Data|Dinheiro|Cartão|Carnê|Total\n")
                   : QStringLiteral("Data|Dinheiro|Cartão|Total|S@T\n");
    t += QStringLiteral("\nTotal das vendas no período\n");
    t += QStringLiteral("Total Dinheiro: %1\n").arg(dinheiro(r.dinheiro, rs));
    t += QStringLiteral("Total Cartão: %1\n").arg(dinheiro(r.cartao, rs));
    t += QStringLiteral("Total PIX: %1\n").arg(dinheiro(r.pixCartao, rs));
    if (vestuario)
        t += QStringLiteral("Total Carnê: %1\n").arg(dinheiro(r.carne, rs));
    // vendas() adds the card's PIX to the card money, since cartao leaves it out: 100 in cash, 200
    // by card and 50 by PIX give 350. Carnê is part of the sum in both modes.
    t += QStringLiteral("Total (Período): %1\n\n").arg(dinheiro(r.vendas(), rs));
    t += QStringLiteral("Total S@T: %1\n").arg(dinheiro(r.sat, rs));
    return t;
}

TextoEmLinhas textoItensTelegram(const QVector<ItemVendido> &itens, const QDate &inicio,
                                 const QDate &fim)
{
    TextoEmLinhas t;
    t.titulo = tituloItens(itens, inicio, fim) + QStringLiteral("Item|Nome|Tam|Qtde|Total(R$)|%|ABC\n");
    // The loop reads the items, the curve's rows and the letters by the same index, so all three
    // must keep the same length and order.
    const CurvaItens curva = curvaItens(itens);
    const QVector<QChar> letras = letrasAbcTelegram(curva.linhas);
    for (int i = 0; i < itens.size(); ++i) {
        const ItemVendido &it = itens.at(i);
        // The class letter goes straight after the row number, in the first field. All the texts
        // are passed to a single arg() call, which replaces the markers in one pass, so an item
        // name holding "%2" is printed as it is. The last "%" has no digit after it and stays a
        // plain percent sign.
        t.linhas << QStringLiteral("%1;%2;%3;%4;%5;R$%6;%7%\n")
                        .arg(numeroLinha(i) + letras.at(i), it.item, it.tipo, it.tamanho, it.qtde,
                             dinheiro(it.valor), dinheiro(curva.linhas.at(i).percentual));
    }
    return t;
}

QString textoRelatorioItens(const QVector<ItemVendido> &itens, const QDate &inicio, const QDate &fim)
{
    QString t = tituloItens(itens, inicio, fim) + QStringLiteral("Item;Nome;Qtde;Total(R$);%\n");
    // Only the percentages are used here; this text has no class letters, type or size.
    const CurvaItens curva = curvaItens(itens);
    for (int i = 0; i < itens.size(); ++i) {
        const ItemVendido &it = itens.at(i);
        t += QStringLiteral("%1;%2;%3;%4;%5\n")
                 .arg(QString::number(i + 1), it.item, it.qtde, dinheiro(it.valor),
                      dinheiro(curva.linhas.at(i).percentual));
    }
    return t;
}

QString textoFaturamento(const FigurasFaturamento &f, const QueryUtility::MediasAnalise &medias,
                         const QDate &inicio, const QDate &fim)
{
    // One label, amount and line end; the label brings its own colon or padding.
    const auto linha = [](const QString &rotulo, double valor) {
        return rotulo + reais(valor) + QLatin1Char('\n');
    };
    QString t = QStringLiteral("Faturamento\n") + periodoDiaMes(inicio, fim) + QStringLiteral("\n\n");
    // The tab's lines, which add up to the sub-total.
    t += linha(QStringLiteral("Total Vendas: "), f.periodo.total);
    t += linha(QStringLiteral("Total Desconto: "), f.periodo.descontos);
    t += linha(QStringLiteral("Total Entregas: "), f.periodo.entregas);
    t += linha(QStringLiteral("Total Serviços: "), f.periodo.servicos);
    t += linha(QStringLiteral("Total Couvert: "), f.periodo.couverts);
    t += linha(QStringLiteral("Não Recebido no Dia: "), f.periodo.aReceber);
    t += linha(QStringLiteral("Recebido de Outros Dias: "), f.periodo.recebidoContas);
    // Comes from the payments, while the lines above it come from the period's orders.
    t += linha(QStringLiteral("Sub-Total: "), f.faturamento());
    t += linha(QStringLiteral("Descontos iFood: "), f.descontoIfood);
    t += linha(QStringLiteral("Despesas: "), f.despesas);
    t += linha(QStringLiteral("Contas pagas: "), f.contasPagas);
    // Sub-total plus iFood discounts, less paid bills and expenses: 1000 + 50 - 200 - 100 gives
    // 750.
    t += linha(QStringLiteral("Total Faturamento: "), f.resultado());
    t += QStringLiteral("\niFood\n");
    // Online payments are one of the payment kinds in the sub-total, and the discounts are already
    // in the result; this block shows them again and adds nothing to the figures above.
    t += linha(QStringLiteral("Pagamento Online: "), f.pagtoOnline());
    t += linha(QStringLiteral("Descontos: "), f.descontoIfood);
    t += linha(QStringLiteral("Total: "), f.totalIfood());
    t += QStringLiteral("\nPagamentos\n");
    // Names are padded to 20 and followed by one more space, so the amounts line up, and a longer
    // name, which is not cut, still stands apart from its amount.
    for (const ValorModo &v : f.pagamentos)
        t += linha(nomeModoPagto(v.modo).leftJustified(20) + QLatin1Char(' '), v.valor);
    t += QStringLiteral("\nBandeiras\n");
    for (const ValorBandeira &v : f.bandeiras)
        t += linha(v.bandeira.leftJustified(20) + QLatin1Char(' '), v.valor);
    t += QStringLiteral("\nInformações\n");
    // Amounts and counts have different types, so they go in by chained arg() calls. Each call
    // fills the lowest marker left, so their order must follow the numbers in the text.
    t += QStringLiteral("Ticket Médio (fone): %1 (%2 pedidos)\n")
             .arg(reais(medias.mediaFone()))
             .arg(medias.fone);
    t += QStringLiteral("Ticket Médio (mesa): %1 (%2 pessoas em %3 ocorrências)\n")
             .arg(reais(medias.mediaMesa()))
             .arg(medias.pessoasMesa)
             .arg(medias.mesa);
    t += QStringLiteral("Ticket Médio (comanda): %1 (%2 ocorrências)\n")
             .arg(reais(medias.mediaComanda()))
             .arg(medias.comanda);
    t += QStringLiteral("Média Geral: %1 (%2 ocorrências)\n")
             .arg(reais(medias.mediaGeral()))
             .arg(medias.geral);
    t += QStringLiteral("Total Pessoas: %1\n").arg(medias.pessoas());
    return t;
}

TextoEmLinhas textoRetiradas(const QVector<RetiradaCaixa> &retiradas)
{
    TextoEmLinhas t;
    // With no withdrawals both title and lines stay empty, so no bare heading appears. The leading
    // line break sets the block apart from text placed before it.
    if (!retiradas.isEmpty())
        t.titulo = QStringLiteral("\nRetiradas\n");
    // The name is right-justified to 20 to keep the amounts in a column; the description comes
    // last because its length varies.
    for (const RetiradaCaixa &r : retiradas)
        t.linhas << QStringLiteral("%1 %2 %3 %4\n")
                        .arg(r.quando.toString(QStringLiteral("dd/MM/yy hh:mm")),
                             r.nome.rightJustified(20), dinheiro(r.valor, QStringLiteral("R$ ")),
                             r.descricao);
    return t;
}

TextoEmLinhas textoUltimoAno(const QVector<VendaItem> &vendas)
{
    TextoEmLinhas t;
    // Set even when there are no sales, so an empty list still gives the title and the column
    // names.
    t.titulo = QStringLiteral("Relatório de Vendas (12 meses)\nItem|Nome|Menu|Preço(R$)|Qtde\n");
    for (int i = 0; i < vendas.size(); ++i) {
        const VendaItem &v = vendas.at(i);
        t.linhas << QStringLiteral("%1;%2;%3;%4;%5\n")
                        .arg(numeroLinha(i), v.item, v.menu, reais(v.valor), v.qtde);
    }
    return t;
}

TextoEmLinhas textoNaoVendidos(const QVector<ItemNaoVendido> &itens)
{
    TextoEmLinhas t;
    t.titulo = QStringLiteral("Relatório de itens não vendidos\nItem|Nome|Menu|Preço(R$)\n");
    for (int i = 0; i < itens.size(); ++i) {
        const ItemNaoVendido &it = itens.at(i);
        // Fields are parted by ";" as in the other lists, with the price carrying its sign.
        t.linhas << QStringLiteral("%1;%2;%3;%4\n").arg(numeroLinha(i), it.item, it.menu, reais(it.preco));
    }
    return t;
}

QList<QStringList> linhasCsvItens(const QVector<ItemVendido> &itens, const QDate &inicio,
                                  const QDate &fim)
{
    // Summed once, for both the heading and each row's share.
    const double total = totalItensVendidos(itens);
    // Rows need not have equal lengths: the headings are single cells, the empty line is one empty
    // cell, and the column names set the order of the seven cells added for each item.
    QList<QStringList> linhas{
        {QStringLiteral("Relatório de itens vendidos no período")},
        {QStringLiteral("De %1 a %2").arg(inicio.toString(kDiaMesAno), fim.toString(kDiaMesAno))},
        {QStringLiteral("Faturamento: %1").arg(reais(total))},
        {QString()},
        {QStringLiteral("Item"), QStringLiteral("Nome"), QStringLiteral("Tipo"),
         QStringLiteral("Tamanho"), QStringLiteral("Qtde"), QStringLiteral("Total(R$)"),
         QStringLiteral("%")}};
    for (int i = 0; i < itens.size(); ++i) {
        const ItemVendido &it = itens.at(i);
        // The share is worked out here without the curve: 25 of a total of 200 gives 12.5. A total
        // of zero gives 0 instead of a division by zero. The quantity is text and goes through
        // unchanged.
        linhas.append({QString::number(i + 1), it.item, it.tipo, it.tamanho, it.qtde,
                       dinheiro(it.valor), dinheiro(total > 0 ? it.valor / total * 100 : 0)});
    }
    return linhas;
}

QList<QStringList> linhasCsvDiario(const ResumoDiario &r, const QDate &inicio, const QDate &fim,
                                   bool vestuario)
{
    // The currency sign stays in the label's cell, which leaves the amount alone in the next one.
    QList<QStringList> linhas{
        {QStringLiteral("Resultado de vendas")},
        {periodoDiaMes(inicio, fim)},
        {QString()},
        vestuario ? QStringList{QStringLiteral("Data"), QStringLiteral("Dinheiro"),
                                QStringLiteral("Cartão"), QStringLiteral("Carnê"),
                                QStringLiteral("Total")}
                  : QStringList{QStringLiteral("Data"), QStringLiteral("Cartão"),
                                QStringLiteral("Dinheiro"), QStringLiteral("Pix"),
                                QStringLiteral("Total")},
        {QString()},
        {QStringLiteral("Total das vendas no período")},
        {QStringLiteral("Total Dinheiro: R$"), dinheiro(r.dinheiro)},
        {QStringLiteral("Total Cartão: R$"), dinheiro(r.cartao)},
        {QStringLiteral("Total PIX: R$"), dinheiro(r.pixCartao)}};
    // Appended apart because the list above cannot skip a row; the period's total must follow it,
    // so that comes after.
    if (vestuario)
        linhas.append({QStringLiteral("Total Carnê: R$"), dinheiro(r.carne)});
    linhas.append({QStringLiteral("Total (Período): R$"), dinheiro(r.vendas())});
    linhas.append({QString()});
    linhas.append({QStringLiteral("Total S@T: R$"), dinheiro(r.sat)});
    return linhas;
}
