// The Bot API calls beyond sending texts and polling.

#include "messaging/telegrambot.h"

#include "messaging/registro.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>

namespace Telegram {

namespace {

// Shared map keys. ParameterMap is keyed by name, so inserting under one of these a second time
// replaces the earlier value instead of sending the field twice.
const QString kChatId = QStringLiteral("chat_id");
const QString kDuration = QStringLiteral("duration");
const QString kCaption = QStringLiteral("caption");

// Leaves an empty value out of the map altogether, so the request carries no such field rather
// than a blank one.
void seNaoVazio(ParameterMap &params, const QString &nome, const QString &valor)
{
    if (!valor.isEmpty())
        params.insert(nome, HttpParameter(valor));
}

// Builds the optional fields for both sendAudio overloads. A negative duration is left out while 0
// is sent: duration -1, no performer and title "Fado" give a map holding title alone.
ParameterMap parametrosAudio(qint64 duration, const QString &performer, const QString &title)
{
    ParameterMap params;
    if (duration >= 0)
        params.insert(kDuration, HttpParameter(duration));
    seNaoVazio(params, QStringLiteral("performer"), performer);
    seNaoVazio(params, QStringLiteral("title"), title);
    return params;
}

// Both fields go in unconditionally, unlike in parametrosAudio and parametrosFoto: a duration of 0
// and an empty caption still travel with the video.
ParameterMap parametrosVideo(qint64 duration, const QString &caption)
{
    ParameterMap params;
    params.insert(kDuration, HttpParameter(duration));
    params.insert(kCaption, HttpParameter(caption));
    return params;
}

// An empty caption gives an empty map, which sendFile accepts as a starting point like any other.
ParameterMap parametrosFoto(const QString &caption)
{
    ParameterMap params;
    seNaoVazio(params, kCaption, caption);
    return params;
}

// The duration is sent whatever its value; there is no lower limit here as in parametrosAudio.
ParameterMap parametrosVoz(qint64 duration)
{
    ParameterMap params;
    params.insert(kDuration, HttpParameter(duration));
    return params;
}

} // namespace

// Turns a local file into a multipart part for sendFile and setWebhook. The caller keeps ownership
// of `file`. `*parte` is written on success alone, so after a false return there is nothing to
// send.
bool Bot::parteArquivo(QFile *file, HttpParameter *parte)
{
    if (!file)
        return false;
    // Remembers who opened the file. One that arrives open is read from its current position to
    // the end and stays open; one opened here is closed again below.
    const bool abriu = !file->isOpen();
    if (abriu && !file->open(QIODevice::ReadOnly)) {
        qCCritical(lcMensagens, "Could not open file %s [%s]",
                   qPrintable(QFileInfo(file->fileName()).fileName()),
                   qPrintable(file->errorString()));
        return false;
    }
    // The whole content is held in memory from here on, so the file can be closed before the
    // request is built. The MIME type is judged from these bytes, not from the file extension.
    const QByteArray conteudo = file->readAll();
    if (abriu)
        file->close();
    // Only the base name goes out: the local folders are nobody's business.
    *parte = HttpParameter(conteudo, true, QMimeDatabase().mimeTypeForData(conteudo).name(),
                           QFileInfo(file->fileName()).fileName());
    return true;
}

// Common path of the QFile overloads below. `params` comes by value with the fields special to one
// kind of media; the shared ones are added to this copy, so callers can pass a temporary or an
// empty map.
bool Bot::sendFile(const QVariant &chatId, QFile *file, ParameterMap params,
                   qint32 replyToMessageId, const GenericReply &replyMarkup,
                   const QString &payloadField, const QString &endpoint)
{
    // Checked before the file is touched, so a refused id costs no disk read and leaves the file's
    // open state and position alone.
    if (!chatIdValido(chatId)) {
        qCCritical(lcMensagens, "Please provide a QString or int as chatId");
        return false;
    }
    params.insert(kChatId, HttpParameter(chatId));
    HttpParameter parte;
    if (!parteArquivo(file, &parte))
        return false;
    // The key is the field name the endpoint expects, such as photo for /sendPhoto. With caption
    // "Oi", no reply and no markup, the map now holds caption, chat_id and photo.
    params.insert(payloadField, parte);
    // A negative id stands for "not a reply" and sends no field; 0 and above are sent as given.
    if (replyToMessageId >= 0)
        params.insert(QStringLiteral("reply_to_message_id"), HttpParameter(replyToMessageId));
    if (replyMarkup.markupPresent)
        params.insert(QStringLiteral("reply_markup"), HttpParameter(replyMarkup.markupJson()));
    // A file part needs the multipart method: the other two encodings write just the raw value and
    // would drop the file name and MIME type.
    return responseOk(net->request(endpoint, params, Networking::PostMultipart));
}

User Bot::getMe()
{
    const QJsonObject o =
        jsonObjectFromByteArray(net->request(QStringLiteral("/getMe"), {}, Networking::Get));
    const User user(o);
    // A missing or malformed id reads as 0 and a missing name as empty text, so this test catches
    // any object that holds no usable user. The caller then gets a default User, not a partly
    // filled one.
    if (user.id == 0 || user.firstName.isEmpty()) {
        qCCritical(lcMensagens, "Got invalid user in /getMe");
        return User();
    }
    return user;
}

// `chatId` is the destination; from_chat_id and message_id point at the message to copy. No file
// travels, so a plain form is enough.
bool Bot::forwardMessage(const QVariant &chatId, quint32 fromChatId, quint32 messageId)
{
    if (!chatIdValido(chatId)) {
        qCCritical(lcMensagens, "Please provide a QString or int as chatId");
        return false;
    }
    ParameterMap params;
    params.insert(kChatId, HttpParameter(chatId));
    params.insert(QStringLiteral("from_chat_id"), HttpParameter(fromChatId));
    params.insert(QStringLiteral("message_id"), HttpParameter(messageId));
    return responseOk(
        net->request(QStringLiteral("/forwardMessage"), params, Networking::PostForm));
}

// Follows the same reply and markup rules as sendFile but can't go through it, because
// parteArquivo refuses a null file.
bool Bot::sendLocation(const QVariant &chatId, float latitude, float longitude,
                       qint32 replyToMessageId, const GenericReply &replyMarkup)
{
    if (!chatIdValido(chatId)) {
        qCCritical(lcMensagens, "Please provide a QString or int as chatId");
        return false;
    }
    ParameterMap params;
    params.insert(kChatId, HttpParameter(chatId));
    params.insert(QStringLiteral("latitude"), HttpParameter(latitude));
    params.insert(QStringLiteral("longitude"), HttpParameter(longitude));
    if (replyToMessageId >= 0)
        params.insert(QStringLiteral("reply_to_message_id"), HttpParameter(replyToMessageId));
    if (replyMarkup.markupPresent)
        params.insert(QStringLiteral("reply_markup"), HttpParameter(replyMarkup.markupJson()));
    return responseOk(
        net->request(QStringLiteral("/sendLocation"), params, Networking::PostForm));
}

bool Bot::sendChatAction(const QVariant &chatId, ChatAction action)
{
    // Indexed by the enum value, so the order here must match ChatAction: value 4 picks
    // "record_audio". A new action needs an entry here and a higher limit in the check below.
    static const char *const kAcoes[] = {"typing",       "upload_photo",   "record_video",
                                         "upload_video", "record_audio",   "upload_audio",
                                         "upload_document", "find_location"};
    // 7 is the last index of the eight entries. This has to come before the lookup, which would
    // otherwise read outside the table.
    if (int(action) < 0 || int(action) > 7)
        return false;
    if (!chatIdValido(chatId)) {
        qCCritical(lcMensagens, "Please provide a QString or int as chatId");
        return false;
    }
    ParameterMap params;
    params.insert(kChatId, HttpParameter(chatId));
    params.insert(QStringLiteral("action"), HttpParameter(QString::fromLatin1(kAcoes[action])));
    return responseOk(
        net->request(QStringLiteral("/sendChatAction"), params, Networking::PostForm));
}

// Just the query id is always sent. Empty texts, a false `showAlert` and a `cacheTime` of 0 are
// expressed by leaving their fields out.
bool Bot::answerCallbackQuery(const QVariant &callbackQueryId, const QString &text,
                              bool showAlert, const QString &url, quint32 cacheTime)
{
    ParameterMap params;
    params.insert(QStringLiteral("callback_query_id"), HttpParameter(callbackQueryId));
    seNaoVazio(params, QStringLiteral("text"), text);
    if (showAlert)
        params.insert(QStringLiteral("show_alert"), HttpParameter(true));
    seNaoVazio(params, QStringLiteral("url"), url);
    if (cacheTime != 0)
        params.insert(QStringLiteral("cache_time"), HttpParameter(cacheTime));
    return responseOk(
        net->request(QStringLiteral("/answerCallbackQuery"), params, Networking::PostForm));
}

// The outer list has one entry per picture, the inner one the sizes of that picture. A reply
// without a photos array gives an empty list, the same result as a user with no pictures.
QList<QList<PhotoSize>> Bot::getUserProfilePhotos(quint32 userId, qint16 offset, qint8 limit)
{
    ParameterMap params;
    params.insert(QStringLiteral("user_id"), HttpParameter(userId));
    // Negative values mean "not given" for both paging fields. The cast to int makes the value go
    // out as decimal digits, so a limit of 5 becomes limit=5.
    if (offset >= 0)
        params.insert(QStringLiteral("offset"), HttpParameter(int(offset)));
    if (limit >= 0)
        params.insert(QStringLiteral("limit"), HttpParameter(int(limit)));
    const QJsonObject o = jsonObjectFromByteArray(
        net->request(QStringLiteral("/getUserProfilePhotos"), params, Networking::Get));
    QList<QList<PhotoSize>> listas;
    for (const QJsonValue &grupo : o.value(QLatin1String("photos")).toArray()) {
        QList<PhotoSize> fotos;
        for (const QJsonValue &f : grupo.toArray())
            fotos << PhotoSize(f.toObject());
        listas << fotos;
    }
    return listas;
}

// The certificate is required: parteArquivo returns false for a null or unreadable file, and the
// method then ends before any request is made.
bool Bot::setWebhook(const QString &url, QFile *certificate)
{
    ParameterMap params;
    params.insert(QStringLiteral("url"), HttpParameter(url));
    HttpParameter parte;
    if (!parteArquivo(certificate, &parte))
        return false;
    params.insert(QStringLiteral("certificate"), parte);
    return responseOk(
        net->request(QStringLiteral("/setWebhook"), params, Networking::PostMultipart));
}

// Asks for the details of a stored file; no file content is fetched here. A missing file_id or
// file_path in the reply leaves that field empty.
File Bot::getFile(const QString &fileId)
{
    ParameterMap params;
    params.insert(QStringLiteral("file_id"), HttpParameter(fileId));
    const QJsonObject o = jsonObjectFromByteArray(
        net->request(QStringLiteral("/getFile"), params, Networking::Get));
    File f;
    f.file_id = o.value(QLatin1String("file_id")).toString();
    f.file_path = o.value(QLatin1String("file_path")).toString();
    // Read as a double and then widened, so sizes above 2^31 survive. A value that is not a number
    // becomes -1, while an absent key keeps the initial value of File.
    if (o.contains(QLatin1String("file_size")))
        f.file_size = qint64(o.value(QLatin1String("file_size")).toDouble(-1));
    return f;
}

// Uploads a local document. It has no fields of its own, hence the empty map.
bool Bot::sendDocument(const QVariant &chatId, QFile *file, qint32 replyTo,
                       const GenericReply &markup)
{
    return sendFile(chatId, file, {}, replyTo, markup, QStringLiteral("document"),
                    QStringLiteral("/sendDocument"));
}

// Takes an id string in place of a file, so nothing is read from disk. Field name and endpoint
// must stay the same as in the upload overload.
bool Bot::sendDocument(const QVariant &chatId, const QString &fileId, qint32 replyTo,
                       const GenericReply &markup)
{
    return sendPayload(chatId, fileId, {}, replyTo, markup, QStringLiteral("document"),
                       QStringLiteral("/sendDocument"));
}

bool Bot::sendSticker(const QVariant &chatId, QFile *file, qint32 replyTo,
                      const GenericReply &markup)
{
    return sendFile(chatId, file, {}, replyTo, markup, QStringLiteral("sticker"),
                    QStringLiteral("/sendSticker"));
}

bool Bot::sendSticker(const QVariant &chatId, const QString &fileId, qint32 replyTo,
                      const GenericReply &markup)
{
    return sendPayload(chatId, fileId, {}, replyTo, markup, QStringLiteral("sticker"),
                       QStringLiteral("/sendSticker"));
}

// The caption travels as a field beside the picture and is left out when empty.
bool Bot::sendPhoto(const QVariant &chatId, QFile *file, const QString &caption, qint32 replyTo,
                    const GenericReply &markup)
{
    return sendFile(chatId, file, parametrosFoto(caption), replyTo, markup,
                    QStringLiteral("photo"), QStringLiteral("/sendPhoto"));
}

bool Bot::sendPhoto(const QVariant &chatId, const QString &fileId, const QString &caption,
                    qint32 replyTo, const GenericReply &markup)
{
    return sendPayload(chatId, fileId, parametrosFoto(caption), replyTo, markup,
                       QStringLiteral("photo"), QStringLiteral("/sendPhoto"));
}

// The descriptive fields come from the arguments, not from the audio file, whose tags are not read
// here.
bool Bot::sendAudio(const QVariant &chatId, QFile *file, qint64 duration,
                    const QString &performer, const QString &title, qint32 replyTo,
                    const GenericReply &markup)
{
    return sendFile(chatId, file, parametrosAudio(duration, performer, title), replyTo, markup,
                    QStringLiteral("audio"), QStringLiteral("/sendAudio"));
}

bool Bot::sendAudio(const QVariant &chatId, const QString &fileId, qint64 duration,
                    const QString &performer, const QString &title, qint32 replyTo,
                    const GenericReply &markup)
{
    return sendPayload(chatId, fileId, parametrosAudio(duration, performer, title), replyTo,
                       markup, QStringLiteral("audio"), QStringLiteral("/sendAudio"));
}

// Duration and caption reach the service even at 0 or empty, because parametrosVideo does not
// filter them.
bool Bot::sendVideo(const QVariant &chatId, QFile *file, qint64 duration, const QString &caption,
                    qint32 replyTo, const GenericReply &markup)
{
    return sendFile(chatId, file, parametrosVideo(duration, caption), replyTo, markup,
                    QStringLiteral("video"), QStringLiteral("/sendVideo"));
}

bool Bot::sendVideo(const QVariant &chatId, const QString &fileId, qint64 duration,
                    const QString &caption, qint32 replyTo, const GenericReply &markup)
{
    return sendPayload(chatId, fileId, parametrosVideo(duration, caption), replyTo, markup,
                       QStringLiteral("video"), QStringLiteral("/sendVideo"));
}

bool Bot::sendVoice(const QVariant &chatId, QFile *file, qint64 duration, qint32 replyTo,
                    const GenericReply &markup)
{
    return sendFile(chatId, file, parametrosVoz(duration), replyTo, markup,
                    QStringLiteral("voice"), QStringLiteral("/sendVoice"));
}

// Shares parametrosVoz with the upload overload, so both send the duration under the same rule.
bool Bot::sendVoice(const QVariant &chatId, const QString &fileId, qint64 duration,
                    qint32 replyTo, const GenericReply &markup)
{
    return sendPayload(chatId, fileId, parametrosVoz(duration), replyTo, markup,
                       QStringLiteral("voice"), QStringLiteral("/sendVoice"));
}

} // namespace Telegram
