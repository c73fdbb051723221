// The sales screen of a station whose database server's PC vanished (switched
// off, cable gone: nothing refused, nothing answered), through the tests'
// relay: the panel's alarm turns red within seconds and the window never
// stalls while the server is away; it turns green when the server is back.
// A sale saved while a backup holds the order table locked gives up after
// the lock limit, says why, and keeps the cart.

#include "data/conexao.h"
#include "data/reconexao.h"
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

#include <memory>

namespace {

const QDateTime kAgora(QDate(2026, 3, 10), QTime(20, 0));
const QString kOk = QStringLiteral("Banco de Dados Ok");
const QString kSem = QStringLiteral("Sem conexão com o Banco de Dados!!!");
const int kAlarmeMs = 8000;
const int kVoltaMs = 15000;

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
    v->timer.stop();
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
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    QElapsedTimer relogio;
    relogio.start();
    QTest::mouseClick(filho<QPushButton>(v.get(), "pushButton_finalizarcompra_2"), Qt::LeftButton);
    QVERIFY2(driver.aguardar(20000), qPrintable(driver.relatorio()));
    const qint64 ms = relogio.elapsed();
    QVERIFY(QSqlQuery(db).exec(QStringLiteral("unlock tables")));
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QVERIFY2(ms < 15000, qPrintable(QString::number(ms)));
    QCOMPARE(driver.registros().last().titulo, QStringLiteral("Vendas"));
    QCOMPARE(driver.registros().last().texto,
             QStringLiteral("Outra estação está usando os mesmos dados e o banco de dados não os "
                            "liberou a tempo (tempo de espera de bloqueio esgotado). A operação "
                            "não foi gravada: tente de novo."));
    QCOMPARE(m_db->contar("pedido"), 0);
    QCOMPARE(m_db->contar("cart"), 1);
}

QTEST_MAIN(TstVendaServidorSumido)
#include "tst_vendaservidorsumido.moc"
