/*
 * Checks, byte for byte, what the printer command builders add to a buffer for models 0 to 7 and
 * for HTML. The data functions turn a table of expected values into rows that carry the builder's
 * name as text; builders() passes that name to chamar(), which picks the function and fits the
 * arguments to its signature. Line wrapping in HTML and the complete free-text ticket have tests
 * of their own. Two globals affect the output, the column width and the ticket message, and have
 * to be put back between rows.
 */
#include "core/globais.h"
#include "printing/comandosimpressora.h"
#include "printing/gerenciadorimpressao.h"

#include <QtTest>

namespace {

// fromHex() skips characters that are not hex digits, so a text may have spaces between commands.
// Adjacent literals are joined by the compiler.
QByteArray hex(const char *texto)
{
    return QByteArray::fromHex(texto);
}

// Code of 47 characters: the barcode encodes it from the fourth character on.
const QString kCodigo = QStringLiteral("789ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefgh");
// kCodigo without its first three characters: 44 characters, 2c in hex, the length byte that
// several models expect.
const QByteArray kDados = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefgh";
const QString kQr = QStringLiteral("https://x.y/abc");   // 15 characters

// Calls a builder by name; `arg` is its extra argument where it has one.
QByteArray chamar(const QString &builder, const QString &arg, int modelo, QByteArray buffer,
                  bool html)
{
    using Simples = QByteArray (*)(int, QByteArray, bool);
    // Maps names to function pointers, so that a data row can hold a plain string. A new builder
    // with this signature needs an entry here before a row can name it.
    static const QHash<QString, Simples> simples = {
        {QStringLiteral("inicializarImpressora"), inicializarImpressora},
        {QStringLiteral("cortarPapel"), cortarPapel},
        {QStringLiteral("negritoLiga"), negritoLiga},
        {QStringLiteral("negritoDesliga"), negritoDesliga},
        {QStringLiteral("fonteGrande"), fonteGrande},
        {QStringLiteral("fonteNormal"), fonteNormal},
        {QStringLiteral("italicoLiga"), italicoLiga},
        {QStringLiteral("italicoDesliga"), italicoDesliga},
        {QStringLiteral("abrirGaveta"), abrirGaveta},
        {QStringLiteral("acionarBip"), acionarBip},
    };
    using Ligar = QByteArray (*)(int, QByteArray, bool, bool);
    static const QHash<QString, Ligar> ligar = {
        {QStringLiteral("alturaDupla"), alturaDupla},
        {QStringLiteral("alturaDuplaDaruma"), alturaDuplaDaruma},
        {QStringLiteral("larguraDuplaDaruma"), larguraDuplaDaruma},
    };
    if (simples.contains(builder))
        return simples.value(builder)(modelo, buffer, html);
    // For these builders the text "1" means on and any other text means off.
    if (ligar.contains(builder))
        return ligar.value(builder)(modelo, buffer, arg == QLatin1String("1"), html);
    if (builder == QLatin1String("modoEscPos"))
        return modoEscPos(buffer);
    if (builder == QLatin1String("alinhamento"))
        return alinhamento(modelo, buffer, arg.toInt(), html);
    if (builder == QLatin1String("avancarLinhas"))
        return avancarLinhas(modelo, arg.toInt(), buffer, html);
    if (builder == QLatin1String("imprimirLinha"))
        return imprimirLinha(arg, modelo, buffer, html);
    if (builder == QLatin1String("codigoBarras"))
        return codigoBarras(arg, modelo, buffer, html);
    if (builder == QLatin1String("qrCode"))
        return qrCode(arg, modelo, buffer, html);
    // qFatal() ends the program, so a misspelt name cannot pass as a builder that adds nothing.
    qFatal("builder desconhecido");
    return {};
}

// One row per model 0 to 7, then HTML mode (on model 6): `esperado` holds nine values.
void porModelo(const char *builder, const QString &arg, const QList<QByteArray> &esperado)
{
    // On a mismatch, QCOMPARE records the failure and leaves this helper before `esperado` is
    // indexed.
    QCOMPARE(esperado.size(), 9);
    // Index 8 is no printer model: it makes the HTML row, which passes model 6 with `html` set.
    // Names come out as "cortarPapel() modelo 3" or "cortarPapel() html".
    for (int modelo = 0; modelo <= 8; ++modelo) {
        const bool html = modelo == 8;
        QTest::addRow("%s(%s) %s", builder, qPrintable(arg),
                      html ? "html" : qPrintable(QStringLiteral("modelo %1").arg(modelo)))
            << QString::fromLatin1(builder) << arg << (html ? 6 : modelo) << html
            << esperado.at(modelo);
    }
}

} // namespace

