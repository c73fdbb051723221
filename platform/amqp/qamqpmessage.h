/*
 * Holds one message as a plain value: body, routing data and the properties that came with it.
 * QAmqpQueue, a friend, fills the private fields while frames arrive; other code reads them
 * through the getters.
 */
#ifndef QAMQPMESSAGE_H
#define QAMQPMESSAGE_H

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariant>

// A message received from a queue (or the properties of one being published).
class QAmqpMessage
{
public:
    enum Property {
        ContentType,
        ContentEncoding,
        DeliveryMode,
        Priority,
        CorrelationId,
        ReplyTo,
        Expiration,
        MessageId,
        Timestamp,
        Type,
        UserId,
        AppId
    };
    typedef QHash<Property, QVariant> PropertyHash;

    QAmqpMessage() = default;

    // Brokers number deliveries from 1, so tag 0 marks a default-built message, such as dequeue()
    // gives on an empty queue.
    bool isValid() const { return m_deliveryTag != 0; }
    QByteArray payload() const { return m_payload; }
    QString exchangeName() const { return m_exchangeName; }
    QString routingKey() const { return m_routingKey; }
    quint64 deliveryTag() const { return m_deliveryTag; }
    bool isRedelivered() const { return m_redelivered; }
    bool hasProperty(Property p) const { return m_properties.contains(p); }
    // padrao comes back only when the property is absent.
    QVariant property(Property p, const QVariant &padrao = QVariant()) const
    {
        return m_properties.value(p, padrao);
    }
    PropertyHash properties() const { return m_properties; }

private:
    friend class QAmqpQueue;

    QByteArray m_payload;
    QString m_exchangeName;
    QString m_routingKey;
    quint64 m_deliveryTag = 0;
    bool m_redelivered = false;
    PropertyHash m_properties;
};

// QHash needs this for its keys; the cast to int selects Qt's own overload instead of calling this
// one again.
inline uint qHash(QAmqpMessage::Property p, uint seed = 0)
{
    return ::qHash(static_cast<int>(p), seed);
}

#endif
