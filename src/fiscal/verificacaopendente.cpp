/*
 * Keeps one uncertain save under watch: iniciar() stores the attempt and starts a repeating timer,
 * each tick runs verificarAgora(), and the first definite answer stops the timer and emits
 * resolvida().
 */
#include "fiscal/verificacaopendente.h"

#include "data/conexao.h"

#include <QScopedValueRollback>

VerificacaoPendente::VerificacaoPendente(QObject *parent, int intervaloMs) : QObject(parent)
{
    m_timer.setInterval(intervaloMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { verificarAgora(); });
}

void VerificacaoPendente::iniciar(std::shared_ptr<ConclusaoVenda> conclusao)
{
    m_conclusao = std::move(conclusao);
    if (m_conclusao)
        m_timer.start();
    else
        m_timer.stop();
}

ConclusaoVenda::Verificacao VerificacaoPendente::verificarAgora()
{
    if (!m_conclusao) {
        m_timer.stop();
        return ConclusaoVenda::SemResposta;
    }
    // Read only once the server answers, never inside a transaction, and
    // never re-entered from a box the owner shows.
    if (m_verificando || !Conexao::responde() || Conexao::transacaoAberta())
        return ConclusaoVenda::SemResposta;
    ConclusaoVenda::Verificacao verificacao;
    {
        QScopedValueRollback<bool> emCurso(m_verificando, true);
        verificacao = m_conclusao->verificar();
    }
    if (verificacao == ConclusaoVenda::SemResposta)
        return verificacao;
    m_timer.stop();
    // The attempt is moved out and the member cleared before the signal, so a slot finds
    // pendente() false and can call iniciar() with another attempt without it being wiped
    // afterwards.
    const std::shared_ptr<ConclusaoVenda> conclusao = std::move(m_conclusao);
    m_conclusao.reset();
    emit resolvida(verificacao, conclusao);
    return verificacao;
}
