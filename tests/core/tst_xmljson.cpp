/*
 * Checks free functions that read map replies, build and search XML, pick typed values out of JSON
 * and load a JSON file. Most checks are table driven: a slot ending in _data fills rows, and Qt
 * Test runs the slot of the same name once per row, which fetches its columns by name. The map
 * rows are put together by small helpers, from one result element to a whole reply, and then
 * parsed into a document. No test relies on state left by another.
 */
#include "core/xmljson.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TstXmlJson : public QObject
{
    Q_OBJECT
private slots:
    void respostaDistancia_data();
    void respostaDistancia();
    void criarElemento_data();
    void criarElemento();
    void criarElementoAcrescentaNoFim();
    void lerXml_data();
    void lerXml();
    void lerJsonTextoEBool_data();
    void lerJsonTextoEBool();
    void lerJsonDocumento();
    void lerArquivoJson_data();
    void lerArquivoJson();
};

// Empty input gives a null document on purpose, so a row can test that case. Any other text must
// parse: a typo in a fixture aborts the run instead of passing as an empty document.
static QJsonDocument doc(const QByteArray &json)
{
    if (json.isEmpty())
        return QJsonDocument();
    QJsonParseError erro;
    const QJsonDocument d = QJsonDocument::fromJson(json, &erro);
    if (erro.error != QJsonParseError::NoError)
        qFatal("fixture is not JSON: %s", json.constData());
    return d;
}

// metros is pasted in as raw JSON, so "5300" becomes a number and "\"1250\"" a string. A null
// QByteArray leaves the distance object out altogether; the test is isNull, not isEmpty.
static QByteArray elemento(const QByteArray &status, const QByteArray &metros)
{
    QByteArray e = "{\"status\":\"" + status + "\"";
    if (!metros.isNull())
        e += ",\"distance\":{\"text\":\"x km\",\"value\":" + metros + "}";
    return e + "}";
}

// Puts the elements into a single row of the reply. destinos is raw JSON too and must be a
// complete array.
static QByteArray resposta(const QList<QByteArray> &elementos,
                           const QByteArray &destinos = "[\"Rua A, 10\"]")
{
    QByteArray r = "{\"destination_addresses\":" + destinos
        + ",\"origin_addresses\":[\"Loja\"],\"rows\":[{\"elements\":[";
    for (int i = 0; i < elementos.size(); ++i)
        r += (i ? "," : "") + elementos.at(i);
    return r + "]}],\"status\":\"OK\"}";
}

