// The Telegram bot against the local Bot API stand-in: sending, the chat id
// rule, reply parsing, polling with its offset, and the further calls.

#include "messaging/telegrambot.h"
#include "support/capturalog.h"
#include "support/servidortelegram.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Compared in sendMessageCorpoExato() with the token the local server read out of the request
// path, so the colon has to survive the trip through the URL.
const QString kToken = QStringLiteral("987:token-do-teste");

// The message id is ten times the update id, so a recorded signal shows which of the two ids it
// carried: update(7, "a") later gives "message 70" and "update 7". The chat id is fixed at 42.
QJsonObject update(int id, const QString &texto)
{
    return QJsonObject{{"update_id", id},
                       {"message", QJsonObject{{"message_id", id * 10},
                                               {"chat", QJsonObject{{"id", 42}}},
                                               {"text", texto}}}};
}

} // namespace

// Each test scripts the local server's replies where it needs special ones, builds its own bot
// against that server's address, calls the bot, and then compares the recorded requests. Qt Test
// runs init() before every test function and every data row, so the counts and indexes into
// requisicoes() start from zero each time.
class TstTelegramBot : public QObject
{
    Q_OBJECT
private slots:
    void init();

    void sendMessageCorpoExato();
    void opcoesDoEnvio_data();
    void opcoesDoEnvio();
    void chatId_data();
    void chatId();
    void respostas_data();
    void respostas();
    void pollingOffsetESinais();
    void pollingQueFalhaMantemOffset();
    void pollingSemResposta();
    void chamadasGet();
    void envioDeArquivo();
    void arquivoJaAberto();
    void parametrosOpcionais();

private:
    // Owned by the fixture and replaced in init(). The bots are locals of the test functions, so
    // each is destroyed before the server it talks to.
    std::unique_ptr<ServidorTelegram> m_api;
};

void TstTelegramBot::init()
{
    // The new server is constructed before reset() deletes the previous one, so for a moment both
    // exist; a fixed port shared by the two would clash here.
    m_api.reset(new ServidorTelegram);
    QVERIFY(m_api->ok());
}

void TstTelegramBot::sendMessageCorpoExato()
{
    // The second argument is the polling switch. With false nothing is sent by the constructor,
    // which the request count of 1 below relies on; with true it would already have polled once.
    Telegram::Bot bot(kToken, false, 0, 0, nullptr, m_api->url());
    QVERIFY(bot.sendMessage(QStringLiteral("42"), QStringLiteral("Pedido 7 & 8 = R$ 10+2\nCafé")));
    const auto r = m_api->requisicoes();
    QCOMPARE(r.size(), 1);
    QCOMPARE(r.at(0).verbo, QByteArray("POST"));
    QCOMPARE(r.at(0).metodo, QStringLiteral("sendMessage"));
    QCOMPARE(r.at(0).token, kToken);
    // Parameters come in name order and the values are percent-encoded as UTF-8: a space is %20,
    // the newline %0A, and é its two bytes %C3%A9. A bare & in the text would start a new
    // parameter, and a bare + would be read back as a space.
    QCOMPARE(r.at(0).corpo,
             QByteArray("chat_id=42&text=Pedido%207%20%26%208%20%3D%20R%24%2010%2B2%0ACaf%C3%A9"));
    // The text as the server decoded it, which closes the round trip.
    QCOMPARE(m_api->mensagens().at(0).texto, QStringLiteral("Pedido 7 & 8 = R$ 10+2\nCafé"));
}

void TstTelegramBot::opcoesDoEnvio_data()
{
    QTest::addColumn<bool>("markdown");
    QTest::addColumn<bool>("semPrevia");
    // -1 leaves reply_to_message_id out of the body. Zero is a value like another and is sent, as
    // the row "resposta a 0" shows.
    QTest::addColumn<int>("respostaA");
    QTest::addColumn<bool>("comMarcacao");
    QTest::addColumn<QByteArray>("corpo");
    // With every option off only chat_id and text may appear; no default is written out.
    QTest::newRow("como o sistema envia") << false << false << -1 << false
                                          << QByteArray("chat_id=5&text=t");
    QTest::newRow("markdown") << true << false << -1 << false
                              << QByteArray("chat_id=5&parse_mode=Markdown&text=t");
    QTest::newRow("sem prévia") << false << true << -1 << false
                                << QByteArray("chat_id=5&disable_web_page_preview=true&text=t");
    QTest::newRow("resposta a 0") << false << false << 0 << false
                                  << QByteArray("chat_id=5&reply_to_message_id=0&text=t");
    // All options together show the sorting by name, with chat_id first and text last. The markup
    // {"k":1} travels percent-encoded as %7B%22k%22%3A1%7D.
    QTest::newRow("tudo") << true << true << 9 << true
                          << QByteArray("chat_id=5&disable_web_page_preview=true&parse_mode=Markdown"
                                        "&reply_markup=%7B%22k%22%3A1%7D&reply_to_message_id=9&text=t");
}

