/*
 * Plays a second station writing at the same time as the test. iniciar starts the thread and waits
 * on a semaphore that run releases once on each path; terminar then waits for the thread to end
 * and reports a late error.
 */
#include "gravacaoconcorrente.h"

#include "esperabloqueio.h"
#include "testdatabase.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {
const int kLimiteMs = 20000;
}

GravacaoConcorrente::GravacaoConcorrente(const TestDatabase &db, Gravar gravar)
    : m_nomeConexao(QStringLiteral("gravacao_concorrente_%1").arg(quintptr(this))),
      m_gravar(std::move(gravar)), m_db(db)
{
}

GravacaoConcorrente::GravacaoConcorrente(const TestDatabase &db, const QStringList &sqls)
    : GravacaoConcorrente(db, [sqls](QSqlDatabase &conexao) {
          // The list is captured by value because the thread may run after the caller's list is
          // gone.
          for (const QString &sql : sqls)
              if (!QSqlQuery(conexao).exec(sql))
                  return false;
          return true;
      })
{
}

GravacaoConcorrente::~GravacaoConcorrente()
{
    // A QThread must not be destroyed while running, and run() uses the members.
    wait();
}

bool GravacaoConcorrente::iniciar(qlonglong sessao)
{
    // Set before start(), since run() reads it.
    m_sessao = sessao;
    start();
    if (!m_pronto.tryAcquire(1, kLimiteMs)) {
        m_erro = QStringLiteral("a outra estação não gravou a tempo");
        return false;
    }
    return m_erro.isEmpty();
}

bool GravacaoConcorrente::terminar()
{
    if (!wait(kLimiteMs)) {
        m_erro = QStringLiteral("a outra estação não terminou");
        return false;
    }
    return m_erro.isEmpty();
}

void GravacaoConcorrente::run()
{
    {
        // Opened inside run() because a Qt connection may be used only in the thread that created
        // it.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), m_nomeConexao);
        Conexao::aplicarParametros(db, m_db.parametros());
        bool gravou = false;
        if (!db.open())
            m_erro = db.lastError().text();
        else if (!db.transaction() || !m_gravar(db))
            m_erro = QStringLiteral("a gravação da outra estação falhou: ")
                     + db.lastError().text();
        else
            gravou = true;
        if (gravou && m_sessao != 0) {
            // Released with the transaction still open, so the caller can run into its locks.
            m_pronto.release();
            QString relatorio;
            if (!esperarBloqueioDaSessao(db, m_sessao, kLimiteMs, &relatorio))
                m_erro = QStringLiteral("a estação não chegou a esperar pelo bloqueio (%1)")
                             .arg(relatorio);
        }
        // Commits even when the awaited lock wait was not seen; the error is kept for terminar.
        if (gravou && !db.commit())
            m_erro = QStringLiteral("commit da outra estação: ") + db.lastError().text();
        if (!gravou || m_sessao == 0)
            m_pronto.release();
        if (!gravou)
            db.rollback();
        db.close();
    }
    // Outside the block, since no QSqlDatabase copy may remain when the connection is removed.
    QSqlDatabase::removeDatabase(m_nomeConexao);
}
