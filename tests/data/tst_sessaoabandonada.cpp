// A save whose flow to the server is lost at a write inside its transaction
// (a router that drops that one flow, through the tests' relay): the station
// gives up on it within seconds and ends its own old session on the server,
// so what the save locked (a table's bill, a customer's cashback credit, the
// person a payment goes to) is free at once: the next try, at this station or
// at another, goes through within seconds, and no session of the station is
// left on the server. Where the server cannot be reached, the station says
// that the data is held by its own interrupted save, and for how long.

#include "data/cancelamentopedido.h"
#include "data/conexao.h"
#include "data/queryutility_mesas.h"
#include "data/queryutility_pessoal.h"
#include "data/queryutility_vouchers.h"
#include "data/quitacao.h"
#include "data/sessaoabandonada.h"
#include "support/releservidor.h"
#include "support/testdatabase.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <memory>

namespace {

const int kVoltaMs = 15000;
// The next try goes through within this of the failure.
const int kProximaMs = 5000;

enum Gravacao {
    FechamentoMesa,   // table 12's bill held, then its fee waived
    VendaCashback,    // customer 40's credit of 3.00 spent, then the order's share credited
    PagamentoGarcom,  // waiter 7 held, then paid 20.00 once
    CancelamentoMesa  // table 12's open bill cancelled, the table opened afresh
};

} // namespace

class TstSessaoAbandonada : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void escritaPerdida_data();
    void escritaPerdida();
    void servidorInalcancavel();
    void encerradaSemTravas_data();
    void encerradaSemTravas();

private:
    // The save `g` inside a new transaction of the station's connection,
    // committed; false at the first failure (rolled back).
    bool gravar(Gravacao g);
    // Locks what `g` locks from the second connection, and lets it go;
    // false when it could not.
    bool travarDeOutra(Gravacao g);
    bool sessaoNoServidor(qlonglong sessao);
    qlonglong sessaoDaEstacao();

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<ReleServidor> m_rele;
    QString m_outra;
};

void TstSessaoAbandonada::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    m_outra = m_db->abrirOutraConexao(QStringLiteral("outra"));
    QVERIFY(!m_outra.isEmpty());
    m_rele.reset(new ReleServidor);
    QVERIFY(m_rele->ok());
    QString erro;
    QVERIFY2(Conexao::abrirPadrao(m_rele->parametros(m_db->parametros()), &erro), qPrintable(erro));
}

void TstSessaoAbandonada::cleanupTestCase()
{
    Conexao::abrirPadrao(m_db->parametros());
    m_rele.reset();
}

void TstSessaoAbandonada::init()
{
    QTRY_VERIFY_WITH_TIMEOUT(Conexao::responde(), kVoltaMs);
    QSqlQuery q(QSqlDatabase::database(m_outra));
    for (const QString &sql :
         {QStringLiteral("delete from mesa"), QStringLiteral("delete from pedido"),
          QStringLiteral("delete from cashback"), QStringLiteral("delete from usuario"),
          QStringLiteral("delete from pagtoentregador"), QStringLiteral("delete from cliente"),
          QStringLiteral("insert into cliente (id_cliente, nome) values (40, 'Ana Lima')"),
          QStringLiteral("insert into mesa (id_mesa, num_mesa, abertura_mesa, fechamento_mesa)"
                         " values (1, 12, 1, 0)"),
          QStringLiteral("insert into pedido (id_pedido, id_mesa, total, status)"
                         " values (1, 1, 100, 1)"),
          QStringLiteral("insert into cashback (idCashback, idCliente, idPedido, valor,"
                         " dataCriacao, dataUso) values (1, 40, 901, 3.00,"
                         " unix_timestamp() - 5 * 86400, 0)"),
          QStringLiteral("insert into usuario (id_usuario, username, tipo)"
                         " values (7, 'gabi', 4)")})
        QVERIFY2(q.exec(sql), qPrintable(sql + q.lastError().text()));
}

void TstSessaoAbandonada::cleanup()
{
    QSqlDatabase::database(m_outra).rollback();
    QSqlDatabase::database().rollback();
    m_rele->religar();
}

bool TstSessaoAbandonada::gravar(Gravacao g)
{
    if (g == CancelamentoMesa) {
        // The cancel runs its own transaction.
        CancelamentoPedido c;
        c.idPedido = 1;
        return cancelarPedido(c).estado == ResultadoCancelamento::Cancelado;
    }
    QSqlDatabase db = QSqlDatabase::database();
    if (!db.transaction())
        return false;
    bool ok = false;
    switch (g) {
    case FechamentoMesa:
        ok = QueryUtility::TravarContaMesa(1, 1) == QueryUtility::ContaMesa::Aberta
             && QueryUtility::GravarDispensasMesa(1, 1, 1);
        break;
    case VendaCashback:
        ok = QueryUtility::GastarCashback(QStringLiteral("30"), {40}, QStringLiteral("1"), 3.0, 3.0)
                 == QueryUtility::GastoCashback::Gasto
             && QueryUtility::InsertCashback(902, 0.3, {40}, QStringLiteral("1"));
        break;
    case PagamentoGarcom: {
        QuemPagou antes;
        ok = QueryUtility::inserirPagtoUnico(7, 3, QStringLiteral("caio"), 20.0, 0, &antes) != 0;
        break;
    }
    case CancelamentoMesa:
        break;
    }
    if (ok && db.commit())
        return true;
    db.rollback();
    return false;
}

