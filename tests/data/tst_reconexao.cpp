// The station's connection when the server drops it: reads go on after a
// KILL or a server restart; a transaction caught by the drop is lost whole.

#include "data/ajustessessao.h"
#include "data/conexao.h"
#include "data/reconexao.h"
#include "support/servidormariadb.h"
#include "support/testdatabase.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTest>

#include <memory>

namespace {

const char *kAdmin = "reconexao_admin";

QSqlDatabase admin()
{
    return QSqlDatabase::database(QLatin1String(kAdmin));
}

// Ends the station's connection from another session, as a restart of the
// server or a DBA would, and waits until the server has let it go.
bool derrubarConexao()
{
    QSqlQuery id;
    if (!id.exec(QStringLiteral("select connection_id()")) || !id.next())
        return false;
    const qlonglong conexao = id.value(0).toLongLong();
    QSqlQuery kill(admin());
    if (!kill.exec(QStringLiteral("kill %1").arg(conexao)))
        return false;
    return QTest::qWaitFor([&] {
        QSqlQuery lista(admin());
        lista.exec(QStringLiteral("select count(*) from information_schema.processlist where id=%1")
                       .arg(conexao));
        return lista.next() && lista.value(0).toInt() == 0;
    }, 10000);
}

int contar(const QString &sql)
{
    QSqlQuery q(admin());
    if (!q.exec(sql) || !q.next())
        return -1;
    return q.value(0).toInt();
}

// Statements the station's session has prepared on the server so far.
int preparadasNoServidor()
{
    QSqlQuery q;
    if (!q.exec(QStringLiteral("show session status like 'Com_stmt_prepare'")) || !q.next())
        return -1;
    return q.value(1).toInt();
}

// As the data layer runs a statement: a new query object each time.
QVariant lerTotal(int id)
{
    QSqlQuery q;
    q.prepare(QStringLiteral("select total from pedido_t where id=:id"));
    q.bindValue(QStringLiteral(":id"), id);
    if (!q.exec() || !q.next())
        return QVariant();
    return q.value(0);
}

bool gravarLinha(int id, int idPedido)
{
    QSqlQuery q;
    q.prepare(QStringLiteral("insert into linha_t (id, id_pedido) values (?, ?)"));
    q.addBindValue(id);
    q.addBindValue(idPedido);
    return q.exec();
}

} // namespace

class TstReconexao : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void leituraDepoisDaQueda_data();
    void leituraDepoisDaQueda();
    void transacaoPerdidaNaoGravaNada();
    void depoisDaTransacaoPerdidaVolta();
    void causaDaUltimaFalha();
    void commitIncerto();
    void errosComunsNaoReconectam();
    void reinicioDoServidor();
    void sessaoOciosaEncerrada();

    void preparadaUmaVezPorConexao();
    void preparadaNaoCruzaConexoes_data();
    void preparadaNaoCruzaConexoes();
    void mesmoTextoEmDuasConsultas();
    void preparadaDepoisDeMudarEsquema();
    void valoresFaltandoRecusados();
    void valoresLidosDeVolta();

private:
    std::unique_ptr<TestDatabase> m_db;
};

void TstReconexao::initTestCase()
{
    m_db.reset(new TestDatabase(TestDatabase::Vazio));
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    QSqlDatabase a = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QLatin1String(kAdmin));
    a.setHostName(TestDatabase::host());
    a.setPort(TestDatabase::porta());
    a.setUserName(TestDatabase::usuario());
    a.setPassword(TestDatabase::senha());
    a.setDatabaseName(m_db->nome());
    QVERIFY2(a.open(), qPrintable(a.lastError().text()));
    QVERIFY(m_db->exec({QStringLiteral("create table pedido_t (id int primary key, total decimal(10,2))"),
                        QStringLiteral("create table linha_t (id int, id_pedido int)"),
                        QStringLiteral("insert into pedido_t values (1, 10.5), (2, 20)")}));
}

void TstReconexao::cleanupTestCase()
{
    QSqlDatabase::database(QLatin1String(kAdmin)).close();
    QSqlDatabase::removeDatabase(QLatin1String(kAdmin));
    m_db.reset();
}

