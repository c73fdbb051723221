#include "app/estadoprincipal.h"
#include "app/principal.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "stock/consumoestoque.h"
#include "data/configtags.h"
#include "data/queryutility_config.h"
#include "support/estacaoteste.h"
#include "support/estoquefixture.h"
#include "support/linhasconsulta.h"
#include "support/modaldriver.h"
#include "support/releservidor.h"
#include "support/servidorhttp.h"
#include "support/servidortelegram.h"
#include "support/testdatabase.h"
#include "support/usuariosfixture.h"

#include <QJsonObject>
#include <QSqlDatabase>
#include <QTimer>
#include <QTest>

#include <memory>

namespace {

const QString kCaixa = QStringLiteral("caixa-diario");
const QString kOutroCaixa = QStringLiteral("caixa-diario-2");
// A few seconds before midnight.
const QDateTime kNoite(QDate(2025, 3, 10), QTime(23, 59, 40));

} // namespace

// The store's daily jobs on the cashier's tasks tick: the low-stock alert to
// the managers and the consumption log, once a day for the whole store.
// Store: flour (stock row 2, category Insumos) below its optimum; the large
// calabresa (entry 1, stock 10) takes 0.2 of grated mozzarella (stock 5).
class TstPrincipalTarefasDiarias : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void alertaUmaVezPorDia();
    void alertaSoLigado_data();
    void alertaSoLigado();
    void alertaQueFalhaTentaDeNovo();
    void alertaRecusadaParaUmGerente_data();
    void alertaRecusadaParaUmGerente();
    void tickDentroDoEnvio_data();
    void tickDentroDoEnvio();
    void consumoUmaVezPorLinha();
    void consumoUmLotePorTick();
    void consumoForaDaJanela();
    void consumoServidorSomeNoLote_data();
    void consumoServidorSomeNoLote();
    void soParaOCaixa();

private:
    // The cashier's main window on `estacao`, its timers stopped, with a bot.
    std::unique_ptr<Principal> caixa(const QString &estacao = kCaixa);
    void venda(int pedido, int status, qint64 hora, int qtde = 1);
    // A tasks tick, then the end of the consumption batch it started.
    static void tick(Principal &p);
    // Order 1 with `linhas` lines of the calabresa, an hour before kNoite.
    void historico(int linhas);
    QStringList alertas();

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<EstacaoTeste> m_estacao;
    std::unique_ptr<ServidorTelegram> m_api;
    std::unique_ptr<ServidorHttp> m_online;
};

void TstPrincipalTarefasDiarias::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    m_estacao.reset(new EstacaoTeste(*m_db, kCaixa));
    QVERIFY(m_estacao->ok());
    m_api.reset(new ServidorTelegram);
    QVERIFY(m_api->ok());
    m_api->definirAmbiente();
}

void TstPrincipalTarefasDiarias::cleanupTestCase()
{
    m_api.reset();
    m_estacao.reset();
    m_db.reset();
}

void TstPrincipalTarefasDiarias::init()
{
    QString erro;
    QVERIFY2(carregarReceitaCalabresa(&erro), qPrintable(erro));
    QVERIFY2(carregarUsuariosFicticios(&erro), qPrintable(erro));
    QVERIFY(m_db->exec(QStringList{
        // The jobs' rows stay, as the schema made them.
        "delete from config where tag not in (77, 78, 79, 80)", "update config set valor=''",
        "delete from pedido", "delete from pedido_detalhe",
        "delete from relatorio_itens", "delete from relatorio_ingredientes",
        "insert into config (tag, valor) values (31, '2'), (32, '4'), (40, '9')"}));
    Estacao::definirNomeHost(kCaixa);
    Relogio::fixar(kNoite);
    gIdUsuario = 3;
    gPedirUsuario = false;
    gTipoUsuario = 4;
    gIdPizzaria = 0;
    gPrimeiroSpooler = false;
    gTokenTelegram.clear();
    m_api->limpar();
    // The online service answers nothing useful: its work is tested apart.
    m_online.reset(new ServidorHttp);
    QVERIFY(m_online->ok());
    qputenv("PDV_ONLINE_URL", m_online->url().toUtf8());
}

