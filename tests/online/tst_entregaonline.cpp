/*
 * Exercises the delivery client against a local HTTP server: distance lookups, the two district
 * writes, and the base addresses for the map and postcode sites. A network test queues a reply,
 * points PDV_ONLINE_URL at the server, makes the call, and then reads back the recorded requests.
 * The environment and the online globals are process-wide, so init() and cleanup() reset them
 * around each data row. The fixture rows go through one shared database, created by the first row
 * and released by cleanupTestCase().
 */
#include "core/globais.h"
#include "core/servicosweb.h"
#include "core/sistema.h"
#include "data/configsistema.h"
#include "data/configtags.h"
#include "data/queryutility_config.h"
#include "data/queryutility_enderecos.h"
#include "online/entregaonline.h"
#include "support/capturalog.h"
#include "support/entregafixture.h"
#include "support/portas.h"
#include "support/ruasfixture.h"
#include "support/servidorhttp.h"
#include "support/testdatabase.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTest>

#include <memory>

class TstEntregaOnline : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void distanciaCaminhoECorpo();
    void distanciaSemResposta_data();
    void distanciaSemResposta();
    void distanciaSemServidor();
    void chaveForaDoLog();

    void escritaBairro_data();
    void escritaBairro();

    void enderecosWeb_data();
    void enderecosWeb();

    void fixture_data();
    void fixture();
    void cleanupTestCase();

private:
    // One database for every row of fixture(); it must go before the SQL
    // module's connection list does, at program exit.
    std::unique_ptr<TestDatabase> m_db;
};

void TstEntregaOnline::cleanupTestCase()
{
    m_db.reset();
}

// Qt Test calls this before each data row, so a test starts with no service host from either
// source, the variable or gOnlineHost. The key set here is the one distanciaCaminhoECorpo()
// expects in the x-api-key header.
void TstEntregaOnline::init()
{
    qunsetenv("PDV_ONLINE_URL");
    gOnlineHost.clear();
    gApiKey = QStringLiteral("api-123");
}

// Also runs after a failed check, which returns early from the test function. That is why the
// variables are removed here and not at the end of the tests that set them.
void TstEntregaOnline::cleanup()
{
    qunsetenv("PDV_ONLINE_URL");
    qunsetenv("PDV_MAPA_URL");
    qunsetenv("PDV_CEP_URL");
}

void TstEntregaOnline::distanciaCaminhoECorpo()
{
    ServidorHttp servidor;
    QVERIFY(servidor.ok());
    const QByteArray corpo = "{\"rows\":[{\"elements\":[{\"distance\":{\"text\":\"4.2 km\",\"value\":4200},"
                             "\"status\":\"OK\"}]}],\"status\":\"OK\"}";
    servidor.responder(200, corpo);
    qputenv("PDV_ONLINE_URL", servidor.url().toUtf8());

    // The arguments come key first, but the path carries the two addresses first and the key last.
    // The apostrophe is sent as a space, so "Rua d'Ouro 10" becomes Rua%20d%20Ouro%2010, and the
    // comma in the second address becomes %2C.
    const QJsonDocument doc = getDistance(QStringLiteral("k"), QStringLiteral("Rua d'Ouro 10"),
                                          QStringLiteral("Av. São João, 5"));
    QCOMPARE(doc, QJsonDocument::fromJson(corpo));
    QCOMPARE(servidor.pedidos().size(), 1);
    const ServidorHttp::Pedido &p = servidor.pedidos().first();
    QCOMPARE(p.metodo, QByteArray("GET"));
    QCOMPARE(p.caminho, QByteArray("/merchants/getdistance/Rua%20d%20Ouro%2010/"
                                   "Av.%20S%C3%A3o%20Jo%C3%A3o%2C%205/k"));
    QCOMPARE(p.cabecalhos.value("x-api-key"), QByteArray("api-123"));

    // A key or address with "/", "?" or a lone ".." stays inside its own segment.
    getDistance(QStringLiteral("a/b?c"), QStringLiteral(".."), QStringLiteral("x#y"));
    // The count is checked before at(1), because a mismatch returns from the test and an
    // out-of-range index is never reached.
    QCOMPARE(servidor.pedidos().size(), 2);
    // A bare ".." gets a leading space and travels as %20.., so it cannot be collapsed as a
    // parent-directory step. The separators are percent-encoded: "a/b?c" becomes a%2Fb%3Fc and
    // "x#y" becomes x%23y.
    QCOMPARE(servidor.pedidos().at(1).caminho,
             QByteArray("/merchants/getdistance/%20../x%23y/a%2Fb%3Fc"));
}