void TstTelegramBot::opcoesDoEnvio()
{
    QFETCH(bool, markdown);
    QFETCH(bool, semPrevia);
    QFETCH(int, respostaA);
    QFETCH(bool, comMarcacao);
    QFETCH(QByteArray, corpo);
    // markupJson() returns text in every row, so it is markupPresent alone that decides whether
    // reply_markup goes into the body.
    struct Marcacao : Telegram::GenericReply {
        QString markupJson() const override { return QStringLiteral("{\"k\":1}"); }
    } marcacao;
    marcacao.markupPresent = comMarcacao;
    Telegram::Bot bot(kToken, false, 0, 0, nullptr, m_api->url());
    QVERIFY(bot.sendMessage(5, QStringLiteral("t"), markdown, semPrevia, respostaA, marcacao));
    // value(0) gives an empty record when nothing was sent, so that case shows as a failed
    // comparison and not as an out-of-range access.
    QCOMPARE(m_api->requisicoes().value(0).corpo, corpo);
}

void TstTelegramBot::chatId_data()
{
    QTest::addColumn<QVariant>("chat");
    QTest::addColumn<QString>("enviado");   // empty: refused
    QTest::newRow("texto") << QVariant(QStringLiteral("42")) << "42";
    QTest::newRow("int") << QVariant(42) << "42";
    QTest::newRow("grupo em texto") << QVariant(QStringLiteral("-4201")) << "-4201";
    // Does not fit in 32 bits, so a chat id passed through int on the way would arrive changed.
    QTest::newRow("64 bits") << QVariant(qlonglong(-1001234567890LL)) << "-1001234567890";
    // The type held by the QVariant decides, not whether it could be converted: 42u,
    // qulonglong(42) and 42.0 all hold forty-two, yet they are refused just like an empty variant
    // or a bool.
    QTest::newRow("sem sinal") << QVariant(42u) << "";
    QTest::newRow("64 bits sem sinal") << QVariant(qulonglong(42)) << "";
    QTest::newRow("real") << QVariant(42.0) << "";
    QTest::newRow("vazio") << QVariant() << "";
    QTest::newRow("booleano") << QVariant(true) << "";
}

void TstTelegramBot::chatId()
{
    QFETCH(QVariant, chat);
    QFETCH(QString, enviado);
    Telegram::Bot bot(kToken, false, 0, 0, nullptr, m_api->url());
    CapturaLog log;
    QCOMPARE(bot.sendMessage(chat, QStringLiteral("oi")), !enviado.isEmpty());
    if (enviado.isEmpty()) {
        // The refusal comes before any network work, so the server must have seen no request.
        QVERIFY(m_api->requisicoes().isEmpty());
        QVERIFY(log.registrou(QStringLiteral("Please provide a QString or int as chatId")));
    } else {
        QCOMPARE(m_api->mensagens().value(0).chatId, enviado);
    }
}

void TstTelegramBot::respostas_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("corpo");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("registro");   // of the reply parsing, for getUpdates
    QTest::newRow("ok") << 200 << QByteArray(R"({"ok":true,"result":[]})") << true << "";
    QTest::newRow("ok false") << 200 << QByteArray(R"({"ok":false})") << false << "Result is not Ok";
    // "ok" has to be the JSON boolean; the string "true" counts as a failure.
    QTest::newRow("ok em texto") << 200 << QByteArray(R"({"ok":"true","result":[]})") << false
                                 << "Result is not Ok";
    QTest::newRow("não é JSON") << 200 << QByteArray("<html/>") << false
                                << "Got an empty response object";
    // Valid JSON, but an array where an object is expected, so it ends with the same log text as a
    // reply that does not parse.
    QTest::newRow("lista") << 200 << QByteArray("[1]") << false << "Got an empty response object";
    // The body alone would be a success. The HTTP status comes first, and the parser is left with
    // nothing to read.
    QTest::newRow("HTTP 500") << 500 << QByteArray(R"({"ok":true,"result":[]})") << false
                              << "Got an empty response object";
}