void TstPrincipalTarefasDiarias::cleanup()
{
    qunsetenv("PDV_ONLINE_URL");
    m_online.reset();
    Relogio::liberar();
    gTipoUsuario = 1;
    gTokenTelegram.clear();
}

std::unique_ptr<Principal> TstPrincipalTarefasDiarias::caixa(const QString &estacao)
{
    Estacao::definirNomeHost(estacao);
    ModalDriver driver;
    std::unique_ptr<Principal> p(new Principal);
    EstadoPrincipal(*p).timerSpooler().stop();
    EstadoPrincipal(*p).timerTarefas().stop();
    EstadoPrincipal(*p).timerTx().stop();
    [&] { QVERIFY2(driver.ok(), qPrintable(driver.relatorio())); }();
    // The start-up reads the store's token from its row (none here).
    gTokenTelegram = QStringLiteral("tok");
    EstadoPrincipal(*p).criarBot();
    return p;
}

void TstPrincipalTarefasDiarias::venda(int pedido, int status, qint64 hora, int qtde)
{
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into pedido (id_pedido, status, horario) values (%1,%2,%3)")
            .arg(pedido).arg(status).arg(hora),
        QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, fracao, preco)"
                       " values (%1,1,%2,%3,1,45)").arg(pedido).arg(hora).arg(qtde)}));
}

void TstPrincipalTarefasDiarias::tick(Principal &p)
{
    EstadoPrincipal(p).tasksTimeout();
    QTRY_VERIFY_WITH_TIMEOUT(!EstadoPrincipal(p).consumoEmCurso(), 30000);
}

void TstPrincipalTarefasDiarias::historico(int linhas)
{
    const qint64 hora = kNoite.toSecsSinceEpoch() - 3600;
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into pedido (id_pedido, status, horario) values (1, 16, %1)").arg(hora),
        QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, fracao, preco)"
                       " select 1, 1, %1, 1, 1, 45 from seq_1_to_%2").arg(hora).arg(linhas)}));
}

// "chat: first line of the date" of every alert message sent so far.
QStringList TstPrincipalTarefasDiarias::alertas()
{
    QStringList r;
    for (const ServidorTelegram::Mensagem &m : m_api->mensagens())
        r << m.chatId + QLatin1String(": ") + m.texto.section(QLatin1Char('\n'), 1, 1);
    return r;
}

void TstPrincipalTarefasDiarias::alertaUmaVezPorDia()
{
    const QStringList dia10{"111: Data: 10/03/2025", "222: Data: 10/03/2025", "555: Data: 10/03/2025"};
    const QStringList dia11{"111: Data: 11/03/2025", "222: Data: 11/03/2025", "555: Data: 11/03/2025"};
    {
        auto p = caixa();
        // The start-up's tick: the day had not run.
        EstadoPrincipal(*p).tasksTimeout();
        QCOMPARE(alertas(), dia10);
        QVERIFY(m_api->mensagens().first().texto.contains(QStringLiteral("1-Farinha de trigo 24")));
        Relogio::avancar(10);
        EstadoPrincipal(*p).tasksTimeout();
        QCOMPARE(alertas(), dia10);
    }
    {
        // A restart, then a second cashier station: the day already ran.
        auto p = caixa();
        EstadoPrincipal(*p).tasksTimeout();
        auto outro = caixa(kOutroCaixa);
        EstadoPrincipal(*outro).tasksTimeout();
        QCOMPARE(alertas(), dia10);

        // Midnight: the first tick of the new day, on whichever station comes first.
        Relogio::avancar(15);
        EstadoPrincipal(*outro).tasksTimeout();
        EstadoPrincipal(*p).tasksTimeout();
        EstadoPrincipal(*outro).tasksTimeout();
        QCOMPARE(alertas(), dia10 + dia11);
    }
    QCOMPARE(m_db->valor("select valor from config where tag=77").toString(),
             QStringLiteral("2025-03-11"));
}

void TstPrincipalTarefasDiarias::alertaSoLigado_data()
{
    QTest::addColumn<QString>("tag31");
    QTest::addColumn<QString>("tag32");
    QTest::newRow("alerta desligado") << "0" << "4";
    QTest::newRow("sem categoria") << "2" << "0";
    QTest::newRow("sem ajustes") << "" << "";
}

