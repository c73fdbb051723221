#ifndef QAMQPEXCHANGE_H
#define QAMQPEXCHANGE_H

#include "qamqpchannel.h"
#include "qamqpmessage.h"
#include "qamqptable.h"

// An exchange, made by QAmqpClient::createExchange.
class QAmqpExchange : public QAmqpChannel
{
    Q_OBJECT
public:
    enum ExchangeType { Direct, FanOut, Topic, Headers };
    Q_ENUM(ExchangeType)

    enum ExchangeOption {
        NoOptions = 0x0,
        Passive = 0x01,
        Durable = 0x02,
        AutoDelete = 0x04,
        Internal = 0x08,
        NoWait = 0x10
    };
    Q_ENUM(ExchangeOption)

    enum PublishOption {
        poNoOptions = 0x0,
        poMandatory = 0x01,
        poImmediate = 0x02
    };
    Q_ENUM(PublishOption)

    // declared() follows once the broker has the exchange.
    void declare(ExchangeType type = Direct, int options = NoOptions,
                 const QAmqpTable &arguments = QAmqpTable());

    // Texts go out as UTF-8. Nothing comes back: a publication on a channel
    // that is not open yet waits for it; on a closed one it is dropped.
    void publish(const QString &message, const QString &routingKey,
                 const QAmqpMessage::PropertyHash &properties = QAmqpMessage::PropertyHash(),
                 int publishOptions = poNoOptions);
    void publish(const QByteArray &message, const QString &routingKey,
                 const QAmqpMessage::PropertyHash &properties = QAmqpMessage::PropertyHash(),
                 int publishOptions = poNoOptions);

signals:
    void declared();

protected:
    void tratarMetodo(quint32 metodo, void *decodificado) override;

private:
    friend class QAmqpClient;
    QAmqpExchange(const QString &name, QAmqpClient *client);
};

#endif
