// The bot's HTTP layer: request encodings, base address, limits and errors,
// against the local Bot API stand-in.

#include "messaging/telegramnetworking.h"
#include "support/capturalog.h"
#include "support/servidortelegram.h"

#include <QElapsedTimer>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTest>

using Telegram::HttpParameter;
using Telegram::Networking;
using Telegram::ParameterMap;

namespace {

// Both halves are distinctive on purpose: erroHttpSemTokenNoLog() searches the log for "123456"
// and for "segredo_do_bot" separately.
const QString kToken = QStringLiteral("123456:ABC-segredo_do_bot");

// Wraps plain values as non-file parameters. Files need the longer HttpParameter constructor,
// which multipart() uses directly.
ParameterMap parametros(const QVariantMap &valores)
{
    ParameterMap p;
    for (auto it = valores.cbegin(); it != valores.cend(); ++it)
        p.insert(it.key(), HttpParameter(it.value()));
    return p;
}

} // namespace

// Works on Networking without the bot on top: the static helpers are called directly, and
// request() is run against a server that each network test creates for itself. A request returns
// the raw reply body, and an empty array stands for every kind of failure, so the tests tell the
// causes apart by the log.
class TstTelegramHttp : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void textoDoFormulario_data();
    void textoDoFormulario();
    void enderecoBase_data();
    void enderecoBase();
    void postFormulario();
    void getComESemParametros();
    void semTokenOuEndpointNadaSai();
    void erroHttpSemTokenNoLog();
    void limiteDeTempo();
    void multipart();
    void fronteiraForaDoConteudo();
};

void TstTelegramHttp::init()
{
    // The variable supplies the base address when no argument is given, so a value set on the
    // developer's machine would change the result of the default row.
    qunsetenv("PDV_TELEGRAM_URL");
}

void TstTelegramHttp::cleanup()
{
    // Runs after a failed row too, where the failing check returns from the function early.
    // Without it the address set by one row of enderecoBase() would still be in force after the
    // last one.
    qunsetenv("PDV_TELEGRAM_URL");
}

void TstTelegramHttp::textoDoFormulario_data()
{
    QTest::addColumn<QVariantMap>("valores");
    QTest::addColumn<QByteArray>("texto");
    QTest::newRow("vazio") << QVariantMap() << QByteArray();
    // chat_id is third in the list and first in the output. The sorted order makes whole bodies
    // comparable as text throughout these tests.
    QTest::newRow("ordem dos nomes, não da inserção")
        << QVariantMap{{"text", "x"}, {"reply_to_message_id", 7}, {"chat_id", 42},
                       {"parse_mode", "Markdown"}, {"disable_web_page_preview", true},
                       {"reply_markup", "{}"}}
        << QByteArray("chat_id=42&disable_web_page_preview=true&parse_mode=Markdown"
                      "&reply_markup=%7B%7D&reply_to_message_id=7&text=x");
    // The characters ~ - . _ stay as they are, the percent sign itself becomes %25, and é is
    // encoded as its two UTF-8 bytes.
    QTest::newRow("bytes especiais")
        << QVariantMap{{"text", QStringLiteral("a&b=c+d e%f\né~-._")}}
        << QByteArray("text=a%26b%3Dc%2Bd%20e%25f%0A%C3%A9~-._");
    // Booleans are written as words. 4294967295 is the largest 32-bit unsigned value and would
    // come out as -1 if it were read as signed.
    QTest::newRow("números e booleanos")
        << QVariantMap{{"a", -5}, {"b", false}, {"c", qint64(-1001234567890LL)}, {"d", 4294967295u}}
        << QByteArray("a=-5&b=false&c=-1001234567890&d=4294967295");
    // Names are encoded in the same way as values.
    QTest::newRow("nome com espaço") << QVariantMap{{"um nome", "v"}} << QByteArray("um%20nome=v");
}

void TstTelegramHttp::textoDoFormulario()
{
    QFETCH(QVariantMap, valores);
    QFETCH(QByteArray, texto);
    QCOMPARE(Networking::parameterListToString(parametros(valores)), texto);
}