// Off, nothing goes; switched on later that day, that day's alert goes.
void TstPrincipalTarefasDiarias::alertaSoLigado()
{
    QFETCH(QString, tag31);
    QFETCH(QString, tag32);
    QVERIFY(m_db->exec(QStringLiteral("delete from config where tag in (31, 32)")));
    if (!tag31.isEmpty())
        QVERIFY(m_db->exec(QStringLiteral("insert into config (tag, valor) values (31, '%1'), (32, '%2')")
                               .arg(tag31, tag32)));
    auto p = caixa();
    EstadoPrincipal(*p).tasksTimeout();
    Relogio::avancar(5);
    EstadoPrincipal(*p).tasksTimeout();
    QCOMPARE(m_api->requisicoes(QStringLiteral("sendMessage")).size(), 0);

    QueryUtility::GravarConfig(TagConfig::alertaEstoqueTelegram, QStringLiteral("2"));
    QueryUtility::GravarConfig(TagConfig::tipoAlertaEstoque, QStringLiteral("4"));
    EstadoPrincipal(*p).tasksTimeout();
    QCOMPARE(m_api->requisicoes(QStringLiteral("sendMessage")).size(), 3);
}

// Telegram refuses every message: the day is not marked, and the next tick
// sends it once.
void TstPrincipalTarefasDiarias::alertaQueFalhaTentaDeNovo()
{
    for (int i = 0; i < 3; ++i)
        m_api->responder(QStringLiteral("sendMessage"), 502, QByteArray("{\"ok\":false}"));
    auto p = caixa();
    EstadoPrincipal(*p).tasksTimeout();
    QCOMPARE(m_api->requisicoes(QStringLiteral("sendMessage")).size(), 3);
    QCOMPARE(m_db->valor("select valor from config where tag=77").toString(), QString());
    EstadoPrincipal(*p).tasksTimeout();
    QCOMPARE(m_api->requisicoes(QStringLiteral("sendMessage")).size(), 6);
    EstadoPrincipal(*p).tasksTimeout();
    QCOMPARE(m_api->requisicoes(QStringLiteral("sendMessage")).size(), 6);
    QCOMPARE(m_db->valor("select valor from config where tag=77").toString(),
             QStringLiteral("2025-03-10"));
}

void TstPrincipalTarefasDiarias::alertaRecusadaParaUmGerente_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("corpo");
    QTest::newRow("chat recusado") << 400
                                   << QByteArray(R"({"ok":false,"error_code":400,"description":"Bad Request: chat not found"})");
    QTest::newRow("Telegram fora do ar") << 502 << QByteArray("{\"ok\":false}");
}

// Bia's chat refuses the day's alert, twice: she gets it on a later tick of
// the day, from whichever station; Ana and Eva never twice; the day is done
// once all three have it.
void TstPrincipalTarefasDiarias::alertaRecusadaParaUmGerente()
{
    QFETCH(int, status);
    QFETCH(QByteArray, corpo);
    const QJsonObject enviada{{QStringLiteral("message_id"), 1}};
    m_api->responderOk(QStringLiteral("sendMessage"), enviada);   // Ana
    m_api->responder(QStringLiteral("sendMessage"), status, corpo);   // Bia
    m_api->responderOk(QStringLiteral("sendMessage"), enviada);   // Eva
    m_api->responder(QStringLiteral("sendMessage"), status, corpo);   // Bia again
    const QString dia = QStringLiteral("select valor from config where tag=77");
    const QString ana = QStringLiteral("111: Data: 10/03/2025");
    const QString bia = QStringLiteral("222: Data: 10/03/2025");
    const QString eva = QStringLiteral("555: Data: 10/03/2025");

    auto p = caixa();
    EstadoPrincipal(*p).tasksTimeout();
    QCOMPARE(alertas(), (QStringList{ana, bia, eva}));
    QVERIFY(m_db->valor(dia).toString() != QLatin1String("2025-03-10"));

    Relogio::avancar(5);
    EstadoPrincipal(*p).tasksTimeout();
    QCOMPARE(alertas(), (QStringList{ana, bia, eva, bia}));
    QVERIFY(m_db->valor(dia).toString() != QLatin1String("2025-03-10"));

    // Another station (or a restart) knows only what the row keeps.
    Relogio::avancar(5);
    auto outro = caixa(kOutroCaixa);
    EstadoPrincipal(*outro).tasksTimeout();
    QCOMPARE(alertas(), (QStringList{ana, bia, eva, bia, bia}));
    QVERIFY(m_api->mensagens().last().texto.contains(QStringLiteral("1-Farinha de trigo 24")));
    QCOMPARE(m_db->valor(dia).toString(), QStringLiteral("2025-03-10"));

    Relogio::avancar(5);
    EstadoPrincipal(*p).tasksTimeout();
    EstadoPrincipal(*outro).tasksTimeout();
    QCOMPARE(alertas().size(), 5);
}

