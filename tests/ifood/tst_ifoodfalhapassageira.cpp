// iFood failing for a while (5xx, 429, 408, a token it refuses) or the store's
// server refusing writes for a while (read-only, a full disk or table, too
// many connections, an interrupted statement) never costs an incoming order:
// no cancellation is asked, its event stays unacknowledged (on the POS API it
// is not reported integrated nor counted as refused), and the order is saved
// exactly once when the answer comes. An order iFood says it does not have
// (404) is cancelled once.

#include "core/globais.h"
#include "core/relogio.h"
#include "data/conexao.h"
#include "ifood/leituraifood.h"
#include "ifood/polling.h"
#include "support/cardapiofixture.h"
#include "support/marketplaceifood.h"
#include "support/servidormariadb.h"
#include "support/testdatabase.h"

#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <memory>

namespace {

// The moment init() pins the clock to. The times in tokenRecusado() are set against it: a token
// stored to expire at 13:00:00 still has an hour left, and a renewed one is expected to be stored
// until 17:50:00.
const QDateTime kAgora(QDate(2026, 3, 10), QTime(12, 0, 0));
const QByteArray kOauth = "/authentication/v1.0/oauth/token";
const QByteArray kOauthPos = "/oauth/token";
const QString kCliente = QStringLiteral("cliente-1");

// The default body is valid JSON but holds no order, so nothing could be saved from it even if the
// status were overlooked.
ServidorHttp::Resposta resposta(int status, const QByteArray &corpo = "{\"message\":\"indisponível\"}")
{
    ServidorHttp::Resposta r;
    r.status = status;
    r.corpo = corpo;
    return r;
}

} // namespace

// Each test scripts the answers to the order's read with roteirizar(), runs whole polls with
// tick(), then compares the requests the fake iFood received with the rows in the database. The
// same scenario runs on the merchant API or the POS API, chosen by the `pos` column. init() and
// cleanup() run around each data row, so the fakes, the clock and the count of refusals start
// afresh, while the database and the second server, once started, are kept between rows.
class TstIfoodFalhaPassageira : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void respostaPassageira_data();
    void respostaPassageira();
    void esperaPedida_data();
    void esperaPedida();
    void tokenRecusado_data();
    void tokenRecusado();
    void recusaDoServidor_data();
    void recusaDoServidor();
    void servidorSomenteLeitura_data();
    void servidorSomenteLeitura();
    void pedidoInexistente_data();
    void pedidoInexistente();

private:
    // One tick with the token kept (gIfoodToken), or "tk" before any.
    static void tick();
    int pedidos() { return m_db->contar("pedido", QStringLiteral("correlationid='X'")); }
    void roteirizar(bool pos, const QList<ServidorHttp::Resposta> &antes = {})
    {
        m_x->roteirizar(pos, antes);
    }
    ServidorHttp &api(bool pos) const { return m_x->api(pos); }
    int leituras(bool pos) const { return m_x->leituras(pos); }
    int confirmacoes(bool pos) const { return m_x->confirmacoes(pos); }
    int cancelamentos(bool pos) const { return m_x->cancelamentos(pos); }
    // Nothing of the order saved, asked or acknowledged; the refusals' count
    // as it was (2: a third would cancel on the POS API).
    void conferirRetido(bool pos);
    // Saved once, with its lines and payment, acknowledged once, never cancelled.
    void conferirGravado(bool pos);

    QScopedPointer<TestDatabase> m_db;
    QScopedPointer<MarketplaceIfood> m_ifood;
    QScopedPointer<PedidoXIfood> m_x;
    std::unique_ptr<ServidorMariaDB> m_servidor;
    QTemporaryDir m_pasta;   // the import's error files
};

void TstIfoodFalhaPassageira::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    QVERIFY(m_pasta.isValid());
}

void TstIfoodFalhaPassageira::init()
{
    QString erro;
    QVERIFY2(carregarCardapioFicticio(&erro), qPrintable(erro));
    // The row with tag 42 sends the import's error files to the temporary folder; without it they
    // are written beside the test's executable.
    QVERIFY(m_db->exec(QStringList{
        "delete from pedido", "delete from formapagto", "delete from gravacao_venda",
        "delete from ifood", "delete from config where tag=42",
        QStringLiteral("insert into config (tag, valor) values (42, '%1')").arg(m_pasta.path())}));
    limparGlobaisIfood();
    // With the clock pinned, waits and expiries move only when a test calls Relogio::avancar(),
    // never with the time the test takes to run.
    Relogio::fixar(kAgora);
    gStatusIfood = QStringLiteral("AVAILABLE");
    gIfoodMerchants = QStringLiteral("m-1");
    // One refusal short of the third, which cancels on the POS API: a passing failure that was
    // counted by mistake would show after a single tick.
    gIfoodTentativas = 2;
    m_ifood.reset(new MarketplaceIfood);
    m_x.reset(new PedidoXIfood(*m_ifood));
}

