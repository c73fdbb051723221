/*
 * Pins down the exact results of the text and number helpers: accents, rounding, bit flags, masks
 * for documents and phones, check digits and lists. Most tests are a table of inputs and expected
 * results, with a test function that makes one call or two per row. The helpers are plain
 * functions and the tests share no state, so their order does not matter. Edge rows record what
 * callers get today, so a changed expectation means changed behaviour for them.
 */
#include "core/texto.h"

#include <QTest>

class TstTexto : public QObject
{
    Q_OBJECT
private slots:
    void acentos_data();
    void acentos();
    void comparacao_data();
    void comparacao();
    void numeroDigitado_data();
    void numeroDigitado();
    void textosDeValor();
    void semZeros_data();
    void semZeros();
    void arredondamento_data();
    void arredondamento();
    void arredondamentoMeio_data();
    void arredondamentoMeio();
    void numeroDoPedido_data();
    void numeroDoPedido();
    void bits();
    void filtros_data();
    void filtros();
    void url_data();
    void url();
    void linhaEAspas();
    void cpfCnpjFormatado_data();
    void cpfCnpjFormatado();
    void telefone_data();
    void telefone();
    void cep_data();
    void cep();
    void cpf_data();
    void cpf();
    void cnpj_data();
    void cnpj();
    void email_data();
    void email();
    void alinhamento_data();
    void alinhamento();
    void campos();
    void semCodigo_data();
    void semCodigo();
};

void TstTexto::acentos_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("esperado");
    // Vowels keep their case, but a capital Ç becomes a small c, so "AÇÃO" gives "AcAO".
    QTest::newRow("cedilha minuscula no maiusculo") << "AÇÃO" << "AcAO";
    QTest::newRow("todas maiusculas") << "ÁÀÂÃ ÉÈÊẼ ÍÌÎĨ ÓÒÔÕ ÚÙÛŨ" << "AAAA EEEE IIII OOOO UUUU";
    QTest::newRow("todas minusculas") << "áàâã éèêẽ íìîĩ óòõô úùũû ç" << "aaaa eeee iiii oooo uuuu c";
    // Acute, grave, circumflex and tilde are taken off the vowels; the diaeresis and the Ñ stay.
    QTest::newRow("outros ficam") << "Ñandú über Ëa" << "Ñandu über Ëa";
    QTest::newRow("vazio") << "" << "";
}

void TstTexto::acentos()
{
    QFETCH(QString, texto);
    QFETCH(QString, esperado);
    QCOMPARE(removerAcentos(texto), esperado);
}

void TstTexto::comparacao_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("iguais");
    QTest::newRow("sao paulo") << "São Paulo" << "SAO PAULO" << true;
    // Agrees with the accent table when capitals are made first: "ação" becomes "AÇÃO", then
    // "AcAO", which is not "ACAO".
    QTest::newRow("cedilha vira c minusculo") << "ação" << "ACAO" << false;
    QTest::newRow("diferentes") << "Rua A" << "Rua B" << false;
}

void TstTexto::comparacao()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, iguais);
    QCOMPARE(textosIguais(a, b), iguais);
}

void TstTexto::numeroDigitado_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("esperado");
    QTest::addColumn<bool>("valido");
    QTest::newRow("virgula") << "12,5" << "12.5" << true;
    // The comma becomes a point and existing points stay, so "1.234,56" ends up with two points
    // and is refused. A thousands separator must therefore be removed beforehand.
    QTest::newRow("dois pontos") << "1.234,56" << "1.234.56" << false;
    // A refused text is still returned; only the flag tells the caller that it is no number.
    QTest::newRow("letra") << "12a" << "12a" << false;
    QTest::newRow("letra acentuada") << "1é" << "1é" << false;
    QTest::newRow("negativo") << "-3" << "-3" << true;
    // Symbols and blanks pass and are not removed, so a valid flag does not mean that the text
    // converts to a number as it stands. Empty text is valid too.
    QTest::newRow("simbolos e brancos") << " 5 % " << " 5 % " << true;
    QTest::newRow("vazio") << "" << "" << true;
}

void TstTexto::numeroDigitado()
{
    QFETCH(QString, texto);
    QFETCH(QString, esperado);
    QFETCH(bool, valido);
    // Starts as the opposite of the expected value, so the row passes only if validarNumero writes
    // the flag.
    bool ok = !valido;
    QCOMPARE(validarNumero(&ok, texto), esperado);
    QCOMPARE(ok, valido);
}