bool TstSessaoAbandonada::travarDeOutra(Gravacao g)
{
    static const char *const travas[] = {
        "select status from pedido where id_pedido=1 for update",
        "select valor from cashback where idCashback=1 for update",
        "select id_usuario from usuario where id_usuario=7 for update",
        "select fechamento_mesa from mesa where id_mesa=1 for update",
    };
    QSqlDatabase outra = QSqlDatabase::database(m_outra);
    QSqlQuery q(outra);
    if (!q.exec(QStringLiteral("set session innodb_lock_wait_timeout=%1").arg(kProximaMs / 1000))
        || !outra.transaction())
        return false;
    const bool ok = q.exec(QString::fromLatin1(travas[g]));
    if (!ok)
        qWarning() << "segunda conexão:" << q.lastError().text();
    outra.rollback();
    return ok;
}

bool TstSessaoAbandonada::sessaoNoServidor(qlonglong sessao)
{
    QSqlQuery q(QSqlDatabase::database(m_outra));
    return !q.exec(QStringLiteral("select count(*) from information_schema.processlist where id=%1")
                       .arg(sessao))
           || !q.next() || q.value(0).toInt() != 0;
}

qlonglong TstSessaoAbandonada::sessaoDaEstacao()
{
    QSqlQuery q;
    return q.exec(QStringLiteral("select connection_id()")) && q.next() ? q.value(0).toLongLong()
                                                                       : 0;
}

void TstSessaoAbandonada::escritaPerdida_data()
{
    QTest::addColumn<int>("gravacao");
    QTest::addColumn<QByteArray>("escrita");   // the write whose flow is lost
    QTest::addColumn<QString>("feito");        // what the save leaves once made

    QTest::newRow("fechamento da mesa")
        << int(FechamentoMesa) << QByteArray("update mesa set taxaservico")
        << "select concat_ws('|', taxaservico, couvert) from mesa where id_mesa=1";
    QTest::newRow("venda com cashback")
        << int(VendaCashback) << QByteArray("INSERT INTO cashback")
        << "select concat_ws('|', (select dataUso<>0 from cashback where idCashback=1),"
           " (select count(*) from cashback where idPedido=902))";
    QTest::newRow("pagamento do garçom")
        << int(PagamentoGarcom) << QByteArray("insert into pagtoentregador")
        << "select concat_ws('|', count(*), cast(sum(valor) as decimal(10, 2))) from pagtoentregador";
    QTest::newRow("cancelamento de mesa aberta")
        << int(CancelamentoMesa) << QByteArray("insert into mesa (num_mesa, abertura_mesa, fechamento_mesa")
        << "select concat_ws('|', (select status from pedido where id_pedido=1), (select count(*)"
           " from mesa where num_mesa=12 and fechamento_mesa=0))";
}

void TstSessaoAbandonada::escritaPerdida()
{
    QFETCH(int, gravacao);
    QFETCH(QByteArray, escrita);
    QFETCH(QString, feito);
    const Gravacao g = Gravacao(gravacao);
    const QString antes = m_db->valor(feito).toString();

    const qlonglong sessao = sessaoDaEstacao();
    QVERIFY(sessao > 0);
    const int perdas = m_rele->perdas();
    m_rele->perderAoVer(escrita);
    QElapsedTimer relogio;
    relogio.start();
    QVERIFY(!gravar(g));
    qInfo() << "desistiu em" << relogio.elapsed() << "ms";
    QCOMPARE(m_rele->perdas(), perdas + 1);
    QVERIFY(Conexao::transacaoPerdida());
    // Nothing held by this station: no word of it.
    QVERIFY2(!Conexao::mensagemFalhaGravacao().contains(QStringLiteral("desta estação")),
             qPrintable(Conexao::mensagemFalhaGravacao()));

    // Another station first, then this one.
    relogio.restart();
    QVERIFY(travarDeOutra(g));
    QVERIFY2(relogio.elapsed() < kProximaMs, qPrintable(QString::number(relogio.elapsed())));
    QVERIFY2(gravar(g), qPrintable(Conexao::mensagemFalhaGravacao()));
    QVERIFY2(relogio.elapsed() < kProximaMs, qPrintable(QString::number(relogio.elapsed())));
    QVERIFY(m_db->valor(feito).toString() != antes);
    // Made once: the lost write never landed.
    if (g == PagamentoGarcom)
        QCOMPARE(m_db->valor(feito).toString(), QStringLiteral("1|20.00"));
    if (g == CancelamentoMesa)
        QCOMPARE(m_db->valor(feito).toString(), QStringLiteral("32|1"));
    QVERIFY(!sessaoNoServidor(sessao));
    QVERIFY(!Conexao::sessaoPresa());
}

