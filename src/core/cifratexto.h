#ifndef CIFRATEXTO_H
#define CIFRATEXTO_H

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// Symmetric cipher for short secrets kept in files and text columns.
// Ciphertext: version byte (3), flags byte, then one random byte, the integrity
// field and the (optionally compressed) payload, chained with the key bytes.
// The text form is the base64 of the ciphertext.
class CifraTexto
{
public:
    enum Flag { Comprimido = 0x01, TemCrc = 0x02, TemSha1 = 0x04 };
    enum Erro { SemErro = 0, SemChave = 1, VersaoInvalida = 2, IntegridadeFalhou = 3 };

    CifraTexto();
    explicit CifraTexto(quint64 chave);

    // The program's key: PDV_CHAVE_CIFRA (decimal, or hexadecimal with 0x)
    // when set and valid, otherwise the built-in value. Every stored secret of
    // the program is enciphered under it.
    static quint64 chavePrograma();
    static const quint64 chavePadrao;

    void setChave(quint64 chave);

    // 0 compress when smaller, 1 always, other never.
    void setModoCompressao(int modo) { modoCompressao = modo; }
    // 0 no integrity field, 1 CRC-16, 2 SHA-1.
    void setModoProtecao(int modo) { modoProtecao = modo; }

    QByteArray cifrarBytes(const QByteArray &texto);
    QByteArray decifrarBytes(const QByteArray &cifra);

    QString cifrar(const QString &texto);
    QString decifrar(const QString &cifra);

    QByteArray cifrarTextoBytes(const QString &texto);
    QString cifrarBytesTexto(const QByteArray &bytes);
    QString decifrarBytesTexto(const QByteArray &cifra);
    QByteArray decifrarTextoBytes(const QString &cifra);

    // Result of the last operation (Erro).
    int ultimoErro = SemErro;

private:
    void dividirChave();

    quint64 chave = 0;
    QByteArray bytesChave;
    int modoCompressao = 0;
    int modoProtecao = 1;
};

#endif
