#include "cash/taxagarcom.h"

double parcelaTaxaServico(double total, double servico, double pago, bool cartao, int taxaCartao)
{
    const double base = total + servico;
    if (!(base > 0))
        return 0;
    double parcela = servico * pago / base;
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