void TstReconexao::init()
{
    QVERIFY(m_db->exec({QStringLiteral("delete from pedido_t where id > 2"),
                        QStringLiteral("delete from linha_t")}));
}

void TstReconexao::leituraDepoisDaQueda_data()
{
    QTest::addColumn<QString>("forma");
    QTest::newRow("texto executado") << "exec";
    QTest::newRow("preparada com parâmetro") << "preparada";
    QTest::newRow("preparada antes da queda") << "preparadaAntes";
    QTest::newRow("modelo de lista") << "modelo";
    QTest::newRow("transação nova") << "transacao";
    QTest::newRow("gravação") << "gravacao";
}

void TstReconexao::leituraDepoisDaQueda()
{
    QFETCH(QString, forma);
    QSqlQuery antes;
    QVERIFY(antes.prepare(QStringLiteral("select total from pedido_t where id=?")));
    antes.addBindValue(2);
    QVERIFY(antes.exec() && antes.next());

    QVERIFY(derrubarConexao());

    if (forma == QLatin1String("exec")) {
        QSqlQuery q;
        QVERIFY2(q.exec(QStringLiteral("select count(*) from pedido_t")), qPrintable(q.lastError().text()));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 2);
    } else if (forma == QLatin1String("preparada")) {
        QSqlQuery q;
        QVERIFY(q.prepare(QStringLiteral("select total from pedido_t where id=:id")));
        q.bindValue(QStringLiteral(":id"), 1);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toDouble(), 10.5);
    } else if (forma == QLatin1String("preparadaAntes")) {
        antes.addBindValue(1);
        QVERIFY2(antes.exec(), qPrintable(antes.lastError().text()));
        QVERIFY(antes.next());
        QCOMPARE(antes.value(0).toDouble(), 10.5);
    } else if (forma == QLatin1String("modelo")) {
        QSqlQueryModel m;
        m.setQuery(QStringLiteral("select id, total from pedido_t order by id"));
        QVERIFY2(!m.lastError().isValid(), qPrintable(m.lastError().text()));
        QCOMPARE(m.rowCount(), 2);
        QCOMPARE(m.index(1, 1).data().toDouble(), 20.0);
    } else if (forma == QLatin1String("transacao")) {
        QSqlDatabase db = QSqlDatabase::database();
        QVERIFY2(db.transaction(), qPrintable(db.lastError().text()));
        QSqlQuery q;
        QVERIFY(q.exec(QStringLiteral("insert into pedido_t values (3, 1)")));
        QVERIFY(db.commit());
        QCOMPARE(contar(QStringLiteral("select count(*) from pedido_t")), 3);
    } else {
        QSqlQuery q;
        q.prepare(QStringLiteral("insert into pedido_t values (?, ?)"));
        q.addBindValue(4);
        q.addBindValue(4.25);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        QCOMPARE(q.numRowsAffected(), 1);
        QCOMPARE(contar(QStringLiteral("select count(*) from pedido_t where id=4")), 1);
    }
}

// An order-style save: two tables in one transaction, the connection dropped
// between them. Nothing of it stays, the caller is told, and the message is
// the station's own.
void TstReconexao::transacaoPerdidaNaoGravaNada()
{
    QSqlDatabase db = QSqlDatabase::database();
    QVERIFY(db.transaction());
    QSqlQuery q;
    QVERIFY(q.exec(QStringLiteral("insert into pedido_t values (10, 99)")));
    QVERIFY(derrubarConexao());

    QSqlQuery linha;
    linha.prepare(QStringLiteral("insert into linha_t values (1, ?)"));
    linha.addBindValue(10);
    QVERIFY(!linha.exec());
    QCOMPARE(linha.lastError().text(), DriverReconexao::erroPerda().text());
    QVERIFY(linha.lastError().text().contains(QStringLiteral("não foi gravada")));
    // Nothing runs in the lost transaction's place, not even on a new connection.
    QVERIFY(!q.exec(QStringLiteral("insert into linha_t values (2, 10)")));
    QVERIFY(Conexao::transacaoPerdida());

    QVERIFY(!db.commit());
    QCOMPARE(db.lastError().text(), DriverReconexao::erroPerda().text());
    db.rollback();
    QCOMPARE(contar(QStringLiteral("select count(*) from pedido_t where id=10")), 0);
    QCOMPARE(contar(QStringLiteral("select count(*) from linha_t")), 0);
}

