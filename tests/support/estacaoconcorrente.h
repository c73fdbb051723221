#ifndef ESTACAOCONCORRENTE_H
#define ESTACAOCONCORRENTE_H

#include <QAtomicInt>
#include <QSemaphore>
#include <QString>
#include <QThread>

class TestDatabase;

// Another station's session on the test database, on a thread of its own so
// that it can hold locks while the station's connection waits on them. It
// begins a transaction made heavier than any save of the tests (InnoDB undoes
// the lighter one of a deadlock, so the station is always the victim), runs
// `segurar` (e.g. a locking read) and holds those locks. With `pedir` given,
// once the station's connection waits on a lock it runs `pedir`, which waits
// on a lock the station holds and closes the cycle; without it, it holds on
// until terminar(). It always ends with a rollback.
class EstacaoConcorrente : public QThread
{
public:
    EstacaoConcorrente(const TestDatabase &db, const QString &segurar,
                       const QString &pedir = QString());
    ~EstacaoConcorrente() override;

    // Starts the session and waits until its locks are held. `conexao` is the
    // station's connection id (select connection_id()). False on a failure (erro()).
    bool iniciar(qlonglong conexao);
    // Lets the session end and waits for it; false when it failed or did not end.
    bool terminar();
    // `pedir` ran to its end: the station, not this session, was undone.
    bool pedidoAtendido() const { return m_atendido.loadAcquire() != 0; }
    QString erro() const { return m_erro; }

protected:
    void run() override;

private:
    bool executar(const QString &sql);
    // Until the station's connection waits on a lock (true) or a time limit.
    bool esperarBloqueio();

    QString m_banco;
    QString m_segurar;
    QString m_pedir;
    qlonglong m_conexao = 0;
    QString m_nomeConexao;
    QString m_erro;   // written by the thread before it signals
    QSemaphore m_pronto;
    QSemaphore m_soltar;
    QAtomicInt m_atendido;
};

#endif
