/*
 * Subscribes to a broker through a chain of asynchronous requests, each slot sending one request
 * whose reply signal starts the next. A connection declares the exchange, that declares a queue,
 * then the queue is bound and consumed, and each payload leaves as text through mensagem(). The
 * chain runs anew on each connection, so m_fila changes with it.
 */
#include "app/cadeiabroker.h"

#include "app/mensagembroker.h"

#include <amqp/qamqpclient.h>
#include <amqp/qamqpexchange.h>
#include <amqp/qamqpqueue.h>

#include <QtDebug>

CadeiaBroker::CadeiaBroker(QObject *parent) : QObject(parent)
{
}

void CadeiaBroker::acompanhar(QAmqpClient *cliente)
{
    if (m_cliente == cliente)
        return;
    // Without this, a reconnection of the former client would start the chain on the new one.
    if (m_cliente)
        disconnect(m_cliente, nullptr, this, nullptr);
    m_cliente = cliente;
    // Stays null until the new client's exchange is declared.
    m_fila = nullptr;
    if (cliente)
        connect(cliente, &QAmqpClient::connected, this, &CadeiaBroker::clientConnected,
                Qt::UniqueConnection);
}

void CadeiaBroker::clientConnected()
{
    if (!m_cliente)
        return;
    QAmqpExchange *exchange = m_cliente->createExchange(QString::fromLatin1(MensagemBroker::kExchange));
    connect(exchange, &QAmqpExchange::declared, this, &CadeiaBroker::exchangeDeclared);
    exchange->declare(QAmqpExchange::FanOut, QAmqpExchange::NoOptions);
}

void CadeiaBroker::exchangeDeclared()
{
    if (!m_cliente)
        return;
    QAmqpQueue *fila = m_cliente->createQueue();
    m_fila = fila;
    connect(fila, &QAmqpQueue::declared, this, &CadeiaBroker::queueDeclared);
    connect(fila, &QAmqpQueue::bound, this, &CadeiaBroker::queueBound);
    connect(fila, &QAmqpQueue::consuming, this, &CadeiaBroker::consumindo);
    connect(fila, &QAmqpQueue::messageReceived, this, &CadeiaBroker::messageReceived);
    fila->declare(QAmqpQueue::Exclusive);
}

void CadeiaBroker::queueDeclared()
{
    // Works on the queue that sent the signal, which need not be the one m_fila now holds.
    if (auto *fila = qobject_cast<QAmqpQueue *>(sender()))
        fila->bind(QString::fromLatin1(MensagemBroker::kExchange), fila->name());
}

void CadeiaBroker::queueBound()
{
    if (auto *fila = qobject_cast<QAmqpQueue *>(sender()))
        fila->consume(QAmqpQueue::coNoAck);
}

void CadeiaBroker::messageReceived()
{
    auto *fila = qobject_cast<QAmqpQueue *>(sender());
    // Takes one message per signal; an empty queue emits nothing.
    if (!fila || fila->isEmpty())
        return;
    emit mensagem(MensagemBroker::ler(fila->dequeue().payload()));
}