class TestComandos : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each row and undoes the narrow widths that imprimirLinhaHtml() sets.
    void init() { gColunasPrtSistema = 255; }

    void builders_data();
    void builders();
    void imprimirLinhaHtml_data();
    void imprimirLinhaHtml();
    void textoLivre_data();
    void textoLivre();
};

void TestComandos::builders_data()
{
    QTest::addColumn<QString>("builder");
    QTest::addColumn<QString>("arg");
    QTest::addColumn<int>("modelo");
    QTest::addColumn<bool>("html");
    QTest::addColumn<QByteArray>("esperado");

    // An expected value of "nothing": the builder must return the buffer unchanged.
    const QByteArray nada;
    const QByteArray fim = hex("0a0d");
    const QByteArray gaveta = hex("1b70308c8c1b70318c8c");

    porModelo("inicializarImpressora", {},
              {hex("1b40"), hex("1b40"), hex("1b40"), hex("1df920311b40"), hex("1b40"),
               hex("1b40"), hex("1b40"), hex("1b40"), nada});
    porModelo("negritoLiga", {},
              {nada, hex("1b45"), hex("1b45"), hex("1b4501"), hex("1b4501"), hex("1b4501"),
               hex("1b4501"), nada, "<strong>"});
    porModelo("negritoDesliga", {},
              {nada, hex("1b46"), hex("1b46"), hex("1b4502"), hex("1b4502"), hex("1b4502"),
               hex("1b4502"), nada, "</strong>"});
    porModelo("fonteGrande", {},
              {nada, hex("0e"), hex("1b5d31"), hex("1b2130"), hex("1b2138"), hex("1b2130"),
               hex("1b2130"), nada, "<font size='4'>"});
    porModelo("fonteNormal", {},
              {nada, hex("14"), hex("1b5d30"), hex("1b2102"), hex("1b2102"), hex("1b2102"),
               hex("1b2102"), nada, "<font size='3'>"});
    porModelo("italicoLiga", {},
              {nada, hex("1b3401"), nada, nada, nada, nada, nada, nada, "<i>"});
    porModelo("italicoDesliga", {},
              {nada, hex("1b3400"), nada, nada, nada, nada, nada, nada, "</i>"});
    // Models 1, 3 and 6 take the argument as a digit character, so 2 becomes 32, while model 4
    // takes it as a plain byte, 02.
    porModelo("alinhamento", QStringLiteral("2"),
              {nada, hex("1b6a32"), nada, hex("1b6132"), hex("1b6102"), hex("1b6101"),
               hex("1b6132"), nada, nada});
    porModelo("alinhamento", QStringLiteral("0"),
              {nada, hex("1b6a30"), nada, hex("1b6130"), hex("1b6100"), hex("1b6101"),
               hex("1b6130"), nada, nada});
    // Models 1 and 4 send one command with the count as its last byte, 03 here. Models 2, 3, 5 and
    // 6 repeat the line end three times, and HTML repeats its break.
    porModelo("avancarLinhas", QStringLiteral("3"),
              {nada, hex("1b660103"), fim.repeated(3), fim.repeated(3), hex("1b6403"),
               fim.repeated(3), fim.repeated(3), nada, "<br><br><br>"});
    // With a count of zero, models 1 and 4 still send their command, with 00; the others add
    // nothing.
    porModelo("avancarLinhas", QStringLiteral("0"),
              {nada, hex("1b660100"), nada, nada, hex("1b6400"), nada, nada, nada, nada});
    // Some cuts feed paper first: model 1 starts with the bytes avancarLinhas gives it for one
    // line, model 4 with those for two lines, and model 3 with two line ends.
    porModelo("cortarPapel", {},
              {nada, hex("1b6601011b6d"), hex("11"), hex("0a0d0a0d1b69"), hex("1b64021b6d"),
               hex("1d5642ff"), hex("1b69"), nada, nada});
    porModelo("abrirGaveta", {},
              {nada, hex("1b70"), nada, gaveta, hex("100401"), gaveta, gaveta, nada, nada});
    porModelo("acionarBip", {},
              {nada, hex("07"), nada, hex("1b2841040001640001"),
               hex("1b420102"), nada, hex("1b284104003001030a"), nada, nada});
    porModelo("alturaDupla", QStringLiteral("1"),
              {nada, hex("1b2110"), nada, hex("1b2110"), nada, hex("1b2110"), hex("1b2110"),
               nada, nada});
    porModelo("alturaDupla", QStringLiteral("0"),
              {nada, hex("1b2100"), nada, hex("1b2100"), nada, hex("1b2100"), hex("1b2100"),
               nada, nada});
    // Unlike alturaDupla, the two Daruma builders add bytes for model 1 only.
    porModelo("alturaDuplaDaruma", QStringLiteral("1"),
              {nada, hex("1b2110"), nada, nada, nada, nada, nada, nada, nada});
    porModelo("larguraDuplaDaruma", QStringLiteral("1"),
              {nada, hex("1b2120"), nada, nada, nada, nada, nada, nada, nada});
    porModelo("larguraDuplaDaruma", QStringLiteral("0"),
              {nada, hex("1b2100"), nada, nada, nada, nada, nada, nada, nada});
    // Accents are dropped, so "ação" prints as "acao". Models 0 and 7, which get nothing from the
    // command builders, still get the text and its line end.
    const QByteArray acao = QByteArray("acao") + fim;
    porModelo("imprimirLinha", QStringLiteral("ação"),
              {acao, acao, acao, acao, acao, acao, acao, acao, "acao<br>"});
    // No text means no output at all, not even a line end.
    porModelo("imprimirLinha", QString(),
              {nada, nada, nada, nada, nada, nada, nada, nada, nada});

    // The byte before the data is its length where the model uses one. Models 2 and 3 send 2c, or
    // 44. Model 4 sends 2e, or 46, because the two bytes 7b42 count as well. Model 5 keeps 30
    // characters, 1e. Model 6 keeps 20 and adds "{A", giving 22, or 16 in hex. Model 1 has no
    // length and ends the data with 00.
    porModelo("codigoBarras", kCodigo,
              {nada,
               hex("1b660101" "1b6a31" "1b6205000001") + kDados + hex("00") + hex("1b6a30"),
               fim + hex("1b7c33500101" "2c") + kDados,
               fim + hex("1b6131" "1d7702" "1d6864" "1d6b49" "2c") + kDados + hex("1b6130"),
               hex("1b6401" "1b6101" "1d7702" "1d6864" "1d6b49" "2e" "7b42") + kDados
                   + hex("1b6100"),
               fim + hex("1b6101" "1d6850" "1d7701" "1d4802" "1d6b48" "1e") + kDados.left(30)
                   + hex("1b6101"),
               fim + hex("1b6131" "1d7702" "1d6864" "1d4802" "1d6b49" "16") + "{A"
                   + kDados.left(20) + hex("1b6130"),
               nada, nada});

    const QByteArray qr = kQr.toUtf8();
    // Models 3, 4 and 6 share this sequence and differ only in the opening, one correction byte
    // and the closing alignment. The length 1200 is low byte first: 18, made of the 15 bytes of
    // text and the three bytes 315030 before it.
    const auto escPosQr = [&](const char *inicio, const char *correcao, const char *fimAlinha) {
        return hex(inicio) + hex("1d286b040031413200" "1d286b0300314302" "1d286b03003145")
            + hex(correcao) + hex("1d286b1200315030") + qr + hex("1d286b0300315130")
            + hex(fimAlinha);
    };
    // Model 1 counts two bytes besides the text: 15 plus 2 is 17, sent as 1100, low byte first.
    porModelo("qrCode", kQr,
              {nada, hex("1b660101" "1b6a31" "1b81" "1100" "044d") + qr + hex("1b6a30"), fim,
               escPosQr("0a0d1b6131", "30", "1b6130"), escPosQr("1b64011b6101", "33", "1b6100"),
               fim + hex("1b6101") + hex("1b6101"), escPosQr("0a0d1b6131", "31", "1b6130"), nada,
               nada});

    // Module size 5 up to 11 characters; length bytes count UTF-8 bytes.
    QTest::newRow("qrCode 11 caracteres modelo 6")
        << "qrCode" << "abcdefghijk" << 6 << false
        << hex("0a0d1b6131" "1d286b040031413200" "1d286b0300314305" "1d286b0300314531"
               "1d286b0e00315030") + "abcdefghijk" + hex("1d286b0300315130" "1b6130");
    // 12 characters plus 2 give 14, sent as 0e00.
    QTest::newRow("qrCode 12 caracteres modelo 1")
        << "qrCode" << "abcdefghijkl" << 1 << false
        << hex("1b660101" "1b6a31" "1b810e00044d") + "abcdefghijkl" + hex("1b6a30");
    // Four characters but six bytes in UTF-8, so the length is 6 plus 2, or 08. Counting
    // characters would give 06 and cut the text short.
    QTest::newRow("qrCode acentos modelo 1")
        << "qrCode" << "ação" << 1 << false
        << hex("1b660101" "1b6a31" "1b810800044d") + QString("ação").toUtf8() + hex("1b6a30");
    // The first three characters are skipped as in kCodigo, leaving "ação": six UTF-8 bytes,
    // length 06. The accents stay here, unlike in imprimirLinha.
    QTest::newRow("codigoBarras acentos modelo 3")
        << "codigoBarras" << "000ação" << 3 << false
        << hex("0a0d1b6131" "1d7702" "1d6864" "1d6b49" "06") + QString("ação").toUtf8()
               + hex("1b6130");
    // This builder takes only the buffer, so one row is enough and the model and HTML values go
    // unused. Its bytes are the ones that open model 3's inicializarImpressora.
    QTest::newRow("modoEscPos") << "modoEscPos" << QString() << 0 << false << hex("1df92031");
}

