#ifndef VIGIASERVIDOR_H
#define VIGIASERVIDOR_H

#include <QMutex>
#include <QString>
#include <QThread>
#include <QWaitCondition>

#include <atomic>

class QSqlDatabase;
class QSqlDriver;

// Watches, from a thread and a connection of its own, whether the database
// server answers: a server whose PC was switched off or lost its cable does
// not refuse anything, it just never answers, and nothing of the station may
// wait for it on the window's thread. Every half second it runs "select 1"
// with a short time limit; when that fails and a new connection cannot be
// made within a shorter one either, the server counts as gone: the station's
// connection socket is shut, which ends a statement blocked on it at once.
// A slow statement of the station on a server that answers is never cut.
class VigiaServidor : public QThread
{
    Q_OBJECT

public:
    // Between two checks.
    static constexpr int kIntervaloMs = 500;
    // Connect, read and write limits of the checker's own connection, seconds.
    static constexpr int kLimiteS = 2;
    // The same for the new connection that tells a server gone from a dropped
    // connection of the checker's.
    static constexpr int kLimiteSondaS = 1;

    VigiaServidor(const QString &host, int porta, const QString &usuario, const QString &senha,
                  QObject *parent = nullptr);
    // Stops the thread; returns within the checker's limits.
    ~VigiaServidor() override;

    // False from the moment the server is found gone until it answers again.
    bool responde() const { return m_responde.load(); }
    // How many times the server was found gone: a connection opened before
    // the count changed has lost its socket.
    int quedas() const { return m_quedas.load(); }

    // The socket of the station's connection, shut when the server is found
    // gone. Withdrawn before that connection closes, so a descriptor that the
    // system hands out again is never touched.
    void publicarSocket(int fd);
    void retirarSocket();

    // The socket under a "QMYSQL" driver's open connection, or -1.
    static int socketDe(const QSqlDriver *driver);

protected:
    void run() override;

private:
    bool verificar(QSqlDatabase &db, QSqlDatabase &sonda);
    QSqlDatabase conexao(int limiteS) const;
    void registrar(bool responde);
    void parar();

    const QString m_host;
    const int m_porta;
    const QString m_usuario;
    const QString m_senha;

    QMutex m_mutex;
    QWaitCondition m_acordar;
    bool m_parar = false;   // under m_mutex
    int m_socket = -1;      // under m_mutex
    std::atomic<bool> m_responde{true};
    std::atomic<int> m_quedas{0};
};

#endif
