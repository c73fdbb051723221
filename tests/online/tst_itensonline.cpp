/*
 * Runs the happy hour and holiday calls against a local HTTP server. One data-driven test pins the
 * method, path and JSON body of the request each call sends; the other pins how the reply's HTTP
 * status and JSON become the bool the caller gets. Both need init() to have put the server's
 * address in PDV_ONLINE_URL first. It does so again for each data row, with a fresh server, so the
 * requests recorded in one row are not seen in the next.
 */
#include "core/globais.h"
#include "online/itensonline.h"
#include "support/servidorhttp.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

class TstItensOnline : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void chamadas_data();
    void chamadas();
    void resposta_data();
    void resposta();

private:
    ServidorHttp *m_servidor = nullptr;
};

void TstItensOnline::init()
{
    m_servidor = new ServidorHttp(this);
    QVERIFY(m_servidor->ok());
    qputenv("PDV_ONLINE_URL", m_servidor->url().toUtf8());
}

void TstItensOnline::cleanup()
{
    qunsetenv("PDV_ONLINE_URL");
    // The parent would free it only along with the test object, so each row would leave a server
    // behind until the end.
    delete m_servidor;
    m_servidor = nullptr;
}

void TstItensOnline::chamadas_data()
{
    QTest::addColumn<int>("chamada");
    QTest::addColumn<QByteArray>("metodo");
    QTest::addColumn<QByteArray>("caminho");
    QTest::addColumn<QJsonObject>("corpo");
    // The price travels as text with two decimals and no thousands separator, 1100.0 as "1100.00";
    // the times and diasemana stay JSON numbers.
    QTest::newRow("happy hour") << 0 << QByteArray("PUT") << QByteArray("/itens/happyhour/7")
                                << QJsonObject{{"id", "12"}, {"preco", "1100.00"}, {"start", 1700000000},
                                               {"end", 1800000000}, {"diasemana", 96}};
    QTest::newRow("preço de happy hour") << 1 << QByteArray("PUT") << QByteArray("/itens/pricehh/7")
                                         << QJsonObject{{"id", "12"}, {"preco", "7.50"}};
    QTest::newRow("novo feriado") << 2 << QByteArray("POST") << QByteArray("/itens/feriado/7")
                                  << QJsonObject{{"data", "25/12"}, {"descricao", "Natal"}};
    QTest::newRow("feriado apagado") << 3 << QByteArray("PUT") << QByteArray("/itens/feriado/7")
                                     << QJsonObject{{"data", "25/12"}};
}

void TstItensOnline::chamadas()
{
    QFETCH(int, chamada);
    QFETCH(QByteArray, metodo);
    QFETCH(QByteArray, caminho);
    QFETCH(QJsonObject, corpo);
    m_servidor->responder(200, R"({"status": true, "message": "ok"})");
    bool ok = false;
    switch (chamada) {
    case 0: ok = updateHappyHour(7, QStringLiteral("12"), 1700000000, 1800000000, 1100.0, 96); break;
    case 1: ok = updatePriceHH(7, QStringLiteral("12"), 7.5); break;
    case 2: ok = insertFeriado(7, QStringLiteral("25/12"), QStringLiteral("Natal")); break;
    default: ok = deleteFeriado(7, QStringLiteral("25/12")); break;
    }
    QVERIFY(ok);
    QCOMPARE(m_servidor->pedidos().size(), 1);
    const ServidorHttp::Pedido &p = m_servidor->pedidos().first();
    QCOMPARE(p.metodo, metodo);
    QCOMPARE(p.caminho, caminho);
    // Compared as parsed objects, so key order and spacing do not matter.
    QCOMPARE(QJsonDocument::fromJson(p.corpo).object(), corpo);
}

void TstItensOnline::resposta_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("corpo");
    QTest::addColumn<bool>("ok");
    QTest::newRow("confirmado") << 200 << QByteArray(R"({"status": true})") << true;
    QTest::newRow("recusado") << 200 << QByteArray(R"({"status": false})") << false;
    QTest::newRow("sem status") << 200 << QByteArray(R"({"message": "x"})") << false;
    // Only a JSON boolean confirms: the text "true" counts as a refusal.
    QTest::newRow("status em texto") << 200 << QByteArray(R"({"status": "true"})") << false;
    // The HTTP status wins over a body that confirms.
    QTest::newRow("erro do servidor") << 500 << QByteArray(R"({"status": true})") << false;
    QTest::newRow("não é JSON") << 200 << QByteArray("ok") << false;
}

void TstItensOnline::resposta()
{
    QFETCH(int, status);
    QFETCH(QByteArray, corpo);
    QFETCH(bool, ok);
    m_servidor->responder(status, corpo);
    QCOMPARE(updatePriceHH(7, QStringLiteral("1"), 1), ok);
    QCOMPARE(insertFeriado(7, QStringLiteral("01/01"), QStringLiteral("Ano Novo")), ok);
    QCOMPARE(deleteFeriado(7, QStringLiteral("01/01")), ok);
    // Equal start and end, and 256 as diasemana, must not be turned down locally: the "confirmado"
    // row expects true here as well.
    QCOMPARE(updateHappyHour(7, QStringLiteral("1"), 10, 10, 1, 256), ok);
}

QTEST_MAIN(TstItensOnline)
#include "tst_itensonline.moc"