void TstTelegramHttp::enderecoBase_data()
{
    QTest::addColumn<QString>("argumento");
    QTest::addColumn<QString>("ambiente");
    QTest::addColumn<QString>("base");
    QTest::newRow("padrão") << "" << "" << "https://api.telegram.org";
    // The trailing slash is dropped, because "/bot" is appended next and would otherwise give
    // "tg//bot".
    QTest::newRow("ambiente") << "" << "https://proxy.exemplo/tg/" << "https://proxy.exemplo/tg";
    // An explicit argument wins over the environment, even when both are acceptable.
    QTest::newRow("argumento manda") << "http://127.0.0.1:8081" << "https://proxy.exemplo"
                                     << "http://127.0.0.1:8081";
    // Plain http is accepted for the local machine only; the rows after it show the same scheme
    // refused for other hosts, whether it comes from the argument or from the environment.
    QTest::newRow("http local") << "http://localhost:9" << "" << "http://localhost:9";
    QTest::newRow("http remoto recusado") << "http://api.telegram.org" << "" << "";
    QTest::newRow("ambiente http remoto recusado") << "" << "http://10.0.0.5:80" << "";
    QTest::newRow("outro esquema") << "ftp://127.0.0.1" << "" << "";
    // User name and password inside the address are refused even with https.
    QTest::newRow("com senha") << "https://u:p@proxy.exemplo" << "" << "";
}

void TstTelegramHttp::enderecoBase()
{
    QFETCH(QString, argumento);
    QFETCH(QString, ambiente);
    QFETCH(QString, base);
    if (!ambiente.isEmpty())
        qputenv("PDV_TELEGRAM_URL", ambiente.toUtf8());
    CapturaLog log;
    // A refused address comes back as an empty URL, whose text equals the empty expected value.
    QCOMPARE(Networking::enderecoBase(argumento).toString(), base);
    if (base.isEmpty())
        QVERIFY(log.registrou(QStringLiteral("endereço base recusado")));

    // Every request follows it: "<base>/bot<token><endpoint>".
    Networking net(kToken, nullptr, argumento);
    // For refused addresses there is no URL to compare; semTokenOuEndpointNadaSai() checks that a
    // request then returns empty.
    if (!base.isEmpty())
        QCOMPARE(net.buildUrl(QStringLiteral("/getMe")).toString(),
                 base + QStringLiteral("/bot") + kToken + QStringLiteral("/getMe"));
}

void TstTelegramHttp::postFormulario()
{
    ServidorTelegram api;
    QVERIFY(api.ok());
    Networking net(kToken, nullptr, api.url());
    ParameterMap p = parametros({{"text", QStringLiteral("Pedido 12 & mais")}, {"chat_id", "42"}});
    const QByteArray resposta = net.request(QStringLiteral("/sendMessage"), p, Networking::PostForm);
    // The reply body is passed on byte for byte. Reading "ok" and "result" is left to the caller.
    QCOMPARE(resposta, QByteArray(R"({"ok":true,"result":{"message_id":1}})"));

    QCOMPARE(api.requisicoes().size(), 1);
    const ServidorTelegram::Requisicao r = api.requisicoes().at(0);
    QCOMPARE(r.verbo, QByteArray("POST"));
    QCOMPARE(r.caminho, QByteArray("/bot") + kToken.toUtf8() + "/sendMessage");
    QCOMPARE(r.token, kToken);
    QCOMPARE(r.cabecalhos.value("content-type"), QByteArray("application/x-www-form-urlencoded"));
    QCOMPARE(r.corpo, QByteArray("chat_id=42&text=Pedido%2012%20%26%20mais"));

    // An empty map: an empty body with the same content type.
    QVERIFY(!net.request(QStringLiteral("/getMe"), {}, Networking::PostForm).isEmpty());
    // An empty map is still a valid POST, so the request must arrive and not be dropped for having
    // no parameters.
    QCOMPARE(api.requisicoes().at(1).corpo, QByteArray());
    QCOMPARE(api.requisicoes().at(1).cabecalhos.value("content-type"),
             QByteArray("application/x-www-form-urlencoded"));
}

void TstTelegramHttp::getComESemParametros()
{
    ServidorTelegram api;
    Networking net(kToken, nullptr, api.url());
    // Given out of order, and with characters that need encoding, to show that the query string
    // follows the same rules as a form body.
    ParameterMap p = parametros({{"timeout", 4u}, {"offset", 0u}, {"limit", 50u},
                                 {"busca", QStringLiteral("a b+é")}});
    QVERIFY(!net.request(QStringLiteral("/getUpdates"), p, Networking::Get).isEmpty());
    QVERIFY(!net.request(QStringLiteral("/getMe"), {}, Networking::Get).isEmpty());

    const QList<ServidorTelegram::Requisicao> r = api.requisicoes();
    QCOMPARE(r.size(), 2);
    QCOMPARE(r.at(0).verbo, QByteArray("GET"));
    // Sorted by name: busca, limit, offset, timeout. The + of the value becomes %2B and its space
    // %20.
    QCOMPARE(r.at(0).caminho, QByteArray("/bot") + kToken.toUtf8()
                                  + "/getUpdates?busca=a%20b%2B%C3%A9&limit=50&offset=0&timeout=4");
    QCOMPARE(r.at(0).corpo, QByteArray());
    // Without parameters there is no trailing question mark.
    QCOMPARE(r.at(1).caminho, QByteArray("/bot") + kToken.toUtf8() + "/getMe");
}

