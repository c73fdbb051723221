/*
 * Picks between production and test values by the global environment setting, and supplies the
 * test kit's values from environment variables with built-in defaults.
 */
#include "fiscal/ambientesat.h"

#include "core/globais.h"

QString valorAmbienteSat(const QString &producao, const QString &teste)
{
    return gAmbienteSat == QLatin1String("PRODUCAO") ? producao : teste;
}

namespace {

QString ajuste(const char *variavel, const char *padrao)
{
    // A variable that is set but empty still replaces the default, giving an empty string.
    return qEnvironmentVariableIsSet(variavel) ? qEnvironmentVariable(variavel)
                                               : QString::fromLatin1(padrao);
}

} // namespace

namespace KitTesteSat {

QString codigoAtivacao() { return ajuste("PDV_SAT_TESTE_CODATIVACAO", "90817263"); }
QString cnpjSoftwareHouse() { return ajuste("PDV_SAT_TESTE_CNPJ_SH", "16716114000172"); }
QString signAC()
{
    return ajuste("PDV_SAT_TESTE_SIGNAC", "SGR-SAT SISTEMA DE GESTAO E RETAGUARDA DO SAT");
}
QString cnpjEmitente() { return ajuste("PDV_SAT_TESTE_CNPJ_EMIT", "14200166000166"); }
QString ieEmitente() { return ajuste("PDV_SAT_TESTE_IE_EMIT", "111111111111"); }

}
