/*
 * Exercises the money helpers: turning a double into text for several kinds of output, reading
 * text back into a number, and adding amounts without drifting from the exact cents. Most tests
 * come in pairs, where a _data slot fills a table and the slot of the same name runs once per row,
 * fetching the columns by name, so names and types must agree on both sides. Tests share no state
 * and can run alone. The reading tests preset the flag to the opposite of what they expect, which
 * proves that the reader really writes it.
 */
#include "core/dinheiro.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRandomGenerator>
#include <QTest>

class TstDinheiro : public QObject
{
    Q_OBJECT
private slots:
    void texto_data();
    void texto();
    void formatos_data();
    void formatos();
    void ifood();
    void leitura_data();
    void leitura();
    void tresCasas_data();
    void tresCasas();
    void decimal_data();
    void decimal();
    void decimalArquivo_data();
    void decimalArquivo();
    void somas_data();
    void somas();
    void comparacao();
};

void TstDinheiro::texto_data()
{
    QTest::addColumn<double>("valor");
    QTest::addColumn<QString>("simbolo");
    QTest::addColumn<QString>("texto");
    QTest::newRow("inteiro") << 12.0 << "" << "12.00";
    QTest::newRow("milhar sem separador") << 1234.5 << "" << "1234.50";
    QTest::newRow("negativo") << -90.0 << "" << "-90.00";
    // Rounds to zero, and the minus sign has to go with it: "0.00", not "-0.00".
    QTest::newRow("resto negativo mínimo") << -0.001 << "" << "0.00";
    // The nearest double to 2.675 lies slightly below it, so plain two-place formatting would
    // print 2.67. The half cent has to be recognised and rounded up.
    QTest::newRow("meio centavo acima") << 2.675 << "" << "2.68";
    // 0.1 + 0.2 is stored as 0.30000000000000004; the residue must not reach the text.
    QTest::newRow("soma de décimos") << 0.1 + 0.2 << "" << "0.30";
    // The symbol is put in front exactly as given, so the space belongs to the argument; the next
    // row has none and gets none.
    QTest::newRow("com R$ e espaço") << 9.9 << "R$ " << "R$ 9.90";
    QTest::newRow("com R$ colado") << 100.0 << "R$" << "R$100.00";
}

void TstDinheiro::texto()
{
    QFETCH(double, valor);
    QFETCH(QString, simbolo);
    QFETCH(QString, texto);
    QCOMPARE(dinheiro(valor, simbolo), texto);
}

