#ifndef IFOOD_TRANSPORTE_H
#define IFOOD_TRANSPORTE_H

// The HTTP road to the two iFood APIs: the merchant API (generation 4) and the
// older POS API (any other generation). Each request waits on a local event
// loop, so timers and screens keep running, and gives up after
// PDV_IFOOD_LIMITE_MS (default 30 s).

#include <QByteArray>
#include <QJsonDocument>
#include <QNetworkRequest>
#include <QString>
#include <QStringList>

class QHttpMultiPart;

enum class ApiIfood { Merchant, Pos };

// Generation rule: the text read as a decimal integer; 4 is the merchant API.
bool apiMerchantIfood(const QString &versao);
// The API of the generation in gVersaoApiIfood, read at the moment of the call.
ApiIfood apiIfood();

// Base address of an API (PDV_IFOOD_URL, PDV_IFOOD_POS_URL or the production
// host); empty when the setting is not an https address, nor plain http to
// 127.0.0.1 or localhost.
QString urlBaseIfood(ApiIfood api);
// Base address, "/" and the path, with "%1" and "%2" replaced by the ids, each
// percent-encoded as one path segment. Empty when the API has no address.
QString urlIfood(ApiIfood api, const QString &caminho, const QStringList &ids = QStringList());

int limiteIfoodMs();

struct RespostaIfood {
    int erro = 0;            // QNetworkReply::NetworkError; 0 is success
    int status = 0;          // HTTP status; 0: iFood did not answer (no connection, time limit)
    QString nomeErro;
    QString textoErro;
    QByteArray corpo;
    QJsonDocument documento;   // the body parsed; empty when it is not JSON
    QByteArray repetirApos;    // the reply's Retry-After header, as sent
};

namespace TransporteIfood {
// A request for the address (tolerant parsing).
QNetworkRequest pedido(const QString &url);
void autorizar(QNetworkRequest &req, const QString &token);
void semCache(QNetworkRequest &req);
// Sends and waits for the end of the reply or the time limit; a request that
// timed out is aborted and fails like a network error. A request without a
// valid address is not sent and fails the same way.
// `limiteMs` above 0 and below the transport's limit takes its place.
RespostaIfood enviar(const QNetworkRequest &req, const QByteArray &metodo,
                     const QByteArray &corpo = QByteArray(), int limiteMs = 0);
// As enviar; the multipart body is handed over and lives as long as the reply.
RespostaIfood enviarMultipart(const QNetworkRequest &req, const QByteArray &metodo,
                              QHttpMultiPart *corpo);
// The Authorization value as it may appear in the debug output.
QString autorizacaoLog(const QString &token);
// The document as compact JSON with every credential value replaced by "***".
QString textoLog(const QJsonDocument &doc);
// The keys of the document's object, for replies that carry credentials.
QString chavesLog(const QJsonDocument &doc);
// "a=1&b=2" with every key and value fully percent-encoded.
QByteArray formulario(const QList<QPair<QString, QString>> &itens);
}

int networkPost(const QString &url, const QString &token, const QJsonDocument &corpo);
QJsonDocument iFood_networkGet(const QString &url, const QString &token, bool jsonContentType);
int iFood_networkPut(const QString &url, const QString &token, const QJsonDocument &corpo);
int networkPatch(const QString &url, const QString &token, const QJsonDocument &corpo);
QJsonDocument networkPostForm(const QString &url, const QString &token, const QJsonDocument &corpo);

// A form-data request: a part "sku" with the document as indented JSON and,
// when an image path is given, a part "file" (image/jpeg) with the file's
// bytes. Returns the network error code; *resposta gets the reply document.
int iFood_networkMultipart(const QByteArray &metodo, const QString &url, const QString &token,
                           const QJsonDocument &sku, const QString &imagem,
                           QJsonDocument *resposta = nullptr);

#endif
