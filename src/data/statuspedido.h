#ifndef STATUSPEDIDO_H
#define STATUSPEDIDO_H

// Moves an order to another status only while it still holds the one the
// screen saw, so a move made meanwhile at another station (cancelled,
// finished) is never undone.

enum class MudancaStatus {
    Mudou,
    OutroStatus,   // the order no longer holds the expected status: nothing written
    Falhou
};

MudancaStatus mudarStatusPedidoSe(int idPedido, int esperado, int novo);

// CANCELADO, CANC. REQ. or CANC IFOOD: an order nothing may dispatch, finish
// or pay any more.
inline bool pedidoCancelado(int status)
{
    return status == 32 || status == 8192 || status == 32384;
}

#endif
