#ifndef TELEGRAMNETWORKING_H
#define TELEGRAMNETWORKING_H

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>

class QNetworkAccessManager;

namespace Telegram {

// One parameter of a Bot API request: an ordinary value or a file part.
class HttpParameter
{
public:
    HttpParameter() = default;
    HttpParameter(const QVariant &value, bool isFile = false,
                  const QString &mimeType = QStringLiteral("text/plain"),
                  const QString &fileName = QString());

    QByteArray value;
    bool isFile = false;
    QString mimeType = QStringLiteral("text/plain");
    QString fileName;
};

// Parameters go on the wire in ascending name order, whatever the insertion order.
typedef QMap<QString, HttpParameter> ParameterMap;

// The HTTP layer of the bot: one request at a time per call, each waiting for
// its reply in a local event loop within a time limit.
class Networking : public QObject
{
    Q_OBJECT
public:
    enum Method { Get = 0, PostForm = 1, PostMultipart = 2 };

    // Every call but the long poll gets this long to finish.
    static constexpr int kLimitePadraoMs = 30000;

    // The base address comes from `base`, else from PDV_TELEGRAM_URL, else the
    // public Bot API host. Only https is taken, or http to this machine.
    explicit Networking(const QString &token, QObject *parent = nullptr,
                        const QString &base = QString());
    ~Networking() override;

    // The reply body, or an empty array on any failure (also after `limiteMs`).
    QByteArray request(const QString &endpoint, ParameterMap parameters, Method method,
                       int limiteMs = kLimitePadraoMs);

    // The base address that a constructor argument (or, when empty, the
    // setting) gives; an invalid one comes back empty.
    static QUrl enderecoBase(const QString &argumento);

    QUrl buildUrl(const QString &endpoint) const;
    static QByteArray parameterListToString(const ParameterMap &parameters);
    static QByteArray generateMultipartBoundary(const ParameterMap &parameters);
    static QByteArray generateMultipartFormData(const ParameterMap &parameters,
                                                const QByteArray &boundary);
    // Characters of the printable ASCII alphabet, or only its letters and digits.
    static QString generateRandomString(int length, bool lettersAndDigits = false);

private:
    // An error text with the token of any URL in it masked.
    QString semToken(const QString &texto) const;

    QString m_token;
    QUrl m_base;
    QNetworkAccessManager *m_manager = nullptr;
};

} // namespace Telegram

#endif
