#include "fiscal/chamadasat.h"

#include "fiscal/registro.h"

#include <QCoreApplication>
#include <QThread>
#include <QtDebug>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {

const int kLimitePadraoS = 120;

std::recursive_timed_mutex g_vez;

// Calls given up on that still run, and the wait for them to end.
std::mutex g_mutexPendentes;
std::condition_variable g_livre;
int g_pendentes = 0;

ChamadaSat::Observador *g_observador = nullptr;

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

private:
    ChamadaSat::Observador *m_observador;
};

void abandonadaTerminou()
{
    {
        std::lock_guard<std::mutex> trava(g_mutexPendentes);
        --g_pendentes;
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

ChamadaSat::Observador *ChamadaSat::setObservador(Observador *observador)
{
    Observador *anterior = g_observador;
    g_observador = observador;
    return anterior;
}

ChamadaSat::Vez::Vez(int esperaS)
{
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

bool ChamadaSat::executar(const std::function<QString()> &chamada, QString *resposta,
                          const std::function<void(const QString &)> &tardia)
{
    const int limite = limiteS();
    auto estado = std::make_shared<Estado>();
    estado->tardia = tardia;
    AvisoEspera aviso(limite);
    std::thread([estado, chamada, limite] {
        auto vez = std::make_unique<Vez>(limite);
        std::unique_lock<std::mutex> trava(estado->mutex);
        if (estado->abandonada) {
            // Given up on before the device was free: it is never called.
            trava.unlock();
            vez.reset();
            abandonadaTerminou();
            return;
        }
        QString r = respostaOcupado();
        if (vez->obtida()) {
            trava.unlock();
            r = chamada();
            trava.lock();
        }
        if (!estado->abandonada) {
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
        vez.reset();
        abandonadaTerminou();
    }).detach();

    std::unique_lock<std::mutex> trava(estado->mutex);
    if (estado->pronta.wait_for(trava, std::chrono::seconds(limite),
                                [&estado] { return estado->respondida; })) {
        *resposta = estado->resposta;
        return true;
    }
    estado->abandonada = true;
    {
        std::lock_guard<std::mutex> pendentes(g_mutexPendentes);
        ++g_pendentes;
    }
    qCWarning(lcSat) << "SAT sem resposta em" << limite << "s: venda desfeita";
    return false;
}
