/*
 * Enciphers byte arrays and texts under a 64-bit key and reads them back, with optional
 * compression and an integrity field. The text variants only convert UTF-8 and base64 around
 * cifrarBytes and decifrarBytes, which do all the work. A key must be given by the constructor or
 * setChave first. The flags byte records how each ciphertext was made, so reading depends on the
 * key but not on the modes set in the object.
 */
#include "core/cifratexto.h"
#include "core/registro.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QtDebug>

namespace {
// Written as the first byte and compared on reading; a new value would make existing ciphertexts
// unreadable.
const char versaoFormato = 3;
const int tamanhoCrc = 2;
const int tamanhoSha1 = 20;

// Both directions run the same chain: each position mixes the key byte with
// the previous ciphertext byte.
QByteArray encadear(const QByteArray &bloco, const QByteArray &chave)
{
    // The link is the byte just written. With key bytes 01 02 and block 41 43 (hex), the output is
    // 40, then 43 ^ 02 ^ 40 = 01.
    QByteArray saida(bloco.size(), '\0');
    char anterior = 0;
    for (int i = 0; i < bloco.size(); ++i) {
        saida[i] = char(chave.at(i % 8) ^ bloco.at(i) ^ anterior);
        anterior = saida.at(i);
    }
    return saida;
}

QByteArray desencadear(const QByteArray &cifra, const QByteArray &chave)
{
    QByteArray saida(cifra.size(), '\0');
    char anterior = 0;
    for (int i = 0; i < cifra.size(); ++i) {
        // Here the link is the byte read, not the one produced: 40 01 gives 40 ^ 01 = 41, then 01
        // ^ 02 ^ 40 = 43. Using saida instead would break every byte after the first.
        saida[i] = char(cifra.at(i) ^ chave.at(i % 8) ^ anterior);
        anterior = cifra.at(i);
    }
    return saida;
}

// A fixed byte order keeps the field the same on every platform: 0x1234 is stored as 12 34.
QByteArray crcBigEndian(const QByteArray &dados)
{
    const quint16 crc = qChecksum(dados.constData(), uint(dados.size()));
    QByteArray campo;
    campo.append(char(crc >> 8));
    campo.append(char(crc & 0xFF));
    return campo;
}
}

// Never change: every stored secret written without PDV_CHAVE_CIFRA is under it.
const quint64 CifraTexto::chavePadrao = Q_UINT64_C(0x3E8A5C17D94B26F1);

// Leaves bytesChave empty, which is how both byte routines recognise that no key was set. A key of
// zero given explicitly still counts as set.
CifraTexto::CifraTexto()
{
}

CifraTexto::CifraTexto(quint64 chave)
    : chave(chave)
{
    dividirChave();
}

quint64 CifraTexto::chavePrograma()
{
    const QByteArray valor = qgetenv("PDV_CHAVE_CIFRA").trimmed();
    if (valor.isEmpty())
        return chavePadrao;
    bool ok = false;
    // Base 0 lets the prefix choose the base: 0x10 is 16, but a leading zero means octal, so 010
    // is 8.
    const quint64 chave = valor.toULongLong(&ok, 0);
    if (!ok) {
        qCWarning(lcCore, "CifraTexto: PDV_CHAVE_CIFRA is not a 64-bit number; using the built-in key");
        return chavePadrao;
    }
    return chave;
}

void CifraTexto::setChave(quint64 novaChave)
{
    chave = novaChave;
    dividirChave();
}

void CifraTexto::dividirChave()
{
    // Lowest byte first: key 0x0102 gives 02 01 and six zeros. The order is part of the stored
    // format, and the chain indexes these bytes modulo 8.
    bytesChave.resize(8);
    for (int j = 0; j < 8; ++j)
        bytesChave[j] = char((chave >> (8 * j)) & 0xFF);
}

