#ifndef TELEGRAMTIPOS_H
#define TELEGRAMTIPOS_H

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QSharedPointer>
#include <QString>

class QDebug;

// The objects of the Telegram Bot API's replies. Each reads itself from JSON:
// a missing key or a value of another type leaves the field's default.
namespace Telegram {

class User
{
public:
    User() = default;
    explicit User(const QJsonObject &object);

    qint64 id = 0;
    QString firstName;
    QString lastName;
    QString username;
};

class Chat
{
public:
    // A "type" that is none of the three words leaves `Desconhecido`.
    enum ChatType { Private = 0, Group = 1, Channel = 2, Desconhecido = -1 };

    Chat() = default;
    explicit Chat(const QJsonObject &object);

    qint64 id = 0;
    ChatType type = Desconhecido;
    QString username;
    QString firstName;
    QString lastName;
};

class PhotoSize
{
public:
    PhotoSize() = default;
    explicit PhotoSize(const QJsonObject &object);

    QString fileId;
    qint16 width = 0;
    qint16 height = 0;
    qint64 fileSize = 0;
};

class Audio
{
public:
    Audio() = default;
    explicit Audio(const QJsonObject &object);

    QString fileId;
    qint64 duration = 0;
    QString performer;
    QString title;
    QString mimeType;
    qint64 fileSize = 0;
};

class Document
{
public:
    Document() = default;
    explicit Document(const QJsonObject &object);

    QString fileId;
    PhotoSize thumb;
    QString fileName;
    QString mimeType;
    qint64 fileSize = 0;
};

class Sticker
{
public:
    Sticker() = default;
    explicit Sticker(const QJsonObject &object);

    QString fileId;
    qint16 width = 0;
    qint16 height = 0;
    PhotoSize thumb;
    qint64 fileSize = 0;
};

class Video
{
public:
    Video() = default;
    explicit Video(const QJsonObject &object);

    QString fileId;
    qint16 width = 0;
    qint16 height = 0;
    qint64 duration = 0;
    PhotoSize thumb;
    QString mimeType;
    qint64 fileSize = 0;
};

class Voice
{
public:
    Voice() = default;
    explicit Voice(const QJsonObject &object);

    QString fileId;
    qint64 duration = 0;
    QString mimeType;
    qint64 fileSize = 0;
};

class Contact
{
public:
    Contact() = default;
    explicit Contact(const QJsonObject &object);

    QString phoneNumber;
    QString firstName;
    QString lastName;
    qint64 userId = 0;
};

class Location
{
public:
    Location() = default;
    explicit Location(const QJsonObject &object);

    // Coordinates, not money: single precision, as the type defines them.
    float longitude = 0;
    float latitude = 0;
};

class Message
{
public:
    // The kind of a message: the last of its kind keys, in this order, decides.
    // A message with none of them is `UndefinedType`, never a text.
    enum MessageType {
        UndefinedType = -1,
        TextType = 0,
        AudioType,
        DocumentType,
        PhotoType,
        StickerType,
        VideoType,
        VoiceType,
        ContactType,
        LocationType,
        NewChatParticipantType,
        LeftChatParticipantType,
        NewChatTitleType,
        NewChatPhotoType,
        DeleteChatPhotoType,
        GroupChatCreatedType
    };

    Message() = default;
    explicit Message(const QJsonObject &object);

    qint32 id = 0;
    QDateTime date;
    Chat chat;
    User from;
    User forwardFrom;
    QDateTime forwardDate;
    // Shared by every copy of this message; null when it replies to none.
    QSharedPointer<Message> replyToMessage;
    MessageType type = UndefinedType;
    QString text;
    User chatParticipant;
    Audio audio;
    Document document;
    QList<PhotoSize> photo;
    Sticker sticker;
    Video video;
    Voice voice;
    Contact contact;
    Location location;
    bool serviceFlag = false;
};

class CallbackQuery
{
public:
    CallbackQuery() = default;
    explicit CallbackQuery(const QJsonObject &object);

    QString id;
    User from;
    Message message;
    QString inlineMessageId;
    QString chatInstance;
    QString data;
    QString gameShortName;
    bool isEmpty = true;
};

class Update
{
public:
    Update() = default;
    explicit Update(const QJsonObject &object);

    qint32 updateId = 0;
    Message message;
    CallbackQuery callbackQuery;
};

// "Telegram::Message(id=…; date=…; chat=Chat(…); type=…)".
QDebug operator<<(QDebug dbg, const Message &message);

} // namespace Telegram

Q_DECLARE_METATYPE(Telegram::Message)
Q_DECLARE_METATYPE(Telegram::Update)

#endif
