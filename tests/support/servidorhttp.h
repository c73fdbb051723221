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
// Once a route is scripted (rota), replies go by method and exact path (the
// query string apart): each route a queue whose last reply repeats, and a
// request to an unscripted route gets 404 (it is recorded all the same).
// Only this test program's requests are taken: a connection from another
// program (a client of another test that reached a port this server reuses)
// is closed at once and not recorded, so counts are this test's own.
class ServidorHttp : public QObject
{
    Q_OBJECT
public:
    struct Pedido {
        QByteArray metodo;
        QByteArray caminho;
        QMap<QByteArray, QByteArray> cabecalhos;   // names in lower case
        QByteArray corpo;
        // "user:password" of a Basic Authorization header, decoded; empty without one.
        QByteArray credenciais;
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
        bool desafioBasic = false;   // adds "WWW-Authenticate: Basic" (exigirBasic's 401)
        QList<QPair<QByteArray, QByteArray>> cabecalhos = {};   // more headers ("Retry-After", ...)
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

    // Replies of one route, in order, the last one repeating; `responder` drops all routes.
    void rota(const QByteArray &metodo, const QByteArray &caminho, const QList<Resposta> &respostas);
    void rota(const QByteArray &metodo, const QByteArray &caminho, int status,
              const QByteArray &corpo);
    // Requests of one method and path (the query string apart), in arrival order.
    QList<Pedido> pedidosEm(const QByteArray &metodo, const QByteArray &caminho) const;

    // A request without Basic credentials gets 401 and "WWW-Authenticate: Basic"
    // (recorded, as every request); one with them is answered as scripted.
    void exigirBasic(bool exigir = true) { m_exigirBasic = exigir; }

    const QList<Pedido> &pedidos() const { return m_pedidos; }
    // Connections from other programs, closed unread.
    int alheios() const { return m_alheios; }

    // One part of a multipart body.
    struct Parte {
        QMap<QByteArray, QByteArray> cabecalhos;   // names in lower case
        QByteArray nome;                            // name="..." of its Content-Disposition
        QByteArray corpo;
    };
    // The parts of a multipart request (boundary from its Content-Type).
    static QList<Parte> partes(const Pedido &pedido);

signals:
    // A request arrived and was recorded (before it is answered).
    void recebido(int quantos);

private:
    void novaConexao();
    void ler(QTcpSocket *socket);
    Resposta respostaPara(const Pedido &p);
    static QByteArray semConsulta(const QByteArray &caminho);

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
    QMap<QByteArray, QList<Resposta>> m_rotas;   // key: method, blank, path
    bool m_exigirBasic = false;
    int m_alheios = 0;
};

#endif
