// Reading the Bot API's reply objects into the bot's value types.

#include "messaging/telegramtipos.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// Invalid JSON only logs a warning and gives an empty object. The types then read as their
// defaults, so when a comparison fails unexpectedly, this warning is the first thing to look for.
QJsonObject json(const char *texto)
{
    QJsonParseError erro;
    const QJsonDocument d = QJsonDocument::fromJson(QByteArray(texto), &erro);
    if (erro.error != QJsonParseError::NoError)
        qWarning("JSON inválido no teste: %s", qPrintable(erro.errorString()));
    return d.object();
}

} // namespace

// Each test turns a JSON text into an object, constructs a Message or an Update from it, and
// compares the fields. The constructors read everything at once, nested objects included, and
// report no errors: what is absent or of the wrong type becomes a default value, and most tests
// here pin down which one.
class TstTelegramTipos : public QObject
{
    Q_OBJECT
private slots:
    void tipoDaMensagem_data();
    void tipoDaMensagem();
    void update();
    void callbackQuery_data();
    void callbackQuery();
    void chat_data();
    void chat();
    void datas();
    void respostaEncadeada();
    void midias();
    void textoDeDepuracao();
};

void TstTelegramTipos::tipoDaMensagem_data()
{
    QTest::addColumn<QByteArray>("objeto");
    // Stored as int, which lets the column work without registering the enum as a metatype.
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("fotos");
    // Expected serviceFlag. It is set for a deleted photo and a created group, but not for a new
    // title, a new photo or a participant who left.
    QTest::addColumn<bool>("servico");

    QTest::newRow("texto") << QByteArray(R"({"message_id":1,"text":"oi"})")
                           << int(Telegram::Message::TextType) << "oi" << 0 << false;
    // Several type keys may be present, and one of them decides the type while the fields of the
    // others are still filled. Code that looks only at TextType misses this caption.
    QTest::newRow("texto e foto: a foto decide, o texto fica")
        << QByteArray(R"({"text":"legenda","photo":[{"file_id":"a","width":90}]})")
        << int(Telegram::Message::PhotoType) << "legenda" << 1 << false;
    // The new title is stored in the same field as the text, so "antes" is lost.
    QTest::newRow("novo título sobrescreve o texto")
        << QByteArray(R"({"text":"antes","new_chat_title":"Cozinha"})")
        << int(Telegram::Message::NewChatTitleType) << "Cozinha" << 0 << false;
    // Both lists go into the one photo field, in this order: one entry from photo plus two from
    // new_chat_photo make three.
    QTest::newRow("foto e nova foto do grupo somam")
        << QByteArray(R"({"photo":[{"file_id":"a"}],"new_chat_photo":[{"file_id":"b"},{"file_id":"c"}]})")
        << int(Telegram::Message::NewChatPhotoType) << "" << 3 << false;
    // The presence of the key is what counts; its value, false here, is not read.
    QTest::newRow("foto apagada com false")
        << QByteArray(R"({"delete_chat_photo":false})")
        << int(Telegram::Message::DeleteChatPhotoType) << "" << 0 << true;
    // A service message keeps its text, so a non-empty text does not prove that the type is
    // TextType.
    QTest::newRow("grupo criado") << QByteArray(R"({"text":"x","group_chat_created":true})")
                                  << int(Telegram::Message::GroupChatCreatedType) << "x" << 0 << true;
    // The key alone sets PhotoType, and a value that is not a list adds no entries. Code handling
    // this type has to check the list before taking its first photo.
    QTest::newRow("photo que não é lista") << QByteArray(R"({"photo":"x"})")
                                           << int(Telegram::Message::PhotoType) << "" << 0 << false;
    QTest::newRow("localização") << QByteArray(R"({"location":{"latitude":-23.5,"longitude":-46.6}})")
                                 << int(Telegram::Message::LocationType) << "" << 0 << false;
    // With both keys present the departure wins over the arrival.
    QTest::newRow("participante que saiu")
        << QByteArray(R"({"new_chat_participant":{"id":1},"left_chat_participant":{"id":2}})")
        << int(Telegram::Message::LeftChatParticipantType) << "" << 0 << false;
    // Nothing that reads messages may take this for a text.
    QTest::newRow("sem chave de tipo") << QByteArray(R"({"message_id":5,"chat":{"id":1}})")
                                       << int(Telegram::Message::UndefinedType) << "" << 0 << false;
}