void TstTexto::textosDeValor()
{
    // Two decimals, a point whatever the locale of the expected text, and no thousands separator.
    QCOMPARE(valorTexto(1234.5), QStringLiteral("1234.50"));
    QCOMPARE(valorTexto(0.1), QStringLiteral("0.10"));
    QCOMPARE(numeroTexto(2.5, 3), QStringLiteral("2.500"));
    QCOMPARE(numeroTexto(1234.5678, 1), QStringLiteral("1234.6"));
}

void TstTexto::semZeros_data()
{
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("um zero") << "12.50" << "12.5";
    // When all decimals are zeros the point goes as well, leaving "12" and not "12.".
    QTest::newRow("só zeros") << "12.000" << "12";
    QTest::newRow("dezenas com casas") << "100.00" << "100";
    QTest::newRow("sem zeros") << "0.125" << "0.125";
    QTest::newRow("negativo") << "-0.10" << "-0.1";
    // The integer's own zeros stay.
    QTest::newRow("sem ponto") << "100" << "100";
}

void TstTexto::semZeros()
{
    QFETCH(QString, numero);
    QFETCH(QString, esperado);
    QCOMPARE(semZerosFinais(numero), esperado);
}

void TstTexto::arredondamento_data()
{
    QTest::addColumn<int>("inteiro");
    QTest::addColumn<double>("valor");
    QTest::addColumn<double>("esperado");
    // With 0 as first argument the value goes up to the next half: 2.2 gives 2.5 and 2.6 gives
    // 3.0. With 1 it goes up to the next whole number, so 2.01 gives 3.0. Exact steps stay where
    // they are.
    QTest::newRow("meio: abaixo sobe ao meio") << 0 << 2.2 << 2.5;
    QTest::newRow("meio: meio fica") << 0 << 2.5 << 2.5;
    QTest::newRow("meio: acima sobe ao inteiro") << 0 << 2.6 << 3.0;
    QTest::newRow("meio: inteiro fica") << 0 << 4.0 << 4.0;
    QTest::newRow("meio: zero") << 0 << 0.0 << 0.0;
    QTest::newRow("inteiro: qualquer fracao sobe") << 1 << 2.01 << 3.0;
    QTest::newRow("inteiro: inteiro fica") << 1 << 4.0 << 4.0;
    QTest::newRow("inteiro: meio sobe") << 1 << 2.5 << 3.0;
}

void TstTexto::arredondamento()
{
    QFETCH(int, inteiro);
    QFETCH(double, valor);
    QFETCH(double, esperado);
    // QCOMPARE allows doubles a tiny relative difference, so the last bits of a result don't
    // matter.
    QCOMPARE(arredondarAcima(inteiro, valor), esperado);
}

void TstTexto::arredondamentoMeio_data()
{
    QTest::addColumn<double>("valor");
    QTest::addColumn<bool>("paraMeio");
    QTest::addColumn<double>("esperado");
    // Without paraMeio the value is rounded to one decimal, and a tie moves away from zero on both
    // sides: 2.25 gives 2.3 and -2.25 gives -2.3.
    QTest::newRow("uma casa") << 2.25 << false << 2.3;
    QTest::newRow("uma casa negativo") << -2.25 << false << -2.3;
    QTest::newRow("abaixo de um quarto") << 3.2 << true << 3.0;
    QTest::newRow("um quarto") << 3.25 << true << 3.5;
    // From 3.25 to 3.75, both ends included, the result is 3.5. Doubling, rounding and halving
    // would not do: 3.75 * 2 = 7.5 rounds to 8 and gives 4.0.
    QTest::newRow("tres quartos") << 3.75 << true << 3.5;
    QTest::newRow("acima de tres quartos") << 3.8 << true << 4.0;
}

void TstTexto::arredondamentoMeio()
{
    QFETCH(double, valor);
    QFETCH(bool, paraMeio);
    QFETCH(double, esperado);
    QCOMPARE(arredondarMeio(valor, paraMeio), esperado);
}

void TstTexto::numeroDoPedido_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("numero");
    QTest::newRow("1000") << 1000 << 1000;
    // Order numbers run from 1 to 1000 and start over: the last three digits of the id count, but
    // 000 becomes 1000. So 2000 gives 1000, 1001 gives 1 and 123456 gives 456.
    QTest::newRow("2000") << 2000 << 1000;
    QTest::newRow("1001") << 1001 << 1;
    QTest::newRow("999") << 999 << 999;
    QTest::newRow("123456") << 123456 << 456;
}

