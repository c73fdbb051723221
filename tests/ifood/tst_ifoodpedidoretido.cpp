// An incoming iFood order whose save meets a passing failure (a backup's
// table lock that outlasts the save's lock limit, iFood not answering the
// order's read, the commit's answer lost or the connection cut before it) is
// never cancelled: its event is not acknowledged (nor the order reported
// integrated on the POS API) while it is not saved, and a later tick saves it,
// exactly once. A refusal that stays cancels the order, once.

#include "core/globais.h"
#include "core/relogio.h"
#include "data/conexao.h"
#include "ifood/gravacaoifood.h"
#include "ifood/polling.h"
#include "support/cardapiofixture.h"
#include "support/marketplaceifood.h"
#include "support/releservidor.h"
#include "support/testdatabase.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace {

const QDateTime kAgora(QDate(2026, 3, 10), QTime(12, 0, 0));
const QString kBackup = QStringLiteral("backup");
// Long enough for the station's checker to count the server gone (about 3 s)
// while the commit waits for its answer.
const int kRetencaoMs = 8000;
const int kVoltaMs = 20000;

} // namespace

class TstIfoodPedidoRetido : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void falhaPassageira_data();
    void falhaPassageira();
    void commitPerdido_data();
    void commitPerdido();
    void recusaPermanente_data();
    void recusaPermanente();
    void canceladoAntesDeGravado();

private:
    // The store's server on "X"'s PLACED event, of the API under test; the
    // order's read answered, or never (with a short time limit).
    void roteirizar(bool pos, bool semResposta = false);
    // One tick, as the station's timer runs it.
    static void tick();
    int pedidos() { return m_db->contar("pedido", QStringLiteral("correlationid='X'")); }
    int confirmacoes(bool pos) const { return m_x->confirmacoes(pos); }
    int cancelamentos(bool pos) const { return m_x->cancelamentos(pos); }

    QScopedPointer<TestDatabase> m_db;
    QScopedPointer<MarketplaceIfood> m_ifood;
    QScopedPointer<PedidoXIfood> m_x;
    QMetaObject::Connection m_limiteCurto;
};

void TstIfoodPedidoRetido::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    QCOMPARE(m_db->abrirOutraConexao(kBackup), kBackup);
}

void TstIfoodPedidoRetido::init()
{
    QTRY_VERIFY_WITH_TIMEOUT(Conexao::responde(), kVoltaMs);
    QString erro;
    QVERIFY2(carregarCardapioFicticio(&erro), qPrintable(erro));
    QVERIFY(m_db->exec(QStringList{"delete from pedido", "delete from formapagto",
                                   "delete from gravacao_venda"}));
    limparGlobaisIfood();
    Relogio::fixar(kAgora);
    gStatusIfood = QStringLiteral("AVAILABLE");
    gIfoodMerchants = QStringLiteral("m-1");
    m_ifood.reset(new MarketplaceIfood);
    m_x.reset(new PedidoXIfood(*m_ifood));
}

void TstIfoodPedidoRetido::cleanup()
{
    QSqlQuery(QSqlDatabase::database(kBackup)).exec(QStringLiteral("UNLOCK TABLES"));
    m_x.reset();
    m_ifood.reset();
    Relogio::liberar();
    qunsetenv("PDV_IFOOD_LIMITE_MS");
}

void TstIfoodPedidoRetido::roteirizar(bool pos, bool semResposta)
{
    ServidorHttp::Resposta nenhuma;
    nenhuma.responder = false;
    qunsetenv("PDV_IFOOD_LIMITE_MS");
    disconnect(m_limiteCurto);
    if (semResposta) {
        // The short limit from the events' read on: it bites the order's
        // read, which is never answered, and never races the events' answer.
        ServidorHttp &api = pos ? m_ifood->pos : m_ifood->merchant;
        const QByteArray eventos = pos ? PedidoXIfood::kEventosPos : PedidoXIfood::kEventos;
        m_limiteCurto = connect(&api, &ServidorHttp::recebido, this, [&api, eventos] {
            if (api.pedidos().last().caminho.startsWith(eventos))
                qputenv("PDV_IFOOD_LIMITE_MS", "300");
        });
    }
    m_x->roteirizar(pos, semResposta ? QList<ServidorHttp::Resposta>{nenhuma}
                                     : QList<ServidorHttp::Resposta>{});
}

