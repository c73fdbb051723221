/*
 * Builds the request paths for the postal-code service and fetches one as JSON, blocking the
 * caller but not the event loop. consultar expects a path already encoded by caminhoCep or
 * caminhoRua, and sorts each outcome into a network failure, an unusable answer or a document.
 */
#include "delivery/consultacep.h"

#include "core/servicosweb.h"
#include "delivery/registro.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace {

// A segment of dots alone would climb the path (URL handling resolves it even
// encoded): it gets a leading blank.
QString segmento(const QString &texto)
{
    QString s = texto;
    // ".." becomes " .." and is sent as "%20..", an ordinary segment; a text with other characters
    // is left as it is.
    if (!s.isEmpty() && s.count(QLatin1Char('.')) == s.size())
        s.prepend(QLatin1Char(' '));
    return QString::fromLatin1(QUrl::toPercentEncoding(s));
}

} // namespace

namespace ConsultaCep {

QString caminhoCep(const QString &cep)
{
    return QStringLiteral("/ws/%1/json").arg(segmento(cep));
}

QString caminhoRua(const QString &uf, const QString &cidade, const QString &texto)
{
    // All three go in one arg() call: chained calls would take the "%20" of an encoded blank for a
    // place marker.
    return QStringLiteral("/ws/%1/%2/%3/json").arg(segmento(uf), segmento(cidade), segmento(texto));
}

QJsonDocument consultar(const QString &caminho, Falha *falha, int limiteMs)
{
    *falha = Falha::Rede;
    // *falha already says Rede, so the paths that never get an HTTP status need not set it.
    const QString base = urlConsultaCep();
    if (base.isEmpty()) {
        qCDebug(lcEntrega) << "consulta de CEP: sem endereço do serviço";
        return QJsonDocument();
    }

    QNetworkAccessManager manager;
    QNetworkReply *reply = manager.get(QNetworkRequest(QUrl(base + caminho, QUrl::StrictMode)));
    QTimer timer;
    timer.setSingleShot(true);
    QEventLoop loop;
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(limiteMs);
    if (!reply->isFinished())
        loop.exec();

    QJsonDocument resposta;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Tested before the status, because a reply cut off by the time limit may already have its
    // headers.
    if (!reply->isFinished()) {
        qCDebug(lcEntrega) << "consulta de CEP: tempo esgotado";
        // abort() emits finished(), which should no longer reach the loop.
        QObject::disconnect(reply, nullptr, &loop, nullptr);
        reply->abort();
    } else if (status == 0) {
        qCDebug(lcEntrega) << "consulta de CEP:" << reply->error();
    } else if (status < 200 || status > 299) {
        qCDebug(lcEntrega) << "consulta de CEP: status" << status;
        *falha = Falha::Resposta;
    } else {
        resposta = QJsonDocument::fromJson(reply->readAll());
        *falha = resposta.isNull() ? Falha::Resposta : Falha::Nenhuma;
        qCDebug(lcEntrega) << "consulta de CEP: status" << status
                           << (resposta.isNull() ? "(sem JSON)" : "");
    }
    delete reply;
    return resposta;
}

} // namespace ConsultaCep
