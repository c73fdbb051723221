// The sales screen of a station whose database server's PC vanished (switched
// off, cable gone: nothing refused, nothing answered), through the tests'
// relay: the panel's alarm turns red within seconds and the window never
// stalls while the server is away; it turns green when the server is back.
// A backup holding the order table locked stalls neither the idle screen nor
// the print queue's reads; a sale saved meanwhile gives up within seconds,
// says why, and keeps the cart. A link that comes and goes never holds the
// window for long, and a server that blocks the station says so in red.

#include "core/globais.h"
#include "data/conexao.h"
#include "data/reconexao.h"
#include "printing/gerenciadorimpressao.h"
#include "sales/venda.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/releservidor.h"
#include "support/testdatabase.h"
#include "support/vendateste.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <memory>
#include <thread>

namespace {

const QDateTime kAgora(QDate(2026, 3, 10), QTime(20, 0));
const QString kOk = QStringLiteral("Banco de Dados Ok");
const QString kSem = QStringLiteral("Sem conexão com o Banco de Dados!!!");
const int kAlarmeMs = 8000;
const int kVoltaMs = 15000;
// How long the backup holds its lock while the screen idles: a handful of
// the print queue's ticks, enough to show any wait on it.
const int kBloqueioMs = 8000;

// The print queue read every 2 s on the window's thread, as on a cashier
// station with a printer.
class FilaNoTimer
{
public:
    FilaNoTimer()
    {
        gTemImpressora = true;
        m_timer.setInterval(2000);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { m_gerenciador.mgrPrinters(); });
        m_timer.start();
    }
    ~FilaNoTimer() { gTemImpressora = m_antes; }

private:
    bool m_antes = gTemImpressora;
    GerenciadorImpressao m_gerenciador;
    QTimer m_timer;
};

// The longest the event loop went without running a short timer.
class MedidorPausas
{
public:
    MedidorPausas()
    {
        m_tique.setInterval(20);
        QObject::connect(&m_tique, &QTimer::timeout, [this] {
            m_maior = qMax(m_maior, m_passo.restart());
        });
        m_passo.start();
        m_tique.start();
    }
    qint64 maior() const { return m_maior; }

private:
    QTimer m_tique;
    QElapsedTimer m_passo;
    qint64 m_maior = 0;
};

} // namespace

class TstVendaServidorSumido : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void alarmeSemTravar();
    void vendaComTabelaBloqueada();
    void linkOscilante_data();
    void linkOscilante();
    void estacaoBloqueada();

private:
    std::unique_ptr<ReleServidor> m_rele;
    FixtureVenda m_venda;
    TestDatabase *m_db = nullptr;
};

void TstVendaServidorSumido::initTestCase()
{
    QString erro;
    QVERIFY2(m_venda.iniciar(true, &erro), qPrintable(erro));
    m_db = m_venda.db();
    m_rele.reset(new ReleServidor);
    QVERIFY(m_rele->ok());
    QVERIFY2(Conexao::abrirPadrao(m_rele->parametros(m_db->parametros()), &erro), qPrintable(erro));
}

void TstVendaServidorSumido::cleanupTestCase()
{
    Conexao::abrirPadrao(m_db->parametros());
}

void TstVendaServidorSumido::init()
{
    QTRY_VERIFY_WITH_TIMEOUT(Conexao::responde(), kVoltaMs);
    QTRY_VERIFY_WITH_TIMEOUT(m_db->exec(QStringLiteral("delete from cart")), kVoltaMs);
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("delete from fechamentocaixa"), QStringLiteral("delete from caixa"),
        QStringLiteral("delete from formapagto"), QStringLiteral("delete from pedido_detalhe"),
        QStringLiteral("delete from pedido"),
        QStringLiteral("insert into caixa (id_usuario, data, valor_abertura) values (3, 0, 100)"),
        QStringLiteral("insert into fechamentocaixa (id_usuario, horario, hor_abertura, "
                       "total_dinheiro) values (3, %1, %1, 25)")
            .arg(kAgora.toSecsSinceEpoch() - 3600)}));
    m_venda.sessao(kAgora);
}

void TstVendaServidorSumido::cleanup()
{
    m_rele->religar();
    m_venda.limpar();
}

// The screen idle on its panel, its timers running.
void TstVendaServidorSumido::alarmeSemTravar()
{
    ModalDriver driver;
    auto v = m_venda.tela();
    auto *alarme = filho<QLabel>(v.get(), "label_bancodados");
    QTRY_COMPARE(alarme->text(), kOk);

    m_rele->desligar();
    QElapsedTimer relogio;
    relogio.start();
    QTRY_COMPARE_WITH_TIMEOUT(alarme->text(), kSem, kAlarmeMs);
    qInfo() << "alarme em" << relogio.elapsed() << "ms";

    {
        MedidorPausas pausas;
        // The span watched, not a wait for something.
        QTest::qWait(20000);
        qInfo() << "maior pausa" << pausas.maior() << "ms";
        QVERIFY2(pausas.maior() < 1000, qPrintable(QString::number(pausas.maior())));
    }
    QCOMPARE(alarme->text(), kSem);
    relogio.restart();
    QSqlQuery q;
    QVERIFY(!q.exec(QStringLiteral("select count(*) from cart")));
    QVERIFY(relogio.elapsed() < 2000);
    QCOMPARE(q.lastError().text(), DriverReconexao::erroPerda().text());

    m_rele->religar();
    relogio.restart();
    QTRY_COMPARE_WITH_TIMEOUT(alarme->text(), kOk, kVoltaMs);
    qInfo() << "verde em" << relogio.elapsed() << "ms";
    QVERIFY2(q.exec(QStringLiteral("select count(*) from cart")), qPrintable(q.lastError().text()));
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
}

