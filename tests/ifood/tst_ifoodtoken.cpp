// Access to iFood: the token manager on both APIs, the stored pair, the
// device-code start, the account's merchants and the store status.

#include "core/globais.h"
#include "core/relogio.h"
#include "core/segredo.h"
#include "ifood/lojas.h"
#include "ifood/token.h"
#include "support/capturalog.h"
#include "support/marketplaceifood.h"
#include "support/testdatabase.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QUrlQuery>

namespace {

const QString kEstacao = QStringLiteral("caixa-ifood");
const QString kCliente = QStringLiteral("cliente-77");
const QString kSegredo = QStringLiteral("segredo-do-cliente-91");
const QString kSenha = QStringLiteral("senha-pos-53");
const QString kTokenGuardado = QStringLiteral("token-guardado-8c1");
const QString kRefreshGuardado = QStringLiteral("refresh-guardado-4d2");
const QString kTokenNovo = QStringLiteral("token-novo-e5f");
const QString kRefreshNovo = QStringLiteral("refresh-novo-a9b");
const QString kTokenPos = QStringLiteral("token-pos-3c7");
const QString kCodigo = QStringLiteral("codigo-autorizacao-66");
const QString kVerificador = QStringLiteral("verificador-12");

const QByteArray kMerchants = "/merchant/v1.0/merchants";
const QByteArray kOauth = "/authentication/v1.0/oauth/token";

// The instant init gives to Relogio. Expiries are written as offsets from it, so results can be
// compared to the exact second and need no tolerance.
QDateTime agora()
{
    return QDateTime(QDate(2026, 3, 10), QTime(12, 0, 0));
}

// Must keep the same layout as the date_format pattern in the queries below, because expiry
// columns are compared as text. gravarLinha binds this form when it writes the row.
QString texto(const QDateTime &momento)
{
    return momento.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Splits a form body into decoded names and values. The map sorts by name and keeps the last of
// any repeated name, so a check on the order of the items has to read the raw body instead, as
// renovacao does.
QMap<QString, QString> formulario(const QByteArray &corpo)
{
    QMap<QString, QString> itens;
    const QUrlQuery q(QString::fromLatin1(corpo));
    for (const auto &item : q.queryItems(QUrl::FullyDecoded))
        itens.insert(item.first, item.second);
    return itens;
}

// A successful token reply with a lifetime of 21600 seconds, six hours. The cases that store it
// expect 21000 seconds, since the routine takes 600 off before saving.
QByteArray respostaToken()
{
    QJsonObject o;
    o.insert(QStringLiteral("accessToken"), kTokenNovo);
    o.insert(QStringLiteral("refreshToken"), kRefreshNovo);
    o.insert(QStringLiteral("expiresIn"), 21600);
    o.insert(QStringLiteral("type"), QStringLiteral("bearer"));
    return QJsonDocument(o).toJson();
}

} // namespace

class TstIfoodToken : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void tokenValido();
    void tokenGuardadoEmClaro();
    void renovacao();
    void renovacaoRecusada_data();
    void renovacaoRecusada();
    void semLinha();
    void ambosExpirados();
    void tokenPos_data();
    void tokenPos();
    void gravarTokenSemLinha();
    void codigoDeUsuario();
    void autorizacaoInicial();

    void lojasAtivas();
    void estadoDaLoja_data();
    void estadoDaLoja();
    void estadoDasLojasParaNaFalha();
    void abrirFecharLojaPos();
    void ligarLoja();

private:
    void gravarLinha(const QString &token, const QDateTime &expira, const QString &refresh,
                     const QDateTime &rfExpira);
    QString coluna(const QString &nome);

    QScopedPointer<TestDatabase> m_db;
    QScopedPointer<MarketplaceIfood> m_ifood;
    QScopedPointer<CapturaLog> m_log;
};

