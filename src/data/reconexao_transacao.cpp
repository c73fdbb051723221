#include "data/reconexao.h"
#include "data/registro.h"

#include <QStringList>
#include <QtDebug>

bool DriverReconexao::erroDeConexao(const QSqlError &erro)
{
    static const QStringList codigos = {
        QStringLiteral("2006"),   // server has gone away
        QStringLiteral("2013"),   // lost connection during query
        QStringLiteral("2055"),   // lost connection (extended)
        QStringLiteral("1927"),   // connection was killed
        QStringLiteral("1053"),   // server shutdown in progress
        QStringLiteral("4031"),   // disconnected by the server for inactivity
    };
    return erro.isValid() && codigos.contains(erro.nativeErrorCode());
}

QSqlError DriverReconexao::erroPerda()
{
    return QSqlError(QStringLiteral("A conexão com o banco de dados foi perdida. "
                                    "A operação não foi gravada."),
                     QString(), QSqlError::ConnectionError, QStringLiteral("2013"));
}

bool DriverReconexao::erroDeImpasse(const QSqlError &erro)
{
    return erro.isValid() && erro.nativeErrorCode() == QLatin1String("1213");
}

bool DriverReconexao::erroDeConflito(const QSqlError &erro)
{
    // 1205: lock wait timeout
    return erroDeImpasse(erro) || (erro.isValid() && erro.nativeErrorCode() == QLatin1String("1205"));
}

void DriverReconexao::conflito(const QSqlError &erro)
{
    if (!m_emTransacao)
        return;
    m_erroConflito = erro;
    if (erroDeImpasse(erro) && !m_desfeita) {
        qCWarning(lcDados) << "transação desfeita pelo servidor: deadlock";
        m_desfeita = true;
    }
}

bool DriverReconexao::beginTransaction()
{
    EsperaResposta espera(this);
    if (!garantirAberta()) {
        m_falhaPerda = true;
        setLastError(erroPerda());
        return false;
    }
    ajustarEspera(true);
    bool ok = m_interna.transaction();
    if (!ok && erroDeConexao(m_interna.lastError()) && tratarPerda()) {
        ajustarEspera(true);
        ok = m_interna.transaction();
    }
    if (!ok) {
        const QSqlError erro = m_interna.lastError();
        m_falhaPerda = erroDeConexao(erro);
        m_erroFalha = erro;
        setLastError(m_falhaPerda ? erroPerda() : erro);
        return false;
    }
    m_falhaPerda = false;
    m_erroFalha = QSqlError();
    m_commitIncerto = false;
    m_emTransacao = true;
    m_transacaoPerdida = false;
    m_ultimaPerdida = false;
    m_desfeita = false;
    m_erroConflito = QSqlError();
    return true;
}

bool DriverReconexao::commitTransaction()
{
    EsperaResposta espera(this);
    verificarVigia();
    const bool perdida = m_transacaoPerdida;
    const bool desfeita = m_desfeita;
    m_emTransacao = false;
    m_transacaoPerdida = false;
    m_desfeita = false;
    if (perdida) {
        m_falhaPerda = true;
        setLastError(erroPerda());
        return false;
    }
    // A commit now would end nothing: the work is already gone.
    if (desfeita) {
        m_falhaPerda = false;
        setLastError(m_erroConflito);
        return false;
    }
    m_sessaoCommit = m_sessao;
    if (m_interna.commit())
        return true;
    const QSqlError erro = m_interna.lastError();
    m_falhaPerda = erroDeConexao(erro);
    m_erroFalha = erro;
    soltarSePerdida(erro);
    if (m_falhaPerda) {
        // Lost while waiting for the answer: COMMIT went out, and only the
        // server knows whether it ran. The others (not sent, the connection
        // killed or closed by the server) left the work undone.
        const QString codigo = erro.nativeErrorCode();
        m_commitIncerto = codigo == QLatin1String("2013") || codigo == QLatin1String("2055");
        if (m_commitIncerto) {
            qCWarning(lcDados) << "conexão com o banco perdida durante o commit: resultado incerto";
            abandonarSessao(m_sessaoCommit);
        }
        m_perdida = true;
        m_ultimaPerdida = true;
        m_ultimaTentativa = QDateTime();
        setLastError(erroPerda());
    } else {
        setLastError(erro);
    }
    return false;
}

bool DriverReconexao::rollbackTransaction()
{
    EsperaResposta espera(this);
    verificarVigia();
    const bool perdida = m_transacaoPerdida;
    m_emTransacao = false;
    m_transacaoPerdida = false;
    m_desfeita = false;
    // The server discarded the work of a dropped connection already.
    if (perdida)
        return true;
    if (m_interna.rollback())
        return true;
    const QSqlError erro = m_interna.lastError();
    soltarSePerdida(erro);
    if (erroDeConexao(erro)) {
        // The ROLLBACK may not have reached the server.
        abandonarSessao(m_sessao);
        m_perdida = true;
        m_ultimaTentativa = QDateTime();
        return true;
    }
    setLastError(erro);
    return false;
}