void TstTexto::numeroDoPedido()
{
    QFETCH(int, id);
    QFETCH(int, numero);
    QCOMPARE(numeroPedido(id), numero);
}

void TstTexto::bits()
{
    // The arguments are flag, bit and current value, in that order: flag 1 sets 4 in 3, which
    // gives 7.
    QCOMPARE(ligarBit(1, 4, 3), 7);
    // Flag 0 clears the bit: 7 without 2 is 5. Clearing a bit that is not set, as in the next
    // line, leaves the value alone.
    QCOMPARE(ligarBit(0, 2, 7), 5);
    QCOMPARE(ligarBit(0, 8, 7), 7);
    QCOMPARE(ligarBit(2, 64, 0), 64);   // any non-zero flag sets
    QCOMPARE(setarBit(1, 32, 1), 33);
    QCOMPARE(setarBit(0, 1, 33), 32);
}

void TstTexto::filtros_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("numeros");
    QTest::addColumn<QString>("latin1");
    QTest::newRow("telefone") << "(11) 98765-4321" << "11987654321" << "(11) 98765-4321";
    // somenteNumeros lets characters above code 126 through, so its result is not sure to be
    // digits only. somenteLatin1 keeps the é and drops the €, which Latin-1 does not have.
    QTest::newRow("acima de 126 fica") << "1é€2" << "1é€2" << "1é2";
    QTest::newRow("letras saem") << "abc1Z" << "1" << "abc1Z";
}

void TstTexto::filtros()
{
    QFETCH(QString, texto);
    QFETCH(QString, numeros);
    QFETCH(QString, latin1);
    QCOMPARE(somenteNumeros(texto), numeros);
    QCOMPARE(somenteLatin1(texto), latin1);
}

void TstTexto::url_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("codificado");
    QTest::newRow("vazio") << "" << "";
    QTest::newRow("livres") << "aZ09-._~" << "aZ09-._~";
    // Each UTF-8 byte is escaped on its own, so ã becomes the two codes C3 and A3; a blank becomes
    // %20, not a plus sign.
    QTest::newRow("branco e acento") << "pão de ló" << "p%C3%A3o%20de%20l%C3%B3";
    QTest::newRow("reservados") << "a&b=c/d?" << "a%26b%3Dc%2Fd%3F";
}

void TstTexto::url()
{
    QFETCH(QString, texto);
    QFETCH(QString, codificado);
    QCOMPARE(codificarUrl(texto), codificado);
}

void TstTexto::linhaEAspas()
{
    // The line is sent as UTF-8, ç being the two bytes C3 A7, and ends in carriage return and line
    // feed; an empty text still gives the line end.
    QCOMPARE(linhaImpressao(QStringLiteral("Mesa ç")), QByteArray("Mesa \xc3\xa7\r\n"));
    QCOMPARE(linhaImpressao(QString()), QByteArray("\r\n"));
    // Besides adding the quotes, aspasTexto replaces a backslash with ç.
    QCOMPARE(aspasTexto(QStringLiteral("a\\b")), QStringLiteral("\"açb\""));
}

void TstTexto::cpfCnpjFormatado_data()
{
    QTest::addColumn<QString>("digitos");
    QTest::addColumn<bool>("ehCpf");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("cpf") << "12345678909" << true << "123.456.789-09";
    QTest::newRow("cnpj") << "11222333000181" << false << "11.222.333/0001-81";
    // The mask is applied only when the length fits the flag, 11 digits for a CPF and 14 for a
    // CNPJ; otherwise the digits come back as they were.
    QTest::newRow("cpf com 10 digitos") << "1234567890" << true << "1234567890";
    QTest::newRow("cnpj com flag de cpf") << "11222333000181" << true << "11222333000181";
    QTest::newRow("cpf com flag de cnpj") << "12345678909" << false << "12345678909";
}

void TstTexto::cpfCnpjFormatado()
{
    QFETCH(QString, digitos);
    QFETCH(bool, ehCpf);
    QFETCH(QString, esperado);
    QCOMPARE(formatarCpfCnpj(digitos, ehCpf), esperado);
}