void TstIfoodFalhaPassageira::cleanup()
{
    // PedidoXIfood was built on *m_ifood, so it is destroyed before the object it was given.
    m_x.reset();
    m_ifood.reset();
    Relogio::liberar();
}

// Runs the real polling entry point once, synchronously: when it returns, the reads, the saving
// and the acknowledgment of that tick can be counted. Passing gIfoodToken back in lets a token
// renewed in one tick serve the next.
void TstIfoodFalhaPassageira::tick()
{
    const QString token = gIfoodToken.isEmpty() ? QStringLiteral("tk") : gIfoodToken;
    // A scope object: it must stay alive until iFood_Pooling() returns, so it is named and not a
    // temporary.
    Conexao::SemEsperaDeBloqueio semEspera;
    iFood_Pooling(nullptr, token);
}

// Depends on init() having left gIfoodTentativas at 2. A failed check returns from this helper
// alone and the calling test runs on, so read the first failure reported; later ones may follow
// from it.
void TstIfoodFalhaPassageira::conferirRetido(bool pos)
{
    QCOMPARE(pedidos(), 0);
    // Two counts cannot be negative, so a sum of 0 proves both tables empty.
    QCOMPARE(m_db->contar("formapagto") + m_db->contar("pedido_detalhe"), 0);
    QCOMPARE(cancelamentos(pos), 0);
    QCOMPARE(confirmacoes(pos), 0);
    QCOMPARE(gIfoodTentativas, 2);
}

// Counts are exact, not "at least one", so a second save or a second acknowledgment fails here
// too. The count of refusals must have gone from 2 back to 0, since a saved order ends the run of
// refusals.
void TstIfoodFalhaPassageira::conferirGravado(bool pos)
{
    QCOMPARE(pedidos(), 1);
    QCOMPARE(m_db->contar("pedido_detalhe"), 1);
    QCOMPARE(m_db->contar("formapagto"), 1);
    QCOMPARE(cancelamentos(pos), 0);
    QCOMPARE(confirmacoes(pos), 1);
    QCOMPARE(gIfoodTentativas, 0);
    QVERIFY(gPedidoNovo);
}

// Builds 20 rows: two APIs, five statuses, and one or three failing ticks. Three failures in a row
// matter because they alone would reach the third refusal if passing failures were counted.
void TstIfoodFalhaPassageira::respostaPassageira_data()
{
    QTest::addColumn<bool>("pos");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("ticks");
    for (const bool pos : {false, true}) {
        for (const int status : {500, 502, 503, 429, 408}) {
            for (const int ticks : {1, 3}) {
                QTest::addRow("%s %d, %d tick(s)", pos ? "POS" : "merchant", status, ticks)
                    << pos << status << ticks;
            }
        }
    }
}

void TstIfoodFalhaPassageira::respostaPassageira()
{
    QFETCH(bool, pos);
    QFETCH(int, status);
    QFETCH(int, ticks);
    QList<ServidorHttp::Resposta> erros;
    for (int i = 0; i < ticks; ++i)
        erros << resposta(status);
    // The errors are served first, one for each read, and the order itself after them: with three
    // errors the fourth read gets the order.
    roteirizar(pos, erros);

    for (int i = 1; i <= ticks; ++i) {
        tick();
        conferirRetido(pos);
        // Exactly one read more for each tick: a failed read is left for the next tick and not
        // repeated within the same one.
        QCOMPARE(leituras(pos), i);
        // The store sees iFood failing.
        QCOMPARE(gIfoodEstado, 2);
        // Put back by hand so that the 2 checked after the next tick was set by that tick, and so
        // that the 0 checked after the order is saved shows the good tick raised no failure.
        gIfoodEstado = 0;
    }

    tick();

    conferirGravado(pos);
    QCOMPARE(leituras(pos), ticks + 1);
    QCOMPARE(gIfoodEstado, 0);

    // The event again (its acknowledgment lost): not saved twice.
    tick();

    QCOMPARE(pedidos(), 1);
    QCOMPARE(cancelamentos(pos), 0);
}

