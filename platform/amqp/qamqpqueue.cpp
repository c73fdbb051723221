/*
 * Sends a queue's declare, bind and consume requests and rebuilds incoming messages from their
 * frames. Requests go through executar() and their replies come back to tratarMetodo(). A delivery
 * passes through tratarMetodo(), tratarCabecalho() and tratarCorpo() in that order, sharing
 * m_entrando, m_montando and m_faltam, until concluirMensagem() queues it for dequeue().
 */
#include "qamqpqueue.h"
#include "qamqpclient_p.h"

QAmqpQueue::QAmqpQueue(const QString &name, QAmqpClient *client)
    : QAmqpChannel(name, client)
{
}

void QAmqpQueue::declare(int options, const QAmqpTable &arguments)
{
    executar([this, options, arguments] {
        const QByteArray nome = m_name.toUtf8();
        const QAmqpTabelaCodificada argumentos(arguments);
        amqp_queue_declare_t f;
        // Zeroing also covers the fields not set below, such as the protocol's reserved ticket.
        memset(&f, 0, sizeof f);
        f.queue = qamqpBytes(nome);
        f.passive = (options & Passive) != 0;
        f.durable = (options & Durable) != 0;
        f.exclusive = (options & Exclusive) != 0;
        f.auto_delete = (options & AutoDelete) != 0;
        f.nowait = (options & NoWait) != 0;
        f.arguments = argumentos.tabela();
        // Without a declare-ok to wait for, declared() is queued here, and only if the send
        // succeeded; m_name then stays as it was.
        if (enviarMetodo(AMQP_QUEUE_DECLARE_METHOD, &f) && f.nowait)
            QMetaObject::invokeMethod(this, &QAmqpQueue::declared, Qt::QueuedConnection);
    });
}

void QAmqpQueue::bind(const QString &exchangeName, const QString &routingKey)
{
    executar([this, exchangeName, routingKey] {
        // Read when the bind goes out: a server-named queue learns its name
        // from declare-ok.
        const QByteArray nome = m_name.toUtf8();
        const QByteArray troca = exchangeName.toUtf8();
        const QByteArray chave = routingKey.toUtf8();
        amqp_queue_bind_t f;
        memset(&f, 0, sizeof f);
        f.queue = qamqpBytes(nome);
        f.exchange = qamqpBytes(troca);
        f.routing_key = qamqpBytes(chave);
        f.arguments = amqp_empty_table;
        enviarMetodo(AMQP_QUEUE_BIND_METHOD, &f);
    });
}

void QAmqpQueue::consume(int options)
{
    executar([this, options] {
        const QByteArray nome = m_name.toUtf8();
        amqp_basic_consume_t f;
        memset(&f, 0, sizeof f);
        f.queue = qamqpBytes(nome);
        // An empty tag asks the broker to make one up; consume-ok brings it back.
        f.consumer_tag = amqp_empty_bytes;
        f.no_local = (options & coNoLocal) != 0;
        f.no_ack = (options & coNoAck) != 0;
        f.exclusive = (options & coExclusive) != 0;
        f.arguments = amqp_empty_table;
        // nowait would leave the broker's consumer tag unknown: always wait.
        f.nowait = false;
        enviarMetodo(AMQP_BASIC_CONSUME_METHOD, &f);
    });
}

QAmqpMessage QAmqpQueue::dequeue()
{
    return m_mensagens.isEmpty() ? QAmqpMessage() : m_mensagens.dequeue();
}

void QAmqpQueue::tratarMetodo(quint32 metodo, void *decodificado)
{
    switch (metodo) {
    case AMQP_QUEUE_DECLARE_OK_METHOD:
        // Taken from the reply because the broker picks the name when the queue was declared
        // without one; later binds and consumes then use it.
        m_name = qamqpTexto(static_cast<amqp_queue_declare_ok_t *>(decodificado)->queue);
        emit declared();
        break;
    case AMQP_QUEUE_BIND_OK_METHOD:
        emit bound();
        break;
    case AMQP_BASIC_CONSUME_OK_METHOD:
        m_consumerTag = qamqpTexto(static_cast<amqp_basic_consume_ok_t *>(decodificado)->consumer_tag);
        emit consuming(m_consumerTag);
        break;
    case AMQP_BASIC_CANCEL_METHOD:
        qCWarning(lcAmqp).noquote() << "broker cancelou o consumo da fila" << m_name;
        // isConsuming() turns false, while messages already queued can still be taken.
        m_consumerTag.clear();
        break;
    case AMQP_BASIC_DELIVER_METHOD: {
        const auto *f = static_cast<amqp_basic_deliver_t *>(decodificado);
        // A new delivery starts from a blank message, so nothing of an earlier one can remain in
        // it.
        m_entrando = QAmqpMessage();
        m_entrando.m_deliveryTag = f->delivery_tag;
        m_entrando.m_redelivered = f->redelivered;
        m_entrando.m_exchangeName = qamqpTexto(f->exchange);
        m_entrando.m_routingKey = qamqpTexto(f->routing_key);
        m_montando = true;
        m_faltam = -1;
        break;
    }
    default:
        break;
    }
}

void QAmqpQueue::tratarCabecalho(const void *propriedades, quint64 tamanhoCorpo)
{
    // A header counts only after a deliver method has opened a message.
    if (!m_montando)
        return;
    m_entrando.m_properties = qamqpLerPropriedades(*static_cast<const amqp_basic_properties_t *>(propriedades));
    m_faltam = qint64(tamanhoCorpo);
    // Reserves at most 64 MiB (67108864 bytes) up front, whatever size the header announces; a
    // larger body grows as its parts are appended.
    m_entrando.m_payload.reserve(int(qMin<quint64>(tamanhoCorpo, 64u * 1024 * 1024)));
    // An empty body has no body frames, so the message must be finished here.
    if (m_faltam == 0)
        concluirMensagem();
}

void QAmqpQueue::tratarCorpo(const QByteArray &parte)
{
    if (!m_montando || m_faltam < 0)
        return;
    m_entrando.m_payload.append(parte);
    // A 10-byte body in parts of 6 and 4 takes m_faltam from 10 to 4 to 0, and the second part
    // completes the message.
    m_faltam -= parte.size();
    if (m_faltam <= 0)
        concluirMensagem();
}

// The state is reset and the message queued before the signal goes out: a slot may call dequeue()
// at once, or spin an event loop in which the next delivery begins.
void QAmqpQueue::concluirMensagem()
{
    m_montando = false;
    m_faltam = -1;
    m_mensagens.enqueue(m_entrando);
    m_entrando = QAmqpMessage();
    emit messageReceived();
}