void TstIfoodToken::initTestCase()
{
    // After the test library installed its own message handler.
    m_log.reset(new CapturaLog);
    m_db.reset(new TestDatabase);
    // A failure here makes Qt Test skip the cases, so none of them runs without a database.
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
}

// Qt Test calls this before each case and before each data row, so a case may change any global
// set here without restoring it.
void TstIfoodToken::init()
{
    // Several queries below read the ifood table with no where clause and rely on it holding just
    // the row the case wrote.
    QVERIFY(m_db->exec(QStringList{"delete from ifood", "delete from ifood_lojas"}));
    limparGlobaisIfood();
    Relogio::fixar(agora());
    gHostName = kEstacao;
    // The merchant API is the default for the cases; those about the POS API switch this to "3"
    // themselves.
    gVersaoApiIfood = QStringLiteral("4");
    gIfoodClientId = kCliente;
    gIfoodClientSecret = kSegredo;
    gIfoodUsuario = QStringLiteral("loja");
    gIfoodSenha = kSenha;
    // Equal to gHostName, which makes this machine the iFood station. tokenPos changes it to show
    // that another station asks for no token.
    gIfoodHost = kEstacao;
    gIfoodAtivo = true;
    m_ifood.reset(new MarketplaceIfood);
    QVERIFY(m_ifood->ok());
    // iFood_getToken also reads the merchant list on this API, so the token cases need an answer
    // there. An empty list is enough; cases that need merchants set the same route again.
    m_ifood->merchant.rota("GET", kMerchants, 200, "[]");
}

// Runs after a failed case too, so the fixed clock does not outlast the case that used it.
void TstIfoodToken::cleanup()
{
    m_ifood.reset();
    Relogio::liberar();
}

void TstIfoodToken::cleanupTestCase()
{
    // No credential used in these cases reached the debug output.
    const QStringList segredos{kSegredo, kSenha, kTokenGuardado, kRefreshGuardado, kTokenNovo,
                               kRefreshNovo, kTokenPos, kCodigo, kVerificador};
    const QString tudo = m_log->mensagens().join(QLatin1Char('\n'));
    // An empty log would make the search below pass without proving anything, so the capture must
    // have caught at least one message.
    QVERIFY(!tudo.isEmpty());
    for (const QString &s : segredos)
        QVERIFY2(!tudo.contains(s), qPrintable(s));
}

// Writes the one ifood row a case works on, for this station and marked active. Client secret and
// password go through Segredo::guardar here, whereas token and refresh token are bound exactly as
// given, so the caller decides between the protected form and plain text.
void TstIfoodToken::gravarLinha(const QString &token, const QDateTime &expira,
                                const QString &refresh, const QDateTime &rfExpira)
{
    QSqlQuery q;
    q.prepare(QStringLiteral(
        "insert into ifood (client_id, client_secret, username, password, merchant_id, hostname,"
        " ativo, token, tk_expire, rftoken, rftk_expire) values (:c, :s, 'loja', :p, 'm1', :h, 1,"
        " :t, :te, :r, :re)"));
    q.bindValue(QStringLiteral(":c"), kCliente);
    q.bindValue(QStringLiteral(":s"), Segredo::guardar(kSegredo));
    q.bindValue(QStringLiteral(":p"), Segredo::guardar(kSenha));
    q.bindValue(QStringLiteral(":h"), kEstacao);
    q.bindValue(QStringLiteral(":t"), token);
    q.bindValue(QStringLiteral(":te"), texto(expira));
    q.bindValue(QStringLiteral(":r"), refresh);
    q.bindValue(QStringLiteral(":re"), texto(rfExpira));
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
}

// Reads one column of the single row. A column name cannot be a bound value, so it is put into the
// SQL text; callers pass fixed names.
QString TstIfoodToken::coluna(const QString &nome)
{
    return m_db->valor(QStringLiteral("select %1 from ifood").arg(nome)).toString();
}