// Runs the same reply through two paths: sendMessage, whose outcome is its bool, and getUpdates,
// whose outcome is an empty list plus a log line.
void TstTelegramBot::respostas()
{
    QFETCH(int, status);
    QFETCH(QByteArray, corpo);
    QFETCH(bool, ok);
    QFETCH(QString, registro);
    Telegram::Bot bot(kToken, false, 0, 0, nullptr, m_api->url());
    m_api->responder(QStringLiteral("sendMessage"), status, corpo);
    CapturaLog log;
    QCOMPARE(bot.sendMessage(QStringLiteral("1"), QStringLiteral("x")), ok);
    // Sending reports only through its result.
    QVERIFY(log.mensagens().filter(QStringLiteral("Result is not Ok")).isEmpty());

    m_api->responder(QStringLiteral("getUpdates"), status, corpo);
    // Drops whatever the send logged, so that a match below can only come from getUpdates.
    log.limpar();
    // Empty in every row, since the successful reply has an empty result too. Only the log text
    // tells the failures apart, and the "ok" row has none to look for.
    QVERIFY(bot.getUpdates(0, 50, 0).isEmpty());
    if (!registro.isEmpty())
        QVERIFY2(log.registrou(registro), qPrintable(log.mensagens().join('\n')));
}

// Updates 7, 5, 9: the offset goes past the highest, the signals come in the
// reply's order, `message` before `update`, also for an update without a message.
void TstTelegramBot::pollingOffsetESinais()
{
    // Replies are handed out in the order queued. The constructor polls before any slot can be
    // connected, so updates given to that first poll would have their signals lost; it gets an
    // empty list for that reason.
    m_api->entregarUpdates(QJsonArray());   // the poll inside the constructor
    m_api->entregarUpdates(QJsonArray{update(7, "a"), update(5, "b"),
                                      QJsonObject{{"update_id", 9}}});
    Telegram::Bot bot(kToken, true, 10, 0, nullptr, m_api->url());
    // No event loop has run in this test yet, so the first poll was made inside the constructor
    // itself.
    QCOMPARE(m_api->requisicoes(QStringLiteral("getUpdates")).size(), 1);

    QStringList sinais;
    connect(&bot, &Telegram::Bot::message, this, [&sinais](const Telegram::Message &m) {
        sinais << QStringLiteral("message %1").arg(m.id);
    });
    connect(&bot, &Telegram::Bot::update, this, [&sinais](const Telegram::Update &u) {
        sinais << QStringLiteral("update %1").arg(u.updateId);
    });
    // QTRY_VERIFY runs the event loop while it waits. The second poll fetches the three updates,
    // and only the third can show the offset worked out from them. The comparison is >= because
    // one more poll may have gone out by the time it is checked.
    QTRY_VERIFY(m_api->requisicoes(QStringLiteral("getUpdates")).size() >= 3);
    // Update 7 is reported before update 5, so nothing is sorted by id. Update 9 has no message
    // and still emits `message`, with id 0, which slots have to expect.
    QCOMPARE(sinais, (QStringList{"message 70", "update 7", "message 50", "update 5",
                                  "message 0", "update 9"}));
    const auto polls = m_api->requisicoes(QStringLiteral("getUpdates"));
    QCOMPARE(polls.at(0).parametros.value("offset"), QStringLiteral("0"));
    // The empty first reply did not move the offset.
    QCOMPARE(polls.at(1).parametros.value("offset"), QStringLiteral("0"));
    // The highest id was 9, so the next poll asks from 9 + 1 = 10. The comparison covers the whole
    // query, with its names sorted.
    QVERIFY(polls.at(2).caminho.endsWith("/getUpdates?limit=50&offset=10&timeout=0"));
    QCOMPARE(bot.offsetAtual(), 10u);
}

void TstTelegramBot::pollingQueFalhaMantemOffset()
{
    // Taken by the poll in the constructor, which sets the offset to 3 + 1 = 4. Its signals reach
    // nobody, which does not matter here.
    m_api->entregarUpdates(QJsonArray{update(3, "x")});
    m_api->responder(QStringLiteral("getUpdates"), 500, "erro");
    Telegram::Bot bot(kToken, true, 10, 0, nullptr, m_api->url());
    QTRY_VERIFY(m_api->requisicoes(QStringLiteral("getUpdates")).size() >= 3);
    const auto polls = m_api->requisicoes(QStringLiteral("getUpdates"));
    // The second poll asks from 4 and the third asks from 4 again. A reset to 0 would ask for
    // update 3 once more, and a step forward could skip an update never received.
    QCOMPARE(polls.at(1).parametros.value("offset"), QStringLiteral("4"));
    QCOMPARE(polls.at(2).parametros.value("offset"), QStringLiteral("4"));
}

