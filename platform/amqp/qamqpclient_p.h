#ifndef QAMQPCLIENT_P_H
#define QAMQPCLIENT_P_H

// Inside of the AMQP layer: the rabbitmq-c connection and its pump.

#include "qamqpclient.h"
#include "qamqpmessage.h"
#include "qamqptable.h"

#include <QByteArrayList>
#include <QFile>
#include <QHash>
#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>
#include <QVector>
#include <amqp.h>
#include <memory>

Q_DECLARE_LOGGING_CATEGORY(lcAmqp)

class QAmqpChannel;
class QSocketNotifier;

// Copy of what a connection attempt needs and what it yields; shared with the
// helper thread, which may outlive the client.
struct QAmqpTentativa
{
    QByteArray host, vhost, usuario, senha, caCert;
    int porta = 5672;
    bool ssl = false;
    int limiteMs = 5000;
    int heartbeat = 60;

    amqp_connection_state_t conexao = nullptr;
    QAmqpClient::Error erro = QAmqpClient::NoError;
    QString mensagem;
    bool adotada = false;

    void executar();
};

// Keeps an argument table encoded for rabbitmq-c for as long as it lives.
class QAmqpTabelaCodificada
{
public:
    explicit QAmqpTabelaCodificada(const QAmqpTable &tabela);
    amqp_table_t tabela() const;

private:
    QByteArrayList m_textos;
    QVector<amqp_table_entry_t> m_entradas;
};

amqp_bytes_t qamqpBytes(const QByteArray &dados);
QString qamqpTexto(amqp_bytes_t bytes);
void qamqpCodificarPropriedades(const QAmqpMessage::PropertyHash &origem,
                                amqp_basic_properties_t &destino, QByteArrayList &guarda);
QAmqpMessage::PropertyHash qamqpLerPropriedades(const amqp_basic_properties_t &origem);

class QAmqpClientPrivate
{
public:
    enum Estado { Desconectado, Conectando, Conectado, Fechando };

    explicit QAmqpClientPrivate(QAmqpClient *q);

    void conectar();
    void adotar(const std::shared_ptr<QAmqpTentativa> &tentativa);
    void falhar(QAmqpClient::Error erro, const QString &mensagem);
    void bombear();
    void tratarQuadro(const amqp_frame_t &quadro);
    void tratarMetodoConexao(const amqp_method_t &metodo);
    void perderConexao(QAmqpClient::Error erro, const QString &mensagem);
    void liberarConexao();
    void agendarReconexao();

    void registrar(QAmqpChannel *canal);
    void abrirCanal(QAmqpChannel *canal);
    void canalDestruido(quint16 numero);
    bool pedirFechamento();     // connection.close, without waiting for close-ok
    bool enviarMetodo(quint16 canal, amqp_method_number_t metodo, void *argumentos);
    bool verificarEnvio(int status);

    QAmqpClient *q;
    QString host = QStringLiteral("localhost");
    quint16 porta = 5672;
    QString vhost = QStringLiteral("/");
    QString usuario = QStringLiteral("guest");
    QString senha = QStringLiteral("guest");
    bool reconectar = false;
    int intervaloReconexao = 0;
    bool ssl = false;
    QString caCert;
    int limiteMs = 5000;

    Estado estado = Desconectado;
    amqp_connection_state_t conexao = nullptr;
    quint64 geracao = 0;    // bumps at each connection taken or released
    int canalMaximo = 0;
    QSocketNotifier *notificador = nullptr;
    QTimer batimento;       // lets rabbitmq-c send and check heartbeats
    QTimer reconexao;
    QTimer fechamento;      // gives up waiting for the broker's close-ok
    int esperaSeg = 0;
    int profundidade = 0;   // nesting of bombear() (slots may spin event loops)
    QHash<quint16, QPointer<QAmqpChannel>> canais;   // also channels still closing
    QList<QPointer<QAmqpChannel>> aguardando;        // waiting for a connection
    std::shared_ptr<QAmqpTentativa> tentativa;
    QAmqpClient::Error ultimoErro = QAmqpClient::NoError;
    QString mensagemErro;
};

#endif
