/*
 * Runs a second database session on its own thread, paced by two semaphores: run() releases
 * m_pronto once its locks are held or it has failed, and m_soltar tells it to let go. The caller
 * goes through iniciar(), then the work that is to meet the locks, then terminar(). When a second
 * statement was given, the thread does not wait for m_soltar: it polls until the caller's
 * connection is blocked and then runs that statement.
 */
#include "estacaoconcorrente.h"

#include "esperabloqueio.h"
#include "testdatabase.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {
const int kLimiteMs = 20000;
}

// The object's address keeps the connection name unique among the sessions alive at once.
EstacaoConcorrente::EstacaoConcorrente(const TestDatabase &db, const QString &segurar,
                                       const QString &pedir)
    : m_banco(db.nome()), m_segurar(segurar), m_pedir(pedir),
      m_nomeConexao(QStringLiteral("concorrente_%1").arg(quintptr(this)))
{
}

EstacaoConcorrente::~EstacaoConcorrente()
{
    // An extra permit after terminar() does no harm; with none, a thread still holding its locks
    // would keep wait() here for good.
    m_soltar.release();
    wait();
}

bool EstacaoConcorrente::iniciar(qlonglong conexao)
{
    m_conexao = conexao;
    start();
    if (!m_pronto.tryAcquire(1, kLimiteMs))
        return false;
    return m_erro.isEmpty();
}

bool EstacaoConcorrente::terminar()
{
    m_soltar.release();
    if (!wait(kLimiteMs)) {
        m_erro = QStringLiteral("a outra estação não terminou");
        return false;
    }
    return m_erro.isEmpty();
}

bool EstacaoConcorrente::executar(const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(m_nomeConexao));
    if (q.exec(sql))
        return true;
    m_erro = QStringLiteral("%1: %2").arg(sql, q.lastError().text());
    return false;
}

bool EstacaoConcorrente::esperarBloqueio()
{
    QString relatorio;
    if (esperarBloqueioDaSessao(QSqlDatabase::database(m_nomeConexao), m_conexao, kLimiteMs,
                                &relatorio))
        return true;
    m_erro = QStringLiteral("a estação não chegou a esperar pelo bloqueio (%1)").arg(relatorio);
    return false;
}

void EstacaoConcorrente::run()
{
    {
        // Opened here and not in the constructor, because a Qt SQL connection belongs to the
        // thread that created it.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), m_nomeConexao);
        db.setHostName(TestDatabase::host());
        db.setPort(TestDatabase::porta());
        db.setUserName(TestDatabase::usuario());
        db.setPassword(TestDatabase::senha());
        db.setDatabaseName(m_banco);
        bool segurando = false;
        if (!db.open()) {
            m_erro = db.lastError().text();
        } else {
            // Thousands of rows written: the heavier transaction of any deadlock.
            segurando = executar(QStringLiteral("create table if not exists peso_concorrente"
                                                " (n int) engine=InnoDB"))
                        && db.transaction()
                        && executar(QStringLiteral("insert into peso_concorrente"
                                                   " select seq from seq_1_to_5000"))
                        && executar(m_segurar);
        }
        // Released on failure too, so that iniciar() returns at once with m_erro set instead of
        // using up its time limit.
        m_pronto.release();
        if (segurando) {
            if (m_pedir.isEmpty())
                m_soltar.acquire();
            else if (esperarBloqueio() && executar(m_pedir))
                m_atendido.storeRelease(1);
            db.rollback();
        }
        db.close();
    }
    // Outside the block above, so that no QSqlDatabase copy still refers to the connection being
    // removed.
    QSqlDatabase::removeDatabase(m_nomeConexao);
}