void TstTelegramHttp::semTokenOuEndpointNadaSai()
{
    ServidorTelegram api;
    CapturaLog log;
    Networking semToken(QString(), nullptr, api.url());
    // The token is checked for both methods, and each refused call logs its own line, so two are
    // counted below.
    QVERIFY(semToken.request(QStringLiteral("/sendMessage"), {}, Networking::PostForm).isEmpty());
    QVERIFY(semToken.request(QStringLiteral("/getMe"), {}, Networking::Get).isEmpty());
    QCOMPARE(log.mensagens().filter(QStringLiteral("Cannot do request without a Telegram Bot Token")).size(),
             2);

    Networking net(kToken, nullptr, api.url());
    QVERIFY(net.request(QString(), {}, Networking::Get).isEmpty());
    QVERIFY(log.registrou(QStringLiteral("Cannot do request without endpoint")));
    // A value outside the handled methods creates no reply object. That leads to two log lines,
    // one for the method and one for the missing reply.
    QVERIFY(net.request(QStringLiteral("/getMe"), {}, Networking::Method(7)).isEmpty());
    QVERIFY(log.registrou(QStringLiteral("No valid method!")));
    QVERIFY(log.registrou(QStringLiteral("Reply is NULL")));

    // A refused base address sends nothing either.
    Networking remoto(kToken, nullptr, QStringLiteral("http://192.0.2.1"));
    // The base address was refused when the object was built, and the request has to return empty
    // instead of falling back to the default address.
    QVERIFY(remoto.request(QStringLiteral("/getMe"), {}, Networking::Get).isEmpty());

    // A request sent would have waited for its answer, recorded by then.
    QVERIFY(api.requisicoes().isEmpty());
}

void TstTelegramHttp::erroHttpSemTokenNoLog()
{
    ServidorTelegram api;
    // The error body is well-formed JSON with a description, yet request() returns nothing: after
    // an HTTP error the caller never sees that text.
    api.responder(QStringLiteral("sendMessage"), 400,
                  R"({"ok":false,"error_code":400,"description":"Bad Request: chat not found"})");
    Networking net(kToken, nullptr, api.url());
    CapturaLog log;
    ParameterMap p = parametros({{"chat_id", "1"}, {"text", "x"}});
    QVERIFY(net.request(QStringLiteral("/sendMessage"), p, Networking::PostForm).isEmpty());
    QCOMPARE(api.requisicoes().size(), 1);

    // Qt reports HTTP 400 as ProtocolInvalidOperationError, and the log line carries that number
    // in brackets. Building it from the enum keeps the test free of the literal value.
    const QString codigo = QStringLiteral("[%1] ").arg(int(QNetworkReply::ProtocolInvalidOperationError));
    QVERIFY2(!log.mensagens().filter(codigo).isEmpty(), qPrintable(log.mensagens().join('\n')));
    // The address is still logged, for diagnosis, with a placeholder where the token stood.
    QVERIFY2(log.registrou(QStringLiteral("/bot<token>/sendMessage")),
             qPrintable(log.mensagens().join('\n')));
    // Every captured line is searched, Qt's own messages included if they were captured, and each
    // half of the token on its own, so that masking only one of them would fail.
    for (const QString &linha : log.mensagens()) {
        QVERIFY2(!linha.contains(QStringLiteral("segredo_do_bot")), qPrintable(linha));
        QVERIFY2(!linha.contains(QStringLiteral("123456")), qPrintable(linha));
    }
}

