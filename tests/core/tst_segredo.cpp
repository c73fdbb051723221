/*
 * Checks how Segredo keeps short secrets as text. guardar turns a text into its stored form,
 * cifrado tells whether a stored text is in that form, and revelar brings the original back. A
 * value that cifrado does not recognise comes back from revelar unchanged, which lets plain values
 * stored earlier still be read.
 */
#include "core/cifratexto.h"
#include "core/segredo.h"

#include <QTest>

class TstSegredo : public QObject
{
    Q_OBJECT
private slots:
    void idaEVolta_data();
    void idaEVolta();
    void valorAntigoVoltaComoEsta_data();
    void valorAntigoVoltaComoEsta();
    void cifraAlteradaNaoDecifra();
};

void TstSegredo::idaEVolta_data()
{
    QTest::addColumn<QString>("texto");
    QTest::newRow("curto") << QStringLiteral("1234");
    QTest::newRow("acentos") << QStringLiteral("senhaçãoé€");
    QTest::newRow("longo repetido") << QString(500, QLatin1Char('a'));
    // Plain text that already looks encoded must be encrypted like the rest.
    QTest::newRow("parece base64") << QStringLiteral("AwIAAAA=");
}

void TstSegredo::idaEVolta()
{
    QFETCH(QString, texto);
    const QString guardado = Segredo::guardar(texto);
    QVERIFY(guardado != texto);
    QVERIFY(Segredo::cifrado(guardado));
    QCOMPARE(Segredo::revelar(guardado), texto);
    // Same format as any other CifraTexto text of the program.
    CifraTexto cifra(CifraTexto::chavePrograma());
    QCOMPARE(cifra.decifrar(guardado), texto);

    // Empty text is the exception to the checks above: it is stored as empty, not encrypted.
    QCOMPARE(Segredo::guardar(QString()), QString());
    QCOMPARE(Segredo::revelar(QString()), QString());
}

void TstSegredo::valorAntigoVoltaComoEsta_data()
{
    QTest::addColumn<QString>("guardado");
    QTest::newRow("senha") << QStringLiteral("minhasenha");
    QTest::newRow("base64 valido") << QStringLiteral("YWJjZGVmZ2g=");
    // The explicit length 6 keeps the zero byte; read as a C string, the literal would end after
    // its first byte.
    QTest::newRow("versao 3 sem verificacao") << QString::fromLatin1(QByteArray("\x03\x00xyzw", 6).toBase64());
    QTest::newRow("codigo numerico") << QStringLiteral("12345678");
    QTest::newRow("token jwt") << QStringLiteral("eyJhbGciOiJIUzI1NiJ9.e30.abc");
    QTest::newRow("acentos") << QStringLiteral("ção");
}

void TstSegredo::valorAntigoVoltaComoEsta()
{
    QFETCH(QString, guardado);
    QVERIFY(!Segredo::cifrado(guardado));
    QCOMPARE(Segredo::revelar(guardado), guardado);
}

void TstSegredo::cifraAlteradaNaoDecifra()
{
    const QString guardado = Segredo::guardar(QStringLiteral("codigo-ativacao"));
    QByteArray bytes = QByteArray::fromBase64(guardado.toLatin1());
    // XOR with a non-zero value is sure to change the byte. The result is encoded again, so it is
    // still well-formed base64 and is refused for its content, not its shape.
    bytes[bytes.size() - 1] = char(bytes.at(bytes.size() - 1) ^ 0x5A);
    const QString alterado = QString::fromLatin1(bytes.toBase64());
    QVERIFY(!Segredo::cifrado(alterado));
    QCOMPARE(Segredo::revelar(alterado), alterado);

    // Under another key the text is not ours either.
    CifraTexto outra(Q_UINT64_C(0x1122334455667788));
    const QString deOutra = outra.cifrar(QStringLiteral("x"));
    QCOMPARE(Segredo::revelar(deOutra), deOutra);
}

QTEST_GUILESS_MAIN(TstSegredo)
#include "tst_segredo.moc"
