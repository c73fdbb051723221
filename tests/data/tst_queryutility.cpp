/*
 * Checks the generic delete helpers of QueryUtility, which take table and column names as text:
 * one deletes by a single value, the other by a list of ids. The tests run on an otherwise empty
 * database with one small table, amostra, which init refills with the same five rows before each
 * test. Each test then judges the helper by its return value and, where the table exists, by the
 * rows left.
 */
#include "data/queryutility_geral.h"
#include "support/testdatabase.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

class TstQueryUtility : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void deleteIdTable();
    void deleteIdTableSemCorrespondencia();
    void identificadorRecusado_data();
    void identificadorRecusado();
    void deleteListIdTable();
    void deleteListIdTableChaveInexistente();
    void falhaSemMensagem();
    void escritaDentroDaTransacaoDoChamador();

private:
    QScopedPointer<TestDatabase> m_db;
};

void TstQueryUtility::initTestCase()
{
    m_db.reset(new TestDatabase(TestDatabase::Vazio));
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    // InnoDB matters: the last test rolls back, and an engine without transactions would keep the
    // deletes.
    QVERIFY(m_db->exec(QStringLiteral(
        "create table amostra (id_amostra int not null primary key, id_grupo int not null,"
        " nome varchar(20)) engine=InnoDB")));
}

void TstQueryUtility::init()
{
    QVERIFY(m_db->exec(QStringLiteral("delete from amostra")));
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into amostra values (1,10,'a'),(2,10,'b'),(3,20,'c'),(7,20,'d'),(8,30,'e')")));
}

void TstQueryUtility::deleteIdTable()
{
    QVERIFY(QueryUtility::DeleteIdTable(7, QStringLiteral("amostra"), QStringLiteral("id_amostra")));
    QCOMPARE(m_db->contar(QStringLiteral("amostra")), 4);
    QCOMPARE(m_db->contar(QStringLiteral("amostra"), QStringLiteral("id_amostra=7")), 0);
    // By a foreign-key-like column: every matching row goes.
    QVERIFY(QueryUtility::DeleteIdTable(10, QStringLiteral("amostra"), QStringLiteral("id_grupo")));
    // Group 10 held rows 1 and 2, and row 7 went before, so 3 and 8 remain.
    QCOMPARE(m_db->contar(QStringLiteral("amostra")), 2);
}

void TstQueryUtility::deleteIdTableSemCorrespondencia()
{
    // Matching nothing counts as success; false is kept for refused names and failed statements.
    QVERIFY(QueryUtility::DeleteIdTable(999, QStringLiteral("amostra"), QStringLiteral("id_amostra")));
    QCOMPARE(m_db->contar(QStringLiteral("amostra")), 5);
}

void TstQueryUtility::identificadorRecusado_data()
{
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("coluna");
    QTest::newRow("tabela com condicao") << "amostra where 1=1 or 1" << "id_amostra";
    // Placed unchecked in a where clause, this name would make the condition true for every row.
    QTest::newRow("coluna com condicao") << "amostra" << "id_amostra or 1=1 or id_amostra";
    QTest::newRow("comentario") << "amostra --" << "id_amostra";
    QTest::newRow("vazia") << "" << "id_amostra";
    // Quoting is refused too, even around a valid name: callers pass bare identifiers.
    QTest::newRow("crase") << "`amostra`" << "id_amostra";
}

void TstQueryUtility::identificadorRecusado()
{
    QFETCH(QString, tabela);
    QFETCH(QString, coluna);
    QVERIFY(!QueryUtility::DeleteIdTable(1, tabela, coluna));
    // The two helpers take the names in opposite order: table then column above, column then table
    // here. Both are strings, so a swap compiles.
    QVERIFY(!QueryUtility::DeleteListIdTable(nullptr, {1, 2}, coluna, tabela));
    QCOMPARE(m_db->contar(QStringLiteral("amostra")), 5);
}

void TstQueryUtility::deleteListIdTable()
{
    QVERIFY(QueryUtility::DeleteListIdTable(nullptr, {1, 3, 8}, QStringLiteral("id_amostra"),
                                            QStringLiteral("amostra")));
    QCOMPARE(m_db->contar(QStringLiteral("amostra")), 2);
    QCOMPARE(m_db->contar(QStringLiteral("amostra"), QStringLiteral("id_amostra in (2,7)")), 2);
}

void TstQueryUtility::deleteListIdTableChaveInexistente()
{
    // A missing id does not stop the rest: 2 and 7 go, 555 is passed over, and three rows remain.
    QVERIFY(QueryUtility::DeleteListIdTable(nullptr, {2, 555, 7}, QStringLiteral("id_amostra"),
                                            QStringLiteral("amostra")));
    QCOMPARE(m_db->contar(QStringLiteral("amostra")), 3);
}

void TstQueryUtility::falhaSemMensagem()
{
    // A table that does not exist: the statement fails, the function says so.
    QVERIFY(!QueryUtility::DeleteIdTable(1, QStringLiteral("nao_existe"), QStringLiteral("id")));
    QVERIFY(!QueryUtility::DeleteListIdTable(nullptr, {1}, QStringLiteral("id"),
                                             QStringLiteral("nao_existe")));
}

// The helpers must neither commit nor start a transaction of their own, as in MySQL either would
// make the caller's earlier work permanent. Rows 1, 2 and 3 are gone inside the transaction,
// leaving two, and the rollback brings back all five.
void TstQueryUtility::escritaDentroDaTransacaoDoChamador()
{
    QSqlDatabase db = QSqlDatabase::database();
    QVERIFY(db.transaction());
    QVERIFY(QueryUtility::DeleteIdTable(1, QStringLiteral("amostra"), QStringLiteral("id_amostra")));
    QVERIFY(QueryUtility::DeleteListIdTable(nullptr, {2, 3}, QStringLiteral("id_amostra"),
                                            QStringLiteral("amostra")));
    QCOMPARE(m_db->contar(QStringLiteral("amostra")), 2);
    QVERIFY(db.rollback());
    QCOMPARE(m_db->contar(QStringLiteral("amostra")), 5);
}

QTEST_MAIN(TstQueryUtility)
#include "tst_queryutility.moc"
