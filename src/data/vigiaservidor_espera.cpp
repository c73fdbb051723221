// A statement of the station whose answer is lost on its own connection
// while the server answers the rest (a router that drops that one flow): the
// station would wait for it as long as the system keeps the connection. The
// server tells a lost answer from a slow statement: it shows the session
// idle ("Sleep") or no longer there, while a statement it runs (or that waits
// for a lock) shows as executing, and is never cut. A statement has just left
// the station, or is on its way, for a moment while the server still shows
// the session idle: only a silence seen sample after sample over a couple of
// seconds, with nothing arriving on the station's socket meanwhile, counts.

#include "data/registro.h"
#include "data/sessaoabandonada.h"
#include "data/vigiaservidor.h"

#include <QMutexLocker>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>
#include <QtDebug>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace {

using SessaoAbandonada::agoraMs;

// The server ends an abandoned session's idle transaction by itself this
// long after its last statement was sent: its limit, plus the longest lock
// wait that statement may have had. A server without that limit keeps it
// until the session's own idle limit.
qint64 fimPeloServidorMs(int ociosaS)
{
    return qint64((ociosaS > 0 ? ociosaS : VigiaServidor::kInatividadeS) + 5) * 1000;
}

// The server's idle time and the checker's clock drift apart by the
// sampling's own delays: a session idle throughout grows its idle time with
// the checker's clock, give or take this.
const double kFolgaMs = 500;
// Samples of silence before a statement is ended.
const int kAmostras = 3;

} // namespace

void VigiaServidor::iniciarEspera()
{
    const qint64 agora = agoraMs();
    m_ultimoEnvio.store(agora);
    m_esperaDesde.store(agora);
    m_esperas.fetch_add(1);
}

void VigiaServidor::terminarEspera()
{
    m_esperaDesde.store(0);
}

VigiaServidor::EstadoSessao VigiaServidor::estadoSessao(QSqlDatabase &db, qulonglong sessao,
                                                        double *ociosaMs)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select command, time_ms from information_schema.processlist "
                             "where id=?"));
    q.addBindValue(sessao);
    if (!q.exec())
        return Ignorado;
    if (!q.next())
        return Ausente;
    if (q.value(0).toString() != QLatin1String("Sleep"))
        return Executando;
    *ociosaMs = q.value(1).toDouble();
    return Ociosa;
}

bool VigiaServidor::socketQuieto() const
{
    // Bytes of the answer still arriving (a large result on a slow link, the
    // server done writing it), or the statement still being taken by the
    // server's side: the flow is alive, whatever the server shows.
    tcp_info info{};
    socklen_t tamanho = sizeof info;
    if (::getsockopt(m_socket, IPPROTO_TCP, TCP_INFO, &info, &tamanho) != 0)
        return true;   // not TCP: a local socket loses nothing on the way
    return info.tcpi_last_data_recv >= unsigned(kSilencioMs)
           && info.tcpi_last_ack_recv >= unsigned(kSilencioMs);
}

void VigiaServidor::vigiarEspera(QSqlDatabase &db)
{
    const quint64 espera = m_esperas.load();
    const qint64 desde = m_esperaDesde.load();
    qulonglong sessao = 0;
    {
        QMutexLocker trava(&m_mutex);
        sessao = m_sessao;
    }
    const qint64 agora = agoraMs();
    if (desde == 0 || sessao == 0 || agora - desde < kEsperaVistaMs) {
        m_silencio = Silencio();
        return;
    }
    Silencio &s = m_silencio;
    if (s.espera != espera || s.sessao != sessao) {
        s = Silencio();
        s.espera = espera;
        s.sessao = sessao;
    }
    double ociosaMs = -1;
    const EstadoSessao estado = estadoSessao(db, sessao, &ociosaMs);
    if (estado == Ignorado)
        return;   // no conclusion: the checker's own read failed
    if (estado == Executando) {
        s.desde = -1;
        return;
    }
    // Idle throughout since the first sample, or it ran something between
    // two samples (the statement arrived late, its answer on the way): the
    // silence counts from now.
    const bool continua = s.desde >= 0
                          && (ociosaMs < 0 || s.servidorMs < 0
                              || ociosaMs + kFolgaMs >= s.servidorMs + double(agora - s.desde));
    if (!continua) {
        s.desde = agora;
        s.servidorMs = ociosaMs;
        s.amostras = 1;
        return;
    }
    ++s.amostras;
    if (s.amostras < kAmostras || agora - s.desde < kSilencioMs)
        return;
    cortar(db, sessao, agora - desde);
    s.desde = -1;
}

