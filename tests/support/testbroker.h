#ifndef TESTBROKER_H
#define TESTBROKER_H

#include <QByteArray>
#include <QString>
#include <QStringList>

class QAmqpClient;

// A fresh, uniquely named virtual host on the test broker, with full rights
// for the test account; deleted when the object goes away. The broker comes
// from PDV_TEST_AMQP_HOST, PDV_TEST_AMQP_PORT, PDV_TEST_AMQP_USER and
// PDV_TEST_AMQP_PASSWORD, and rabbitmqctl reaches it as PDV_TEST_RABBIT_NODE
// (all set by scripts/test.sh). Without PDV_TEST_AMQP_PORT nothing is made
// and disponivel() is false: tests skip.
class TestBroker
{
public:
    TestBroker();
    ~TestBroker();
    TestBroker(const TestBroker &) = delete;
    TestBroker &operator=(const TestBroker &) = delete;

    static bool disponivel();
    static QString motivoIndisponivel();

    bool ok() const { return m_erro.isEmpty(); }
    QString erro() const { return m_erro; }
    QString vhost() const { return m_vhost; }

    // Sets host, port, account and this virtual host on a client.
    void configurar(QAmqpClient *cliente) const;

    // Publishes one body on the fan-out exchange "logs" of this virtual host,
    // from a connection of its own (as the online service or another station).
    bool publicar(const QByteArray &corpo) const;

    // The broker ends every connection of this virtual host.
    bool fecharConexoes();

    // Rows of "rabbitmqctl list_<objetos> -p <vhost> <colunas>", each row's
    // columns separated by a tab (for example listar("queues", {"name", "exclusive"})).
    QStringList listar(const QString &objetos, const QStringList &colunas);

    static QString host();
    static quint16 porta();
    static QString usuario();
    static QString senha();

private:
    bool rabbitmqctl(const QStringList &argumentos, QString *saida = nullptr);

    QString m_vhost;
    QString m_erro;
};

#endif