void TestComandos::builders()
{
    QFETCH(QString, builder);
    QFETCH(QString, arg);
    QFETCH(int, modelo);
    QFETCH(bool, html);
    QFETCH(QByteArray, esperado);

    // Builders append: what was in the buffer stays in front.
    const QByteArray antes = "X";
    // Compared as spaced hex, so that a failure shows readable bytes instead of control
    // characters.
    QCOMPARE(chamar(builder, arg, modelo, antes, html).toHex(' '), (antes + esperado).toHex(' '));
}

void TestComandos::imprimirLinhaHtml_data()
{
    QTest::addColumn<int>("largura");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QByteArray>("esperado");

    // 25 characters at width 10 split into 10, 10 and 5.
    QTest::newRow("25 caracteres em 10") << 10 << "abcdefghijklmnopqrstuvwxy"
                                         << QByteArray("abcdefghij<br>klmnopqrst<br>uvwxy<br>");
    // An exact multiple of the width must not leave an empty line at the end.
    QTest::newRow("20 caracteres em 10") << 10 << "abcdefghijklmnopqrst"
                                         << QByteArray("abcdefghij<br>klmnopqrst<br>");
    // A width of zero or less turns wrapping off instead of looping or cutting the text.
    QTest::newRow("largura 0") << 0 << "abcdefghij" << QByteArray("abcdefghij<br>");
    QTest::newRow("largura negativa") << -1 << "abcdefghij" << QByteArray("abcdefghij<br>");
    // The markup is escaped so that it shows as typed, and the accent is dropped as on the
    // printers.
    QTest::newRow("marcação vira texto")
        << 255 << "<b>Zé & Cia</b>" << QByteArray("&lt;b&gt;Ze &amp; Cia&lt;/b&gt;<br>");
    // Breaks count the typed characters, not the escapes.
    QTest::newRow("quebra antes do escape") << 3 << "a<bcd" << QByteArray("a&lt;b<br>cd<br>");
}

