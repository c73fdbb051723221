/*
 * Turns calls on an exchange into AMQP methods on its channel. Declarations and publications are
 * handed to executar() as lambdas, which build their arguments from captured copies when they run,
 * possibly after the call has returned. Declarations are answered through tratarMetodo();
 * publications go straight to rabbitmq-c.
 */
#include "qamqpexchange.h"
#include "qamqpclient_p.h"

QAmqpExchange::QAmqpExchange(const QString &name, QAmqpClient *client)
    : QAmqpChannel(name, client)
{
}

void QAmqpExchange::declare(ExchangeType type, int options, const QAmqpTable &arguments)
{
    executar([this, type, options, arguments] {
        // Indexed by ExchangeType, so both must keep the same order: Topic is 2 and picks "topic".
        static const char *const tipos[] = {"direct", "fanout", "topic", "headers"};
        // amqp_bytes_t is only a length and a pointer, so the encoded name needs a local that
        // outlives the send.
        const QByteArray nome = m_name.toUtf8();
        const QAmqpTabelaCodificada argumentos(arguments);
        amqp_exchange_declare_t f;
        memset(&f, 0, sizeof f);
        f.exchange = qamqpBytes(nome);
        f.type = amqp_cstring_bytes(tipos[type]);
        f.passive = (options & Passive) != 0;
        f.durable = (options & Durable) != 0;
        f.auto_delete = (options & AutoDelete) != 0;
        f.internal = (options & Internal) != 0;
        f.nowait = (options & NoWait) != 0;
        f.arguments = argumentos.tabela();
        // With nowait the broker sends no declare-ok, so declared() is raised here, queued so that
        // it arrives after declare() has returned.
        if (enviarMetodo(AMQP_EXCHANGE_DECLARE_METHOD, &f) && f.nowait)
            QMetaObject::invokeMethod(this, &QAmqpExchange::declared, Qt::QueuedConnection);
    });
}

void QAmqpExchange::publish(const QString &message, const QString &routingKey,
                            const QAmqpMessage::PropertyHash &properties, int publishOptions)
{
    publish(message.toUtf8(), routingKey, properties, publishOptions);
}

void QAmqpExchange::publish(const QByteArray &message, const QString &routingKey,
                            const QAmqpMessage::PropertyHash &properties, int publishOptions)
{
    executar([this, message, routingKey, properties, publishOptions] {
        // Checked when the lambda runs, since the connection may have changed since publish() was
        // called.
        QAmqpClientPrivate *c = conexao();
        if (!c || c->estado != QAmqpClientPrivate::Conectado || channelNumber() == 0)
            return;
        const QByteArray nome = m_name.toUtf8();
        const QByteArray chave = routingKey.toUtf8();
        QByteArrayList guarda;
        amqp_basic_properties_t p;
        qamqpCodificarPropriedades(properties, p, guarda);
        // With no property flag set, a null pointer tells rabbitmq-c to send empty properties.
        c->verificarEnvio(amqp_basic_publish(c->conexao, quint16(channelNumber()), qamqpBytes(nome),
                                             qamqpBytes(chave), (publishOptions & poMandatory) != 0,
                                             (publishOptions & poImmediate) != 0,
                                             p._flags ? &p : nullptr, qamqpBytes(message)));
    });
}

void QAmqpExchange::tratarMetodo(quint32 metodo, void *)
{
    if (metodo == AMQP_EXCHANGE_DECLARE_OK_METHOD)
        emit declared();
}
