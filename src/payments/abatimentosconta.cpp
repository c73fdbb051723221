/*
 * Splits what comes off a bill among discount, voucher and credit, and works out the credit it
 * earns, in whole cents so that fractions of a cent do not pile up.
 */
#include "payments/abatimentosconta.h"

#include "core/dinheiro.h"

#include <QtGlobal>

AbatimentosConta abaterConta(double base, double desconto, double cashback, double voucher,
                             OrdemVoucher ordem)
{
    qint64 resta = qMax<qint64>(0, centavos(base));
    const qint64 descontoC = qMax<qint64>(0, centavos(desconto));
    const qint64 credito = qMin(qMax<qint64>(0, centavos(cashback)), descontoC);
    const qint64 vale = qMax<qint64>(0, centavos(voucher));
    auto tirar = [&resta](qint64 quanto) {
        const qint64 tirado = qMin(quanto, resta);
        resta -= tirado;
        return tirado;
    };

    AbatimentosConta a;
    // With base 50, discount 20 holding credit 15, and voucher 40, 5 comes off first and 45 is
    // left. With AntesDoCredito the voucher takes 40 and the credit 5; otherwise the credit takes
    // 15 and the voucher, larger than the 30 left, takes nothing.
    a.desconto = deCentavos(tirar(descontoC - credito));
    if (ordem == OrdemVoucher::AntesDoCredito) {
        a.voucher = deCentavos(tirar(vale));
        a.cashback = deCentavos(tirar(credito));
    } else {
        a.cashback = deCentavos(tirar(credito));
        a.voucher = vale <= resta ? deCentavos(tirar(vale)) : 0;
    }
    return a;
}

double cashbackGanho(double percentual, double itens, double abatido)
{
    // Items of 100.00 with 10.00 taken off earn 4.50 at 5 percent.
    const qint64 base = qMax<qint64>(0, centavos(itens) - qMax<qint64>(0, centavos(abatido)));
    return deCentavos(qRound64(base * qMax(0.0, percentual) / 100.0));
}
