/*
 * Gives a test its own RabbitMQ virtual host, created in the constructor and deleted in the
 * destructor by running the rabbitmqctl program. Administration (permissions, closing connections,
 * listing) goes through that program, while publicar() speaks AMQP over a short-lived client set
 * up by configurar(). Failures of rabbitmqctl are kept in m_erro, which is not cleared by a later
 * success, so ok() stays false after the first one.
 */
#include "testbroker.h"

#include <amqp/qamqpclient.h>
#include <amqp/qamqpexchange.h>

#include <QCoreApplication>
#include <QProcess>
#include <QTest>
#include <QUuid>
#include <QtDebug>

namespace {
QString variavel(const char *nome, const QString &padrao = QString())
{
    // A variable that is set but empty counts as unset and gives the default.
    const QString v = qEnvironmentVariable(nome);
    return v.isEmpty() ? padrao : v;
}
} // namespace

bool TestBroker::disponivel()
{
    return !qEnvironmentVariableIsEmpty("PDV_TEST_AMQP_PORT");
}

QString TestBroker::motivoIndisponivel()
{
    return QStringLiteral("PDV_TEST_AMQP_PORT não definida: sem broker de teste "
                          "(scripts/test.sh inicia um RabbitMQ e define as variáveis)");
}

QString TestBroker::host() { return variavel("PDV_TEST_AMQP_HOST", QStringLiteral("127.0.0.1")); }
quint16 TestBroker::porta() { return quint16(variavel("PDV_TEST_AMQP_PORT", QStringLiteral("5672")).toUInt()); }
QString TestBroker::usuario() { return variavel("PDV_TEST_AMQP_USER", QStringLiteral("guest")); }
QString TestBroker::senha() { return variavel("PDV_TEST_AMQP_PASSWORD", QStringLiteral("guest")); }

TestBroker::TestBroker()
{
    if (!disponivel()) {
        m_erro = motivoIndisponivel();
        return;
    }
    // The process id and 12 random hex digits keep parallel runs and several objects in one
    // process apart, as in "pdvtest_4321_" plus the digits.
    m_vhost = QStringLiteral("pdvtest_%1_%2")
                  .arg(QCoreApplication::applicationPid())
                  .arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
    if (!rabbitmqctl({QStringLiteral("add_vhost"), m_vhost})) {
        // An empty name tells the destructor that there is nothing to delete; the reason is
        // already in m_erro.
        m_vhost.clear();
        return;
    }
    // The three patterns are the configure, write and read rights. The result is not tested here,
    // but a failure shows in ok().
    rabbitmqctl({QStringLiteral("set_permissions"), QStringLiteral("-p"), m_vhost, usuario(),
                 QStringLiteral(".*"), QStringLiteral(".*"), QStringLiteral(".*")});
}

TestBroker::~TestBroker()
{
    if (!m_vhost.isEmpty())
        rabbitmqctl({QStringLiteral("delete_vhost"), m_vhost});
}

void TestBroker::configurar(QAmqpClient *cliente) const
{
    cliente->setHost(host());
    cliente->setPort(porta());
    cliente->setUsername(usuario());
    cliente->setPassword(senha());
    cliente->setVirtualHost(m_vhost);
}

bool TestBroker::publicar(const QByteArray &corpo) const
{
    QAmqpClient cliente;
    configurar(&cliente);
    bool feito = false;
    int declaracoes = 0;
    QObject::connect(&cliente, &QAmqpClient::connected, [&] {
        QAmqpExchange *troca = cliente.createExchange(QStringLiteral("logs"));
        // Both declarations are confirmed through this slot, so the counter tells them apart: the
        // first confirmation publishes, the second ends the wait.
        QObject::connect(troca, &QAmqpExchange::declared, [&, troca] {
            if (++declaracoes == 1) {
                troca->publish(corpo, QString());
                // The broker answers on the channel in order: once this second
                // declaration is confirmed, the message before it has arrived.
                troca->declare(QAmqpExchange::FanOut);
            } else {
                feito = true;
            }
        });
        troca->declare(QAmqpExchange::FanOut);
    });
    cliente.connectToHost();
    // Runs the event loop, which the client needs to make progress, for at most 15 seconds. A
    // refused connection also ends as a plain timeout: false, with nothing in m_erro.
    const bool ok = QTest::qWaitFor([&] { return feito; }, 15000);
    return ok;
}

bool TestBroker::fecharConexoes()
{
    // The last argument is the explanation that rabbitmqctl requires for the closing.
    return rabbitmqctl({QStringLiteral("close_all_connections"), QStringLiteral("--vhost"), m_vhost,
                        QStringLiteral("test")});
}

QStringList TestBroker::listar(const QString &objetos, const QStringList &colunas)
{
    QString saida;
    // "queues" becomes the command list_queues. An empty list can mean no rows or a failed
    // command; erro() holds the reason for a failure.
    if (!rabbitmqctl(QStringList{QStringLiteral("list_") + objetos, QStringLiteral("-p"), m_vhost,
                                 QStringLiteral("--no-table-headers")}
                         + colunas,
                     &saida))
        return {};
    return saida.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool TestBroker::rabbitmqctl(const QStringList &argumentos, QString *saida)
{
    const QString no = variavel("PDV_TEST_RABBIT_NODE");
    QStringList todos;
    if (!no.isEmpty())
        todos << QStringLiteral("-n") << no;
    todos << QStringLiteral("-q") << argumentos;
    QProcess p;
    // Error output is merged in, so the readAll() below can put rabbitmqctl's own message into
    // m_erro.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("rabbitmqctl"), todos);
    // False after 60 seconds, and also when the program could not be started. The kill and second
    // wait keep a running process from outliving its QProcess.
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        m_erro = QStringLiteral("rabbitmqctl %1 não terminou").arg(argumentos.value(0));
        return false;
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        m_erro = QStringLiteral("rabbitmqctl %1 falhou: %2")
                     .arg(argumentos.value(0), QString::fromLocal8Bit(p.readAll()).trimmed());
        return false;
    }
    if (saida)
        *saida = QString::fromLocal8Bit(p.readAll());
    return true;
}