void TstXmlJson::respostaDistancia_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<double>("km");
    QTest::addColumn<QString>("erro");
    QTest::addColumn<QString>("destino");

    // Expected address whenever the reply holds no destination address.
    const QString nok = QStringLiteral("NOK");
    // The reply counts metres and the reader returns kilometres: 5300 becomes 5.3.
    QTest::newRow("ok") << resposta({elemento("OK", "5300")}) << 5.3 << "" << "Rua A, 10";
    // Zero metres is a real distance and must stay apart from -1, which stands for no distance.
    QTest::newRow("ok-zero-metros") << resposta({elemento("OK", "0")}) << 0.0 << "" << "Rua A, 10";
    QTest::newRow("metros-em-texto") << resposta({elemento("OK", "\"1250\"")}) << 1.25 << ""
                                     << "Rua A, 10";
    // The last element wins, for distance and address alike: 1000 and 2500 give 2.5, not the sum
    // 3.5.
    QTest::newRow("ultimo-vale") << resposta({elemento("OK", "1000"), elemento("OK", "2500")},
                                             "[\"Rua A\",\"Rua B\"]")
                                 << 2.5 << "" << "Rua B";
    QTest::newRow("not-found") << resposta({elemento("NOT_FOUND", QByteArray())}) << -1.0 << ""
                               << "Rua A, 10";
    // A later element without a distance must not wipe out an earlier good one, so the 800 metres
    // remain as 0.8.
    QTest::newRow("not-found-depois") << resposta({elemento("OK", "800"),
                                                   elemento("NOT_FOUND", QByteArray())})
                                      << 0.8 << "" << "Rua A, 10";
    // No route: the element carries no distance and must not read as 0 km.
    QTest::newRow("sem-rota") << resposta({elemento("ZERO_RESULTS", QByteArray())}) << -1.0
                              << "" << "Rua A, 10";
    QTest::newRow("sem-rota-depois") << resposta({elemento("OK", "3000"),
                                                  elemento("ZERO_RESULTS", QByteArray())})
                                     << 3.0 << "" << "Rua A, 10";
    // The address does not depend on the elements: it is still read when there is no distance.
    QTest::newRow("sem-elementos") << resposta({}) << -1.0 << "" << "Rua A, 10";
    QTest::newRow("sem-linhas") << QByteArray("{\"rows\":[],\"destination_addresses\":[]}")
                                << -1.0 << "" << nok;
    // With REQUEST_DENIED the reply's own message is handed back as the error text.
    QTest::newRow("negado") << QByteArray("{\"destination_addresses\":[],\"error_message\":"
                                          "\"The provided API key is invalid.\",\"rows\":[],"
                                          "\"status\":\"REQUEST_DENIED\"}")
                            << -1.0 << "The provided API key is invalid." << nok;
    QTest::newRow("negado-sem-mensagem") << QByteArray("{\"status\":\"REQUEST_DENIED\"}")
                                         << -1.0 << "" << nok;
    // The message of another status is not passed on: "x" is present, yet the expected error is
    // empty.
    QTest::newRow("outro-erro") << QByteArray("{\"status\":\"INVALID_REQUEST\","
                                              "\"error_message\":\"x\"}")
                                << -1.0 << "" << nok;
    QTest::newRow("documento-vazio") << QByteArray() << -1.0 << "" << nok;
    QTest::newRow("documento-lista") << QByteArray("[1,2]") << -1.0 << "" << nok;
}

void TstXmlJson::respostaDistancia()
{
    QFETCH(QByteArray, json);
    QFETCH(double, km);
    QFETCH(QString, erro);
    QFETCH(QString, destino);
    const QJsonDocument d = doc(json);
    // QCOMPARE compares doubles with a relative tolerance, so 5.3 need not match to the last bit,
    // while an expected 0.0 has to be exact.
    QCOMPARE(lerDistancia(d), km);
    QCOMPARE(lerErroMapa(d), erro);
    QCOMPARE(lerEnderecoDestino(d), destino);
}

void TstXmlJson::criarElemento_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("atributo");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("xml");
    QTest::newRow("texto") << "35" << "" << "" << "<CFe><cUF>35</cUF></CFe>";
    QTest::newRow("atributo") << "abc" << "versao" << "0.07"
                              << "<CFe><cUF versao=\"0.07\">abc</cUF></CFe>";
    // Group elements are written as start and end tag, never self-closing.
    QTest::newRow("vazio") << "" << "" << "" << "<CFe><cUF></cUF></CFe>";
    // The attribute's name decides whether it is written, not its value, so an empty value still
    // yields Id="".
    QTest::newRow("vazio-com-atributo") << "" << "Id" << "" << "<CFe><cUF Id=\"\"></cUF></CFe>";
    QTest::newRow("escapa") << "a<b&c" << "" << "" << "<CFe><cUF>a&lt;b&amp;c</cUF></CFe>";
}

void TstXmlJson::criarElemento()
{
    QFETCH(QString, texto);
    QFETCH(QString, atributo);
    QFETCH(QString, valor);
    QFETCH(QString, xml);
    QDomDocument d;
    QDomElement raiz = d.createElement(QStringLiteral("CFe"));
    d.appendChild(raiz);
    // The leading :: is required, because the slot of the same name hides the free function inside
    // this class.
    const QDomElement e = ::criarElemento(d, raiz, QStringLiteral("cUF"), texto, atributo, valor);
    QCOMPARE(e.tagName(), QStringLiteral("cUF"));
    QCOMPARE(e.parentNode(), QDomNode(raiz));
    QCOMPARE(e.attributes().count(), atributo.isEmpty() ? 0 : 1);
    // Even empty text must add one text node. That child makes the serializer write a start and an
    // end tag.
    QCOMPARE(e.childNodes().count(), 1);
    QVERIFY(e.firstChild().isText());
    // An indent of -1 adds no whitespace or line breaks, so the output can be compared as one
    // string.
    QCOMPARE(d.toString(-1), xml);
}

