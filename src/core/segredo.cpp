#include "core/segredo.h"

#include "core/cifratexto.h"

#include <QByteArray>

namespace {

// Version byte, flags byte, random byte and at least a CRC-16.
const int tamanhoMinimo = 5;

// Decodes a stored value that may be a ciphertext; false when it cannot be one.
// Only texts written with an integrity field count: a clear value that happens
// to look like base64 must not be taken for a ciphertext.
bool decifrarGuardado(const QString &guardado, QString *texto)
{
    if (guardado.isEmpty())
        return false;
    for (const QChar c : guardado) {
        if (c.unicode() > 0x7F)
            return false;
    }
    const auto base64 = QByteArray::fromBase64Encoding(
        guardado.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!base64)
        return false;
    const QByteArray &cifra = *base64;
    if (cifra.size() < tamanhoMinimo || cifra.at(0) != 3
        || !(cifra.at(1) & (CifraTexto::TemCrc | CifraTexto::TemSha1)))
        return false;
    CifraTexto cifrador(CifraTexto::chavePrograma());
    const QByteArray bytes = cifrador.decifrarBytes(cifra);
    if (cifrador.ultimoErro != CifraTexto::SemErro)
        return false;
    if (texto)
        *texto = QString::fromUtf8(bytes);
    return true;
}

} // namespace

namespace Segredo {

QString guardar(const QString &texto)
{
    if (texto.isEmpty())
        return QString();
    CifraTexto cifrador(CifraTexto::chavePrograma());
    return cifrador.cifrar(texto);
}

QString revelar(const QString &guardado)
{
    QString texto;
    if (decifrarGuardado(guardado, &texto))
        return texto;
    return guardado;
}

bool cifrado(const QString &guardado)
{
    return decifrarGuardado(guardado, nullptr);
}

} // namespace Segredo
