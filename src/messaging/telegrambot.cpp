/*
 * Sends texts through the Telegram Bot API and, when asked, polls for updates. A send gathers its
 * fields in a parameter map, which `sendPayload` completes and posts; the answer is reduced to
 * whether it says "ok". Polling is a chain: `internalGetUpdates` fetches a batch, advances
 * `updateOffset`, emits the signals and starts the single-shot timer for the next round, so the
 * timer never starts a poll while another is running.
 */
#include "messaging/telegrambot.h"

#include "messaging/registro.h"

#include <QJsonDocument>
#include <QLoggingCategory>
#include <QTimer>

#include <climits>

namespace Telegram {

namespace {

// The long poll gets its own timeout and this much more to finish.
constexpr int kFolgaPollMs = 10000;
constexpr quint32 kLimiteUpdates = 50;

QLoggingCategory::CategoryFilter filtroAnterior = nullptr;

// Adds one rule to whatever filter the process already has: TLS warnings of
// the network layer are not printed (a failed TLS request still fails).
void filtroBot(QLoggingCategory *categoria)
{
    // The earlier filter runs first so that this rule has the last word. It is still null while
    // `installFilter` makes its first pass over the existing categories.
    if (filtroAnterior)
        filtroAnterior(categoria);
    if (qstrcmp(categoria->categoryName(), "qt.network.ssl") == 0)
        categoria->setEnabled(QtWarningMsg, false);
}

void instalarFiltro()
{
    static bool instalado = false;
    // A second installation would return `filtroBot` as the earlier filter, and it would then call
    // itself without end.
    if (instalado)
        return;
    instalado = true;
    filtroAnterior = QLoggingCategory::installFilter(filtroBot);
}

QJsonObject objetoDaResposta(const QByteArray &json)
{
    // Bytes that are not JSON, or whose top level is not an object, give an empty object, which
    // callers treat as a failed call.
    return QJsonDocument::fromJson(json).object();
}

// The "result" of a reply that is "ok"; an empty value otherwise (logged).
QJsonValue resultado(const QByteArray &json)
{
    const QJsonObject o = objetoDaResposta(json);
    if (o.isEmpty()) {
        qCCritical(lcMensagens, "Got an empty response object");
        return QJsonValue();
    }
    if (o.value(QLatin1String("ok")).toBool(false))
        return o.value(QLatin1String("result"));
    qCWarning(lcMensagens, "Result is not Ok");
    return QJsonValue();
}

} // namespace

Bot::Bot(const QString &token, bool updates, quint32 interval, quint32 timeout, QObject *parent,
         const QString &base)
    : QObject(parent), net(new Networking(token, nullptr, base)), timer(new QTimer(this)),
      updateInterval(interval), updateOffset(0), pollingTimeout(timeout)
{
    qRegisterMetaType<Telegram::Message>();
    qRegisterMetaType<Telegram::Update>();
    instalarFiltro();
    if (updates) {
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, &Bot::internalGetUpdates);
        internalGetUpdates();
    }
}

Bot::~Bot()
{
    // The timer is a child of the bot and goes with it; `net` is deleted here.
    delete net;
}

bool Bot::chatIdValido(const QVariant &chatId)
{
    // The exact type counts, with no conversion: an unsigned integer or a double is refused even
    // when its value would fit.
    const int tipo = chatId.userType();
    return tipo == QMetaType::QString || tipo == QMetaType::Int || tipo == QMetaType::LongLong;
}

bool Bot::sendMessage(const QVariant &chatId, const QString &text, bool markdown,
                      bool disableWebPagePreview, qint32 replyToMessageId,
                      const GenericReply &replyMarkup)
{
    ParameterMap params;
    if (markdown)
        params.insert(QStringLiteral("parse_mode"), HttpParameter(QStringLiteral("Markdown")));
    if (disableWebPagePreview)
        params.insert(QStringLiteral("disable_web_page_preview"), HttpParameter(true));
    return sendPayload(chatId, text, params, replyToMessageId, replyMarkup,
                       QStringLiteral("text"), QStringLiteral("/sendMessage"));
}

bool Bot::sendPayload(const QVariant &chatId, const QString &payload, ParameterMap params,
                      qint32 replyToMessageId, const GenericReply &replyMarkup,
                      const QString &payloadField, const QString &endpoint)
{
    if (!chatIdValido(chatId)) {
        qCCritical(lcMensagens, "Please provide a QString or int as chatId");
        return false;
    }
    params.insert(QStringLiteral("chat_id"), HttpParameter(chatId));
    params.insert(payloadField, HttpParameter(payload));
    // Any negative number means no reply; 0 would be sent.
    if (replyToMessageId >= 0)
        params.insert(QStringLiteral("reply_to_message_id"), HttpParameter(replyToMessageId));
    if (replyMarkup.markupPresent)
        params.insert(QStringLiteral("reply_markup"), HttpParameter(replyMarkup.markupJson()));
    return responseOk(net->request(endpoint, params, Networking::PostForm));
}

QList<Update> Bot::getUpdates(quint32 timeout, quint32 limit, quint32 offset)
{
    ParameterMap params;
    params.insert(QStringLiteral("offset"), HttpParameter(offset));
    params.insert(QStringLiteral("limit"), HttpParameter(limit));
    params.insert(QStringLiteral("timeout"), HttpParameter(timeout));
    // A poll of 30 s gets 30 * 1000 + 10000 = 40000 ms, so the server can use its full wait before
    // the request is given up. The sum is done in 64 bits because a large timeout would overflow
    // 32, then capped to fit an int.
    const int limiteMs = int(qMin<qint64>(qint64(timeout) * 1000 + kFolgaPollMs, INT_MAX));
    const QJsonArray itens = jsonArrayFromByteArray(
        net->request(QStringLiteral("/getUpdates"), params, Networking::Get, limiteMs));
    QList<Update> updates;
    // A failed poll gives an empty array, so callers see the same empty list as when there is
    // nothing new.
    for (const QJsonValue &item : itens)
        updates << Update(item.toObject());
    return updates;
}

void Bot::internalGetUpdates()
{
    const QList<Update> updates = getUpdates(pollingTimeout, kLimiteUpdates, updateOffset);
    for (const Update &u : updates) {
        const quint32 id = quint32(u.updateId);
        // After updates 7 and 8 the offset is 9, which tells the Bot API not to deliver those two
        // again. A lower id never moves it back.
        if (id >= updateOffset)
            updateOffset = id + 1;
        emit message(u.message);
        emit update(u);
    }
    // Started again even after a failed or empty poll, or polling would stop for good. The
    // interval runs from the end of this round, after directly connected slots have returned.
    timer->start(int(qMin<quint32>(updateInterval, INT_MAX)));
}

QJsonObject Bot::jsonObjectFromByteArray(const QByteArray &json)
{
    return resultado(json).toObject();
}

QJsonArray Bot::jsonArrayFromByteArray(const QByteArray &json)
{
    // A refused call or a "result" of another type gives an empty array.
    return resultado(json).toArray();
}

bool Bot::responseOk(const QByteArray &json)
{
    const QJsonObject o = objetoDaResposta(json);
    return !o.isEmpty() && o.value(QLatin1String("ok")).toBool(false);
}

} // namespace Telegram
