/*
 * Works out a payment's share of the service fee.
 */
#include "cash/taxagarcom.h"

double parcelaTaxaServico(double servico, double pago, double conta, bool cartao, int taxaCartao)
{
    if (!(conta > 0))
        return 0;
    // Fee 10, 55 paid of 110: 5; by card at 4%, 4.80.
    double parcela = servico * pago / conta;
    if (cartao)
        parcela = double(100 - taxaCartao) * parcela / 100;
    return parcela;
}

int taxaCartaoConfig(const QString &texto)
{
    bool ok = false;
    const int taxa = texto.trimmed().toInt(&ok);
    return ok ? taxa : 0;
}
