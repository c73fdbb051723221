#ifndef AVISOBROKER_H
#define AVISOBROKER_H

#include <QObject>
#include <QString>
#include <QTimer>

class QAmqpClient;

// Publishes one text on the fan-out exchange "logs" of the store's local
// broker (gBroker*), from a connection of its own that belongs to nobody: it
// connects, declares the exchange, publishes, disconnects and deletes itself.
// On an error, or when the broker does not answer within 10 s, it logs and
// deletes itself. It never reconnects and never ends the application.
class AvisoBroker : public QObject
{
    Q_OBJECT

public:
    static void enviar(const QString &texto);

    // Notices still under way (tests wait on it).
    static int ativos();

private slots:
    void conectado();
    void declarado();
    void encerrar();
    void desconectado();

private:
    explicit AvisoBroker(const QString &texto);
    ~AvisoBroker() override;

    QAmqpClient *cliente;
    QString texto;
    QTimer limite;
    bool encerrando = false;
};

#endif
