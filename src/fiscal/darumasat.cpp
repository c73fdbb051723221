/*
 * Calls the Daruma SAT library through functions looked up by name at run time. The public
 * wrappers turn their texts into UTF-8 and go through chamar, which finds the function, takes the
 * turn on the device and logs the result; the two reads that answer with text pass through
 * lerBuffer first. Two negative codes of the program's own, for a missing function and a busy
 * device, come back the same way as the library's, so callers have a single result to test.
 * textoRetornoDaruma turns a code into the text MensagemRetornoDaruma shows.
 */
#include "fiscal/darumasat.h"

#include "core/globais.h"
#include "fiscal/chamadasat.h"
#include "fiscal/registro.h"

#include <QHash>
#include <QMessageBox>

namespace {

constexpr int kTamanhoBuffer = 1024;

// The function's type is built from the arguments given, so a wrapper must pass exactly the C
// types the library function takes: a const char*, a char* and an int make an int (*)(const char
// *, char *, int). A changed argument type still compiles but calls the library with the wrong
// signature.
template <typename... A>
int chamar(const char *nome, A... argumentos)
{
    using Funcao = int (*)(A...);
    const auto funcao = reinterpret_cast<Funcao>(gBibliotecaSat.resolve(nome));
    // Tested before the turn is asked for, so a missing function gives kDarumaSemFuncao even while
    // the device is busy.
    if (!funcao) {
        qCDebug(lcSat) << nome << "não encontrada";
        return kDarumaSemFuncao;
    }
    // Has to be a named object: it lives until chamar returns and so spans the library call, where
    // an unnamed temporary would end on this line.
    const ChamadaSat::Vez vez;
    if (!vez.obtida())
        return kDarumaOcupado;
    const int resultado = funcao(argumentos...);
    // Logged after the answer, so a call that never returns leaves no line here.
    qCDebug(lcSat) << nome << resultado;
    return resultado;
}

// The wrappers take constData() of the array returned here, a temporary that lives until the whole
// call expression ends. The pointer is good during chamar; kept in a variable for a later
// statement it would dangle.
QByteArray u8(const QString &texto) { return texto.toUtf8(); }

// The framework writes a NUL-terminated answer into the buffer.
int lerBuffer(const char *nome, const char *indice, QString *resposta)
{
    // The zeros make the answer an empty text when chamar returns without calling. The library is
    // not told the size, so kTamanhoBuffer must cover the longest answer and its NUL.
    QByteArray buffer(kTamanhoBuffer, '\0');
    const int resultado = chamar(nome, indice, buffer.data());
    // A null resposta drops the text, but the call is still made and its result returned.
    if (resposta) {
        // An answer "123" puts the first NUL at 3 and gives three characters; -1 means that no
        // byte is NUL, and the whole buffer is taken.
        const int fim = buffer.indexOf('\0');
        *resposta = QString::fromUtf8(buffer.constData(), fim < 0 ? buffer.size() : fim);
    }
    return resultado;
}

} // namespace

int tEnviarXML_SAT_Daruma(const QString &caminho)
{
    return chamar("tEnviarXML_SAT_Daruma", u8(caminho).constData());
}

// Here the buffer is the caller's: with kDarumaSemFuncao or kDarumaOcupado it is left as it was,
// so the result must be tested before valor is read.
int regRetornarValor_SAT_Daruma(const char *chave, char *valor, int tamanho)
{
    return chamar("regRetornarValor_SAT_Daruma", chave, valor, tamanho);
}

int regAlterarValor_SAT_Daruma(const char *chave, const QString &valor)
{
    return chamar("regAlterarValor_SAT_Daruma", chave, u8(valor).constData());
}

int aCFAbrir_SAT_Daruma(const QString &documento, const char *nome, const char *endereco)
{
    return chamar("aCFAbrir_SAT_Daruma", u8(documento).constData(), nome, endereco);
}

int aCFConfImposto_SAT_Daruma(const char *grupo, const QString &valores)
{
    return chamar("aCFConfImposto_SAT_Daruma", grupo, u8(valores).constData());
}

// The eleven texts go by position and share one type, so two swapped arguments compile without a
// warning.
int aCFVenderCompleto_SAT_Daruma(const QString &a1, const QString &a2, const QString &a3,
                                 const QString &a4, const QString &a5, const QString &a6,
                                 const QString &a7, const QString &a8, const QString &a9,
                                 const QString &a10, const QString &a11)
{
    return chamar("aCFVenderCompleto_SAT_Daruma", u8(a1).constData(), u8(a2).constData(),
                  u8(a3).constData(), u8(a4).constData(), u8(a5).constData(), u8(a6).constData(),
                  u8(a7).constData(), u8(a8).constData(), u8(a9).constData(),
                  u8(a10).constData(), u8(a11).constData());
}

int aCFValorLeiImposto_SAT_Daruma(const QString &valor)
{
    return chamar("aCFValorLeiImposto_SAT_Daruma", u8(valor).constData());
}

int aCFTotalizar_SAT_Daruma(const char *tipo, const QString &valor)
{
    return chamar("aCFTotalizar_SAT_Daruma", tipo, u8(valor).constData());
}

int aCFEfetuarPagamento_SAT_Daruma(const QString &forma, const QString &valor,
                                   const QString &codigo)
{
    return chamar("aCFEfetuarPagamento_SAT_Daruma", u8(forma).constData(), u8(valor).constData(),
                  u8(codigo).constData());
}