QByteArray CifraTexto::cifrarBytes(const QByteArray &texto)
{
    if (bytesChave.isEmpty()) {
        qCWarning(lcCore, "No key set.");
        ultimoErro = SemChave;
        return QByteArray();
    }

    char flags = 0;
    QByteArray payload = texto;
    if (modoCompressao == 0 || modoCompressao == 1) {
        // qCompress adds a length header, so short texts usually grow and mode 0 then keeps the
        // plain bytes.
        const QByteArray comprimido = qCompress(texto, 9);
        if (modoCompressao == 1 || comprimido.size() < texto.size()) {
            payload = comprimido;
            flags |= Comprimido;
        }
    }

    // Computed over the payload as stored, after any compression, so reading can check it before
    // decompressing.
    QByteArray integridade;
    if (modoProtecao == 1) {
        flags |= TemCrc;
        integridade = crcBigEndian(payload);
    } else if (modoProtecao == 2) {
        flags |= TemSha1;
        integridade = QCryptographicHash::hash(payload, QCryptographicHash::Sha1);
    }

    // The random byte only varies the ciphertext of equal texts; reading drops it.
    QByteArray bloco;
    bloco.reserve(1 + integridade.size() + payload.size());
    bloco.append(char(QRandomGenerator::global()->generate() & 0xFF));
    bloco.append(integridade);
    bloco.append(payload);

    // With the default modes, "abc" stays uncompressed: 2 header bytes, 1 random, 2 of CRC and 3
    // of text make 8, or 12 characters in base64.
    QByteArray saida;
    saida.reserve(2 + bloco.size());
    saida.append(versaoFormato);
    saida.append(flags);
    saida.append(encadear(bloco, bytesChave));
    ultimoErro = SemErro;
    return saida;
}

QByteArray CifraTexto::decifrarBytes(const QByteArray &cifra)
{
    if (bytesChave.isEmpty()) {
        qCWarning(lcCore, "No key set.");
        ultimoErro = SemChave;
        return QByteArray();
    }
    if (cifra.size() <= 2)
        return QByteArray();
    if (cifra.at(0) != versaoFormato) {
        qCWarning(lcCore, "Invalid version or not a cyphertext.");
        ultimoErro = VersaoInvalida;
        return QByteArray();
    }

    const char flags = cifra.at(1);
    // The header is never chained, so it is cut before undoing the chain; the random byte is
    // dropped only afterwards, because the next byte needs its ciphertext.
    QByteArray dados = desencadear(cifra.mid(2), bytesChave).mid(1);

    bool integro = true;
    if (flags & TemCrc) {
        if (dados.size() < tamanhoCrc) {
            ultimoErro = IntegridadeFalhou;
            return QByteArray();
        }
        const QByteArray lido = dados.left(tamanhoCrc);
        // The field must leave dados before the check is recomputed, since it covered the payload
        // alone.
        dados.remove(0, tamanhoCrc);
        integro = crcBigEndian(dados) == lido;
    } else if (flags & TemSha1) {
        if (dados.size() < tamanhoSha1) {
            ultimoErro = IntegridadeFalhou;
            return QByteArray();
        }
        const QByteArray lido = dados.left(tamanhoSha1);
        dados.remove(0, tamanhoSha1);
        integro = QCryptographicHash::hash(dados, QCryptographicHash::Sha1) == lido;
    }
    if (!integro) {
        ultimoErro = IntegridadeFalhou;
        return QByteArray();
    }

    if (flags & Comprimido)
        dados = qUncompress(dados);
    ultimoErro = SemErro;
    return dados;
}

QString CifraTexto::cifrar(const QString &texto)
{
    return cifrarBytesTexto(texto.toUtf8());
}

QString CifraTexto::decifrar(const QString &cifra)
{
    // fromBase64 skips characters outside its alphabet, so damaged text is not rejected at this
    // step.
    return decifrarBytesTexto(QByteArray::fromBase64(cifra.toLatin1()));
}

QByteArray CifraTexto::cifrarTextoBytes(const QString &texto)
{
    return cifrarBytes(texto.toUtf8());
}

QString CifraTexto::cifrarBytesTexto(const QByteArray &bytes)
{
    return QString::fromLatin1(cifrarBytes(bytes).toBase64());
}

QString CifraTexto::decifrarBytesTexto(const QByteArray &cifra)
{
    return QString::fromUtf8(decifrarBytes(cifra));
}

QByteArray CifraTexto::decifrarTextoBytes(const QString &cifra)
{
    return decifrarBytes(QByteArray::fromBase64(cifra.toLatin1()));
}