void TstIfoodFalhaPassageira::esperaPedida_data()
{
    QTest::addColumn<bool>("pos");
    QTest::addColumn<int>("status");
    QTest::newRow("merchant 429") << false << 429;
    QTest::newRow("merchant 503") << false << 503;
    QTest::newRow("POS 429") << true << 429;
}

// iFood asks for a wait (Retry-After): the order is not read again before it ends.
void TstIfoodFalhaPassageira::esperaPedida()
{
    QFETCH(bool, pos);
    QFETCH(int, status);
    ServidorHttp::Resposta espere = resposta(status);
    // The fake's clock is the pinned one: a wait of 120 s asked at 12:00:00 ends at 12:02:00.
    espere.cabecalhos << qMakePair(QByteArray("Retry-After"), QByteArray("120"));
    roteirizar(pos, {espere});

    tick();
    QCOMPARE(leituras(pos), 1);
    conferirRetido(pos);
    QVERIFY(LeituraIfood::emEspera());

    // One second before the end, at 12:01:59, the poll must still leave the order unread, so the
    // count of reads stays at 1.
    Relogio::avancar(119);
    tick();
    QCOMPARE(leituras(pos), 1);
    conferirRetido(pos);

    // At 120 s exactly the wait is over: the limit itself no longer counts as waiting, and this
    // tick reads and saves the order.
    Relogio::avancar(1);
    tick();
    QCOMPARE(leituras(pos), 2);
    conferirGravado(pos);
}

void TstIfoodFalhaPassageira::tokenRecusado_data()
{
    QTest::addColumn<bool>("pos");
    QTest::addColumn<int>("status");
    // Refusals of the order's read in a row: the second is of the renewed
    // token, so the order waits for the next tick.
    QTest::addColumn<int>("recusas");
    QTest::newRow("merchant 401") << false << 401 << 1;
    QTest::newRow("merchant 403") << false << 403 << 1;
    QTest::newRow("merchant 401, renovado recusado") << false << 401 << 2;
    QTest::newRow("POS 401") << true << 401 << 1;
    QTest::newRow("POS 401, renovado recusado") << true << 401 << 2;
}

// Follows one token through its renewal inside a single tick: read with "tk", refused, one grant
// asked, read again with "tk-novo". With one refusal the second read brings the order; with two,
// the order is held and the next tick's third read brings it.
void TstIfoodFalhaPassageira::tokenRecusado()
{
    QFETCH(bool, pos);
    QFETCH(int, status);
    QFETCH(int, recusas);
    gIfoodClientId = kCliente;
    gIfoodAtivo = true;
    gIfoodHost = gHostName;
    // The stored token is valid until 13:00:00 and the refresh token for two days, so it is
    // iFood's refusal, not an expiry, that causes the renewal. The client and host are the same as
    // in the globals above.
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into ifood (client_id, client_secret, username, password, merchant_id, hostname,"
        " ativo, token, tk_expire, rftoken, rftk_expire) values ('%1', 's', 'loja', 'p', 'm-1',"
        " '%2', 1, 'tk', '2026-03-10 13:00:00', 'rf-1', '2026-03-12 12:00:00')")
                           .arg(kCliente, gHostName)));
    // The two APIs answer a grant with different keys. The POS answer here carries no lifetime and
    // no refresh token, which is why those are checked for the merchant API alone.
    if (pos)
        m_ifood->pos.rota("POST", kOauthPos, 200, R"({"access_token":"tk-novo"})");
    else
        m_ifood->merchant.rota("POST", kOauth, 200,
                               R"({"accessToken":"tk-novo","refreshToken":"rf-2","expiresIn":21600})");
    QList<ServidorHttp::Resposta> erros;
    for (int i = 0; i < recusas; ++i)
        erros << resposta(status);
    roteirizar(pos, erros);

    tick();

    const QList<ServidorHttp::Pedido> grants = api(pos).pedidosEm("POST", pos ? kOauthPos : kOauth);
    // One grant even when the renewed token is refused too: a second refusal in the same tick must
    // not ask for yet another token.
    QCOMPARE(grants.size(), 1);
    if (!pos) {
        QCOMPARE(QUrlQuery(QString::fromLatin1(grants.first().corpo)).queryItemValue("refreshToken"),
                 QStringLiteral("rf-1"));
        // The grant's 21600 s are six hours, which from 12:00:00 gives 18:00:00; the expiry is
        // stored ten minutes earlier, at 17:50:00.
        QCOMPARE(m_db->contar("ifood", "tk_expire='2026-03-10 17:50:00'"), 1);
    }
    QCOMPARE(gIfoodToken, QStringLiteral("tk-novo"));
    const QList<ServidorHttp::Pedido> lidos =
        api(pos).pedidosEm("GET", pos ? PedidoXIfood::kPedidoPos : PedidoXIfood::kPedido);
    QCOMPARE(lidos.size(), 2);
    QCOMPARE(lidos.at(0).cabecalhos.value("authorization"), QByteArray("bearer tk"));
    QCOMPARE(lidos.at(1).cabecalhos.value("authorization"), QByteArray("bearer tk-novo"));
    if (recusas == 2) {
        conferirRetido(pos);
        QCOMPARE(gIfoodEstado, 2);
        tick();
        QCOMPARE(leituras(pos), 3);
    }

    conferirGravado(pos);
    const QList<ServidorHttp::Pedido> confirmadas =
        api(pos).pedidosEm("POST", pos ? PedidoXIfood::kIntegracaoPos : PedidoXIfood::kAck);
    QCOMPARE(confirmadas.first().cabecalhos.value("authorization"), QByteArray("bearer tk-novo"));
    // Still one grant after the extra tick of the two-refusal rows: the renewed token is kept and
    // tried again, not replaced.
    QCOMPARE(api(pos).pedidosEm("POST", pos ? kOauthPos : kOauth).size(), 1);
}