// The files' and peers' forms. "cfe" takes the number already scaled; a
// locale name formats as a list's money column.
void TstDinheiro::formatos_data()
{
    QTest::addColumn<QString>("formato");
    QTest::addColumn<double>("valor");
    QTest::addColumn<int>("casas");
    QTest::addColumn<QString>("texto");
    QTest::newRow("csv") << "csv" << 1234.5 << 2 << "1234.50";
    QTest::newRow("csv milhões") << "csv" << 12345678.9 << 2 << "12345678.90";
    QTest::newRow("csv meio centavo") << "csv" << 2.675 << 2 << "2.68";
    QTest::newRow("csv negativo") << "csv" << -3.5 << 2 << "-3.50";
    QTest::newRow("csv resto negativo") << "csv" << -0.001 << 2 << "0.00";
    QTest::newRow("csv uma casa") << "csv" << 2.45 << 1 << "2.5";
    // With zero places the half still rounds up, and no decimal point is left behind.
    QTest::newRow("csv sem casas") << "csv" << 7.5 << 0 << "8";
    QTest::newRow("curto meio") << "curto" << 12.5 << 2 << "12.5";
    QTest::newRow("curto inteiro") << "curto" << 12.0 << 2 << "12";
    QTest::newRow("curto zero") << "curto" << 0.0 << 2 << "0";
    QTest::newRow("curto dezenas") << "curto" << 100.0 << 2 << "100";
    // Six significant digits would drop the cents.
    QTest::newRow("curto com centavos") << "curto" << 12345.67 << 2 << "12345.67";
    // Formatting with six significant digits would switch to an exponent here, 1e+06.
    QTest::newRow("curto milhão") << "curto" << 1000000.0 << 2 << "1000000";
    QTest::newRow("curto negativo") << "curto" << -0.1 << 2 << "-0.1";
    // 0.125 is exact in binary, so this is a true tie: rounding to the even digit would give 0.12,
    // while the half going up gives 0.13.
    QTest::newRow("curto terceira casa") << "curto" << 0.125 << 2 << "0.13";
    QTest::newRow("online") << "online" << 1234.5 << 2 << "1234.50";
    QTest::newRow("online soma de décimos") << "online" << 0.1 + 0.2 << 2 << "0.30";
    QTest::newRow("online resto negativo") << "online" << -0.001 << 2 << "0.00";
    // The value counts units of the last place: 1050 with 2 places is 10.50, and 25000 with 4
    // places is 2.5000.
    QTest::newRow("cfe centavos") << "cfe" << 1050.0 << 2 << "10.50";
    // The integer part is zero, so a sign taken from -5 / 100 in integer division would be lost;
    // it has to survive on its own.
    QTest::newRow("cfe negativo") << "cfe" << -5.0 << 2 << "-0.05";
    QTest::newRow("cfe quatro casas") << "cfe" << 25000.0 << 4 << "2.5000";
    QTest::newRow("cfe zero") << "cfe" << 0.0 << 2 << "0.00";
    QTest::newRow("cfe sem casas") << "cfe" << 7.0 << 0 << "7";
    // pt_BR groups thousands with a dot and uses a decimal comma, while the "C" row below shows no
    // grouping at all.
    QTest::newRow("lista pt_BR") << "pt_BR" << 1234.5 << 2 << "1.234,50";
    QTest::newRow("lista pt_BR meio centavo") << "pt_BR" << 2.675 << 2 << "2,68";
    QTest::newRow("lista pt_BR resto negativo") << "pt_BR" << -0.001 << 2 << "0,00";
    QTest::newRow("lista C") << "C" << 1234.5 << 2 << "1234.50";
}

void TstDinheiro::formatos()
{
    QFETCH(QString, formato);
    QFETCH(double, valor);
    QFETCH(int, casas);
    QFETCH(QString, texto);
    QString obtido;
    // Just csv and cfe use casas; the other rows carry a 2 that is not read. A format name not
    // matched here falls to the last branch and is taken as a locale name, so a new format needs
    // its own branch.
    if (formato == QLatin1String("csv"))
        obtido = decimalCsv(valor, casas);
    else if (formato == QLatin1String("curto"))
        obtido = valorCsvCurto(valor);
    else if (formato == QLatin1String("online"))
        obtido = valorOnline(valor);
    else if (formato == QLatin1String("cfe"))
        obtido = decimalCfe(qint64(valor), casas);
    else
        obtido = dinheiroLocal(valor, QLocale(formato));
    QCOMPARE(obtido, texto);
}

// iFood takes amounts as JSON numbers, rounded to the cent.
void TstDinheiro::ifood()
{
    QCOMPARE(valorIfood(12.345), 12.35);
    QCOMPARE(valorIfood(0.1 + 0.2), 0.3);
    const QJsonObject corpo{{QStringLiteral("price"), valorIfood(12.5)},
                            {QStringLiteral("value"), valorIfood(19.999)}};
    // Comparing the bytes shows what the peer receives: 19.999 becomes 20 with no decimals, 12.5
    // gets no trailing zero, and no binary residue follows either. QJsonObject keeps its keys
    // sorted, so the order is stable.
    QCOMPARE(QJsonDocument(corpo).toJson(QJsonDocument::Compact),
             QByteArray(R"({"price":12.5,"value":20})"));
}

