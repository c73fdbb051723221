#ifndef TRANSMISSORBROKER_H
#define TRANSMISSORBROKER_H

#include <QObject>
#include <QPointer>
#include <QString>

class QAmqpClient;
class QAmqpExchange;

// Publishes the broker outbox gFilaAmqp, one text per call of txMessage(),
// each on a connection of its own to the online service's broker. A text
// leaves the outbox only once it went out on an open channel; until then
// every call tries it again with a fresh connection.
class TransmissorBroker : public QObject
{
    Q_OBJECT

public:
    explicit TransmissorBroker(QObject *parent = nullptr);
    ~TransmissorBroker() override;

    QAmqpClient *cliente() const { return clienteTx; }

signals:
    void publicado(const QString &texto);

public slots:
    // Sends the oldest text of the outbox, if any.
    void txMessage();
    // Replaces the transmit client by a fresh, configured one.
    void SetAmqpTx();
    // Sends one text on the current client, outside the outbox.
    void startTx(const QString &msg);
    void clientTxConnected();
    void exchangeTxDeclared();

private:
    QAmqpClient *clienteTx = nullptr;
    QString mensagemTx;
    bool daFila = false;
};

#endif