void TstIfoodFalhaPassageira::recusaDoServidor_data()
{
    QTest::addColumn<bool>("pos");
    // The error the store's server gives the order's lines.
    QTest::addColumn<int>("codigo");
    QTest::addColumn<bool>("passageira");
    QTest::newRow("somente leitura") << false << 1290 << true;
    QTest::newRow("modo somente leitura") << false << 1836 << true;
    QTest::newRow("disco cheio") << false << 1021 << true;
    QTest::newRow("tabela cheia") << false << 1114 << true;
    QTest::newRow("conexões demais") << false << 1040 << true;
    QTest::newRow("comando interrompido") << false << 1317 << true;
    QTest::newRow("POS: tabela cheia") << true << 1114 << true;
    QTest::newRow("valor recusado") << false << 1644 << false;
}

void TstIfoodFalhaPassageira::recusaDoServidor()
{
    QFETCH(bool, pos);
    QFETCH(int, codigo);
    QFETCH(bool, passageira);
    roteirizar(pos);
    // The trigger fails the insert of the order's lines with the error number of the row. The
    // SQLSTATE is the same 45000 in each case, so the number is what separates a passing refusal
    // from a lasting one.
    QVERIFY(m_db->exec(QStringLiteral("create trigger recusa_linha before insert on pedido_detalhe"
                                      " for each row signal sqlstate '45000' set mysql_errno=%1,"
                                      " message_text='recusado'")
                           .arg(codigo)));
    // Covers a check that fails midway: a trigger left behind would make every later insert of
    // lines fail, and the next row could not create its own.
    auto gatilho = qScopeGuard([this] { m_db->exec("drop trigger if exists recusa_linha"); });
    // A lasting refusal is counted, so it starts from 0 and must end at 1. Started from 2 it would
    // be the third in a row.
    if (!passageira)
        gIfoodTentativas = 0;

    tick();

    QCOMPARE(pedidos(), 0);
    QCOMPARE(m_db->contar("formapagto") + m_db->contar("pedido_detalhe"), 0);
    QCOMPARE(cancelamentos(pos), passageira ? 0 : 1);
    // A cancelled order's event is acknowledged as well; only an order that is being held stays
    // unacknowledged.
    QCOMPARE(confirmacoes(pos), passageira ? 0 : 1);
    QCOMPARE(gIfoodTentativas, passageira ? 2 : 1);

    // The guard is released so that the drop can be checked here, before the tick that needs the
    // lines to be accepted.
    gatilho.dismiss();
    QVERIFY(m_db->exec("drop trigger recusa_linha"));
    tick();

    if (passageira) {
        QCOMPARE(pedidos(), 1);
        QCOMPARE(m_db->contar("formapagto"), 1);
        QCOMPARE(cancelamentos(pos), 0);
        QCOMPARE(confirmacoes(pos), 1);
    } else {
        // Cancelled once: the event again saves nothing and asks nothing.
        QCOMPARE(pedidos(), 0);
        QCOMPARE(cancelamentos(pos), 1);
    }
}

