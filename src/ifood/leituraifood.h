#ifndef IFOOD_LEITURAIFOOD_H
#define IFOOD_LEITURAIFOOD_H

// The read of an incoming order from iFood, on either API, and how its answer
// counts: the order, a refusal that stays (the order cannot be taken), or a
// failure of iFood that passes by itself, after which the order is read
// again at a later tick and never cancelled.

#include "ifood/transporte.h"

#include <QString>

#include <functional>

namespace LeituraIfood {

enum class Desfecho {
    Pedido,       // iFood answered with a success status: the body is what it holds
    Passageira,   // no answer, 408, 429, 5xx, or a token refused even once renewed
    Recusada      // any other error status (404: no such order)
};

// Whether an answer of iFood is one that passes by itself.
bool passageira(const RespostaIfood &r);

// Reads with `ler` and the token; an answer of 401 or 403 renews the token
// (into *token and gIfoodToken) and reads once more with a new one. Nothing is read while a
// wait iFood asked for runs (Retry-After). A passing failure keeps the wait
// it asks for and shows iFood failing (gIfoodEstado 2).
Desfecho ler(const std::function<RespostaIfood(const QString &token)> &ler, QString *token,
             RespostaIfood *resposta);

// Whether the reads wait now for the time iFood asked for.
bool emEspera();
// Back to a fresh start: no wait.
void esquecer();

} // namespace LeituraIfood

#endif