void TstTelegramHttp::limiteDeTempo()
{
    ServidorTelegram api;
    // Holds back one reply: the second sendMessage below goes to the same method and is expected
    // to be answered.
    api.naoResponder(QStringLiteral("sendMessage"));
    Networking net(kToken, nullptr, api.url());
    CapturaLog log;
    QElapsedTimer relogio;
    relogio.start();
    // The fourth argument is the limit in milliseconds; 300 keeps the test short.
    QVERIFY(net.request(QStringLiteral("/sendMessage"), parametros({{"chat_id", 1}}),
                        Networking::PostForm, 300)
                .isEmpty());
    // Shows that the call really waited, with 10 ms left for timers that fire slightly early.
    QVERIFY(relogio.elapsed() >= 290);
    // The request did reach the server, so the empty result comes from the missing answer and not
    // from a failed connection.
    QCOMPARE(api.requisicoes().size(), 1);
    QVERIFY(log.registrou(QStringLiteral("sem resposta dentro do limite")));

    // The next call on the same layer still gets its answer.
    QVERIFY(!net.request(QStringLiteral("/sendMessage"), parametros({{"chat_id", 1}}),
                         Networking::PostForm, 5000)
                 .isEmpty());
}

void TstTelegramHttp::multipart()
{
    ServidorTelegram api;
    Networking net(kToken, nullptr, api.url());
    ParameterMap p;
    // The arguments are the content, the file flag, the MIME type and the file name. The content
    // has a line break and a non-ASCII letter, both of which must arrive unchanged.
    p.insert(QStringLiteral("document"),
             HttpParameter(QByteArray("conteúdo\r\nlinha"), true, QStringLiteral("text/plain"),
                           QStringLiteral("relatorio.txt")));
    p.insert(QStringLiteral("chat_id"), HttpParameter(42));
    QVERIFY(!net.request(QStringLiteral("/sendDocument"), p, Networking::PostMultipart).isEmpty());

    const ServidorTelegram::Requisicao r = api.requisicoes().value(0);
    const QByteArray tipo = r.cabecalhos.value("content-type");
    QVERIFY2(tipo.startsWith("multipart/form-data; boundary="), tipo.constData());
    // The boundary is random, so it is read from the header and then used to build the expected
    // body.
    const QByteArray fronteira = tipo.mid(int(qstrlen("multipart/form-data; boundary=")));
    // With letters and digits only, the boundary needs no quotes in the header.
    QVERIFY2(QRegularExpression(QStringLiteral("^[A-Za-z0-9]{16,}$"))
                 .match(QString::fromLatin1(fronteira))
                 .hasMatch(),
             fronteira.constData());
    // The length counts bytes, not characters: the ú in the content takes two.
    QCOMPARE(r.cabecalhos.value("content-length").toInt(), r.corpo.size());
    // chat_id comes first although it was inserted last. A plain value has neither file name nor
    // Content-Type, and the body ends with the two dashes, without a final line break.
    const QByteArray esperado = "--" + fronteira + "\r\n"
                                "Content-Disposition: form-data; name=\"chat_id\"\r\n"
                                "\r\n42\r\n"
                                "--" + fronteira + "\r\n"
                                "Content-Disposition: form-data; name=\"document\"; filename=\"relatorio.txt\"\r\n"
                                "Content-Type: text/plain\r\n"
                                "\r\n" + QByteArray("conteúdo\r\nlinha") + "\r\n"
                                "--" + fronteira + "--";
    QCOMPARE(r.corpo, esperado);
}

void TstTelegramHttp::fronteiraForaDoConteudo()
{
    // Letters and digits only; every value is checked, not only the files.
    ParameterMap p;
    // A long run of a single allowed character: a boundary made only of that letter would be found
    // inside it.
    p.insert(QStringLiteral("f"), HttpParameter(QByteArray(4096, 'A'), true));
    p.insert(QStringLiteral("g"), HttpParameter(QStringLiteral("texto comum")));
    const QByteArray b = Networking::generateMultipartBoundary(p);
    QVERIFY(b.size() >= 16);
    QVERIFY(QRegularExpression(QStringLiteral("^[A-Za-z0-9]+$")).match(QString::fromLatin1(b)).hasMatch());
    // A boundary that also occurs in a value could be taken for the end of that part and cut the
    // content short.
    QVERIFY(!p.value(QStringLiteral("f")).value.contains(b));

    // The general generator has a wider alphabet than the boundary: printable ASCII from 33 to
    // 126, without the space.
    const QString texto = Networking::generateRandomString(500);
    QCOMPARE(texto.size(), 500);
    for (const QChar c : texto)
        QVERIFY(c.unicode() > 32 && c.unicode() < 127);
}

// No display is needed, but the application object is: Qt's network classes depend on its event
// loop.
QTEST_GUILESS_MAIN(TstTelegramHttp)
#include "tst_telegramhttp.moc"
