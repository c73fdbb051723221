/*
 * Probes the database server with one non-blocking connection attempt that can span several calls.
 * avancar starts the attempt if none is pending, then polls the socket and hands the events to the
 * client library until m_status, the set of events it waits for, becomes 0. concluir then turns
 * the outcome into a result. A pending attempt lives in m_mysql, and largar must clear it before
 * another can start.
 */
#include "data/sondaservidor.h"

#include <mysql.h>

#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

namespace {

// A peer that stops answering is found within about IDLE + INTVL * CNT seconds.
void manterVivo(int fd)
{
    // A silent peer is dropped after about 2 + 1 * 3 = 5 seconds.
    const int sim = 1, ocioso = 2, intervalo = 1, tentativas = 3;
    ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &sim, sizeof sim);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &ocioso, sizeof ocioso);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &intervalo, sizeof intervalo);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &tentativas, sizeof tentativas);
}

} // namespace

SondaServidor::SondaServidor(const QString &host, int porta, const QString &usuario,
                             const QString &senha)
    : m_host(host.toUtf8()), m_porta(porta), m_usuario(usuario.toUtf8()), m_senha(senha.toUtf8())
{
}

SondaServidor::~SondaServidor()
{
    largar();
}

// Leaves m_codigo and m_duracaoMs alone, so they can still be read once the handle is gone.
void SondaServidor::largar()
{
    if (m_mysql)
        mysql_close(m_mysql);
    m_mysql = nullptr;
    m_retorno = nullptr;
    m_status = 0;
    m_vivo = false;
}

bool SondaServidor::iniciar()
{
    m_mysql = mysql_init(nullptr);
    if (!m_mysql)
        return false;
    mysql_options(m_mysql, MYSQL_OPT_NONBLOCK, nullptr);
    m_inicio.start();
    // A port of zero or less goes as 0, the library's default. A returned status of 0 means the
    // attempt has already finished, and avancar skips its loop.
    m_status = mysql_real_connect_start(&m_retorno, m_mysql, m_host.constData(),
                                        m_usuario.constData(), m_senha.constData(), nullptr,
                                        unsigned(m_porta > 0 ? m_porta : 0), nullptr, 0);
    return true;
}

SondaServidor::Resultado SondaServidor::concluir()
{
    const bool ok = m_retorno != nullptr;
    // The error must be read before largar closes the handle that holds it.
    m_codigo = ok ? 0 : int(mysql_errno(m_mysql));
    m_duracaoMs = m_inicio.elapsed();
    largar();
    if (ok)
        return Respondeu;
    // Codes below 2000 come from the server itself; 2000 and up from the client.
    return m_codigo > 0 && m_codigo < 2000 ? Recusou : Falhou;
}

SondaServidor::Resultado SondaServidor::avancar(int esperaMs)
{
    QElapsedTimer espera;
    espera.start();
    if (!m_mysql && !iniciar()) {
        m_codigo = 0;
        return Falhou;
    }
    while (m_status != 0) {
        const int fd = int(mysql_get_socket(m_mysql));
        if (fd < 0) {
            largar();
            m_codigo = 0;
            return Falhou;
        }
        if (m_status & MYSQL_WAIT_WRITE) {
            // Still connecting: nobody has taken it, so giving it up costs
            // the server nothing.
            if (m_inicio.elapsed() > kLimiteConexaoMs) {
                largar();
                m_codigo = 0;
                return Falhou;
            }
        } else if (!m_vivo) {
            manterVivo(fd);
            m_vivo = true;
        }
        int resta = esperaMs - int(espera.elapsed());
        // The handle is kept, so the next call resumes this same attempt.
        if (resta <= 0)
            return Pendente;
        // Wakes just past the connect limit: 1900 ms in, the wait is at most 2001 - 1900 = 101 ms.
        if (m_status & MYSQL_WAIT_WRITE)
            resta = qMin(resta, qMax(1, kLimiteConexaoMs + 1 - int(m_inicio.elapsed())));
        if (m_status & MYSQL_WAIT_TIMEOUT)
            resta = qMin(resta, int(mysql_get_timeout_value_ms(m_mysql)));
        pollfd p{fd, 0, 0};
        if (m_status & MYSQL_WAIT_READ)
            p.events |= POLLIN;
        if (m_status & MYSQL_WAIT_WRITE)
            p.events |= POLLOUT;
        if (m_status & MYSQL_WAIT_EXCEPT)
            p.events |= POLLPRI;
        const int r = ::poll(&p, 1, resta);
        if (r < 0 && errno == EINTR)
            continue;
        int eventos = 0;
        if (r == 0) {
            // The library asked for no timeout, so the loop goes round and lets the limits above
            // decide.
            if (!(m_status & MYSQL_WAIT_TIMEOUT))
                continue;
            eventos = MYSQL_WAIT_TIMEOUT;
        } else if (r > 0) {
            // A hangup or error counts as ready, so the library meets the failure in its own read
            // or write.
            if (p.revents & (POLLIN | POLLHUP | POLLERR))
                eventos |= MYSQL_WAIT_READ;
            if (p.revents & (POLLOUT | POLLHUP | POLLERR))
                eventos |= MYSQL_WAIT_WRITE;
            if (p.revents & POLLPRI)
                eventos |= MYSQL_WAIT_EXCEPT;
        }
        m_status = mysql_real_connect_cont(&m_retorno, m_mysql, eventos);
    }
    return concluir();
}
