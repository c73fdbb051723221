/*
 * Checks a JSON reader and writer that work on QVariant: ler turns text into maps, lists and
 * scalars, and escrever and escreverTexto turn them back into bytes or a QString. Success is
 * reported through an optional flag, since an invalid QVariant is also the legitimate result for
 * null. Indentation and date formats are settings held by the class and not by a call, so they
 * carry over from one test to the next until init resets them. Helpers for building maps and lists
 * are tested last.
 */
#include "core/jsontexto.h"

#include <QDate>
#include <QDateTime>
#include <QPoint>
#include <QTest>
#include <QUrl>
#include <limits>

class TstJsonTexto : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void lerEscalares_data();
    void lerEscalares();
    void lerEstruturas();
    void lerErros_data();
    void lerErros();
    void escrever_data();
    void escrever();
    void escreverFalha_data();
    void escreverFalha();
    void datas();
    void idaEVolta();
    void inserirEAcrescentar();
    void construtores();
};

void TstJsonTexto::init()
{
    // Several tests change these settings; without the reset, an indented row would alter the
    // expected output of whatever runs after it.
    JsonTexto::definirIndentado(false);
    JsonTexto::definirFormatoData(QString());
    JsonTexto::definirFormatoDataHora(QString());
}

void TstJsonTexto::lerEscalares_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QVariant>("valor");
    QTest::addColumn<int>("tipo");
    // Integers take the narrowest fitting type: Int when negative, UInt otherwise, and a 64-bit
    // type when 32 bits are not enough.
    QTest::newRow("negativo") << "-5" << QVariant(-5) << int(QMetaType::Int);
    QTest::newRow("positivo") << "42" << QVariant(42u) << int(QMetaType::UInt);
    // 4294967295 is 2^32 - 1, the last value that fits a UInt; one more, in the next row, moves to
    // ULongLong.
    QTest::newRow("uint-max") << "4294967295" << QVariant(4294967295u) << int(QMetaType::UInt);
    QTest::newRow("64-bits") << "4294967296" << QVariant(Q_UINT64_C(4294967296))
                             << int(QMetaType::ULongLong);
    QTest::newRow("64-bits-negativo") << "-4294967296" << QVariant(Q_INT64_C(-4294967296))
                                      << int(QMetaType::LongLong);
    // This is 2^64, one past the largest unsigned 64-bit value. It comes back as text, which keeps
    // every digit where a double would lose precision in general.
    QTest::newRow("grande-demais") << "18446744073709551616"
                                   << QVariant("18446744073709551616") << int(QMetaType::QString);
    QTest::newRow("decimal") << "1.5" << QVariant(1.5) << int(QMetaType::Double);
    QTest::newRow("decimal-expoente") << "-2.5e3" << QVariant(-2500.0) << int(QMetaType::Double);
    // The decimal point is what makes a number a double. This one has an exponent but no point, so
    // it is handed back as text, while -2.5e3 above becomes -2500.
    QTest::newRow("expoente-sem-ponto") << "1e5" << QVariant("1e5") << int(QMetaType::QString);
    QTest::newRow("numero-com-espacos") << " \t\r\n7 " << QVariant(7u) << int(QMetaType::UInt);
    QTest::newRow("verdadeiro") << "true" << QVariant(true) << int(QMetaType::Bool);
    QTest::newRow("falso") << "false" << QVariant(false) << int(QMetaType::Bool);
    // null gives an invalid QVariant with the flag still true; the flag alone separates it from a
    // parse error.
    QTest::newRow("nulo") << "null" << QVariant() << int(QMetaType::UnknownType);
    QTest::newRow("texto") << "\"Pizza\"" << QVariant("Pizza") << int(QMetaType::QString);
    // In JSON terms the text holds each short escape once, including \/, which reads as a plain
    // slash.
    QTest::newRow("escapes") << "\"a\\\"b\\/c\\\\d\\b\\f\\n\\r\\t\""
                             << QVariant("a\"b/c\\d\b\f\n\r\t") << int(QMetaType::QString);
    QTest::newRow("unicode") << "\"Jo\\u00e3o \\u20AC\"" << QVariant(QStringLiteral("João €"))
                             << int(QMetaType::QString);
    // An unknown escape is dropped together with its letter: a\qb reads as "ab", without an error.
    QTest::newRow("escape-desconhecido") << "\"a\\qb\"" << QVariant("ab")
                                         << int(QMetaType::QString);
    QTest::newRow("utf8-direto") << QStringLiteral("\"Açaí\"") << QVariant(QStringLiteral("Açaí"))
                                 << int(QMetaType::QString);
}

