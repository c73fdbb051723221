#ifndef SONDASERVIDOR_H
#define SONDASERVIDOR_H

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>

struct st_mysql;

// A new connection to the database server, made without blocking, that tells
// whether the server greets and lets this station in. An attempt the server's
// PC has taken (the server's process stalled on a hung disk, say) is kept
// across calls until the server finishes it: an abandoned handshake counts on
// the server as a connection error, and enough of them block the station
// ("Host is blocked"). TCP keepalive ends an attempt whose peer is gone; a
// connect nobody took yet is given up after a moment (the server never saw it).
class SondaServidor
{
public:
    enum Resultado { Pendente, Respondeu, Recusou, Falhou };

    // A connect not taken within this long is given up.
    static constexpr int kLimiteConexaoMs = 2000;

    SondaServidor(const QString &host, int porta, const QString &usuario, const QString &senha);
    ~SondaServidor();
    SondaServidor(const SondaServidor &) = delete;
    SondaServidor &operator=(const SondaServidor &) = delete;

    // Goes on with the pending attempt, or starts one, and waits up to
    // esperaMs for it. A finished attempt's connection is closed at once.
    Resultado avancar(int esperaMs);
    bool pendente() const { return m_mysql != nullptr; }
    // The server's error code of the last attempt that failed (0 for none).
    int codigo() const { return m_codigo; }
    // How long the last finished attempt took, ms (across calls).
    qint64 duracaoMs() const { return m_duracaoMs; }

private:
    bool iniciar();
    Resultado concluir();
    void largar();

    const QByteArray m_host;
    const int m_porta;
    const QByteArray m_usuario;
    const QByteArray m_senha;
    st_mysql *m_mysql = nullptr;
    st_mysql *m_retorno = nullptr;
    int m_status = 0;
    bool m_vivo = false;   // keepalive set on the attempt's socket
    QElapsedTimer m_inicio;
    int m_codigo = 0;
    qint64 m_duracaoMs = 0;
};

#endif
