/*
 * Finds two functions of the Tanca library by name and converts between their C strings and
 * QString. ImprimirCF_Tanca also uses tpdll_last_error_msg, to log the library's error text beside
 * its result.
 */
#include "fiscal/tanca.h"

#include "core/globais.h"
#include "fiscal/darumasat.h"
#include "fiscal/registro.h"

QString tpdll_last_error_msg()
{
    using Funcao = const char *(*)();
    const auto funcao = reinterpret_cast<Funcao>(gBibliotecaTanca.resolve("tpdll_last_error_msg"));
    if (!funcao)
        return QString();
    const char *texto = funcao();
    return texto ? QString::fromUtf8(texto) : QString();
}

int ImprimirCF_Tanca(const QString &arquivo, const QString &parametro)
{
    using Funcao = int (*)(const char *, const char *);
    qCDebug(lcSat) << "ImprimirCF_Tanca " << arquivo << parametro;
    const auto funcao =
        reinterpret_cast<Funcao>(gBibliotecaTanca.resolve("tpdll_imprime_cfe_sat_arq"));
    if (!funcao)
        return kDarumaSemFuncao;
    const int resultado = funcao(arquivo.toUtf8().constData(), parametro.toUtf8().constData());
    // Logged on success too, so the result code tells whether the error text matters.
    qCDebug(lcSat) << "Tanca" << resultado << arquivo << tpdll_last_error_msg();
    return resultado;
}