void TstXmlJson::criarElementoAcrescentaNoFim()
{
    QDomDocument d;
    QDomElement raiz = d.createElement(QStringLiteral("infCFe"));
    d.appendChild(raiz);
    // The returned element is a handle into the same document, so it can serve as the parent of
    // the next one. Siblings keep the order of the calls.
    const QDomElement ide = ::criarElemento(d, raiz, QStringLiteral("ide"), QString());
    ::criarElemento(d, ide, QStringLiteral("CNPJ"), QStringLiteral("123"));
    ::criarElemento(d, raiz, QStringLiteral("emit"), QString());
    QCOMPARE(d.toString(-1),
             QStringLiteral("<infCFe><ide><CNPJ>123</CNPJ></ide><emit></emit></infCFe>"));
}

// The expected text joins the text of all descendants: the first det holds "Pizza" and "1", hence
// "Pizza1".
void TstXmlJson::lerXml_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("atributo");
    QTest::addColumn<QString>("valorAtributo");
    QTest::addColumn<QString>("texto");
    QTest::newRow("primeira-de-duas") << "det" << "nItem" << "1" << "Pizza1";
    // The nested occurrence comes first in document order.
    QTest::newRow("ordem-do-documento") << "xProd" << "cod" << "aninhado" << "Pizza";
    QTest::newRow("sem-atributo") << "ide" << "versao" << "" << "35";
    QTest::newRow("tag-ausente") << "dest" << "Id" << "" << "";
    // The search covers descendants of the root, not the root itself: CFe does carry versao="x",
    // yet nothing is found.
    QTest::newRow("raiz-nao-conta") << "CFe" << "versao" << "" << "";
    QTest::newRow("atributo-da-filha") << "infCFe" << "versao" << "0.07" << "35Pizza1SucoSuco2";
}

void TstXmlJson::lerXml()
{
    QFETCH(QString, tag);
    QFETCH(QString, atributo);
    QFETCH(QString, valorAtributo);
    QFETCH(QString, texto);
    QDomDocument d;
    // xProd occurs both inside a det and directly under infCFe, so a level-by-level search would
    // find "irmao" first. There is no whitespace between tags, as it could end up in the joined
    // text.
    QVERIFY(d.setContent(QStringLiteral(
        "<CFe versao=\"x\"><infCFe versao=\"0.07\"><ide><cUF>35</cUF></ide>"
        "<det nItem=\"1\"><prod><xProd cod=\"aninhado\">Pizza</xProd>1</prod></det>"
        "<xProd cod=\"irmao\">Suco</xProd>"
        "<det nItem=\"2\"><prod><xProd>Suco</xProd>2</prod></det></infCFe></CFe>")));
    const QDomElement raiz = d.documentElement();
    QCOMPARE(lerAtributo(d, raiz, tag, atributo), valorAtributo);
    QCOMPARE(lerTextoTag(d, raiz, tag), texto);
}

// The readers do not convert between types: the string "true" is not a true flag, and the number 1
// is neither text nor true.
void TstXmlJson::lerJsonTextoEBool_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("flag");
    QTest::newRow("texto") << QByteArray("{\"k\":\"AVAILABLE\"}") << "AVAILABLE" << false;
    QTest::newRow("verdadeiro") << QByteArray("{\"k\":true}") << "" << true;
    QTest::newRow("falso") << QByteArray("{\"k\":false}") << "" << false;
    QTest::newRow("texto-true") << QByteArray("{\"k\":\"true\"}") << "true" << false;
    QTest::newRow("numero") << QByteArray("{\"k\":1}") << "" << false;
    QTest::newRow("nulo") << QByteArray("{\"k\":null}") << "" << false;
    QTest::newRow("ausente") << QByteArray("{\"j\":\"x\"}") << "" << false;
    QTest::newRow("lista") << QByteArray("[\"k\"]") << "" << false;
}