// The cable out in the middle of the closing's write: the station gives up,
// cannot end its session and says that the bill is held by its own
// interrupted save, for a minute at most; back, the bill is free within
// seconds.
void TstSessaoAbandonada::servidorInalcancavel()
{
    const qlonglong sessao = sessaoDaEstacao();
    QVERIFY(sessao > 0);
    QSqlDatabase db = QSqlDatabase::database();
    QVERIFY(db.transaction());
    QCOMPARE(int(QueryUtility::TravarContaMesa(1, 1)), int(QueryUtility::ContaMesa::Aberta));
    m_rele->tirarCabo();
    QVERIFY(!QueryUtility::GravarDispensasMesa(1, 1, 1));
    db.rollback();
    QVERIFY(!Conexao::responde());
    int restante = 0;
    QVERIFY(Conexao::sessaoPresa(&restante));
    // The server ends its idle transaction by itself within a minute.
    QVERIFY2(restante > 30 && restante <= 60, qPrintable(QString::number(restante)));
    const QString texto = Conexao::mensagemFalhaGravacao();
    QVERIFY2(texto.contains(QStringLiteral("gravação interrompida desta estação"))
                 && texto.contains(QRegularExpression(
                     QStringLiteral("assim que responder de novo, ou em até [1-6]?[0-9] segundos")))
                 && !texto.contains(QStringLiteral("outra estação")),
             qPrintable(texto));

    m_rele->reporCabo();
    QTRY_VERIFY_WITH_TIMEOUT(Conexao::responde(), kVoltaMs);
    QElapsedTimer relogio;
    relogio.start();
    QVERIFY(travarDeOutra(FechamentoMesa));
    QVERIFY2(gravar(FechamentoMesa), qPrintable(Conexao::mensagemFalhaGravacao()));
    QVERIFY2(relogio.elapsed() < kProximaMs, qPrintable(QString::number(relogio.elapsed())));
    QTRY_VERIFY_WITH_TIMEOUT(!Conexao::sessaoPresa(), kProximaMs);
    QVERIFY(!sessaoNoServidor(sessao));
}

void TstSessaoAbandonada::encerradaSemTravas_data()
{
    QTest::addColumn<bool>("morta");   // already killed when it is ended
    QTest::addColumn<int>("resultado");
    QTest::newRow("ociosa") << false << int(SessaoAbandonada::Encerrada);
    QTest::newRow("já morta") << true << int(SessaoAbandonada::Ausente);
}

// A session of the station's, idle inside a transaction that holds the bill
// of table 12, ended from another session (or found killed a moment before):
// once the station is told it is over, the bill is free to a read that does
// not wait, and nothing of its work is left. The server undoes a killed
// session's work after KILL returns: a few rounds show it.
void TstSessaoAbandonada::encerradaSemTravas()
{
    QFETCH(bool, morta);
    QFETCH(int, resultado);
    QSqlDatabase outra = QSqlDatabase::database(m_outra);
    for (int i = 0; i < 8; ++i) {
        const QString nome = m_db->abrirOutraConexao(QStringLiteral("abandonada"));
        QVERIFY(!nome.isEmpty());
        {
            QSqlDatabase db = QSqlDatabase::database(nome);
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("select connection_id()")) && q.next());
            const IdentidadeSessao sessao = SessaoAbandonada::ler(db, q.value(0).toULongLong());
            QVERIFY(sessao.completa());
            QVERIFY(db.transaction());
            QVERIFY(q.exec(QStringLiteral("update pedido set total=total+1 where id_pedido=1")));
            QSqlQuery k(outra);
            // The client has its answer a moment before the server lists the
            // session idle: only an idle one is ended.
            const auto comando = [&] {
                QSqlQuery c(outra);
                c.exec(QStringLiteral("select command from information_schema.processlist where id=%1")
                           .arg(sessao.id));
                return c.next() ? c.value(0).toString() : QString();
            };
            QTRY_COMPARE(comando(), QStringLiteral("Sleep"));
            if (morta)
                QVERIFY(k.exec(QStringLiteral("kill connection %1").arg(sessao.id)));
            QCOMPARE(int(SessaoAbandonada::encerrar(outra, sessao)), resultado);
            QVERIFY2(k.exec(QStringLiteral("select total from pedido where id_pedido=1"
                                           " lock in share mode nowait")),
                     qPrintable(k.lastError().text()));
            QVERIFY(k.next());
            QCOMPARE(k.value(0).toInt(), 100);
            QVERIFY(!sessaoNoServidor(sessao.id));
        }
        QSqlDatabase::removeDatabase(nome);
    }
}

QTEST_MAIN(TstSessaoAbandonada)
#include "tst_sessaoabandonada.moc"
