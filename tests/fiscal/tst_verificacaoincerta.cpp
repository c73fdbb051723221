// Checking a sale whose commit's answer was lost, through the tests' relay:
// the check never waits on the window's thread (a row another session still
// holds is "not known yet"), the station's own abandoned session is ended on
// the server so that the answer comes at once instead of after the server's
// idle limit, and a commit whose answer is lost on the station's connection
// alone (the server answering everyone else) ends within seconds as unknown.

#include "core/globais.h"
#include "data/conexao.h"
#include "fiscal/conclusaovenda.h"
#include "support/releservidor.h"
#include "support/testdatabase.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

const int kVoltaMs = 15000;
// A lost answer ends within this, as an unknown outcome.
const int kFimMs = 5000;

// How long the window's thread stood still while it lives: a 20 ms timer,
// each gap past a beat counted as time the thread was held.
class Pulso
{
public:
    Pulso()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 agora = m_relogio.elapsed();
            const qint64 intervalo = agora - m_ultimo;
            m_ultimo = agora;
            m_maior = qMax(m_maior, intervalo);
            if (intervalo > 3 * kBatidaMs)
                m_parado += intervalo - kBatidaMs;
        });
        m_relogio.start();
        m_timer.start(kBatidaMs);
    }
    qint64 maior() const { return m_maior; }
    qint64 parado() const { return m_parado; }

private:
    static const int kBatidaMs = 20;
    QTimer m_timer;
    QElapsedTimer m_relogio;
    qint64 m_ultimo = 0;
    qint64 m_maior = 0;
    qint64 m_parado = 0;
};

} // namespace

class TstVerificacaoIncerta : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void linhaPresaNaoEspera_data();
    void linhaPresaNaoEspera();
    void sessaoAbandonadaEncerrada();
    void respostaPerdidaNoCommit();

private:
    // A sale's own write inside a new transaction on the station's connection.
    int iniciarVenda();
    int contarDireto(const QString &tabela);

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<ReleServidor> m_rele;
    QString m_outra;
};

void TstVerificacaoIncerta::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    gHostName = QStringLiteral("caixa-1");
    m_outra = m_db->abrirOutraConexao(QStringLiteral("outra"));
    QVERIFY(!m_outra.isEmpty());
    m_rele.reset(new ReleServidor);
    QVERIFY(m_rele->ok());
    QString erro;
    QVERIFY2(Conexao::abrirPadrao(m_rele->parametros(m_db->parametros()), &erro), qPrintable(erro));
}

void TstVerificacaoIncerta::cleanupTestCase()
{
    Conexao::abrirPadrao(m_db->parametros());
    m_rele.reset();
}

void TstVerificacaoIncerta::init()
{
    QTRY_VERIFY_WITH_TIMEOUT(Conexao::responde(), kVoltaMs);
    QVERIFY(m_db->exec(QStringList{"delete from pedido", "delete from gravacao_venda"}));
}

void TstVerificacaoIncerta::cleanup()
{
    QSqlDatabase outra = QSqlDatabase::database(m_outra);
    outra.rollback();
    QSqlQuery(outra).exec(QStringLiteral("unlock tables"));
    m_rele->religar();
}

int TstVerificacaoIncerta::iniciarVenda()
{
    if (!QSqlDatabase::database().transaction())
        return 0;
    if (!m_db->exec(QStringLiteral("insert into pedido (total, horario) values (12, 1)")))
        return 0;
    return m_db->valor("select max(id_pedido) from pedido").toInt();
}

int TstVerificacaoIncerta::contarDireto(const QString &tabela)
{
    QSqlQuery q(QSqlDatabase::database(m_outra));
    if (!q.exec(QStringLiteral("select count(*) from ") + tabela) || !q.next())
        return -1;
    return q.value(0).toInt();
}

void TstVerificacaoIncerta::linhaPresaNaoEspera_data()
{
    QTest::addColumn<bool>("tabela");   // a backup's LOCK TABLES rather than the row
    QTest::addColumn<bool>("gravar");   // the holder commits its row
    QTest::addColumn<int>("depois");
    QTest::newRow("linha, depois gravada") << false << true << int(ConclusaoVenda::Salva);
    QTest::newRow("linha, depois desfeita") << false << false << int(ConclusaoVenda::NaoSalva);
    QTest::newRow("tabela de um backup") << true << false << int(ConclusaoVenda::NaoSalva);
}

