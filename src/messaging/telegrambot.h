#ifndef TELEGRAMBOT_H
#define TELEGRAMBOT_H

#include "messaging/telegramnetworking.h"
#include "messaging/telegramtipos.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

class QFile;
class QTimer;

namespace Telegram {

// The reply markup of a message; a plain instance carries none.
class GenericReply
{
public:
    virtual ~GenericReply() = default;
    virtual QString markupJson() const { return QString(); }

    bool markupPresent = false;
};

// The result of getFile.
class File
{
public:
    QString file_id;
    qint64 file_size = -1;
    QString file_path;
};

// The system's client of the Telegram Bot API: sends texts to staff chats and,
// with updates on, long-polls the bot's updates for as long as it lives.
// Every call waits for its reply in a local event loop (other events keep
// being served meanwhile) within a time limit.
class Bot : public QObject
{
    Q_OBJECT
public:
    enum ChatAction {
        Typing = 0,
        UploadingPhoto,
        RecordingVideo,
        UploadingVideo,
        RecordingAudio,
        UploadingAudio,
        UploadingDocument,
        FindingLocation
    };

    // With updates on, the first poll runs inside the constructor. `base`: see
    // Networking (empty: the setting PDV_TELEGRAM_URL or the public host).
    Bot(const QString &token, bool updates = false, quint32 updateInterval = 1000,
        quint32 pollingTimeout = 0, QObject *parent = nullptr, const QString &base = QString());
    ~Bot() override;

    // A chat id is a text, an int or a 64-bit integer; anything else sends nothing.
    // True when the Bot API answered "ok".
    bool sendMessage(const QVariant &chatId, const QString &text, bool markdown = false,
                     bool disableWebPagePreview = false, qint32 replyToMessageId = -1,
                     const GenericReply &replyMarkup = GenericReply());
    QList<Update> getUpdates(quint32 timeout, quint32 limit, quint32 offset);

    quint32 offsetAtual() const { return updateOffset; }

    // Further Bot API calls (telegrambot_chamadas.cpp); nothing in the system makes them.
    User getMe();
    bool forwardMessage(const QVariant &chatId, quint32 fromChatId, quint32 messageId);
    // Coordinates, not money: sent in single precision, as the call defines them.
    bool sendLocation(const QVariant &chatId, float latitude, float longitude,
                      qint32 replyToMessageId = -1,
                      const GenericReply &replyMarkup = GenericReply());
    bool sendChatAction(const QVariant &chatId, ChatAction action);
    bool answerCallbackQuery(const QVariant &callbackQueryId, const QString &text = QString(),
                             bool showAlert = false, const QString &url = QString(),
                             quint32 cacheTime = 0);
    QList<QList<PhotoSize>> getUserProfilePhotos(quint32 userId, qint16 offset = -1,
                                                 qint8 limit = -1);
    bool setWebhook(const QString &url, QFile *certificate);
    File getFile(const QString &fileId);

    bool sendDocument(const QVariant &chatId, QFile *file, qint32 replyToMessageId = -1,
                      const GenericReply &replyMarkup = GenericReply());
    bool sendDocument(const QVariant &chatId, const QString &fileId, qint32 replyToMessageId = -1,
                      const GenericReply &replyMarkup = GenericReply());
    bool sendSticker(const QVariant &chatId, QFile *file, qint32 replyToMessageId = -1,
                     const GenericReply &replyMarkup = GenericReply());
    bool sendSticker(const QVariant &chatId, const QString &fileId, qint32 replyToMessageId = -1,
                     const GenericReply &replyMarkup = GenericReply());
    bool sendPhoto(const QVariant &chatId, QFile *file, const QString &caption = QString(),
                   qint32 replyToMessageId = -1, const GenericReply &replyMarkup = GenericReply());
    bool sendPhoto(const QVariant &chatId, const QString &fileId,
                   const QString &caption = QString(), qint32 replyToMessageId = -1,
                   const GenericReply &replyMarkup = GenericReply());
    bool sendAudio(const QVariant &chatId, QFile *file, qint64 duration = -1,
                   const QString &performer = QString(), const QString &title = QString(),
                   qint32 replyToMessageId = -1, const GenericReply &replyMarkup = GenericReply());
    bool sendAudio(const QVariant &chatId, const QString &fileId, qint64 duration = -1,
                   const QString &performer = QString(), const QString &title = QString(),
                   qint32 replyToMessageId = -1, const GenericReply &replyMarkup = GenericReply());
    bool sendVideo(const QVariant &chatId, QFile *file, qint64 duration = -1,
                   const QString &caption = QString(), qint32 replyToMessageId = -1,
                   const GenericReply &replyMarkup = GenericReply());
    bool sendVideo(const QVariant &chatId, const QString &fileId, qint64 duration = -1,
                   const QString &caption = QString(), qint32 replyToMessageId = -1,
                   const GenericReply &replyMarkup = GenericReply());
    bool sendVoice(const QVariant &chatId, QFile *file, qint64 duration = -1,
                   qint32 replyToMessageId = -1, const GenericReply &replyMarkup = GenericReply());
    bool sendVoice(const QVariant &chatId, const QString &fileId, qint64 duration = -1,
                   qint32 replyToMessageId = -1, const GenericReply &replyMarkup = GenericReply());

    static QJsonObject jsonObjectFromByteArray(const QByteArray &json);
    static QJsonArray jsonArrayFromByteArray(const QByteArray &json);
    static bool responseOk(const QByteArray &json);

signals:
    void message(Telegram::Message message);
    void update(Telegram::Update update);

private:
    // The poll step: fetch, move the offset past every update, emit, re-arm.
    void internalGetUpdates();
    bool sendPayload(const QVariant &chatId, const QString &payload, ParameterMap parameters,
                     qint32 replyToMessageId, const GenericReply &replyMarkup,
                     const QString &payloadField, const QString &endpoint);
    bool sendFile(const QVariant &chatId, QFile *file, ParameterMap parameters,
                  qint32 replyToMessageId, const GenericReply &replyMarkup,
                  const QString &payloadField, const QString &endpoint);
    // The file's content as a file part; false (logged) when it cannot be read.
    static bool parteArquivo(QFile *file, HttpParameter *parte);
    static bool chatIdValido(const QVariant &chatId);

    Networking *net = nullptr;
    QTimer *timer = nullptr;
    quint32 updateInterval = 0;
    quint32 updateOffset = 0;
    quint32 pollingTimeout = 0;
};

} // namespace Telegram

#endif
