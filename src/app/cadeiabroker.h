#ifndef CADEIABROKER_H
#define CADEIABROKER_H

#include <QObject>
#include <QPointer>
#include <QString>

#include <amqp/qamqpclient.h>
#include <amqp/qamqpqueue.h>

// The receiving side of a broker client: on every connection it declares the
// fan-out exchange "logs", a broker-named exclusive queue bound to it, and
// consumes it without acks; each message comes out as mensagem().
class CadeiaBroker : public QObject
{
    Q_OBJECT

public:
    explicit CadeiaBroker(QObject *parent = nullptr);

    // Follows this client's connections; the signal is connected once however
    // often it is called. The client is not owned.
    void acompanhar(QAmqpClient *cliente);
    QAmqpClient *cliente() const { return m_cliente; }
    // The queue of the current connection, once declared.
    QAmqpQueue *fila() const { return m_fila; }

signals:
    void consumindo();
    void mensagem(const QString &texto);

public slots:
    void clientConnected();
    void exchangeDeclared();
    void queueDeclared();
    void queueBound();
    void messageReceived();

private:
    QPointer<QAmqpClient> m_cliente;
    QPointer<QAmqpQueue> m_fila;
};

#endif
