#include "fiscal/conclusaovenda.h"

#include "core/globais.h"
#include "core/relogio.h"
#include "data/conexao.h"
#include "data/sessaoabandonada.h"
#include "fiscal/chamadasat.h"
#include "fiscal/cuponsemverificacao.h"
#include "fiscal/pendenciasat.h"
#include "fiscal/registro.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

ConclusaoVenda::ConclusaoVenda() : m_chave(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

bool ConclusaoVenda::registrarTentativa()
{
    QSqlQuery query;
    query.prepare(QStringLiteral("insert into gravacao_venda (chave, id_pedido, horario, estacao) "
                                 "values (?, ?, ?, ?)"));
    query.addBindValue(m_chave);
    query.addBindValue(m_idPedido);
    query.addBindValue(Relogio::agoraSegundos());
    query.addBindValue(gHostName);
    if (query.exec())
        return true;
    qCWarning(lcSat) << "gravação da venda: tentativa" << m_chave << query.lastError().text();
    return false;
}

ConclusaoVenda::Resultado ConclusaoVenda::concluir(int idPedido, const Emissao &emitir)
{
    m_idPedido = idPedido;
    QSqlDatabase db = QSqlDatabase::database();
    bool ok = registrarTentativa();
    if (ok && emitir) {
        AvisosCupomAdiados adiados;
        // The transaction waits on the device, not on the server: the
        // server's idle bound must not end it meanwhile. A station that dies
        // here frees its rows once the device's limit and the usual bound
        // have passed.
        Conexao::TransacaoOciosaEstendida espera(ChamadaSat::limiteS());
        ok = emitir(&m_cupom);
        m_avisos = adiados.avisos();
        m_cupomRecusado = !ok;
    }
    if (ok && db.commit()) {
        vistaGravada();
        return Gravada;
    }
    if (ok && Conexao::commitIncerto()) {
        m_sessao = Conexao::identidadeCommitIncerto();
        qCWarning(lcSat) << "gravação da venda: commit sem resposta, pedido" << m_idPedido
                         << "tentativa" << m_chave << "sessão" << m_sessao.id;
        if (Conexao::responde()) {
            switch (verificar()) {
            case Salva:
                return Gravada;
            case NaoSalva:
                return Recusada;
            case SemResposta:
                break;
            }
        }
        CuponsEmVerificacao::adicionar(m_cupom.chave);
        return Incerta;
    }
    if (ok)
        qCWarning(lcSat) << "gravação da venda: commit recusado, pedido" << m_idPedido
                         << db.lastError().text();
    db.rollback();
    cancelarCupom();
    return Recusada;
}

ConclusaoVenda::Verificacao ConclusaoVenda::lerTentativa(bool *presa)
{
    // A locking read that never waits: a row still held means the attempt's
    // transaction is open on the server (its COMMIT not yet read).
    QSqlQuery query;
    query.prepare(QStringLiteral("select id_pedido from gravacao_venda where chave=? "
                                 "lock in share mode nowait"));
    query.addBindValue(m_chave);
    if (!query.exec()) {
        *presa = query.lastError().nativeErrorCode() == QLatin1String("1205");
        qCInfo(lcSat) << "gravação da venda: verificação sem resposta" << m_chave
                      << query.lastError().text();
        return SemResposta;
    }
    return query.next() ? Salva : NaoSalva;
}

bool ConclusaoVenda::encerrarSessaoAntiga()
{
    // Only that session holds the row, so it still lives; a COMMIT the server
    // is running is left to finish.
    if (m_sessao.id == 0)
        return false;
    QSqlDatabase db = QSqlDatabase::database();
    switch (SessaoAbandonada::encerrar(db, m_sessao)) {
    case SessaoAbandonada::Encerrada:
        qCWarning(lcSat) << "gravação da venda: sessão abandonada" << m_sessao.id
                         << "encerrada, tentativa" << m_chave;
        return true;
    case SessaoAbandonada::Ausente:
        // Ended a moment ago by the checker, its work now undone.
        return true;
    case SessaoAbandonada::Mantida:
    case SessaoAbandonada::SemLeitura:
        break;
    }
    return false;
}

ConclusaoVenda::Verificacao ConclusaoVenda::verificar()
{
    // Not a moment's wait for a lock, a table's (a backup) or the row's.
    Conexao::SemEsperaDeBloqueio semEspera;
    bool presa = false;
    Verificacao resultado = lerTentativa(&presa);
    // The server undoes the ended session's work as it goes: read once more
    // now, and at the next ask otherwise.
    if (presa && encerrarSessaoAntiga())
        resultado = lerTentativa(&presa);
    if (resultado != SemResposta)
        CuponsEmVerificacao::remover(m_cupom.chave);
    switch (resultado) {
    case SemResposta:
        break;
    case Salva:
        qCInfo(lcSat) << "gravação da venda: tentativa" << m_chave << "gravada";
        vistaGravada();
        break;
    case NaoSalva:
        qCWarning(lcSat) << "gravação da venda: tentativa" << m_chave << "não gravada";
        cancelarCupom();
        break;
    }
    return resultado;
}

void ConclusaoVenda::vistaGravada()
{
    // Kept with its sale: its emission's record has done its work.
    if (m_cupom.emitido() && !PendenciasSat::apagarDaChave(gDirCupons, m_cupom.chave))
        qCWarning(lcSat) << "registro do cupom" << m_cupom.chave << "não apagado";
    m_cupom = CupomEmitido();
}

void ConclusaoVenda::cancelarCupom()
{
    if (!m_cupom.emitido() || m_cupomCancelado)
        return;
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
    return QStringLiteral("A venda não foi gravada, mas o cupom fiscal %1, emitido para ela, não "
                          "foi cancelado no SAT:\n%2\nCancele o cupom %1 no SAT antes da próxima "
                          "venda, ou avise o administrador.")
        .arg(m_cupom.chave, m_motivoCupom);
}
