/*
 * Converts the JSON objects of the Bot API into plain value types. Each constructor takes one
 * object and reads it through the small helpers below, which answer a missing or mistyped key with
 * 0, empty text or an empty object, so parsing reports no errors. Nested objects go to the
 * constructor of their own type: an Update builds a Message and perhaps a CallbackQuery, and a
 * Message builds its users, chat and attachments. Where absence matters, the code tests for the
 * key before reading it.
 */
#include "messaging/telegramtipos.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonValue>

#include <cmath>

namespace Telegram {

namespace {

// toInt falls back to 0 for text, fractions and numbers beyond 32 bits: 2.5 and 3000000000 both
// give 0.
qint32 int32(const QJsonObject &o, const char *chave)
{
    return o.value(QLatin1String(chave)).toInt(0);
}

// Chat and user ids pass 2^31; JSON numbers hold them exactly up to 2^53.
qint64 id64(const QJsonObject &o, const char *chave)
{
    const QJsonValue v = o.value(QLatin1String(chave));
    if (!v.isDouble())
        return 0;
    const double d = v.toDouble();
    // Rejects fractions and anything beyond 2^53 before the cast, so 12.5 gives 0 while
    // -1001234567890 comes through whole. Bot::getMe relies on 0 meaning "no valid id".
    if (d != std::trunc(d) || std::fabs(d) > 9007199254740992.0)
        return 0;
    return qint64(d);
}

QString texto(const QJsonObject &o, const char *chave)
{
    return o.value(QLatin1String(chave)).toString();
}

// A missing key gives an empty object, from which a nested constructor still builds a value with
// zeros and empty texts.
QJsonObject objeto(const QJsonObject &o, const char *chave)
{
    return o.value(QLatin1String(chave)).toObject();
}

// A missing date reads as second 0, the start of 1970, and not as an invalid QDateTime. Callers
// that need to know about absence must ask tem() first.
QDateTime data(const QJsonObject &o, const char *chave)
{
    return QDateTime::fromSecsSinceEpoch(int32(o, chave), Qt::LocalTime);
}

// Tests presence alone: a key whose value is null or false counts as present.
bool tem(const QJsonObject &o, const char *chave)
{
    return o.contains(QLatin1String(chave));
}

// Appends without clearing, so "photo" and "new_chat_photo" in one message would end up in the
// same list.
void acrescentarFotos(QList<PhotoSize> &lista, const QJsonObject &o, const char *chave)
{
    const QJsonArray fotos = o.value(QLatin1String(chave)).toArray();
    for (const QJsonValue &f : fotos)
        lista << PhotoSize(f.toObject());
}

} // namespace

User::User(const QJsonObject &o)
    : id(id64(o, "id")), firstName(texto(o, "first_name")), lastName(texto(o, "last_name")),
      username(texto(o, "username"))
{
}

// A type text other than the three below leaves `type` at its initial value.
Chat::Chat(const QJsonObject &o) : id(id64(o, "id"))
{
    const QString tipo = texto(o, "type");
    if (tipo == QLatin1String("private"))
        type = Private;
    else if (tipo == QLatin1String("group"))
        type = Group;
    else if (tipo == QLatin1String("channel"))
        type = Channel;
    username = texto(o, "username");
    firstName = texto(o, "first_name");
    lastName = texto(o, "last_name");
}

// The sides are narrowed to 16 bits; values up to 32767 come through unchanged.
PhotoSize::PhotoSize(const QJsonObject &o)
    : fileId(texto(o, "file_id")), width(qint16(int32(o, "width"))),
      height(qint16(int32(o, "height"))), fileSize(int32(o, "file_size"))
{
}

Audio::Audio(const QJsonObject &o)
    : fileId(texto(o, "file_id")), duration(int32(o, "duration")),
      performer(texto(o, "performer")), title(texto(o, "title")),
      mimeType(texto(o, "mime_type")), fileSize(int32(o, "file_size"))
{
}

// `thumb` is built even when the key is missing; an empty fileId then shows that there is no
// preview.
Document::Document(const QJsonObject &o)
    : fileId(texto(o, "file_id")), thumb(objeto(o, "thumb")), fileName(texto(o, "file_name")),
      mimeType(texto(o, "mime_type")), fileSize(int32(o, "file_size"))
{
}

Sticker::Sticker(const QJsonObject &o)
    : fileId(texto(o, "file_id")), width(qint16(int32(o, "width"))),
      height(qint16(int32(o, "height"))), thumb(objeto(o, "thumb")),
      fileSize(int32(o, "file_size"))
{
}

Video::Video(const QJsonObject &o)
    : fileId(texto(o, "file_id")), width(qint16(int32(o, "width"))),
      height(qint16(int32(o, "height"))), duration(int32(o, "duration")),
      thumb(objeto(o, "thumb")), mimeType(texto(o, "mime_type")),
      fileSize(int32(o, "file_size"))
{
}

Voice::Voice(const QJsonObject &o)
    : fileId(texto(o, "file_id")), duration(int32(o, "duration")),
      mimeType(texto(o, "mime_type")), fileSize(int32(o, "file_size"))
{
}

Contact::Contact(const QJsonObject &o)
    : phoneNumber(texto(o, "phone_number")), firstName(texto(o, "first_name")),
      lastName(texto(o, "last_name")), userId(id64(o, "user_id"))
{
}

// A missing coordinate becomes 0, which is also a real position. Narrowing to float keeps about
// seven significant digits.
Location::Location(const QJsonObject &o)
    : longitude(float(o.value(QLatin1String("longitude")).toDouble(0))),
      latitude(float(o.value(QLatin1String("latitude")).toDouble(0)))
{
}

Message::Message(const QJsonObject &o)
    : id(int32(o, "message_id")), date(data(o, "date")), chat(objeto(o, "chat"))
{
    // Unlike `chat`, which is always built, these fields keep their initial state when the key is
    // absent.
    if (tem(o, "from"))
        from = User(objeto(o, "from"));
    if (tem(o, "forward_from"))
        forwardFrom = User(objeto(o, "forward_from"));
    if (tem(o, "forward_date"))
        forwardDate = data(o, "forward_date");
    // A Message can't hold another by value, hence the pointer. The constructor recurses here and
    // stops at the first message without this key.
    if (tem(o, "reply_to_message"))
        replyToMessage = QSharedPointer<Message>::create(objeto(o, "reply_to_message"));

    // Every key present fills its field; the last one in this order names the kind.
    if (tem(o, "text")) {
        text = texto(o, "text");
        type = TextType;
    }
    if (tem(o, "audio")) {
        audio = Audio(objeto(o, "audio"));
        type = AudioType;
    }
    // With both "audio" and "document" present, both fields are filled and the type ends as
    // DocumentType. Moving a block changes which kind wins.
    if (tem(o, "document")) {
        document = Document(objeto(o, "document"));
        type = DocumentType;
    }
    if (tem(o, "photo")) {
        acrescentarFotos(photo, o, "photo");
        type = PhotoType;
    }
    if (tem(o, "sticker")) {
        sticker = Sticker(objeto(o, "sticker"));
        type = StickerType;
    }
    if (tem(o, "video")) {
        video = Video(objeto(o, "video"));
        type = VideoType;
    }
    if (tem(o, "voice")) {
        voice = Voice(objeto(o, "voice"));
        type = VoiceType;
    }
    if (tem(o, "contact")) {
        contact = Contact(objeto(o, "contact"));
        type = ContactType;
    }
    if (tem(o, "location")) {
        location = Location(objeto(o, "location"));
        type = LocationType;
    }
    // Joining and leaving share `chatParticipant`; `type` tells which of the two happened.
    if (tem(o, "new_chat_participant")) {
        chatParticipant = User(objeto(o, "new_chat_participant"));
        type = NewChatParticipantType;
    }
    if (tem(o, "left_chat_participant")) {
        chatParticipant = User(objeto(o, "left_chat_participant"));
        type = LeftChatParticipantType;
    }
    if (tem(o, "new_chat_title")) {
        // Reuses `text`, so a new title replaces any message text read earlier.
        text = texto(o, "new_chat_title");
        type = NewChatTitleType;
    }
    if (tem(o, "new_chat_photo")) {
        acrescentarFotos(photo, o, "new_chat_photo");
        type = NewChatPhotoType;
    }
    // The key itself is the event: its value is not read, and the flag is set by presence.
    if (tem(o, "delete_chat_photo")) {
        serviceFlag = true;
        type = DeleteChatPhotoType;
    }
    if (tem(o, "group_chat_created")) {
        serviceFlag = true;
        type = GroupChatCreatedType;
    }
}

// Clearing isEmpty marks a query that was really parsed. Update runs this constructor just when
// the key is there.
CallbackQuery::CallbackQuery(const QJsonObject &o)
    : id(texto(o, "id")), from(objeto(o, "from")), isEmpty(false)
{
    if (tem(o, "message"))
        message = Message(objeto(o, "message"));
    if (tem(o, "inline_message_id"))
        inlineMessageId = texto(o, "inline_message_id");
    if (tem(o, "chat_instance"))
        chatInstance = texto(o, "chat_instance");
    if (tem(o, "data"))
        data = texto(o, "data");
    if (tem(o, "game_short_name"))
        gameShortName = texto(o, "game_short_name");
}

// `message` is built in any case: an update without one holds a Message with id 0, so check that
// before using it.
Update::Update(const QJsonObject &o)
    : updateId(int32(o, "update_id")), message(objeto(o, "message"))
{
    if (tem(o, "callback_query"))
        callbackQuery = CallbackQuery(objeto(o, "callback_query"));
}

QDebug operator<<(QDebug dbg, const Message &m)
{
    // Restores the caller's stream settings on return, so noquote and nospace do not leak into
    // what is logged next. The message text itself is not printed.
    QDebugStateSaver guarda(dbg);
    dbg.noquote().nospace()
        << QStringLiteral("Telegram::Message(id=%1; date=%2; chat=Chat(%3); type=%4)")
               .arg(m.id)
               .arg(m.date.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")))
               .arg(m.chat.id)
               .arg(int(m.type));
    return dbg;
}

} // namespace Telegram
