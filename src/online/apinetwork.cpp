/*
 * Sends one HTTP request and holds the caller in a local event loop until the reply or the time
 * limit arrives. The GET, PUT and POST calls differ just in method and body. All go through
 * requisitar, which takes the address from urlBase, adds the credentials and the key, and turns
 * failures into a null document.
 */
#include "online/apinetwork.h"
#include "online/registro.h"

#include "core/globais.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace {

const QString kBaseDesenvolvimento = QStringLiteral("http://localhost:8000");
const QString kUsuarioApi = QStringLiteral("admin");

// The service's fixed API password; a setting, never written to any log.
QString senhaApi()
{
    return qEnvironmentVariable("PDV_ONLINE_API_SENHA");
}

// The service's resource, without the ids and texts that follow it (an address may be one).
QString recurso(const QString &caminho)
{
    // The leading slash makes the first section empty, so "/merchants/getdiario/12/3" is logged as
    // "/merchants/getdiario".
    return caminho.section(QLatin1Char('/'), 0, 2);
}

} // namespace

namespace ApiOnline {

QString urlBase()
{
    QString base = qEnvironmentVariable("PDV_ONLINE_URL");
    if (base.isEmpty()) {
        if (gOnlineHost == QLatin1String("localhost"))
            base = kBaseDesenvolvimento;
        else if (!gOnlineHost.isEmpty())
            base = QStringLiteral("https://") + gOnlineHost;
    }
    // Paths are appended as they are and begin with a slash; a slash kept here would double it.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}

QJsonDocument requisitar(const QByteArray &metodo, const QString &caminho,
                         const QJsonObject *corpo, int limiteMs)
{
    const QString base = urlBase();
    if (base.isEmpty()) {
        // No service account was read at start-up: there is nobody to ask.
        qCDebug(lcOnline) << "apiNetwork: sem servidor" << recurso(caminho);
        return QJsonDocument();
    }
    QUrl url(base + caminho, QUrl::TolerantMode);
    // Set after parsing, so a character such as "@" or "/" in the password cannot change how the
    // address is split.
    url.setUserName(kUsuarioApi);
    url.setPassword(senhaApi());

    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    // Sent even when empty; a null value would drop the header.
    QByteArray chave = gApiKey.toLocal8Bit();
    if (chave.isNull())
        chave = QByteArrayLiteral("");
    request.setRawHeader("X-API-KEY", chave);

    QNetworkAccessManager manager;
    QNetworkReply *reply = corpo ? manager.sendCustomRequest(request, metodo,
                                                             QJsonDocument(*corpo).toJson())
                                 : manager.sendCustomRequest(request, metodo);

    QTimer timer;
    timer.setSingleShot(true);
    QEventLoop loop;
    // Whichever comes first, the time limit or the end of the reply, ends the loop.
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(limiteMs);
    loop.exec();

    QJsonDocument resultado;
    // A single-shot timer becomes inactive when it fires, so an inactive timer here means the
    // limit was reached.
    if (!timer.isActive()) {
        qCDebug(lcOnline) << "timeout " << recurso(caminho) << reply->error();
        // abort() emits finished() itself; disconnecting first keeps that signal from the loop
        // that has already ended.
        QObject::disconnect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        reply->abort();
    } else if (reply->error() != QNetworkReply::NoError) {
        timer.stop();
        qCDebug(lcOnline) << "saiu > error " << recurso(caminho) << reply->error();
    } else {
        timer.stop();
        qCDebug(lcOnline) << "saiu > OK " << recurso(caminho) << reply->error();
        const QByteArray corpoResposta = reply->readAll();
        // A body that does not parse gives a null document, which callers see just as they see a
        // failed request.
        resultado = QJsonDocument::fromJson(corpoResposta);
        // The reply may carry customers' data: only its size goes to the log.
        qCDebug(lcOnline) << "apiNetwork" << metodo << corpoResposta.size() << "bytes"
                 << (resultado.isNull() ? "(sem JSON)" : "");
    }
    // The reply is done with once its body is read; it goes before the local manager that created
    // it is destroyed.
    delete reply;
    return resultado;
}

} // namespace ApiOnline

// The null body selects the form of the request that sends no content.
QJsonDocument apiNetworkGet(const QString &caminho)
{
    return ApiOnline::requisitar(QByteArrayLiteral("GET"), caminho, nullptr);
}

QJsonDocument apiNetworkPut(const QJsonObject &corpo, const QString &caminho)
{
    return ApiOnline::requisitar(QByteArrayLiteral("PUT"), caminho, &corpo);
}

QJsonDocument apiNetworkPost(const QJsonObject &corpo, const QString &caminho)
{
    return ApiOnline::requisitar(QByteArrayLiteral("POST"), caminho, &corpo);
}