void TstEntregaOnline::distanciaSemResposta_data()
{
    QTest::addColumn<QString>("caso");
    QTest::newRow("corpo vazio") << "vazio";
    QTest::newRow("erro 500") << "500";
    QTest::newRow("porta recusada") << "recusada";
}

// Three different failures must look the same to the caller. The 500 row sends well-formed JSON on
// purpose, so its null result can come only from the status code and not from a parsing error.
void TstEntregaOnline::distanciaSemResposta()
{
    QFETCH(QString, caso);
    ServidorHttp servidor;
    if (caso == QLatin1String("vazio"))
        servidor.responder(200, QByteArray());
    else if (caso == QLatin1String("500"))
        servidor.responder(500, "{\"rows\":[]}");
    QString url = servidor.url();
    PortaFechada fechada;
    // This row leaves the running server unused and aims the client at the closed port instead.
    if (caso == QLatin1String("recusada")) {
        QVERIFY(fechada.ok());
        url = fechada.url();
    }
    qputenv("PDV_ONLINE_URL", url.toUtf8());
    const QJsonDocument doc = getDistance(QStringLiteral("k"), QStringLiteral("a"), QStringLiteral("b"));
    // Null is stricter than empty: a document parsed from {"rows":[]} would not be null and would
    // fail here.
    QVERIFY(doc.isNull());
}

void TstEntregaOnline::distanciaSemServidor()
{
    // No service host at all: nothing is sent.
    QVERIFY(getDistance(QStringLiteral("k"), QStringLiteral("a"), QStringLiteral("b")).isNull());
    // Without a host the writes report false, just as they do when the service refuses them.
    QVERIFY(!statusBairro(1, QStringLiteral("Centro"), QStringLiteral("ON")));
    QVERIFY(!updateTaxa(1, QStringLiteral("Centro"), 5));

    // A service that never answers is given up at the transport's limit.
    ServidorHttp servidor;
    // The server takes the request but withholds the reply, so the time limit ends the call, not a
    // refused connection.
    servidor.naoResponder();
    qputenv("PDV_ONLINE_URL", servidor.url().toUtf8());
    QElapsedTimer relogio;
    relogio.start();
    QVERIFY(getDistance(QStringLiteral("k"), QStringLiteral("a"), QStringLiteral("b")).isNull());
    // 15 seconds is an upper bound for the whole call, not the limit itself.
    QVERIFY(relogio.elapsed() < 15000);
    // One request shows that the call reached the server and was not repeated after the timeout.
    QCOMPARE(servidor.pedidos().size(), 1);
}

void TstEntregaOnline::chaveForaDoLog()
{
    const QString chave = QStringLiteral("CHAVE-SECRETA-987");
    ServidorHttp servidor;
    // A denied status inside a 200 reply makes the client log something, which the checks below
    // need.
    servidor.responder(200, "{\"status\":\"REQUEST_DENIED\",\"error_message\":\"x\",\"rows\":[]}");
    qputenv("PDV_ONLINE_URL", servidor.url().toUtf8());
    // The capture has to exist before the call, or the messages written during it would be missed.
    CapturaLog log;
    getDistance(chave, QStringLiteral("Rua Um 1"), QStringLiteral("Rua Dois 2"));
    QCOMPARE(servidor.pedidos().size(), 1);
    // The key must really have been sent; otherwise its absence from the log would prove nothing.
    QVERIFY(servidor.pedidos().first().caminho.endsWith(chave.toUtf8()));
    // With no messages the loop below would pass without checking anything.
    QVERIFY(!log.mensagens().isEmpty());
    for (const QString &m : log.mensagens()) {
        QVERIFY2(!m.contains(chave), qPrintable(m));
        QVERIFY2(!m.contains(QStringLiteral("Rua Dois")), qPrintable(m));
    }
}