void TstJsonTexto::lerEscalares()
{
    QFETCH(QString, json);
    QFETCH(QVariant, valor);
    QFETCH(int, tipo);
    bool ok = false;
    const QVariant lido = JsonTexto::ler(json, &ok);
    QVERIFY(ok);
    // The type is compared on its own because QVariant equality can hold between different numeric
    // types, so the value check would not notice an Int in place of a UInt.
    QCOMPARE(lido.userType(), tipo);
    QCOMPARE(lido, valor);
}

void TstJsonTexto::lerEstruturas()
{
    bool ok = false;
    const QVariant v = JsonTexto::ler(QStringLiteral("{\"a\":1,\"b\":[true,null,\"x\"]}"), &ok);
    QVERIFY(ok);
    QCOMPARE(v.userType(), int(QMetaType::QVariantMap));
    const QVariantMap m = v.toMap();
    QCOMPARE(m.keys(), QStringList({"a", "b"}));
    QCOMPARE(m.value("a").userType(), int(QMetaType::UInt));
    QCOMPARE(m.value("a").toUInt(), 1u);
    const QVariantList b = m.value("b").toList();
    QCOMPARE(b.size(), 3);
    QCOMPARE(b.at(0), QVariant(true));
    // A null inside a list keeps its place as an invalid element, which is why the size is 3.
    QVERIFY(!b.at(1).isValid());
    QCOMPARE(b.at(2), QVariant("x"));

    // Stray commas are tolerated; a repeated key keeps the last value.
    const QVariantMap t = JsonTexto::ler(QStringLiteral(
        " { , \"k\" : 1 ,, \"k\" : \"dois\" , \"l\" : [ , 1 ,, 2 , ] , } "), &ok).toMap();
    QVERIFY(ok);
    QCOMPARE(t.value("k"), QVariant("dois"));
    // Extra commas add no elements: [ , 1 ,, 2 , ] has two entries, not nulls in the gaps.
    QCOMPARE(t.value("l").toList(), QVariantList({1u, 2u}));

    QCOMPARE(JsonTexto::ler(QStringLiteral("[]"), &ok), QVariant(QVariantList()));
    QVERIFY(ok);
    QCOMPARE(JsonTexto::ler(QStringLiteral("{}"), &ok), QVariant(QVariantMap()));
    QVERIFY(ok);

    // A null text is null, not an error.
    ok = false;
    QVERIFY(!JsonTexto::ler(QString(), &ok).isValid());
    QVERIFY(ok);
}

void TstJsonTexto::lerErros_data()
{
    QTest::addColumn<QString>("json");
    // An empty but non-null text is an error, in contrast to the null QString that lerEstruturas
    // accepts.
    QTest::newRow("vazio") << "";
    QTest::newRow("so-espacos") << "  \n";
    QTest::newRow("texto-aberto") << "{\"a\":\"abc";
    QTest::newRow("chave-aberta") << "{\"a";
    QTest::newRow("barra-no-fim") << "\"abc\\";
    QTest::newRow("unicode-curto") << "\"\\u00e\"";
    QTest::newRow("unicode-nao-hexa") << "\"\\u00zz\"";
    QTest::newRow("sem-dois-pontos") << "{\"a\" 1}";
    QTest::newRow("chave-sem-aspas") << "{a:1}";
    QTest::newRow("objeto-aberto") << "{\"a\":1";
    QTest::newRow("lista-aberta") << "[1,2";
    QTest::newRow("literal-curto") << "tru";
    // Has the length of "null" but differs in the last letter, so the literal must be compared
    // whole.
    QTest::newRow("literal-errado") << "nul1";
    QTest::newRow("simbolo") << "@";
    QTest::newRow("dois-pontos-decimais") << "1.2.3";
    // The fault sits two levels down, yet the whole reading fails and the elements already read
    // are not returned.
    QTest::newRow("erro-dentro-da-lista") << "[1,{\"a\":}]";
}

