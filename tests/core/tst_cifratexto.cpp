/*
 * Tests the CifraTexto cipher from both sides, by round trips and by its stored bytes. A
 * ciphertext is a version byte 3, a flags byte, and a chained block holding one random byte, an
 * optional integrity value and the payload. The helpers rebuild or undo that layout without
 * calling the class, so writer and reader are each checked alone and not just against each other.
 * Failures come back as an empty result, with the reason, where one is given, in ultimoErro: 1
 * without a key, 2 for another version, 3 for failed integrity.
 */
#include "core/cifratexto.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>

namespace {
const quint64 chaveTeste = Q_UINT64_C(0x0123456789ABCDEF);

// Lowest byte first, whatever the byte order of the machine: chaveTeste gives EF CD AB 89 67 45 23
// 01.
QByteArray bytesDaChave(quint64 chave)
{
    QByteArray k;
    for (int j = 0; j < 8; ++j)
        k.append(char((chave >> (8 * j)) & 0xFF));
    return k;
}

// Undoes the chaining by the byte layout alone, to check what is stored.
QByteArray blocoPlano(const QByteArray &cifra, quint64 chave)
{
    const QByteArray k = bytesDaChave(chave);
    QByteArray plano;
    char anterior = 0;
    // Starts at 2 because version and flags are stored unchanged. The chain continues from the
    // stored byte, not the decoded one, so each position needs just its own byte and the one
    // before it.
    for (int i = 2; i < cifra.size(); ++i) {
        plano.append(char(cifra.at(i) ^ k.at((i - 2) % 8) ^ anterior));
        anterior = cifra.at(i);
    }
    return plano;
}

// Builds a version-3 ciphertext by hand from a plain block.
QByteArray montarCifra(char flags, const QByteArray &bloco, quint64 chave)
{
    const QByteArray k = bytesDaChave(chave);
    QByteArray cifra;
    cifra.append(char(3));
    cifra.append(flags);
    char anterior = 0;
    for (int i = 0; i < bloco.size(); ++i) {
        // Each byte is combined with its key byte and the previous stored byte, starting from 0.
        // With chaveTeste, the block 5A 01 gives EF^5A = B5 and then CD^01^B5 = 79.
        anterior = char(k.at(i % 8) ^ bloco.at(i) ^ anterior);
        cifra.append(anterior);
    }
    return cifra;
}

QByteArray crcBE(const QByteArray &dados)
{
    const quint16 crc = qChecksum(dados.constData(), uint(dados.size()));
    QByteArray c;
    // The checksum is stored high byte first, the opposite of the key's order.
    c.append(char(crc >> 8));
    c.append(char(crc & 0xFF));
    return c;
}

QByteArray aleatorios(int n)
{
    QByteArray b(n, '\0');
    // The fixed seed gives the same bytes on every run, so the row that must not compress never
    // changes its outcome.
    QRandomGenerator gen(42);
    for (int i = 0; i < n; ++i)
        b[i] = char(gen.generate() & 0xFF);
    return b;
}

// Puts the variable back in the destructor, so it is restored even when a failed check leaves the
// test early.
class RestauraAmbiente
{
public:
    RestauraAmbiente() : m_tinha(qEnvironmentVariableIsSet("PDV_CHAVE_CIFRA")),
        m_valor(qgetenv("PDV_CHAVE_CIFRA")) {}
    ~RestauraAmbiente()
    {
        if (m_tinha)
            qputenv("PDV_CHAVE_CIFRA", m_valor);
        else
            qunsetenv("PDV_CHAVE_CIFRA");
    }
private:
    // qgetenv() returns an empty array both for an unset variable and for an empty one, so this
    // flag tells the two apart.
    bool m_tinha;
    QByteArray m_valor;
};
}

class TstCifraTexto : public QObject
{
    Q_OBJECT
private slots:
    void idaEVolta_data();
    void idaEVolta();
    void textoIdaEVolta_data();
    void textoIdaEVolta();
    void modos_data();
    void modos();
    void formatoGravado();
    void leCifraMontadaAMao_data();
    void leCifraMontadaAMao();
    void byteAlteradoFalhaIntegridade_data();
    void byteAlteradoFalhaIntegridade();
    void naoECifra_data();
    void naoECifra();
    void chaveErradaNaoDecifra();
    void semChave();
    void byteAleatorioVaria();
    void chaveDoPrograma_data();
    void chaveDoPrograma();
    void valorGravadoComChavePadrao();
};

