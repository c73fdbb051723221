/*
 * Calls the standard SAT library by function name and hands its answers back as text. The exported
 * wrappers only convert their arguments and go through chamar, which finds the function in
 * gBibliotecaSat, takes the device's turn, calls it and copies the answer. lerRespostaSat then
 * splits a sale or cancellation answer into its fields.
 */
#include "fiscal/satpadrao.h"

#include "core/globais.h"
#include "core/texto.h"
#include "fiscal/chamadasat.h"
#include "fiscal/registro.h"

const QString kSatSemBiblioteca = QStringLiteral("Biblioteca SAT não encontrada");

namespace {

// Activation codes, requests, keys and documents never reach the debug
// output: the function, the text lengths and the result code only.
template <typename... A>
QString chamar(const char *nome, int numeroSessao, A... argumentos)
{
    using Funcao = const char *(*)(int, A...);
    // The C signature is built from the argument types each wrapper passes, and the compiler
    // cannot check it against the library. A wrapper must pass exactly the ints and const char
    // pointers, in order, that the function expects.
    const auto funcao = reinterpret_cast<Funcao>(gBibliotecaSat.resolve(nome));
    if (!funcao) {
        qCDebug(lcSat) << nome << "não encontrada";
        return kSatSemBiblioteca;
    }
    // For example, 65537 goes out as 1.
    const int sessao = static_cast<int>(static_cast<quint16>(numeroSessao));
    // The library is never entered twice: a call still running there (one
    // given up on) is waited for.
    const ChamadaSat::Vez vez;
    // The refusal imitates a library answer: field 1 is empty and field 3 holds the busy text.
    // lerRespostaSat therefore reads it as codigo 0 with that text as mensagem.
    if (!vez.obtida())
        return QStringLiteral("%1||0000|%2||").arg(sessao).arg(ChamadaSat::textoOcupado());
    const char *resposta = funcao(sessao, argumentos...);
    // Copied while the turn is still held, since the buffer is the library's and another call may
    // reuse it.
    const QString texto = resposta ? QString::fromUtf8(resposta) : QString();
    qCDebug(lcSat) << nome << "sessão" << sessao << "resposta"
                   << campoLista(1, texto.split(QLatin1Char('|'))) << texto.size();
    return texto;
}

// Wrappers use constData() of this temporary directly in the call to chamar, which keeps it alive
// until chamar returns. A pointer stored in a variable beforehand would dangle.
QByteArray u8(const QString &texto) { return texto.toUtf8(); }

} // namespace

QString EnviarDadosVenda(int numeroSessao, const QString &codigoAtivacao,
                         const QString &dadosVenda)
{
    qCDebug(lcSat) << "EnviarDadosVenda: tamanho" << dadosVenda.size();
    return chamar("EnviarDadosVenda", numeroSessao, u8(codigoAtivacao).constData(),
                  u8(dadosVenda).constData());
}

QString CancelarUltimaVenda(int numeroSessao, const QString &codigoAtivacao,
                            const QString &chave, const QString &dadosCancelamento)
{
    qCDebug(lcSat) << "CancelarUltimaVenda: tamanho" << dadosCancelamento.size();
    return chamar("CancelarUltimaVenda", numeroSessao, u8(codigoAtivacao).constData(),
                  u8(chave).constData(), u8(dadosCancelamento).constData());
}

QString ConsultarSAT(int numeroSessao)
{
    return chamar("ConsultarSAT", numeroSessao);
}

QString ConsultarNumeroSessao(int numeroSessao, const QString &codigoAtivacao, int consultada)
{
    // Cut to 16 bits as chamar cuts the call number, so it matches the number the earlier call
    // really carried.
    return chamar("ConsultarNumeroSessao", numeroSessao, u8(codigoAtivacao).constData(),
                  static_cast<int>(static_cast<quint16>(consultada)));
}

QString ConsultarStatusOperacional(int numeroSessao, const QString &codigoAtivacao)
{
    return chamar("ConsultarStatusOperacional", numeroSessao, u8(codigoAtivacao).constData());
}

QString AtualizarSoftwareSAT(int numeroSessao, const QString &codigoAtivacao)
{
    return chamar("AtualizarSoftwareSAT", numeroSessao, u8(codigoAtivacao).constData());
}

QString ExtrairLogs(int numeroSessao, const QString &codigoAtivacao)
{
    return chamar("ExtrairLogs", numeroSessao, u8(codigoAtivacao).constData());
}

void enviarVendaTeste(int, const QString &, const QString &)
{
}

RespostaSat lerRespostaSat(const QString &resposta)
{
    RespostaSat r;
    r.campos = resposta.split(QLatin1Char('|'));
    bool ok = false;
    // Leading zeros do not matter: "06000" gives 6000.
    const int codigo = campoLista(1, r.campos).toInt(&ok, 10);
    r.codigo = ok ? codigo : 0;
    r.mensagem = campoLista(3, r.campos);
    r.documento = campoLista(6, r.campos);
    r.dataHora = campoLista(7, r.campos);
    return r;
}
