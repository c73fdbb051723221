#ifndef SATPADRAO_H
#define SATPADRAO_H

// The standard SAT CF-e library, one wrapper per function, named after it.
// Each resolves its function in gBibliotecaSat at every call; when it cannot,
// it answers kSatSemBiblioteca without calling anything. The call number goes
// as its low 16 bits, texts as UTF-8; the answer is read as UTF-8 up to its
// first NUL (a null answer is empty).

#include <QString>
#include <QStringList>

extern const QString kSatSemBiblioteca;   // "Biblioteca SAT não encontrada"

QString EnviarDadosVenda(int numeroSessao, const QString &codigoAtivacao,
                         const QString &dadosVenda);
QString CancelarUltimaVenda(int numeroSessao, const QString &codigoAtivacao,
                            const QString &chave, const QString &dadosCancelamento);
QString ConsultarSAT(int numeroSessao);
// The device's answer to its earlier call `consultada`, as it gave it.
QString ConsultarNumeroSessao(int numeroSessao, const QString &codigoAtivacao, int consultada);
QString ConsultarStatusOperacional(int numeroSessao, const QString &codigoAtivacao);
QString AtualizarSoftwareSAT(int numeroSessao, const QString &codigoAtivacao);
QString ExtrairLogs(int numeroSessao, const QString &codigoAtivacao);

// Where a test sale (testarVendaSat) ends: nothing is sent to the device.
void enviarVendaTeste(int numeroSessao, const QString &codigoAtivacao, const QString &dadosVenda);

// A sale or cancellation reply, split at "|" with empty fields kept.
struct RespostaSat
{
    QStringList campos;
    int codigo = 0;        // field 1 as a decimal integer; 0 when empty or not a number
    QString mensagem;      // field 3
    QString documento;     // field 6, the CF-e in Base64
    QString dataHora;      // field 7
};
RespostaSat lerRespostaSat(const QString &resposta);

#endif
