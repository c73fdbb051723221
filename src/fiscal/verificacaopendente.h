#ifndef VERIFICACAOPENDENTE_H
#define VERIFICACAOPENDENTE_H

// A save whose commit's answer was lost (ConclusaoVenda::Incerta): its
// attempt is read once a tick, while the server answers and the station holds
// no open transaction, until it is known whether it was kept. The owner
// refuses the same save again while this is pending and tells the user once
// resolvida() comes.

#include "fiscal/conclusaovenda.h"

#include <QObject>
#include <QTimer>

#include <memory>

class VerificacaoPendente : public QObject
{
    Q_OBJECT

public:
    explicit VerificacaoPendente(QObject *parent = nullptr, int intervaloMs = 1000);

    // Starts checking this attempt; an attempt already pending is replaced.
    void iniciar(std::shared_ptr<ConclusaoVenda> conclusao);
    // Whether an attempt is still unknown.
    bool pendente() const { return static_cast<bool>(m_conclusao); }
    // The attempt pending (null when none).
    std::shared_ptr<ConclusaoVenda> conclusao() const { return m_conclusao; }
    // One check now (the timer's work). Returns the answer; SemResposta while
    // still unknown (nothing pending: SemResposta too).
    ConclusaoVenda::Verificacao verificarAgora();

signals:
    // Salva or NaoSalva; the attempt is no longer pending when it comes.
    void resolvida(ConclusaoVenda::Verificacao verificacao,
                   std::shared_ptr<ConclusaoVenda> conclusao);

private:
    QTimer m_timer;
    std::shared_ptr<ConclusaoVenda> m_conclusao;
    bool m_verificando = false;
};

#endif
