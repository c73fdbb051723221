/*
 * Sends one message to the local broker as a chain of signals: the connection leads to the
 * exchange declaration, the declaration to the publishing, and that to encerrar(), which closes
 * and frees the object. An error or the timer cuts the chain by going straight to encerrar(). The
 * steps are driven by signals, so an event loop has to run for a notice to go out and be freed.
 */
#include "payments/avisobroker.h"

#include "amqp/qamqpclient.h"
#include "amqp/qamqpexchange.h"
#include "core/globais.h"
#include "payments/registro.h"

namespace {
int g_ativos = 0;
constexpr int kLimiteMs = 10000;
}

void AvisoBroker::enviar(const QString &texto)
{
    new AvisoBroker(texto);
}

int AvisoBroker::ativos()
{
    return g_ativos;
}

AvisoBroker::AvisoBroker(const QString &t) : QObject(nullptr), cliente(new QAmqpClient(this)),
                                             texto(t)
{
    ++g_ativos;
    cliente->setHost(gBrokerHost);
    cliente->setVirtualHost(gBrokerVhost);
    cliente->setPort(gBrokerPorta.toUShort());
    cliente->setAutoReconnect(false, 0);
    cliente->setUsername(gBrokerUsuario);
    cliente->setPassword(gBrokerSenha);
    connect(cliente, &QAmqpClient::connected, this, &AvisoBroker::conectado);
    connect(cliente, &QAmqpClient::disconnected, this, &AvisoBroker::desconectado);
    connect(cliente, QOverload<QAmqpClient::Error>::of(&QAmqpClient::error), this,
            [this](QAmqpClient::Error erro) {
                qCWarning(lcPagamentos) << "aviso de impressão: broker local com erro" << erro;
                encerrar();
            });
    limite.setSingleShot(true);
    connect(&limite, &QTimer::timeout, this, [this]() {
        // The same timer serves twice: before `encerrando` is set it limits the wait for the
        // broker, afterwards the wait for the close, where running out just deletes the object.
        if (encerrando) {
            deleteLater();
            return;
        }
        qCWarning(lcPagamentos) << "aviso de impressão: broker local não respondeu";
        encerrar();
    });
    limite.start(kLimiteMs);
    cliente->connectToHost(QString());
}

AvisoBroker::~AvisoBroker()
{
    --g_ativos;
}

void AvisoBroker::conectado()
{
    QAmqpExchange *exchange = cliente->createExchange(QStringLiteral("logs"), -1);
    connect(exchange, &QAmqpExchange::declared, this, &AvisoBroker::declarado);
    exchange->declare(QAmqpExchange::FanOut);
}

void AvisoBroker::declarado()
{
    auto *exchange = qobject_cast<QAmqpExchange *>(sender());
    if (exchange)
        exchange->publish(texto, QString(), QAmqpMessage::PropertyHash(), 0);
    qCDebug(lcPagamentos) << "aviso de impressão publicado";
    encerrar();
}

void AvisoBroker::encerrar()
{
    // An error and the timeout can both lead here; only the first one starts the closing.
    if (encerrando)
        return;
    encerrando = true;
    limite.stop();
    if (!cliente->isConnected()) {
        deleteLater();
        return;
    }
    // The close handshake ends in disconnected() (the client gives it a
    // second); deleting before it would drop the connection without a goodbye.
    cliente->disconnectFromHost();
    // Still connected means the close is under way, so the timer is set again in case
    // disconnected() does not come.
    if (!cliente->isConnected()) {
        limite.start(kLimiteMs);
        return;
    }
    deleteLater();
}

void AvisoBroker::desconectado()
{
    // With the flag set, a late error signal finds encerrar() returning at once.
    encerrando = true;
    limite.stop();
    deleteLater();
}