void TstCifraTexto::idaEVolta_data()
{
    QTest::addColumn<QByteArray>("claro");
    QTest::addColumn<int>("flags");
    // The expected flags are a sum: 1 for compressed, 2 for CRC, 4 for SHA-1. The defaults use CRC
    // and compress only where it pays, so 5000 equal letters give 3 and random bytes stay at 2.
    QTest::newRow("vazio") << QByteArray() << 2;
    QTest::newRow("curto") << QByteArray("abc") << 2;
    QTest::newRow("comprimivel") << QByteArray(5000, 'a') << 3;
    QTest::newRow("incomprimivel") << aleatorios(3000) << 2;
    // The explicit length is needed because the data starts with a zero byte, where a plain C
    // string would end.
    QTest::newRow("bytes nulos") << QByteArray("\0\x01\0\xff", 4) << 2;
}

void TstCifraTexto::idaEVolta()
{
    QFETCH(QByteArray, claro);
    QFETCH(int, flags);
    CifraTexto cifra(chaveTeste);
    const QByteArray c = cifra.cifrarBytes(claro);
    QCOMPARE(cifra.ultimoErro, 0);
    QCOMPARE(int(c.at(0)), 3);
    QCOMPARE(int(c.at(1)), flags);
    QCOMPARE(cifra.decifrarBytes(c), claro);
    QCOMPARE(cifra.ultimoErro, 0);
}

void TstCifraTexto::textoIdaEVolta_data()
{
    QTest::addColumn<QString>("claro");
    QTest::newRow("vazio") << QString();
    QTest::newRow("curto") << QStringLiteral("pdv");
    QTest::newRow("acentos") << QStringLiteral("Senha: açúcar, pão e café — €");
    QString longo;
    for (int i = 0; i < 400; ++i)
        longo += QStringLiteral("linha %1 do relatório; ").arg(i);
    QTest::newRow("longo") << longo;
}

void TstCifraTexto::textoIdaEVolta()
{
    QFETCH(QString, claro);
    CifraTexto cifra(chaveTeste);
    const QString texto = cifra.cifrar(claro);
    QVERIFY(!texto.isEmpty());
    QVERIFY(texto != claro);
    // base64 with padding: plain ASCII, a multiple of four characters
    QCOMPARE(texto.size() % 4, 0);
    QCOMPARE(QString::fromLatin1(texto.toLatin1()), texto);
    // A new object does the reading, so nothing remembered from encrypting can help it.
    QCOMPARE(CifraTexto(chaveTeste).decifrar(texto), claro);

    // The text and byte variants have to fit together, with UTF-8 as the byte form of the text.
    QCOMPARE(cifra.decifrarBytesTexto(cifra.cifrarTextoBytes(claro)), claro);
    QCOMPARE(cifra.decifrarTextoBytes(cifra.cifrarBytesTexto(claro.toUtf8())), claro.toUtf8());
}

void TstCifraTexto::modos_data()
{
    QTest::addColumn<int>("compressao");
    QTest::addColumn<int>("protecao");
    QTest::addColumn<QByteArray>("claro");
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("tamanhoIntegridade");

    const QByteArray curto("abc");
    const QByteArray repetido(2000, 'x');
    // Compression mode 0 decides by itself, 1 always compresses and 2 never does; protection 0, 1
    // and 2 mean none, CRC and SHA-1. Always with SHA-1 therefore gives 1 + 4 = 5.
    QTest::newRow("auto curto crc") << 0 << 1 << curto << 2 << 2;
    QTest::newRow("auto repetido crc") << 0 << 1 << repetido << 3 << 2;
    QTest::newRow("sempre curto crc") << 1 << 1 << curto << 3 << 2;
    QTest::newRow("sempre vazio crc") << 1 << 1 << QByteArray() << 3 << 2;
    QTest::newRow("nunca repetido crc") << 2 << 1 << repetido << 2 << 2;
    QTest::newRow("auto curto sem protecao") << 0 << 0 << curto << 0 << 0;
    QTest::newRow("auto repetido sem protecao") << 0 << 0 << repetido << 1 << 0;
    QTest::newRow("auto curto sha1") << 0 << 2 << curto << 4 << 20;
    QTest::newRow("sempre curto sha1") << 1 << 2 << curto << 5 << 20;
    // Mode 7 is outside the usual three, and the data must come out uncompressed.
    QTest::newRow("nunca vazio sha1") << 7 << 2 << QByteArray() << 4 << 20;
}

