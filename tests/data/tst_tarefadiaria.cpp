#include "data/tarefadiaria.h"
#include "support/testdatabase.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

namespace {

const int kAlerta = 77;
const int kConsumo = 78;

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
#include "tst_tarefadiaria.moc"