void TstIfoodFalhaPassageira::servidorSomenteLeitura_data()
{
    QTest::addColumn<bool>("pos");
    QTest::newRow("merchant") << false;
    QTest::newRow("POS") << true;
}

// The store's server refuses writes for a while (read-only, as in a
// switch-over) with the station's own account, which has no right above it.
void TstIfoodFalhaPassageira::servidorSomenteLeitura()
{
    QFETCH(bool, pos);
    // Started on first use and kept for the second row, with the test database's contents copied
    // once.
    if (!m_servidor) {
        m_servidor.reset(new ServidorMariaDB);
        QVERIFY2(m_servidor->ok(), qPrintable(m_servidor->erro()));
        QVERIFY2(m_servidor->copiar(m_db->parametros()), qPrintable(m_servidor->erro()));
    }
    QString erro;
    QVERIFY2(Conexao::abrirPadrao(m_servidor->parametros(), &erro), qPrintable(erro));
    QTRY_VERIFY(Conexao::responde());
    // Undoes both changes even when a check fails: a server left read-only would refuse the next
    // row's deletes, and the default connection must go back to the test database for the other
    // tests.
    auto direta = qScopeGuard([this] {
        m_servidor->sql(QStringLiteral("set global read_only=0;"));
        Conexao::abrirPadrao(m_db->parametros());
    });
    // init() ran before the connection was switched, and this server keeps the order saved by the
    // previous row, so the tables are emptied again. It must come before read_only is set.
    QVERIFY(m_db->exec(QStringList{"delete from pedido", "delete from pedido_detalhe",
                                   "delete from formapagto", "delete from gravacao_venda"}));
    roteirizar(pos);
    QVERIFY(m_servidor->sql(QStringLiteral("set global read_only=1;")));
    // The station's own account is refused.
    QSqlQuery escrita;
    // Proves the setting applies to this account: one with rights above read_only could still
    // write, and the ticks below would then test nothing.
    QVERIFY(!escrita.exec(QStringLiteral("insert into auditoria (descricao) values ('x')")));
    QCOMPARE(escrita.lastError().nativeErrorCode(), QStringLiteral("1290"));

    tick();
    conferirRetido(pos);
    tick();
    conferirRetido(pos);
    QCOMPARE(leituras(pos), 2);

    QVERIFY(m_servidor->sql(QStringLiteral("set global read_only=0;")));
    tick();

    conferirGravado(pos);
    // The two refused attempts left no record of a sale here; only the attempt that saved the
    // order did.
    QCOMPARE(m_db->contar("gravacao_venda"), 1);
}

void TstIfoodFalhaPassageira::pedidoInexistente_data()
{
    QTest::addColumn<bool>("pos");
    QTest::newRow("merchant") << false;
    QTest::newRow("POS") << true;
}

// iFood does not have the order: cancelled once, as a refusal that stays (on
// the POS API at the third refusal in a row).
void TstIfoodFalhaPassageira::pedidoInexistente()
{
    QFETCH(bool, pos);
    roteirizar(pos);
    // Set after roteirizar() so that this 404 is what the order's read gets, in place of the
    // order.
    api(pos).rota("GET", pos ? PedidoXIfood::kPedidoPos : PedidoXIfood::kPedido, 404,
                  R"({"code":"NotFound","message":"x"})");
    // One refusal is enough to cancel on the merchant API, so it starts from 0; the POS API
    // cancels at the third, so it starts from 2.
    gIfoodTentativas = pos ? 2 : 0;

    tick();

    QCOMPARE(pedidos(), 0);
    QCOMPARE(cancelamentos(pos), 1);
    QCOMPARE(gIfoodEstado, pos ? 3 : 2);

    tick();

    QCOMPARE(cancelamentos(pos), 1);
    QCOMPARE(pedidos(), 0);
    // The event came again, but the order was not even read a second time, which is what keeps the
    // cancellation from being asked twice.
    QCOMPARE(leituras(pos), 1);
}

// QTEST_MAIN creates the application object before the test object. The .moc include after it is
// needed because a class with Q_OBJECT is defined in this .cpp and not in a header.
QTEST_MAIN(TstIfoodFalhaPassageira)
#include "tst_ifoodfalhapassageira.moc"
