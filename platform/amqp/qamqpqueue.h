#ifndef QAMQPQUEUE_H
#define QAMQPQUEUE_H

#include "qamqpchannel.h"
#include "qamqpmessage.h"
#include "qamqptable.h"

#include <QQueue>

// A queue, made by QAmqpClient::createQueue. Messages consumed from it pile
// up here; messageReceived() tells that one more is waiting for dequeue().
class QAmqpQueue : public QAmqpChannel
{
    Q_OBJECT
public:
    enum QueueOption {
        NoOptions = 0x0,
        Passive = 0x01,
        Durable = 0x02,
        Exclusive = 0x04,
        AutoDelete = 0x08,
        NoWait = 0x10
    };
    Q_ENUM(QueueOption)

    enum ConsumeOption {
        coNoOptions = 0x0,
        coNoLocal = 0x01,
        coNoAck = 0x02,
        coExclusive = 0x04,
        coNoWait = 0x08
    };
    Q_ENUM(ConsumeOption)

    // A queue made without a name gets the broker's name with declared().
    void declare(int options = NoOptions, const QAmqpTable &arguments = QAmqpTable());
    void bind(const QString &exchangeName, const QString &routingKey);
    // Messages are not acknowledged by this layer: consume with coNoAck.
    void consume(int options = coNoOptions);

    QString consumerTag() const { return m_consumerTag; }
    bool isConsuming() const { return !m_consumerTag.isEmpty(); }

    bool isEmpty() const { return m_mensagens.isEmpty(); }
    int size() const { return m_mensagens.size(); }
    // The oldest message; an invalid one when none is waiting.
    QAmqpMessage dequeue();

signals:
    void declared();
    void bound();
    void consuming(const QString &consumerTag);
    void messageReceived();

protected:
    void tratarMetodo(quint32 metodo, void *decodificado) override;
    void tratarCabecalho(const void *propriedades, quint64 tamanhoCorpo) override;
    void tratarCorpo(const QByteArray &parte) override;

private:
    friend class QAmqpClient;
    QAmqpQueue(const QString &name, QAmqpClient *client);
    void concluirMensagem();

    QString m_consumerTag;
    QQueue<QAmqpMessage> m_mensagens;
    QAmqpMessage m_entrando;        // being assembled from its frames
    bool m_montando = false;
    qint64 m_faltam = -1;           // body bytes still due; -1 before the header
};

#endif
