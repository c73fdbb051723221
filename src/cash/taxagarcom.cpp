#include "cash/taxagarcom.h"

float parcelaTaxaServico(float total, float servico, float pago, bool cartao, int taxaCartao)
{
    const float base = total + servico;
    if (!(base > 0))
        return 0;
    float parcela = servico * pago / base;
    if (cartao)
        parcela = float(100 - taxaCartao) * parcela / 100;
    return parcela;
}

int taxaCartaoConfig(const QString &texto)
{
    bool ok = false;
    const int taxa = texto.trimmed().toInt(&ok);
    return ok ? taxa : 0;
}