void TstDinheiro::leitura_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("valido");
    QTest::addColumn<double>("valor");
    QTest::newRow("vírgula") << "12,50" << true << 12.5;
    QTest::newRow("ponto") << "12.50" << true << 12.5;
    QTest::newRow("inteiro") << "1234" << true << 1234.0;
    QTest::newRow("uma casa com vírgula") << "1234,5" << true << 1234.5;
    // Dots count as thousands separators when a decimal comma follows, so 1.234,50 is 1234.5. A
    // single dot without a comma is the decimal point, as in 12.50 or 1500.00.
    QTest::newRow("milhar com ponto") << "1.234,50" << true << 1234.5;
    QTest::newRow("milhões") << "12.345.678,90" << true << 12345678.9;
    QTest::newRow("com R$ e brancos") << " R$ 7,05 " << true << 7.05;
    QTest::newRow("com R$ e milhar") << "R$1.234,50" << true << 1234.5;
    QTest::newRow("negativo") << "-3" << true << -3.0;
    QTest::newRow("negativo com milhar") << "-1.234,50" << true << -1234.5;
    QTest::newRow("milhar com centavos") << "1.500,00" << true << 1500.0;
    QTest::newRow("milhar sem ponto") << "1500" << true << 1500.0;
    QTest::newRow("milhar sem ponto, centavos com ponto") << "1500.00" << true << 1500.0;
    QTest::newRow("duas casas") << "12,34" << true << 12.34;
    QTest::newRow("uma casa com ponto") << "12.3" << true << 12.3;
    // From here on the texts are refused, and a refused text yields 0.0 along with the false flag,
    // so the value alone cannot tell it from a real zero.
    QTest::newRow("vazio") << "" << false << 0.0;
    QTest::newRow("brancos") << "   " << false << 0.0;
    QTest::newRow("só R$") << "R$" << false << 0.0;
    QTest::newRow("letras") << "12a" << false << 0.0;
    QTest::newRow("expoente") << "1e3" << false << 0.0;
    QTest::newRow("dois pontos") << "1.2.3" << false << 0.0;
    QTest::newRow("duas vírgulas") << "1,2,3" << false << 0.0;
    QTest::newRow("milhar com vírgula") << "1,250.00" << false << 0.0;
    // A group after a dot must have three digits; "34" has two.
    QTest::newRow("milhar torto") << "12.34,50" << false << 0.0;
    QTest::newRow("milhar sem decimais") << "1.234," << false << 0.0;
    QTest::newRow("sem inteiro") << ",50" << false << 0.0;
    QTest::newRow("sinal no fim") << "3-" << false << 0.0;
    QTest::newRow("mais") << "+3" << false << 0.0;
}

void TstDinheiro::leitura()
{
    QFETCH(QString, texto);
    QFETCH(bool, valido);
    QFETCH(double, valor);
    bool ok = !valido;
    QCOMPARE(lerDinheiro(texto, &ok), valor);
    QCOMPARE(ok, valido);
    // A typed decimal takes and refuses the same texts.
    ok = !valido;
    // Both readers can share this table because no valid row has more than two decimals, and the
    // 0.0 of a refused text stays 0.0 when rounded.
    QCOMPARE(arredondarCentavos(lerDecimal(texto, &ok)), valor);
    QCOMPARE(ok, valido);
}

// Three decimals are no amount: "1.500" may mean one thousand five hundred
// or 1,50, and "12,345" has no cent to round to. A decimal (a distance, a
// rate) takes them.
void TstDinheiro::tresCasas_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<double>("comoDecimal");
    // Without a comma the dot is the decimal point, so this decimal is 1.5 and not 1500.
    QTest::newRow("milhar com ponto") << "1.500" << 1.5;
    QTest::newRow("milhar qualquer") << "1.234" << 1.234;
    QTest::newRow("vírgula") << "12,345" << 12.345;
    QTest::newRow("meio centavo") << "1,505" << 1.505;
    QTest::newRow("terceira casa") << "0,125" << 0.125;
    // Here the comma settles that the dot groups thousands, yet the amount is still refused for
    // its three decimals, even though they are zeros.
    QTest::newRow("milhar e três casas") << "1.500,000" << 1500.0;
    QTest::newRow("com R$") << "R$ 12.999" << 12.999;
    QTest::newRow("negativo") << "-2,505" << -2.505;
}

void TstDinheiro::tresCasas()
{
    QFETCH(QString, texto);
    QFETCH(double, comoDecimal);
    bool ok = true;
    QCOMPARE(lerDinheiro(texto, &ok), 0.0);
    QVERIFY(!ok);
    QCOMPARE(lerDecimal(texto, &ok), comoDecimal);
    QVERIFY(ok);
}

