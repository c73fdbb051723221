#ifndef SERVIDORHTTP_H
#define SERVIDORHTTP_H

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QTcpServer>

#include <functional>

class QTcpSocket;

// A one-thread HTTP server on 127.0.0.1 at a free port: records each request
// and answers every one with the scripted reply (or never, to test time limits).
// A list of replies given with responderEmOrdem answers the next requests one
// each, in order, each after its own delay; then the single reply is back.
class ServidorHttp : public QObject
{
    Q_OBJECT
public:
    struct Pedido {
        QByteArray metodo;
        QByteArray caminho;
        QMap<QByteArray, QByteArray> cabecalhos;   // names in lower case
        QByteArray corpo;
    };

    explicit ServidorHttp(QObject *parent = nullptr);

    bool ok() const { return m_servidor.isListening(); }
    quint16 porta() const { return m_servidor.serverPort(); }
    QString url() const;   // "http://127.0.0.1:<port>"

    struct Resposta {
        int status = 200;
        QByteArray corpo;
        int atrasoMs = 0;   // time before the reply is written; negative: held until liberar()
        QByteArray tipo = QByteArrayLiteral("application/json");
        bool responder = true;   // false: this request gets no answer at all
    };

    void responder(int status, const QByteArray &corpo,
                   const QByteArray &tipo = QByteArrayLiteral("application/json"));
    void responderEmOrdem(const QList<Resposta> &respostas);
    void naoResponder() { m_responder = false; }
    // Writes the replies held so far.
    void liberar();
    // As liberar, or, when none is held yet, writes the next one as soon as
    // it is held (a client may still be on its way).
    void liberarAoReter();
    int retidas() const { return m_retidas.size(); }

    // A reply chosen per request (by path, body...); `responder` goes back to one reply.
    void responderCom(std::function<Resposta(const Pedido &)> resposta);

    const QList<Pedido> &pedidos() const { return m_pedidos; }

signals:
    // A request arrived and was recorded (before it is answered).
    void recebido(int quantos);

private:
    void novaConexao();
    void ler(QTcpSocket *socket);

    QTcpServer m_servidor;
    QList<Pedido> m_pedidos;
    QMap<QTcpSocket *, QByteArray> m_buffers;
    int m_status = 200;
    QByteArray m_corpo;
    QByteArray m_tipo = QByteArrayLiteral("application/json");
    bool m_responder = true;
    QList<Resposta> m_fila;
    QList<std::function<void()>> m_retidas;
    std::function<Resposta(const Pedido &)> m_porPedido;
    bool m_liberarAoReter = false;
};

#endif
