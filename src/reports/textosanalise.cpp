#include "reports/textosanalise.h"

#include <QSqlQueryModel>

namespace {

QString duasCasas(double v)
{
    return QString::number(v, 'f', 2);
}

} // namespace

ResumoDiario resumirDiario(const QVector<QueryUtility::PagamentoDia> &pagamentos,
                           const QDate &primeiro, const QDate &ultimo)
{
    ResumoDiario r;
    for (QDate d = primeiro; d.isValid() && d <= ultimo; d = d.addDays(1))
        ++r.dias[d.dayOfWeek() - 1];
    for (const QueryUtility::PagamentoDia &p : pagamentos) {
        if (p.dia.isValid())
            r.semana[p.dia.dayOfWeek() - 1] += p.valor;
        switch (p.modo) {
        case 1:
            r.dinheiro += p.valor;
            break;
        case 2:
            r.cartao += p.valor;
            break;
        case 128:
            r.carne += p.valor;
            break;
        default:
            break;
        }
    }
    return r;
}

QVector<ItemVendido> itensVendidos(const QSqlQueryModel *m)
{
    QVector<ItemVendido> itens;
    itens.reserve(m->rowCount());
    for (int i = 0; i < m->rowCount(); ++i)
        itens.append({m->index(i, 0).data().toString(), m->index(i, 1).data().toString(),
                      m->index(i, 2).data().toString(), m->index(i, 3).data().toString(),
                      m->index(i, 5).data().toDouble()});
    return itens;
}

double totalItensVendidos(const QVector<ItemVendido> &itens)
{
    // In cents, so a long list keeps its cents.
    qint64 centavos = 0;
    for (const ItemVendido &i : itens)
        centavos += qRound64(i.valor * 100);
    return centavos / 100.0;
}

QList<QStringList> linhasCsvItens(const QVector<ItemVendido> &itens, const QDate &inicio,
                                  const QDate &fim)
{
    const double total = totalItensVendidos(itens);
    const QString dia = QStringLiteral("dd/MM/yy");
    QList<QStringList> linhas{
        {QStringLiteral("Relatório de itens vendidos no período")},
        {QStringLiteral("De %1 a %2").arg(inicio.toString(dia), fim.toString(dia))},
        {QStringLiteral("Faturamento: R$%1").arg(duasCasas(total))},
        {QString()},
        {QStringLiteral("Item"), QStringLiteral("Nome"), QStringLiteral("Tipo"),
         QStringLiteral("Tamanho"), QStringLiteral("Qtde"), QStringLiteral("Total(R$)"),
         QStringLiteral("%")}};
    for (int i = 0; i < itens.size(); ++i) {
        const ItemVendido &it = itens.at(i);
        linhas.append({QString::number(i + 1), it.item, it.tipo, it.tamanho, it.qtde,
                       duasCasas(it.valor), duasCasas(total > 0 ? it.valor / total * 100 : 0)});
    }
    return linhas;
}

QList<QStringList> linhasCsvDiario(const TotaisCsvDiario &t, const QDate &inicio, const QDate &fim)
{
    const QString dia = QStringLiteral("dd/MM");
    QList<QStringList> linhas{
        {QStringLiteral("Resultado de vendas")},
        {QStringLiteral("Período: %1 até %2").arg(inicio.toString(dia), fim.toString(dia))},
        {QString()},
        t.vestuario ? QStringList{QStringLiteral("Data"), QStringLiteral("Dinheiro"),
                                  QStringLiteral("Cartão"), QStringLiteral("Carnê"),
                                  QStringLiteral("Total")}
                    : QStringList{QStringLiteral("Data"), QStringLiteral("Cartão"),
                                  QStringLiteral("Dinheiro"), QStringLiteral("Pix"),
                                  QStringLiteral("Total")},
        {QString()},
        {QStringLiteral("Total das vendas no período")},
        {QStringLiteral("Total Dinheiro: R$"), duasCasas(t.dinheiro)},
        {QStringLiteral("Total Cartão: R$"), duasCasas(t.cartao)}};
    if (t.vestuario)
        linhas.append({QStringLiteral("Total Carnê: R$"), duasCasas(t.carne)});
    linhas.append({QStringLiteral("Total (Período): R$"), duasCasas(t.vendas)});
    linhas.append({QString()});
    linhas.append({QStringLiteral("Total S@T: R$"), duasCasas(t.sat)});
    return linhas;
}