// What a failed save's or read's box says follows the connection's last
// failure: the lost connection's sentence only while that failure was the loss.
void TstReconexao::causaDaUltimaFalha()
{
    const QString generico = QStringLiteral("Erro na gravação de dados!");
    QSqlDatabase db = QSqlDatabase::database();
    QVERIFY(db.transaction());
    QVERIFY(derrubarConexao());
    QSqlQuery q;
    QVERIFY(!q.exec(QStringLiteral("insert into pedido_t values (14, 1)")));
    QVERIFY(db.rollback());
    // Statements that succeed after it (an audit line, say) leave it told.
    QVERIFY(q.exec(QStringLiteral("insert into pedido_t values (15, 1)")));
    QVERIFY(Conexao::falhaPorPerda());
    QCOMPARE(Conexao::mensagemFalhaGravacao(), DriverReconexao::erroPerda().text());
    QVERIFY(Conexao::textoErroLeitura(QStringLiteral("os pedidos"))
                .startsWith(QStringLiteral("A conexão com o banco de dados foi perdida.")));

    // A later failure of another kind is told as what it is.
    QVERIFY(db.transaction());
    QVERIFY(!q.exec(QStringLiteral("insert into pedido_t values (15, 1)")));
    QVERIFY(db.rollback());
    QVERIFY(!Conexao::falhaPorPerda());
    QCOMPARE(Conexao::mensagemFalhaGravacao(), generico);
    QCOMPARE(Conexao::textoErroLeitura(QStringLiteral("os pedidos")),
             QStringLiteral("Erro na leitura de dados!\nNão foi possível ler os pedidos."));

    // A commit lost with the connection; the next transaction starts clean.
    QVERIFY(db.transaction());
    QVERIFY(q.exec(QStringLiteral("insert into pedido_t values (16, 1)")));
    QVERIFY(derrubarConexao());
    QVERIFY(!db.commit());
    QVERIFY(Conexao::falhaPorPerda());
    QCOMPARE(Conexao::mensagemFalhaGravacao(), DriverReconexao::erroPerda().text());
    db.rollback();
    QVERIFY(db.transaction());
    QVERIFY(!Conexao::falhaPorPerda());
    QCOMPARE(Conexao::mensagemFalhaGravacao(), generico);
    QVERIFY(db.rollback());
}

void TstReconexao::depoisDaTransacaoPerdidaVolta()
{
    QSqlDatabase db = QSqlDatabase::database();
    QVERIFY(db.transaction());
    QVERIFY(derrubarConexao());
    QSqlQuery q;
    QVERIFY(!q.exec(QStringLiteral("insert into pedido_t values (11, 1)")));
    QVERIFY(db.rollback());

    // The next statements run on a new connection, each on its own.
    QVERIFY2(q.exec(QStringLiteral("insert into pedido_t values (12, 1)")), qPrintable(q.lastError().text()));
    QVERIFY(Conexao::transacaoPerdida());
    QVERIFY(db.transaction());
    QVERIFY(!Conexao::transacaoPerdida());
    QVERIFY(q.exec(QStringLiteral("insert into pedido_t values (13, 1)")));
    QVERIFY(db.commit());
    QCOMPARE(contar(QStringLiteral("select count(*) from pedido_t where id in (11, 12, 13)")), 2);
}