void TstPrincipalTarefasDiarias::tickDentroDoEnvio_data()
{
    QTest::addColumn<bool>("recusada");
    QTest::addColumn<QString>("diaDepois");   // the row after the run
    QTest::newRow("chat recusado") << true << "2025-03-10:1,5";
    QTest::newRow("enviada devagar") << false << "2025-03-10";
}

// The tasks timer fires while Bia's message waits on Telegram: that tick does
// nothing (no second alert, no day taken as done). When her chat refuses it,
// the run leaves the day open with Ana and Eva served, and the next tick of
// this station gives Bia hers.
void TstPrincipalTarefasDiarias::tickDentroDoEnvio()
{
    QFETCH(bool, recusada);
    QFETCH(QString, diaDepois);
    const QString dia = QStringLiteral("select valor from config where tag=77");
    const QString ana = QStringLiteral("111: Data: 10/03/2025");
    const QString bia = QStringLiteral("222: Data: 10/03/2025");
    const QString eva = QStringLiteral("555: Data: 10/03/2025");
    m_api->responderOk(QStringLiteral("sendMessage"), QJsonObject{{QStringLiteral("message_id"), 1}});
    if (recusada)
        m_api->responder(QStringLiteral("sendMessage"), 400,
                         R"({"ok":false,"error_code":400,"description":"Bad Request: chat not found"})", -1);
    else
        m_api->responder(QStringLiteral("sendMessage"), 200, R"({"ok":true,"result":{"message_id":2}})", -1);

    auto p = caixa();
    QTimer &timer = EstadoPrincipal(*p).timerTarefas();
    // Bia's reply is held until the timer has fired inside her send.
    int disparos = 0;
    connect(&timer, &QTimer::timeout, p.get(), [&] {
        if (++disparos == 1)
            m_api->liberar();
    });
    bool iniciado = false;
    m_api->aoReceber([&](const ServidorTelegram::Requisicao &r) {
        if (!iniciado && r.parametros.value(QStringLiteral("chat_id")) == QLatin1String("222")) {
            iniciado = true;
            timer.start(0);
        }
    });
    EstadoPrincipal(*p).tasksTimeout();
    timer.stop();
    m_api->aoReceber({});
    QVERIFY(disparos > 0);
    QCOMPARE(alertas(), (QStringList{ana, bia, eva}));
    QCOMPARE(m_db->valor(dia).toString(), diaDepois);

    Relogio::avancar(5);
    EstadoPrincipal(*p).tasksTimeout();
    Relogio::avancar(5);
    EstadoPrincipal(*p).tasksTimeout();
    QCOMPARE(alertas(), recusada ? (QStringList{ana, bia, eva, bia}) : (QStringList{ana, bia, eva}));
    QCOMPARE(m_db->valor(dia).toString(), QStringLiteral("2025-03-10"));
}