// A Bot API that takes the request and never answers: the long poll ends
// after its own timeout plus ten seconds, with nothing.
void TstTelegramBot::pollingSemResposta()
{
    m_api->naoResponder(QStringLiteral("getUpdates"));
    Telegram::Bot bot(kToken, false, 0, 0, nullptr, m_api->url());
    QElapsedTimer relogio;
    relogio.start();
    // The last argument is the long poll's own timeout, zero here, so the whole wait comes from
    // the extra ten seconds.
    QVERIFY(bot.getUpdates(0, 50, 0).isEmpty());
    // The lower bound rules out an early failure, such as a refused connection, and leaves 100 ms
    // for timer tolerance. The upper bound leaves room for a slow machine.
    QVERIFY2(relogio.elapsed() >= 9900 && relogio.elapsed() < 20000,
             qPrintable(QString::number(relogio.elapsed())));
    // The layer answers again afterwards.
    QVERIFY(bot.sendMessage(1, QStringLiteral("x")));
}

void TstTelegramBot::chamadasGet()
{
    Telegram::Bot bot(kToken, false, 0, 0, nullptr, m_api->url());
    // The id is above the 32-bit range, so this also checks that User keeps it in 64 bits.
    m_api->responderOk(QStringLiteral("getMe"),
                       QJsonObject{{"id", 5123456789LL}, {"first_name", "Loja"}, {"username", "lojabot"}});
    const Telegram::User eu = bot.getMe();
    QCOMPARE(eu.id, qint64(5123456789LL));
    QCOMPARE(eu.username, QStringLiteral("lojabot"));
    QVERIFY(m_api->requisicoes().at(0).caminho.endsWith("/getMe"));

    CapturaLog log;
    // An id without the other fields is not accepted as a user. The caller gets id 0, not 5, and
    // the reason is only in the log.
    m_api->responderOk(QStringLiteral("getMe"), QJsonObject{{"id", 5}});
    QCOMPARE(bot.getMe().id, qint64(0));
    QVERIFY(log.registrou(QStringLiteral("Got invalid user in /getMe")));

    m_api->responderOk(QStringLiteral("getFile"), QJsonObject{{"file_id", "f"}, {"file_path", "p/a.jpg"}});
    const Telegram::File f = bot.getFile(QStringLiteral("f"));
    QCOMPARE(f.file_path, QStringLiteral("p/a.jpg"));
    // The reply had no file_size; -1 keeps an unknown size apart from an empty file.
    QCOMPARE(f.file_size, qint64(-1));

    // The outer array holds one entry per photo and the inner one that photo's sizes, so the
    // result has two lists and at(0).at(1) is "b".
    m_api->responderOk(QStringLiteral("getUserProfilePhotos"),
                       QJsonObject{{"photos", QJsonArray{QJsonArray{QJsonObject{{"file_id", "a"}},
                                                                    QJsonObject{{"file_id", "b"}}},
                                                         QJsonArray{QJsonObject{{"file_id", "c"}}}}}});
    const auto fotos = bot.getUserProfilePhotos(77);
    QCOMPARE(fotos.size(), 2);
    QCOMPARE(fotos.at(0).at(1).fileId, QStringLiteral("b"));
    QVERIFY(m_api->requisicoes().last().caminho.endsWith("/getUserProfilePhotos?user_id=77"));
}

