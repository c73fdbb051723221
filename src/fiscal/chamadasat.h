#ifndef CHAMADASAT_H
#define CHAMADASAT_H

#include <QString>

#include <functional>

// The fiscal device is entered by one call at a time: every call into its
// library takes the device's turn first (ChamadaSat::Vez, in the library
// wrappers), so a call never starts while another, even one given up on,
// still runs there.
//
// A sale's call runs on a thread of its own while the caller's thread waits
// for it, at most limiteS(): a device that never answers cannot hold the
// sale's transaction, nor the window, for ever. The caller's thread only
// waits (no event loop: nothing else of the window runs meanwhile, as while
// the call itself ran on it). A call past the limit goes on by itself,
// holding the device's turn until its late answer has been dealt with.
namespace ChamadaSat {

// The limit, seconds: PDV_SAT_LIMITE_S, 120 by default.
int limiteS();
// How long the program's close waits for a call still running, counted from
// the call's start, seconds: PDV_SAT_LIMITE_ENCERRAR_S, 600 by default (a
// device's whole answer, however late).
int limiteEncerrarS();

// Told when the window's thread is about to wait on the device, and when the
// wait is over (a screen shows the wait and drops what was typed meanwhile).
class Observador
{
public:
    virtual ~Observador() = default;
    virtual void esperaIniciada(int limiteS) = 0;
    virtual void esperaTerminada() = 0;
    // During the wait, a few times a second: the seconds left.
    virtual void esperaEmCurso(int restantesS) { (void)restantesS; }
};
// The observer in place (null: none); returns the one it replaces.
Observador *setObservador(Observador *observador);

// The device's turn, held while one lives: waits for a call still running
// there, at most `esperaS` seconds. The thread that holds it may take it
// again (a library wrapper inside a sale's call).
class Vez
{
public:
    explicit Vez(int esperaS = limiteS());
    ~Vez();
    Vez(const Vez &) = delete;
    Vez &operator=(const Vez &) = delete;
    bool obtida() const { return m_obtida; }

private:
    bool m_obtida = false;
};

// Runs `chamada`; true with its answer in *resposta when it came within the
// limit. False once the limit passed (or the device's turn did not come):
// `tardia` then gets the answer, on the call's own thread and still holding
// the device's turn, when it comes (it may touch no widget and no connection
// of the caller's).
bool executar(const std::function<QString()> &chamada, QString *resposta,
              const std::function<void(const QString &)> &tardia);

// Whether a call given up on is still running on the device.
bool pendente();
// Milliseconds since the oldest call given up on that still runs started;
// -1 when none runs.
qint64 decorridoPendenteMs();
// Waits until no call given up on runs, at most `esperaMs` milliseconds;
// true when none does.
bool aguardarLivre(int esperaMs);

// What the cashier is told when the device is busy with a call given up on.
QString textoOcupado();

} // namespace ChamadaSat

#endif