// Each order line once in the log, whatever the restarts and stations, and
// stock as the sales left it.
void TstPrincipalTarefasDiarias::consumoUmaVezPorLinha()
{
    const qint64 noite = kNoite.toSecsSinceEpoch();
    venda(1, 16, noite - 3600);
    venda(2, 32, noite - 1800, 2);   // cancelled after its save
    auto p = caixa();
    tick(*p);
    QCOMPARE(m_db->contar("relatorio_itens"), 2);

    // Sold after the day's run: the next day's run logs it.
    venda(3, 16, noite + 5);
    Relogio::avancar(10);
    tick(*p);
    {
        auto outro = caixa(kOutroCaixa);
        tick(*outro);
    }
    QCOMPARE(m_db->contar("relatorio_itens"), 2);

    Relogio::avancar(15);   // 00:00:05
    p = caixa();
    tick(*p);
    tick(*p);
    QCOMPARE(textosConsulta("select concat_ws(' ', d.id_pedido, r.horaitem - d.hora, r.qtde, r.preco)"
                            " from relatorio_itens r inner join pedido_detalhe d"
                            " on d.id_pedidodetalhe=r.id_pedidodetalhe order by d.id_pedido"),
             (QStringList{"1 0 1.000 45.00", "2 0 2.000 90.00", "3 0 1.000 45.00"}));
    QCOMPARE(textosConsulta("select concat_ws(' ', qtde_item, preco) from relatorio_ingredientes"
                            " order by id_pedidodetalhe"),
             (QStringList{"0.200 3.00", "0.400 6.00", "0.200 3.00"}));
    QCOMPARE(textosConsulta("select concat(id_estoque, '=', quant) from estoque"
                            " where id_estoque in (1, 3) order by id_estoque"),
             (QStringList{"1=10.000", "3=5.000"}));
    QCOMPARE(m_db->valor("select valor from config where tag=78").toString(),
             QStringLiteral("2025-03-11"));
}

// A first run over more lines than a batch: each tick starts one batch, in a
// transaction of its own; the batch of the last lines marks the day.
void TstPrincipalTarefasDiarias::consumoUmLotePorTick()
{
    const int lote = ConsumoEstoque::kLinhasPorLote;
    historico(2 * lote + 1);
    const QString dia = QStringLiteral("select valor from config where tag=78");
    auto p = caixa();
    for (int n = 1; n <= 2; ++n) {
        tick(*p);
        QCOMPARE(m_db->contar("relatorio_itens"), n * lote);
        QCOMPARE(m_db->valor("select @@in_transaction").toInt(), 0);
        QCOMPARE(m_db->valor(dia).toString(), QString());
    }
    tick(*p);
    QCOMPARE(m_db->contar("relatorio_itens"), 2 * lote + 1);
    QCOMPARE(m_db->contar("relatorio_ingredientes"), 2 * lote + 1);
    QCOMPARE(m_db->valor(dia).toString(), QStringLiteral("2025-03-10"));
    tick(*p);
    tick(*p);
    QCOMPARE(m_db->contar("relatorio_itens"), 2 * lote + 1);
}