// With an hour left on the stored token, the row alone is enough: the token is revealed and
// returned, both expiries are copied to the globals, and the only request is the merchant read
// that carries the token.
void TstIfoodToken::tokenValido()
{
    gravarLinha(Segredo::guardar(kTokenGuardado), agora().addSecs(3600),
                Segredo::guardar(kRefreshGuardado), agora().addDays(6));

    QCOMPARE(iFood_getToken(QString()), kTokenGuardado);

    // The total covers both servers, so this also shows that the POS API was not contacted.
    QCOMPARE(m_ifood->total(), 1);
    const ServidorHttp::Pedido p = m_ifood->merchant.pedidos().first();
    QCOMPARE(p.metodo, QByteArray("GET"));
    QCOMPARE(p.caminho, kMerchants);
    QCOMPARE(p.cabecalhos.value("authorization"), "bearer " + kTokenGuardado.toLatin1());
    QCOMPARE(p.cabecalhos.value("accept"), QByteArray("application/json"));
    QCOMPARE(gIfoodTokenValidade, agora().addSecs(3600));
    QCOMPARE(gIfoodRefreshValidade, agora().addDays(6));
    QCOMPARE(gIfoodEstado, 0);

    // The token in memory is used as it is while its expiry has not passed.
    QCOMPARE(iFood_getToken(QStringLiteral("em-uso")), QStringLiteral("em-uso"));
    QCOMPARE(m_ifood->merchant.pedidosEm("POST", kOauth).size(), 0);
}

// Token and refresh token are stored without Segredo::guardar and must still be read correctly.
// Sixty seconds before expiry the token counts as valid, so no further margin is applied when
// reading.
void TstIfoodToken::tokenGuardadoEmClaro()
{
    gravarLinha(kTokenGuardado, agora().addSecs(60), kRefreshGuardado, agora().addDays(1));
    QCOMPARE(iFood_getToken(QString()), kTokenGuardado);
    QCOMPARE(m_ifood->merchant.pedidosEm("POST", kOauth).size(), 0);
}

// The access token expired ten seconds ago but the refresh token has two days left, so one refresh
// request is expected, followed by the update of the row, the globals and the merchant list.
void TstIfoodToken::renovacao()
{
    gravarLinha(Segredo::guardar(kTokenGuardado), agora().addSecs(-10),
                Segredo::guardar(kRefreshGuardado), agora().addDays(2));
    m_ifood->merchant.rota("POST", kOauth, 200, respostaToken());

    QCOMPARE(iFood_getToken(QString()), kTokenNovo);

    const QList<ServidorHttp::Pedido> oauth = m_ifood->merchant.pedidosEm("POST", kOauth);
    QCOMPARE(oauth.size(), 1);
    QCOMPARE(oauth.first().caminho, kOauth);   // no query: the items go in the body only
    QCOMPARE(oauth.first().cabecalhos.value("content-type"),
             QByteArray("application/x-www-form-urlencoded"));
    QVERIFY(!oauth.first().cabecalhos.contains("authorization"));
    // The names are taken from the raw body in the order sent. The map returned by formulario
    // would sort them and hide a change of order.
    const QStringList ordem{"clientId", "clientSecret", "grantType", "authorizationCode",
                            "authorizationCodeVerifier", "refreshToken"};
    QStringList chaves;
    for (const QByteArray &par : oauth.first().corpo.split('&'))
        chaves << QString::fromLatin1(par.left(par.indexOf('=')));
    QCOMPARE(chaves, ordem);
    const QMap<QString, QString> form = formulario(oauth.first().corpo);
    QCOMPARE(form.value("grantType"), QStringLiteral("refresh_token"));
    QCOMPARE(form.value("refreshToken"), kRefreshGuardado);
    QCOMPARE(form.value("clientSecret"), kSegredo);
    QCOMPARE(form.value("clientId"), kCliente);

    // 21600 seconds from the reply less the 600 second margin gives 21000, so the stored expiry is
    // 17:50:00 for a clock at 12:00:00. The refresh token gets seven days from now, replacing the
    // two it had left.
    QCOMPARE(m_db->valor("select date_format(tk_expire, '%Y-%m-%d %H:%i:%s') from ifood").toString(),
             texto(agora().addSecs(21000)));
    QCOMPARE(m_db->valor("select date_format(rftk_expire, '%Y-%m-%d %H:%i:%s') from ifood").toString(),
             texto(agora().addDays(7)));
    // The columns must differ from the plain values and yet give them back through
    // Segredo::revelar, which shows that the new pair was stored in protected form.
    QVERIFY(coluna("token") != kTokenNovo);
    QVERIFY(coluna("rftoken") != kRefreshNovo);
    QCOMPARE(Segredo::revelar(coluna("token")), kTokenNovo);
    QCOMPARE(Segredo::revelar(coluna("rftoken")), kRefreshNovo);
    QCOMPARE(gIfoodTokenValidade, agora().addSecs(21000));
    QCOMPARE(gIfoodEstado, 0);
    // The merchants are read with the new token.
    QCOMPARE(m_ifood->merchant.pedidosEm("GET", kMerchants).last().cabecalhos.value("authorization"),
             "bearer " + kTokenNovo.toLatin1());
}

