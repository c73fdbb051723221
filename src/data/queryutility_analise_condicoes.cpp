#include "data/queryutility_analise.h"

#include "core/dinheiro.h"
#include "data/queryutility_apoio.h"

#include <QSqlQuery>
#include <QTimeZone>

// The conditions and columns every sales figure shares: what counts as a
// sale, on which day, and which payment is money of the store.
QueryUtility::PeriodoAnalise QueryUtility::periodoAnalise(const QDate &primeiro, const QDate &ultimo)
{
    PeriodoAnalise p;
    p.inicio = QDateTime(primeiro, QTime(0, 0, 0)).toSecsSinceEpoch();
    p.fim = ultimo < primeiro ? p.inicio - 1 : QDateTime(ultimo, QTime(23, 59, 59)).toSecsSinceEpoch();
    return p;
}

QString QueryUtility::condicaoStatusVendido(const QString &tabela)
{
    return QStringLiteral("%1.status in (1,2,4,8,16,64,256,512,1024)").arg(tabela);
}

namespace {

// Counted in the status it had: cancelled after its own day, in the
// session's zone (the station's), or a sale whose cancel the customer asked
// for and nobody decided yet (its money is still the store's).
QString canceladoDepoisDoDia(const QString &t)
{
    return QStringLiteral("((%1.status in (32,32384) and %1.cancelamento>0"
                          " and date(from_unixtime(%1.cancelamento))>date(from_unixtime(%1.horario)))"
                          " or (%1.status=8192 and %1.oldstatus in (1,2,4,8,16,64,256,512,1024)))")
        .arg(t);
}

QString semJuncao(const QString &condicao, const QString &t)
{
    // A table's order whose lines and payments went to another by a join is
    // no sale of its own.
    return QStringLiteral("(%1 and coalesce(%2.id_pedido_destino,0)=0)").arg(condicao, t);
}

} // namespace

QString QueryUtility::condicaoPedidoVendido(const QString &tabela)
{
    return semJuncao(condicaoStatusVendido(tabela), tabela);
}

QString QueryUtility::statusNoDia(const QString &t)
{
    return QStringLiteral("(case when %1 then %2.oldstatus else %2.status end)")
        .arg(canceladoDepoisDoDia(t), t);
}

QString QueryUtility::condicaoVendidoNoDia(const QString &t)
{
    return QStringLiteral("(%1 or (%2 and %3.oldstatus in (1,2,4,8,16,64,256,512,1024)))")
        .arg(condicaoStatusVendido(t), canceladoDepoisDoDia(t), t);
}

QString QueryUtility::condicaoPedidoVendidoNoDia(const QString &tabela)
{
    return semJuncao(condicaoVendidoNoDia(tabela), tabela);
}

QString QueryUtility::condicaoVendaAPrazo(const QString &tabela)
{
    return QStringLiteral("(%1.pagamento in (8,64) or coalesce(%1.horario_quitacao,0)>0)")
        .arg(tabela);
}

QString QueryUtility::descontoDoPedido(const QString &tabela)
{
    return QStringLiteral("(%1.desconto+case when coalesce(%1.id_mesa,0)>0 and %2"
                          " then %1.voucher else 0 end)")
        .arg(tabela, condicaoVendaAPrazo(tabela));
}

QString QueryUtility::quitacaoDepoisDoDia(const QString &t)
{
    return QStringLiteral("(coalesce(%1.horario_quitacao,0)>0"
                          " and date(from_unixtime(%1.horario_quitacao))>date(from_unixtime(%1.horario)))")
        .arg(t);
}

QString QueryUtility::descontoNaVenda(const QString &tabela)
{
    return QStringLiteral("(%1-case when %2 then coalesce(%3.desconto_quitacao,0) else 0 end)")
        .arg(descontoDoPedido(tabela), quitacaoDepoisDoDia(tabela), tabela);
}

QString QueryUtility::descontoQuitadoSql(const QString &desde, const QString &ate,
                                         const QString &condicao)
{
    return QStringLiteral("select coalesce(sum(quitado.desconto_quitacao),0) from pedido quitado"
                          " where quitado.horario_quitacao between %1 and %2 and %3 and %4%5")
        .arg(desde, ate, condicaoPedidoVendidoNoDia(QStringLiteral("quitado")),
             quitacaoDepoisDoDia(QStringLiteral("quitado")),
             condicao.isEmpty() ? QString() : QStringLiteral(" and (%1)").arg(condicao));
}

QString QueryUtility::devidoNaConta(const QString &tabela)
{
    return QStringLiteral("(%1.total+%1.servico+%1.entrega+coalesce(%1.couvert,0)-%2"
                          "-coalesce((select sum(pago_conta.valor) from formapagto pago_conta"
                          " where pago_conta.id_pedido=%1.id_pedido),0))")
        .arg(tabela, descontoDoPedido(tabela));
}

QString QueryUtility::valorDaVenda(const QString &t)
{
    return QStringLiteral("(%1.total+%1.entrega+%1.servico+coalesce(%1.couvert,0)-%2)")
        .arg(t, QueryUtility::descontoNaVenda(t));
}

