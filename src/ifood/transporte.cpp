/*
 * Carries each HTTP exchange with iFood: urlIfood builds the address, pedido, autorizar and
 * semCache prepare the request, and enviar or enviarMultipart sends it and waits in aguardar.
 * Network failures come back as values in RespostaIfood, and the functions at the end reduce that
 * to an error code, a document or both. While a reply is awaited the local event loop keeps
 * dispatching events, so other code can run, and even start a second request, before the first
 * call returns.
 */
#include "ifood/transporte.h"

#include "core/globais.h"
#include "ifood/registro.h"

#include <QEventLoop>
#include <QFile>
#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonObject>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QUrl>

namespace {

const char *const kUrlMerchant = "https://merchant-api.ifood.com.br";
const char *const kUrlPos = "https://pos-api.ifood.com.br";
const int kLimitePadraoMs = 30000;

// Keys whose values are credentials: never written to the debug output.
bool chaveSecreta(const QString &chave)
{
    // Names match whole, whatever their case: "Token" is masked, "tokenType" is not. A credential
    // under a new key must be added here before its document goes to textoLog.
    static const QStringList secretas{
        QStringLiteral("accessToken"), QStringLiteral("access_token"),
        QStringLiteral("refreshToken"), QStringLiteral("refresh_token"),
        QStringLiteral("clientSecret"), QStringLiteral("client_secret"),
        QStringLiteral("password"), QStringLiteral("authorizationCode"),
        QStringLiteral("authorizationCodeVerifier"), QStringLiteral("token")};
    return secretas.contains(chave, Qt::CaseInsensitive);
}

// Works on a copy. A credential key hides its whole value, objects and arrays included; other
// values are searched deeper, so {"a":{"token":"x"}} gives {"a":{"token":"***"}}. Plain text in an
// array has no key of its own and stays as it is.
QJsonValue semSegredos(const QJsonValue &valor)
{
    if (valor.isObject()) {
        QJsonObject obj = valor.toObject();
        for (auto it = obj.begin(); it != obj.end(); ++it)
            it.value() = chaveSecreta(it.key()) ? QJsonValue(QStringLiteral("***"))
                                                : semSegredos(it.value());
        return obj;
    }
    if (valor.isArray()) {
        QJsonArray lista = valor.toArray();
        for (int i = 0; i < lista.size(); ++i)
            lista[i] = semSegredos(lista.at(i));
        return lista;
    }
    return valor;
}

QString nomeErro(int erro)
{
    const QMetaEnum e = QMetaEnum::fromType<QNetworkReply::NetworkError>();
    const char *nome = e.valueToKey(erro);
    return nome ? QString::fromLatin1(nome) : QString::number(erro);
}

// Waits for the reply on a local loop, bounded by the time limit.
RespostaIfood aguardar(QNetworkReply *reply, int limiteMs = 0)
{
    QEventLoop loop;
    QTimer limite;
    limite.setSingleShot(true);
    QObject::connect(&limite, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that is already finished will not emit finished again, so entering the loop would
    // wait out the whole limit for nothing.
    if (!reply->isFinished()) {
        const int padrao = limiteIfoodMs();
        // limiteMs can only shorten the wait: with a limit of 30000, 5000 gives 5000, while 60000
        // or 0 gives 30000.
        limite.start(limiteMs > 0 && limiteMs < padrao ? limiteMs : padrao);
        loop.exec();
    }
    RespostaIfood r;
    if (!reply->isFinished()) {
        qCDebug(lcIfood) << "iFood: sem resposta no prazo" << reply->url().path();
        // abort() makes the reply emit finished, so the loop is detached first.
        QObject::disconnect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        reply->abort();
        r.erro = QNetworkReply::OperationCanceledError;
        r.textoErro = QStringLiteral("tempo esgotado");
    } else {
        // An HTTP error status also gives a non-zero erro, yet its body is read and parsed, so a
        // caller can still find iFood's error object in documento.
        r.erro = reply->error();
        r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        r.textoErro = reply->errorString();
        r.corpo = reply->readAll();
        r.documento = QJsonDocument::fromJson(r.corpo);
        r.repetirApos = reply->rawHeader("Retry-After").trimmed();
    }
    r.nomeErro = nomeErro(r.erro);
    return r;
}

RespostaIfood semEndereco(const QNetworkRequest &req)
{
    RespostaIfood r;
    r.erro = QNetworkReply::ProtocolUnknownError;
    r.nomeErro = nomeErro(r.erro);
    r.textoErro = QStringLiteral("endereço do iFood não configurado");
    qCDebug(lcIfood) << "iFood: endereço inválido, nada enviado" << req.url().path();
    return r;
}

// An empty text from urlIfood arrives here as an invalid address. Both schemes pass; keeping http
// to the local hosts is done in urlBaseIfood.
bool enderecoValido(const QNetworkRequest &req)
{
    const QUrl url = req.url();
    return url.isValid() && !url.host().isEmpty()
           && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
}

// The JSON text up to its first NUL, in Latin-1 (characters above U+00FF become "?").
QByteArray latin1(const QJsonDocument &doc)
{
    QByteArray texto = doc.toJson();
    const int nul = texto.indexOf('\0');
    if (nul >= 0)
        texto.truncate(nul);
    // Going through QString turns the UTF-8 into one byte per character: "é" leaves as E9, not C3
    // A9.
    return QString::fromUtf8(texto).toLatin1();
}

} // namespace

bool apiMerchantIfood(const QString &versao)
{
    bool ok = false;
    const int n = versao.toInt(&ok, 10);
    // Text that is not a whole number, such as "" or "4.0", fails the conversion and so selects
    // the POS API in apiIfood.
    return ok && n == 4;
}

ApiIfood apiIfood()
{
    return apiMerchantIfood(gVersaoApiIfood) ? ApiIfood::Merchant : ApiIfood::Pos;
}

QString urlBaseIfood(ApiIfood api)
{
    const char *variavel = api == ApiIfood::Merchant ? "PDV_IFOOD_URL" : "PDV_IFOOD_POS_URL";
    QString base = qEnvironmentVariable(variavel);
    if (base.isEmpty())
        base = QString::fromLatin1(api == ApiIfood::Merchant ? kUrlMerchant : kUrlPos);
    // urlIfood adds the "/" itself, so a trailing one would double it; a setting ending in "//"
    // loses both.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    const QUrl url(base, QUrl::StrictMode);
    const QString host = url.host();
    const bool local = host == QLatin1String("127.0.0.1") || host == QLatin1String("localhost");
    if (!url.isValid() || host.isEmpty()
        || !(url.scheme() == QLatin1String("https") || (url.scheme() == QLatin1String("http") && local))) {
        qCWarning(lcIfood) << variavel << "não é um endereço https: nada será enviado";
        return QString();
    }
    return base;
}

// One pass over the path, so an id that itself contains "%2" is not expanded again. "a/%1/b" with
// the id "x/y" gives "a/x%2Fy/b".
QString urlIfood(ApiIfood api, const QString &caminho, const QStringList &ids)
{
    const QString base = urlBaseIfood(api);
    if (base.isEmpty())
        return QString();
    QString montado;
    montado.reserve(caminho.size() + 40);
    for (int i = 0; i < caminho.size(); ++i) {
        const QChar c = caminho.at(i);
        // "%1" or "%2" is a placeholder only at the end or before a character that is no letter or
        // digit; "%2F" therefore stays a percent escape, and "%10" is left alone.
        if (c == QLatin1Char('%') && i + 1 < caminho.size()
            && (caminho.at(i + 1) == QLatin1Char('1') || caminho.at(i + 1) == QLatin1Char('2'))
            && (i + 2 >= caminho.size() || !caminho.at(i + 2).isLetterOrNumber())) {
            const int n = caminho.at(i + 1).digitValue() - 1;
            // value() gives an empty text for an id the caller did not supply, leaving an empty
            // segment instead of an index out of range.
            montado += QString::fromLatin1(QUrl::toPercentEncoding(ids.value(n)));
            ++i;
        } else {
            montado += c;
        }
    }
    return base + QLatin1Char('/') + montado;
}

// Read from the environment on each call; a value that is missing, not a number, zero or negative
// falls back to 30000.
int limiteIfoodMs()
{
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("PDV_IFOOD_LIMITE_MS", &ok);
    return ok && ms > 0 ? ms : kLimitePadraoMs;
}

namespace TransporteIfood {

QNetworkRequest pedido(const QString &url)
{
    return QNetworkRequest(QUrl(url, QUrl::TolerantMode));
}

// An empty token still sets the header, as a bare "bearer "; callers for which the token is
// optional test it first.
void autorizar(QNetworkRequest &req, const QString &token)
{
    req.setRawHeader("Authorization", QByteArrayLiteral("bearer ") + token.toLocal8Bit());
}

void semCache(QNetworkRequest &req)
{
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
}

RespostaIfood enviar(const QNetworkRequest &req, const QByteArray &metodo, const QByteArray &corpo,
                     int limiteMs)
{
    if (!enderecoValido(req))
        return semEndereco(req);
    // The manager lives for one request, so cookies and open connections do not pass from one call
    // to the next.
    QNetworkAccessManager manager;
    QNetworkReply *reply = nullptr;
    // The body is ignored for GET. Verbs without a branch, such as PATCH, go out as custom
    // requests with the body.
    if (metodo == "GET")
        reply = manager.get(req);
    else if (metodo == "POST")
        reply = manager.post(req, corpo);
    else if (metodo == "PUT")
        reply = manager.put(req, corpo);
    else
        reply = manager.sendCustomRequest(req, metodo, corpo);
    RespostaIfood r = aguardar(reply, limiteMs);
    delete reply;
    return r;
}

// Owns `corpo` from the call on: it is deleted here when nothing is sent, otherwise together with
// the reply, whose child it becomes. The caller must not touch it afterwards.
RespostaIfood enviarMultipart(const QNetworkRequest &req, const QByteArray &metodo,
                              QHttpMultiPart *corpo)
{
    if (!enderecoValido(req)) {
        delete corpo;
        return semEndereco(req);
    }
    QNetworkAccessManager manager;
    QNetworkReply *reply = manager.sendCustomRequest(req, metodo, corpo);
    corpo->setParent(reply);
    RespostaIfood r = aguardar(reply);
    delete reply;
    return r;
}

QString autorizacaoLog(const QString &token)
{
    return token.isEmpty() ? QStringLiteral("bearer ") : QStringLiteral("bearer ***");
}

QString textoLog(const QJsonDocument &doc)
{
    if (doc.isObject())
        return QString::fromUtf8(
            QJsonDocument(semSegredos(doc.object()).toObject()).toJson(QJsonDocument::Compact));
    if (doc.isArray())
        return QString::fromUtf8(
            QJsonDocument(semSegredos(doc.array()).toArray()).toJson(QJsonDocument::Compact));
    return QString();
}

QString chavesLog(const QJsonDocument &doc)
{
    return doc.object().keys().join(QLatin1Char(','));
}

QByteArray formulario(const QList<QPair<QString, QString>> &itens)
{
    QByteArray corpo;
    for (const auto &item : itens) {
        if (!corpo.isEmpty())
            corpo += '&';
        // Both sides are encoded, so a "&" or "=" inside a value cannot split it: "x y&z" under
        // "a" gives "a=x%20y%26z". An empty value still leaves its "key=".
        corpo += QUrl::toPercentEncoding(item.first) + '=' + QUrl::toPercentEncoding(item.second);
    }
    return corpo;
}

} // namespace TransporteIfood

using namespace TransporteIfood;

int networkPost(const QString &url, const QString &token, const QJsonDocument &corpo)
{
    QNetworkRequest req = pedido(url);
    semCache(req);
    req.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    if (!token.isEmpty())
        autorizar(req, token);
    const QByteArray bytes = corpo.isNull() ? QByteArray("") : corpo.toJson();
    const RespostaIfood r = enviar(req, QByteArrayLiteral("POST"), bytes);
    qCDebug(lcIfood) << "networkPost " << r.nomeErro << textoLog(r.documento) << r.textoErro
                     << autorizacaoLog(token);
    return r.erro;
}

// Just the document comes back: a timeout shows as an empty one, and an HTTP error as whatever
// JSON iFood sent with it.
QJsonDocument iFood_networkGet(const QString &url, const QString &token, bool jsonContentType)
{
    QNetworkRequest req = pedido(url);
    semCache(req);
    if (jsonContentType)
        req.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    autorizar(req, token);
    return enviar(req, QByteArrayLiteral("GET")).documento;
}

// The body goes out in Latin-1, unlike networkPost, which sends the UTF-8 of toJson().
int iFood_networkPut(const QString &url, const QString &token, const QJsonDocument &corpo)
{
    QNetworkRequest req = pedido(url);
    semCache(req);
    req.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    autorizar(req, token);
    return enviar(req, QByteArrayLiteral("PUT"), latin1(corpo)).erro;
}

int networkPatch(const QString &url, const QString &token, const QJsonDocument &corpo)
{
    QNetworkRequest req = pedido(url);
    semCache(req);
    req.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    autorizar(req, token);
    qCDebug(lcIfood) << "networkPatch url " << req.url().path();
    qCDebug(lcIfood) << "networkPatch json " << textoLog(corpo);
    const RespostaIfood r = enviar(req, QByteArrayLiteral("PATCH"), latin1(corpo));
    qCDebug(lcIfood) << "networkPatch out " << r.nomeErro << textoLog(r.documento) << r.textoErro
                     << autorizacaoLog(token);
    return r.erro;
}

QJsonDocument networkPostForm(const QString &url, const QString &token, const QJsonDocument &corpo)
{
    QNetworkRequest req = pedido(url);
    req.setHeader(QNetworkRequest::ContentTypeHeader,
                  QStringLiteral("application/x-www-form-urlencoded"));
    if (!token.isEmpty())
        autorizar(req, token);
    qCDebug(lcIfood) << "networkPostForm " << textoLog(corpo) << req.url().path();
    const RespostaIfood r = enviar(req, QByteArrayLiteral("POST"),
                                   corpo.isNull() ? QByteArray("") : corpo.toJson());
    qCDebug(lcIfood) << "networkPost " << r.nomeErro << textoLog(r.documento) << r.textoErro
                     << autorizacaoLog(token);
    return r.documento;
}

int iFood_networkMultipart(const QByteArray &metodo, const QString &url, const QString &token,
                           const QJsonDocument &sku, const QString &imagem, QJsonDocument *resposta)
{
    auto *corpo = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart parteSku;
    parteSku.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("form-data; name=\"sku\""));
    parteSku.setBody(sku.toJson());
    corpo->append(parteSku);
    if (!imagem.isEmpty()) {
        // The part reads the file while the request is being sent, so the file must outlive this
        // block; as a child of the body it is closed and deleted with it.
        auto *arquivo = new QFile(imagem, corpo);
        arquivo->open(QIODevice::ReadOnly);
        QHttpPart parteArquivo;
        parteArquivo.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("image/jpeg"));
        parteArquivo.setHeader(QNetworkRequest::ContentDispositionHeader,
                               QStringLiteral("form-data; name=\"file\""));
        parteArquivo.setBodyDevice(arquivo);
        corpo->append(parteArquivo);
    }
    QNetworkRequest req = pedido(url);
    semCache(req);
    autorizar(req, token);
    const RespostaIfood r = enviarMultipart(req, metodo, corpo);
    // Written on failure too: after a timeout it receives an empty document.
    if (resposta)
        *resposta = r.documento;
    return r.erro;
}