void TstTexto::telefone_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("esperado");
    // The digits are taken from the right: four after the dash, four before it, then a ninth digit
    // set off by a point, and the area code in parentheses.
    QTest::newRow("celular com ddd") << "(11) 98765-4321" << "(11)9.8765-4321";
    QTest::newRow("fixo com ddd") << "1133334444" << "(11)3333-4444";
    QTest::newRow("fixo") << "33334444" << "3333-4444";
    QTest::newRow("celular sem ddd") << "987654321" << "9.8765-4321";
    // With 13 digits the parentheses appear but stay empty: neither country code nor area code is
    // shown.
    QTest::newRow("com ddi") << "5511987654321" << "()9.8765-4321";
    QTest::newRow("seis digitos") << "123456" << "12-3456";
    // Short input is not refused. The groups that get no digits stay empty, so four digits give
    // "-1234" and empty text gives a lone dash.
    QTest::newRow("quatro digitos") << "1234" << "-1234";
    QTest::newRow("vazio") << "" << "-";
    QTest::newRow("brancos em volta") << "  3333 4444 " << "3333-4444";
}

void TstTexto::telefone()
{
    QFETCH(QString, texto);
    QFETCH(QString, esperado);
    QCOMPARE(formatarTelefone(texto), esperado);
}

void TstTexto::cep_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("oito digitos") << "01310100" << "01310-100";
    // The part before the dash is filled with blanks to five places: "013" gets two.
    QTest::newRow("curto") << "013" << "013  -";
    QTest::newRow("cinco") << "01310" << "01310-";
}

void TstTexto::cep()
{
    QFETCH(QString, texto);
    QFETCH(QString, esperado);
    QCOMPARE(formatarCep(texto), esperado);
}

void TstTexto::cpf_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("valido");
    // An empty or blank field counts as valid, so a caller that requires the number must check for
    // that itself.
    QTest::newRow("vazio") << "" << true;
    QTest::newRow("brancos") << "   " << true;
    // First digit: weights 10 down to 2 over 123456789 sum to 210, remainder 1 by 11, and 11 - 1 =
    // 10 counts as 0. Second: weights 11 down to 2, with that 0 included, sum to 255, remainder 2,
    // so 11 - 2 = 9.
    QTest::newRow("valido") << "12345678909" << true;
    QTest::newRow("primeiro digito errado") << "12345678919" << false;
    QTest::newRow("segundo digito errado") << "12345678908" << false;
    // Punctuation is not stripped here; the caller must pass digits only.
    QTest::newRow("com pontuacao") << "123.456.789-09" << false;
    QTest::newRow("outro valido") << "52998224725" << true;
    QTest::newRow("zeros a esquerda") << "191" << true;   // 000.000.001-91
    // Equal digits satisfy the sums: the first is 54, remainder 10, which gives 1, and the second
    // is 65, again remainder 10. No extra rule turns them away.
    QTest::newRow("repetido passa") << "11111111111" << true;
}

void TstTexto::cpf()
{
    QFETCH(QString, texto);
    QFETCH(bool, valido);
    QCOMPARE(validarCpf(texto), valido);
}

void TstTexto::cnpj_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("valido");
    QTest::newRow("vazio") << "" << true;
    // Weights 5 to 2, then 9 to 2, over the first twelve digits sum to 102, remainder 3 by 11, so
    // the first digit is 11 - 3 = 8. With it, weights 6 to 2 and 9 to 2 sum to 120, remainder 10,
    // which gives 1.
    QTest::newRow("valido") << "11222333000181" << true;
    QTest::newRow("primeiro digito errado") << "11222333000191" << false;
    QTest::newRow("segundo digito errado") << "11222333000182" << false;
    QTest::newRow("outro valido") << "45997418000153" << true;
    QTest::newRow("com pontuacao") << "11.222.333/0001-81" << false;
}

void TstTexto::cnpj()
{
    QFETCH(QString, texto);
    QFETCH(bool, valido);
    QCOMPARE(validarCnpj(texto), valido);
}

void TstTexto::email_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("valido");
    QTest::newRow("com br") << "contador@escritorio.com.br" << true;
    QTest::newRow("maiusculas") << "Fulano.Silva@Exemplo.COM" << true;
    // The length of the last label is limited: "com" and "br" pass, the six letters of "museum" do
    // not.
    QTest::newRow("ultimo rotulo longo") << "a@b.museum" << false;
    // Blanks are not trimmed, so the caller has to do it. Empty text is refused too, unlike in the
    // CPF and CNPJ checks.
    QTest::newRow("brancos em volta") << " a@b.com " << false;
    QTest::newRow("sem arroba") << "ab.com" << false;
    QTest::newRow("vazio") << "" << false;
}