void TstJsonTexto::lerErros()
{
    QFETCH(QString, json);
    bool ok = true;
    const QVariant v = JsonTexto::ler(json, &ok);
    QVERIFY(!ok);
    QVERIFY(!v.isValid());
    // The flag is optional, so a failing read must also cope with not having one to write to.
    JsonTexto::ler(json);   // no flag asked for
}

void TstJsonTexto::escrever_data()
{
    QTest::addColumn<QVariant>("valor");
    QTest::addColumn<bool>("indentado");
    QTest::addColumn<QByteArray>("json");

    // Filled as b, a on purpose: QVariantMap sorts by key, so the output starts with a.
    const QVariantMap ab{{"b", "x"}, {"a", 1}};
    QTest::newRow("mapa") << QVariant(ab) << false << QByteArray("{\"a\":1,\"b\":\"x\"}");
    QTest::newRow("mapa-indentado") << QVariant(ab) << true
                                    << QByteArray("{\n    \"a\": 1,\n    \"b\": \"x\"\n}");
    const QVariantMap aninhado{{"l", QVariantList{1, QVariantList()}}, {"m", QVariantMap{{"z", true}}}};
    QTest::newRow("aninhado") << QVariant(aninhado) << false
                              << QByteArray("{\"l\":[1,[]],\"m\":{\"z\":true}}");
    // Each level adds four spaces, and an empty list stays "[]" on one line even when indented.
    QTest::newRow("aninhado-indentado")
        << QVariant(aninhado) << true
        << QByteArray("{\n    \"l\": [\n        1,\n        []\n    ],\n"
                      "    \"m\": {\n        \"z\": true\n    }\n}");
    // A QVariantHash has no dependable order, so the writer has to sort the keys to give the same
    // text every time.
    QTest::newRow("hash-em-ordem") << QVariant(QVariantHash{{"c", 3}, {"a", 1}, {"b", 2}})
                                   << false << QByteArray("{\"a\":1,\"b\":2,\"c\":3}");
    QTest::newRow("lista-vazia") << QVariant(QVariantList()) << true << QByteArray("[]");
    QTest::newRow("lista-de-textos") << QVariant(QStringList{"a", "b"}) << false
                                     << QByteArray("[\"a\",\"b\"]");
    QTest::newRow("nulo") << QVariant() << false << QByteArray("null");
    // The ".0" keeps a whole double recognisable: a plain 3 would be read back as a UInt.
    QTest::newRow("double-inteiro") << QVariant(3.0) << false << QByteArray("3.0");
    QTest::newRow("double-2") << QVariant(2.0) << false << QByteArray("2.0");
    // Doubles are written with six significant digits, so 1234.567 becomes 1234.57 and finer
    // digits do not survive writing.
    QTest::newRow("double-6-digitos") << QVariant(1234.567) << false << QByteArray("1234.57");
    // A number written with an exponent gets no ".0" appended.
    QTest::newRow("double-expoente") << QVariant(1e10) << false << QByteArray("1e+10");
    QTest::newRow("double-negativo") << QVariant(-0.25) << false << QByteArray("-0.25");
    QTest::newRow("float") << QVariant(1.5f) << false << QByteArray("1.5");
    QTest::newRow("verdadeiro") << QVariant(true) << false << QByteArray("true");
    QTest::newRow("int") << QVariant(-7) << false << QByteArray("-7");
    QTest::newRow("longlong") << QVariant(Q_INT64_C(-9000000000)) << false
                              << QByteArray("-9000000000");
    QTest::newRow("ulonglong") << QVariant(std::numeric_limits<quint64>::max()) << false
                               << QByteArray("18446744073709551615");
    // The slash is written bare, although the reader also accepts it escaped.
    QTest::newRow("texto-escapado") << QVariant("a\"b\\c/d\b\f\n\r\te") << false
                                    << QByteArray("\"a\\\"b\\\\c/d\\b\\f\\n\\r\\te\"");
    QTest::newRow("controle") << QVariant(QString(QChar(1))) << false << QByteArray("\"\\u0001\"");
    QTest::newRow("acentos") << QVariant(QStringLiteral("Açaí")) << false
                             << QStringLiteral("\"Açaí\"").toUtf8();
    QTest::newRow("bytes") << QVariant(QByteArray("x\ny")) << false << QByteArray("\"x\\ny\"");
    // A type without a JSON form of its own is written as a string if QVariant can convert it to
    // one.
    QTest::newRow("convertivel") << QVariant(QUrl("http://a/b")) << false
                                 << QByteArray("\"http://a/b\"");
}

