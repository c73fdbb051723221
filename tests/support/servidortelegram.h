#ifndef SERVIDORTELEGRAM_H
#define SERVIDORTELEGRAM_H

#include "support/servidorhttp.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QObject>
#include <QQueue>
#include <QString>

#include <functional>

// A local stand-in for the Telegram Bot API on 127.0.0.1: records every
// request and answers each Bot API method from its own script, falling back
// to a plain success ("ok" true; an empty update list for getUpdates).
//
//     ServidorTelegram api;
//     Telegram::Bot bot("tok", false, 0, 0, nullptr, api.url());
//     tela.setBot(&bot);
//     ... // drive the screen
//     QCOMPARE(api.mensagens().value(0).texto, "...");
//
// A bot built without a base address (as the main window builds it) reaches
// the stand-in through `api.definirAmbiente()` (the PDV_TELEGRAM_URL setting).
class ServidorTelegram : public QObject
{
    Q_OBJECT
public:
    struct Requisicao {
        QByteArray verbo;                          // "GET" or "POST"
        QString metodo;                            // Bot API method: "sendMessage"
        QString token;                             // as it stood in the path
        QByteArray caminho;                        // path and query, as sent
        QMap<QByteArray, QByteArray> cabecalhos;   // names in lower case
        QByteArray corpo;
        // Parameters of the query (GET) or of the form body (POST), decoded.
        QMap<QString, QString> parametros;
    };
    // A sendMessage as the chat would get it.
    struct Mensagem {
        QString chatId;
        QString texto;
    };

    explicit ServidorTelegram(QObject *parent = nullptr);
    ~ServidorTelegram() override;

    bool ok() const { return m_http.ok(); }
    QString url() const { return m_http.url(); }
    // Points PDV_TELEGRAM_URL at this stand-in until it goes.
    void definirAmbiente();

    // Scripted answers of one Bot API method, used in order; then the default.
    // `atrasoMs` as ServidorHttp::Resposta's: negative, held until liberar().
    void responder(const QString &metodo, int status, const QByteArray &corpo, int atrasoMs = 0);
    void responderOk(const QString &metodo, const QJsonValue &resultado);
    // The next request of that method gets no answer at all.
    void naoResponder(const QString &metodo);
    // Writes the answers held so far (or the next one, as soon as it is held).
    void liberar() { m_http.liberarAoReter(); }
    // getUpdates answering these update objects.
    void entregarUpdates(const QJsonArray &updates);

    // Runs for each request as it arrives, before its answer (the client is
    // still waiting for it).
    void aoReceber(std::function<void(const Requisicao &)> acao) { m_aoReceber = std::move(acao); }

    QList<Requisicao> requisicoes() const;
    QList<Requisicao> requisicoes(const QString &metodo) const;
    QList<Mensagem> mensagens() const;
    void limpar();

private:
    ServidorHttp::Resposta responderA(const ServidorHttp::Pedido &pedido);
    static Requisicao ler(const ServidorHttp::Pedido &pedido);

    ServidorHttp m_http;
    QMap<QString, QQueue<ServidorHttp::Resposta>> m_roteiro;
    int m_ignorar = 0;
    bool m_ambiente = false;
    QByteArray m_ambienteAnterior;
    bool m_tinhaAmbiente = false;
    std::function<void(const Requisicao &)> m_aoReceber;
};

#endif
