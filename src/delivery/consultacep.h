#ifndef CONSULTACEP_H
#define CONSULTACEP_H

// The public postal-code service (base address urlConsultaCep(), PDV_CEP_URL):
// plain GET requests answered with JSON, each waited for in a local event
// loop within a time limit.

#include <QJsonDocument>
#include <QString>

namespace ConsultaCep {

constexpr int kLimiteMs = 10000;

enum class Falha {
    Nenhuma,
    Rede,       // no base address, refused, timed out
    Resposta    // an HTTP error status, or a body that is not JSON
};

// "/ws/<cep>/json" and "/ws/<uf>/<cidade>/<texto>/json". Each part is one
// percent-encoded path segment, so nothing typed can change the request.
QString caminhoCep(const QString &cep);
QString caminhoRua(const QString &uf, const QString &cidade, const QString &texto);

// The reply to GET base + caminho; the null document and *falha set when
// there is none.
QJsonDocument consultar(const QString &caminho, Falha *falha, int limiteMs = kLimiteMs);

} // namespace ConsultaCep

#endif