// Names the coupon by its key, while tCFeCancelar_SAT_Daruma passes nothing and leaves the choice
// of coupon to the library.
int tCFeCancelarParametrizado_SAT_Daruma(const QString &documento, const QString &chave)
{
    return chamar("tCFeCancelarParametrizado_SAT_Daruma", u8(documento).constData(),
                  u8(chave).constData());
}

int tCFEncerrar_SAT_Daruma(const char *codigo, const char *mensagem)
{
    return chamar("tCFEncerrar_SAT_Daruma", codigo, mensagem);
}

int tCFeCancelar_SAT_Daruma()
{
    return chamar("tCFeCancelar_SAT_Daruma");
}

int tCFeEnviar_SAT_Daruma(const QString &xml)
{
    return chamar("tCFeEnviar_SAT_Daruma", u8(xml).constData());
}

int rConsultarStatusEspecifico_SAT_Daruma(const char *indice, QString *resposta)
{
    // chamar logs only the name and the result, so the index asked for is written here, before the
    // call.
    qCDebug(lcSat) << "rConsultarStatusEspecifico_SAT_Daruma" << indice;
    return lerBuffer("rConsultarStatusEspecifico_SAT_Daruma", indice, resposta);
}

int rVerificarComunicacao_SAT_Daruma()
{
    qCDebug(lcSat) << "rVerificarComunicacao_SAT_Daruma";
    return chamar("rVerificarComunicacao_SAT_Daruma");
}

// The index comes as a QString and is converted in the same expression, so its bytes outlast the
// read.
int rInfoEstendida_SAT_Daruma(const QString &indice, QString *resposta)
{
    return lerBuffer("rInfoEstendida_SAT_Daruma", u8(indice).constData(), resposta);
}

int iImprimirCFe_SAT_Daruma(const QString &caminho, const char *parametro)
{
    return chamar("iImprimirCFe_SAT_Daruma", u8(caminho).constData(), parametro);
}

QString textoRetornoDaruma(int codigo)
{
    // Built on the first call and shared by later ones. Zero is an error here, not success, and 2
    // means that the coupon was issued but its backup copy failed.
    static const QHash<int, QString> textos{
        {2, QStringLiteral("Comando de emissão CFe executado com sucesso, falha no envio do xml "
                           "para backup")},
        {0, QStringLiteral("Erro genérico\nErro, comando não executado\nNão foi possível "
                           "comunicar com a impressora não fiscal")},
        {-1, QStringLiteral("Erro encontrado na execução do método")},
        {-2, QStringLiteral("Chave Inválida")},
        {-3, QStringLiteral("Falha no schema XML")},
        {-4, QStringLiteral("XML fora do padrão")},
        {-6, QStringLiteral("TimeOut, erro de comunicação com o SAT")},
        {-7, QStringLiteral("Erro de comunicação com o SAT")},
        {-8, QStringLiteral("Usuário não Autorizado")},
        {-10, QStringLiteral("Documento e Ambiente não identificados")},
        {-13, QStringLiteral("Tipo de Documento não identificado")},
        {-14, QStringLiteral("Erro de comunicação com o webservice")},
        {-16, QStringLiteral("Timeout na comunicação com webservice ou erro de WS não mapeado")},
        {-27, QStringLiteral("Erro genérico na impressora")},
        {-34, QStringLiteral("O Valor total da venda já foi pago")},
        {-40, QStringLiteral("Tag não encontrada")},
        {-50, QStringLiteral("Impressora Off-Line")},
        {-51, QStringLiteral("Impressora sem papel ")},
        {-52, QStringLiteral("Erro ao gravar em arquivo temporário")},
        {-54, QStringLiteral("Impressora com tampa aberta ")},
        {-99, QStringLiteral("Parâmetro inválido ou ponteiro nulo de parâmetro")},
        {-103, QStringLiteral("Não foram encontradas bibliotecas auxiliares (GNE e/ou WS)")},
        {-120, QStringLiteral("Encontrada tag inválida")},
        {-121, QStringLiteral("Estrutura Invalida")},
        {-122, QStringLiteral("Tag obrigatória não foi informada")},
        {-123, QStringLiteral("Tag obrigatória não tem valor preenchido")},
        {-130, QStringLiteral("CFe já Aberto")},
        {-131, QStringLiteral("CFe não aberto")},
        {-132, QStringLiteral("CFe não em fase de venda ")},
        {-133, QStringLiteral("CFe não em fase de totalização")},
        {-134, QStringLiteral("CFe não em fase de pagamento")},
        {-135, QStringLiteral("CFe não em fase de encerramento")},
        {-136, QStringLiteral("CFe em estado inválido para execução do método")},
        {-140, QStringLiteral("Biblioteca auxiliar dllsat.dll não foi encontrada/carregada")},
        {-141, QStringLiteral("Impressora inválida, o método só funciona com impressora Daruma "
                              "DR700 ou superior com SB versão 02.50.00 ou superior ")},
        {-142, QStringLiteral("Resposta do SAT Incompleta")},
        {-150, QStringLiteral("Erro retornado pela Interface TEF")},
    };
    // This code is the program's own, not the library's, so its text comes from ChamadaSat and not
    // from the table.
    if (codigo == kDarumaOcupado)
        return ChamadaSat::textoOcupado();
    // A code outside the table gives an empty text, which callers take as nothing to show.
    return textos.value(codigo);
}

void MensagemRetornoDaruma(QWidget *pai, int codigo, const QString &titulo)
{
    // Logged before the text is looked up, so codes that show no box still leave a trace.
    qCInfo(lcSat) << "iRetorno " << titulo << codigo;
    const QString texto = textoRetornoDaruma(codigo);
    if (!texto.isEmpty())
        QMessageBox::information(pai, titulo, texto, QMessageBox::Ok);
}