void TstCifraTexto::modos()
{
    QFETCH(int, compressao);
    QFETCH(int, protecao);
    QFETCH(QByteArray, claro);
    QFETCH(int, flags);
    QFETCH(int, tamanhoIntegridade);

    CifraTexto cifra(chaveTeste);
    cifra.setModoCompressao(compressao);
    cifra.setModoProtecao(protecao);
    const QByteArray c = cifra.cifrarBytes(claro);
    QCOMPARE(int(c.at(1)), flags);

    const QByteArray plano = blocoPlano(c, chaveTeste);
    // Position 0 is the random byte. With CRC the check value takes positions 1 and 2 and the
    // payload starts at 3; with SHA-1 the payload starts at 21.
    const QByteArray integridade = plano.mid(1, tamanhoIntegridade);
    const QByteArray payload = plano.mid(1 + tamanhoIntegridade);
    QCOMPARE(payload, (flags & 1) ? qCompress(claro, 9) : claro);
    // The check value covers the payload as stored, after compression, so it can be verified
    // before anything is decompressed.
    if (flags & 2)
        QCOMPARE(integridade, crcBE(payload));
    if (flags & 4)
        QCOMPARE(integridade, QCryptographicHash::hash(payload, QCryptographicHash::Sha1));

    // The reader follows the flags, whatever its own modes are.
    QCOMPARE(CifraTexto(chaveTeste).decifrarBytes(c), claro);
}

void TstCifraTexto::formatoGravado()
{
    CifraTexto cifra(chaveTeste);
    const QByteArray c = cifra.cifrarBytes(QByteArray());
    // Version, flags and random byte take 3 bytes and the CRC 2 more, which makes 5 even for empty
    // data; base64 turns these into 8 characters.
    QCOMPARE(c.size(), 5);
    QCOMPARE(cifra.cifrar(QString()).size(), 8);
    QCOMPARE(cifra.decifrar(cifra.cifrar(QString())), QString());
}

void TstCifraTexto::leCifraMontadaAMao_data()
{
    QTest::addColumn<QByteArray>("cifra");
    QTest::addColumn<QByteArray>("claro");

    const QByteArray claro("Segredo da loja 123");
    // The leading byte differs from row to row because the reader has to skip it whatever its
    // value.
    QTest::newRow("crc") << montarCifra(2, QByteArray(1, '\x5a') + crcBE(claro) + claro, chaveTeste) << claro;
    QTest::newRow("sha1") << montarCifra(4, QByteArray(1, '\x07')
        + QCryptographicHash::hash(claro, QCryptographicHash::Sha1) + claro, chaveTeste) << claro;
    const QByteArray comp = qCompress(claro, 9);
    QTest::newRow("comprimido crc") << montarCifra(3, QByteArray(1, '\xff') + crcBE(comp) + comp, chaveTeste) << claro;
    QTest::newRow("sem protecao") << montarCifra(0, QByteArray(1, '\0') + claro, chaveTeste) << claro;
}

void TstCifraTexto::leCifraMontadaAMao()
{
    QFETCH(QByteArray, cifra);
    QFETCH(QByteArray, claro);
    CifraTexto c(chaveTeste);
    QCOMPARE(c.decifrarBytes(cifra), claro);
    QCOMPARE(c.ultimoErro, 0);
}

void TstCifraTexto::byteAlteradoFalhaIntegridade_data()
{
    QTest::addColumn<int>("protecao");
    QTest::addColumn<QByteArray>("claro");
    QTest::newRow("crc curto") << 1 << QByteArray("senha123");
    QTest::newRow("crc comprimido") << 1 << QByteArray(300, 'z');
    QTest::newRow("sha1") << 2 << QByteArray("senha123");
}

void TstCifraTexto::byteAlteradoFalhaIntegridade()
{
    QFETCH(int, protecao);
    QFETCH(QByteArray, claro);
    CifraTexto cifra(chaveTeste);
    cifra.setModoProtecao(protecao);
    const QByteArray c = cifra.cifrarBytes(claro);
    // Every byte after version and flags, every possible change.
    for (int i = 2; i < c.size(); ++i) {
        // Through the chaining, a change in one stored byte alters its own decoded byte and the
        // next. That is why even a change to the random byte is caught: it spills into the check
        // value. Starting at 1 leaves out the change that does nothing. For "senha123" there are
        // 13 bytes, so 11 * 255 = 2805 variants are tried.
        for (int d = 1; d < 256; ++d) {
            QByteArray alterada = c;
            alterada[i] = char(alterada.at(i) ^ d);
            if (!cifra.decifrarBytes(alterada).isEmpty() || cifra.ultimoErro != 3)
                QFAIL(qPrintable(QStringLiteral("byte %1 xor %2 passed").arg(i).arg(d)));
        }
    }
}

void TstCifraTexto::naoECifra_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("erro");
    // This password happens to be valid base64, so it decodes to bytes and is turned down because
    // the first one is not 3.
    QTest::newRow("senha em claro") << QStringLiteral("senha123") << 2;
    // The literal is split because the letters a to f would otherwise be read as part of the hex
    // escape.
    QTest::newRow("outra versao") << QString::fromLatin1(QByteArray("\x02\x02" "abcdef").toBase64()) << 2;
    // Without room for the random byte the result is empty and the error stays 0, just as for
    // empty text.
    QTest::newRow("curta demais") << QString::fromLatin1(QByteArray("\x03\x02").toBase64()) << 0;
    QTest::newRow("vazio") << QString() << 0;
    QTest::newRow("crc sem espaco") << QString::fromLatin1(montarCifra(2, "\x01\x02", chaveTeste).toBase64()) << 3;
    // After the random byte 14 bytes remain, too few for the 20 of a SHA-1.
    QTest::newRow("sha1 sem espaco") << QString::fromLatin1(montarCifra(4, QByteArray(15, 'a'), chaveTeste).toBase64()) << 3;
}