void TstIfoodPedidoRetido::tick()
{
    Conexao::SemEsperaDeBloqueio semEspera;
    iFood_Pooling(nullptr, QStringLiteral("tk"));
}

void TstIfoodPedidoRetido::falhaPassageira_data()
{
    QTest::addColumn<bool>("pos");
    // Held by another session (a backup's LOCK TABLES) during the first tick;
    // empty: iFood does not answer the order's read then.
    QTest::addColumn<QString>("tabela");
    QTest::newRow("pedido bloqueado") << false << "pedido";
    QTest::newRow("linhas bloqueadas") << false << "pedido_detalhe";
    QTest::newRow("pagamentos bloqueados") << false << "formapagto";
    QTest::newRow("tentativas bloqueadas") << false << "gravacao_venda";
    QTest::newRow("iFood sem resposta") << false << "";
    QTest::newRow("POS: linhas bloqueadas") << true << "pedido_detalhe";
    QTest::newRow("POS: iFood sem resposta") << true << "";
}

void TstIfoodPedidoRetido::falhaPassageira()
{
    QFETCH(bool, pos);
    QFETCH(QString, tabela);
    roteirizar(pos, tabela.isEmpty());
    // Two refusals just before: a third would cancel the order on the POS API.
    gIfoodTentativas = 2;
    QSqlQuery backup(QSqlDatabase::database(kBackup));
    if (!tabela.isEmpty())
        QVERIFY2(backup.exec(QStringLiteral("LOCK TABLES %1 WRITE").arg(tabela)),
                 qPrintable(backup.lastError().text()));

    tick();

    QVERIFY(backup.exec(QStringLiteral("UNLOCK TABLES")));
    QCOMPARE(pedidos(), 0);
    QCOMPARE(m_db->contar("formapagto") + m_db->contar("pedido_detalhe"), 0);
    QCOMPARE(cancelamentos(pos), 0);
    QCOMPARE(confirmacoes(pos), 0);
    QCOMPARE(gIfoodTentativas, 2);
    // iFood not answering shows as iFood failing; a lock of the store's own does not.
    QCOMPARE(gIfoodEstado, tabela.isEmpty() ? 2 : 0);

    roteirizar(pos);
    tick();

    QCOMPARE(pedidos(), 1);
    QCOMPARE(m_db->contar("pedido_detalhe"), 1);
    QCOMPARE(m_db->contar("formapagto"), 1);
    QCOMPARE(m_db->contar("gravacao_venda"), 1);
    QCOMPARE(cancelamentos(pos), 0);
    QCOMPARE(confirmacoes(pos), 1);
    if (!pos) {
        const QJsonArray registros = MarketplaceIfood::json(
            m_ifood->merchant.pedidosEm("POST", PedidoXIfood::kAck).first()).array();
        QCOMPARE(registros.size(), 1);
        QCOMPARE(registros.first().toObject().value("id").toString(), QStringLiteral("e1"));
    }
    QCOMPARE(gIfoodTentativas, 0);
    QVERIFY(gPedidoNovo);
}

void TstIfoodPedidoRetido::commitPerdido_data()
{
    QTest::addColumn<bool>("pos");
    // The COMMIT reached the server and its answers stalled (the order kept,
    // the station told so at the next tick), or the connection was cut before
    // it (not kept: saved again).
    QTest::addColumn<bool>("retida");
    QTest::newRow("resposta retida") << false << true;
    QTest::newRow("corte antes do COMMIT") << false << false;
    QTest::newRow("POS: resposta retida") << true << true;
}