void TestComandos::imprimirLinhaHtml()
{
    QFETCH(int, largura);
    QFETCH(QString, texto);
    QFETCH(QByteArray, esperado);

    // The builder reads the width from this global, so it has to be set before the call.
    gColunasPrtSistema = largura;
    QCOMPARE(imprimirLinha(texto, 0, QByteArray("X"), true), QByteArray("X") + esperado);
}

void TestComandos::textoLivre_data()
{
    QTest::addColumn<int>("modelo");
    QTest::addColumn<bool>("html");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QByteArray>("esperado");

    // Raw printers get the text as typed, accents included; the store's own
    // message (when it has one) closes it, centred.
    QTest::newRow("Bematech") << 3 << false << "Volte sempre"
        << QString("Sangria <caixa> & ção\nR$ 5").toUtf8() + hex("1b6131") + "Volte sempre\r\n"
               + hex("1b6130") + "\r\n\r\n" + hex("0a0d0a0d1b69");
    // With no message, the commands that centre and restore the alignment are still sent, with
    // nothing between them. The final bytes are model 1's cortarPapel.
    QTest::newRow("Daruma sem mensagem") << 1 << false << ""
        << QString("Sangria <caixa> & ção\nR$ 5").toUtf8() + hex("1b6a31 1b6a30") + "\r\n\r\n"
               + hex("1b6601011b6d");
    // Line breaks in the typed text become <br> and markup is escaped, but accents stay, unlike in
    // imprimirLinha.
    QTest::newRow("html") << 0 << true << "Volte sempre"
        << QString("Sangria &lt;caixa&gt; &amp; ção<br>R$ 5<br>").toUtf8() + "Volte sempre<br><br><br>";
    // Only the message is missing here; the two closing breaks remain.
    QTest::newRow("html sem mensagem") << 0 << true << ""
        << QString("Sangria &lt;caixa&gt; &amp; ção<br>R$ 5<br>").toUtf8() + "<br><br>";
}

void TestComandos::textoLivre()
{
    QFETCH(int, modelo);
    QFETCH(bool, html);
    QFETCH(QString, mensagem);
    QFETCH(QByteArray, esperado);

    gMensagemTicket = mensagem;
    const QByteArray saida = montarTextoLivre(QStringLiteral("Sangria <caixa> & ção\nR$ 5"), modelo, html);
    // Cleared before the comparison, because a failing QCOMPARE leaves the function at once and
    // would carry the message over to later rows.
    gMensagemTicket.clear();
    QCOMPARE(saida, esperado);
}

// The builders only make bytes, so the program runs without a GUI application or a display.
QTEST_GUILESS_MAIN(TestComandos)
#include "tst_comandos.moc"