// A commit sent and unanswered (the connection dropped while it waited) has
// an unknown outcome; a transaction lost before its commit was sent is simply
// not saved. The open transaction is the driver's own flag.
void TstReconexao::commitIncerto()
{
    QSqlDatabase db = QSqlDatabase::database();
    QSqlQuery q;
    QVERIFY(!Conexao::transacaoAberta());
    QVERIFY(db.transaction());
    QVERIFY(Conexao::transacaoAberta());
    QVERIFY(q.exec(QStringLiteral("insert into pedido_t values (17, 1)")));
    QVERIFY(derrubarConexao());
    QVERIFY(!db.commit());
    QVERIFY(!Conexao::transacaoAberta());
    QVERIFY(Conexao::commitIncerto());
    QVERIFY(Conexao::falhaPorPerda());
    db.rollback();

    // Lost at a statement: the commit never goes out.
    QVERIFY(db.transaction());
    QVERIFY(!Conexao::commitIncerto());
    QVERIFY(q.exec(QStringLiteral("insert into pedido_t values (18, 1)")));
    QVERIFY(derrubarConexao());
    QVERIFY(!q.exec(QStringLiteral("insert into linha_t values (1, 18)")));
    QVERIFY(!db.commit());
    QVERIFY(!Conexao::commitIncerto());
    db.rollback();

    QVERIFY(db.transaction());
    QVERIFY(q.exec(QStringLiteral("insert into pedido_t values (19, 1)")));
    QVERIFY(db.commit());
    QVERIFY(!Conexao::commitIncerto());
    QCOMPARE(contar(QStringLiteral("select count(*) from pedido_t where id in (17, 18, 19)")), 1);
}

// A failure of the statement itself is reported as it is, and runs once.
void TstReconexao::errosComunsNaoReconectam()
{
    QSqlQuery id(QStringLiteral("select connection_id()"));
    QVERIFY(id.next());
    QSqlQuery q;
    QVERIFY(!q.exec(QStringLiteral("insert into pedido_t values (1, 1)")));
    QCOMPARE(q.lastError().nativeErrorCode(), QStringLiteral("1062"));
    QVERIFY(!q.exec(QStringLiteral("select * from tabela_que_nao_existe")));
    QCOMPARE(q.lastError().nativeErrorCode(), QStringLiteral("1146"));
    QSqlQuery depois(QStringLiteral("select connection_id()"));
    QVERIFY(depois.next());
    QCOMPARE(depois.value(0), id.value(0));
}

void TstReconexao::reinicioDoServidor()
{
    ServidorMariaDB servidor;
    QVERIFY2(servidor.ok(), qPrintable(servidor.erro()));
    QVERIFY(servidor.sql(QStringLiteral("create table pdv.t (id int); insert into pdv.t values (7);")));
    QString erro;
    QVERIFY2(Conexao::abrirPadrao(servidor.parametros(), &erro), qPrintable(erro));
    {
        QSqlQuery q(QStringLiteral("select id from t"));
        QVERIFY(q.next());
    }

    QVERIFY(servidor.parar());
    {
        // Down: the statement fails at once, in the station's words.
        QSqlQuery q;
        QVERIFY(!q.exec(QStringLiteral("select id from t")));
        QCOMPARE(q.lastError().text(), DriverReconexao::erroPerda().text());
    }

    QVERIFY2(servidor.iniciar(), qPrintable(servidor.erro()));
    QTRY_VERIFY_WITH_TIMEOUT(QSqlQuery(QStringLiteral("select id from t")).next(), 15000);
    QSqlQueryModel m;
    m.setQuery(QStringLiteral("select id from t"));
    QCOMPARE(m.rowCount(), 1);
    QCOMPARE(m.index(0, 0).data().toInt(), 7);

    QVERIFY(Conexao::abrirPadrao(m_db->parametros()));
}

// A station that stops (a power cut) leaves its session idle on the server,
// which ends it within minutes, and the locks it held with it (a daily job's
// GET_LOCK). A live station whose idle session the server dropped reopens it
// at its next statement.
void TstReconexao::sessaoOciosaEncerrada()
{
    QSqlQuery q;
    QVERIFY(q.exec(QStringLiteral("select @@session.wait_timeout, connection_id(), "
                                  "get_lock('tarefa_teste', 0)")));
    QVERIFY(q.next());
    QVERIFY2(q.value(0).toInt() <= 600, qPrintable(q.value(0).toString()));
    const qlonglong id = q.value(1).toLongLong();
    QCOMPARE(q.value(2).toInt(), 1);

    // The same idle limit, shortened to a second.
    QVERIFY(q.exec(QStringLiteral("set session wait_timeout=1")));
    QVERIFY(QTest::qWaitFor([&] {
        return contar(QStringLiteral("select count(*) from information_schema.processlist where id=%1")
                          .arg(id)) == 0;
    }, 15000));
    QCOMPARE(contar(QStringLiteral("select is_free_lock('tarefa_teste')")), 1);

    QVERIFY2(q.exec(QStringLiteral("select connection_id(), total, @@session.time_zone from pedido_t"
                                   " where id=1")),
             qPrintable(q.lastError().text()));
    QVERIFY(q.next());
    QVERIFY(q.value(0).toLongLong() != id);
    QCOMPARE(q.value(1).toDouble(), 10.5);
    // The reopened session is set up as the first: the station's zone.
    QCOMPARE(q.value(2).toString(), AjustesSessao::fusoDaEstacaoTexto());
}