// What lerDecimal keeps that an amount rounds away.
void TstDinheiro::decimal_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<double>("valor");
    QTest::newRow("três casas com vírgula") << "2,375" << 2.375;
    QTest::newRow("três casas com ponto") << "0.125" << 0.125;
    // Thousands groups and more than two decimals work together: the dot is dropped and all four
    // decimals stay.
    QTest::newRow("milhar e quatro casas") << "1.234,5678" << 1234.5678;
    QTest::newRow("negativo") << "-0,005" << -0.005;
}

void TstDinheiro::decimal()
{
    QFETCH(QString, texto);
    QFETCH(double, valor);
    bool ok = false;
    QCOMPARE(lerDecimal(texto, &ok), valor);
    QVERIFY(ok);
}

// Numbers from files follow a narrower rule than typed ones: one separator, dot or comma, is the
// decimal mark and grouping is refused. "1.234,50" is 1234.5 for lerDecimal but an error here.
// Surrounding blanks are ignored.
void TstDinheiro::decimalArquivo_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("valido");
    QTest::addColumn<double>("valor");
    QTest::newRow("ponto") << "1.6500" << true << 1.65;
    QTest::newRow("vírgula") << "7,6" << true << 7.6;
    QTest::newRow("inteiro com brancos") << " 12 " << true << 12.0;
    QTest::newRow("negativo") << "-0.01" << true << -0.01;
    QTest::newRow("vazio") << "" << false << 0.0;
    QTest::newRow("milhar") << "1.234,50" << false << 0.0;
    QTest::newRow("grupo com vírgula") << "1,234.50" << false << 0.0;
    QTest::newRow("expoente") << "1e3" << false << 0.0;
    QTest::newRow("letras") << "abc" << false << 0.0;
}

void TstDinheiro::decimalArquivo()
{
    QFETCH(QString, texto);
    QFETCH(bool, valido);
    QFETCH(double, valor);
    bool ok = !valido;
    QCOMPARE(lerDecimalArquivo(texto, &ok), valor);
    QCOMPARE(ok, valido);
}

// Sums of 500 amounts of R$ 0,01 to R$ 999,99 as the rows give them come to
// the exact decimal sum, to the cent.
void TstDinheiro::somas_data()
{
    QTest::addColumn<quint32>("semente");
    // Fixed seeds give the same 500 amounts on every run, and the seed in the row name tells which
    // one to replay after a failure.
    for (quint32 semente : {1u, 7u, 42u, 2024u, 99991u, 123456u})
        QTest::newRow(qPrintable(QStringLiteral("semente %1").arg(semente))) << semente;
}

void TstDinheiro::somas()
{
    QFETCH(quint32, semente);
    // Builds the text from integers alone, so no rounding enters the reference: 1205 gives "12"
    // and "05", hence "12.05". It needs cents of zero or more, which holds since the amounts start
    // at 1.
    auto decimal = [](qint64 cents) {
        return QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
    };
    QRandomGenerator gerador(semente);
    qint64 exato = 0;
    SomaDinheiro soma;
    for (int i = 0; i < 500; ++i) {
        // The upper bound is exclusive, so the range is 1 to 99999 cents.
        const qint64 cents = gerador.bounded(1, 100000);
        exato += cents;
        // The amount as a decimal column reads back: the nearest double.
        soma += decimal(cents).toDouble();
    }
    // The integer comparison allows no tolerance; the line after it checks that the total, back as
    // a double, also prints as the same cents.
    QCOMPARE(soma.emCentavos(), exato);
    QCOMPARE(dinheiro(soma.total()), decimal(exato));
}

void TstDinheiro::comparacao()
{
    QVERIFY(mesmoValor(0.1 + 0.2, 0.3));
    QVERIFY(!mesmoValor(10.00, 10.01));
    // 0.29 * 100 falls just short of 29 in binary, so truncating would give 28.
    QCOMPARE(centavos(0.29), qint64(29));
    // Half cents move away from zero on the negative side too: -267.5 becomes -268, mirroring
    // 2.675 and 268.
    QCOMPARE(centavos(-2.675), qint64(-268));
    QCOMPARE(deCentavos(123456), 1234.56);
    QCOMPARE(arredondarCentavos(12.345), 12.35);
}

// The class is declared in this .cpp, so its moc output must be included after it. No test opens a
// window, hence the main without a GUI.
QTEST_GUILESS_MAIN(TstDinheiro)
#include "tst_dinheiro.moc"