void TstTelegramTipos::tipoDaMensagem()
{
    QFETCH(QByteArray, objeto);
    QFETCH(int, tipo);
    QFETCH(QString, texto);
    QFETCH(int, fotos);
    QFETCH(bool, servico);
    const Telegram::Message m(json(objeto.constData()));
    QCOMPARE(int(m.type), tipo);
    QCOMPARE(m.text, texto);
    QCOMPARE(m.photo.size(), fotos);
    QCOMPARE(m.serviceFlag, servico);
    // Only the row with two lists has three photos. The ends are checked to show that
    // new_chat_photo was appended after photo and not put before it.
    if (fotos == 3) {
        QCOMPARE(m.photo.at(0).fileId, QStringLiteral("a"));
        QCOMPARE(m.photo.at(2).fileId, QStringLiteral("c"));
    }
}

void TstTelegramTipos::update()
{
    // The update id is close to the 32-bit signed maximum of 2147483647 and still has to be read
    // exactly.
    const Telegram::Update u(json(R"({"update_id":2147483000,
        "message":{"message_id":7,"date":1700000000,"chat":{"id":42,"type":"private"},
                   "from":{"id":42,"first_name":"Ana","username":"ana"},"text":"/cadastro"}})"));
    QCOMPARE(u.updateId, 2147483000);
    QCOMPARE(u.message.id, 7);
    QCOMPARE(u.message.type, Telegram::Message::TextType);
    QCOMPARE(u.message.text, QStringLiteral("/cadastro"));
    QCOMPARE(u.message.from.id, qint64(42));
    QCOMPARE(u.message.from.firstName, QStringLiteral("Ana"));
    QCOMPARE(u.message.chat.type, Telegram::Chat::Private);
    // callbackQuery is a member held by value and so exists in every update; isEmpty is what tells
    // whether the reply had one.
    QVERIFY(u.callbackQuery.isEmpty);
    QVERIFY(u.callbackQuery.id.isEmpty());

    // No message at all: id 0, chat 0, the epoch.
    const Telegram::Update vazio(json(R"({"update_id":3})"));
    // The message is held by value too, so a missing one can only be recognised by its defaults,
    // such as id 0.
    QCOMPARE(vazio.message.id, 0);
    QCOMPARE(vazio.message.chat.id, qint64(0));
    QCOMPARE(vazio.message.date.toSecsSinceEpoch(), qint64(0));
}

void TstTelegramTipos::callbackQuery_data()
{
    QTest::addColumn<QByteArray>("objeto");
    QTest::addColumn<bool>("vazio");
    QTest::addColumn<QString>("dados");
    QTest::addColumn<int>("idMensagem");
    // Without the key, isEmpty stays true.
    QTest::newRow("sem callback_query") << QByteArray(R"({"update_id":1})") << true << "" << 0;
    // An empty object under the key already counts as a callback query. So isEmpty being false
    // does not promise an id or any data.
    QTest::newRow("objeto vazio") << QByteArray(R"({"update_id":1,"callback_query":{}})") << false
                                  << "" << 0;
    // The line breaks inside the raw string fall between JSON tokens, where they are plain white
    // space.
    QTest::newRow("completo")
        << QByteArray(R"({"update_id":1,"callback_query":{"id":"cb1","from":{"id":9,"first_name":"Rui"},
            "message":{"message_id":33,"text":"Confirma?"},"chat_instance":"ci","data":"sim",
            "inline_message_id":"im","game_short_name":"g"}})")
        << false << "sim" << 33;
}