// Three ways for a refresh to fail: an error object, a success status without an access token, and
// an empty 503. The second shows that status 200 alone is not taken as success.
void TstIfoodToken::renovacaoRecusada_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("resposta");
    QTest::newRow("objeto de erro")
        << 400 << QByteArray("{\"error\":{\"code\":\"Unauthorized\",\"message\":\"x\"}}");
    QTest::newRow("sem accessToken") << 200 << QByteArray("{\"expiresIn\":21600}");
    QTest::newRow("falha de rede") << 503 << QByteArray("");
}

// After a failed refresh the old token is still returned, so callers learn of the failure from
// gIfoodEstado, which becomes 6, and not from an empty result.
void TstIfoodToken::renovacaoRecusada()
{
    QFETCH(int, status);
    QFETCH(QByteArray, resposta);
    // Kept in variables so that the columns can be compared with the exact text written, which
    // shows that the row was left alone.
    const QString token = Segredo::guardar(kTokenGuardado);
    const QString refresh = Segredo::guardar(kRefreshGuardado);
    gravarLinha(token, agora().addSecs(-10), refresh, agora().addDays(2));
    m_ifood->merchant.rota("POST", kOauth, status, resposta);

    QCOMPARE(iFood_getToken(QString()), kTokenGuardado);

    QCOMPARE(gIfoodEstado, 6);
    QCOMPARE(coluna("token"), token);
    QCOMPARE(coluna("rftoken"), refresh);
    QCOMPARE(m_db->valor("select date_format(tk_expire, '%Y-%m-%d %H:%i:%s') from ifood").toString(),
             texto(agora().addSecs(-10)));
}

// With no row to read, the result is empty, the state is 7 and nothing is sent, not even the
// merchant read.
void TstIfoodToken::semLinha()
{
    QCOMPARE(iFood_getToken(QString()), QString());
    QCOMPARE(gIfoodEstado, 7);
    QCOMPARE(m_ifood->total(), 0);
    QVERIFY(gIfoodMerchants.isEmpty());
}

// Once the refresh token has expired as well, here by one second, no refresh is tried. The route
// below would have answered with a new pair, so the old token and state 9 show that it was not
// asked.
void TstIfoodToken::ambosExpirados()
{
    gravarLinha(Segredo::guardar(kTokenGuardado), agora().addSecs(-3600),
                Segredo::guardar(kRefreshGuardado), agora().addSecs(-1));
    m_ifood->merchant.rota("POST", kOauth, 200, respostaToken());

    QCOMPARE(iFood_getToken(QString()), kTokenGuardado);

    QCOMPARE(gIfoodEstado, 9);
    QCOMPARE(m_ifood->merchant.pedidosEm("POST", kOauth).size(), 0);
}

