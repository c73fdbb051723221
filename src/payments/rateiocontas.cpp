#include "payments/rateiocontas.h"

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