void TstTelegramTipos::callbackQuery()
{
    QFETCH(QByteArray, objeto);
    QFETCH(bool, vazio);
    QFETCH(QString, dados);
    QFETCH(int, idMensagem);
    const Telegram::Update u(json(objeto.constData()));
    QCOMPARE(u.callbackQuery.isEmpty, vazio);
    QCOMPARE(u.callbackQuery.data, dados);
    QCOMPARE(u.callbackQuery.message.id, idMensagem);
    // Only the complete row has data, so the remaining fields are checked for that row alone.
    if (!dados.isEmpty()) {
        QCOMPARE(u.callbackQuery.id, QStringLiteral("cb1"));
        QCOMPARE(u.callbackQuery.from.id, qint64(9));
        QCOMPARE(u.callbackQuery.chatInstance, QStringLiteral("ci"));
        QCOMPARE(u.callbackQuery.inlineMessageId, QStringLiteral("im"));
        QCOMPARE(u.callbackQuery.gameShortName, QStringLiteral("g"));
    }
}

void TstTelegramTipos::chat_data()
{
    QTest::addColumn<QByteArray>("objeto");
    QTest::addColumn<qint64>("id");
    QTest::addColumn<int>("tipo");
    QTest::newRow("particular") << QByteArray(R"({"id":42,"type":"private"})") << qint64(42)
                                << int(Telegram::Chat::Private);
    QTest::newRow("grupo") << QByteArray(R"({"id":-4201,"type":"group"})") << qint64(-4201)
                           << int(Telegram::Chat::Group);
    // The id needs 64 bits, and so does the one in the next row; read as a 32-bit integer, neither
    // would keep its value.
    QTest::newRow("canal acima de 2^31") << QByteArray(R"({"id":-1001234567890,"type":"channel"})")
                                         << qint64(-1001234567890LL) << int(Telegram::Chat::Channel);
    QTest::newRow("usuário acima de 2^31") << QByteArray(R"({"id":5123456789,"type":"private"})")
                                           << qint64(5123456789LL) << int(Telegram::Chat::Private);
    // The type is compared with its case, so "Private" is unknown.
    QTest::newRow("maiúscula não casa") << QByteArray(R"({"id":1,"type":"Private"})") << qint64(1)
                                        << int(Telegram::Chat::Desconhecido);
    // A supergroup has no value of its own and reads as Desconhecido, so code that tests for Group
    // does not cover it.
    QTest::newRow("supergrupo") << QByteArray(R"({"id":1,"type":"supergroup"})") << qint64(1)
                                << int(Telegram::Chat::Desconhecido);
    // A number written as text is not converted: the id becomes 0. The missing type reads as
    // unknown.
    QTest::newRow("id em texto") << QByteArray(R"({"id":"42"})") << qint64(0)
                                 << int(Telegram::Chat::Desconhecido);
}

void TstTelegramTipos::chat()
{
    QFETCH(QByteArray, objeto);
    QFETCH(qint64, id);
    QFETCH(int, tipo);
    // Puts the same id in three places, so that one row checks the width of all three fields. For
    // -4201 the text ends in "from":{"id":-4201},"contact":{"user_id":-4201}}.
    const QByteArray mensagem = "{\"chat\":" + objeto + ",\"from\":{\"id\":" + QByteArray::number(id)
                                + "},\"contact\":{\"user_id\":" + QByteArray::number(id) + "}}";
    const Telegram::Message m(json(mensagem.constData()));
    QCOMPARE(m.chat.id, id);
    QCOMPARE(int(m.chat.type), tipo);
    // In the row with the id as text the expected id is 0, which a field that was never read would
    // match as well, so the comparison would show nothing.
    if (id != 0) {
        QCOMPARE(m.from.id, id);
        QCOMPARE(m.contact.userId, id);
    }
}

void TstTelegramTipos::datas()
{
    const Telegram::Message semData(json(R"({"message_id":1})"));
    // The two dates differ when absent: date becomes the epoch and is valid, while forwardDate
    // stays null. So isNull() tells whether a message was forwarded, but it cannot tell whether
    // date was sent.
    QVERIFY(semData.date.isValid());
    QCOMPARE(semData.date.toSecsSinceEpoch(), qint64(0));
    QVERIFY(semData.forwardDate.isNull());

    const Telegram::Message m(json(R"({"date":1700000000,"forward_date":1699999000})"));
    QCOMPARE(m.date.toSecsSinceEpoch(), qint64(1700000000));
    // The instant is the same in every time zone; only the way it is displayed is local.
    QCOMPARE(m.date.timeSpec(), Qt::LocalTime);
    QCOMPARE(m.forwardDate.toSecsSinceEpoch(), qint64(1699999000));
}

