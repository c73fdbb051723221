#ifndef GRAVACAOCONCORRENTE_H
#define GRAVACAOCONCORRENTE_H

#include <QSemaphore>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QThread>

#include <functional>

class TestDatabase;

// Another station's write on the test database, on a connection and thread of
// its own: `gravar` runs inside a transaction, which then commits, at once or,
// given the station's session, only once that session waits on one of its
// locks (so the station's statement meets the write in flight).
class GravacaoConcorrente : public QThread
{
public:
    using Gravar = std::function<bool(QSqlDatabase &db)>;

    GravacaoConcorrente(const TestDatabase &db, Gravar gravar);
    // The write is these statements, in order, stopping at the first refused.
    GravacaoConcorrente(const TestDatabase &db, const QStringList &sqls);
    ~GravacaoConcorrente() override;

    // `sessao` 0: runs the write and commits it, and returns once committed.
    // Otherwise returns once `gravar` ran (its locks held); it commits when
    // session `sessao` (its connection_id()) waits on a lock. False on a
    // failure (erro()).
    bool iniciar(qlonglong sessao = 0);
    // Waits for the end; false when it failed, did not end, or (with a
    // session) the session never waited on its lock.
    bool terminar();
    QString erro() const { return m_erro; }

protected:
    void run() override;

private:
    QString m_nomeConexao;
    Gravar m_gravar;
    qlonglong m_sessao = 0;
    QString m_erro;   // written by the thread before it signals or ends
    QSemaphore m_pronto;
    const TestDatabase &m_db;
};

#endif
