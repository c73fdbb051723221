#ifndef CHAMADASAT_H
#define CHAMADASAT_H

#include <QString>

#include <functional>

// A sale's call to the fiscal device, run on a thread of its own while the
// caller's thread waits for it, at most limiteS(): a device that never
// answers cannot hold the sale's transaction, nor the window, for ever. The
// caller's thread only waits (no event loop: nothing else of the window runs
// meanwhile, as while the call itself ran on it). A call past the limit goes
// on by itself; until it ends the device counts as busy.
namespace ChamadaSat {

// The limit, seconds: PDV_SAT_LIMITE_S, 120 by default.
int limiteS();

// Runs `chamada`; true with its answer in *resposta when it came within the
// limit. False once the limit passed: `tardia` then gets the answer, on the
// call's own thread, when it comes (it may touch no widget and no connection
// of the caller's).
bool executar(const std::function<QString()> &chamada, QString *resposta,
              const std::function<void(const QString &)> &tardia);

// Whether a call given up on is still running on the device.
bool pendente();

} // namespace ChamadaSat

#endif
