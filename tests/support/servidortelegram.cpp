/*
 * Plays the Telegram bot API over a local HTTP server for code that takes its address from
 * PDV_TELEGRAM_URL. Tests queue replies by method name; responderA() hands them out in order and
 * falls back to a plausible success when the queue is empty. The HTTP server keeps the raw
 * requests, and the query methods parse them anew through ler() at each call.
 */
#include "servidortelegram.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Wraps a result in the API's envelope: an empty array becomes {"ok":true,"result":[]}.
QByteArray respostaOk(const QJsonValue &resultado)
{
    QJsonObject o;
    o.insert(QStringLiteral("ok"), true);
    o.insert(QStringLiteral("result"), resultado);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// "chat_id=42&text=a%20b" gives chat_id "42" and text "a b". Splitting comes before decoding, so
// an encoded & or = stays inside its value. A name without "=" gets an empty value, and of
// repeated names the last one wins.
QMap<QString, QString> decodificar(const QByteArray &texto)
{
    QMap<QString, QString> mapa;
    if (texto.isEmpty())
        return mapa;
    for (const QByteArray &par : texto.split('&')) {
        const int igual = par.indexOf('=');
        const QByteArray nome = igual < 0 ? par : par.left(igual);
        const QByteArray valor = igual < 0 ? QByteArray() : par.mid(igual + 1);
        mapa.insert(QString::fromUtf8(QByteArray::fromPercentEncoding(nome)),
                    QString::fromUtf8(QByteArray::fromPercentEncoding(valor)));
    }
    return mapa;
}

} // namespace

ServidorTelegram::ServidorTelegram(QObject *parent) : QObject(parent)
{
    m_http.responderCom([this](const ServidorHttp::Pedido &p) { return responderA(p); });
}

ServidorTelegram::~ServidorTelegram()
{
    if (!m_ambiente)
        return;
    // qgetenv() returns empty both for an unset and for an empty variable, so m_tinhaAmbiente
    // tells which state to bring back.
    if (m_tinhaAmbiente)
        qputenv("PDV_TELEGRAM_URL", m_ambienteAnterior);
    else
        qunsetenv("PDV_TELEGRAM_URL");
}

void ServidorTelegram::definirAmbiente()
{
    // Only the first call saves the old value; a second would save this server's own address and
    // the destructor would restore that.
    if (!m_ambiente) {
        m_tinhaAmbiente = qEnvironmentVariableIsSet("PDV_TELEGRAM_URL");
        m_ambienteAnterior = qgetenv("PDV_TELEGRAM_URL");
        m_ambiente = true;
    }
    qputenv("PDV_TELEGRAM_URL", url().toUtf8());
}

// Each queued reply serves one request of that method, first in, first out. Replies for different
// methods do not hold each other up.
void ServidorTelegram::responder(const QString &metodo, int status, const QByteArray &corpo, int atrasoMs)
{
    ServidorHttp::Resposta r;
    r.status = status;
    r.corpo = corpo;
    r.atrasoMs = atrasoMs;
    m_roteiro[metodo].enqueue(r);
}

void ServidorTelegram::responderOk(const QString &metodo, const QJsonValue &resultado)
{
    responder(metodo, 200, respostaOk(resultado));
}

// The silence takes a place in the queue like a reply, so a test can let one request hang and have
// the next one answered.
void ServidorTelegram::naoResponder(const QString &metodo)
{
    ServidorHttp::Resposta r;
    r.responder = false;
    m_roteiro[metodo].enqueue(r);
}

// For one getUpdates call; later ones get an empty list again unless more is queued.
void ServidorTelegram::entregarUpdates(const QJsonArray &updates)
{
    responderOk(QStringLiteral("getUpdates"), updates);
}

ServidorTelegram::Requisicao ServidorTelegram::ler(const ServidorHttp::Pedido &p)
{
    Requisicao r;
    r.verbo = p.metodo;
    r.caminho = p.caminho;
    r.cabecalhos = p.cabecalhos;
    r.corpo = p.corpo;
    const int interrogacao = p.caminho.indexOf('?');
    // The query is cut off first, since a slash in one of its values would otherwise be taken for
    // the one before the method.
    const QByteArray caminho = interrogacao < 0 ? p.caminho : p.caminho.left(interrogacao);
    // "/bot<token>/<method>"
    const QString texto = QString::fromUtf8(QByteArray::fromPercentEncoding(caminho));
    const int barra = texto.lastIndexOf(QLatin1Char('/'));
    r.metodo = texto.mid(barra + 1);
    // In "/bot12:AB/getMe" the last slash is at 9, so the token is the 5 characters from 4,
    // "12:AB".
    if (texto.startsWith(QLatin1String("/bot")))
        r.token = texto.mid(4, barra - 4);
    // A query string takes precedence over a form body. With any other kind of body parametros
    // stays empty and only corpo has the content.
    if (interrogacao >= 0)
        r.parametros = decodificar(p.caminho.mid(interrogacao + 1));
    else if (p.cabecalhos.value("content-type").startsWith("application/x-www-form-urlencoded"))
        r.parametros = decodificar(p.corpo);
    return r;
}

ServidorHttp::Resposta ServidorTelegram::responderA(const ServidorHttp::Pedido &p)
{
    // Called before the queue is looked at, so the callback can still queue the reply to this very
    // request.
    if (m_aoReceber)
        m_aoReceber(ler(p));
    const QString metodo = ler(p).metodo;
    QQueue<ServidorHttp::Resposta> &fila = m_roteiro[metodo];
    if (!fila.isEmpty())
        return fila.dequeue();
    ServidorHttp::Resposta r;
    if (metodo == QLatin1String("getUpdates"))
        r.corpo = respostaOk(QJsonArray());
    else if (metodo == QLatin1String("sendMessage"))
        r.corpo = respostaOk(QJsonObject{{QStringLiteral("message_id"), 1}});
    else
        r.corpo = respostaOk(true);
    return r;
}

QList<ServidorTelegram::Requisicao> ServidorTelegram::requisicoes() const
{
    QList<Requisicao> lista;
    for (const ServidorHttp::Pedido &p : m_http.pedidos().mid(m_ignorar))
        lista << ler(p);
    return lista;
}

QList<ServidorTelegram::Requisicao> ServidorTelegram::requisicoes(const QString &metodo) const
{
    QList<Requisicao> lista;
    for (const Requisicao &r : requisicoes())
        if (r.metodo == metodo)
            lista << r;
    return lista;
}

// Chat and text come from the parameters, so a sendMessage with a JSON body is listed with both
// empty.
QList<ServidorTelegram::Mensagem> ServidorTelegram::mensagens() const
{
    QList<Mensagem> lista;
    for (const Requisicao &r : requisicoes(QStringLiteral("sendMessage")))
        lista << Mensagem{r.parametros.value(QStringLiteral("chat_id")),
                          r.parametros.value(QStringLiteral("text"))};
    return lista;
}

void ServidorTelegram::limpar()
{
    // The HTTP server keeps its whole list; requisicoes() just starts after this point. Queued
    // replies not yet used are dropped too.
    m_ignorar = m_http.pedidos().size();
    m_roteiro.clear();
}