// Another session holds the attempt's row (its transaction still open, as the
// sale's own session whose COMMIT never arrived) or the whole table: every
// check of the screen's timer answers "not known yet" at once, the window
// going on meanwhile; the holder done, the next check tells.
void TstVerificacaoIncerta::linhaPresaNaoEspera()
{
    QFETCH(bool, tabela);
    QFETCH(bool, gravar);
    ConclusaoVenda conclusao;
    QSqlDatabase outra = QSqlDatabase::database(m_outra);
    QSqlQuery segura(outra);
    if (tabela) {
        QVERIFY(segura.exec(QStringLiteral("lock tables gravacao_venda write")));
    } else {
        QVERIFY(outra.transaction());
        QVERIFY(segura.exec(QStringLiteral("insert into gravacao_venda (chave, id_pedido) "
                                           "values ('%1', 7)")
                                .arg(conclusao.chave())));
    }

    QList<int> respostas;
    QTimer verificacao;
    QObject::connect(&verificacao, &QTimer::timeout,
                     [&] { respostas << int(conclusao.verificar()); });
    Pulso pulso;
    verificacao.start(1000);
    QTest::qWait(8000);   // the span watched: eight of the screen's checks
    verificacao.stop();
    qInfo() << "maior intervalo" << pulso.maior() << "ms, parado" << pulso.parado() << "ms";
    QVERIFY2(respostas.size() >= 7, qPrintable(QString::number(respostas.size())));
    QCOMPARE(respostas.count(int(ConclusaoVenda::SemResposta)), respostas.size());
    QVERIFY2(pulso.parado() < 2000, qPrintable(QString::number(pulso.parado())));
    QVERIFY2(pulso.maior() < 500, qPrintable(QString::number(pulso.maior())));

    if (tabela)
        QVERIFY(segura.exec(QStringLiteral("unlock tables")));
    else
        QVERIFY(gravar ? outra.commit() : outra.rollback());
    QTEST(int(conclusao.verificar()), "depois");
}

// The COMMIT is lost on the way with everything after it on that connection
// (a router that drops the flow): the server never hears of it, and the
// sale's session stays there, idle, its transaction open. The station ends
// the wait within seconds as unknown, ends that session on the server and
// then knows: not saved, nothing of the sale kept, no session left behind.
void TstVerificacaoIncerta::sessaoAbandonadaEncerrada()
{
    QSqlQuery id;
    QVERIFY(id.exec(QStringLiteral("select connection_id()")) && id.next());
    const qlonglong sessao = id.value(0).toLongLong();
    const int idPedido = iniciarVenda();
    QVERIFY(idPedido > 0);
    m_rele->perderAoVer("COMMIT");

    ConclusaoVenda conclusao;
    QElapsedTimer relogio;
    relogio.start();
    const ConclusaoVenda::Resultado resultado = conclusao.concluir(idPedido, {});
    const qint64 ms = relogio.elapsed();
    qInfo() << "concluída em" << ms << "ms:" << resultado;
    QCOMPARE(m_rele->perdas(), 1);
    QVERIFY2(ms < kFimMs, qPrintable(QString::number(ms)));
    QVERIFY(Conexao::commitIncerto());
    QCOMPARE(Conexao::sessaoCommitIncerto(), qulonglong(sessao));
    QVERIFY(Conexao::responde());
    QVERIFY(resultado != ConclusaoVenda::Gravada);

    // Final at the next ask at most, not after the server's idle limit.
    relogio.restart();
    ConclusaoVenda::Verificacao verificacao = ConclusaoVenda::SemResposta;
    QTRY_VERIFY_WITH_TIMEOUT((verificacao = conclusao.verificar()) != ConclusaoVenda::SemResposta,
                             3000);
    QCOMPARE(verificacao, ConclusaoVenda::NaoSalva);
    QCOMPARE(contarDireto(QStringLiteral("pedido")), 0);
    QCOMPARE(contarDireto(QStringLiteral("gravacao_venda")), 0);
    QCOMPARE(contarDireto(QStringLiteral("information_schema.processlist where id=%1").arg(sessao)),
             0);
}

// Only the station's connection loses the COMMIT's answer (held 15 s), the
// server answering the checker throughout: the save ends within seconds as
// unknown, the alarm never red, and is then found saved.
void TstVerificacaoIncerta::respostaPerdidaNoCommit()
{
    const int idPedido = iniciarVenda();
    QVERIFY(idPedido > 0);
    m_rele->segurarAoVer("COMMIT", 15000, false);

    ConclusaoVenda conclusao;
    QElapsedTimer relogio;
    relogio.start();
    const ConclusaoVenda::Resultado resultado = conclusao.concluir(idPedido, {});
    const qint64 ms = relogio.elapsed();
    qInfo() << "concluída em" << ms << "ms:" << resultado;
    QCOMPARE(m_rele->gatilhos(), 1);
    QVERIFY2(ms < kFimMs, qPrintable(QString::number(ms)));
    QVERIFY(Conexao::commitIncerto());
    QVERIFY(Conexao::responde());
    ConclusaoVenda::Verificacao verificacao = ConclusaoVenda::SemResposta;
    if (resultado == ConclusaoVenda::Gravada)
        verificacao = ConclusaoVenda::Salva;
    else
        QTRY_VERIFY_WITH_TIMEOUT((verificacao = conclusao.verificar()) != ConclusaoVenda::SemResposta,
                                 3000);
    QCOMPARE(verificacao, ConclusaoVenda::Salva);
    QCOMPARE(contarDireto(QStringLiteral("pedido")), 1);
    QCOMPARE(contarDireto(QStringLiteral("gravacao_venda where id_pedido=%1").arg(idPedido)), 1);
}

QTEST_MAIN(TstVerificacaoIncerta)
#include "tst_verificacaoincerta.moc"
