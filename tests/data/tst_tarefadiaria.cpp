#include "data/tarefadiaria.h"
#include "support/testdatabase.h"

#include <QSemaphore>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QThread>

namespace {

const int kAlerta = 77;
const int kConsumo = 78;

// A station's connection on a thread of its own that makes a job's row at
// the moment it is let go, as two stations' first runs of the day do.
class Criador : public QThread
{
public:
    Criador(const QString &banco, int tag, int vezes) : m_banco(banco), m_tag(tag), m_vezes(vezes) {}
    QSemaphore pronto;
    QSemaphore vai;
    QSemaphore feito;
    QStringList erros;

protected:
    void run() override
    {
        const QString nome = QStringLiteral("criador_%1").arg(quintptr(this));
        {
            QSqlDatabase db = TestDatabase::conexaoParaThread(nome, m_banco);
            const bool aberto = db.open();
            if (!aberto)
                erros << db.lastError().text();
            pronto.release();
            for (int i = 0; i < m_vezes; ++i) {
                vai.acquire();
                QString erro;
                if (aberto && !TarefaDiaria::garantirLinha(m_tag, &erro, db))
                    erros << erro;
                feito.release();
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(nome);
    }

private:
    QString m_banco;
    int m_tag;
    int m_vezes;
};

} // namespace

// The turn of a daily job whose work is a message: one run at a time, on
// this station (a run inside another) or on another station.
class TstTarefaDiaria : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void outraEstacao();
    void mesmaEstacao();
    void estacaoQueCai();
    void linhasDoEsquema();
    void criacaoAoMesmoTempo_data();
    void criacaoAoMesmoTempo();

private:
    // Another station's try for the job's turn, as its Vez makes it: 1 taken, 0 held.
    int tomarNaOutra(const QString &conexao, int tag);

    QScopedPointer<TestDatabase> m_db;
};

void TstTarefaDiaria::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
}

int TstTarefaDiaria::tomarNaOutra(const QString &conexao, int tag)
{
    QSqlQuery query(QSqlDatabase::database(conexao));
    if (!query.exec(QStringLiteral("select get_lock(concat('pdv.tarefa.', %1, '.', md5(database())), 0)")
                        .arg(tag))
        || !query.next())
        return -1;
    return query.value(0).toInt();
}

void TstTarefaDiaria::outraEstacao()
{
    const QString outra = m_db->abrirOutraConexao(QStringLiteral("outra_estacao"));
    QVERIFY(!outra.isEmpty());
    {
        TarefaDiaria::Vez vez(kAlerta);
        QCOMPARE(vez.estado(), TarefaDiaria::Vez::Tomada);
        QCOMPARE(tomarNaOutra(outra, kAlerta), 0);
    }
    // Given back as the run ends: the other station takes it, and this one waits.
    QCOMPARE(tomarNaOutra(outra, kAlerta), 1);
    {
        TarefaDiaria::Vez vez(kAlerta);
        QCOMPARE(vez.estado(), TarefaDiaria::Vez::Ocupada);
        // Another job's turn is its own.
        TarefaDiaria::Vez consumo(kConsumo);
        QCOMPARE(consumo.estado(), TarefaDiaria::Vez::Tomada);
    }
    QSqlQuery query(QSqlDatabase::database(outra));
    QVERIFY(query.exec(QStringLiteral("select release_all_locks()")));
    TarefaDiaria::Vez vez(kAlerta);
    QCOMPARE(vez.estado(), TarefaDiaria::Vez::Tomada);
}

// The server hands a session a lock it holds again: a run inside another
// on this station still finds the turn taken, and leaves it to the first.
void TstTarefaDiaria::mesmaEstacao()
{
    const QString outra = m_db->abrirOutraConexao(QStringLiteral("outra_mesma"));
    QVERIFY(!outra.isEmpty());
    {
        TarefaDiaria::Vez primeira(kAlerta);
        QCOMPARE(primeira.estado(), TarefaDiaria::Vez::Tomada);
        {
            TarefaDiaria::Vez dentro(kAlerta);
            QCOMPARE(dentro.estado(), TarefaDiaria::Vez::Ocupada);
        }
        QCOMPARE(tomarNaOutra(outra, kAlerta), 0);
    }
    QCOMPARE(tomarNaOutra(outra, kAlerta), 1);
    QSqlQuery query(QSqlDatabase::database(outra));
    QVERIFY(query.exec(QStringLiteral("select release_all_locks()")));
}

// A station that goes (its connection closed) in the middle of a run leaves
// the turn free.
void TstTarefaDiaria::estacaoQueCai()
{
    const QString outra = m_db->abrirOutraConexao(QStringLiteral("outra_cai"));
    QVERIFY(!outra.isEmpty());
    QCOMPARE(tomarNaOutra(outra, kAlerta), 1);
    {
        TarefaDiaria::Vez vez(kAlerta);
        QCOMPARE(vez.estado(), TarefaDiaria::Vez::Ocupada);
    }
    QSqlDatabase::database(outra).close();
    QTRY_VERIFY([] {
        TarefaDiaria::Vez vez(kAlerta);
        return vez.estado() == TarefaDiaria::Vez::Tomada;
    }());
}

QTEST_MAIN(TstTarefaDiaria)
// The jobs' rows come with the schema: a job's first run makes none, so it
// never meets another station's first run making the same row.
void TstTarefaDiaria::linhasDoEsquema()
{
    for (int tag : {77, 78, 79, 80})
        QCOMPARE(m_db->contar(QStringLiteral("config"), QStringLiteral("tag=%1").arg(tag)), 1);
}

// Rows removed by hand are made again by whichever connection comes first,
// once, while the other finds it: neither fails (two inserts of missing rows
// deadlocked on their gap locks, the same row or two).
void TstTarefaDiaria::criacaoAoMesmoTempo_data()
{
    QTest::addColumn<int>("outraTag");
    QTest::newRow("a mesma linha") << 90;
    QTest::newRow("duas linhas") << 91;
}

void TstTarefaDiaria::criacaoAoMesmoTempo()
{
    QFETCH(int, outraTag);
    const int tag = 90;
    const int vezes = 40;
    Criador a(m_db->nome(), tag, vezes);
    Criador b(m_db->nome(), outraTag, vezes);
    a.start();
    b.start();
    a.pronto.acquire();
    b.pronto.acquire();
    for (int i = 0; i < vezes; ++i) {
        QVERIFY(m_db->exec(QStringLiteral("delete from config where tag in (%1, %2)").arg(tag).arg(outraTag)));
        a.vai.release();
        b.vai.release();
        a.feito.acquire();
        b.feito.acquire();
        QCOMPARE(m_db->contar(QStringLiteral("config"), QStringLiteral("tag=%1").arg(tag)), 1);
        QCOMPARE(m_db->contar(QStringLiteral("config"), QStringLiteral("tag=%1").arg(outraTag)), 1);
    }
    QVERIFY(a.wait(30000));
    QVERIFY(b.wait(30000));
    QVERIFY2(a.erros.isEmpty(), qPrintable(a.erros.join(QLatin1Char('\n'))));
    QVERIFY2(b.erros.isEmpty(), qPrintable(b.erros.join(QLatin1Char('\n'))));
}

#include "tst_tarefadiaria.moc"
