#ifndef QAMQPCLIENT_H
#define QAMQPCLIENT_H

#include <QObject>
#include <QScopedPointer>
#include <QString>

class QAmqpExchange;
class QAmqpQueue;
class QAmqpClientPrivate;

// One AMQP 0-9-1 connection, driven by the Qt event loop of the thread that
// owns the client. Connecting (socket and login) runs in a helper thread with
// a time limit, so the caller's thread never waits on the network.
class QAmqpClient : public QObject
{
    Q_OBJECT
public:
    enum Error {
        NoError,
        ConnectionFailedError,  // host unreachable, connection refused, TLS refused
        AccessRefusedError,     // user, password or virtual host refused
        TimeoutError,           // no answer within connectTimeout()
        ConnectionLostError,    // an open connection ended without being asked to
        ProtocolError           // the peer does not speak AMQP 0-9-1 as expected
    };
    Q_ENUM(Error)

    explicit QAmqpClient(QObject *parent = nullptr);
    ~QAmqpClient() override;

    QString host() const;
    void setHost(const QString &host);
    quint16 port() const;
    void setPort(quint16 port);
    QString virtualHost() const;
    void setVirtualHost(const QString &virtualHost);
    QString username() const;
    void setUsername(const QString &username);
    void setPassword(const QString &password);

    bool autoReconnect() const;
    // timeout: seconds between attempts; 0 backs off from 1 s up to 30 s.
    void setAutoReconnect(bool value, int timeout = 0);

    // TLS (amqps); off by default. The broker's certificate is checked
    // against the system's authorities, or the given PEM file.
    bool sslUsed() const;
    void setSslUsed(bool value);
    void setCaCertificate(const QString &pemFile);

    int connectTimeout() const;
    void setConnectTimeout(int msecs);

    bool isConnected() const;
    Error lastError() const;
    QString errorString() const;

    // Each exchange and queue gets a channel of its own, numbered by the
    // client (channelNumber is accepted and not used). The objects belong to
    // the client and live on the connection that opens their channel: after a
    // reconnection, make new ones.
    QAmqpExchange *createExchange(const QString &name = QString(), int channelNumber = -1);
    QAmqpQueue *createQueue(const QString &name = QString(), int channelNumber = -1);

public slots:
    // An empty address uses the host, port and account set before; otherwise
    // "amqp[s]://user:password@host:port/vhost" or a bare host name.
    void connectToHost(const QString &address = QString());
    void disconnectFromHost();

signals:
    void connected();
    void disconnected();
    void error(QAmqpClient::Error error);

private:
    friend class QAmqpClientPrivate;
    friend class QAmqpChannel;
    QScopedPointer<QAmqpClientPrivate> d;
};

#endif
