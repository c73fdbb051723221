// The station's connection when a transaction meets another station's locks:
// after a deadlock the server has undone the transaction, so nothing more of
// it runs (each statement would be saved on its own) and its commit fails; a
// lock wait that runs out undoes only its statement. Either is kept for the
// message the user gets.

#include "data/conexao.h"
#include "support/estacaoconcorrente.h"
#include "support/testdatabase.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <memory>

class TstConflitoTransacao : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void conflito_data();
    void conflito();

private:
    std::unique_ptr<TestDatabase> m_db;
};

void TstConflitoTransacao::initTestCase()
{
    m_db.reset(new TestDatabase(TestDatabase::Vazio));
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    QVERIFY(m_db->exec({QStringLiteral("create table pedido_t (id int primary key, total int)"),
                        QStringLiteral("create table linha_t (id int primary key, id_pedido int)")}));
}

void TstConflitoTransacao::init()
{
    QVERIFY(m_db->exec({QStringLiteral("delete from pedido_t"), QStringLiteral("delete from linha_t"),
                        QStringLiteral("set session innodb_lock_wait_timeout=default")}));
}

void TstConflitoTransacao::conflito_data()
{
    QTest::addColumn<QString>("pedir");      // what the other station asks for once the station waits
    QTest::addColumn<QString>("codigo");     // the error the station's statement gets
    QTest::addColumn<bool>("desfeita");      // the server undid the whole transaction
    QTest::addColumn<QString>("mensagem");   // a word of what the user is told
    QTest::newRow("deadlock") << "select count(*) from pedido_t for update" << "1213" << true
                              << "deadlock";
    QTest::newRow("espera de bloqueio") << "" << "1205" << false << "tempo de espera";
}

// A two-table save: the order row written, the line's insert waits on the
// other station; the caller then goes on as if nothing had happened.
void TstConflitoTransacao::conflito()
{
    QFETCH(QString, pedir);
    QFETCH(QString, codigo);
    QFETCH(bool, desfeita);
    QFETCH(QString, mensagem);
    if (pedir.isEmpty())
        QVERIFY(m_db->exec("set session innodb_lock_wait_timeout=0"));
    const qlonglong conexao = m_db->valor("select connection_id()").toLongLong();
    QSqlDatabase db = QSqlDatabase::database();
    QVERIFY(db.transaction());
    QSqlQuery pedido;
    QVERIFY(pedido.exec("insert into pedido_t values (10, 99)"));

    EstacaoConcorrente outra(*m_db, "select id from linha_t for update", pedir);
    QVERIFY2(outra.iniciar(conexao), qPrintable(outra.erro()));
    QSqlQuery linha;
    QVERIFY(!linha.exec("insert into linha_t values (1, 10)"));
    QCOMPARE(linha.lastError().nativeErrorCode(), codigo);
    QVERIFY2(outra.terminar(), qPrintable(outra.erro()));
    QCOMPARE(outra.pedidoAtendido(), desfeita);

    QSqlQuery depois;
    QCOMPARE(depois.exec("insert into pedido_t values (11, 1)"), !desfeita);
    if (desfeita)
        QCOMPARE(depois.lastError().nativeErrorCode(), codigo);
    QCOMPARE(db.commit(), !desfeita);
    if (desfeita) {
        QCOMPARE(db.lastError().nativeErrorCode(), codigo);
        QVERIFY(db.rollback());
    }
    QVERIFY(m_db->exec("set session innodb_lock_wait_timeout=default"));
    // Nothing ran on its own after the deadlock; a lock wait kept the rest.
    QCOMPARE(m_db->contar("pedido_t"), desfeita ? 0 : 2);
    QCOMPARE(m_db->contar("linha_t"), 0);
    QVERIFY(Conexao::transacaoEmConflito());
    QVERIFY(!Conexao::transacaoPerdida());
    const QString texto = Conexao::mensagemFalhaGravacao(QStringLiteral("Erro"));
    QVERIFY2(texto.contains(mensagem) && texto.contains(QStringLiteral("não foi gravada")),
             qPrintable(texto));

    // The next transaction starts clean.
    QVERIFY(db.transaction());
    QVERIFY(!Conexao::transacaoEmConflito());
    QVERIFY(pedido.exec("insert into pedido_t values (12, 1)"));
    QVERIFY(db.commit());
    QCOMPARE(Conexao::mensagemFalhaGravacao(QStringLiteral("Erro")), QStringLiteral("Erro"));
    QCOMPARE(m_db->contar("pedido_t", "id=12"), 1);
}

QTEST_MAIN(TstConflitoTransacao)
#include "tst_conflitotransacao.moc"