void VigiaServidor::cortar(QSqlDatabase &db, qulonglong sessao, qint64 msDesdeEnvio)
{
    IdentidadeSessao identidade;
    {
        QMutexLocker trava(&m_mutex);
        if (m_socket < 0 || m_sessao != sessao || !socketQuieto())
            return;
        identidade = m_identidade;
    }
    // The session is ended on the server before the statement is, so that
    // what it locked is free by the time the station tells its user.
    const SessaoAbandonada::Resultado fim = SessaoAbandonada::encerrar(db, identidade);
    QMutexLocker trava(&m_mutex);
    if (fim != SessaoAbandonada::Encerrada && fim != SessaoAbandonada::Ausente)
        m_abandonadas.append({identidade, agoraMs() - msDesdeEnvio, true});
    else
        lembrarEncerrada(sessao);
    if (m_socket < 0 || m_sessao != sessao)
        return;
    qCWarning(lcDados) << "resposta do servidor perdida na conexão da estação (sessão" << sessao
                       << "ociosa no servidor): comando encerrado";
    m_quedas.fetch_add(1);
    encerrarSocket();
}

void VigiaServidor::abandonarSessao(const IdentidadeSessao &sessao)
{
    if (sessao.id == 0)
        return;
    QMutexLocker trava(&m_mutex);
    if (m_encerradas.contains(sessao.id))
        return;
    for (const Abandonada &a : qAsConst(m_abandonadas)) {
        if (a.sessao.id == sessao.id)
            return;
    }
    m_abandonadas.append({sessao, m_ultimoEnvio.load(), false, fimPeloServidorMs(m_ociosaS.load())});
    m_acordar.wakeAll();
}

bool VigiaServidor::sessaoPresa(int *restanteS) const
{
    QMutexLocker trava(&m_mutex);
    const qint64 agora = agoraMs();
    // One just given up on, the server answering, is ended (or found gone)
    // within a moment: it counts once the checker has seen it stay.
    const bool semResposta = !responde();
    qint64 restante = 0;
    bool presa = false;
    for (const Abandonada &a : m_abandonadas) {
        if (!a.mantida && !semResposta)
            continue;
        presa = true;
        restante = qMax(restante, a.fimMs - (agora - a.envio));
    }
    if (restanteS)
        *restanteS = int((qMax<qint64>(restante, 0) + 999) / 1000);
    return presa;
}

void VigiaServidor::encerrarAbandonadas(QSqlDatabase &db)
{
    QVector<Abandonada> abandonadas;
    qulonglong atual = 0;
    {
        QMutexLocker trava(&m_mutex);
        abandonadas = m_abandonadas;
        atual = m_sessao;
    }
    if (abandonadas.isEmpty())
        return;
    QVector<qulonglong> resolvidas;
    QVector<qulonglong> mantidas;
    const qint64 agora = agoraMs();
    for (const Abandonada &a : qAsConst(abandonadas)) {
        // The server has ended its transaction by itself by now.
        if (agora - a.envio > a.fimMs + kSilencioMs) {
            resolvidas << a.sessao.id;
            continue;
        }
        switch (SessaoAbandonada::encerrar(db, a.sessao, atual)) {
        case SessaoAbandonada::Encerrada:
        case SessaoAbandonada::Ausente:
            resolvidas << a.sessao.id;
            break;
        case SessaoAbandonada::Mantida:
            mantidas << a.sessao.id;
            break;
        case SessaoAbandonada::SemLeitura:
            break;
        }
    }
    QMutexLocker trava(&m_mutex);
    for (int i = m_abandonadas.size() - 1; i >= 0; --i) {
        if (mantidas.contains(m_abandonadas.at(i).sessao.id))
            m_abandonadas[i].mantida = true;
        if (resolvidas.contains(m_abandonadas.at(i).sessao.id)) {
            lembrarEncerrada(m_abandonadas.at(i).sessao.id);
            m_abandonadas.removeAt(i);
        }
    }
}

void VigiaServidor::lembrarEncerrada(qulonglong sessao)
{
    // The station tells of a session it gave up on after the checker has
    // ended it: a few of the last are enough.
    if (m_encerradas.size() >= 8)
        m_encerradas.removeFirst();
    m_encerradas.append(sessao);
}