void TstVendaServidorSumido::vendaComTabelaBloqueada()
{
    auto v = m_venda.tela();
    QVERIFY(m_db->exec("insert into cart (id_usuario, id_cardapio, qde, obs, hora, preco, "
                       "hostname, vendafrac) values (3, 5, 2, '', 1000, 6, 'caixa-1', 1)"));
    v->carregarCarrinho();
    Venda::ResultadoFechamento dinheiro;
    dinheiro.contaFechada = true;
    dinheiro.modoPagto = 1;
    v->fechamento = dinheiro;

    const QString backup = m_db->abrirOutraConexao(QStringLiteral("backup"));
    QSqlDatabase db = QSqlDatabase::database(backup);
    QVERIFY(QSqlQuery(db).exec(QStringLiteral("lock tables pedido write")));
    {
        FilaNoTimer fila;
        MedidorPausas pausas;
        QTest::qWait(kBloqueioMs);   // the span watched
        qInfo() << "maior pausa com a tabela bloqueada" << pausas.maior() << "ms";
        QVERIFY2(pausas.maior() < 1000, qPrintable(QString::number(pausas.maior())));
    }
    QCOMPARE(filho<QLabel>(v.get(), "label_bancodados")->text(), kOk);
    v->timer.stop();
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    QElapsedTimer relogio;
    relogio.start();
    QTest::mouseClick(filho<QPushButton>(v.get(), "pushButton_finalizarcompra_2"), Qt::LeftButton);
    QVERIFY2(driver.aguardar(20000), qPrintable(driver.relatorio()));
    const qint64 ms = relogio.elapsed();
    QVERIFY(QSqlQuery(db).exec(QStringLiteral("unlock tables")));
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QVERIFY2(ms < 5000, qPrintable(QString::number(ms)));
    QCOMPARE(driver.registros().last().titulo, QStringLiteral("Vendas"));
    QCOMPARE(driver.registros().last().texto,
             QStringLiteral("Outra estação está usando os mesmos dados e o banco de dados não os "
                            "liberou a tempo (tempo de espera de bloqueio esgotado). A operação "
                            "não foi gravada: tente de novo."));
    QCOMPARE(m_db->contar("pedido"), 0);
    QCOMPARE(m_db->contar("cart"), 1);
}

void TstVendaServidorSumido::linkOscilante_data()
{
    QTest::addColumn<bool>("cabo");
    // Bytes held while out and delivered after, as TCP does over a cable
    // that comes back; or swallowed, every connection reset at each return.
    QTest::newRow("cabo") << true;
    QTest::newRow("engolido") << false;
}

// The link goes and comes (6 s out, 0.8 s back, five times) while the screen
// idles and the print queue ticks: whatever the moment the link goes, the
// window waits at most a moment (a statement in flight until the checker
// finds the server gone, a reopen within its short connect limit).
void TstVendaServidorSumido::linkOscilante()
{
    QFETCH(bool, cabo);
    ModalDriver driver;
    auto v = m_venda.tela();
    FilaNoTimer fila;
    ReleServidor *rele = m_rele.get();
    std::atomic<bool> fim{false};
    std::thread link([rele, cabo, &fim] {
        for (int i = 0; i < 5; ++i) {
            if (cabo)
                rele->tirarCabo();
            else
                rele->desligar();
            std::this_thread::sleep_for(std::chrono::milliseconds(6000));
            if (cabo)
                rele->reporCabo();
            else
                rele->religar();
            std::this_thread::sleep_for(std::chrono::milliseconds(800));
        }
        fim = true;
    });
    qint64 maior = 0;
    {
        MedidorPausas pausas;
        // The flapping's span, watched.
        const bool acabou = QTest::qWaitFor([&] { return fim.load(); }, 60000);
        Q_UNUSED(acabou);   // checked below, once the thread is joined
        maior = pausas.maior();
    }
    link.join();
    qInfo() << "maior pausa com o link oscilando" << maior << "ms";
    QVERIFY(fim.load());
    QVERIFY2(maior < 3000, qPrintable(QString::number(maior)));

    auto *alarme = filho<QLabel>(v.get(), "label_bancodados");
    QTRY_COMPARE_WITH_TIMEOUT(alarme->text(), kOk, kVoltaMs);
    QTRY_VERIFY_WITH_TIMEOUT(QSqlQuery().exec(QStringLiteral("select count(*) from cart")), kVoltaMs);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
}

// The server blocked this station after many broken connections: the panel's
// alarm is red and says what to do, until the server lets it in again.
void TstVendaServidorSumido::estacaoBloqueada()
{
    ModalDriver driver;
    auto v = m_venda.tela();
    auto *alarme = filho<QLabel>(v.get(), "label_bancodados");
    QTRY_COMPARE(alarme->text(), kOk);
    m_rele->recusarComErro(1129, QStringLiteral("Host '127.0.0.1' is blocked because of many "
                                                "connection errors"));
    QTRY_COMPARE_WITH_TIMEOUT(
        alarme->text(),
        QStringLiteral("Banco de Dados bloqueou esta estação (FLUSH HOSTS no servidor)!!!"), kAlarmeMs);
    QVERIFY(alarme->styleSheet().contains(QLatin1String("red")));
    QVERIFY(!filho<QLabel>(v.get(), "label_bancodados_2")->isHidden());

    m_rele->religar();
    QTRY_COMPARE_WITH_TIMEOUT(alarme->text(), kOk, kVoltaMs);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
}

QTEST_MAIN(TstVendaServidorSumido)
#include "tst_vendaservidorsumido.moc"
