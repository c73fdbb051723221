// Stand-in for the Daruma SAT framework: every function logs its call with
// its arguments and answers the code the script gives it (1 by default). The
// two reads write their answer into the caller's buffer.

#include "roteiro.h"

#include <QDateTime>

namespace {

// Serves the functions that answer with just a code. The name selects the script's step and labels
// the log entry, so it must match the exported function exactly. Functions that also write text do
// these steps themselves, because they need the step's fields.
int chamar(const char *funcao, const QStringList &argumentos)
{
    const QJsonObject p = passo(funcao);
    registrar(funcao, argumentos);
    return retornoDaruma(p);
}

// Only a JSON string replaces the default: with {"texto": 5} or no such field padrao is returned,
// while {"texto": ""} gives the empty string.
QString valor(const QJsonObject &p, const char *campo, const QString &padrao)
{
    const QJsonValue v = p.value(QLatin1String(campo));
    return v.isString() ? v.toString() : padrao;
}

} // namespace

// The path itself is logged; the file is not opened here.
PDV_SAT_EXPORTA int tEnviarXML_SAT_Daruma(const char *caminho)
{
    return chamar("tEnviarXML_SAT_Daruma", {texto(caminho)});
}

PDV_SAT_EXPORTA int regRetornarValor_SAT_Daruma(const char *chave, char *valor, int tamanho)
{
    Q_UNUSED(valor)
    return chamar("regRetornarValor_SAT_Daruma", {texto(chave), QString::number(tamanho)});
}

PDV_SAT_EXPORTA int regAlterarValor_SAT_Daruma(const char *chave, const char *valor)
{
    // The new value is logged but not kept, so later calls do not depend on it.
    return chamar("regAlterarValor_SAT_Daruma", {texto(chave), texto(valor)});
}

// The coupon calls from here to tCFEncerrar_SAT_Daruma share no coupon state in this code. Each is
// logged and answered on its own, so calling them out of order is not detected here; the log shows
// the order used.
PDV_SAT_EXPORTA int aCFAbrir_SAT_Daruma(const char *documento, const char *nome,
                                        const char *endereco)
{
    return chamar("aCFAbrir_SAT_Daruma", {texto(documento), texto(nome), texto(endereco)});
}

PDV_SAT_EXPORTA int aCFConfImposto_SAT_Daruma(const char *grupo, const char *valores)
{
    return chamar("aCFConfImposto_SAT_Daruma", {texto(grupo), texto(valores)});
}

PDV_SAT_EXPORTA int aCFVenderCompleto_SAT_Daruma(const char *a1, const char *a2, const char *a3,
                                                 const char *a4, const char *a5, const char *a6,
                                                 const char *a7, const char *a8, const char *a9,
                                                 const char *a10, const char *a11)
{
    // All eleven arguments are logged in call order, so a value is identified by its position in
    // the entry: a4 is the fourth.
    return chamar("aCFVenderCompleto_SAT_Daruma",
                  {texto(a1), texto(a2), texto(a3), texto(a4), texto(a5), texto(a6), texto(a7),
                   texto(a8), texto(a9), texto(a10), texto(a11)});
}

PDV_SAT_EXPORTA int aCFValorLeiImposto_SAT_Daruma(const char *valor)
{
    return chamar("aCFValorLeiImposto_SAT_Daruma", {texto(valor)});
}

PDV_SAT_EXPORTA int aCFTotalizar_SAT_Daruma(const char *tipo, const char *valor)
{
    // Amounts stay text as the caller formatted them; nothing is parsed or added up, so the log
    // shows the exact format.
    return chamar("aCFTotalizar_SAT_Daruma", {texto(tipo), texto(valor)});
}

PDV_SAT_EXPORTA int aCFEfetuarPagamento_SAT_Daruma(const char *forma, const char *valor,
                                                   const char *codigo)
{
    return chamar("aCFEfetuarPagamento_SAT_Daruma", {texto(forma), texto(valor), texto(codigo)});
}

PDV_SAT_EXPORTA int tCFeCancelarParametrizado_SAT_Daruma(const char *documento,
                                                         const char *chave)
{
    // Logged under its own name, apart from tCFeCancelar_SAT_Daruma, so a script can answer the
    // two cancellations differently.
    return chamar("tCFeCancelarParametrizado_SAT_Daruma", {texto(documento), texto(chave)});
}

PDV_SAT_EXPORTA int tCFEncerrar_SAT_Daruma(const char *codigo, const char *mensagem)
{
    return chamar("tCFEncerrar_SAT_Daruma", {texto(codigo), texto(mensagem)});
}

PDV_SAT_EXPORTA int tCFeCancelar_SAT_Daruma()
{
    // The empty list still produces a log entry, so calls without arguments can be seen too.
    return chamar("tCFeCancelar_SAT_Daruma", {});
}

PDV_SAT_EXPORTA int tCFeEnviar_SAT_Daruma(const char *xml)
{
    return chamar("tCFeEnviar_SAT_Daruma", {texto(xml)});
}

PDV_SAT_EXPORTA int rConsultarStatusEspecifico_SAT_Daruma(const char *indice, char *resposta)
{
    // The step is fetched once and used for both the text and the code, so the two answers belong
    // together. Without a "texto" field, index "5" gives "SAT em operação; estado 5".
    const QJsonObject p = passo("rConsultarStatusEspecifico_SAT_Daruma");
    registrar("rConsultarStatusEspecifico_SAT_Daruma", {texto(indice)});
    escreverBuffer(resposta, valor(p, "texto", QStringLiteral("SAT em operação; estado %1")
                                                   .arg(texto(indice))));
    return retornoDaruma(p);
}

PDV_SAT_EXPORTA int rVerificarComunicacao_SAT_Daruma()
{
    return chamar("rVerificarComunicacao_SAT_Daruma", {});
}

// Item "4" is the key of the last coupon, "3" its emission date and time.
PDV_SAT_EXPORTA int rInfoEstendida_SAT_Daruma(const char *indice, char *resposta)
{
    const QJsonObject p = passo("rInfoEstendida_SAT_Daruma");
    const QString item = texto(indice);
    registrar("rInfoEstendida_SAT_Daruma", {item});
    // Each item reads its own script field: "chave" for "4", "data" for "3", "texto" for the
    // others, which default to an empty string. An unscripted date is the current local time in 14
    // digits with a 24-hour clock: 5 March 2024, 14:07:09 becomes 20240305140709.
    if (item == QLatin1String("4"))
        escreverBuffer(resposta,
                       valor(p, "chave",
                             QStringLiteral("CFe35240114200166000166599000040190000011234561")));
    else if (item == QLatin1String("3"))
        escreverBuffer(resposta, valor(p, "data", QDateTime::currentDateTime().toString(
                                                      QStringLiteral("yyyyMMddhhmmss"))));
    else
        escreverBuffer(resposta, valor(p, "texto", QString()));
    // The code does not depend on the item, so a script can pair a failure code with a filled
    // buffer.
    return retornoDaruma(p);
}

PDV_SAT_EXPORTA int iImprimirCFe_SAT_Daruma(const char *caminho, const char *parametro)
{
    // Nothing is printed: the path and the parameter are only logged.
    return chamar("iImprimirCFe_SAT_Daruma", {texto(caminho), texto(parametro)});
}