// Success takes a JSON boolean true. The text "true", a missing status and an empty body all count
// as failure, even though the HTTP status is 200 in each row.
void TstEntregaOnline::escritaBairro_data()
{
    QTest::addColumn<QByteArray>("resposta");
    QTest::addColumn<bool>("esperado");
    QTest::newRow("verdadeiro") << QByteArray("{\"status\":true}") << true;
    QTest::newRow("falso") << QByteArray("{\"status\":false}") << false;
    QTest::newRow("texto") << QByteArray("{\"status\":\"true\"}") << false;
    QTest::newRow("sem status") << QByteArray("{}") << false;
    QTest::newRow("sem resposta") << QByteArray() << false;
}

void TstEntregaOnline::escritaBairro()
{
    QFETCH(QByteArray, resposta);
    QFETCH(bool, esperado);
    ServidorHttp servidor;
    servidor.responder(200, resposta);
    qputenv("PDV_ONLINE_URL", servidor.url().toUtf8());

    // The one queued reply serves both writes, so a row expects the same result from each.
    QCOMPARE(statusBairro(12, QStringLiteral("Centro"), QStringLiteral("OFF")), esperado);
    QCOMPARE(updateTaxa(12, QStringLiteral("Centro"), 7.5), esperado);

    QCOMPARE(servidor.pedidos().size(), 2);
    const ServidorHttp::Pedido &status = servidor.pedidos().at(0);
    QCOMPARE(status.metodo, QByteArray("PUT"));
    QCOMPARE(status.caminho, QByteArray("/apps/statusbairro"));
    const QJsonObject corpoStatus = QJsonDocument::fromJson(status.corpo).object();
    // Whole objects are compared, so an extra or missing key fails too. The additional parentheses
    // keep the preprocessor from splitting the braces at their commas.
    QCOMPARE(corpoStatus, (QJsonObject{{"status", "OFF"}, {"idPizzaria", 12}, {"bairro", "Centro"}}));
    // The store id travels as a JSON number, while the fee further down travels as text.
    QVERIFY(corpoStatus.value(QStringLiteral("idPizzaria")).isDouble());

    const ServidorHttp::Pedido &taxa = servidor.pedidos().at(1);
    QCOMPARE(taxa.metodo, QByteArray("PUT"));
    QCOMPARE(taxa.caminho, QByteArray("/apps/updatetaxa"));
    const QJsonObject corpoTaxa = QJsonDocument::fromJson(taxa.corpo).object();
    // The fee is formatted with two decimals: 7.5 is sent as "7.50".
    QCOMPARE(corpoTaxa, (QJsonObject{{"valor", "7.50"}, {"idPizzaria", 12}, {"bairro", "Centro"}}));
    QVERIFY(corpoTaxa.value(QStringLiteral("idPizzaria")).isDouble());
}

void TstEntregaOnline::enderecosWeb_data()
{
    QTest::addColumn<QByteArray>("variavel");
    QTest::addColumn<QString>("valor");   // "-": not set
    QTest::addColumn<QString>("esperado");
    QTest::newRow("mapa padrão") << QByteArray("PDV_MAPA_URL") << "-" << "https://www.google.com";
    QTest::newRow("cep padrão") << QByteArray("PDV_CEP_URL") << "-" << "https://viacep.com.br";
    // The trailing slash is dropped, so that a path starting with "/" can be appended.
    QTest::newRow("mapa local") << QByteArray("PDV_MAPA_URL") << "http://127.0.0.1:8080/"
                                << "http://127.0.0.1:8080";
    QTest::newRow("cep https") << QByteArray("PDV_CEP_URL") << "https://cep.exemplo"
                               << "https://cep.exemplo";
    // A scheme other than http or https gives an empty address, not the default one.
    QTest::newRow("mapa file") << QByteArray("PDV_MAPA_URL") << "file:///etc" << "";
    QTest::newRow("cep javascript") << QByteArray("PDV_CEP_URL") << "javascript:alert(1)" << "";
    // A variable that is set but empty also gives an empty address; the default applies when it is
    // not set.
    QTest::newRow("mapa vazio") << QByteArray("PDV_MAPA_URL") << "" << "";
}

void TstEntregaOnline::enderecosWeb()
{
    QFETCH(QByteArray, variavel);
    QFETCH(QString, valor);
    QFETCH(QString, esperado);
    if (valor != QLatin1String("-"))
        qputenv(variavel.constData(), valor.toUtf8());
    // The variable's name also picks the function under test.
    QCOMPARE(variavel == "PDV_MAPA_URL" ? urlMapa() : urlConsultaCep(), esperado);
}