void TstTelegramTipos::respostaEncadeada()
{
    // Each reply_to_message is built by the same constructor, so the chain is as deep as the JSON.
    const Telegram::Message m(json(R"({"message_id":3,"reply_to_message":{"message_id":2,
        "reply_to_message":{"message_id":1,"text":"origem"}}})"));
    QVERIFY(m.replyToMessage);
    QCOMPARE(m.replyToMessage->id, 2);
    QVERIFY(m.replyToMessage->replyToMessage);
    QCOMPARE(m.replyToMessage->replyToMessage->text, QStringLiteral("origem"));
    // The chain ends in a null pointer, which has to be tested before following it further.
    QVERIFY(!m.replyToMessage->replyToMessage->replyToMessage);

    // Copies reach the same replied-to message, which lives while any copy does.
    Telegram::Message copia;
    {
        // Destroyed at the end of this block, before the copy is used, so a reply owned by one
        // message alone would be left dangling here.
        const Telegram::Message original = m;
        copia = original;
    }
    QCOMPARE(copia.replyToMessage.data(), m.replyToMessage.data());
    QCOMPARE(copia.replyToMessage->id, 2);
}

void TstTelegramTipos::midias()
{
    // Three media keys in one message: all of them are filled in, and location decides the type.
    const Telegram::Message m(json(R"({"document":{"file_id":"d1","file_name":"a.pdf",
        "mime_type":"application/pdf","file_size":1234},
        "video":{"file_id":"v","width":640,"height":480,"duration":12,
                 "thumb":{"file_id":"t","width":90,"height":70,"file_size":99}},
        "location":{"latitude":-23.5505199,"longitude":-46.6333094}})"));
    QCOMPARE(m.type, Telegram::Message::LocationType);
    QCOMPARE(m.document.fileName, QStringLiteral("a.pdf"));
    QCOMPARE(m.document.fileSize, qint64(1234));
    // No "thumb": an empty thumbnail.
    QVERIFY(m.document.thumb.fileId.isEmpty());
    // The casts give both sides of QCOMPARE the same type, which it requires, and so also fix the
    // width of each field: 16 bits for dimensions, 64 for size and duration.
    QCOMPARE(m.document.thumb.width, qint16(0));
    QCOMPARE(m.video.thumb.fileId, QStringLiteral("t"));
    QCOMPARE(m.video.thumb.height, qint16(70));
    QCOMPARE(m.video.duration, qint64(12));
    // Single precision only.
    QCOMPARE(m.location.latitude, float(-23.5505199));
    // Guards the line before it: the value has been rounded to float, so comparing a coordinate
    // with a double literal would not match.
    QVERIFY(double(m.location.latitude) != -23.5505199);
}

void TstTelegramTipos::textoDeDepuracao()
{
    const Telegram::Message m(json(R"({"message_id":7,"chat":{"id":42},"text":"x"})"));
    QString texto;
    // The temporary QDebug writes into the string and is destroyed at the end of this statement,
    // which completes the text before it is read.
    QDebug(&texto) << m;
    // The text is checked in pieces because the date in the middle depends on the local time zone.
    // The type is printed as its number, 0 for a text message.
    QVERIFY2(texto.startsWith(QStringLiteral("Telegram::Message(id=7; date=")), qPrintable(texto));
    QVERIFY2(texto.contains(QStringLiteral("; chat=Chat(42); type=0)")), qPrintable(texto));
    // The JSON has no date, so this is the epoch. Formatting m.date here makes the expected text
    // follow the zone of the machine.
    QVERIFY2(texto.contains(m.date.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"))), qPrintable(texto));
}

// These tests need neither a display nor a server, only the plain application object that this
// macro creates.
QTEST_GUILESS_MAIN(TstTelegramTipos)
#include "tst_telegramtipos.moc"
