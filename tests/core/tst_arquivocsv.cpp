/*
 * Pins down the text that ArquivoCsv produces, from the escaping of one field to the bytes of the
 * finished file. Data tables feed the field and file tests, and the files are written to a
 * temporary folder and read back raw, so line endings and encoding are compared as well. The last
 * test checks that a failed write reports an error and leaves an existing file as it was.
 */
#include "core/arquivocsv.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TstArquivoCsv : public QObject
{
    Q_OBJECT
private slots:
    void campos_data();
    void campos();
    void gravar_data();
    void gravar();
    void falhaDeixaArquivo();
};

namespace {
// An unreadable file gives a marker text and not an empty array, so a file that is missing cannot
// pass for one that is empty.
QByteArray ler(const QString &caminho)
{
    QFile arquivo(caminho);
    return arquivo.open(QIODevice::ReadOnly) ? arquivo.readAll() : QByteArray("sem arquivo");
}
} // namespace

void TstArquivoCsv::campos_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("aspas");
    QTest::addColumn<QString>("livre");
    QTest::addColumn<QString>("celula");   // quoted only when it must be
    QTest::newRow("simples") << "Pizza" << "\"Pizza\"" << "Pizza" << "Pizza";
    QTest::newRow("vazio") << "" << "\"\"" << "" << "";
    QTest::newRow("aspas") << "8\" \"G\"" << "\"8\"\" \"\"G\"\"\"" << "8\"\" \"\"G\"\""
                           << "\"8\"\" \"\"G\"\"\"";
    // The free form cannot rely on quotes, so a separator turns into a space.
    QTest::newRow("separador") << "a;b" << "\"a;b\"" << "a b" << "\"a;b\"";
    // Each line-break character is replaced on its own, so "\r\n" becomes two spaces.
    QTest::newRow("quebras") << "a\r\nb" << "\"a\r\nb\"" << "a  b" << "\"a\r\nb\"";
    // A comma needs no quotes, since the separator is the semicolon.
    QTest::newRow("vírgula") << "a, b" << "\"a, b\"" << "a, b" << "a, b";
}

void TstArquivoCsv::campos()
{
    QFETCH(QString, texto);
    QFETCH(QString, aspas);
    QFETCH(QString, livre);
    QFETCH(QString, celula);
    QCOMPARE(ArquivoCsv::entreAspas(texto), aspas);
    QCOMPARE(ArquivoCsv::textoLivre(texto), livre);
    QCOMPARE(ArquivoCsv::celula(texto), celula);
    // A row of such cells keeps its width.
    QCOMPARE(ArquivoCsv::linhaDeCelulas({texto, texto}), celula + QLatin1Char(';') + celula);
}

// The three files the program writes today, byte for byte.
void TstArquivoCsv::gravar_data()
{
    QTest::addColumn<QByteArray>("fimDeLinha");
    QTest::addColumn<QByteArray>("codificacao");
    QTest::addColumn<QStringList>("campos");
    QTest::addColumn<QByteArray>("bytes");
    // The semicolon in the third field becomes a space next to the one already there, hence two
    // spaces before 500ml. In the expected bytes the letter a is written \x61, because a plain "a"
    // after \xa7 would be read as another digit of that escape.
    QTest::newRow("preco.csv") << QByteArray("\r\n") << QByteArray("UTF-8")
                               << QStringList{"7", ArquivoCsv::entreAspas("1\"2"),
                                              ArquivoCsv::textoLivre("Açaí; 500ml"), "12.50"}
                               << QByteArray("7;\"1\"\"2\";A\xc3\xa7\x61\xc3\xad  500ml;12.50\r\n");
    // In Windows-1252 the letter ã is the single byte E3, where UTF-8 takes two.
    QTest::newRow("balança") << QByteArray("\r\n") << QByteArray("Windows-1252")
                             << QStringList{"01001000012000115003Pão de queijo"}
                             << QByteArray("01001000012000115003P\xe3o de queijo\r\n");
    QTest::newRow("precoentrega.csv") << QByteArray("\n") << QByteArray("UTF-8")
                                      << QStringList{"15", ArquivoCsv::entreAspas("Jardim São Luís"),
                                                     "Vila", "-1.00", "0.00"}
                                      << QByteArray("15;\"Jardim S\xc3\xa3o Lu\xc3\xads\";Vila;-1.00;0.00\n");
}

void TstArquivoCsv::gravar()
{
    QFETCH(QByteArray, fimDeLinha);
    QFETCH(QByteArray, codificacao);
    QFETCH(QStringList, campos);
    QFETCH(QByteArray, bytes);
    ArquivoCsv::Formato formato;
    formato.fimDeLinha = fimDeLinha;
    formato.codificacao = codificacao;
    QTemporaryDir pasta;
    QVERIFY(pasta.isValid());
    const QString caminho = pasta.filePath(QStringLiteral("arquivo.csv"));
    const QString linha = ArquivoCsv::linha(campos, formato);
    QVERIFY(ArquivoCsv::gravar(caminho, {linha, linha}, formato));
    QCOMPARE(ler(caminho), bytes + bytes);
    // Rewritten whole, not appended.
    QVERIFY(ArquivoCsv::gravar(caminho, {linha}, formato));
    QCOMPARE(ler(caminho), bytes);
    // An empty list still succeeds and leaves a file of zero bytes, so old rows do not survive.
    QVERIFY(ArquivoCsv::gravar(caminho, {}, formato));
    QCOMPARE(ler(caminho), QByteArray());
}

void TstArquivoCsv::falhaDeixaArquivo()
{
    QTemporaryDir pasta;
    QVERIFY(pasta.isValid());
    const QString caminho = pasta.filePath(QStringLiteral("a.csv"));
    QVERIFY(ArquivoCsv::gravar(caminho, {QStringLiteral("antes")}));
    ArquivoCsv::Formato desconhecido;
    desconhecido.codificacao = "nada-disso";
    QString erro;
    // An unknown encoding must be noticed before the old contents are lost, and the message has to
    // name it.
    QVERIFY(!ArquivoCsv::gravar(caminho, {QStringLiteral("depois")}, desconhecido, &erro));
    QVERIFY(erro.contains(QLatin1String("nada-disso")));
    QCOMPARE(ler(caminho), QByteArray("antes\r\n"));
    // Cleared so that the next check on erro cannot pass with the message of the first failure.
    erro.clear();
    // The folder "nao" does not exist, and gravar() must fail instead of creating it.
    QVERIFY(!ArquivoCsv::gravar(pasta.filePath(QStringLiteral("nao/existe.csv")), {QStringLiteral("x")},
                                ArquivoCsv::Formato(), &erro));
    QVERIFY(!erro.isEmpty());
}

QTEST_GUILESS_MAIN(TstArquivoCsv)
#include "tst_arquivocsv.moc"