// Two values for each of four settings give 16 rows, named for example "cep bairro roupa chave".
void TstEntregaOnline::fixture_data()
{
    QTest::addColumn<bool>("cep");
    QTest::addColumn<bool>("porBairro");
    QTest::addColumn<int>("tipoLoja");
    QTest::addColumn<bool>("comChave");
    for (bool cep : {false, true})
        for (bool porBairro : {false, true})
            for (int tipo : {0, 1})
                for (bool chave : {false, true})
                    QTest::addRow("%s %s %s %s", cep ? "cep" : "dne", porBairro ? "bairro" : "rua",
                                  tipo ? "roupa" : "comida", chave ? "chave" : "sem chave")
                        << cep << porBairro << tipo << chave;
}

void TstEntregaOnline::fixture()
{
    QFETCH(bool, cep);
    QFETCH(bool, porBairro);
    QFETCH(int, tipoLoja);
    QFETCH(bool, comChave);
    auto &db = m_db;
    // The database and its street registers are built once, while the delivery data is loaded
    // again for each row. The count of 4 served streets below holds only if that load replaces the
    // previous row's data.
    if (!db) {
        db = std::make_unique<TestDatabase>();
        QVERIFY2(db->ok(), qPrintable(db->erro()));
        QString erro;
        QVERIFY2(carregarRuasFicticias(&erro), qPrintable(erro));
    }
    QString erro;
    QVERIFY2(carregarEntregaFicticia(&erro), qPrintable(erro));
    QVERIFY(definirRegistro(cep ? RegistroRuas::Cep : RegistroRuas::Dne));
    QVERIFY(definirTaxaPorBairro(porBairro));
    QVERIFY(definirTipoLoja(tipoLoja));
    QVERIFY(definirChaveDistancia(comChave ? QStringLiteral("chave-mapa") : QString()));

    QString banco;
    // The stored register name is read back because it decides which street tables are used, both
    // in usarCepNovo() and in the condominium search at the end.
    QueryUtility::LerConfig(TagConfig::bancoCep, &banco);
    QCOMPARE(usarCepNovo(banco), cep);
    // The district flag lives in memory and in the database, and both must agree. In loja.config
    // it is the bit worth 4.
    QCOMPARE(bool(gLojaConfig & LojaConfig::entregaPorBairro), porBairro);
    QCOMPARE(db->valor(QStringLiteral("select config from loja")).toInt() & 4, porBairro ? 4 : 0);
    QCOMPARE(gTipoLoja, tipoLoja);
    QCOMPARE(lerConfigInt(TagConfig::tipoLoja), tipoLoja);
    QCOMPARE(db->valor(QStringLiteral("select facebook from loja")).toString().isEmpty(), !comChave);

    // Served streets and the condominium carry the register's keys, and join its street table.
    QCOMPARE(db->contar(QStringLiteral("entrega_ruas")), 4);
    // chaveRua() turns street 5001 into the key of the register in use, so one check serves both
    // registers.
    QCOMPARE(db->valor(QStringLiteral("select valor from entrega_ruas where log_nu_sequencial=%1")
                           .arg(chaveRua(5001))).toDouble(), 2.5);
    // The column log_nu_sequencial holds a postcode under the cep register and a street number
    // under the other, so the join partner changes with it. A count of 4 means that no served
    // street lacks a match.
    const QString juncao = cep ? QStringLiteral("select count(*) from entrega_ruas inner join"
                                                " cepbr_endereco on cepbr_endereco.cep=entrega_ruas.log_nu_sequencial")
                               : QStringLiteral("select count(*) from entrega_ruas inner join log_logradouro"
                                                " on log_logradouro.log_nu_sequencial=entrega_ruas.log_nu_sequencial");
    QCOMPARE(db->valor(juncao).toInt(), 4);
    QSqlQueryModel ruasCondo;
    QueryUtility::BuscarRuasCondominio(QString(), 1, &ruasCondo, banco);
    QCOMPARE(ruasCondo.rowCount(), 2);
}

QTEST_MAIN(TstEntregaOnline)
#include "tst_entregaonline.moc"
