/*
 * Turns a map of parameters into an HTTP call to the Bot API and blocks the caller until the body
 * is there or time runs out. The constructor fixes the token and the checked base address;
 * request() then joins them with the endpoint, encodes the parameters in the way the method asks
 * for, sends them through the shared access manager and waits. Callers see failure just as an
 * empty array, with the reason in the log. Since the token is part of each URL, network error
 * texts pass through semToken before they are logged.
 */
#include "messaging/telegramnetworking.h"

#include "messaging/registro.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QTimer>

namespace Telegram {

namespace {

const QString kEnderecoPadrao = QStringLiteral("https://api.telegram.org");

// Letters and digits first: the boundary draws from this prefix only.
const QString &alfabeto()
{
    static const QString texto = QStringLiteral(
        "qwertyuiopasdfghjklzxcvbnmQWERTYUIOPASDFGHJKLZXCVBNM1234567890"
        "-=[]\\;',./!@#$%^&*()_+{}|:\"<>?`~");
    return texto;
}
// 26 lowercase letters, 26 uppercase ones and 10 digits: indexes 0 to 61 of the text above.
// Reordering that text means revisiting this count.
constexpr int kLetrasEDigitos = 62;
constexpr int kTamanhoFronteira = 16;

bool maquinaLocal(const QString &host)
{
    return host == QLatin1String("127.0.0.1") || host == QLatin1String("localhost")
           || host == QLatin1String("::1");
}

} // namespace

// The value is turned into bytes at once: the number 42 becomes "42", true becomes "true", and a
// byte array keeps its content.
HttpParameter::HttpParameter(const QVariant &v, bool file, const QString &mime,
                             const QString &name)
    : value(v.toByteArray()), isFile(file), mimeType(mime), fileName(name)
{
}

// The base address is worked out once, so a later change of the environment variable has no effect
// on this object. A refused address does not stop construction; request() checks for it.
Networking::Networking(const QString &token, QObject *parent, const QString &base)
    : QObject(parent), m_token(token), m_base(enderecoBase(base)),
      m_manager(new QNetworkAccessManager(this))
{
}

Networking::~Networking()
{
    // The manager is also a child of this object. Deleting it here takes it off the child list, so
    // ~QObject does not delete it again.
    delete m_manager;
}

QUrl Networking::enderecoBase(const QString &argumento)
{
    QString texto = argumento;
    if (texto.isEmpty())
        texto = qEnvironmentVariable("PDV_TELEGRAM_URL");
    if (texto.isEmpty())
        texto = kEnderecoPadrao;
    QUrl url(texto, QUrl::StrictMode);
    // Plain http is tolerated for this machine alone, because the token travels in the URL path. A
    // query or fragment is refused too, since buildUrl replaces just the path and would carry them
    // along.
    const bool seguro = url.scheme() == QLatin1String("https")
                        || (url.scheme() == QLatin1String("http") && maquinaLocal(url.host()));
    if (!url.isValid() || url.host().isEmpty() || !seguro || url.hasQuery() || url.hasFragment()
        || !url.userInfo().isEmpty()) {
        // Logs scheme and host, not the full text, which may contain a user name and password.
        qCWarning(lcMensagens) << "Telegram: endereço base recusado (só https, ou http local)"
                               << url.scheme() << url.host();
        return QUrl();
    }
    QString caminho = url.path(QUrl::FullyDecoded);
    // buildUrl adds a path starting with a slash, so trailing ones must go: "/tg//" becomes "/tg"
    // and "/" becomes empty.
    while (caminho.endsWith(QLatin1Char('/')))
        caminho.chop(1);
    url.setPath(caminho, QUrl::DecodedMode);
    return url;
}

// With base path "/tg" and endpoint "/getMe" the path is "/tg/bot", the token, then "/getMe"; the
// endpoint must bring its own slash. Decoded mode takes a percent sign literally instead of as an
// escape.
QUrl Networking::buildUrl(const QString &endpoint) const
{
    QUrl url = m_base;
    url.setPath(m_base.path(QUrl::FullyDecoded) + QStringLiteral("/bot") + m_token + endpoint,
                QUrl::DecodedMode);
    return url;
}

QString Networking::semToken(const QString &texto) const
{
    QString limpo = texto;
    // With an empty token the first replacement would rewrite every plain "/bot" in the text.
    if (!m_token.isEmpty()) {
        limpo.replace(QStringLiteral("/bot") + m_token, QStringLiteral("/bot<token>"));
        // Qt may write the URL encoded; the token alone goes too.
        limpo.replace(QString::fromLatin1(QUrl::toPercentEncoding(m_token)),
                      QStringLiteral("<token>"));
        limpo.replace(m_token, QStringLiteral("<token>"));
    }
    return limpo;
}

QByteArray Networking::request(const QString &endpoint, ParameterMap parameters, Method method,
                               int limiteMs)
{
    if (endpoint.isEmpty()) {
        qCWarning(lcMensagens, "Cannot do request without endpoint");
        return QByteArray();
    }
    if (m_token.isEmpty()) {
        qCWarning(lcMensagens, "Cannot do request without a Telegram Bot Token");
        return QByteArray();
    }
    if (!m_base.isValid()) {
        qCWarning(lcMensagens) << "Telegram: sem endereço base válido" << endpoint;
        return QByteArray();
    }

    QUrl url = buildUrl(endpoint);
    QNetworkReply *reply = nullptr;
    switch (method) {
    case Get: {
        const QByteArray query = parameterListToString(parameters);
        // Skipped when empty so that the URL gets no bare question mark. The text is already
        // percent-encoded.
        if (!query.isEmpty())
            url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
        reply = m_manager->get(QNetworkRequest(url));
        break;
    }
    case PostForm: {
        QNetworkRequest req(url);
        req.setHeader(QNetworkRequest::ContentTypeHeader,
                      QStringLiteral("application/x-www-form-urlencoded"));
        reply = m_manager->post(req, parameterListToString(parameters));
        break;
    }
    case PostMultipart: {
        QNetworkRequest req(url);
        // The boundary is chosen first because it must be compared with the values before they are
        // joined into a body.
        const QByteArray boundary = generateMultipartBoundary(parameters);
        const QByteArray corpo = generateMultipartFormData(parameters, boundary);
        req.setRawHeader("Content-Type", "multipart/form-data; boundary=" + boundary);
        req.setRawHeader("Content-Length", QByteArray::number(corpo.size()));
        reply = m_manager->post(req, corpo);
        break;
    }
    default:
        qCCritical(lcMensagens, "No valid method!");
        break;
    }
    if (!reply) {
        qCWarning(lcMensagens, "Reply is NULL");
        return QByteArray();
    }

    // Other events of this thread keep running during the wait, so a slot may call request()
    // again. Reply, loop and timer are local to each call.
    QEventLoop loop;
    QTimer limite;
    limite.setSingleShot(true);
    // A coarse timer may fire 5 % early.
    limite.setTimerType(Qt::PreciseTimer);
    QObject::connect(&limite, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    limite.start(limiteMs);
    // A reply that has already finished would not signal again, and the loop would then sit until
    // the timer ends it.
    if (!reply->isFinished())
        loop.exec();

    QByteArray corpo;
    if (!reply->isFinished()) {
        // abort() emits finished(), so the loop is disconnected first and gets no late quit.
        QObject::disconnect(reply, nullptr, &loop, nullptr);
        reply->abort();
        qCWarning(lcMensagens) << "Telegram: sem resposta dentro do limite" << endpoint
                               << limiteMs << "ms";
    } else if (reply->error() != QNetworkReply::NoError) {
        // HTTP error statuses land here as well, so the body of a rejected call is not returned.
        // The fixed "%s" keeps percent signs in the message from being read as formats.
        qCCritical(lcMensagens, "%s",
                   qPrintable(QStringLiteral("[%1] %2")
                                  .arg(int(reply->error()))
                                  .arg(semToken(reply->errorString()))));
    } else {
        corpo = reply->readAll();
    }
    delete reply;
    return corpo;
}

QByteArray Networking::parameterListToString(const ParameterMap &parameters)
{
    QByteArray texto;
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it) {
        texto += QUrl::toPercentEncoding(it.key());
        texto += '=';
        texto += it.value().value.toPercentEncoding();
        texto += '&';
    }
    // Removes the last "&": "a=1&b=2&" becomes "a=1&b=2". An empty map leaves an empty text, on
    // which chop does nothing.
    texto.chop(1);
    return texto;
}

QByteArray Networking::generateMultipartBoundary(const ParameterMap &parameters)
{
    // Checked against every value, not only the files: none may hold it.
    QByteArray boundary = generateRandomString(kTamanhoFronteira, true).toUtf8();
    bool achou = true;
    while (achou) {
        achou = false;
        for (const HttpParameter &p : parameters) {
            // A hit lengthens the boundary, from 16 to 20 characters the first time, and restarts
            // the scan. This must end, as a boundary longer than the longest value can't be inside
            // it.
            if (p.value.contains(boundary)) {
                achou = true;
                boundary += generateRandomString(4, true).toUtf8();
                break;
            }
        }
    }
    return boundary;
}

QByteArray Networking::generateMultipartFormData(const ParameterMap &parameters,
                                                 const QByteArray &boundary)
{
    QByteArray corpo;
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it) {
        const HttpParameter &p = it.value();
        corpo += "--" + boundary + "\r\n";
        // The quote opened here is closed below, after the file name if there is one:
        // name="photo"; filename="a.jpg".
        corpo += "Content-Disposition: form-data; name=\"" + it.key().toUtf8();
        if (p.isFile)
            corpo += "\"; filename=\"" + p.fileName.toUtf8();
        corpo += "\"\r\n";
        if (p.isFile)
            corpo += "Content-Type: " + p.mimeType.toUtf8() + "\r\n";
        corpo += "\r\n" + p.value + "\r\n";
    }
    corpo += "--" + boundary + "--";
    return corpo;
}

QString Networking::generateRandomString(int length, bool lettersAndDigits)
{
    const QString &letras = alfabeto();
    const int tamanho = lettersAndDigits ? kLetrasEDigitos : letras.size();
    QString texto;
    texto.reserve(length);
    // bounded(n) yields 0 to n-1, so the index stays inside the chosen part of the alphabet.
    for (int i = 0; i < length; ++i)
        texto += letras.at(QRandomGenerator::global()->bounded(tamanho));
    return texto;
}

} // namespace Telegram