QString QueryUtility::diaDaEstacao(const QString &segundos, const PeriodoAnalise &p)
{
    // The station's zone over the period (and a day around it): its offset
    // at the start and each change of it, as numbers worked out here.
    const QTimeZone zona = QTimeZone::systemTimeZone();
    const QDateTime de = QDateTime::fromSecsSinceEpoch(p.inicio - 2 * 86400, Qt::UTC);
    const QDateTime ate = QDateTime::fromSecsSinceEpoch(qMax(p.inicio, p.fim) + 2 * 86400, Qt::UTC);
    int deslocamento = zona.offsetFromUtc(de);
    QString local = QStringLiteral("%1+%2").arg(segundos).arg(deslocamento);
    for (const QTimeZone::OffsetData &t : zona.transitions(de, ate)) {
        if (t.offsetFromUtc != deslocamento)
            local += QStringLiteral("+case when %1>=%2 then %3 else 0 end")
                         .arg(segundos)
                         .arg(t.atUtc.toSecsSinceEpoch())
                         .arg(t.offsetFromUtc - deslocamento);
        deslocamento = t.offsetFromUtc;
    }
    return QStringLiteral("floor((%1)/86400)").arg(local);
}

QString QueryUtility::pagoNoDiaDaVenda(const QString &t, const PeriodoAnalise &p,
                                       const QString &condicaoPagamento)
{
    // The order's payments through its key, those within a day of it, of
    // its own day.
    return QStringLiteral("(select coalesce(sum(pago_dia.valor),0) from formapagto pago_dia"
                          " where pago_dia.id_pedido=%1.id_pedido"
                          " and pago_dia.data between %1.horario-90000 and %1.horario+90000"
                          " and %2=%3%4)")
        .arg(t, diaDaEstacao(QStringLiteral("pago_dia.data"), p),
             diaDaEstacao(t + QStringLiteral(".horario"), p),
             condicaoPagamento.isEmpty() ? QString()
                                         : QStringLiteral(" and (%1)").arg(condicaoPagamento));
}

QString QueryUtility::colunasNoDia(const QString &t, const PeriodoAnalise &p,
                                   const QString &condicaoPagamento)
{
    return QStringLiteral("%1 as valor_venda, %2 as pago_no_dia")
        .arg(valorDaVenda(t), pagoNoDiaDaVenda(t, p, condicaoPagamento));
}

QString QueryUtility::somasNoDia(const QString &v)
{
    // pago_no_dia once: each mention of it would run its look-up again.
    return QStringLiteral("coalesce(sum(greatest(%1.valor_venda-%1.pago_no_dia,0)),0),"
                          " coalesce(sum(%1.valor_venda),0)")
        .arg(v);
}

void QueryUtility::linhasNoDia(const QSqlQuery &query, int coluna, double pagamentos,
                               double *naoRecebido, double *outrosDias)
{
    const qint64 faltou = centavos(query.value(coluna).toDouble());
    *naoRecebido = deCentavos(faltou);
    // What came in beyond a sale on its day, and every payment of the period
    // that no sale of its own day took: the period's payments less what the
    // sales brought in on their day (their value less what they lacked).
    *outrosDias = deCentavos(faltou - centavos(query.value(coluna + 1).toDouble())
                             + centavos(pagamentos));
}

void QueryUtility::somarDescontoQuitado(double quitado, double daVenda, double *descontos,
                                        double *outrosDias)
{
    *descontos = deCentavos(centavos(daVenda) + centavos(quitado));
    *outrosDias = deCentavos(centavos(*outrosDias) + centavos(quitado));
}

QString QueryUtility::condicaoPagamentoVendido(const QString &pagamento)
{
    // A payment counts unless its order is there and not sold. A cancel
    // keeps only money a day or a drawer already counted, and what gives it
    // back; an order cancelled after its day, or whose cancel is only asked
    // for, is still that day's sale, its money with it.
    return QStringLiteral("not exists (select 1 from pedido vendido where vendido.id_pedido=%1.id_pedido"
                          " and not (%2 or (vendido.status in (32,32384) and vendido.cancelamento>0) or %3))")
        .arg(pagamento, condicaoStatusVendido(QStringLiteral("vendido")),
             canceladoDepoisDoDia(QStringLiteral("vendido")));
}

QString QueryUtility::condicaoPagoNaLoja(const QString &pagamento)
{
    // 32: paid online.
    return QStringLiteral("%1.modopagto<>32").arg(pagamento);
}

QString QueryUtility::condicaoCartao(const QString &pagamento, const QString &bandeira)
{
    return QStringLiteral("((%2.id_bandeira is not null or %1.modopagto=2)"
                          " and coalesce(%2.codigo,'')!='PIX' and %3)")
        .arg(pagamento, bandeira, condicaoPagoNaLoja(pagamento));
}

QString QueryUtility::nomeBandeira(const QString &pagamento, const QString &bandeira)
{
    return QStringLiteral("(case when %2.id_bandeira is null and %1.modopagto=2 then 'Outras'"
                          " else %2.nomebandeira end)")
        .arg(pagamento, bandeira);
}