// The batch runs off the window's thread: held inside its transaction (its
// insert waits on a lock the test holds), the ticks return at once and a sale
// is saved on the window's connection, waiting on nothing the batch holds
// (a wait would run out: the batch keeps its locks until the test lets it
// go). Then every line of the day is logged once; the sale, saved after the
// batch read its lines, goes with the next day's run.
void TstPrincipalTarefasDiarias::consumoForaDaJanela()
{
    historico(10);
    const QString trava = QStringLiteral("'pdv-teste-consumo-%1'").arg(m_db->nome());
    QVERIFY(m_db->exec(QStringLiteral("create trigger segura_consumo before insert on relatorio_itens"
                                      " for each row set @segura = get_lock(%1, 30)").arg(trava)));
    auto p = caixa();
    QCOMPARE(m_db->valor(QStringLiteral("select get_lock(%1, 0)").arg(trava)).toInt(), 1);
    EstadoPrincipal(*p).tasksTimeout();
    QTRY_COMPARE_WITH_TIMEOUT(m_db->valor("select count(*) from information_schema.processlist"
                                          " where state='User lock' and info like '%@segura%' and db=database()").toInt(),
                              1, 10000);
    EstadoPrincipal(*p).tasksTimeout();
    QVERIFY(EstadoPrincipal(*p).consumoEmCurso());

    const qint64 hora = kNoite.toSecsSinceEpoch() - 60;
    QSqlDatabase db = QSqlDatabase::database();
    QVERIFY(db.transaction());
    const bool gravada = m_db->exec(QStringList{
        QStringLiteral("insert into pedido (id_pedido, status, horario) values (2, 1, %1)").arg(hora),
        QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, fracao, preco)"
                       " values (2, 1, %1, 1, 1, 45)").arg(hora),
        "update estoque set quant=quant-1 where id_estoque=1",
        "update estoque set quant=quant-0.2 where id_estoque=3"});
    QVERIFY(gravada && db.commit());
    QVERIFY(EstadoPrincipal(*p).consumoEmCurso());

    QCOMPARE(m_db->valor(QStringLiteral("select release_lock(%1)").arg(trava)).toInt(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(!EstadoPrincipal(*p).consumoEmCurso(), 30000);
    QVERIFY(m_db->exec("drop trigger segura_consumo"));
    tick(*p);
    const QString porPedido = QStringLiteral(
        "select concat(d.id_pedido, ':', count(*), ':', count(distinct r.id_pedidodetalhe)) from relatorio_itens r"
        " inner join pedido_detalhe d on d.id_pedidodetalhe=r.id_pedidodetalhe group by d.id_pedido"
        " order by d.id_pedido");
    QCOMPARE(textosConsulta(porPedido), (QStringList{"1:10:10"}));
    QCOMPARE(m_db->contar("relatorio_itens"), 10);
    QCOMPARE(m_db->contar("relatorio_ingredientes"), 10);
    QCOMPARE(m_db->valor("select valor from config where tag=78").toString(), QStringLiteral("2025-03-10"));

    Relogio::avancar(25);
    tick(*p);
    tick(*p);
    QCOMPARE(textosConsulta(porPedido), (QStringList{"1:10:10", "2:1:1"}));
    QCOMPARE(m_db->contar("relatorio_ingredientes"), 11);
}

void TstPrincipalTarefasDiarias::consumoServidorSomeNoLote_data()
{
    QTest::addColumn<QByteArray>("corte");
    QTest::newRow("no meio do lote") << QByteArray("insert into relatorio_itens");
    QTest::newRow("antes do commit") << QByteArray("COMMIT");
}

// The connection to the server is lost in the middle of the pass's second
// batch: that batch is undone, the next ticks take the pass up at it, and
// every line is logged once.
void TstPrincipalTarefasDiarias::consumoServidorSomeNoLote()
{
    QFETCH(QByteArray, corte);
    const int lote = ConsumoEstoque::kLinhasPorLote;
    historico(2 * lote + 1);
    auto p = caixa();
    ReleServidor rele;
    QVERIFY(rele.ok());
    ConexaoPeloRele peloRele(rele, m_db->parametros());
    QVERIFY2(peloRele.ok(), qPrintable(peloRele.erro()));
    tick(*p);
    QCOMPARE(m_db->contar("relatorio_itens"), lote);
    const QString posicao = QStringLiteral("select valor from config where tag=80");
    const QString primeiro = m_db->valor(posicao).toString();
    rele.cortarAntes(corte);
    tick(*p);
    QCOMPARE(rele.cortes(), 1);
    QCOMPARE(m_db->valor(posicao).toString(), primeiro);
    QCOMPARE(m_db->contar("relatorio_itens"), lote);
    for (int n = 0; n < 4; ++n)
        tick(*p);
    QCOMPARE(m_db->valor("select valor from config where tag=78").toString(), QStringLiteral("2025-03-10"));
    QCOMPARE(m_db->valor("select count(distinct id_pedidodetalhe) from relatorio_itens").toInt(), 2 * lote + 1);
    QCOMPARE(m_db->contar("relatorio_itens"), 2 * lote + 1);
    QCOMPARE(m_db->valor("select count(distinct id_pedidodetalhe) from relatorio_ingredientes").toInt(),
             2 * lote + 1);
    QCOMPARE(m_db->contar("relatorio_ingredientes"), 2 * lote + 1);
}

// Another role's window runs no daily job.
void TstPrincipalTarefasDiarias::soParaOCaixa()
{
    venda(1, 16, kNoite.toSecsSinceEpoch() - 60);
    gTipoUsuario = 6;
    auto p = caixa();
    EstadoPrincipal(*p).tasksTimeout();
    QCOMPARE(m_api->requisicoes(QStringLiteral("sendMessage")).size(), 0);
    QCOMPARE(m_db->contar("relatorio_itens"), 0);
}

QTEST_MAIN(TstPrincipalTarefasDiarias)
#include "tst_principaltarefasdiarias.moc"