// A statement run again on the same connection is not prepared again, and
// each run takes its own values.
void TstReconexao::preparadaUmaVezPorConexao()
{
    QCOMPARE(lerTotal(1).toDouble(), 10.5);
    QVERIFY(gravarLinha(1, 1));
    const int antes = preparadasNoServidor();
    QCOMPARE(lerTotal(2).toDouble(), 20.0);
    QCOMPARE(lerTotal(1).toDouble(), 10.5);
    QVERIFY(!lerTotal(99).isValid());
    QVERIFY(gravarLinha(2, 2));
    QVERIFY(gravarLinha(3, 2));
    QCOMPARE(preparadasNoServidor(), antes);
    QCOMPARE(contar(QStringLiteral("select count(*) from linha_t where id_pedido=2")), 2);
    QCOMPARE(contar(QStringLiteral("select sum(id) from linha_t")), 6);
}

// A kept statement belongs to the connection it was prepared on: after the
// connection is replaced, the same text runs on the new one.
void TstReconexao::preparadaNaoCruzaConexoes_data()
{
    QTest::addColumn<QString>("troca");
    QTest::newRow("queda") << "queda";
    QTest::newRow("fechada e reaberta") << "reaberta";
    QTest::newRow("outro banco") << "outroBanco";
}

void TstReconexao::preparadaNaoCruzaConexoes()
{
    QFETCH(QString, troca);
    QVERIFY(gravarLinha(1, 1));
    QCOMPARE(lerTotal(2).toDouble(), 20.0);

    if (troca == QLatin1String("queda")) {
        QVERIFY(derrubarConexao());
    } else if (troca == QLatin1String("reaberta")) {
        Conexao::fecharPadrao();
        QVERIFY(Conexao::abrirPadrao(m_db->parametros()));
    } else {
        {
            TestDatabase outro(TestDatabase::Vazio);
            QVERIFY2(outro.ok(), qPrintable(outro.erro()));
            QVERIFY(outro.exec({QStringLiteral("create table pedido_t (id int primary key, total decimal(10,2))"),
                                QStringLiteral("create table linha_t (id int, id_pedido int)"),
                                QStringLiteral("insert into pedido_t values (2, 77)")}));
            QCOMPARE(lerTotal(2).toDouble(), 77.0);
            QVERIFY(gravarLinha(5, 5));
            QCOMPARE(outro.contar(QStringLiteral("linha_t")), 1);
        }
        QVERIFY(Conexao::abrirPadrao(m_db->parametros()));
        QCOMPARE(contar(QStringLiteral("select count(*) from linha_t where id=5")), 0);
    }

    const int antes = preparadasNoServidor();
    QVERIFY(antes >= 0);
    QCOMPARE(lerTotal(2).toDouble(), 20.0);
    QVERIFY(gravarLinha(2, 1));
    QCOMPARE(preparadasNoServidor() - antes, 2);
    QCOMPARE(contar(QStringLiteral("select count(*) from linha_t where id_pedido=1")), 2);
}