void TstTexto::email()
{
    QFETCH(QString, texto);
    QFETCH(bool, valido);
    QCOMPARE(validarEmail(texto), valido);
}

void TstTexto::alinhamento_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("base");
    QTest::addColumn<int>("largura");
    QTest::addColumn<QString>("esperado");
    // The base stands on the left and the text ends at the given width: 20 - 5 - 7 leaves 8 blanks
    // between them.
    QTest::newRow("total") << "R$ 5,00" << "Total" << 20 << "Total        R$ 5,00";
    // Here 13 + 11 = 24 is more than 20, so the two are joined without a blank and the line grows
    // beyond the width.
    QTest::newRow("texto longo nao corta") << "R$ 1.000,00" << "Total a pagar" << 20
                                           << "Total a pagarR$ 1.000,00";
    QTest::newRow("base maior que largura") << "X" << "ABCDEF" << 4 << "ABCDEFX";
}

void TstTexto::alinhamento()
{
    QFETCH(QString, texto);
    QFETCH(QString, base);
    QFETCH(int, largura);
    QFETCH(QString, esperado);
    QCOMPARE(alinharDireita(texto, base, largura), esperado);
}

void TstTexto::campos()
{
    const QStringList lista{QStringLiteral("a"), QStringLiteral("b")};
    QCOMPARE(campoLista(1, lista), QStringLiteral("b"));
    // An index outside the list, past the end or negative, gives empty text.
    QCOMPARE(campoLista(2, lista), QString());
    QCOMPARE(campoLista(-1, lista), QString());
    QCOMPARE(textoSe(1, QStringLiteral("x")), QStringLiteral("x"));
    QCOMPARE(textoSe(0, QStringLiteral("x")), QString());
    QCOMPARE(segundoCampo(QStringLiteral("host:print:x")), QStringLiteral("print"));
    // The empty field between the two colons counts as the second one; it is not skipped in favour
    // of "x".
    QCOMPARE(segundoCampo(QStringLiteral("host::x")), QString());
    QCOMPARE(segundoCampo(QStringLiteral("host")), QString());
    QVERIFY(segundosCamposDiferentes(QStringLiteral("a:1"), QStringLiteral("b:2")));
    // Two texts differ only when both have a non-empty second field. A missing one, as here, or an
    // empty one, as in "a:", is never reported as a difference.
    QVERIFY(!segundosCamposDiferentes(QStringLiteral("a:1"), QStringLiteral("b")));
    QVERIFY(!segundosCamposDiferentes(QStringLiteral("a:1"), QStringLiteral("b:1")));
    QVERIFY(!segundosCamposDiferentes(QStringLiteral("a:"), QStringLiteral("b:1")));
}

void TstTexto::semCodigo_data()
{
    QTest::addColumn<QStringList>("nomes");
    QTest::addColumn<QStringList>("codigos");
    QTest::addColumn<QString>("esperado");
    // Names without a code are joined with ", ", and a line break follows the name at index 0 and
    // at index 10.
    QTest::newRow("todos sem codigo") << QStringList{"A", "B", "C"} << QStringList{"", "", ""}
                                      << "A\n, B, C";
    // The break goes by the place in the full list, not in the result: B comes out first but has
    // index 1, so none follows it.
    QTest::newRow("primeiro com codigo") << QStringList{"A", "B", "C"}
                                         << QStringList{"1", "", ""} << "B, C";
    QTest::newRow("nenhum") << QStringList{"A"} << QStringList{"1"} << "";
    QStringList doze;
    QStringList semCodigos;
    for (int i = 0; i < 12; ++i) {
        // Gives the names "a" to "l", so "k" is the one at index 10.
        doze << QString(QChar('a' + i));
        semCodigos << QString();
    }
    QTest::newRow("quebra no indice 10") << doze << semCodigos
                                         << "a\n, b, c, d, e, f, g, h, i, j, k\n, l";
    // A name beyond the end of the code list counts as having no code.
    QTest::newRow("codigos curtos") << QStringList{"A", "B"} << QStringList{"1"} << "B";
}

void TstTexto::semCodigo()
{
    QFETCH(QStringList, nomes);
    QFETCH(QStringList, codigos);
    QFETCH(QString, esperado);
    QCOMPARE(listarSemCodigo(nomes, codigos), esperado);
}

// These helpers are called directly and need no application object.
QTEST_APPLESS_MAIN(TstTexto)
#include "tst_texto.moc"