void TstCifraTexto::naoECifra()
{
    QFETCH(QString, texto);
    QFETCH(int, erro);
    CifraTexto cifra(chaveTeste);
    QCOMPARE(cifra.decifrar(texto), QString());
    QCOMPARE(cifra.ultimoErro, erro);
}

void TstCifraTexto::chaveErradaNaoDecifra()
{
    CifraTexto cifra(chaveTeste);
    cifra.setModoProtecao(2);
    const QString texto = cifra.cifrar(QStringLiteral("minha senha"));
    // Flipping one key bit changes key byte 0, used at block positions 0, 8, 16 and so on.
    // Positions 8 and 16 lie inside the stored SHA-1, so the comparison fails.
    CifraTexto outra(chaveTeste ^ 1);
    QCOMPARE(outra.decifrar(texto), QString());
    QCOMPARE(outra.ultimoErro, 3);
}

void TstCifraTexto::semChave()
{
    CifraTexto cifra;
    QVERIFY(cifra.cifrarBytes("abc").isEmpty());
    QCOMPARE(cifra.ultimoErro, 1);
    const QByteArray c = CifraTexto(chaveTeste).cifrarBytes("abc");
    // Reset by hand so that the 1 left by the encryption attempt cannot satisfy the check after
    // decryption.
    cifra.ultimoErro = 0;
    QVERIFY(cifra.decifrarBytes(c).isEmpty());
    QCOMPARE(cifra.ultimoErro, 1);

    cifra.setChave(chaveTeste);
    QCOMPARE(cifra.decifrarBytes(c), QByteArray("abc"));
}

void TstCifraTexto::byteAleatorioVaria()
{
    CifraTexto cifra(chaveTeste);
    QSet<QString> vistos;
    for (int i = 0; i < 10; ++i)
        vistos.insert(cifra.cifrar(QStringLiteral("mesma senha")));
    // Only one random byte varies, so repeats among ten results are legitimate; the test asks just
    // that they are not all equal.
    QVERIFY(vistos.size() > 1);
}

void TstCifraTexto::chaveDoPrograma_data()
{
    QTest::addColumn<QByteArray>("valor");
    QTest::addColumn<bool>("definida");
    QTest::addColumn<quint64>("chave");
    QTest::newRow("ausente") << QByteArray() << false << CifraTexto::chavePadrao;
    QTest::newRow("vazia") << QByteArray("") << true << CifraTexto::chavePadrao;
    // The highest bit is set, so the value fits only if it is parsed as an unsigned 64-bit number.
    QTest::newRow("hexadecimal") << QByteArray("0xfedcba9876543210") << true << Q_UINT64_C(0xfedcba9876543210);
    QTest::newRow("decimal") << QByteArray("1234567890123") << true << Q_UINT64_C(1234567890123);
    // Text that is not a number falls back to the built-in key, as an unset or empty variable
    // does.
    QTest::newRow("invalida") << QByteArray("chave") << true << CifraTexto::chavePadrao;
}

void TstCifraTexto::chaveDoPrograma()
{
    QFETCH(QByteArray, valor);
    QFETCH(bool, definida);
    QFETCH(quint64, chave);
    // Must be created before the variable is touched, since it records the value found at that
    // moment.
    RestauraAmbiente restaura;
    if (definida)
        qputenv("PDV_CHAVE_CIFRA", valor);
    else
        qunsetenv("PDV_CHAVE_CIFRA");
    QCOMPARE(CifraTexto::chavePrograma(), chave);
}

void TstCifraTexto::valorGravadoComChavePadrao()
{
    // Written by an earlier build with the built-in key: must stay readable.
    RestauraAmbiente restaura;
    // With the variable unset, chavePrograma() returns the built-in key. A change to that key or
    // to the stored layout would make this test fail, along with values already saved.
    qunsetenv("PDV_CHAVE_CIFRA");
    CifraTexto cifra(CifraTexto::chavePrograma());
    QCOMPARE(cifra.decifrar(QStringLiteral("AwKHUBe9z/QMV8KL")), QStringLiteral("segredo"));
    QCOMPARE(cifra.ultimoErro, 0);
}

QTEST_GUILESS_MAIN(TstCifraTexto)
#include "tst_cifratexto.moc"