// A statement in use is not handed to another query of the same text.
void TstReconexao::mesmoTextoEmDuasConsultas()
{
    QVERIFY(m_db->exec(QStringLiteral("insert into pedido_t values (3, 30), (4, 40)")));
    const QString texto = QStringLiteral("select id, total from pedido_t where id>=? order by id");
    QSqlQuery externa;
    QVERIFY(externa.prepare(texto));
    externa.addBindValue(1);
    QVERIFY(externa.exec());
    QList<double> vistos;
    while (externa.next()) {
        QSqlQuery interna;
        QVERIFY(interna.prepare(texto));
        interna.addBindValue(externa.value(0).toInt() + 1);
        QVERIFY(interna.exec());
        double soma = 0;
        while (interna.next())
            soma += interna.value(1).toDouble();
        vistos << externa.value(1).toDouble() << soma;
    }
    QCOMPARE(vistos, (QList<double>{10.5, 90, 20, 70, 30, 40, 40, 0}));
}

// A column changed by a schema change on this connection comes whole: what
// was prepared before the change is prepared again.
void TstReconexao::preparadaDepoisDeMudarEsquema()
{
    QVERIFY(m_db->exec({QStringLiteral("create table nome_t (id int, nome varchar(4))"),
                        QStringLiteral("insert into nome_t values (1, 'abcd')")}));
    auto ler = [] {
        QSqlQuery q;
        q.prepare(QStringLiteral("select nome from nome_t where id=?"));
        q.addBindValue(1);
        return q.exec() && q.next() ? q.value(0).toString() : QStringLiteral("(erro)");
    };
    QCOMPARE(ler(), QStringLiteral("abcd"));
    QCOMPARE(ler(), QStringLiteral("abcd"));
    const QString longo = QString(60, QLatin1Char('x'));
    QVERIFY(m_db->exec({QStringLiteral("alter table nome_t modify nome varchar(80)"),
                        QStringLiteral("update nome_t set nome='%1'").arg(longo)}));
    QCOMPARE(ler(), longo);
    QVERIFY(m_db->exec(QStringLiteral("drop table nome_t")));
}

// A statement given fewer values than it takes is refused, as on its first
// prepare, and writes nothing.
void TstReconexao::valoresFaltandoRecusados()
{
    QVERIFY(gravarLinha(1, 1));
    QSqlQuery q;
    q.prepare(QStringLiteral("insert into linha_t (id, id_pedido) values (?, ?)"));
    q.addBindValue(2);
    QVERIFY(!q.exec());
    QCOMPARE(contar(QStringLiteral("select count(*) from linha_t")), 1);
    QVERIFY(gravarLinha(3, 1));
    QCOMPARE(contar(QStringLiteral("select count(*) from linha_t")), 2);
}

// What a caller bound reads back as bound, by position and by name, and a
// statement of many values runs with each in its place.
void TstReconexao::valoresLidosDeVolta()
{
    QSqlQuery q;
    QVERIFY(q.prepare(QStringLiteral("select total from pedido_t where id=:id and total>:minimo")));
    q.bindValue(QStringLiteral(":id"), 2);
    q.bindValue(QStringLiteral(":minimo"), 1.5);
    QCOMPARE(q.boundValue(QStringLiteral(":id")).toInt(), 2);
    QCOMPARE(q.boundValue(1).toDouble(), 1.5);
    QVERIFY(q.exec() && q.next());
    QCOMPARE(q.value(0).toDouble(), 20.0);

    const int n = 3000;
    QStringList grupos;
    for (int i = 0; i < n; ++i)
        grupos << QStringLiteral("(?, ?)");
    QSqlQuery lote;
    QVERIFY(lote.prepare(QStringLiteral("insert into linha_t (id, id_pedido) values ") + grupos.join(QLatin1Char(','))));
    for (int i = 0; i < n; ++i) {
        lote.addBindValue(i);
        lote.addBindValue(i % 7);
    }
    QCOMPARE(lote.boundValue(2 * n - 1).toInt(), (n - 1) % 7);
    QCOMPARE(lote.boundValues().size(), 2 * n);
    QVERIFY2(lote.exec(), qPrintable(lote.lastError().text()));
    QCOMPARE(lote.numRowsAffected(), n);
    QCOMPARE(contar(QStringLiteral("select count(*) from linha_t where id_pedido=id mod 7")), n);
}

QTEST_MAIN(TstReconexao)
#include "tst_reconexao.moc"
