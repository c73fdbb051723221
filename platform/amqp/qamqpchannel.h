#ifndef QAMQPCHANNEL_H
#define QAMQPCHANNEL_H

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class QAmqpClient;
class QAmqpClientPrivate;

// What exchanges and queues share: each one works on a channel of its own,
// opened on the client's connection. Calls made before the channel is open
// wait and go out, in order, once it is.
class QAmqpChannel : public QObject
{
    Q_OBJECT
public:
    ~QAmqpChannel() override;

    QString name() const { return m_name; }
    // 0 while the channel is not open.
    int channelNumber() const { return m_canal; }
    bool isOpen() const { return m_estado == Aberto; }
    QString errorString() const { return m_erro; }

signals:
    // The broker closed the channel (a refused declaration, an unknown
    // exchange...) or the connection it lived on ended.
    void error();

protected:
    QAmqpChannel(const QString &name, QAmqpClient *client);

    QAmqpClient *client() const { return m_client; }
    QAmqpClientPrivate *conexao() const;
    // Runs now when the channel is open, later when it opens.
    void executar(std::function<void()> operacao);
    bool enviarMetodo(quint32 metodo, void *argumentos);

    // Frames that arrived on this channel (rabbitmq-c types behind void*).
    virtual void tratarMetodo(quint32 metodo, void *decodificado) = 0;
    virtual void tratarCabecalho(const void *propriedades, quint64 tamanhoCorpo);
    virtual void tratarCorpo(const QByteArray &parte);

    QString m_name;

private:
    friend class QAmqpClientPrivate;
    enum Estado { Esperando, Abrindo, Aberto, Encerrado };

    void abrir(quint16 canal);
    void aberto();
    void encerrar(const QString &motivo, bool avisar);

    QPointer<QAmqpClient> m_client;
    Estado m_estado = Esperando;
    quint16 m_canal = 0;
    QList<std::function<void()>> m_pendentes;
    QString m_erro;
};

#endif
