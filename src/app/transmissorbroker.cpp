/*
 * Publishes texts through a chain of signals: connectToHost leads to clientTxConnected, which
 * declares the exchange, and exchangeTxDeclared publishes. mensagemTx holds the pending text
 * between those steps, and daFila tells whether it came from the outbox.
 */
#include "app/transmissorbroker.h"
#include "app/registro.h"

#include "app/mensagembroker.h"
#include "app/tokenonline.h"
#include "core/globais.h"

#include <amqp/qamqpclient.h>
#include <amqp/qamqpexchange.h>

#include <QtDebug>

TransmissorBroker::TransmissorBroker(QObject *parent) : QObject(parent)
{
}

TransmissorBroker::~TransmissorBroker()
{
    // The client has no QObject parent, so it is deleted here.
    delete clienteTx;
}

void TransmissorBroker::SetAmqpTx()
{
    delete clienteTx;
    clienteTx = new QAmqpClient;
    TokenOnline::configurarCliente(clienteTx);
}

void TransmissorBroker::txMessage()
{
    if (gFilaAmqp.isEmpty())
        return;
    SetAmqpTx();
    // The text is copied and stays queued until it is published.
    mensagemTx = gFilaAmqp.first();
    daFila = true;
    qCDebug(lcApp) << "txMessage" << mensagemTx.section(QLatin1Char(':'), 0, 0);
    connect(clienteTx, &QAmqpClient::connected, this, &TransmissorBroker::clientTxConnected);
    clienteTx->connectToHost(QString());
}

void TransmissorBroker::startTx(const QString &msg)
{
    if (!clienteTx)
        SetAmqpTx();
    mensagemTx = msg;
    daFila = false;
    // The client may be reused, and a second connection would run the slot twice.
    connect(clienteTx, &QAmqpClient::connected, this, &TransmissorBroker::clientTxConnected,
            Qt::UniqueConnection);
    clienteTx->connectToHost(QString());
}

void TransmissorBroker::clientTxConnected()
{
    if (mensagemTx.isEmpty())
        return;
    QAmqpExchange *exchange = clienteTx->createExchange(QString::fromLatin1(MensagemBroker::kExchange));
    connect(exchange, &QAmqpExchange::declared, this, &TransmissorBroker::exchangeTxDeclared);
    exchange->declare(QAmqpExchange::FanOut, QAmqpExchange::NoOptions);
}

void TransmissorBroker::exchangeTxDeclared()
{
    auto *exchange = qobject_cast<QAmqpExchange *>(sender());
    // A reconnection of the same client declares again: publish once.
    if (!exchange || mensagemTx.isEmpty() || !exchange->isOpen())
        return;
    exchange->publish(mensagemTx, QString());
    const QString texto = mensagemTx;
    // Cleared before the signal, so a repeated declaration finds nothing to send.
    mensagemTx.clear();
    // The head is compared again because the outbox may have changed since txMessage.
    if (daFila && !gFilaAmqp.isEmpty() && gFilaAmqp.first() == texto)
        gFilaAmqp.removeFirst();
    daFila = false;
    emit publicado(texto);
}