void TstIfoodPedidoRetido::commitPerdido()
{
    QFETCH(bool, pos);
    QFETCH(bool, retida);
    ReleServidor rele;
    QVERIFY(rele.ok());
    QString erro;
    QVERIFY2(Conexao::abrirPadrao(rele.parametros(m_db->parametros()), &erro), qPrintable(erro));
    auto direta = qScopeGuard([this] { Conexao::abrirPadrao(m_db->parametros()); });
    roteirizar(pos);
    if (retida)
        rele.segurarAoVer("COMMIT", kRetencaoMs);
    else
        rele.cortarAntes("COMMIT");

    tick();

    QCOMPARE(retida ? rele.gatilhos() : rele.cortes(), 1);
    if (retida)
        QVERIFY(GravacaoIfood::pendente(QStringLiteral("X")));
    QCOMPARE(cancelamentos(pos), 0);
    QCOMPARE(confirmacoes(pos), 0);
    QCOMPARE(gIfoodEstado, 0);
    QCOMPARE(gIfoodTentativas, 0);
    QVERIFY(!gPedidoNovo);

    QTRY_VERIFY_WITH_TIMEOUT(Conexao::responde(), kVoltaMs + kRetencaoMs);
    tick();

    QCOMPARE(pedidos(), 1);
    QCOMPARE(m_db->contar("formapagto"), 1);
    QCOMPARE(m_db->contar("gravacao_venda"), 1);
    QVERIFY(!GravacaoIfood::pendente(QStringLiteral("X")));
    QCOMPARE(cancelamentos(pos), 0);
    QCOMPARE(confirmacoes(pos), 1);
    QVERIFY(gPedidoNovo);
}

void TstIfoodPedidoRetido::recusaPermanente_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("corpo");
    QTest::newRow("pedido inexistente") << 404 << QByteArray(R"({"code":"NotFound","message":"x"})");
    QTest::newRow("corpo que não é pedido") << 200 << QByteArray("<html>manutenção</html>");
    QTest::newRow("item fora do cardápio")
        << 200 << pedidoIfoodBebida("X").replace(R"("externalCode":"20")", R"("externalCode":"999")");
}

void TstIfoodPedidoRetido::recusaPermanente()
{
    QFETCH(int, status);
    QFETCH(QByteArray, corpo);
    roteirizar(false);
    m_ifood->merchant.rota("GET", PedidoXIfood::kPedido, status, corpo);

    tick();

    QCOMPARE(pedidos(), 0);
    QCOMPARE(gIfoodEstado, 2);
    QCOMPARE(gIfoodTentativas, 1);
    const QList<ServidorHttp::Pedido> pedidosCancelamento =
        m_ifood->merchant.pedidosEm("POST", PedidoXIfood::kCancelamento);
    QCOMPARE(pedidosCancelamento.size(), 1);
    QCOMPARE(MarketplaceIfood::json(pedidosCancelamento.first()).object(),
             QJsonObject({{"cancellationCode", "501"}, {"reason", "PROBLEMAS DE SISTEMA"}}));
    QCOMPARE(confirmacoes(false), 1);

    // The event comes again (its acknowledgment lost on the way): not asked twice.
    tick();

    QCOMPARE(cancelamentos(false), 1);
    QCOMPARE(confirmacoes(false), 2);
    QCOMPARE(gIfoodTentativas, 1);
    QCOMPARE(pedidos(), 0);
}

// iFood cancels an order whose save waits for a lock: the cancellation waits
// for the save too, so the order ends cancelled in the store.
void TstIfoodPedidoRetido::canceladoAntesDeGravado()
{
    roteirizar(false);
    m_ifood->merchant.rota("GET", PedidoXIfood::kEventos, 200,
                           listaJson({eventoIfood("e1", "PLACED", "X"), eventoIfood("e9", "CANCELLED", "X")}));
    QSqlQuery backup(QSqlDatabase::database(kBackup));
    QVERIFY(backup.exec(QStringLiteral("LOCK TABLES pedido WRITE")));

    tick();

    QVERIFY(backup.exec(QStringLiteral("UNLOCK TABLES")));
    QCOMPARE(pedidos(), 0);
    QCOMPARE(confirmacoes(false), 0);

    tick();

    QCOMPARE(m_db->valor("select status from pedido where correlationid='X'").toInt(), 32384);
    QCOMPARE(pedidos(), 1);
    QCOMPARE(cancelamentos(false), 0);
    const QList<ServidorHttp::Pedido> acks = m_ifood->merchant.pedidosEm("POST", PedidoXIfood::kAck);
    QCOMPARE(acks.size(), 1);
    QCOMPARE(MarketplaceIfood::json(acks.first()).array().size(), 2);
}

QTEST_MAIN(TstIfoodPedidoRetido)
#include "tst_ifoodpedidoretido.moc"
