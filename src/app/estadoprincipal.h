#ifndef ESTADOPRINCIPAL_H
#define ESTADOPRINCIPAL_H

#include "app/principal.h"

// A view of what the main window's background work keeps between ticks: its
// timers, broker clients and counters, and the tasks tick itself. For
// diagnostics and for driving the ticks one at a time.
class EstadoPrincipal
{
public:
    explicit EstadoPrincipal(Principal &principal) : p(principal) {}

    QTimer &timerSpooler() { return p.timerSpooler; }
    QTimer &timerTarefas() { return p.timerTarefas; }
    QTimer &timerTx() { return p.timerTx; }
    QAmqpClient *clienteRx() { return p.clienteRx; }
    CadeiaBroker *cadeiaRx() { return p.cadeiaRx; }
    CadeiaBroker *cadeiaLocal() { return p.cadeiaLocal; }
    TransmissorBroker *transmissor() { return p.transmissor; }
    int &contPing() { return p.contPing; }
    int &contErros() { return p.contErros; }
    bool &erroConexao() { return p.erroConexao; }
    QDateTime &inicioConexao() { return p.inicioConexao; }
    QDateTime &proximaVerificacao() { return p.proximaVerificacao; }
    int &periodoAberto() { return p.abertura.periodoAberto; }
    int &statusEnviado() { return p.abertura.statusEnviado; }
    AberturaOnline &abertura() { return p.abertura; }
    QString &contaUsuario() { return p.contaUsuario; }
    QString &contaSenha() { return p.contaSenha; }
    int &contFalhaStatus() { return p.contFalhaStatus; }
    Telegram::Bot *bot() { return p.bot; }
    void criarBot() { p.criarBotTelegram(); }

    void tasksTimeout() { p.tasksTimeout(); }
    // A batch of the consumption log running on its thread.
    bool consumoEmCurso() const { return p.loteConsumo.emCurso(); }

private:
    Principal &p;
};

#endif
