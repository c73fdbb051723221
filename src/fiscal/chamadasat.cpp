/*
 * Gives the device to one thread at a time and bounds how long a caller waits for it. A call runs
 * on a detached thread that takes the turn, while the caller sleeps on a state both share;
 * whichever locks that state first decides between an answer in time and a call given up on. Calls
 * given up on are counted until they end, so the program can tell that the device is still busy
 * and wait for it. An observer is told of waits made on the window's thread.
 */
#include "fiscal/chamadasat.h"

#include "fiscal/registro.h"

#include <QCoreApplication>
#include <QThread>
#include <QtDebug>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

namespace {

const int kLimitePadraoS = 120;
const int kLimiteEncerrarPadraoS = 600;
// How often the window's observer hears of a wait in progress.
const int kPassoAvisoMs = 250;

using Tempo = std::chrono::steady_clock;

// Recursive because a library wrapper takes the turn again inside a call that already holds it;
// timed so that a wait can end.
std::recursive_timed_mutex g_vez;

// Calls given up on that still run, and the wait for them to end.
std::mutex g_mutexPendentes;
std::condition_variable g_livre;
int g_pendentes = 0;
std::multiset<Tempo::time_point> g_inicios;   // of the calls given up on

ChamadaSat::Observador *g_observador = nullptr;

// Shared by the caller and the call's thread. The mutex guards both flags and the answer, and at
// most one flag ever becomes true; `tardia` is set before the thread starts.
struct Estado
{
    std::mutex mutex;
    std::condition_variable pronta;
    bool respondida = false;
    bool abandonada = false;
    QString resposta;
    std::function<void(const QString &)> tardia;
};

bool naJanela()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// The window's observer sees the waits of the window's thread only.
class AvisoEspera
{
public:
    // The observer is picked once, so start and end reach the same one even if it is replaced
    // meanwhile; it must outlive the wait.
    explicit AvisoEspera(int limiteS) : m_observador(naJanela() ? g_observador : nullptr)
    {
        if (m_observador)
            m_observador->esperaIniciada(limiteS);
    }
    ~AvisoEspera()
    {
        if (m_observador)
            m_observador->esperaTerminada();
    }
    void emCurso(int restantesS) const
    {
        if (m_observador)
            m_observador->esperaEmCurso(restantesS);
    }

private:
    ChamadaSat::Observador *m_observador;
};

void abandonadaTerminou(Tempo::time_point inicio)
{
    {
        std::lock_guard<std::mutex> trava(g_mutexPendentes);
        --g_pendentes;
        // Erasing through the iterator removes one entry; erasing by value would also drop other
        // calls with the same start time.
        const auto it = g_inicios.find(inicio);
        if (it != g_inicios.end())
            g_inicios.erase(it);
    }
    g_livre.notify_all();
}

// The answer of the standard library when the device's turn did not come.
QString respostaOcupado()
{
    return QStringLiteral("0||0000|%1||").arg(ChamadaSat::textoOcupado());
}

} // namespace

int ChamadaSat::limiteS()
{
    bool ok = false;
    const int s = qEnvironmentVariableIntValue("PDV_SAT_LIMITE_S", &ok);
    return ok && s > 0 ? s : kLimitePadraoS;
}

int ChamadaSat::limiteEncerrarS()
{
    bool ok = false;
    const int s = qEnvironmentVariableIntValue("PDV_SAT_LIMITE_ENCERRAR_S", &ok);
    // Zero is accepted here and means no wait, while limiteS() falls back to its default on zero.
    return ok && s >= 0 ? s : kLimiteEncerrarPadraoS;
}

qint64 ChamadaSat::decorridoPendenteMs()
{
    std::lock_guard<std::mutex> trava(g_mutexPendentes);
    // The set is ordered, so its first entry is the oldest call.
    if (g_inicios.empty())
        return -1;
    return std::chrono::duration_cast<std::chrono::milliseconds>(Tempo::now()
                                                                 - *g_inicios.begin())
        .count();
}

// g_observador has no lock: replace it from the window's thread, the one that reads it.
ChamadaSat::Observador *ChamadaSat::setObservador(Observador *observador)
{
    Observador *anterior = g_observador;
    g_observador = observador;
    return anterior;
}

ChamadaSat::Vez::Vez(int esperaS)
{
    // Tried without waiting first, so a free device raises no notice.
    m_obtida = g_vez.try_lock();
    if (m_obtida)
        return;
    qCInfo(lcSat) << "SAT ocupado: aguardando a vez, até" << esperaS << "s";
    AvisoEspera aviso(esperaS);
    m_obtida = g_vez.try_lock_for(std::chrono::seconds(esperaS));
    if (!m_obtida)
        qCWarning(lcSat) << "SAT ocupado: a vez não veio em" << esperaS << "s";
}