// A token is requested only when the station matches, the integration is on and no validity is
// left. The first row meets all three conditions, and each of the others breaks one.
void TstIfoodToken::tokenPos_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("ativo");
    QTest::addColumn<int>("validade");
    QTest::addColumn<QString>("esperado");
    QTest::addColumn<int>("pedidos");
    QTest::newRow("estação do iFood") << kEstacao << true << 0 << kTokenPos << 1;
    QTest::newRow("outra estação") << "caixa-2" << true << 0 << "" << 0;
    QTest::newRow("integração desligada") << kEstacao << false << 0 << "" << 0;
    // With 90 left the token passed in is returned unchanged and the counter drops by 30 to 60.
    QTest::newRow("validade restante") << kEstacao << true << 90 << "em-uso" << 0;
}

// On the POS API the remaining validity is a counter in gIfoodTokenEstado, not an expiry time in
// the table, so this case writes no row.
void TstIfoodToken::tokenPos()
{
    QFETCH(QString, host);
    QFETCH(bool, ativo);
    QFETCH(int, validade);
    QFETCH(QString, esperado);
    QFETCH(int, pedidos);
    gVersaoApiIfood = QStringLiteral("3");
    gIfoodHost = host;
    gIfoodAtivo = ativo;
    gIfoodTokenEstado = validade;
    m_ifood->pos.rota("POST", "/oauth/token", 200,
                      "{\"access_token\":\"" + kTokenPos.toLatin1() + "\",\"expires_in\":3600}");

    QCOMPARE(iFood_getToken(QStringLiteral("em-uso")), esperado);

    QCOMPARE(m_ifood->total(), pedidos);
    QCOMPARE(gIfoodEstado, 0);
    if (validade > 30)
        QCOMPARE(gIfoodTokenEstado, validade - 30);
    // The rows that send nothing end here, because first() may not be called on an empty list.
    if (pedidos == 0)
        return;
    const ServidorHttp::Pedido p = m_ifood->pos.pedidos().first();
    // The recorded path includes the query string. This API takes the credentials there, while the
    // body is just an empty JSON object.
    const QUrlQuery q(QUrl::fromEncoded(p.caminho).query());
    QCOMPARE(q.queryItemValue("client_id"), kCliente);
    QCOMPARE(q.queryItemValue("client_secret"), kSegredo);
    QCOMPARE(q.queryItemValue("grant_type"), QStringLiteral("password"));
    QCOMPARE(q.queryItemValue("username"), QStringLiteral("loja"));
    QCOMPARE(q.queryItemValue("password"), kSenha);
    QCOMPARE(p.cabecalhos.value("content-type"), QByteArray("application/json"));
    QCOMPARE(QJsonDocument::fromJson(p.corpo), QJsonDocument(QJsonObject()));
}

// Saving needs an existing row for the client: it fails on the empty table and succeeds once
// gravarLinha has added one.
void TstIfoodToken::gravarTokenSemLinha()
{
    QVERIFY(!iFood_gravarToken(kCliente, 21600, kTokenNovo, kRefreshNovo, agora()));
    // QString("") is empty but not null, so the columns receive empty text; a null QString would
    // be bound as SQL NULL.
    gravarLinha(QString(""), agora(), QString(""), agora());
    QVERIFY(iFood_gravarToken(kCliente, 0, kTokenNovo, kRefreshNovo, agora()));
    // Written twice with the same values: the row is still found.
    QVERIFY(iFood_gravarToken(kCliente, 0, kTokenNovo, kRefreshNovo, agora()));
    // The margin is taken off even a lifetime of 0, so a save at 12:00:00 stores 11:50:00, already
    // expired.
    QCOMPARE(m_db->valor("select date_format(tk_expire, '%Y-%m-%d %H:%i:%s') from ifood").toString(),
             texto(agora().addSecs(-600)));
    const QJsonDocument lido = iFood_lerToken(kCliente);
    QCOMPARE(lerJsonString(QStringLiteral("token"), lido), kTokenNovo);
    QCOMPARE(lerJsonString(QStringLiteral("refreshToken"), lido), kRefreshNovo);
    // Reading is by client id: an unknown client gives no token although the table has a row.
    QCOMPARE(lerJsonString(QStringLiteral("token"), iFood_lerToken(QStringLiteral("outro"))),
             QString());
}

