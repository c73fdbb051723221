#include "payments/rateiocontas.h"

#include "core/dinheiro.h"

#include <QtGlobal>

QVector<QVector<ParteRateio>> ratearPagamentos(const QVector<qint64> &devidos,
                                               const QVector<qint64> &pagamentos,
                                               const QVector<qint64> &trocos)
{
    QVector<QVector<ParteRateio>> partes(devidos.size());
    if (devidos.isEmpty())
        return partes;
    int p = 0;
    qint64 resta = pagamentos.value(0);
    auto tomar = [&](int pedido, qint64 valor) {
        QVector<ParteRateio> &lista = partes[pedido];
        if (!lista.isEmpty() && lista.last().pagamento == p)
            lista.last().valor += valor;
        else
            lista.append({p, valor, 0});
        resta -= valor;
        if (resta == 0) {
            lista.last().troco = trocos.value(p);
            ++p;
            resta = pagamentos.value(p);
        }
    };
    for (int pedido = 0; pedido < devidos.size(); ++pedido) {
        qint64 falta = qMax<qint64>(devidos.at(pedido), 0);
        const bool ultimo = pedido == devidos.size() - 1;
        while (p < pagamentos.size() && (falta > 0 || ultimo)) {
            if (resta <= 0) {   // a payment of nothing: skipped
                ++p;
                resta = pagamentos.value(p);
                continue;
            }
            const qint64 valor = ultimo ? resta : qMin(falta, resta);
            falta -= valor;
            tomar(pedido, valor);
        }
    }
    return partes;
}

QVector<qint64> repartirAbatimento(const QVector<qint64> &devidos, double percentual,
                                   qint64 voucher, qint64 abatido)
{
    const int n = devidos.size();
    QVector<qint64> partes(n, 0);
    qint64 base = 0;
    for (qint64 d : devidos)
        base += qMax<qint64>(0, d);
    if (base <= 0)
        return partes;
    const qint64 alvo = qBound<qint64>(0, abatido, base);
    const qint64 vale = qBound<qint64>(0, voucher, base);
    // Running sums: each share is what the sum so far takes less what the
    // orders before it took, so the shares add up to what the whole takes.
    qint64 acumulado = 0, taxaAntes = 0, valeAntes = 0, soma = 0;
    for (int k = 0; k < n; ++k) {
        const qint64 devido = qMax<qint64>(0, devidos.at(k));
        acumulado += devido;
        const qint64 taxa = centavosPercentual(acumulado, percentual);
        const qint64 valeAte = (vale * acumulado + base / 2) / base;
        partes[k] = qMin(devido, (taxa - taxaAntes) + (valeAte - valeAntes));
        taxaAntes = taxa;
        valeAntes = valeAte;
        soma += partes.at(k);
    }
    // A share stopped at what its order owes (or a cent of rounding) moves
    // to the orders with room, the first first; a cent too many comes off the
    // last ones.
    for (int k = 0; k < n && soma < alvo; ++k) {
        const qint64 mais = qMin(alvo - soma, qMax<qint64>(0, devidos.at(k)) - partes.at(k));
        partes[k] += mais;
        soma += mais;
    }
    for (int k = n - 1; k >= 0 && soma > alvo; --k) {
        const qint64 menos = qMin(soma - alvo, partes.at(k));
        partes[k] -= menos;
        soma -= menos;
    }
    return partes;
}
