// Stand-in for the Tanca TP-650 receipt library: logs each call and answers
// what the script says.

#include "roteiro.h"

PDV_SAT_EXPORTA int tpdll_imprime_cfe_sat_arq(const char *arquivo, const char *parametro)
{
    const QJsonObject p = passo("tpdll_imprime_cfe_sat_arq");
    registrar("tpdll_imprime_cfe_sat_arq", {texto(arquivo), texto(parametro)});
    return retornoDaruma(p);
}

PDV_SAT_EXPORTA const char *tpdll_last_error_msg()
{
    static QByteArray guarda;
    const QJsonObject p = passo("tpdll_last_error_msg");
    registrar("tpdll_last_error_msg");
    return manter(guarda, p.value(QStringLiteral("texto")).toString().toUtf8());
}
