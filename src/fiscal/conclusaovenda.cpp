/*
 * Ends a sale's transaction so that the coupon and the database agree: the attempt's row is
 * written, the coupon emitted, then the commit tried. A sale known to be saved lets go of its
 * coupon, one known to be undone has it cancelled on the device, and an unknown outcome keeps it
 * until verificar() settles the matter. The coupon held in the object is what links these steps.
 */
#include "fiscal/conclusaovenda.h"

#include "core/globais.h"
#include "data/conexao.h"
#include "fiscal/chamadasat.h"
#include "fiscal/cuponsemverificacao.h"
#include "fiscal/pendenciasat.h"
#include "fiscal/registro.h"

#include <QSqlDatabase>

ConclusaoVenda::ConclusaoVenda() = default;

ConclusaoVenda::Resultado ConclusaoVenda::concluir(int idPedido, const Emissao &emitir)
{
    m_idPedido = idPedido;
    // When this write fails nothing is emitted, so m_cupom stays empty and the cancellation below
    // does nothing.
    bool ok = m_tentativa.registrar(idPedido);
    if (ok && emitir) {
        AvisosCupomAdiados adiados;
        // The transaction waits on the device, not on the server: the
        // server's idle bound must not end it meanwhile. A station that dies
        // here frees its rows once the device's limit and the usual bound
        // have passed.
        Conexao::TransacaoOciosaEstendida espera(ChamadaSat::limiteS());
        ok = emitir(&m_cupom);
        // Taken whether the emission succeeded or not, so the boxes of a refused coupon are not
        // lost.
        m_avisos = adiados.avisos();
        m_cupomRecusado = !ok;
    }
    if (!ok) {
        // Rolled back first, so the sale's rows are not held while the device cancels.
        QSqlDatabase::database().rollback();
        cancelarCupom();
        return Recusada;
    }
    switch (m_tentativa.commit()) {
    case TentativaGravacao::Gravada:
        vistaGravada();
        return Gravada;
    case TentativaGravacao::Incerta:
        // The coupon is not cancelled, since its sale may stand. Listing its key makes
        // BuscaCuponsSemVenda mark it as under verification, which bars cancelling it there too.
        CuponsEmVerificacao::adicionar(m_cupom.chave);
        return Incerta;
    case TentativaGravacao::Recusada:
        break;
    }
    cancelarCupom();
    return Recusada;
}

ConclusaoVenda::Verificacao ConclusaoVenda::verificar()
{
    switch (m_tentativa.verificar()) {
    case TentativaGravacao::SemResposta:
        // Nothing changes here: the coupon and its listed key stay, so the caller can ask again.
        return SemResposta;
    case TentativaGravacao::Salva:
        CuponsEmVerificacao::remover(m_cupom.chave);
        vistaGravada();
        return Salva;
    case TentativaGravacao::NaoSalva:
        break;
    }
    CuponsEmVerificacao::remover(m_cupom.chave);
    cancelarCupom();
    return NaoSalva;
}

void ConclusaoVenda::vistaGravada()
{
    // Kept with its sale: its emission's record has done its work.
    if (m_cupom.emitido() && !PendenciasSat::apagarDaChave(gDirCupons, m_cupom.chave))
        qCWarning(lcSat) << "registro do cupom" << m_cupom.chave << "não apagado";
    // Emptied so that no later step can cancel a saved sale's coupon; avisoCupom() is empty from
    // then on. A record that could not be deleted is only logged.
    m_cupom = CupomEmitido();
}

void ConclusaoVenda::cancelarCupom()
{
    if (!m_cupom.emitido() || m_cupomCancelado)
        return;
    // On failure the flag stays false and the reason is kept for avisoCupom().
    m_cupomCancelado = CupomFiscal::cancelarEmitido(m_cupom, &m_motivoCupom);
    qCWarning(lcSat) << "venda desfeita, pedido" << m_idPedido << "cupom" << m_cupom.chave
                     << (m_cupomCancelado ? "cancelado" : "não cancelado");
}

QString ConclusaoVenda::avisoCupom() const
{
    if (!m_cupom.emitido())
        return QString();
    if (m_cupomCancelado)
        return QStringLiteral("A venda não foi gravada e o cupom fiscal %1, emitido para ela, "
                              "foi cancelado no SAT.")
            .arg(m_cupom.chave);
    // Both values go into one arg() call, so a "%1" inside the device's reason is not taken for a
    // place to fill.
    return QStringLiteral("A venda não foi gravada, mas o cupom fiscal %1, emitido para ela, não "
                          "foi cancelado no SAT:\n%2\nCancele o cupom %1 no SAT antes da próxima "
                          "venda, ou avise o administrador.")
        .arg(m_cupom.chave, m_motivoCupom);
}