void TstTelegramBot::envioDeArquivo()
{
    QTemporaryDir pasta;
    QFile arquivo(pasta.filePath(QStringLiteral("fechamento.pdf")));
    QVERIFY(arquivo.open(QIODevice::WriteOnly));
    arquivo.write("%PDF-1.4\n%conteudo\n");
    // The bot gets a closed file, and closing also writes out the buffered content before it is
    // read back.
    arquivo.close();

    Telegram::Bot bot(kToken, false, 0, 0, nullptr, m_api->url());
    // The third argument is the message replied to and shows up below as reply_to_message_id.
    QVERIFY(bot.sendDocument(QStringLiteral("42"), &arquivo, 3));
    // The bot opened the file for the upload and closed it again; arquivoJaAberto() covers a file
    // that the caller had opened.
    QVERIFY(!arquivo.isOpen());
    const auto r = m_api->requisicoes().value(0);
    QCOMPARE(r.metodo, QStringLiteral("sendDocument"));
    QVERIFY(r.cabecalhos.value("content-type").startsWith("multipart/form-data; boundary="));
    // The base name only, and the type read from the content.
    QVERIFY(r.corpo.contains("name=\"document\"; filename=\"fechamento.pdf\"\r\n"
                             "Content-Type: application/pdf\r\n\r\n%PDF-1.4\n%conteudo\n\r\n"));
    QVERIFY(!r.corpo.contains(pasta.path().toUtf8()));
    QVERIFY(r.corpo.contains("name=\"reply_to_message_id\"\r\n\r\n3\r\n"));

    CapturaLog log;
    QFile ausente(pasta.filePath(QStringLiteral("nao-existe.pdf")));
    QVERIFY(!bot.sendDocument(QStringLiteral("42"), &ausente));
    QVERIFY(log.registrou(QStringLiteral("Could not open file nao-existe.pdf")));
    // Still only the first upload: a file that cannot be opened stops the call before a request is
    // made.
    QCOMPARE(m_api->requisicoes().size(), 1);
}

void TstTelegramBot::arquivoJaAberto()
{
    QTemporaryDir pasta;
    QFile arquivo(pasta.filePath(QStringLiteral("nota.txt")));
    QVERIFY(arquivo.open(QIODevice::WriteOnly));
    arquivo.write("cabecalho|resto");
    arquivo.close();
    QVERIFY(arquivo.open(QIODevice::ReadOnly));
    // Moves the position past the ten bytes of "cabecalho|", so the upload has to start in the
    // middle of the file.
    QCOMPARE(arquivo.read(10), QByteArray("cabecalho|"));

    Telegram::Bot bot(kToken, false, 0, 0, nullptr, m_api->url());
    // For sendVoice the third argument is the duration, unlike sendDocument, where it is the reply
    // id.
    QVERIFY(bot.sendVoice(QStringLiteral("42"), &arquivo, 3));
    // A file that came in open stays open; closing it remains the caller's business.
    QVERIFY(arquivo.isOpen());
    const QByteArray corpo = m_api->requisicoes().value(0).corpo;
    // Only what follows the current position is sent: there is no rewind, and "cabecalho|" does
    // not appear between the part's headers and "resto".
    QVERIFY2(corpo.contains("filename=\"nota.txt\"\r\nContent-Type: text/plain\r\n\r\nresto\r\n"), corpo.constData());
    QVERIFY(corpo.contains("name=\"duration\"\r\n\r\n3\r\n"));
}

void TstTelegramBot::parametrosOpcionais()
{
    Telegram::Bot bot(kToken, false, 0, 0, nullptr, m_api->url());
    // A string in place of a QFile goes out as a plain form value, with no multipart body.
    QVERIFY(bot.sendAudio(QStringLiteral("1"), QStringLiteral("arq")));
    QVERIFY(bot.sendVideo(QStringLiteral("1"), QStringLiteral("arq")));
    QVERIFY(bot.answerCallbackQuery(QStringLiteral("cb"), QString(), true));
    QVERIFY(bot.sendChatAction(1, Telegram::Bot::UploadingDocument));
    // 8 is not an action the bot accepts. The call returns false without sending, so the six calls
    // here leave five requests.
    QVERIFY(!bot.sendChatAction(1, Telegram::Bot::ChatAction(8)));
    QVERIFY(bot.forwardMessage(QStringLiteral("1"), 2, 3));
    const auto r = m_api->requisicoes();
    QCOMPARE(r.size(), 5);
    QCOMPARE(r.at(0).corpo, QByteArray("audio=arq&chat_id=1"));
    // Unset options are not treated alike: sendVideo writes an empty caption and a duration of -1,
    // sendAudio leaves its unset options out, and answerCallbackQuery drops the empty text.
    QCOMPARE(r.at(1).corpo, QByteArray("caption=&chat_id=1&duration=-1&video=arq"));
    QCOMPARE(r.at(2).corpo, QByteArray("callback_query_id=cb&show_alert=true"));
    QCOMPARE(r.at(3).corpo, QByteArray("action=upload_document&chat_id=1"));
    QCOMPARE(r.at(4).corpo, QByteArray("chat_id=1&from_chat_id=2&message_id=3"));
}

// Creates a QCoreApplication, whose event loop the sockets and timers need, with no display. The
// .moc include below is required because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TstTelegramBot)
#include "tst_telegrambot.moc"