// The client id holds a space and an ampersand on purpose. Left unescaped, the ampersand would
// split the value in two, so %20 and %26 are expected both in the query and in the body, which
// carry the same item.
void TstIfoodToken::codigoDeUsuario()
{
    m_ifood->merchant.rota("POST", "/authentication/v1.0/oauth/userCode", 200,
                           "{\"userCode\":\"ABCD-1234\",\"authorizationCodeVerifier\":\"" +
                               kVerificador.toLatin1() +
                               "\",\"verificationUrlComplete\":\"https://portal.exemplo/x\"}");

    const QJsonDocument r = getUserCode(QStringLiteral("cli ente&1"));

    QCOMPARE(lerJsonString(QStringLiteral("userCode"), r), QStringLiteral("ABCD-1234"));
    const ServidorHttp::Pedido p = m_ifood->merchant.pedidos().first();
    QCOMPARE(p.corpo, QByteArray("clientId=cli%20ente%261"));
    QCOMPARE(p.caminho, QByteArray("/authentication/v1.0/oauth/userCode?clientId=cli%20ente%261"));
    QCOMPARE(p.cabecalhos.value("content-type"), QByteArray("application/x-www-form-urlencoded"));
    QVERIFY(!p.cabecalhos.contains("authorization"));
}

// The first exchange uses the authorization code and verifier from the globals, with an empty
// refresh token as the first argument. iFood_Token4 is called directly, so no row is needed.
void TstIfoodToken::autorizacaoInicial()
{
    gIfoodAuthCode = kCodigo;
    gIfoodAuthVerifier = kVerificador;
    m_ifood->merchant.rota("POST", kOauth, 200, respostaToken());

    const QJsonDocument r = iFood_Token4(QString(), kCliente, kSegredo,
                                         QStringLiteral("authorization_code"));

    QCOMPARE(lerJsonString(QStringLiteral("accessToken"), r), kTokenNovo);
    const QMap<QString, QString> form = formulario(m_ifood->merchant.pedidos().first().corpo);
    QCOMPARE(form.size(), 6);
    QCOMPARE(form.value("grantType"), QStringLiteral("authorization_code"));
    QCOMPARE(form.value("authorizationCode"), kCodigo);
    QCOMPARE(form.value("authorizationCodeVerifier"), kVerificador);
    // value() returns an empty string for a missing name too, so only contains() proves that the
    // empty item was really sent.
    QVERIFY(form.contains("refreshToken"));
    QCOMPARE(form.value("refreshToken"), QString());
}

// The result is the overlap between the merchants the API returns and the rows marked active in
// ifood_lojas.
void TstIfoodToken::lojasAtivas()
{
    QVERIFY(m_db->exec("insert into ifood_lojas (name, corporateName, id, ativa) values "
                       "('A', 'A', 'id-a', 0), ('B', 'B', 'id-b', 1), ('C', 'C', 'id-c', 1)"));
    m_ifood->merchant.rota("GET", kMerchants, 200,
                           "[{\"id\":\"id-a\",\"name\":\"A\"},{\"id\":\"id-c\",\"name\":\"C\"},"
                           "{\"id\":\"id-b\",\"name\":\"B\"},{\"id\":\"id-x\",\"name\":\"X\"}]");

    // The order follows the reply, not the table: id-a is inactive, id-c and id-b are kept as they
    // arrive, and id-x has no row.
    QCOMPARE(iFood_getID(QStringLiteral("tk")), QStringLiteral("id-c,id-b"));
    // Without a token nothing is sent, so the total stays at the one request of the call above.
    QCOMPARE(iFood_getID(QString()), QString());
    QCOMPARE(m_ifood->total(), 1);

    QVERIFY(m_db->exec("update ifood_lojas set ativa=0"));
    QCOMPARE(iFood_getID(QStringLiteral("tk")), QString());
    m_ifood->merchant.rota("GET", kMerchants, 500, "");
    QCOMPARE(iFood_getID(QStringLiteral("tk")), QString());
}