void TstXmlJson::lerJsonTextoEBool()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, texto);
    QFETCH(bool, flag);
    const QJsonDocument d = doc(json);
    const QJsonValue valor = d.isObject() ? QJsonValue(d.object()) : QJsonValue(d.array());
    const QString k = QStringLiteral("k");
    QCOMPARE(lerJsonTexto(k, valor), texto);
    QCOMPARE(lerJsonBool(k, valor), flag);
    // A bare string equal to the key is still not an object that has the key.
    QVERIFY(lerJsonTexto(k, QJsonValue(QStringLiteral("k"))).isEmpty());
}

void TstXmlJson::lerJsonDocumento()
{
    const QJsonDocument d = doc("{\"itens\":[1,\"a\"],\"obj\":{\"x\":2},\"n\":3,"
                                "\"v\":{\"a\":[null,1.5,true],\"b\":null,\"c\":\"t\"}}");
    QCOMPARE(lerJsonArray(QStringLiteral("itens"), d).size(), 2);
    // A key holding another type gives the same empty result as a missing key.
    QVERIFY(lerJsonArray(QStringLiteral("obj"), d).isEmpty());
    QVERIFY(lerJsonArray(QStringLiteral("falta"), d).isEmpty());
    // With an array at the root, the reader does not look for the key inside its items.
    QVERIFY(lerJsonArray(QStringLiteral("itens"), doc("[{\"itens\":[1]}]")).isEmpty());
    QCOMPARE(lerJsonObjeto(QStringLiteral("obj"), d).value(QStringLiteral("x")).toInt(), 2);
    QVERIFY(lerJsonObjeto(QStringLiteral("itens"), d).isEmpty());

    // Whole numbers must arrive as double too, not as an integer type.
    QCOMPARE(lerJsonVariant(QStringLiteral("n"), d).userType(), int(QMetaType::Double));
    QVERIFY(!lerJsonVariant(QStringLiteral("falta"), d).isValid());
    const QVariantMap v = lerJsonVariant(QStringLiteral("v"), d).toMap();
    QCOMPARE(v.size(), 3);
    // The key has to be checked first, since value() returns an invalid variant for an absent key
    // as well as for a JSON null.
    QVERIFY(v.contains(QStringLiteral("b")));
    QVERIFY(!v.value(QStringLiteral("b")).isValid());
    const QVariantList a = v.value(QStringLiteral("a")).toList();
    // A null keeps its place in the list, otherwise 1.5 would move from index 1 to 0.
    QCOMPARE(a.size(), 3);
    QVERIFY(!a.at(0).isValid());
    QCOMPARE(a.at(1), QVariant(1.5));
    QCOMPARE(a.at(2), QVariant(true));
    QCOMPARE(v.value(QStringLiteral("c")), QVariant(QStringLiteral("t")));
}

void TstXmlJson::lerArquivoJson_data()
{
    QTest::addColumn<QByteArray>("conteudo");
    QTest::addColumn<bool>("nulo");
    QTest::newRow("objeto") << QByteArray("{\"a\":1}") << false;
    QTest::newRow("lista") << QByteArray("[1]") << false;
    QTest::newRow("invalido") << QByteArray("{\"a\":") << true;
    QTest::newRow("vazio") << QByteArray() << true;
    // "-" marks the row where no file is created; empty content already means an existing file of
    // zero bytes.
    QTest::newRow("ausente") << QByteArray("-") << true;
}

void TstXmlJson::lerArquivoJson()
{
    QFETCH(QByteArray, conteudo);
    QFETCH(bool, nulo);
    // Each row gets a fresh directory, removed at the end of the scope, so no a.json is left over
    // from the row before.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString caminho = dir.filePath(QStringLiteral("a.json"));
    if (conteudo != "-") {
        // The inner scope closes the file, which flushes the buffered bytes before the reader
        // opens it.
        QFile f(caminho);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
    }
    const QJsonDocument d = ::lerArquivoJson(caminho);
    QCOMPARE(d.isNull(), nulo);
    // The fixtures are written without spaces, so compact output must reproduce them byte for
    // byte.
    if (!nulo)
        QCOMPARE(d.toJson(QJsonDocument::Compact), conteudo);
}

QTEST_GUILESS_MAIN(TstXmlJson)
#include "tst_xmljson.moc"
