#include "fiscal/chamadasat.h"

#include "fiscal/registro.h"

#include <QtDebug>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {

const int kLimitePadraoS = 120;

std::atomic<int> g_pendentes{0};

struct Estado
{
    std::mutex mutex;
    std::condition_variable pronta;
    bool respondida = false;
    bool abandonada = false;
    QString resposta;
    std::function<void(const QString &)> tardia;
};

} // namespace

int ChamadaSat::limiteS()
{
    bool ok = false;
    const int s = qEnvironmentVariableIntValue("PDV_SAT_LIMITE_S", &ok);
    return ok && s > 0 ? s : kLimitePadraoS;
}

bool ChamadaSat::pendente()
{
    return g_pendentes.load() > 0;
}

bool ChamadaSat::executar(const std::function<QString()> &chamada, QString *resposta,
                          const std::function<void(const QString &)> &tardia)
{
    auto estado = std::make_shared<Estado>();
    estado->tardia = tardia;
    std::thread([estado, chamada] {
        const QString r = chamada();
        std::unique_lock<std::mutex> trava(estado->mutex);
        if (!estado->abandonada) {
            estado->resposta = r;
            estado->respondida = true;
            estado->pronta.notify_all();
            return;
        }
        trava.unlock();
        qCWarning(lcSat) << "SAT respondeu depois do limite da venda";
        if (estado->tardia)
            estado->tardia(r);
        g_pendentes.fetch_sub(1);
    }).detach();

    const int limite = limiteS();
    std::unique_lock<std::mutex> trava(estado->mutex);
    if (estado->pronta.wait_for(trava, std::chrono::seconds(limite),
                                [&estado] { return estado->respondida; })) {
        *resposta = estado->resposta;
        return true;
    }
    estado->abandonada = true;
    g_pendentes.fetch_add(1);
    qCWarning(lcSat) << "SAT sem resposta em" << limite << "s: venda desfeita";
    return false;
}
