/*
 * Holds back a channel's operations until the broker has opened it, runs them in order, and drops
 * them once the channel has ended. The connection code drives the state through abrir, aberto and
 * encerrar.
 */
#include "qamqpchannel.h"
#include "qamqpclient_p.h"

QAmqpChannel::QAmqpChannel(const QString &name, QAmqpClient *client)
    : QObject(client), m_name(name), m_client(client)
{
}

QAmqpChannel::~QAmqpChannel()
{
    // While the client itself is being destroyed the guard is already empty.
    if (m_client && m_canal != 0)
        m_client->d->canalDestruido(m_canal);
}

QAmqpClientPrivate *QAmqpChannel::conexao() const
{
    return m_client ? m_client->d.data() : nullptr;
}

void QAmqpChannel::executar(std::function<void()> operacao)
{
    switch (m_estado) {
    case Aberto:
        operacao();
        break;
    case Encerrado:
        qCWarning(lcAmqp).noquote() << "operação ignorada em canal encerrado:" << m_name << m_erro;
        break;
    default:
        m_pendentes.append(std::move(operacao));
        break;
    }
}

bool QAmqpChannel::enviarMetodo(quint32 metodo, void *argumentos)
{
    QAmqpClientPrivate *c = conexao();
    return c && m_canal != 0 && c->enviarMetodo(m_canal, metodo, argumentos);
}

void QAmqpChannel::tratarCabecalho(const void *, quint64)
{
}

void QAmqpChannel::tratarCorpo(const QByteArray &)
{
}

void QAmqpChannel::abrir(quint16 canal)
{
    m_canal = canal;
    m_estado = Abrindo;
}

void QAmqpChannel::aberto()
{
    m_estado = Aberto;
    // Works on a copy because an operation may end the channel, which clears m_pendentes, or
    // delete it, which the guard detects.
    const auto operacoes = m_pendentes;
    m_pendentes.clear();
    QPointer<QAmqpChannel> guarda(this);
    for (const auto &op : operacoes) {
        if (!guarda || m_estado != Aberto)
            return;
        op();
    }
}

void QAmqpChannel::encerrar(const QString &motivo, bool avisar)
{
    m_estado = Encerrado;
    // Zero makes enviarMetodo refuse and keeps the destructor from closing a number that may by
    // then belong to another channel.
    m_canal = 0;
    m_pendentes.clear();
    m_erro = motivo;
    if (avisar)
        emit error();
}