// The last two rows are failed reads, for which the values set before the call must survive.
void TstIfoodToken::estadoDaLoja_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("resposta");
    QTest::addColumn<bool>("resultado");
    QTest::addColumn<bool>("disponivel");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("aberta") << 200 << QByteArray("[{\"available\":true,\"message\":{\"title\":\"X\"}}]")
                            << true << true << "X";
    // The second entry has neither availability nor message, so it turns the first entry's true
    // and "X" into false and an empty text.
    QTest::newRow("a última vale")
        << 200 << QByteArray("[{\"available\":true,\"message\":{\"title\":\"X\"}},{\"state\":\"CLOSED\"}]")
        << true << false << "";
    QTest::newRow("objeto de erro") << 404 << QByteArray("{\"error\":\"x\"}") << false << true
                                    << "antes";
    QTest::newRow("lista vazia") << 200 << QByteArray("[]") << false << true << "antes";
}

void TstIfoodToken::estadoDaLoja()
{
    QFETCH(int, status);
    QFETCH(QByteArray, resposta);
    QFETCH(bool, resultado);
    QFETCH(bool, disponivel);
    QFETCH(QString, mensagem);
    // Starting values that differ from what a closed store would give, so that a read that changes
    // nothing can be told from one that writes.
    gIfoodDisponivel = true;
    gIfoodMsgStatus = QStringLiteral("antes");
    m_ifood->merchant.rota("GET", "/merchant/v1.0/merchants/m-1/status", status, resposta);

    QCOMPARE(iFood_getStatus(QStringLiteral("m-1"), QStringLiteral("tk")), resultado);

    QCOMPARE(gIfoodDisponivel, disponivel);
    QCOMPARE(gIfoodMsgStatus, mensagem);
}

// The stores are read in the order of the cached list. The first answers 500, so the second is
// never asked, although its route would have succeeded.
void TstIfoodToken::estadoDasLojasParaNaFalha()
{
    gIfoodMerchantsCatalogo = QStringLiteral("m-a,m-b");
    m_ifood->merchant.rota("GET", "/merchant/v1.0/merchants/m-a/status", 500, "");
    m_ifood->merchant.rota("GET", "/merchant/v1.0/merchants/m-b/status", 200,
                           "[{\"available\":true}]");

    QVERIFY(!iFood_statusMerchant(QStringLiteral("tk")));
    QCOMPARE(m_ifood->total(), 1);
    QCOMPARE(m_ifood->merchant.pedidos().first().caminho,
             QByteArray("/merchant/v1.0/merchants/m-a/status"));

    // The cache is filled from the active merchants once, when it is empty.
    gIfoodMerchantsCatalogo.clear();
    QVERIFY(m_db->exec("insert into ifood_lojas (name, corporateName, id, ativa) values "
                       "('B', 'B', 'm-b', 1)"));
    m_ifood->merchant.rota("GET", kMerchants, 200, "[{\"id\":\"m-b\"}]");
    QVERIFY(iFood_statusLojas(QStringLiteral("tk")));
    QCOMPARE(gIfoodMerchantsCatalogo, QStringLiteral("m-b"));
    QVERIFY(gIfoodDisponivel);

    // The POS API has no status read.
    gVersaoApiIfood = QStringLiteral("3");
    // The count is taken just before the call because the steps above have already sent requests.
    const int antes = m_ifood->total();
    QVERIFY(!iFood_statusMerchant(QStringLiteral("tk")));
    QCOMPARE(m_ifood->total(), antes);
}