void TstJsonTexto::escrever()
{
    QFETCH(QVariant, valor);
    QFETCH(bool, indentado);
    QFETCH(QByteArray, json);
    // init has already put the setting back to false, so it has to be made here, before either
    // write.
    JsonTexto::definirIndentado(indentado);
    QCOMPARE(JsonTexto::indentado(), indentado);
    bool ok = false;
    QCOMPARE(JsonTexto::escrever(valor, &ok), json);
    QVERIFY(ok);
    ok = false;
    // Both writers must agree: the QString is the same JSON as the UTF-8 bytes, decoded.
    QCOMPARE(JsonTexto::escreverTexto(valor, &ok), QString::fromUtf8(json));
    QVERIFY(ok);
}

void TstJsonTexto::escreverFalha_data()
{
    QTest::addColumn<QVariant>("valor");
    // QPoint has no conversion to a string, and JSON has no notation for NaN or infinity, so none
    // of these can be written.
    QTest::newRow("nao-convertivel") << QVariant(QPoint(1, 2));
    QTest::newRow("nan") << QVariant(std::numeric_limits<double>::quiet_NaN());
    QTest::newRow("infinito") << QVariant(std::numeric_limits<double>::infinity());
    // One bad value inside a container fails the whole document; the 1 before it must not come out
    // as partial text.
    QTest::newRow("dentro-da-lista") << QVariant(QVariantList{1, QPoint(1, 2)});
    QTest::newRow("dentro-do-mapa")
        << QVariant(QVariantMap{{"a", 1}, {"b", QVariantList{std::numeric_limits<double>::quiet_NaN()}}});
}

void TstJsonTexto::escreverFalha()
{
    QFETCH(QVariant, valor);
    bool ok = true;
    QVERIFY(JsonTexto::escrever(valor, &ok).isEmpty());
    QVERIFY(!ok);
    ok = true;
    // On failure the text is null and not just empty, so callers can test for it without the flag.
    QVERIFY(JsonTexto::escreverTexto(valor, &ok).isNull());
    QVERIFY(!ok);
}