ChamadaSat::Vez::~Vez()
{
    // The mutex belongs to a thread, so a Vez must be destroyed on the thread that created it.
    if (m_obtida)
        g_vez.unlock();
}

bool ChamadaSat::pendente()
{
    std::lock_guard<std::mutex> trava(g_mutexPendentes);
    return g_pendentes > 0;
}

bool ChamadaSat::aguardarLivre(int esperaMs)
{
    std::unique_lock<std::mutex> trava(g_mutexPendentes);
    return g_livre.wait_for(trava, std::chrono::milliseconds(esperaMs),
                            [] { return g_pendentes == 0; });
}

QString ChamadaSat::textoOcupado()
{
    return QStringLiteral("SAT ocupado: o SAT ainda não terminou uma chamada anterior, que passou "
                          "do limite de %1 segundos. Isso pode levar até mais %1 segundos; tente "
                          "de novo depois.")
        .arg(limiteS());
}

// The caller must not hold a Vez: the new thread would wait for that turn while the caller waits
// for the thread, until the limit. `chamada` may outlive this function, so it must not refer to
// the caller's locals.
bool ChamadaSat::executar(const std::function<QString()> &chamada, QString *resposta,
                          const std::function<void(const QString &)> &tardia)
{
    const int limite = limiteS();
    const Tempo::time_point inicio = Tempo::now();
    auto estado = std::make_shared<Estado>();
    estado->tardia = tardia;
    AvisoEspera aviso(limite);
    std::thread([estado, chamada, limite, inicio] {
        auto vez = std::make_unique<Vez>(limite);
        std::unique_lock<std::mutex> trava(estado->mutex);
        if (estado->abandonada) {
            // Given up on before the device was free: it is never called.
            trava.unlock();
            vez.reset();
            abandonadaTerminou(inicio);
            return;
        }
        // Without the turn the lock is kept from here to the flag test, so the busy text goes to
        // the waiting caller and never to `tardia`.
        QString r = respostaOcupado();
        if (vez->obtida()) {
            trava.unlock();
            r = chamada();
            trava.lock();
        }
        // Tested again because the caller may have given up while the lock was released for the
        // call.
        if (!estado->abandonada) {
            // The turn is released before the caller wakes, so its next call does not find this
            // one in the way.
            vez.reset();
            estado->resposta = r;
            estado->respondida = true;
            estado->pronta.notify_all();
            return;
        }
        trava.unlock();
        qCWarning(lcSat) << "SAT respondeu depois do limite da venda";
        // Still the device's turn: nothing reaches it before the late answer
        // has been dealt with.
        if (estado->tardia)
            estado->tardia(r);
        // Released before the count drops, so whoever aguardarLivre() wakes does not meet this
        // call's turn.
        vez.reset();
        abandonadaTerminou(inicio);
    }).detach();

    // In steps, so that the window's notice counts the seconds down.
    const Tempo::time_point fim = inicio + std::chrono::seconds(limite);
    std::unique_lock<std::mutex> trava(estado->mutex);
    while (!estado->respondida && Tempo::now() < fim) {
        const auto passo = std::min<Tempo::time_point>(
            fim, Tempo::now() + std::chrono::milliseconds(kPassoAvisoMs));
        if (estado->pronta.wait_until(trava, passo, [&estado] { return estado->respondida; }))
            break;
        const auto resta = std::chrono::duration_cast<std::chrono::seconds>(fim - Tempo::now());
        // Unlocked while the observer runs, so the answer can be stored meanwhile; the loop then
        // tests the flag again.
        trava.unlock();
        // The cast drops the fraction, so one is added: 119.75 s left shows 120, and the last step
        // shows 1 rather than 0.
        aviso.emCurso(int(resta.count()) + 1);
        trava.lock();
    }
    if (estado->respondida) {
        *resposta = estado->resposta;
        return true;
    }
    estado->abandonada = true;
    {
        // Counted while the state's lock is still held: the call's thread cannot see `abandonada`
        // and lower the count before it was raised.
        std::lock_guard<std::mutex> pendentes(g_mutexPendentes);
        ++g_pendentes;
        g_inicios.insert(inicio);
    }
    qCWarning(lcSat) << "SAT sem resposta em" << limite << "s: venda desfeita";
    return false;
}
