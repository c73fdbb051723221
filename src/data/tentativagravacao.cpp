#include "data/tentativagravacao.h"

#include "core/globais.h"
#include "core/relogio.h"
#include "data/conexao.h"
#include "data/registro.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

TentativaGravacao::TentativaGravacao() : m_chave(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

bool TentativaGravacao::registrar(int idPedido)
{
    m_idPedido = idPedido;
    QSqlQuery query;
    query.prepare(QStringLiteral("insert into gravacao_venda (chave, id_pedido, horario, estacao) "
                                 "values (?, ?, ?, ?)"));
    query.addBindValue(m_chave);
    query.addBindValue(m_idPedido);
    query.addBindValue(Relogio::agoraSegundos());
    // A null text would be written as NULL.
    query.addBindValue(gHostName.isNull() ? QStringLiteral("") : gHostName);
    if (query.exec())
        return true;
    qCWarning(lcDados) << "gravação: tentativa" << m_chave << query.lastError().text();
    return false;
}

TentativaGravacao::Resultado TentativaGravacao::commit()
{
    QSqlDatabase db = QSqlDatabase::database();
    if (db.commit())
        return Gravada;
    if (Conexao::commitIncerto()) {
        m_sessao = Conexao::identidadeCommitIncerto();
        qCWarning(lcDados) << "gravação: commit sem resposta, pedido" << m_idPedido << "tentativa"
                           << m_chave << "sessão" << m_sessao.id;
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
        return Incerta;
    }
    qCWarning(lcDados) << "gravação: commit recusado, pedido" << m_idPedido << db.lastError().text();
    db.rollback();
    return Recusada;
}

TentativaGravacao::Verificacao TentativaGravacao::ler(bool *presa)
{
    // A locking read that never waits: a row still held means the attempt's
    // transaction is open on the server (its COMMIT not yet read).
    QSqlQuery query;
    query.prepare(QStringLiteral("select id_pedido from gravacao_venda where chave=? "
                                 "lock in share mode nowait"));
    query.addBindValue(m_chave);
    if (!query.exec()) {
        *presa = query.lastError().nativeErrorCode() == QLatin1String("1205");
        qCInfo(lcDados) << "gravação: verificação sem resposta" << m_chave << query.lastError().text();
        return SemResposta;
    }
    return query.next() ? Salva : NaoSalva;
}

bool TentativaGravacao::encerrarSessaoAntiga()
{
    // Only that session holds the row, so it still lives; a COMMIT the server
    // is running is left to finish.
    if (m_sessao.id == 0)
        return false;
    QSqlDatabase db = QSqlDatabase::database();
    switch (SessaoAbandonada::encerrar(db, m_sessao)) {
    case SessaoAbandonada::Encerrada:
        qCWarning(lcDados) << "gravação: sessão abandonada" << m_sessao.id << "encerrada, tentativa"
                           << m_chave;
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

TentativaGravacao::Verificacao TentativaGravacao::verificar()
{
    // Not a moment's wait for a lock, a table's (a backup) or the row's.
    Conexao::SemEsperaDeBloqueio semEspera;
    bool presa = false;
    Verificacao resultado = ler(&presa);
    // The server undoes the ended session's work as it goes: read once more
    // now, and at the next ask otherwise.
    if (presa && encerrarSessaoAntiga())
        resultado = ler(&presa);
    if (resultado == Salva)
        qCInfo(lcDados) << "gravação: tentativa" << m_chave << "gravada";
    else if (resultado == NaoSalva)
        qCWarning(lcDados) << "gravação: tentativa" << m_chave << "não gravada";
    return resultado;
}