void TstJsonTexto::datas()
{
    const QDate dia(2024, 3, 9);
    const QDateTime momento(dia, QTime(14, 5, 7));
    // With no format set, dates use Qt's default text. The expected value is built with the same
    // toString instead of being spelled out, so it follows Qt.
    QCOMPARE(JsonTexto::escrever(dia), ("\"" + dia.toString() + "\"").toUtf8());
    QCOMPARE(JsonTexto::escrever(momento), ("\"" + momento.toString() + "\"").toUtf8());

    JsonTexto::definirFormatoData(QStringLiteral("dd/MM/yyyy"));
    JsonTexto::definirFormatoDataHora(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    QCOMPARE(JsonTexto::formatoData(), QStringLiteral("dd/MM/yyyy"));
    QCOMPARE(JsonTexto::formatoDataHora(), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    // Each type takes its own format, also when nested in a list: the date is written as
    // 09/03/2024 and the date with time in the other pattern.
    QCOMPARE(JsonTexto::escrever(QVariantList{dia, momento}),
             QByteArray("[\"09/03/2024\",\"2024-03-09T14:05:07\"]"));
}

void TstJsonTexto::idaEVolta()
{
    // The values are chosen to survive the trip: non-negative integers are unsigned because they
    // are read back as UInt, and 45.9 fits in six significant digits.
    const QVariantMap original{
        {"nome", QStringLiteral("Pizza \"grande\"\ncom açúcar")},
        {"preco", 45.9},
        {"qtde", 3u},
        {"ativo", false},
        {"obs", QVariant()},
        {"sabores", QVariantList{QStringLiteral("Calabresa"), QVariantMap{{"id", 7u}}}},
    };
    for (bool indentado : {false, true}) {
        // Both layouts must read back to the same data, since the reader skips the blanks and line
        // breaks that indentation adds.
        JsonTexto::definirIndentado(indentado);
        bool ok = false;
        const QString texto = JsonTexto::escreverTexto(original, &ok);
        QVERIFY(ok);
        QCOMPARE(JsonTexto::ler(texto, &ok), QVariant(original));
        QVERIFY(ok);
    }
}

void TstJsonTexto::inserirEAcrescentar()
{
    // An invalid variant turns into a map on the first insertion, and inserting an existing key
    // replaces its value: "a" ends as 2.
    QVariant objeto;
    JsonTexto::inserir(objeto, QStringLiteral("a"), 1);
    JsonTexto::inserir(objeto, QStringLiteral("b"), QStringLiteral("x"));
    JsonTexto::inserir(objeto, QStringLiteral("a"), 2);
    QCOMPARE(objeto, QVariant(QVariantMap{{"a", 2}, {"b", "x"}}));

    QVariant numero(5);
    // A variant that holds something other than a map is replaced by a new one, so the 5 is lost.
    JsonTexto::inserir(numero, QStringLiteral("k"), true);
    QCOMPARE(numero, QVariant(QVariantMap{{"k", true}}));

    QVariant lista;
    JsonTexto::acrescentar(lista, 1);
    JsonTexto::acrescentar(lista, QStringLiteral("y"));
    QCOMPARE(lista, QVariant(QVariantList{1, "y"}));

    QVariant mapa(QVariantMap{{"a", 1}});
    // The same goes for appending to a map: its content is discarded and the result is the list
    // [2]. Callers must pass a list or an empty variant if they want to keep what they have.
    JsonTexto::acrescentar(mapa, 2);
    QCOMPARE(mapa, QVariant(QVariantList{2}));
}

void TstJsonTexto::construtores()
{
    QVariantMap base{{"a", 1}};
    auto objeto = JsonTexto::novoObjeto(&base);
    // The builder works on a copy of the base: after this insertion the base still has one entry
    // while the object has two.
    objeto->insert(QStringLiteral("b"), 2);
    QCOMPARE(base.size(), 1);
    QCOMPARE(objeto->size(), 2);
    // An empty builder leaves what callers hold alone.
    auto vazio = JsonTexto::novoObjeto();
    QVERIFY(vazio->isEmpty());
    QCOMPARE(objeto->value(QStringLiteral("a")), QVariant(1));

    QVariantList itens{1};
    auto lista = JsonTexto::novaLista(&itens);
    QCOMPARE(*lista, itens);
    QVERIFY(JsonTexto::novaLista()->isEmpty());
}

// Nothing here needs a window; the moc include must follow the class, which is declared in this
// .cpp.
QTEST_GUILESS_MAIN(TstJsonTexto)
#include "tst_jsontexto.moc"
