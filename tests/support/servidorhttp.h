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

    void responder(int status, const QByteArray &corpo,
                   const QByteArray &tipo = QByteArrayLiteral("application/json"));
    void naoResponder() { m_responder = false; }

    // A reply chosen per request (by path, body...); `responder` goes back to one reply.
    struct Resposta {
        int status = 200;
        QByteArray corpo;
        QByteArray tipo = QByteArrayLiteral("application/json");
    };
    void responderCom(std::function<Resposta(const Pedido &)> resposta);

    const QList<Pedido> &pedidos() const { return m_pedidos; }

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
    std::function<Resposta(const Pedido &)> m_porPedido;
};

#endif