// iFood_setStatus2 sends to the POS API even though init chose version "4", while iFood_setStatus
// looks at the version first.
void TstIfoodToken::abrirFecharLojaPos()
{
    m_ifood->pos.rota("PUT", "/v1.0/merchants/m-1/statuses", 200, "");

    QVERIFY(iFood_setStatus2(QStringLiteral("m-1"), false, QStringLiteral("tk")));
    QVERIFY(iFood_setStatus2(QStringLiteral("m-1"), true, QStringLiteral("tk")));
    // Without a token the call fails before anything is sent.
    QVERIFY(!iFood_setStatus2(QStringLiteral("m-1"), true, QString()));
    gVersaoApiIfood = QStringLiteral("4");
    // On the merchant API the call reports success without a request. Back on version "3", the 500
    // set below makes it fail.
    QVERIFY(iFood_setStatus(QStringLiteral("m-1"), false, QStringLiteral("tk")));
    gVersaoApiIfood = QStringLiteral("3");
    m_ifood->pos.rota("PUT", "/v1.0/merchants/m-1/statuses", 500, "");
    QVERIFY(!iFood_setStatus(QStringLiteral("m-1"), true, QStringLiteral("tk")));

    const QList<ServidorHttp::Pedido> &p = m_ifood->pos.pedidos();
    // Of five calls three reach the server: the first two and the last. Closing carries a reason,
    // opening only the status.
    QCOMPARE(p.size(), 3);
    QCOMPARE(MarketplaceIfood::json(p.at(0)).object(),
             QJsonObject({{"status", "UNAVAILABLE"}, {"reason", "MANUTENCAO SISTEMA"}}));
    QCOMPARE(MarketplaceIfood::json(p.at(1)).object(), QJsonObject({{"status", "AVAILABLE"}}));
    QCOMPARE(p.at(1).cabecalhos.value("authorization"), QByteArray("bearer tk"));
    QCOMPARE(m_ifood->merchant.pedidos().size(), 0);
}

// The routine fetches a token, stores it in gIfoodToken and then sends the status with it, so the
// token request must come first.
void TstIfoodToken::ligarLoja()
{
    gVersaoApiIfood = QStringLiteral("3");
    gIfoodMerchantId = QStringLiteral("m-9");
    // The reply gives no lifetime, and the token is still accepted.
    m_ifood->pos.rota("POST", "/oauth/token", 200, "{\"access_token\":\"" + kTokenPos.toLatin1() + "\"}");
    m_ifood->pos.rota("PUT", "/v1.0/merchants/m-9/statuses", 200, "");

    // The result is false although both requests are answered with 200, so false does not mean
    // here that the closing failed.
    QVERIFY(!iFood_ligarLoja(false));

    QCOMPARE(gIfoodToken, kTokenPos);
    const QList<ServidorHttp::Pedido> &p = m_ifood->pos.pedidos();
    QCOMPARE(p.size(), 2);
    QCOMPARE(p.at(1).metodo, QByteArray("PUT"));
    QCOMPARE(p.at(1).cabecalhos.value("authorization"), "bearer " + kTokenPos.toLatin1());
    QCOMPARE(MarketplaceIfood::json(p.at(1)).object().value("status").toString(),
             QStringLiteral("UNAVAILABLE"));

    // On the merchant API nothing is sent.
    gVersaoApiIfood = QStringLiteral("4");
    QVERIFY(!iFood_ligarLoja(true));
    QCOMPARE(m_ifood->total(), 2);
}

QTEST_MAIN(TstIfoodToken)
#include "tst_ifoodtoken.moc"
