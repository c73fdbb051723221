#include "fiscal/conclusaovenda.h"

#include "core/globais.h"
#include "core/relogio.h"
#include "data/conexao.h"
#include "fiscal/cuponsemverificacao.h"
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
        ok = emitir(&m_cupom);
        m_avisos = adiados.avisos();
        m_cupomRecusado = !ok;
    }
    if (ok && db.commit()) {
        m_cupom = CupomEmitido();   // kept with its sale
        return Gravada;
    }
    if (ok && Conexao::commitIncerto()) {
        qCWarning(lcSat) << "gravação da venda: commit sem resposta, pedido" << m_idPedido
                         << "tentativa" << m_chave;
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

ConclusaoVenda::Verificacao ConclusaoVenda::verificar()
{
    // A locking read: while the attempt's transaction is still open on the
    // server (its COMMIT not yet read), it waits for its end.
    QSqlQuery query;
    query.prepare(QStringLiteral("select id_pedido from gravacao_venda where chave=? "
                                 "lock in share mode"));
    query.addBindValue(m_chave);
    if (!query.exec()) {
        qCInfo(lcSat) << "gravação da venda: verificação sem resposta" << m_chave
                      << query.lastError().text();
        return SemResposta;
    }
    CuponsEmVerificacao::remover(m_cupom.chave);
    if (query.next()) {
        qCInfo(lcSat) << "gravação da venda: tentativa" << m_chave << "gravada";
        m_cupom = CupomEmitido();
        return Salva;
    }
    qCWarning(lcSat) << "gravação da venda: tentativa" << m_chave << "não gravada";
    cancelarCupom();
    return NaoSalva;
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
